// Runs each scenario of Scenarios.java in a Java machine that checks every use of its native interface.
#include "support/both_databases.h"
#include "support/http_server.h"
#include "support/program.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

// The last character lies outside the Basic Multilingual Plane. It takes four bytes in UTF-8 but
// two char values in Java, so a wrong conversion on the way would make the logon fail.
constexpr const char* kPassword = "quince \"&@ 🍐";

class Bridge : public testing::TestWithParam<std::string> {
protected:
    /// Returns what the Java machine printed on standard error.
    std::string runScenario(const std::string& scenario) {
        // The server is started only for the parameter "postgres". It is held here so that it
        // lives until the program has ended.
        std::optional<PostgresDatabase> postgres;
        const std::string user = GetParam() == "postgres" ? postgres.emplace().addUser(kPassword) : "robin";
        // The document ends in the byte FF, which is never valid in UTF-8, right after a valid
        // character of four bytes.
        const HttpServer web({{"/far.sql", HttpServer::document("prompt far \xF0\x9F\x8D\x90 \xFF\n")}});
        std::vector<std::string> environment{"LOCAL=front.db"};
#ifdef QORBEL_SANITIZER_PRELOAD
        // A Java machine uses the segmentation fault signal for its own work, so the sanitizer
        // must leave that signal alone.
        environment.insert(environment.end(), {"LD_PRELOAD=" QORBEL_SANITIZER_PRELOAD,
                                               "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1"});
#endif
        const ProgramResult result = runProgram({
            .arguments = {"-Xcheck:jni", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC",
                          "-Djava.library.path=" QORBEL_LIBRARY_DIR, "-cp", QORBEL_FRONT_END, "Scenarios", scenario,
                          user, postgres ? postgres->identifier() : "", web.url("")},
            .input = kPassword,
            .environment = environment,
            .program = QORBEL_JAVA,
        });
        EXPECT_EQ(result.status, 0) << result.errors;
        // The checks warn on standard output.
        EXPECT_EQ(result.output, "passed\n");
        // Standard error is handed back because a scenario may print an expected exception there,
        // as "faults" does.
        return result.errors;
    }
};

// These two classes add nothing. A separate suite is what lets a test run with just one of the
// databases.
class BridgeOnSqlite : public Bridge {};
class BridgeOnPostgres : public Bridge {};

INSTANTIATE_TEST_SUITE_P(, Bridge, kBothDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(, BridgeOnSqlite, testing::Values("sqlite"), databaseName);
INSTANTIATE_TEST_SUITE_P(, BridgeOnPostgres, testing::Values("postgres"), databaseName);

TEST_P(Bridge, ASessionFromLogonToItsEnd) {
    runScenario("session");
}

TEST_P(Bridge, TheFrontEndCancels) {
    runScenario("cancel");
}

TEST_P(Bridge, SessionsRunOnSeveralThreads) {
    runScenario("threads");
}

TEST_P(BridgeOnSqlite, OutputIsHeldAndAnswersAreCut) {
    runScenario("pieces");
}

TEST_P(BridgeOnSqlite, AFaultyFrontEndDoesNoHarm) {
    EXPECT_THAT(runScenario("faults"), testing::HasSubstr("thrown on purpose"));
}

TEST_P(BridgeOnPostgres, LogonsAndThePolicy) {
    runScenario("logons");
}

} // namespace
} // namespace qorbel::test
