/*
 * Checks RECOVER by the exact statements it sends, blanks included, when the server answers the
 * first one by asking for a log. Tests that need no replies call the handler directly; the others
 * go through sentFor, since replies are read from the lines that follow the command. Each test
 * scripts the later answers, and with them how the dialogue ends.
 */
#include "admin/fixture.h"

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

const std::string kRecover = "ALTER DATABASE RECOVER ";
const std::string kFirst = kRecover + " database  ", kDefault = kRecover + "   CONTINUE DEFAULT  ";
// The cancel that the command sends on its own has other blanks than the one sent for a reply of
// "cancel", so the tests can tell them apart.
const std::string kGiveUp = kRecover + "CANCEL ";

struct Recover : testing::Test, Administration {
    Recover() { server.on(kFirst).fails(279, "log wanted"); }

    /// What RECOVER sends when these lines follow it.
    Sent sentFor(const std::string& replies) {
        observe([&] { session.run("recover database\n" + replies); });
        return sent;
    }
};

TEST_F(Recover, TheFirstAnswerMayEndIt) {
    expectSends(cmdRecover, " tablespace t", {kRecover + " tablespace t  "});
    EXPECT_EQ(output, "Recovery has finished.\n");
    // 264 and 283 end the command as a success and 77 as a failure. In each case the server's
    // message is printed last and nothing more is sent.
    for (const int code : {264, 283, 77}) {
        server.on(kFirst).fails(code, "no");
        EXPECT_EQ(run(cmdRecover, "database"), code != 77);
        EXPECT_EQ(sent, Sent{kFirst});
        EXPECT_THAT(output, EndsWith(": no\n\n\n"));
    }
    session.context().host.webMode = true;
    expectRefusal(cmdRecover, "database", 872);
    session.context().host.webMode = false;
    session.run("disconnect");
    expectRefusal(cmdRecover, "database", 640);
    EXPECT_THAT(output, testing::Not(HasSubstr("finished")));
}

TEST_F(Recover, AsksForEachLogUntilToldToGoOnAlone) {
    // The empty reply takes the suggested log, and "auto" answers every later request: three
    // requests and a success make four DEFAULT statements. An unreadable log that was named leads
    // to another question, and the name of 2048 bytes is not sent at all.
    server.on("DEFAULT").fails(279, "log wanted").times(3);
    server.on("LOGFILE").fails(308, "unreadable");
    EXPECT_EQ(sentFor("it's.log\n" + std::string(2048, 'x') + "\n'my log'\n\nauto\n"),
              (Sent{kFirst, kRecover + "   LOGFILE 'it''s.log'  ", kRecover + "   LOGFILE 'my log'  ", kDefault,
                    kDefault, kDefault, kDefault}));
    EXPECT_THAT(output, EndsWith("Applied the log.\nRecovery has finished.\n"));

    // 288 is answered with a plain CONTINUE that uses up no reply, so "Cancel" is still there for
    // the request for a log that follows.
    server.on(kFirst).fails(288, "go on?");
    server.on("CONTINUE").fails(279, "log wanted");
    EXPECT_EQ(sentFor("Cancel\n"), (Sent{kFirst, kRecover + "   CONTINUE  ", kRecover + "   CANCEL  "}));
    EXPECT_THAT(output, EndsWith("Recovery was cancelled.\n"));
}

TEST_F(Recover, GivesUpWhenTheSuggestedLogIsMissing) {
    // An unreadable suggested log ends the recovery, unlike one that was named, so the second line
    // is not taken as a reply. Autorecovery sends the same three statements without reading any.
    server.on("DEFAULT").fails(308, "unreadable");
    EXPECT_EQ(sentFor("\nnot read as a reply\n"), (Sent{kFirst, kDefault, kGiveUp}));
    session.run("set autorecovery on");
    EXPECT_FALSE(run(cmdRecover, "database"));
    EXPECT_EQ(sent, (Sent{kFirst, kDefault, kGiveUp}));
}

TEST_F(Recover, GivesUpAtTheEndOfTheInputAndAtAnInterrupt) {
    EXPECT_EQ(sentFor(""), (Sent{kFirst, kGiveUp}));
    // The flag is raised while the command writes, so neither of the empty replies leads to a
    // DEFAULT.
    session.onWrite = [&](const WriteRequest&) { return session.context().status.interruptFlag = true; };
    EXPECT_EQ(sentFor("\n\n"), (Sent{kFirst, kGiveUp}));
}

TEST_F(Recover, LocationsAreRepeatedWithTheirQuotesDoubled) {
    Settings& settings = session.context().settings;
    settings.autorecovery = true;
    settings.logsource = "/o'logs";
    server.on("until").fails(279, "log wanted");
    const std::string start = kRecover + " FROM '/o''logs'  ";
    // The "from" inside the quotes belongs to the UNTIL value. The real FROM clause is repeated in
    // the CONTINUE statement, while UNTIL is not.
    expectSends(cmdRecover, "until 'a from b' From  '/d''arch'",
                {start + "until 'a from b' From  '/d''arch'  ", start + "From '/d''arch'  CONTINUE DEFAULT  "});
    // Directly after "until", the word "from" is taken as its value, so no location is repeated.
    expectSends(cmdRecover, "until from /arch", {start + "until from /arch  ", start + "  CONTINUE DEFAULT  "});
}

} // namespace
} // namespace qorbel::test
