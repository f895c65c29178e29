/*
 * Enters XQUERY expressions in a session and checks the SELECT over XMLTABLE that reaches the
 * scripted server, along with the printed result. SET XQUERY changes session state that later
 * expressions carry as a prolog, so the order of the commands matters.
 */
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::StartsWith;

class Xquery : public testing::Test {
protected:
    void SetUp() override {
        server.on("XMLTABLE").returns({{"RESULT_QRBL_XQUERY", KvxType::Varchar2, 15}}, {{"<a/>"}, {"<b/>"}});
        session.run("connect " + server.connectString() + "\n");
    }

    /// What stands between the parentheses of XMLTABLE when the expression 'x' is run.
    std::string sentArguments() {
        session.run("xquery 'x'\n/\n");
        const std::string& query = server.statements.back().text;
        // The first parenthesis is the one after XMLTABLE, since the select list has none.
        return query.substr(query.find('('));
    }

    ScriptedServer server;
    TestSession session;
};

TEST_F(Xquery, IsEnteredLikeABlockAndPrintedLikeAQuery) {
    // The semicolon at the end of a line does not end the expression; the slash does, and it is
    // not sent.
    EXPECT_EQ(session.run("set feedback 1\nxquery for $i in (1, 2);\n  return $i\n/\n"),
              "\nResult Sequence\n---------------\n<a/>\n<b/>\n\nItems returned: 2.\n\n");
    EXPECT_EQ(server.statements.back().text,
              "SELECT COLUMN_VALUE RESULT_QRBL_XQUERY FROM XMLTABLE('for $i in (1, 2);\n  return $i')");
}

TEST_F(Xquery, SendsItsSettingsWithEveryQuoteDoubled) {
    session.run("set xquery baseuri '/it''s/\"here\"' ordering ordered node byvalue context \"doc('d')\"\n");
    // Apostrophes are doubled for the SQL literal and double quotes for the XQuery one, so "here"
    // arrives as ""here"".
    EXPECT_EQ(sentArguments(), "(' declare base-uri \"/it''s/\"\"here\"\"\";  declare ordering ordered;  declare node "
                               "byvalue; ''x''' passing xmlquery('doc(''d'')' returning content))");
    session.run("set xquery baseuri '' ordering default node default context ''\n");
    EXPECT_EQ(sentArguments(), "('''x''')");
}

TEST_F(Xquery, SendsWhatARefusedSetHasAlreadyChanged) {
    EXPECT_THAT(session.run("set xquery node byreference ordering sideways\n"), StartsWith("Write: SET XQUERY"));
    EXPECT_THAT(session.run("set xquery ordering unordered colour red\n"), StartsWith("QB2-0158: "));
    // Words take effect from left to right until one is refused. The prolog has its own order:
    // ordering comes first although node was set first.
    EXPECT_EQ(sentArguments(), "(' declare ordering unordered;  declare node byreference; ''x''')");
}

} // namespace
} // namespace qorbel::test
