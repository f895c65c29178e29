#include "db/redaction.h"
#include "support/both_databases.h"
#include "support/folder.h"
#include "support/scripted_driver.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Redaction, CutsAStatementWhereAPasswordMayFollow) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"select a/b from t", "select a/b from t"},
        {"create user u IDENTIFIED by s", "create user u "},
        {" /* new */ alter role u password 's'", " /* new */ alter role u "},
        {"alter role u /* its new */ -- one\nPASSWORD 's'", "alter role u /* its new */ -- one\n"},
        {"alter role u /* the password */ -- and its end\nPASSWORD 's'", "alter role u /* the "},
        {"select password_hash, \"identified\" from t", "select "},
        {"select 1 -- no password\n from t", "select 1 -- no "},
        {"select 'new password'", "select 'new "},
        {"begin execute 'grant r to u identified by s'; end;", "begin execute 'grant r to u "},
        {"start load u/s@host/db", "start load u/"},
        {"select link('postgresql://u:s@host/db')", "select link('postgresql:/"},
        {"conect u/s", "conect u/"},
        {"prompt a/b + u/s", "prompt a/b + u/"},
        {"@jobs/load", "@jobs/load"},
        {"  CONN u/s", ""},
        {"/* again */ connect u/s", ""},
        {"copy from u/s@a create t using select 1", ""},
        {"prompt a + connect u/s", ""},
    };
    for (const auto& [statement, shown] : cases)
        EXPECT_EQ(redactStatement(statement, '+', heapMemory()).shown, shown) << statement;
}

TEST(Redaction, MasksThePasswordAloneWhereAnErrorQuotesIt) {
    struct Case {
        std::string_view statement, error, logged;
    };
    const Case cases[] = {
        {"alter role u PASSWORD 'x7-Marzipan'", "error at or near \"'x7-marzipan'\"", "error at or near \"'***-***'\""},
        {"alter role u PASSWORD 'x7-Marzipan'", "zipan' is a weak password", "***' is a weak password"},
        {"conect u/marzipan@db", "conect u/ma...", "conect u/***..."},
        {"begin execute 'grant r to u identified by s3'; end;", "not supported by it: s3", "not supported by it: ***"},
        {"create user u identified by s3 account lock", "near account: s3 account", "near account: *** account"},
        {"alter role u password 'it''s-Otter", "at or near \"'it''s-Otter\"", "at or near \"'***''***-***\""},
        {"alter role u password 'Cobalt-9' nosuchword", "unrecognized role option \"nosuchword\"",
         "unrecognized role option \"nosuchword\""},
        {"start u/Spruce-4@db.example.org/sales", "could not translate host name \"db.example.org\"",
         "could not translate host name \"db.example.org\""},
        {"select link('postgresql://app:Spruce-4@host/db')", "user \"app\" has no password Spruce-4",
         "user \"app\" has no password ***-***"},
        {"alter role u password 'appx2024'", "role \"appx\" does not exist", "role \"appx\" does not exist"},
        {"alter role u password 'xnosuchrolex'", "role \"nosuchrole\" does not exist",
         "role \"nosuchrole\" does not exist"},
        {"alter role u password 'Marzipan'", "near ...rzipa... or mar", "near ...***... or ***"},
        // Comments and line ends between the keyword and the password, and a word that is no keyword.
        {"create role r password /* c */ 'Cm40' valid until 'Cm40'", "syntax: \"Cm40\"", "syntax: \"***\""},
        {"create role r password /* a /* nested */ b */ -- c\n'Cm41'", "syntax: \"Cm41\"", "syntax: \"***\""},
        {"alter role r /* no password */ password 'Cm42'", "near \"Cm42\"", "near \"***\""},
        {"create role password_r password 'Cm43'", "role \"password_r\" and \"Cm43\"",
         "role \"password_r\" and \"***\""},
        {"update logons set password = 'Cm44' where id = 'x'", "integer: \"Cm44\"", "integer: \"***\""},
        {"select 1 from logons where user_password = 'Cm45'", "integer: \"Cm45\"", "integer: \"***\""},
        // The database's other forms of a string, quoted as written or as it reads them.
        {R"(create role r password E'E32\x41esc' valid until E'E32\x41esc')", "syntax: \"E32Aesc\"", "syntax: \"***\""},
        {R"(create role r password/**/e'Ab9\x41esc' nosuch)", R"(at or near "e'Ab9\x41esc'")",
         R"(at or near "e'***\***'")"},
        {R"(create role r password E'it\'s-\u00c4pfel\101\n')", "\"it's-\xc3\x84pfelA\n\"", "\"***'***-***\n\""},
        {R"(create role r password U&'E33\0041uni' valid until 'E33Auni')", "syntax: \"E33Auni\"", "syntax: \"***\""},
        {R"(create role r password u&'Ob\+00004c!x' valid until u&'Ob\+00004c!x')", "syntax: \"ObL!x\"",
         "syntax: \"***!***\""},
        {"create role r password U&'E36!0041uni!!' UESCAPE '!'", "syntax: \"E36Auni!\"", "syntax: \"***!\""},
        {"create role r password $pw$E37 tag$pw$ valid until $pw$E37 tag$pw$", "syntax: \"E37 tag\"",
         "syntax: \"*** ***\""},
        {"create role r password $$Kw4$$ connection limit 5", "\"Kw4\" near connection", "\"***\" near connection"},
        {R"(create role r password E'Gh7\x41' valid until 'tomorrow')", "\"tomorrow\" is no Gh7A",
         "\"tomorrow\" is no ***"},
        {"create role r password 'Jo1'\n'Jo2' valid until 'Jo1'\n'Jo2'", "syntax: \"Jo1Jo2\"", "syntax: \"***\""},
        {"do $$ begin execute 'alter role r password ''Dy5'' valid until ''Dy5'''; end $$", "syntax: \"Dy5\"",
         "syntax: \"***\""},
    };
    for (const auto& [statement, error, logged] : cases) {
        const Redacted redacted = redactStatement(statement, '\0', heapMemory());
        EXPECT_EQ(redactQuotedWords(error, redacted.passwords.view(), heapMemory()), logged) << statement;
    }
}

class ErrorLog : public OnBothDatabases {
protected:
    void SetUp() override {
        OnBothDatabases::SetUp();
        ASSERT_EQ(session.run("set pagesize 0 linesize 300 long 300 feedback off\nset errorlogging on\n"), "");
    }

    std::string logged(const std::string& expression) {
        return session.run("select " + expression + " from qberrorlog;\n");
    }
};

INSTANTIATE_TEST_SUITE_P(, ErrorLog, kBothDatabases, databaseName);

TEST_P(ErrorLog, RecordsServerErrorsAndOwnErrors) {
    const TempFolder folder;
    const std::string script = folder.write("nightly.sql", "select *\nfrom nosuch;\n");
    session.run("set errorlogging on identifier 'run 7'\n@" + script + "\nprint missing\nselect :missing;\n");

    EXPECT_EQ(logged("identifier || '|' || script || '|' || substr(message, 1, 9) || '|' || "
                     "replace(statement, '\n', '/')"),
              "run 7|" + script +
                  "|KVN-00942|select */from nosuch\nrun 7||QB2-0552:|print missing\n"
                  "run 7||QB2-0552:|select :missing\n");
    EXPECT_EQ(logged("count(timestamp) + count(username) as n"), "         6\n");
    session.run("set errorlogging on truncate\n");
    EXPECT_EQ(logged("message"), "");
}

TEST_P(ErrorLog, NeverHoldsAPassword) {
    session.run("create user u identified by marzipan;\n"
                "  alter /* x */ role nosuch with password marzipan;\n"
                "execute alter user nosuch password marzipan x\n"
                "begin\ncreate user u identified by \"marzipan\";\nend;\n/\n"
                "copy from u/marzipan@nowhere.invalid/db bogus\n"
                "@nosuch u/marzipan@db\n"
                "create role r32 password E'E32\\x41esc' valid until E'E32\\x41esc';\n"
                "create role r33 password U&'E33\\0041uni' valid until U&'E33\\0041uni';\n");

    const std::string rows = logged("message || '|' || statement");
    EXPECT_THAT(rows, HasSubstr("|create user u\n"));
    EXPECT_THAT(rows, HasSubstr("|BEGIN alter user nosuch\n"));
    EXPECT_THAT(rows, HasSubstr("|create role r33\n"));
    EXPECT_THAT(rows, Not(HasSubstr("marzipan")));
    EXPECT_THAT(rows, Not(testing::ContainsRegex("E3[23]")));
}

TEST_P(ErrorLog, KeepsOutAPasswordHoweverItIsWrittenAndLogsTheRestAsItStands) {
    struct Case {
        std::string_view statement;
        std::string_view shown;  // the statement column, lines joined by "/"
        std::string_view quoted; // what PostgreSQL's error quotes, as logged
    };
    const Case cases[] = {
        {"create role r40 password /* c */ 'Pw40plain' valid until 'Pw40plain';", "create role r40", "***"},
        {"create role r41 password -- c\n'Pw41plain' valid until 'Pw41plain';", "create role r41", "***"},
        {"create role r42 password /* c */ $$Pw42plain$$ valid until $$Pw42plain$$;", "create role r42", "***"},
        {"create role r43 password/**/E'Pw43\\x41' valid until E'Pw43\\x41';", "create role r43", "***"},
        {"create role r44 password /* a /* nested */ b */ 'Pw44' valid until 'Pw44';", "create role r44", "***"},
        {"create user u45 with encrypted\n  password\n  U&'Pw!0034!0035' uescape '!' valid until U&'Pw!0034!0035' "
         "uescape '!';",
         "create user u45 with encrypted/", "***"},
        {"alter role current_user with password $pw$Pw46 $1$pw$ valid until $pw$Pw46 $1$pw$;",
         "alter role current_user with", "*** $***"},
        {"alter user current_user encrypted password 'Pw47a'\n'Pw47b' valid until 'Pw47a'\n'Pw47b';",
         "alter user current_user encrypted", "***"},
        {"create role password_r48 password 'Pw48' valid until 'Pw48';", "create role", "***"},
        {"alter role current_user /* no password here */ password 'Pw49' valid until 'Pw49';",
         "alter role current_user /* no", "***"},
        {"create role r50 password 'it''s Pw50' valid until 'it''s Pw50';", "create role r50", "***'*** ***"},
        {"CREATE GROUP g51 WITH PASSWORD 'Pw51' VALID UNTIL 'Pw51';", "CREATE GROUP g51 WITH", "***"},
        // No password: logged as it stands. A statement that names the word anywhere is cut there, as it may give
        // one after it.
        {"create role r60 valid until 'soon';", "create role r60 valid until 'soon'", "soon"},
        {"select /* password */ 1 from nosuch;", "select /*", ""},
        {"select user_password\nfrom nosuch where user_password = 'Pw61';", "select user_", ""},
    };
    std::string statements, shown, messages;
    for (const auto& [statement, cut, quoted] : cases) {
        statements.append(statement).append("\n");
        shown.append(cut).append("\n");
        messages
            .append(quoted.empty() ? "KVN-00942: relation \"nosuch\" does not exist"
                                   : "KVN-01821: invalid input syntax for type timestamp with time zone: \"" +
                                         std::string(quoted) + "\"")
            .append("\n");
    }
    session.run(statements);

    EXPECT_EQ(logged("replace(statement, '\n', '/')"), shown);
    if (GetParam() == "postgres") {
        EXPECT_EQ(logged("message"), messages);
    }
    EXPECT_THAT(logged("message || '|' || statement"), Not(testing::ContainsRegex("Pw[0-9]")));
}

TEST_P(ErrorLog, MasksAPasswordOnlyInTheErrorOfItsOwnStatement) {
    session.run("alter user nosuch password 'Quince7';\ndescribe quince7\n");
    EXPECT_THAT(logged("message"), HasSubstr("named quince7\n"));
}

TEST_P(ErrorLog, LogsNoLineOfAFailedPasswordOrCopy) {
    session.answers = {"guess", "Teal-Otter-8", "Teal-Otter-8"};
    session.run("password\n"
                "copy from u/marzipan@127.0.0.1:1/db create t using select 1 as i from qberrorlog\n"
                "copy to u/marzipan@127.0.0.1:1/db create t using select 1 as i from qberrorlog\n"
                "copy create t using select 1 as i from nosuch\n"
                "print missing\n");
    EXPECT_EQ(logged("substr(message, 1, 9) || '|' || statement"), "QB2-0552:|print missing\n");
}

TEST_P(ErrorLog, LeavesTheErrorCodeForWhenever) {
    session.run("whenever sqlerror exit sql.sqlcode\nselect * from nosuch;\n");
    EXPECT_EQ(session.context().status.exitStatus, 942);
}

TEST_P(ErrorLog, GoesOnAfterAFailedInsertOfTheUserOrBytesThatAreNoText) {
    session.run("INSERT INTO QBERRORLOG(nosuch) VALUES (1);\nprint caf\xE9\n");
    EXPECT_EQ(logged("statement"), "print caf?\n");
}

TEST_P(ErrorLog, StopsWhenItsTableIsGone) {
    EXPECT_THAT(session.run("drop table qberrorlog;\nprint missing\n"), HasSubstr("QB2-1518: "));
    EXPECT_EQ(session.run("show errorlogging\n"), "errorlogging is OFF\n");
}

TEST_P(ErrorLog, MakesItsTableWhateverOptionsComeWithOnAndNamesTheScriptThatTurnsItOn) {
    const TempFolder folder;
    const std::string script = folder.write("late.sql", "set errorlogging on identifier late\nprint missing\n");
    session.run("set errorlogging off\ndrop table qberrorlog;\ncommit;\n@" + script + "\n");
    EXPECT_EQ(logged("identifier || '|' || script || '|' || statement"), "late|" + script + "|print missing\n");

    session.run("set errorlogging off\ndrop table qberrorlog;\ncommit;\nset errorlogging on truncate\nprint missing\n");
    EXPECT_EQ(logged("statement"), "print missing\n");
}

TEST_P(ErrorLog, MakesItsTableWithoutCommittingThePendingWork) {
    session.run("set errorlogging off\ndrop table qberrorlog;\ncreate table kept(a int);\ncommit;\n"
                "insert into kept values (1);\nset errorlogging on\nrollback;\n");
    EXPECT_EQ(session.run("select count(*) from kept;\n"), "         0\n");
    EXPECT_THAT(session.run("print missing\n"), HasSubstr("QB2-1518: "));
}

TEST_P(ErrorLog, TakesOnlyANameForItsTable) {
    EXPECT_THAT(session.run("set errorlogging on table qberrorlog/**/x truncate\n"), HasSubstr("QB2-1507: "));
}

TEST(ScriptedErrorLog, LogsEveryRecordAndReportsAFailedTruncate) {
    ScriptedServer server;
    server.on("harvest").fails(1, "first").fails(2, "second");
    server.on("DELETE FROM").fails(1031, "not allowed");
    TestSession session;
    session.run("connect " + server.connectString() + "\nset errorlogging on\nset pagesize 0 feedback off\n");

    session.run("drop table harvest;\n");
    EXPECT_EQ(session.run("select message || '|' || statement from qberrorlog;\n"),
              "KVN-00001: first|drop table harvest\nKVN-00002: second|as above\n");
    EXPECT_THAT(session.run("set errorlogging on truncate\n"), HasSubstr("QB2-1517: "));
}

} // namespace
} // namespace qorbel::test
