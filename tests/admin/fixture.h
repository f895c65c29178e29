// A privileged session on a scripted server.
#pragma once

#include "admin/admin.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {

using Sent = std::vector<std::string>;
using Handler = bool (*)(SessionContext&, std::string_view);

// Base of the admin suites: each test derives from it beside testing::Test and so begins with a
// fresh server, scripted and connected before its body runs.
struct Administration {
    explicit Administration(const std::string& privilege = "sysdba") {
        server.on("ALTER ");
        server.on("V$SGA").returns({{"NAME_COL_QRBL_SHOW_SGA"}, {"SUM", KvxType::Number}, {"UNITS_COL_QRBL_SHOW_SGA"}},
                                   {{"Everything", "4096", "bytes"}});
        connect(privilege);
    }

    void connect(const std::string& privilege = "sysdba") {
        session.run("connect " + server.connectString() + " as " + privilege);
    }

    // Answers the question about the container with one row, MAIN and the given name, so that a
    // test can put the session in the root ("CDB$ROOT") or in a pluggable database such as "SHOP".
    void enterContainer(const std::string& name) { server.on("CDB_NAME").returns({{"A"}, {"B"}}, {{"MAIN", name}}); }

    /// Runs a command, and notes what it printed and what it sent, the question about the container apart.
    bool run(Handler handler, std::string_view args) {
        bool result = false;
        observe([&] { result = handler(session.context(), args); });
        return result;
    }

    // Clears the output, statements and logons of earlier work before the action, so that what a
    // test then finds in output, sent and server.logons comes from this action alone.
    void observe(const std::function<void()>& action) {
        session.takeOutput();
        server.statements.clear();
        server.logons.clear();
        action();
        output = session.takeOutput();
        sent.clear();
        for (const ScriptedServer::Statement& statement : server.statements) {
            // The query on V$SGA is noted as the short word "sga", which keeps its text out of the
            // expected lists.
            if (statement.text.find("CDB_NAME") == std::string::npos)
                sent.push_back(statement.text.find("V$SGA") == std::string::npos ? statement.text : "sga");
        }
    }

    // The message must open the output. The zeros in the pattern allow for padding: 716 matches
    // "QB2-0716: " and 1546 matches "QB2-1546: ".
    void expectRefusal(Handler handler, const std::string& args, int message) {
        SCOPED_TRACE(args);
        EXPECT_FALSE(run(handler, args));
        EXPECT_THAT(output, testing::ContainsRegex("^QB2-0*" + std::to_string(message) + ": "));
        EXPECT_EQ(sent, Sent{});
    }

    void expectSends(Handler handler, const std::string& args, const Sent& expected) {
        SCOPED_TRACE(args);
        EXPECT_TRUE(run(handler, args)) << output;
        EXPECT_EQ(sent, expected);
    }

    // Members are destroyed in reverse order, so the server outlives the session connected to it.
    ScriptedServer server;
    TestSession session;
    std::string output;
    Sent sent;
};

} // namespace qorbel::test
