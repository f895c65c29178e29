/*
 * Checks the scripts that STORE SET writes, mostly by running the whole program. Since each run is
 * a session of its own, settings pass from one to the next only through files in the shared
 * TempFolder. Some tests compare SHOW ALL before saving and after loading, while others read the
 * script itself or check that a refused command left the files alone. The last test uses a
 * TestSession instead, because it has to intercept the writes.
 */
#include "support/program.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

/// What the program prints for the commands, in a session of its own.
std::string run(const TempFolder& folder, const std::string& commands, std::vector<std::string> environment = {}) {
    // The folder is passed by address and must outlive the call. Files named without a path are
    // looked for and created in it.
    return runProgram({.arguments = {"-S", "/"}, .input = commands, .environment = environment, .folder = &folder})
        .output;
}

// The cases concentrate on values that a script could misread: quotes of both kinds, characters
// that are active while the script runs, and texts near the longest line.
TEST(Store, TheScriptGivesANewSessionTheSameSettings) {
    // Two such texts make 2600 characters, more than the 2471 that the last case fits on a line,
    // so head and body cannot share one.
    const std::string longText(1300, 'w');
    // Doubling each of these quotes would take 2600 characters, so the value has to be enclosed in
    // the other kind of quote.
    const std::string doubleQuotes(1300, '"');
    const std::string cases[] = {
        "",
        "set autocommit 25 feedback 1 newpage none compatibility v8 recsep each sqlcase lower wrap off space 3\n"
        "set describe depth 4 linenum on indent off qorbelcompatibility 9.2.1 numformat 0999 escchar %\n"
        "set serveroutput on size 5000 format wrapped appinfo nightly appinfo on logsource /logs\n",
        "set null 'a\"b' underline '\"' sqlprompt '\" timing on \"' colsep ' │ '\n"
        "set markup html body 'class=\"x\"'\n",
        "set space 0 pause '—more—' pause on\n",
        "set cmdsep on\n",
        "set define off\nset null R&D\nset define on\n",
        "set define off\nset colsep &x\n",
        "set null 'a\\b' headsep ^\nset escape on define ^\n",
        "set securedcol on\n",
        "set securedcol on unauthorized 'not yours' unknown it's\"\n",
        "set markup html off head '" + longText + "'\nset markup html off body '" + longText + "'\n",
        "set markup html off head '" + doubleQuotes + "'\nset markup html table \"" + std::string(1300, '\'') + "\"\n",
        "set securedcol on unk a\"- unauth x\n",
        "set securedcol on unk a\"- unauth b\"--\n\n",
        "set sqlterminator '\"' underline '='\n",
        "set sqlterminator \"'\" underline '\"'\n",
        // Its line in the script is the longest that a script may hold.
        "set markup html off head '" + std::string(2471, 'w') + "'\n",
    };
    for (const std::string& settings : cases) {
        // A fresh folder makes the saved file a new one each time, which the expected message
        // relies on.
        const TempFolder folder;
        const std::string shown = run(folder, settings + "store set saved\nshow all\n");
        // The first run prints the message of STORE before the settings, and the second does not,
        // so it is put in front here. Equality also means that loading the script printed nothing.
        EXPECT_EQ("Saved the new file saved.\n" + run(folder, "@saved\nshow all\n"), shown) << settings;
    }
}

TEST(Store, SwitchesTheActiveCharactersOffOnlyWhenAValueHoldsOne) {
    const TempFolder folder;
    // The order matters: the first script is stored while cmdsep is still off, the second after it
    // is on.
    run(folder, "set escape on\nstore set plain\nset cmdsep on\nstore set guarded\n");
    EXPECT_THAT(folder.read("plain.sql"), StartsWith("set appinfo OFF\nset appinfo \"Qorbel\"\nset arraysize 15\n"));
    EXPECT_THAT(folder.read("plain.sql"), HasSubstr("\nset copytypecheck ON\nset define \"&\"\n"
                                                    "set describe DEPTH 1 LINENUM OFF INDENT ON\nset echo OFF\n"));
    // With cmdsep on, a semicolon inside a value would split the command. The script therefore
    // opens by switching all three characters off and restores them at its very end, after the
    // last value has been read.
    EXPECT_THAT(folder.read("guarded.sql"), StartsWith("set cmdsep OFF\nset define OFF\nset escape OFF\nset appinfo"));
    EXPECT_THAT(folder.read("guarded.sql"), EndsWith("\nset cmdsep \";\"\nset define \"&\"\nset escape \"\\\"\n"));
}

TEST(Store, WritesNoScriptThatCannotHoldAValue) {
    // The second has more of each kind of quote than a line can hold twice over, which the option allows.
    const std::vector<std::string> arguments[] = {
        {"-S", "/"},
        {"-S", "-M", "HTML OFF HEAD '" + std::string(1250, '"') + std::string(2500, '\'') + "'", "/"},
        // One byte more than the longest line that a script may hold.
        {"-S", "-M", "HTML OFF HEAD '" + std::string(2472, 'w') + "'", "/"},
    };
    // Typed in this short form the command has 20 + 2475 + 1 = 2496 characters, which still fits
    // on an input line. It is the longer form written by STORE that does not.
    const std::string settings[] = {"set mark html head '" + std::string(2475, 'w') + "'\n", "", ""};
    const std::string refusal = "QB2-0610: SET MARKUP cannot be written on one line of a script, so STORE writes "
                                "nothing\n";
    // The two arrays are read with the same index, so they must keep the same length and order.
    for (std::size_t index = 0; index < std::size(settings); ++index) {
        const TempFolder folder;
        folder.write("kept.sql", "prompt kept\n");
        const std::string commands = settings[index] + "store set new\nstore set kept append\n";
        EXPECT_EQ(runProgram({.arguments = arguments[index], .input = commands, .folder = &folder}).output,
                  refusal + refusal);
        // The refusal has to come before any file is opened for writing: no new file may appear,
        // and the one to be appended to must stay as it was.
        EXPECT_FALSE(folder.has("new.sql"));
        EXPECT_EQ(folder.read("kept.sql"), "prompt kept\n");
    }
}

TEST(Store, OverwritesOnlyWhenToldTo) {
    const TempFolder folder;
    folder.write("mine.sql", "precious\n");
    folder.write("library/shared.sql", "precious\n");
    EXPECT_THAT(run(folder, "store set mine\n"), StartsWith("QB2-0605"));
    // The file exists only in the SQLPATH folder, yet that is enough to refuse CREATE, here
    // shortened to "cr".
    EXPECT_THAT(run(folder, "store set shared cr\n", {"SQLPATH=" + folder.path("library")}), StartsWith("QB2-0605"));
    EXPECT_FALSE(folder.has("shared.sql"));

    EXPECT_EQ(run(folder, "store set mine ap\n"), "Added to the file mine.\n");
    // Has to be read before the next command replaces the file.
    const std::string appended = folder.read("mine.sql");
    EXPECT_EQ(run(folder, "store set mine replace\n"), "Saved the file mine.\n");
    // Appending kept the old line and added a whole script, while replacing left the script alone.
    EXPECT_EQ(appended, "precious\n" + folder.read("mine.sql"));
    // With its extension, "create.sql" is a file name. The bare word "create" is refused in the
    // next test.
    EXPECT_EQ(run(folder, "store set create.sql\n"), "Saved the new file create.sql.\n");
}

TEST(Store, ReportsWhatItCannotDo) {
    const std::string usage = "Write: STORE SET file [CREATE | REPLACE | APPEND]\n";
    const struct {
        std::string arguments, number;
        bool withUsage;
    } cases[] = {
        {"settings x", "0088", true},
        {"set", "0556", true},
        {"set x create now", "0603", true},
        {"set x re", "0603", true},
        {"set create", "0108", false},
        {"set a*b", "0556", false},
        {"set missing/x", "0606", false},
        {"set missing/x append", "0109", false},
        {"set /dev/full replace", "0607", false},
    };
    // One folder is enough for all the cases, because none of them leaves a file behind.
    const TempFolder folder;
    for (const auto& [arguments, number, withUsage] : cases) {
        const std::string output = run(folder, "store " + arguments + "\n");
        EXPECT_THAT(output, StartsWith("QB2-" + number));
        // Everything after the first line must be the usage or nothing. If there were no newline,
        // npos + 1 would be 0 and the whole output would be compared, so the check would fail.
        EXPECT_EQ(output.substr(output.find('\n') + 1), withUsage ? usage : "") << arguments;
    }
}

TEST(Store, AWriteThatTheHostRefusesIsNoSuccess) {
    const TempFolder folder;
    TestSession session;
    // Allows writes to stdout only, so the script cannot be written but the message about it still
    // gets through.
    session.onWrite = [](const WriteRequest& request) { return request.handle == stdout; };
    EXPECT_EQ(session.run("store set " + folder.path("x") + "\n"),
              "QB2-0607: STORE cannot finish writing the file \"" + folder.path("x.sql") + "\"\n");
}

} // namespace
} // namespace qorbel::test
