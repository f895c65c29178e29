// ARCHIVE LOG and KVNDEBUG, which each make one private call.
#include "admin/fixture.h"
#include "output/markup.h"

namespace qorbel::test {
namespace {

struct ArchiveLog : testing::Test, Administration {};
struct Kvndebug : testing::Test, Administration {};

TEST_F(ArchiveLog, PassesTheOperationAndTheDestination) {
    // The count is the same for every case, but just "next" and "all" report it; the others print
    // "Done."
    server.archiveState.count = 3;
    const struct {
        std::string args, call, output;
    } cases[] = {
        {"start", "archive(1,0,)", "Done.\n"},
        {"'stop'", "archive(2,0,)", "Done.\n"},
        {"12 TO '/my logs'", "archive(3,12,/my logs)", "Done.\n"},
        {"next /logs", "archive(4,0,/logs)", "Closed 3 logs for archiving.\n"},
        {"all to '7'", "archive(5,0,7)", "Closed 3 logs for archiving.\n"},
    };
    for (const auto& each : cases) {
        expectSends(cmdArchiveLog, each.args, {each.call});
        EXPECT_EQ(output, each.output);
    }
    // A bare 7 after TO is refused, while the quoted '7' above passes as a destination. The last
    // number does not fit in 32 bits and gets 716 as well.
    for (const char* args : {"", "stop now", "list x", "start list", "next to", "next to 7", "all a b", "99999999999"})
        expectRefusal(cmdArchiveLog, args, 716);
    // A first word that is neither an operation nor a bare number gets 718. Quotes count here too:
    // 'stop' passes above, '12' does not.
    for (const char* args : {"abc", "'12'", "to x", "="})
        expectRefusal(cmdArchiveLog, args, 718);
}

TEST_F(ArchiveLog, ListsTheNextLogOnlyWhenLogsAreKept) {
    server.archiveState = {0, true, true, "/vault", 4, 5, 6};
    expectSends(cmdArchiveLog, "list", {"archive(6,0,)"});
    EXPECT_EQ(output, "Logs are kept:        yes\nArchived on its own:  yes\nArchived to:          /vault\n"
                      "Oldest log on line:   4\nNext log to archive:  5\nLog being written:    6\n");
    // This state differs from the first in its two flags alone. The line for log 5 then drops out,
    // while those for 4 and 6 stay.
    server.archiveState = {0, false, false, "/vault", 4, 5, 6};
    run(cmdArchiveLog, "list");
    EXPECT_EQ(output, "Logs are kept:        no\nArchived on its own:  no\nArchived to:          /vault\n"
                      "Oldest log on line:   4\nLog being written:    6\n");
}

TEST_F(Kvndebug, PassesTheWordsAsTyped) {
    // The quoted word keeps its quotes, and the equals sign in c=d leaves an empty place between c
    // and d.
    expectSends(cmdKvndebug, " \"a b\" c=d", {"debug(\"a b\",c,,d)"});
    EXPECT_EQ(output, "");
    EXPECT_FALSE(run(cmdKvndebug, " "));
    EXPECT_EQ(sent, Sent{});
    server.on("debug").fails(77, "broken");
    EXPECT_FALSE(run(cmdKvndebug, "x"));
    EXPECT_EQ(output, "KVN-00077: broken\n");
}

TEST_F(Kvndebug, PrintsTheWholeAnswer) {
    // One empty chunk brings "Done.", where the test above, which sets no chunk, expects no
    // output.
    server.instanceOutput = {""};
    run(cmdKvndebug, "x");
    EXPECT_EQ(output, "Done.\n");

    // The two bytes of é are the 32766th and 32767th of 41768, and must still stand together when
    // the answer is printed. The empty chunks around it add nothing, not even "Done."
    const std::string longChunk = std::string(32765, 'x') + "é" + std::string(9000, 'y') + "\n";
    server.instanceOutput = {"", longChunk, ""};
    run(cmdKvndebug, "x");
    EXPECT_EQ(output, longChunk);

    // The angle bracket is escaped although entmap is off, and the setting must still be off when
    // the command is over.
    session.run("set markup html on entmap off");
    server.instanceOutput = {"a<b\n"};
    run(cmdKvndebug, "x");
    EXPECT_EQ(output, "<pre>\n<br>\na&lt;b\n</pre>\n<br>\n");
    EXPECT_FALSE(session.context().markup->entmap);
}

} // namespace
} // namespace qorbel::test
