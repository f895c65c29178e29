#include "support/both_databases.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace qorbel::test {
namespace {

using testing::HasSubstr;

std::string readme() {
    std::ostringstream text;
    text << std::ifstream(QORBEL_SOURCE_DIR "/README.md").rdbuf();
    return text.str();
}

/// The lines of a text, each indented as the README shows a block, blank lines left empty.
std::string asBlock(const std::string& text) {
    std::istringstream lines(text);
    std::string block;
    for (std::string line; std::getline(lines, line);)
        block += (line.empty() ? "" : "    ") + line + '\n';
    return block;
}

TEST(Readme, ShowsWhatTheExampleReportPrints) {
    const ProgramResult report = runProgram({.arguments = {"-S", "/", "@" QORBEL_SOURCE_DIR "/examples/harvest"}});

    EXPECT_EQ(report.status, 0);
    // The fence line ends in its own newline; the report's first blank line follows it.
    EXPECT_THAT(readme(), HasSubstr("```text\n" + report.output + "```\n"));
}

/// A database that outlives the program's runs on it.
class ReadmeOn : public testing::TestWithParam<std::string> {
protected:
    ReadmeOn() {
        if (GetParam() == "postgres")
            postgres.emplace();
    }

    std::string logon() const { return postgres ? postgres->logon() : "/@" + folder.path("test.db"); }
    std::string label() const { return postgres ? "PostgreSQL" : "SQLite"; }

    /// What the logon and the script print.
    std::string run(const std::string& script) const {
        return runProgram({.arguments = {"-S", "-L", logon()}, .input = script}).output;
    }

    /// "name type" for each column of a table, as the database declares them.
    std::string columns(const std::string& table) const {
        const std::string query =
            postgres
                ? "select attname || ' ' || pg_catalog.format_type(atttypid, atttypmod) from pg_catalog.pg_attribute"
                  " where attrelid = '" +
                      table + "'::regclass and attnum > 0 order by attnum;"
                : "select name || ' ' || type from pragma_table_info('" + table + "') order by cid;";
        return run("set pagesize 0 feedback off linesize 200\n" + query);
    }

    TempFolder folder;
    std::optional<PostgresDatabase> postgres;
};

INSTANTIATE_TEST_SUITE_P(, ReadmeOn, kBothDatabases, databaseName);

/// The README's declaration of the error log for one database, "    Database: qberrorlog(...)" over several lines: the
/// parenthesis and what it holds, each run of white space as one blank. Empty when there is none.
std::string shownErrorLog(const std::string& database) {
    const std::string text = readme();
    const std::size_t label = text.find("\n    " + database + ": ");
    const std::size_t start = text.find("qberrorlog(", label);
    if (label == std::string::npos || start == std::string::npos)
        return "";
    std::string shown;
    int depth = 0;
    for (std::size_t at = start + std::string_view("qberrorlog").size(); at < text.size(); ++at) {
        const bool blank = std::isspace(static_cast<unsigned char>(text[at])) != 0;
        if (!blank)
            shown += text[at];
        else if (!shown.ends_with(' '))
            shown += ' ';
        depth += text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0;
        if (depth == 0)
            return shown;
    }
    return "";
}

TEST_P(ReadmeOn, DeclaresTheErrorLogAsTheDatabaseDoes) {
    const std::string shown = shownErrorLog(label());
    ASSERT_NE(shown, "") << "no error log shown for " << label();
    run("set errorlogging on\nselect nosuch;\ncommit;\ncreate table shown" + shown + ";\ncommit;\n");
    EXPECT_THAT(columns("qberrorlog"), HasSubstr("username "));
    EXPECT_EQ(columns("qberrorlog"), columns("shown"));
}

TEST_P(ReadmeOn, ShowsWhatALogonPrintsForARoleToWithhold) {
    const std::string table = postgres ? "system.product_privs" : "product_privs";
    run((postgres ? "create schema system;\n" : "") + ("create table " + table) +
        " (product varchar(30), userid varchar(128), attribute varchar(240), scope varchar(240),"
        " numeric_value numeric, char_value varchar(240), date_value date);\n"
        "insert into " +
        table + " values ('qorbel', 'nobody', 'roles', null, null, 'clerk', null);\ncommit;\n");
    const std::pair<std::string, bool> rows[] = {
        {"userid = 'PUBLIC'", true},
        {"userid = '%'", true},
        {"userid = 'public'", false},
        {"userid = 'someone_else'", false},
        {"userid = 'PUBLIC', char_value = ''", false},
    };
    for (const auto& [change, withheld] : rows) {
        run("update " + table + " set " + change + ";\ncommit;\n");
        std::string logon = run("");
        if (!withheld) {
            EXPECT_EQ(logon, "") << change;
            continue;
        }
        EXPECT_THAT(logon, HasSubstr("QB2-0557")) << change;
        // The README shows SQLite's line, and says that PostgreSQL's names PostgreSQL.
        if (const std::size_t name = logon.find("PostgreSQL"); postgres && name != std::string::npos)
            logon.replace(name, std::string_view("PostgreSQL").size(), "SQLite");
        EXPECT_NE(readme().find(asBlock(logon) + "\n"), std::string::npos) << "not in the README:\n" << logon;
    }
}

} // namespace
} // namespace qorbel::test
