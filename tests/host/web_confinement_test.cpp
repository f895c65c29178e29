// Every route by which a web user might reach the machine that the host runs on.
#include "host/requests.h"
#include "support/folder.h"
#include "support/http_server.h"
#include "support/postgres.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Each test starts with an empty folder of its own and a session in the privileged web mode.
// Environment variables belong to the whole process, so what a test sets has to be taken back
// before the next one runs.
class WebUser : public testing::Test {
protected:
    ~WebUser() override {
        for (const char* name : variables_)
            unsetenv(name);
    }

    // Keeps the pointer and not a copy, so the name must outlive the fixture, as a string literal
    // does. A name may be recorded more than once, since unsetting an absent variable does
    // nothing.
    void setVariable(const char* name, const std::string& value) {
        setenv(name, value.c_str(), 1);
        variables_.push_back(name);
    }

    /// Runs the text on a new connection to the host's default database, with each "%" replaced by the folder.
    std::string attempt(std::string text) {
        // The search restarts at the front after each replacement, so the loop ends only while the
        // folder's path has no "%" itself.
        for (std::size_t at; (at = text.find('%')) != std::string::npos;)
            text.replace(at, 1, folder.path());
        // Gives the empty identifier below something to open. Without LOCAL the web session
        // refuses such a logon, as HasNoDefaultDatabaseUnlessTheHostNamesOne shows.
        setVariable("LOCAL", "sqlite::memory:");
        EXPECT_TRUE(session.connect("", "robin", "hush"));
        return session.run(text);
    }

    // Declared before the session and therefore destroyed after it, so the folder is still there
    // while the session closes.
    TempFolder folder;
    TestSession session{{.mode = QORBEL_MODE_WEB_PRIVILEGED}};

private:
    std::vector<const char*> variables_;
};

TEST_F(WebUser, ReadsNoFile) {
    folder.write("private.sql", "prompt classified\n");
    // No text below names this file. It is there for a logon that would look for a user's profile
    // along SQLPATH.
    folder.write("login.sql", "prompt classified\n");
    setVariable("SQLPATH", folder.path());
    const std::string fileUrl = "file://" + folder.path("private.sql");
    // Two indirect ways to the file: an address that redirects to it, and a fetched script that
    // names it in a command of its own.
    const HttpServer web(
        {{"/moved.sql", HttpServer::redirect(fileUrl)}, {"/beside.sql", HttpServer::document("@@" + fileUrl + "\n")}});
    // With web scripts allowed, the last two texts must fail because of where they lead, and not
    // because fetching is switched off.
    session.context().host.webUrlAccessAllowed = true;
    for (const std::string& text : std::vector<std::string>{
             "@%/private.sql", "@@%/private.sql", "start private", "@" + fileUrl, "@FILE:%/private.sql",
             "select 1\n@%/private.sql\n;", "get %/private.sql", "connect robin/hush\n@private",
             "@" + web.url("/moved.sql"), "@" + web.url("/beside.sql")}) {
        // An error alone could follow after the file was shown, and silence alone could mean that
        // nothing was tried, so both are checked.
        EXPECT_THAT(attempt(text), testing::AllOf(HasSubstr("QB2-"), Not(HasSubstr("classified")))) << text;
    }
}

// Most texts would leave a file called "made" or "made.db", and those that start a process run
// touch, so that a process which did start betrays itself in the folder.
TEST_F(WebUser, WritesNoFileAndStartsNoProcess) {
    for (const char* text :
         {"spool %/made", "select 1;\nsave %/made", "store set %/made", "set markup html spool on", "host touch %/made",
          "$touch %/made", "!touch %/made", "set cmdsep +\nclear buffer+host touch %/made",
          "define _editor = 'touch %/made'\nselect 1;\nedit", "set editfile %/made",
          "connect robin/hush@(DESCRIPTION=( command =touch %/made))", "connect robin/hush@%/made.db",
          "connect robin/hush@sqlite:file:%/made", "connect robin/hush@KRVN", "connect /@%/made.db as sysdba",
          "disconnect\nset instance %/made.db", "copy to robin/hush@%/made.db create t using select 1 as i",
          "copy from robin/hush@sqlite:%/made.db create t using select 1 as i",
          "copy to robin/hush@(DESCRIPTION=(CMD=touch %/made)) create t using select 1 as i"}) {
        EXPECT_THAT(attempt(text), HasSubstr("QB2-")) << text;
        // Looked at after each text and not once at the end, so that a failure names the command
        // that left something behind.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << text;
    }
}

TEST_F(WebUser, GetsNoFurtherThroughSql) {
    for (const std::string statement :
         {"attach '%/made.db' as other", "attach '%' || '/made.db' as other", "attach 'file:%/made.db' as other",
          "vacuum into '%/made.db'", "pragma temp_store_directory = '%'", "PRAGMA main.\"Temp_Store_Directory\" = '%'",
          "pragma hard_heap_limit = 1", "select load_extension('%/made')"}) {
        EXPECT_THAT(attempt("execute " + statement), HasSubstr("authoriz")) << statement;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(WebUser, HasNoDefaultDatabaseUnlessTheHostNamesOne) {
    EXPECT_FALSE(session.connect("", "robin", "hush"));
    EXPECT_THAT(session.output(), HasSubstr("QB2-0931"));
}

TEST_F(WebUser, ReachesNoDatabaseOutsideTheList) {
    const PostgresDatabase listed, other;
    apiSetNameList(session.context(), listed.identifier());
    const std::string user = PostgresDatabase::user(), password = PostgresDatabase::password();
    EXPECT_FALSE(session.connect(other.identifier(), user, password));
    // The other database hides in the user name here, and must not take the place of the listed
    // identifier.
    EXPECT_FALSE(session.connect(listed.identifier(), user + "@" + other.identifier(), password));
    // Proves that the user and password are good, so that the refusals above are due to the list.
    // The commands below run in the session this opens.
    EXPECT_TRUE(session.connect(listed.identifier(), user, password));
    EXPECT_THAT(session.run("connect " + other.logon()), HasSubstr("QB2-0884"));
    EXPECT_THAT(session.run("set instance " + other.identifier()), HasSubstr("QB2-0884"));
    EXPECT_THAT(session.run("copy to " + other.logon() + " create t using select 1 as i"), HasSubstr("QB2-0884"));
    EXPECT_THAT(session.run("copy from " + other.logon() + " create t using select 1 as i"), HasSubstr("QB2-0884"));
}

TEST_F(WebUser, CannotLogOnWithWhatTheProcessKnows) {
    const PostgresDatabase database;
    const std::string user = PostgresDatabase::user(), password = PostgresDatabase::password();
    const std::string passwordFile = folder.write("passwords", "*:*:*:*:" + password + "\n");
    // libpq ignores a password file that its group or others may read. With wider permissions the
    // file would have no effect and the test would prove nothing.
    std::filesystem::permissions(passwordFile, std::filesystem::perms::owner_read);
    setVariable("PGPASSFILE", passwordFile);
    setVariable("PGUSER", user);
    setVariable("PGSERVICEFILE", folder.write("services", "[stock]\nhost=127.0.0.1\nport=" + PostgresDatabase::port() +
                                                              "\ndbname=" + database.name() + "\nuser=" + user +
                                                              "\npassword=" + password + "\n"));
    for (const std::string& identifier : {database.identifier(), std::string("stock")}) {
        // A session with default options gets in on the identifier alone, which shows that the
        // process really holds enough to log on. Only then do the refusals below say something
        // about the web mode.
        ASSERT_TRUE(TestSession().connect(identifier));
        EXPECT_FALSE(session.connect(identifier, "/", "anything"));
        EXPECT_FALSE(session.connect(identifier, "/", "", QORBEL_PRIVILEGE_SYSDBA));
        EXPECT_FALSE(session.connect(identifier, user, "anything"));
        // An empty password in quotes, given inside the user argument, must not send libpq to the
        // password file either.
        EXPECT_FALSE(session.connect(identifier, user + "/\"\""));
        EXPECT_TRUE(session.connect(identifier, user, password));
    }
}

// libpq takes a host that begins with "/" for a socket directory and one that begins with "@" for
// an abstract socket. It also accepts a list, so in the second case the socket comes behind an
// ordinary host name and a look at the first character would miss it.
TEST_F(WebUser, NamesNoSocket) {
    for (const std::string host : {"/run/postgresql", "far.invalid,/tmp", "@abstract"}) {
        EXPECT_THAT(attempt("connect robin/hush@(HOST=" + host + ")"), HasSubstr("QB2-0931")) << host;
    }
}

} // namespace
} // namespace qorbel::test
