// SET INSTANCE attaches to a database that answers, and reads what it can of it before anyone logs on.
#include "support/folder.h"
#include "support/postgres.h"
#include "support/program.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace qorbel::test {
namespace {

using testing::MatchesRegex;

const std::string kNotDefined = "QB2-0135: there is no substitution variable _k_version\n";

TEST(Instance, IsASqliteFileThatOpensOrThatALogonCanMake) {
    const TempFolder folder;
    folder.write("notes.db", std::string(1024, 'x'));
    TestSession session;

    EXPECT_THAT(session.run("set instance sqlite:" + folder.path("new.db") + "\n"), MatchesRegex("SQLite [0-9.]+\n"));
    EXPECT_FALSE(folder.has("new.db"));
    EXPECT_THAT(session.run("define _k_release\n"), MatchesRegex("DEFINE _K_RELEASE *= \"1201000200\" \\(CHAR\\)\n"));

    for (const std::string& refused : {folder.path("none/x.db"), folder.path("notes.db")}) {
        const std::string output = session.run("set instance sqlite:" + refused + "\nshow instance\n");
        EXPECT_THAT(output, MatchesRegex("(.|\n)*KVN-[0-9]+: [^\n]*" + refused + "\n(.|\n)*")) << refused;
        EXPECT_THAT(output, testing::EndsWith("instance \"sqlite:" + folder.path("new.db") + "\"\n")) << refused;
    }

    // When the old instance has gone as well, none is left.
    const std::string gone = folder.write("gone/x.db", "");
    session.run("set instance sqlite:" + gone + "\n");
    std::filesystem::remove_all(folder.path("gone"));
    EXPECT_THAT(session.run("set instance sqlite:" + folder.path("none/x.db") + "\nshow instance\n"),
                testing::EndsWith("unable to open database file: " + gone + "\n\n\ninstance \"\"\n"));
}

/// The program with only the given PostgreSQL defaults, so that no password of the tests' own can log on.
ProgramResult runWithDefaults(const std::string& script, std::vector<std::string> defaults) {
    for (const char* cleared : {"PGPASSWORD=", "PGPASSFILE=/nonexistent/passwords", "PGUSER=nobody"})
        defaults.insert(defaults.begin(), cleared);
    return runProgram({.arguments = {"-S", "-L", "/nolog"}, .input = script, .environment = defaults});
}

TEST(Instance, IsAServerThatAnswers) {
    const ProgramResult result = runWithDefaults("set instance 127.0.0.1:1/postgres\nshow instance\n", {});
    EXPECT_THAT(result.output, MatchesRegex("(.|\n)*KVN-[0-9]+: no server answers at 127.0.0.1, port 1\n"
                                            "(.|\n)*instance \"local\"\n"));
}

TEST(Instance, ReadsTheReleaseWhenTheDefaultsLogOnWithoutAPassword) {
    const PostgresDatabase database;
    // What the instance before it told is forgotten.
    const std::string script =
        "set instance local\nset instance " + database.identifier() + "\ndefine _k_version\nshow instance\n";
    const std::string shown = "instance \"" + database.identifier() + "\"\n";
    EXPECT_EQ(runWithDefaults(script, {}).output, kNotDefined + shown);

    const std::string version = "PostgreSQL " + database.run("show server_version");
    const ProgramResult logsOn =
        runWithDefaults(script, {"PGUSER=" + database.user(), "PGPASSWORD=" + database.password()});
    EXPECT_EQ(logsOn.output, "DEFINE _K_VERSION      = \"" + version + "\" (CHAR)\n" + shown);
}

} // namespace
} // namespace qorbel::test
