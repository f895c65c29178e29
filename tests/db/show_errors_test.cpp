/*
 * Runs typed SHOW ERRORS commands in a session against a scripted server, then compares the
 * printed text and the statements the server received. A script is picked by a piece of the
 * statement's text, such as ALL_ERRORS, so it has to be in place before the command that meets it.
 * The last test calls dbRememberLastDdlObject directly and reads the unit it leaves in the
 * session's context.
 */
#include "db/show_errors.h"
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

constexpr const char* kNoErrors = "There are no compilation errors.\n";

class ShowErrors : public testing::Test {
protected:
    void SetUp() override {
        server.on("ALL_ERRORS").returns({{"LINE/COL"}, {"ERROR"}}, {{"3/7", "a semicolon is missing"}});
        connect();
    }

    void connect() { session.run("connect " + server.connectString() + "\n"); }

    // Declared before the session, so it is destroyed after it.
    ScriptedServer server;
    TestSession session;
};

TEST_F(ShowErrors, ListsTheUnitThatLastCompiledWithErrors) {
    server.on("procedure restock").warns(24344, "compiled with errors");
    server.on("procedure sound");
    session.run("create or replace procedure restock(n number) is begin end;\n/\n");
    // The name was typed in lower case, but the heading folds it. The rules are 8 and 65 wide,
    // which makes a row of 74 with the blank between them.
    EXPECT_EQ(session.run("show errors\n"), "Compilation errors of PROCEDURE RESTOCK:\n\nLINE/COL ERROR\n-------- " +
                                                std::string(65, '-') + "\n3/7      a semicolon is missing\n");

    session.run("create procedure sound is begin null; end;\n/\n");
    // Emptying the record lets the last check prove that a bare SHOW ERRORS sends no query after a
    // compile without warnings.
    server.statements.clear();
    EXPECT_EQ(session.run("show errors\n"), kNoErrors);
    EXPECT_TRUE(server.statements.empty());
}

// An unquoted name is bound as typed and folded by UPPER on the server, so farm.stock binds stock.
// A quoted name loses its quotes and is compared as it stands; binding also keeps the apostrophe
// of "it's Two" out of the statement's text.
TEST_F(ShowErrors, BindsTheNameAndFoldsOnlyWhatIsNotQuoted) {
    const struct {
        const char *argument, *heading, *condition, *object;
    } cases[] = {
        {"package body farm.stock", "PACKAGE BODY FARM.STOCK",
         "UPPER(:NMBIND_SHOW_OBJ) AND A.TYPE = 'PACKAGE BODY' AND A.OWNER = UPPER(:NMBIND_SHOW_OWN) ORDER", "stock"},
        {"type \"Mixed\"", "TYPE \"Mixed\"", "= :NMBIND_SHOW_OBJ AND A.TYPE = 'TYPE' AND A.OWNER = (SELECT", "Mixed"},
        {"view farm.\"it's Two\"", "VIEW FARM.\"it's Two\"", "= :NMBIND_SHOW_OBJ AND A.TYPE = 'VIEW'", "it's Two"},
        {"Java Class \"a/B\"", "JAVA CLASS \"a/B\"", "DBMS_JAVA.SHORTNAME(:NMBIND_SHOW_OBJ)", "a/B"},
    };
    for (const auto& [argument, heading, condition, object] : cases) {
        EXPECT_THAT(session.run(std::string("show errors ") + argument + "\n"),
                    HasSubstr(heading + std::string(":\n")));
        EXPECT_THAT(server.statements.back().text, AllOf(HasSubstr(condition), EndsWith("MESSAGE_NUMBER")));
        EXPECT_EQ(server.statements.back().binds.at("NMBIND_SHOW_OBJ"), object);
    }
}

TEST_F(ShowErrors, RefusesBadArguments) {
    for (const std::string argument :
         {"table t", "procedure", "package body", "java thing x", "procedure p extra", "package \"open"})
        EXPECT_THAT(session.run("show errors " + argument + "\n"), StartsWith("Write: SHOW ERRORS")) << argument;
    // After a valid type, a malformed name gets a numbered error instead of the usage text.
    for (const std::string name : {"a.b.c", "a.", ".a", "o'neill", "\"open"})
        EXPECT_THAT(session.run("show errors trigger " + name + "\n"), StartsWith("QB2-0564: ")) << name;
    // All eleven commands were refused before a query went out.
    EXPECT_FALSE(server.received("ALL_ERRORS"));
}

TEST_F(ShowErrors, PrintsItsHeadingOnlyOverItsOwnRows) {
    // The release is changed before connecting again; the query then sorts without MESSAGE_NUMBER.
    server.facts.release = 902000000;
    connect();
    server.on("ALL_ERRORS").returns({{"LINE/COL"}, {"ERROR"}});
    EXPECT_EQ(session.run("show errors view v\n"), kNoErrors);
    EXPECT_THAT(server.statements.back().text, EndsWith("ORDER BY LINE, POSITION"));

    server.on("ALL_ERRORS").fails(942, "no such view");
    // The missing first letter lets the pattern match both the heading and the "no compilation
    // errors" message. The SELECT checks that the failed query's heading does not turn up over
    // later output.
    EXPECT_THAT(session.run("show errors view v\nselect 1;\n"), Not(HasSubstr("ompilation errors")));
}

TEST_F(ShowErrors, FindsTheUnitThatAStatementNames) {
    // The blanks after the closing quote must not reach the remembered unit.
    server.on("NameFromLastDDL").assigns("java_class", "\"Made\"  ");
    server.on("dbms_java.shortname").assigns("java_class", "\"/1f_Short\"");
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"CREATE /* a */ OR -- b\n REPLACE editionable FUNCTION farm.yield(x number)", "function farm.yield"},
        {"create package body \"My Stock\" as", "package body \"My Stock\""},
        {"create package body_parts as", "package body_parts"},
        {"alter package stock compile body", "package body stock"},
        {"alter type crate compile debug specification", "type crate"},
        {"create and compile noforce java source named x as", "java source \"Made\""},
        {"alter java class \"a/very/Long\" resolve", "java class \"/1f_Short\""},
        {"create or procedure p", ""},
        {"create table t(a number)", ""},
        {"drop procedure p", ""},
    };
    for (const auto& [statement, unit] : cases) {
        EXPECT_EQ(dbRememberLastDdlObject(session.context(), statement), !unit.empty()) << statement;
        // The cases share one session, so a statement that names no unit must also clear the unit
        // kept from the case before.
        EXPECT_EQ(session.context().showErrors->lastDdlObject, unit);
    }
    EXPECT_EQ(server.received("dbms_java.shortname")->binds.at("long_name"), "a/very/Long");
}

} // namespace
} // namespace qorbel::test
