/*
 * Checks the functions that take command text apart: command lookup, arguments and names,
 * comments, routines declared in a WITH clause, and the masking of passwords. Many of them receive
 * a view by reference and move its start past what they have used, so the tests compare the
 * remaining text as well as the result. A session is needed where a function reads settings or
 * writes a complaint.
 */
#include "interp/scanner.h"

#include "interp/command_table.h"
#include "interp/fixture.h"
#include "interp/password_mask.h"
#include "interp/variables.h"
#include "interp/with_scanner.h"

namespace qorbel::test {
namespace {

TEST(CommandLookup, FollowsTheKeywordRule) {
    // A shortened name must reach its minimum length and match as far as it goes: "des" is too
    // short, and "descx" is wrong. A digit may follow directly, as in "l5", but the bytes of "é"
    // do not end a word. The longest row wins, and "set rol" falls back to plain "set". "(", "<<"
    // and "--" select a command without being consumed, because they belong to its text.
    const struct {
        std::string_view text, name, rest;
    } cases[] = {
        {"DESCR t", "describe", " t"},
        {"des t", "", "des t"},
        {"descx", "", "descx"},
        {"descé", "", "descé"},
        {"sel 1", "", "sel 1"},
        {"  l5", "list", "5"},
        {"del2", "del", "2"},
        {"delete from t", "delete", " from t"},
        {"rollba", "rollbac", ""},
        {"rollback", "rollback", ""},
        {"set \t role  x", "set role", "  x"},
        {"set rol", "set", " rol"},
        {"set constraint all", "set constraints", " all"},
        {"create or\nreplace editionable type body t", "create or replace editionable type body", " t"},
        {"create or replace view v", "create", " or replace view v"},
        {"/*note*/", "/*", "note*/"},
        {"/", "/", ""},
        {"(select 1)", "select", "(select 1)"},
        {"<<outer>>", "declare", "<<outer>>"},
        {"--x", "remark", "--x"},
    };
    // Copies the row, because the lookup moves the text forward.
    for (auto [text, name, rest] : cases) {
        SCOPED_TRACE(text);
        const CommandEntry* command = cmdLookupIndex(text);
        EXPECT_EQ(command ? command->name : "", name);
        EXPECT_EQ(text, rest);
    }
}

TEST(CommandLookup, NoRowHidesAnother) {
    for (const CommandEntry& command : cmdTable()) {
        std::string_view name = command.name;
        // Compares addresses, not names: a row that an earlier one catches first, for instance
        // through an abbreviation, could never be reached.
        EXPECT_EQ(cmdLookupWord(name), &command) << command.name;
    }
}

TEST(Scanner, ReadsArguments) {
    // The length counts after the quotes are resolved, so 'it''s' fits into 4. A quote inside an
    // unquoted word is an ordinary character. In the last row the final two quotes make one
    // literal quote, which leaves the text open, and the complaint shows just its first ten
    // characters.
    const struct {
        std::string_view text;
        std::size_t maxLength;
        std::string_view value, rest, complaint;
    } cases[] = {
        {" ab'c d", 4, "ab'c", " d", ""},
        {"'it''s' x", 4, "it's", " x", ""},
        {"\"a 'b'\"c", 9, "a 'b'", "c", ""},
        {"''", 1, "", "", ""},
        {"''''", 1, "'", "", ""},
        {"  ", 9, "?", "  ", "<311>"},
        {"abcde", 4, "?", "abcde", "Cannot use the text \"abcde\":\nit may have at most 4 characters\n"},
        {"ab", 1, "?", "ab", "Cannot use the text \"ab\":\nit may have only 1 character\n"},
        {"'abcdefghij''", 99, "?", "'abcdefghij''",
         "Cannot use the text that starts \"'abcdefghi\":\nthe closing quote (') is missing\n"},
    };
    TestSession session;
    for (auto [text, maxLength, value, rest, complaint] : cases) {
        SCOPED_TRACE(text);
        const std::optional<Text> read = lexReadArgument(session.context(), text, maxLength);
        // The "?" keeps a refusal apart from an argument that is validly empty, such as ''.
        EXPECT_EQ(read ? std::string_view(*read) : "?", value);
        EXPECT_EQ(text, rest);
        EXPECT_EQ(brief(session.takeOutput()), complaint);
    }
}

TEST(Scanner, ReadsNames) {
    TestSession session;
    const std::string longest(kMaxIdentifierLength, 'a');
    const std::string names = "Größe_1.x " + longest + " " + longest + "a!";
    std::string_view text = names;
    // Names come back in lower case, and the dot before "x" is skipped. The last name is one
    // character too long: it yields nothing but is consumed, so only "!" remains.
    for (const std::string_view name : std::initializer_list<std::string_view>{"größe_1", "x", longest, ""})
        EXPECT_EQ(lexReadIdentifier(session.context(), text), name);
    EXPECT_EQ(text, "!");
    EXPECT_EQ(brief(session.output()), "<318>");

    text = "sql.pno sum( a , new(b))c f(x)";
    // These names come back in upper case and without their blanks. The brackets of SUM and NEW
    // are part of the name, while "f" stops before its own.
    for (const std::string_view name : {"SQL.PNO", "SUM(A,NEW(B))", "C", "F"})
        EXPECT_EQ(substScanName(session.context(), text), name);
}

TEST(Scanner, SplitsDottedNames) {
    // Writes the parts in one string, with "Q:" before a quoted one and "|" behind each. A dot
    // demands another part, so "a." ends in an error although its first part was good.
    const auto split = [](std::string_view text) {
        std::string parts;
        while (const std::optional<NamePart> part = lexReadNamePart(text, 5)) {
            parts.append(part->quoted ? "Q:" : "").append(part->text).append("|");
            if (!part->dotFollows)
                return parts;
        }
        return parts + "error";
    };
    EXPECT_EQ(split(" owner.\"a.b\""), "owner|Q:a.b|");
    EXPECT_EQ(split("a."), "a|error");
    for (const std::string_view malformed : {"", "sixsix", "a\"b\"", "\"a", "\"a\"b"})
        EXPECT_EQ(split(malformed), "error") << malformed;
}

TEST(Scanner, SkipsCommentsAndConverts) {
    EXPECT_EQ(lexSkipSpacesAndComments("-- a\n/* b */ \n/*/ c */drop"), "drop");
    EXPECT_EQ(lexSkipSpacesAndComments(" -- a\n /* open"), "/* open");
    Text hex(heapMemory());
    // Two bytes need four digits. With room for three the function reports failure, but leaves the
    // digits that fitted.
    EXPECT_FALSE(lexBytesToHex(hex, "\x0A\xFF", 3));
    EXPECT_EQ(hex, "0AF");
    EXPECT_EQ(lexTextToInteger("12"), 12);
    // Zero also stands for text that is no number, has a sign or is too large.
    for (const std::string_view text : {"", "12x", "-3", "99999999999"})
        EXPECT_EQ(lexTextToInteger(text), 0) << text;
}

TEST(WithScanner, FindsOnlyDeclaredRoutines) {
    const std::pair<std::string_view, int> linesThatDecide[] = {
        {"WITH FUNCTION f RETURN", 1},
        {"with\nprocedure\np", 3},
        {"with function as (select 1)", 0},
        {"with function (a, b) as", 0},
        {"with t as function f", 0},
        {"select 'a\nwith function f' x", 0},
        {"select -- with function f", 0},
        {"select 'it''s' from (with function f", 1},
        {"select 1 -- it's\n, 'a\nb', 'c' from (\nwith function f", 4},
    };
    for (auto [text, expected] : linesThatDecide) {
        SCOPED_TRACE(text);
        // Carries an open string or an unfinished WITH from one line to the next, so each text
        // needs a fresh one.
        WithScanState state;
        int found = 0;
        for (int number = 1; !text.empty() && found == 0; ++number)
            found = lexIsWithProcedural(state, lexSplitAtChar(text, '\n')) ? number : 0;
        EXPECT_EQ(found, expected);
    }
}

TEST(PasswordMask, HidesOnlyThePasswordsOfLogons) {
    // The first column holds what earlier lines of the same command said, without which
    // "ada/sesame" would not look like a logon. A "/" behind the "@" belongs to the database, and
    // one in the query of COPY is a division, so both stay. The mask has the same length for any
    // password.
    const struct {
        std::string_view before, line, masked;
    } cases[] = {
        {"", "conn ada/sesame@//host/db as sysdba", "conn ada/********@//host/db as sysdba"},
        {"", "/* a */ connect \"a/b\"/\"x @y\";", "/* a */ connect \"a/b\"/********;"},
        {"", "prompt a/b+connect ada/sesame", "prompt a/b+connect ada/********"},
        {"", "connect ada@host/db", "connect ada@host/db"},
        {"", "connect /@host/db", "connect /@host/db"},
        {"connect ", "ada/sesame", "ada/********"},
        {"copy from a/one@x ", "to b/two@y create t using select 1 from a/b",
         "to b/********@y create t using select 1 from a/b"},
    };
    TestSession session;
    session.run("set cmdsep +");
    for (const auto& [before, line, masked] : cases)
        EXPECT_EQ(maskCommand(session.context(), before, line), masked);
}

} // namespace
} // namespace qorbel::test
