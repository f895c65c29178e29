// The settings and subjects that involve the server, with the answers that the real databases do not give.
#include "db/connection.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Members are destroyed in reverse order, so the session, declared last, ends while the server it
// is connected to still exists.
struct WithServer : testing::Test {
    // A failed ASSERT leaves only this helper, not the test that called it.
    void connect() { ASSERT_TRUE(session.connect(server.identifier(), "tester", "open-sesame")); }

    ScriptedServer server;
    TestSession session;
};

TEST_F(WithServer, TheInstanceIsTheDefaultOfTheNextLogonAndSurvivesAFailedChange) {
    session.run("set instance " + server.identifier() + "\n");
    ScriptedServer unreachable;
    unreachable.onAttach().fails(12541, "nobody listens");
    // The failed attach must leave the earlier instance standing, which SHOW INSTANCE then proves
    // in the same run.
    EXPECT_THAT(session.run("set instance " + unreachable.identifier() + "\nshow instance\n"),
                AllOf(HasSubstr("KVN-12541"), EndsWith("instance \"" + server.identifier() + "\"\n")));

    // The empty identifier makes the logon fall back on the instance set above; the one logon that
    // the server recorded shows that it arrived there.
    ASSERT_TRUE(session.connect("", "tester", "open-sesame"));
    EXPECT_EQ(server.logons.size(), 1u);
    EXPECT_THAT(session.run("set instance local\n"), StartsWith("QB2-0729"));
    EXPECT_THAT(session.run("set _prelim on\n"), StartsWith("QB2-0783"));
}

TEST_F(WithServer, ASettingThatTheServerRefusesIsNotKept) {
    connect();
    server.on("DBMS_OUTPUT.ENABLE").fails(1031, "not allowed");
    // Two answers fit the same fragment, and the newer counts first. It fails once and is then
    // used up, so the older one, which just succeeds, answers the second SET. Hence xmlopt shows
    // OFF after the first run and ON after the second.
    server.on("19021");
    server.on("19021").fails(1031, "not allowed").times(1);
    EXPECT_THAT(session.run("set serveroutput on\nset xmlopt on\nshow serveroutput xmlopt\n"),
                EndsWith("serveroutput OFF\nxmloptimizationcheck OFF\n"));
    EXPECT_EQ(session.run("set xmlopt on\nshow xmlopt\n"), "xmloptimizationcheck ON\n");
}

TEST_F(WithServer, FlaggerIsSentAndARefusedModuleNameIsExplainedOnce) {
    connect();
    session.run("set flagger intermed\n");
    EXPECT_TRUE(server.received("alter session set flagger = Intermediate"));

    server.on("SET_MODULE").fails(1031, "not allowed");
    const std::string output = session.run("set appinfo nightly\n");
    // Cuts off the error report before the advice, so that the comparison covers the advice to its
    // last character.
    EXPECT_EQ(output.substr(output.find("The module name")),
              "The module name could not be passed to the database.\n"
              "Scripts run as usual, but the database does not see their names.\n"
              "SET APPINFO OFF stops these attempts.\n");

    // A connection through a bridge that cannot take the name is left without the advice.
    session.context().connection->hasOdbcPrefix = true;
    EXPECT_THAT(session.run("set appinfo weekly\n"),
                EndsWith("The module name could not be passed to the database.\n"));
}

TEST_F(WithServer, ParametersBindTheirPatternAndTakeTheRestOfTheLine) {
    connect();
    // The pattern takes the rest of the line, so "linesize" must not be shown as a subject of its
    // own.
    EXPECT_THAT(session.run("show parameters 'it''s' linesize\n"), Not(HasSubstr("linesize")));
    // The doubled quote becomes one, and a percent sign goes on either side: 'it''s' is bound as
    // %it's%. Without a pattern only the two signs remain, which match any name.
    EXPECT_EQ(server.received("V$PARAMETER")->binds.at("NMBIND_SHOW_OBJ"), "%it's%");
    session.run("show spparameters\n");
    EXPECT_EQ(server.received("V$SPPARAMETER")->binds.at("NMBIND_SHOW_OBJ"), "%%");
}

TEST_F(WithServer, TheRecycleBinIsAPlainTableWhateverTheReportSettings) {
    connect();
    server.on("USER_RECYCLEBIN")
        .returns({{"ORIGNAME_QRBL_SHOW_RECYC"}, {"OBJTYPE_QRBL_SHOW_RECYC"}}, {{"BINS", "TABLE"}});
    // Changes settings that would alter an ordinary report, and keeps what SHOW says of them for
    // comparison after the table has been printed.
    const std::string before = session.run("set heading off colsep | underline = pagesize 3 newpage 2\n"
                                           "ttitle left Top\nrepfooter left End\nshow colsep pages newp hea ttitle\n");
    // The headings, dashes and blank separator appear despite those settings, and the output
    // starts with them, so no top title came first. Unlike SHOW PARAMETERS, this subject takes one
    // name and leaves "linesize" to be shown next.
    EXPECT_THAT(
        session.run("show recyclebin bins linesize\n"),
        AllOf(StartsWith("ORIGINAL NAME    OBJECT TYPE\n---------------- ------------\nBINS             TABLE\n"),
              Not(HasSubstr("End")), EndsWith("linesize 80\n")));
    // An unquoted name is compared in upper case, a quoted one exactly as written. As received()
    // gives the latest match, each check must follow its own SHOW.
    EXPECT_THAT(server.received("USER_RECYCLEBIN")->text, HasSubstr("=UPPER(:NMBIND_SHOW_OBJ) ORDER BY"));
    EXPECT_EQ(session.run("show colsep pages newp hea ttitle\n"), before);

    session.run("show recyclebin \"o'clock\"\n");
    EXPECT_THAT(server.received("USER_RECYCLEBIN")->text, HasSubstr("NAME=:NMBIND_SHOW_OBJ ORDER BY"));
    EXPECT_EQ(server.received("USER_RECYCLEBIN")->binds.at("NMBIND_SHOW_OBJ"), "o'clock");
    // Refused are a name with a schema, an apostrophe outside double quotes, a quote left open and
    // a lone parenthesis.
    for (const std::string name : {"stock.bins", "o'clock", "\"open", "("})
        EXPECT_EQ(session.run("show recyclebin " + name + "\n"), "QB2-0564: \"" + name + "\" is not a valid object\n");
}

TEST_F(WithServer, SubjectsNeedAConnectionAndAServerThatHasThem) {
    // These subjects give a second message besides the missing connection; those in the next loop
    // give exactly one line.
    for (const std::string subject : {"pdbs", "con_id", "recyclebin"})
        EXPECT_THAT(session.run("show " + subject + "\n"), AllOf(StartsWith("QB2-0640"), HasSubstr("QB2-0641")));
    for (const std::string subject : {"parameters", "spparameters", "edition"})
        EXPECT_EQ(session.run("show " + subject + "\n"), "QB2-0640: there is no connection to a database\n") << subject;

    // Must be set before connecting, because the facts are read at attach and logon.
    server.facts.release = 902000100;
    connect();
    for (const std::string subject : {"con_name", "recyclebin", "edition", "spparameters"})
        EXPECT_THAT(session.run("show " + subject + "\n"), StartsWith("QB2-0614")) << subject;
    // SHOW PARAMETERS still works at this release, but its query must leave out the DISPLAY_VALUE
    // column.
    session.run("show parameters\n");
    EXPECT_THAT(server.received("V$PARAMETER")->text, Not(HasSubstr("DISPLAY_VALUE")));
}

TEST_F(WithServer, AFailedSubjectIsExplained) {
    connect();
    server.on("QRBL_PDB_CONTAINER").fails(1031, "not allowed");
    server.on("CURRENT_EDITION_NAME").fails(1034, "the instance is down");
    // The server's own error, its code padded to five digits (1031 becomes KVN-01031), must appear
    // together with the message that belongs to the subject.
    EXPECT_THAT(session.run("show con_name\n"), AllOf(HasSubstr("KVN-01031"), HasSubstr("QB2-1545")));
    EXPECT_THAT(session.run("show edition\n"), AllOf(HasSubstr("KVN-01034"), HasSubstr("QB2-1538")));
    EXPECT_THAT(session.run("show pdbs\n"), StartsWith("QB2-0382"));
}

} // namespace
} // namespace qorbel::test
