/*
 * Checks how SQL text is read, without a database. A lexer cuts it into tokens by the rules of a
 * dialect, and a scan finds the placeholders, the start of a second statement and the kind of
 * statement; the search for procedural code works on the result of that scan. The last tests cover
 * LIKE matching and the templates of the interpreter's own statements.
 */
#include "kvx/own_answers.h"
#include "kvx/straight_block.h"

#include <gtest/gtest.h>

namespace qorbel {
namespace {

using enum SqlDialect;
using enum KvxFunction;

TEST(SqlScanner, FindsPlaceholdersOnlyInCode) {
    // PostgreSQL nests comments where SQLite ends them at the first closing mark, and a backslash
    // escapes a quote in its E strings but not in plain ones. Within brackets a colon after an
    // operand separates slice bounds, as in a[lo:hi], while one before a name at the start of a
    // bound, as in a[:i], or after a keyword opens a placeholder.
    const struct {
        SqlDialect dialect;
        std::string_view text;
        std::string_view found;
    } cases[] = {
        {Sqlite, "select :a, :1,:b$#_2+:größe", ":a:1:b$#_2:größe"},
        {Sqlite, "select ':no', 'it''s :no', \":no\", [:no], `:no` -- :no\n, :yes /* :no */", ":yes"},
        {Sqlite, "select /* /* */ :yes, '\\', :too", ":yes:too"},
        {Sqlite, "select ':open", ""},
        {Sqlite, "begin :x := 1; :y:=2; end;", ":x:y"},
        {Postgres, "select /* /* */ :no */ :yes", ":yes"},
        {Postgres, "select E'\\' :no', e'\\\\', :yes, date'\\', :too", ":yes:too"},
        {Postgres, "select $$ :no $$, $q$ $$ :no $q$, a$b$, :yes, $1, :too", ":yes:too"},
        {Postgres, "select x::text, :yes::int, f(n := :too)", ":yes:too"},
        {Postgres, "select a[1:2], a[lo:hi], a[f(x):n], a[:3], a[:i], array[:j, :k], a[:l::int]", ":i:j:k:l"},
        {Postgres, "select a[1 :hi], a[lo :hi], a[case when b then :i end], array[(select 1 order by :j)]", ":i:j"},
        {Postgres, "create function f() returns int return :no", ""},
    };
    for (const auto& [dialect, text, found] : cases) {
        std::string names;
        // The name is cut from the text by offset and length, so a wrong offset shows as well.
        for (const SqlToken& placeholder : scanSql(text, dialect).placeholders)
            names += text.substr(placeholder.offset, placeholder.text.size());
        EXPECT_EQ(names, found) << text;
    }
}

TEST(SqlScanner, FindsASecondStatement) {
    // Semicolons inside a block or trigger body do not end the statement, and the end of a case
    // does not close the body. In SQLite a bare begin; starts a transaction and is a statement of
    // its own.
    const struct {
        SqlDialect dialect;
        std::string_view first;
        std::string_view second;
    } cases[] = {
        {Sqlite, "select 1; ", "select 2"},
        {Sqlite, "select ';' ;; -- the end; really", ""},
        {Sqlite, "begin; ", "delete from t"},
        {Sqlite, "begin delete from t; null; end;", ""},
        {Sqlite, "create trigger g after insert on t begin select case when 1 then 2 end; select 1; end;", ""},
        {Sqlite, "create trigger g after insert on t begin select 1; end; ", "drop table t"},
        {Postgres, "create trigger g after insert on t execute function f(); ", "drop table t"},
        {Postgres, "create procedure p() begin atomic select 1; select 2; end; ", "call p()"},
        {Postgres, "create rule r as on insert to t do (notify a; notify b)", ""},
        {Postgres, "do $$ begin null; end $$; ", "select 1"},
    };
    for (const auto& [dialect, first, second] : cases) {
        const std::string text = std::string(first).append(second);
        // Zero means no second statement, as a real one has the first before it. The first text
        // includes its trailing blank, so the offset points at the first character of the second.
        EXPECT_EQ(scanSql(text, dialect).secondStatement, second.empty() ? 0 : first.size()) << text;
    }
}

TEST(SqlScanner, ReadsStringsAndNamesOfEveryFormAsPostgresDoes) {
    // Expected tokens are joined by blanks, with strings and quoted names in brackets. In the
    // first U& string \0061 is a and \+000062 is b, so it reads datb; uescape changes the escape
    // sign for the string before it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(password/**/E'it\'s\x41\101\u00c4\\')", R"(password [it'sAAÄ\])"},
        {"password -- c\n'Pw''s'\n'next' /* a /* b */ c */ x", "password [Pw's] [next] x"},
        {R"(U&'d\0061t\+000062' u&'!0041!!\' uescape '!')", R"([datb] [A!\] uescape [!])"},
        {R"(U&"n\0041me" "q""n" u &'x')", R"([nAme] [q"n] u & [x])"},
        {"$pw$ it's $1 $$ $pw$, $1, $_x9$$_x9$, $9$", "[ it's $1 $$ ] , $ 1 , [] , $ 9 $"},
        {"b'0101' X'1F' n'na''t' date'x' sue'y' a$b$ 'z'", "[0101] [1F] [na't] date [x] sue [y] a$b$ [z]"},
        {"'open", "[open]"},
        {R"(e'open\')", "[open']"},
        {"$t$open $t", "[open $t]"},
    };
    for (const auto& [text, read] : cases) {
        std::string tokens;
        SqlLexer lexer(text, Postgres);
        for (SqlToken token = lexer.next(); token; token = lexer.next()) {
            const bool quoted = token.kind == SqlToken::Kind::String || token.kind == SqlToken::Kind::QuotedName;
            Text value(heapMemory());
            // The escape sign may follow in a uescape clause, so it is looked up before the value
            // is decoded. The clause is not consumed: its tokens still appear in the expected
            // list.
            sqlAppendValue(value, token, sqlUnicodeEscape(lexer));
            const std::string shown(value);
            tokens.append(tokens.empty() ? "" : " ").append(quoted ? "[" + shown + "]" : shown);
        }
        EXPECT_EQ(tokens, read) << text;
    }
}

TEST(SqlScanner, TellsWhatAStatementIs) {
    // The first word is not enough: names in a with list may look like verbs, as replace and merge
    // do here, and begin alone starts a transaction where begin null opens a block.
    const std::pair<std::string_view, KvxFunction> cases[] = {
        {"/* note */ -- more\n ( (SELECT 1))", Select},
        {"with t(x) as (delete from u returning x) select * from t", Select},
        {"with recursive replace as (select 1), merge as (select 2) delete from u", Delete},
        {"with t as (select 1) insert into u select * from t", Insert},
        {"with t as (select 1) values (1)", Select},
        {"create or replace temp view v as select 1", CreateView},
        {"CREATE UNIQUE INDEX i ON t(x)", CreateIndex},
        {"create user mapping for x server s", CreateOther},
        {"drop materialized view v", DropMaterializedView},
        {"drop database other", DropDatabase},
        {"alter session set x = 1", AlterSession},
        {"rollback work", Rollback},
        {"rollback transaction to s", RollbackToSavepoint},
        {"set local role x", SetRole},
        {"begin", StartTransaction},
        {"begin isolation level serializable", StartTransaction},
        {"begin null; end;", Block},
        {"begin work(1); end;", Block},
        {"declare n int; begin null; end;", Block},
        {"declare c cursor for select 1", Other},
        {"selected", Unknown},
        {"", Unknown},
    };
    for (const auto& [text, function] : cases)
        EXPECT_EQ(scanSql(text, Postgres).function, function) << text;
}

TEST(SqlScanner, TellsStraightBlocksFromProceduralOnes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"BEGIN NULL;; :x := (1); open :c for with t as (select 1) select * from t; END", ""},
        {"begin dbms_output.put_line(f(1) || ')'); insert into t values (1) returning a into :a; end;", ""},
        {"", "declare n int; begin null; end;"},
        {"begin null; ", "if true then null; end if; end;"},
        {"begin ", "total := 1; end;"},
        {"begin ", "restock(:x); end;"},
        {"begin ", "call restock(:x); end;"},
        {"begin ", "select 1 into total; end;"},
        {"begin ", "open :c for execute 'select 1'; end;"},
        {"begin null; ", "exception when others then null; end;"},
        {"begin null; end; ", "drop table t"},
        {"begin ", "delete from t"},
    };
    for (const auto& [straight, rest] : cases) {
        const std::string text = std::string(straight).append(rest);
        // The result is the offset of the first part that is not straight. Zero is a real answer,
        // as for the block that opens with declare, so a wholly straight text needs nullopt.
        EXPECT_EQ(findProceduralCode(scanSql(text, Postgres), Postgres),
                  rest.empty() ? std::nullopt : std::optional(straight.size()))
            << text;
    }
}

TEST(SqlScanner, MatchesLikePatterns) {
    EXPECT_TRUE(matchesLike("ARCHIVE LOG", "arch% l%"));
    // The ab at the front fails at c, so the percent sign has to try again further on.
    EXPECT_TRUE(matchesLike("abcabd", "%abd"));
    // An underscore stands for a character, not a byte: ö and ß take two bytes each in UTF-8.
    EXPECT_TRUE(matchesLike("größe", "gr__e%%"));
    EXPECT_FALSE(matchesLike("abc", "ab"));
    EXPECT_FALSE(matchesLike("ab", "%b_"));
}

TEST(OwnStatements, GiveBackWhatWasFilledIn) {
    // The second value holds %s and FOR itself, and must still come back whole.
    const std::string text = own::fill(own::kExplainPlan, {"ID7", "select '%s' FOR 'x' FOR "});
    EXPECT_EQ(matchOwnStatement(own::kExplainPlan, text),
              (std::vector<std::string_view>{"ID7", "select '%s' FOR 'x' FOR "}));
    EXPECT_FALSE(matchOwnStatement(own::kEnableOutput, "BEGIN DBMS_OUTPUT.ENABLE(1); NULL; END;"));
    // Text after the end of the template spoils the match.
    EXPECT_FALSE(matchOwnStatement(own::kSessionId, std::string(own::kSessionId) + " x"));
}

} // namespace
} // namespace qorbel
