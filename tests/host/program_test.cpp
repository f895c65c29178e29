/*
 * Runs the built program as a separate process and checks what a user or a calling shell can see:
 * output, standard error, exit status and the files left behind. Most tests hand arguments and
 * input to runProgram and compare its result, while those that need a real terminal drive a
 * Terminal by turns of type and waitFor. A TempFolder shared by several runs carries a script or a
 * database from one process to the next, which is how the tests tell committed rows from lost
 * ones. Where redirection, pipes or signal settings matter, /bin/sh is run instead and starts the
 * program through $QORBEL.
 */
#include "support/postgres.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <fstream>

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Words = std::vector<std::string>;

const std::string kRelease = "\nQorbel: Release 12.1.0.2.0 Production";
// Port 1 of the local machine, where no database is expected to listen, so that a logon with it
// fails without leaving the host.
const std::string kUnreachable = "robin/hush@127.0.0.1:1/none";
// The recursion has no bound, so the query ends only when something stops it: Ctrl-C or output
// that can no longer be written.
const std::string kEndlessRows = "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n;\n";

// Asks a new process, which can see only committed rows. The folder must be the one in which the
// rows were inserted, since "/" finds its database there. Without headings and feedback the output
// is the bare row, such as "sum 5".
std::string sumOfTable(const TempFolder& folder) {
    return runProgram({{"-S", "/"}, "set pagesize 0 feedback off\nselect 'sum ' || sum(n) from t;\n", {}, &folder})
        .output;
}

TEST(Program, NeedsNoConfiguration) {
    const ProgramResult result = runProgram({{"-S", "/"}, "select 6*7;"});
    // The column is ten wide and 42 ends in its tenth place; the eight blanks before it come out
    // as one tab.
    EXPECT_EQ(result.output, "\n       6*7\n----------\n\t42\n\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

TEST(Program, StartsWithoutTheNetworkLibraries) {
    // The command's shell is a child of the program, so $PPID is the program itself and its maps
    // file lists the libraries that it has loaded.
    const std::string loaded = runProgram({{"-S", "/"}, "host cat /proc/$PPID/maps\n"}).output;
    EXPECT_THAT(loaded, HasSubstr("libsqlite3"));
    EXPECT_THAT(loaded, Not(HasSubstr("libcurl")));
    EXPECT_THAT(loaded, Not(HasSubstr("libpq"))) << "is a function missing from kvx/postgres/libpq.h?";
}

TEST(Program, ShowsItsBannersUnlessAskedNotTo) {
    EXPECT_THAT(runProgram({{"/"}, "exit\n"}).output,
                testing::MatchesRegex(kRelease +
                                      " on [A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]+ [0-9:]{8} [0-9]{4}\n\n[^\n]+\n\n"
                                      "\nLogged on to SQLite[^\n]+\n\nSQL> Logged off from SQLite[^\n]+\n"));
    EXPECT_EQ(runProgram({{"-X", "/"}, "exit\n"}).output, "SQL> ");
    // A preliminary connection has no server banner to show.
    EXPECT_THAT(runProgram({{"-P", "/"}, "exit\n"}).output,
                EndsWith("\n\nLogged on; the instance is not running.\n\nSQL> Logged off.\n"));
    // The logon given here cannot succeed, so status 0 shows that -version ends the program before
    // any logon is tried.
    const ProgramResult release = runProgram({{"-version", kUnreachable}});
    EXPECT_EQ(release.output, kRelease + "\n\n");
    EXPECT_EQ(release.status, 0);
}

TEST(Program, AnswersThroughAPipeBeforeItWaitsForMoreEvenWithFlushOff) {
    // Opening a named pipe waits for the other end, so both sides must open questions first and
    // answers second, or they would block each other for good. Descriptor 3 stays open while head
    // waits, so the program sees no end of input and must send its answer before it reads on. The
    // timeout turns a missing answer into a failure instead of a hang.
    const std::string dialogue = R"(mkfifo questions answers
        "$QORBEL" -X /nolog <questions >answers &
        exec 3>questions 4<answers
        printf 'set flush off\nprompt ready\n' >&3
        timeout 20 head -n 1 <&4)";
    // Input from a pipe is not echoed, so the prompts of the two commands stand side by side
    // before the text.
    EXPECT_EQ(runProgram({.arguments = {"-c", dialogue}, .program = "/bin/sh"}).output, "SQL> SQL> ready\n");
}

TEST(Program, KeepsIgnoringAHangUpThatItsParentIgnores) {
    // An ignored signal stays ignored across exec, so the program starts with HUP ignored. The
    // host command then sends HUP to its parent, the program; had it installed its own handler or
    // the default, the second command might never run.
    const ProgramResult result = runProgram({.arguments = {"-c", "trap '' HUP; exec \"$QORBEL\" -S /nolog"},
                                             .input = "host kill -HUP $PPID\nprompt still here\n",
                                             .program = "/bin/sh"});
    EXPECT_EQ(result.output, "\nstill here\n");
    EXPECT_EQ(result.status, 0);
}

TEST(CommandLine, ABadArgumentGivesTheUsageAndAFailure) {
    const Words cases[] = {
        {"-"},
        {"-q"},
        {"-d"},
        {"-sil"},
        {"-static", "-dynamic"},
        {"-dynamic", "-static"},
        {"-R"},
        {"-R", "4"},
        {"-R", "2x"},
        {"-C"},
        {"-C", "ten"},
        {"-M"},
        {"-M", "html on x"},
        {"/", "sysdba"},
        {"/", "as"},
        {"/", "as", "as"},
        {"/", "EDITION="},
        {"/", "Extra"},
        {"/", "@"},
        {"a/\"unclosed"},
        {"a/" + std::string(2500, 'x')},
        {"/", "@x", std::string(2500, 'x')},
    };
    // The input would print "reached" if the program went on to read commands, so its absence
    // shows that a bad argument stops the start.
    for (const Words& arguments : cases) {
        // The cut keeps the arguments of 2500 characters from flooding a failure's message.
        SCOPED_TRACE(testing::PrintToString(arguments).substr(0, 60));
        const ProgramResult result = runProgram({arguments, "prompt reached\n"});
        EXPECT_THAT(result.output, testing::AllOf(HasSubstr("Usage: qorbel"), Not(HasSubstr("reached"))));
        EXPECT_EQ(result.status, 1);
    }
}

TEST(CommandLine, OptionsTakeEffect) {
    const TempFolder folder;
    folder.write("login.sql", "define profile = ran\n");
    // The folder's login.sql defines profile, so the first two rows differ by whether it ran: -n
    // leaves the variable undefined and gives an error. The last two rows show that "as" and the
    // role may come as two arguments, in any case of letters, or as one.
    const struct {
        Words arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {{"-silent", "/NOLOG"}, "prompt &profile", "ran\n"},
        {{"-s", "-n", "/nolog"}, "define profile", "QB2-0135"},
        {{"-S", "-C", "9.2", "/nolog"}, "show qorbelcompatibility", "9.2.0"},
        {{"-S", "-restrict", "1", "/nolog"}, "host echo escaped", "QB2-0738"},
        {{"-S", "-logon", "-static", "-nologintime", "", "/", "As", "sysdba"}, "prompt &_privilege", "AS SYSDBA\n"},
        {{"-S", "/", "as sysoper"}, "prompt &_privilege", "AS SYSOPER\n"},
    };
    for (const auto& [arguments, input, output] : cases)
        EXPECT_THAT(runProgram({arguments, input, {}, &folder}).output, HasSubstr(output)) << input;
}

TEST(CommandLine, AScriptGetsEachArgumentWhole) {
    const TempFolder folder;
    folder.write("my job.sql", "prompt [&1][&2][&3][&4]\n");
    // The "@" and the script's name may be separate arguments. An empty argument still takes its
    // place as &2, and the single quotes around 'd e' are removed while the double quotes inside
    // the first argument stay.
    EXPECT_EQ(runProgram({{"-S", "/nolog", "@", "my job", "a \"b\" c", "", "'d e'", "f"}, "", {}, &folder}).output,
              "[a \"b\" c][][d e][f]\n");
    EXPECT_THAT(runProgram({{"-S", "/", "@missing"}}).output, StartsWith("QB2-0310"));
}

TEST(CommandLine, WithoutALogonTheScriptsFirstLineIsOne) {
    const TempFolder folder;
    // The first line is taken as the logon and creates own.db; the script then goes on from its
    // second line.
    folder.write("job.sql", "/@own.db\nprompt ran\n");
    EXPECT_EQ(runProgram({{"-S", "@job"}, "", {}, &folder}).output, "ran\n");
    EXPECT_TRUE(folder.has("own.db"));
}

TEST(CommandLine, MarkupMakesTheOutputOneDocument) {
    // Markup is switched off halfway, so the first prompt is escaped and the second is not. The
    // closing tags must still follow, because the document was opened at the start.
    const std::string page = runProgram({{"-M", "HTML ON HEAD ''", "/nolog"}, "set markup html off\n"}).output;
    EXPECT_THAT(page, StartsWith("<html>\n<head>\n<meta "));
    EXPECT_THAT(page, HasSubstr("<style type=\"text/css\">\nbody {"));
    EXPECT_THAT(page, HasSubstr("</style>\n<title>\nQorbel output\n</title>\n</head>\n<body>\n\n<pre>\n" + kRelease));
    EXPECT_THAT(page, EndsWith("</pre>\nSQL&gt; <br>\nSQL> </body>\n</html>\n"));
    EXPECT_THAT(runProgram({{"-M", "HTML ON", "/", "stray"}}).output,
                testing::AllOf(StartsWith("<html>\n"), HasSubstr(kRelease), EndsWith("</html>\n")));
}

TEST(Logon, AStartUpWithoutItsLogonFails) {
    // The logon on the command line counts as the first of three attempts, so in the first row the
    // two input lines use up the rest and the valid "/" is never tried. With -L one failure is
    // enough. An empty lastWords matches any output, which leaves the status as the real check of
    // those rows.
    const struct {
        Words arguments;
        std::string input;
        std::string lastWords;
    } cases[] = {
        {{"-S", kUnreachable},
         kUnreachable + '\n' + kUnreachable + "\n/\n",
         "QB2-0157: giving up after 3 failed logons\n"},
        {{"-S", "-L", kUnreachable}, "/\n", "QB2-0751: giving up after the failed logon\n"},
        {{"-S", kUnreachable, "@job"}, "", ""},
        {{"-S"}, "", ""},
    };
    for (const auto& [arguments, input, lastWords] : cases) {
        const ProgramResult result = runProgram({arguments, input});
        EXPECT_THAT(result.output, EndsWith(lastWords));
        EXPECT_EQ(result.status, 1) << result.output;
    }
    // With one failed line fewer, "/" is the third attempt and succeeds.
    EXPECT_EQ(runProgram({{"-S", kUnreachable}, kUnreachable + "\n/\n"}).status, 0);
}

TEST(Logon, APasswordShowsNeitherOnTheTerminalNorInTheProcessList) {
    Terminal asked({.arguments = {"robin"}});
    // Leaves out the first letter, so that the prompt matches with a capital or a small p.
    asked.waitFor("assword");
    asked.type("hush\n");
    asked.waitFor("SQL> ");
    // The typed line must appear on the screen as well as its result, which proves that echo was
    // switched on again after the password.
    asked.type("prompt echo is back\n");
    asked.waitFor("prompt echo is back\necho is back\n");
    EXPECT_THAT(asked.screen(), Not(HasSubstr("hush")));

    // The prompt must be awaited before the process list is read, so that the program has had time
    // to deal with its arguments.
    Terminal given({.arguments = {"-L", "robin/hush"}});
    given.waitFor("SQL> ");
    std::string listing;
    // The arguments in cmdline are separated by null bytes, not newlines, so one getline reads
    // them all.
    std::getline(std::ifstream("/proc/" + std::to_string(given.pid()) + "/cmdline"), listing);
    EXPECT_THAT(listing, testing::AllOf(HasSubstr("-L"), Not(HasSubstr("hush"))));
}

TEST(ExitStatus, AFailureNeverLooksLikeSuccess) {
    // The system keeps the low byte of a status: -1 gives 255 and 300 gives 300 - 256 = 44. For
    // 256 that byte would be 0, which reads as success, so 1 is expected instead.
    const std::pair<std::string, int> cases[] = {
        {"exit", 0}, {"exit -1", 255}, {"exit 300", 44}, {"exit 256", 1}, {"spool /dev/full\nprompt lost", 1},
    };
    for (const auto& [input, status] : cases)
        EXPECT_EQ(runProgram({{"-S", "/nolog"}, input}).status, status) << input;
}

TEST(ExitStatus, TheEndOfTheInputCommitsUnlessExitcommitIsOff) {
    const TempFolder folder;
    // The rows are 1, 2 and 4, so that the sum tells which were committed: 5 is 1 + 4. The 2 is
    // lost at the end of input with exitcommit off, while an explicit "exit commit" keeps the 4
    // despite that setting.
    for (const std::string input :
         {"create table t (n integer);\ninsert into t values (1);\n", "set exitcommit off\ninsert into t values (2);\n",
          "set exitcommit off\ninsert into t values (4);\nexit commit\n"})
        EXPECT_EQ(runProgram({{"-S", "/"}, input, {}, &folder}).status, 0);
    EXPECT_EQ(sumOfTable(folder), "sum 5\n");
}

TEST(ExitStatus, AClosingCommitThatFailsIsAFailure) {
    const PostgresDatabase database;
    // The constraint is checked at commit, not at the insert, so both equal rows go in and the
    // error arises in the closing commit. "exit 0" must then become 1, but a failure status chosen
    // by the user, such as 5, is kept.
    const std::string doomed =
        "create table t (n integer unique deferrable initially deferred);\ninsert into t values (1), (1);\n";
    const std::pair<std::string, int> cases[] = {{"", 1}, {"exit 0", 1}, {"exit 5", 5}, {"whenever sqlerror exit", 1}};
    for (const auto& [ending, status] : cases) {
        const ProgramResult result = runProgram({{"-S", database.logon()}, doomed + ending});
        EXPECT_THAT(result.output, HasSubstr("duplicate key")) << ending;
        EXPECT_EQ(result.status, status) << ending;
    }
}

TEST(ExitStatus, LostOutputStopsTheWorkAndCommitsNoneOfIt) {
    const std::pair<std::string, std::string> cases[] = {{"| head -1", "Broken pipe"},
                                                         {">/dev/full", "No space left on device"}};
    for (const auto& [destination, reason] : cases) {
        const TempFolder folder;
        // The status is echoed to standard error, because standard output is the very thing that
        // gets lost. The endless query keeps writing until a write fails, so the commit after it
        // must not be reached.
        const ProgramResult result =
            runProgram({.arguments = {"-c", "{ \"$QORBEL\" -S /; echo status $? >&2; } " + destination},
                        .input = "set feedback off\ncreate table t (n integer);\ninsert into t values (1);\ncommit;\n"
                                 "insert into t values (2);\n" +
                                 kEndlessRows + "commit;\n",
                        .folder = &folder,
                        .program = "/bin/sh"});
        EXPECT_EQ(result.errors, "Qorbel could not write all of its output: " + reason + "\nstatus 1\n");
        // Row 1 was committed before the output was lost; row 2 was still open and must be rolled
        // back, or the sum would be 3.
        EXPECT_EQ(sumOfTable(folder), "sum 1\n");
    }
}

TEST(ExitStatus, OnAFullDiskEveryFileFailsAndLeavesNoHalfOfItsTextAndLostSpoolingIsAFailure) {
    // The program runs on a small disk of its own, which vanishes with it; what it left there goes to standard error.
    const std::string onSmallDisk = withOwnMounts() +
                                    "sh -c 'mount -t tmpfs -o size=32k none disk && cd disk && \"$QORBEL\" -S /; "
                                    "echo status $? >&2; ls >&2; tail -n 1 kept.sql >&2'";
    const TempFolder folder;
    // This creates the folder disk as the mount point. The mount then covers the file hidden, so
    // its absence from the listing below shows that the small disk was really in place.
    folder.write("disk/hidden", "");
    // The disk is full after the report, but there is room for one settings script in the block of kept.sql.
    const ProgramResult result = runProgram(
        {.arguments = {"-c", onSmallDisk},
         .input = "set feedback off\ninput prompt kept\nsave kept\nspool report\nwith recursive n(i) as (select 1 "
                  "union all select i + 1 from n where i < 10000) select i from n;\nspool off\nsave query\n"
                  "store set settings\nstore set kept append\nstore set kept append\nexit\n",
         .folder = &folder,
         .program = "/bin/sh"});
    EXPECT_EQ(result.output.substr(result.output.rfind("10000\n") + 6),
              "QB2-0308: the spool file could not be written in full\n"
              "QB2-0110: cannot write the file \"query.sql\"\n"
              "QB2-0607: STORE cannot finish writing the file \"settings.sql\"\n"
              "Added to the file kept.\n"
              "QB2-0607: STORE cannot finish writing the file \"kept.sql\"\n");
    // Neither query.sql nor settings.sql is listed, so a failed write leaves no file behind. The
    // last line of kept.sql ends a whole settings script: the append that failed was taken back
    // and the one before it kept.
    EXPECT_EQ(result.errors, "status 1\nkept.sql\nqorbel.db\nreport.LST\nset xmloptimizationcheck OFF\n");
}

TEST(CtrlC, StopsTheRunningWorkAndReturnsToThePrompt) {
    const TempFolder folder;
    folder.write("endless.sql", kEndlessRows + "prompt not reached\n");
    Terminal terminal({.arguments = {"/", "@endless"}, .folder = &folder});
    terminal.waitFor("2000\n");
    // Byte 3 is what a keyboard sends for Ctrl-C; the terminal turns it into an interrupt. Waiting
    // for row 2000 first makes sure that the query is running.
    terminal.type("\x03");
    EXPECT_THAT(terminal.waitFor("SQL> "), Not(HasSubstr("not reached")));

    terminal.type("select 'half'\n");
    terminal.waitFor("  2  ");
    terminal.type("\x03");
    terminal.waitFor("SQL> ");

    // The shell joins asl''eep into "asleep", a word that the echo of the typed line does not
    // contain. So waitFor returns only once the command itself is running.
    terminal.type("host echo asl''eep; exec sleep 60\n");
    terminal.waitFor("asleep");
    terminal.type("\x03");
    terminal.waitFor("SQL> ");
    // A process ended by the interrupt signal, number 2, is reported by shells as 128 + 2 = 130.
    terminal.type("prompt [&_rc]\n");
    terminal.waitFor("[130]");

    // At a page's pause: the report ends there, and no line of it follows.
    terminal.type("set pause on\nset pause 'Wait''ing'\nselect 'row' || 'shown' from (select 1);\n");
    // The doubled quote and the split 'row' || 'shown' serve the same end as before: neither
    // Wait'ing nor rowshown occurs in the echoed input, so a match can come only from the
    // program's output.
    terminal.waitFor("Wait'ing");
    terminal.type("\x03");
    EXPECT_THAT(terminal.waitFor("SQL> "), Not(HasSubstr("rowshown")));
    // Byte 4 is Ctrl-D, the end of input on a terminal, and leads to a normal exit.
    terminal.type("\x04");
    EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(StartUp, AnUnreadableMessageFileIsReported) {
    const TempFolder home;
    home.write("messages/qb2.msg", "not a message file\n");
    const ProgramResult result = runProgram({{"/nolog"}, "", {"KORVAN_HOME=" + home.path()}});
    EXPECT_EQ(result.errors, "Error 7 initializing Qorbel\nQB2-0667: Message file qb2<lang>.msb not found\n");
    EXPECT_EQ(result.status, 1);
}

} // namespace
} // namespace qorbel::test
