/*
 * Feeds settings to SET and checks the outcome mainly through what SHOW prints afterwards, so
 * storing and displaying a value are tested together. The two table tests need no session, because
 * they only look names up. The others go through a TestSession, either calling cmdSet on its
 * context or running command text, and often reduce the messages to their first words with
 * outline. A session is made anew where an accepted setting would carry over into the next case,
 * and shared where each round checks or restores the state it starts from.
 */
#include "support/session.h"
#include "sysvar/table.h"

#include <gmock/gmock.h>

#include <set>
#include <sstream>

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The first word of every line that is not indented: an error's number, or the start of a usage text.
std::string outline(const std::string& output) {
    // The words are joined by one blank. Each ends at its first colon or blank, or runs to the end
    // of the line if it has neither, so an error line QB2-0268 followed by a usage line gives
    // "QB2-0268 Write".
    std::string words;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The test for an empty line must come first, since front() needs at least one character.
        if (!line.empty() && line.front() != ' ')
            words += (words.empty() ? "" : " ") + line.substr(0, line.find_first_of(": "));
    }
    return words;
}

// Counts pieces, not bytes: fifty times é is 100 bytes in UTF-8, which lets a case tell a limit in
// characters from one in bytes.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    while (count-- > 0)
        text += piece;
    return text;
}

TEST(VariableTable, EveryRowIsFoundByItsOwnNameAndId) {
    std::set<std::uint32_t> ids;
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        // The lookup also takes abbreviations and returns the first row that fits. A new row
        // placed where it captures the full name of a later one therefore fails here.
        EXPECT_EQ(sysvFindIdByName(variable.name), variable.id.value) << variable.name;
        // insert() reports false for an id that is already in the set, so this catches two rows
        // that share one.
        EXPECT_TRUE(ids.insert(variable.id.value).second) << variable.name;
    }
}

// The order of the rows decides between names that start alike: "tim" goes to time, and one more
// letter is needed to reach timing. Moving a row can thus change what an existing script sets.
TEST(VariableTable, TheFirstRowThatFitsTakesAnAbbreviation) {
    const std::pair<const char*, const char*> cases[] = {
        {"AUTO", "autocommit"}, {"autop", "autoprint"}, {"sqlc", "sqlcase"}, {"tim", "time"},
        {"timi", "timing"},     {"con", "concat"},      {"err", "errors"},   {"errorl", "errorlogging"},
    };
    for (const auto& [abbreviation, name] : cases)
        EXPECT_EQ(sysvFindIdByName(abbreviation), sysvFindIdByName(name)) << abbreviation;
    // Three ways to miss: "autor" leaves every name that begins with "auto", "echoes" runs on past
    // the end of echo, and "li" is shorter than the "lin" that is accepted for linesize.
    for (const char* unknown : {"autor", "echoes", "li"})
        EXPECT_FALSE(sysvFindIdByName(unknown)) << unknown;
}

// Pairs are applied from left to right and the last one for a variable wins, so "autocommit 10
// autocommit cha" shows CHANGE. An option that takes several words must also stop where the next
// pair begins, as in "autotrace trace exp timing on".
TEST(Set, StoresWhatShowThenDisplays) {
    // Some cases tie two settings together. The separator ' 中 ' sets space to 4, because the width
    // counts columns (1 + 2 + 1) and not its 5 bytes, and space 0 in turn empties colsep. Twenty é
    // given to securedcol are 40 bytes, of which 14 whole characters, 28 bytes, are kept.
    const struct {
        std::string set, show, shown;
    } cases[] = {
        {" ", "lin", "linesize 80\n"},
        {"lin 32767 pagesiz +0", "linesize pagesize", "linesize 32767\npagesize 0\n"},
        {"auto1", "auto", "autocommit IMMEDIATE\n"},
        {"autocommit 10", "autocommit", "autocommit after every 10 changes\n"},
        {"autocommit 10 autocommit cha", "autocommit", "autocommit CHANGE\n"},
        {"feedback on", "feedback", "feedback ON, for queries from 1 row up\n"},
        {"feedback off", "feedback", "feedback OFF\n"},
        {"newpage none", "newpage", "newpage NONE\n"},
        {"define ^ escape on cmdsep on concat off", "define escape cmdsep concat",
         "define \"^\" (0x5e)\nescape \"\\\" (0x5c)\ncmdsep \";\" (0x3b)\nconcat OFF\n"},
        {"escchar @ recsepchar x", "escchar recsepchar", "escchar \"@\" (0x40)\nrecsepchar \"x\" (0x78)\n"},
        {"recsepchar * recsepchar ''", "recsepchar", "recsepchar \" \" (0x20)\n"},
        {"null 'it''s'", "null", "null \"it's\"\n"},
        {"sqlprompt " + repeated("é", 50), "sqlprompt", "sqlprompt \"" + repeated("é", 50) + "\"\n"},
        {"pause 'Go on'", "pause", "pause OFF\n"},
        {"pause 'Go on' pause on", "pause", "pause ON, with the text \"Go on\"\n"},
        {"numformat 999.99", "numformat", "numformat \"999.99\"\n"},
        {"numformat 999.99 numformat ''", "numformat", "numformat \"\"\n"},
        {"colsep '   '", "colsep space", "colsep \"   \"\nspace 3\n"},
        {"colsep ' 中 '", "colsep space", "colsep \" 中 \"\nspace 4\n"},
        {"colsep | space 0", "colsep", "colsep \"\"\n"},
        {"logsource /logs logsource", "logsource", "logsource \"\"\n"},
        {"editfile scratch.sql endbuftoken go", "editfile endbuftoken",
         "editfile \"scratch.sql\"\nendbuftoken \"go\"\n"},
        {"buffer command", "buffer", "buffer COMMAND\n"},
        {"buffer notes", "buffer", "buffer NOTES\n"},
        {"compatibility 7 recsep ea sqlcase up", "com recsep sqlcase",
         "compatibility version 7\nrecsep EACH\nsqlcase UPPER\n"},
        {"truncate on", "wrap", "wrap : long values are cut\n"},
        {"describe indent off depth all lin on echo on", "describe echo",
         "describe DEPTH 50 LINENUM ON INDENT OFF\necho ON\n"},
        {"qorbelcompatibility 7.3.4.", "qorbelcompatibility", "qorbelcompatibility 7.3.4\n"},
        {"appinfo 'ON'", "appinfo", "appinfo OFF, with the name \"ON\"\n"},
        {"autotrace trace exp timing on", "autotrace timing", "autotrace TRACEONLY EXPLAIN\ntiming ON\n"},
        {"flagger intermed", "flagger", "flagger INTERMEDIATE\n"},
        {"serveroutput on size 2000 for tru", "serveroutput", "serveroutput ON SIZE 2000 FORMAT TRUNCATED\n"},
        {"serveroutput on size 2000 serveroutput on size unl", "serveroutput",
         "serveroutput ON SIZE UNLIMITED FORMAT WORD_WRAPPED\n"},
        {"securedcol on unk \"n/a\" unauth ''not yours''", "securedcol",
         "securedcol is ON UNAUTHORIZED not yours UNKNOWN n/a\n"},
        {"securedcol on unauth " + repeated("é", 20), "securedcol",
         "securedcol is ON UNAUTHORIZED " + repeated("é", 14) + " UNKNOWN " + repeated("?", 30) + "\n"},
        {"xquery node byvalue", "xquery", "xquery BASEURI \"\" CONTEXT \"\" NODE BYVALUE ORDERING DEFAULT\n"},
        {"pno 7 _prelim on", "pno _prelim", "pno 7\n_prelim ON\n"},
    };
    for (const auto& [set, show, shown] : cases) {
        // A new session for each case gives the parts of the shown text that the case does not set
        // their default values, such as the linesize of 80 after a blank SET.
        TestSession session;
        EXPECT_TRUE(cmdSet(session.context(), set)) << set;
        cmdShow(session.context(), show);
        // The output covers both commands, so equality also proves that the accepted SET printed
        // nothing.
        EXPECT_EQ(session.output(), shown) << set;
    }
}

// The large numbers guard against values that wrap round to a valid one. 4294967376 is 2^32 + 80
// and would become a linesize of 80, 4294969296 would become a size of 2000, and 268.0 would
// become version 12.0 if kept in eight bits. Other cases sit just past a limit, such as 51
// characters for sqlprompt where 50 are accepted above.
TEST(Set, ARefusalSaysWhyFailsAndChangesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "QB2-0545"},
        {"pagesix 50", "QB2-0158"},
        {"user me", "QB2-0158"},
        {"role none", "QB2-0642 The"},
        {"heading yes", "QB2-0265"},
        {"feedback yes", "QB2-0268"},
        {"pagesize", "QB2-0268"},
        {"pagesize -1", "QB2-0267"},
        {"linesize 0", "QB2-0267"},
        {"linesize 4294967376", "QB2-0267"},
        {"long 99999999999999999999999", "QB2-0267"},
        {"null", "QB2-0311"},
        {"null 'open", "Cannot the"},
        {"sqlprompt " + repeated("é", 51), "Cannot it"},
        {"define &&", "Cannot it"},
        {"define x", "QB2-0272"},
        {"define ''", "QB2-0272"},
        {"underline ─", "QB2-0272"},
        {"recsepchar é", "QB2-0272"},
        {"escchar on", "QB2-0306 Write"},
        {"escchar $", "QB2-0306 Write"},
        {"numformat a10", "QB2-0246"},
        {"numformat 9q9", "QB2-0246"},
        {"autocommit", "QB2-0281 Write"},
        {"autocommit 5x", "QB2-0268"},
        {"autocommit maybe", "QB2-0158 Write"},
        {"compatibility nat", "QB2-0158"},
        {"recsep", "QB2-0281"},
        {"shiftinout loud", "QB2-0158 Write"},
        {"newpage 1000", "QB2-0267"},
        {"newpage some", "QB2-0158 Write"},
        {"describe", "QB2-0281 Write"},
        {"describe depth 4294967297", "QB2-0547"},
        {"describe indent on indent off", "Write"},
        {"qorbelcompatibility 10", "Write"},
        {"qorbelcompatibility 12.1.0.2", "Write"},
        {"qorbelcompatibility 7.3.3", "QB2-0746"},
        {"qorbelcompatibility 12.1.1", "QB2-0746"},
        {"qorbelcompatibility 7.16", "QB2-0746"},
        {"qorbelcompatibility 268.0", "QB2-0746"},
        {"qorbelcompatibility 4294967306.0", "QB2-0746"},
        {"appinfo", "QB2-0311 Write"},
        {"appinfo " + repeated("x", 49), "Cannot it"},
        {"autotrace explain", "Write"},
        {"flagger high", "Write"},
        {"serveroutput on size 1999", "QB2-0547"},
        {"serveroutput on size 4294969296", "QB2-0547"},
        {"serveroutput on wrapped", "Write"},
        {"serveroutput on format bad", "Write QB2-0158"},
        {"errorlogging on", "QB2-0640"},
        {"xmloptimizationcheck on", "QB2-0640 QB2-0641"},
        {"markup", "QB2-0281 Write"},
        {"xquery", "QB2-0281 Write"},
        {"securedcol off unauth x", "QB2-1532"},
        {"securedcol on stars", "QB2-1533"},
        {"securedcol on unauth abc on", "QB2-1534"},
        {"securedcol on unauth", "QB2-1535"},
        {"securedcol on unauth ''", "QB2-1535"},
        {"securedcol on unk ''x'", "QB2-1535"},
        {"securedcol on unk 'x'y", "QB2-1535"},
    };
    // One session serves all the cases, so a change that slipped through would also show up in the
    // cases after it.
    TestSession session;
    // numformat gets a value of its own first, so that a refused format which cleared it would be
    // noticed.
    const std::string before = session.run("set numformat 990\nshow all\n");
    for (const auto& [set, messages] : cases) {
        // Drops what the last SHOW ALL left, so that outline sees the messages of this SET only.
        session.takeOutput();
        EXPECT_FALSE(cmdSet(session.context(), set)) << set;
        EXPECT_EQ(outline(session.output()), messages) << set;
        // Comparing all the settings, not just the one named, also catches a refusal that has side
        // effects on another variable.
        EXPECT_EQ(session.run("show all\n"), before) << set;
    }
}

// Unlike the refusals above, these are followed by a second pair that must still take effect.
TEST(Set, SomeMistakesLetTheLaterPairsThrough) {
    const std::pair<const char*, const char*> cases[] = {
        {"buffer _editor", "QB2-0271"}, {"buffer a-b", "QB2-0394"},         {"editfile ''", "QB2-0556"},
        {"logsource a*b", "QB2-0556"},  {"shiftinout visible", "QB2-0666"}, {"serveroutput on size 1", "QB2-0547"},
    };
    for (const auto& [pair, message] : cases) {
        // Without a new session, the timing that one case switches on would make the next one pass
        // by itself.
        TestSession session;
        EXPECT_EQ(outline(session.run(std::string("set ") + pair + " timing on\n")), message) << pair;
        // Shows both halves: timing was reached, and a refused buffer name left the buffer at SQL.
        EXPECT_EQ(session.run("show timing buffer\n"), "timing ON\nbuffer SQL\n") << pair;
    }
}

TEST(Set, TheWebVariantHidesTheSettingsOfATerminal) {
    TestSession session;
    session.context().host.webMode = true;
    // A hidden variable is answered with two messages, by SET and by SHOW alike. SHOW then goes on
    // to its next name, which is why verify ends the outline.
    EXPECT_EQ(outline(session.run("set termout on\nshow editfile verify\n")),
              "QB2-0158 QB2-0852 QB2-0158 QB2-0852 verify");
    // The newline in front ties each name to the start of a line, so the same letters inside
    // another row do not count.
    EXPECT_THAT(session.run("show all\n"), testing::AllOf(HasSubstr("\nverify"), Not(HasSubstr("\neditfile"))));
}

TEST(Set, ARestrictedSessionCannotMakeALocalFileItsInstance) {
    TestSession session({.restrictionLevel = 1});
    // A local database can be named by a file or by a connect descriptor with the protocol beq,
    // and both forms have to be refused.
    EXPECT_EQ(outline(session.run("set instance sqlite:/etc/other.db\nset instance (ADDRESS=(protocol = beq))\n")),
              "QB2-0931 QB2-0931");
    EXPECT_EQ(session.run("show instance _restrict\n"), "instance \"local\"\n_restrict 1\n");

    // Where the host also limits the identifiers, the local database is named as the reason.
    HostOptions& host = session.context().host;
    host.connectIdentifiersLimited = true;
    host.allowedConnectIdentifiers.emplace_back("//db.example.org/sales", host.memory);
    // other.db is both a local file and absent from the list, and the restriction is reported
    // first. The second identifier is not local, so it fails on the list alone.
    EXPECT_EQ(outline(session.run("set instance other.db\nset instance //db.example.org/stock\n")),
              "QB2-0931 QB2-0884");
    EXPECT_EQ(session.run("show instance\n"), "instance \"local\"\n");
}

// A refusal here does change the state: whatever was set before, error logging ends up off.
TEST(Set, RefusedErrorLoggingIsOff) {
    const std::pair<const char*, const char*> cases[] = {
        {"off table log", "QB2-1508"},
        {"on loudly", "QB2-1509"},
        {"on table", "QB2-1511"},
        {"on table a.b.c", "QB2-1509"},
        {"on table .log", "QB2-1512"},
        {"on table nowhere", "QB2-1507"},
        {"on table log identifier", "QB2-1509"},
        {"on table log identifier 'a'b", "QB2-1516"},
    };
    TestSession session;
    // The tables below need a connection. Without one, every case would fail for that reason and
    // not for its own, so the test stops here.
    ASSERT_TRUE(session.connect());
    session.run("create table log (a, b, c, d, e, f);\ncreate table \"my log\" (a, b, c, d, e, f);\n");
    for (const auto& [options, message] : cases) {
        // Switches logging on again before each case, since the case before left it off. Otherwise
        // the OFF expected below would prove nothing.
        EXPECT_EQ(session.run("set errorlogging on table main.\"my log\" identifier 'run 7'\nshow errorlogging\n"),
                  "errorlogging is ON TABLE main.\"my log\" IDENTIFIER run 7\n");
        EXPECT_EQ(outline(session.run(std::string("set errorlogging ") + options + "\n")), message) << options;
        EXPECT_EQ(session.run("show errorlogging\n"), "errorlogging is OFF\n") << options;
    }
    // Without TABLE the default name is used, and neither the table nor the identifier of the
    // earlier rounds comes back.
    EXPECT_EQ(session.run("set errorlogging on truncate\nshow errorlogging\n"),
              "errorlogging is ON TABLE QBERRORLOG\n");
    // An unknown word after a valid table is reported, yet logging stays on for that table, in
    // contrast to the cases in the list.
    EXPECT_EQ(session.run("set errorlogging on table log file\nshow errorlogging\n"),
              "QB2-1510: ERRORLOGGING has no option \"file\"\nerrorlogging is ON TABLE log\n");
}

} // namespace
} // namespace qorbel::test
