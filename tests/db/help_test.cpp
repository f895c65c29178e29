#include "interp/command_table.h"
#include "interp/scanner.h"
#include "session/os.h"
#include "session/text.h"
#include "support/both_databases.h"
#include "support/scripted_driver.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Help : public OnBothDatabases {};

INSTANTIATE_TEST_SUITE_P(, Help, kBothDatabases, databaseName);

TEST_P(Help, HasATopicAndAnIndexEntryForEveryCommandOfItsOwn) {
    const std::string index = session.run("help index\n");
    for (const CommandEntry& command : cmdTable()) {
        if (cmdBeginsStatement(command) && command.name != "xquery")
            continue;
        const std::string_view word = command.name == "rollbac" ? "roll" : strFirstWord(command.name);
        const std::string topic(strUpper(word, heapMemory()));
        EXPECT_THAT(session.run("help " + std::string(word) + "\n"), AllOf(StartsWith("\n "), HasSubstr(" " + topic)));
        EXPECT_THAT(index, HasSubstr(" " + topic));
    }
}

TEST_P(Help, HasATopicForEveryEntryOfItsIndex) {
    constexpr std::size_t kEntriesColumn = 17;
    const std::string index = session.run("help index\n");
    std::string_view lines = std::string_view(index).substr(index.find(" Connecting"));
    while (!strTrim(lines).empty()) {
        std::string_view entries = lexSplitAtChar(lines, '\n');
        for (entries.remove_prefix(std::min(entries.size(), kEntriesColumn)); !entries.empty();) {
            const std::string entry(strTrim(lexSplitAtChar(entries, ',')));
            if (!entry.empty()) {
                EXPECT_THAT(session.run("help " + entry + "\n"), StartsWith("\n ")) << entry;
            }
        }
    }
}

TEST_P(Help, FindsTopicsByTheirFirstLetters) {
    EXPECT_THAT(session.run("? arch  l\n"), StartsWith("\n ARCHIVE LOG {"));
    EXPECT_EQ(session.output(OutputStream::Help), session.output());
    EXPECT_THAT(session.run("help\n"), StartsWith("\n HELP [topic]"));
    EXPECT_THAT(session.run("help quinces'\n"), StartsWith("QB2-0172: "));
}

TEST_P(Help, ComesFromTheDatabasesOwnTableWhenItHasOne) {
    const std::string table = GetParam() == "sqlite" ? "help" : "system.help";
    if (GetParam() != "sqlite")
        session.run("create schema system;\n");
    const std::string shipped = session.run("help col\n");
    ASSERT_THAT(shipped, StartsWith("\n COLUMN"));

    // Without all three columns it is some other table.
    session.run("create table " + table + " (topic varchar(30), info varchar(80));\ncommit;\n");
    EXPECT_EQ(session.run("help col\n"), shipped);

    session.run("drop table " + table + ";\ncreate table " + table +
                " (topic varchar(30), seq integer, info varchar(80));\n"
                "insert into " +
                table +
                " values ('column', 2, '  how it looks'), ('column', 1, 'COLUMN name'), "
                "('column', 3, null), ('copy', 1, 'COPY'), ('help', 1, 'our own');\ncommit;\n");
    EXPECT_EQ(session.run("help col\n"), "COLUMN name\n  how it looks\n\n\n");
    EXPECT_EQ(session.run("help\n"), "our own\n\n");
    EXPECT_THAT(session.run("help index\n"), StartsWith("QB2-0172: "));
}

TEST(PostgresHelp, IsNotReadFromATableThatTheUserMayNotRead) {
    PostgresDatabase database;
    database.run("create schema system; create table system.help (topic text, seq integer, info text); "
                 "insert into system.help values ('HELP', 1, 'for the owner')");
    const std::string user = database.addUser("sesame");
    TestSession session;
    ASSERT_TRUE(session.connect(database.identifier(), user, "sesame"));
    EXPECT_THAT(session.run("help\n"), StartsWith("\n HELP [topic]"));
}

TEST(ScriptedHelp, PausesAtEachPage) {
    ScriptedServer server;
    server.on("SYSTEM.HELP").returns({{"INFO"}}, {{"one"}, {std::nullopt}, {"three"}, {"four"}});
    TestSession session;
    session.run("connect " + server.connectString() + "\nset pagesize 3 pause on pause '(more)'\n");
    EXPECT_EQ(session.run("help\n"), "one\n\n(more)three\nfour\n\n");
}

TEST(ScriptedHelp, TidiesUpAfterAFailureAndAnInterrupt) {
    ScriptedServer server;
    server.on("SYSTEM.HELP").returns({{"INFO"}}, {{"one"}, {"two"}}).thenFails(942, "gone");
    TestSession session;
    EXPECT_THAT(session.run("help\n"), StartsWith("HELP needs a connection"));
    session.run("connect " + server.connectString() + "\nset markup html on\n");

    EXPECT_THAT(session.run("help\n"), AllOf(HasSubstr("<pre>\none\n"), HasSubstr("QB2-0171"), EndsWith("</pre>\n")));
    session.onWrite = [&](const WriteRequest&) {
        if (session.output().find("<pre>") != std::string::npos)
            sesSetInterruptFlag(session.context());
        return true;
    };
    EXPECT_THAT(session.run("help\n"), AllOf(Not(HasSubstr("two")), HasSubstr("QB2-0171"), EndsWith("</pre>\n")));
    EXPECT_TRUE(session.context().settings.tab);
}

} // namespace
} // namespace qorbel::test
