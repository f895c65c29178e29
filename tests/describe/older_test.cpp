/*
 * Runs DESCRIBE with the compatibility setting at 7.3.4 and checks both the printed text and the
 * statements that reached the server. A test registers answers under a fragment of the statement
 * they belong to, runs desc, and may then look up a statement with server.received() to examine
 * its text and binds.
 */
#include "fixture.h"

namespace qorbel::test {
namespace {

using testing::HasSubstr;

class OlderDescribe : public Scripted {
protected:
    void SetUp() override {
        Scripted::SetUp();
        session.run("set qorbelcompatibility 7.3.4");
    }

    // The row gives owner, table name, table owner and link in that order, and std::nullopt stands
    // for no link.
    ScriptedAnswer& onSynonym(const std::string& fragment, ScriptedAnswer::Row row) {
        return server.on(fragment).returns({{"OWNER"}, {"TABLE_NAME"}, {"TABLE_OWNER"}, {"DB_LINK"}}, {std::move(row)});
    }
};

TEST_F(OlderDescribe, ListsOneMemberOfAPackage) {
    addPackage();
    EXPECT_EQ(session.run("desc yard.load"),
              "PROCEDURE yard.load\n\nPROCEDURE yard.load\n" + std::string(kArgumentHeading) +
                  " BOX                            RECORD                  IN\n"
                  "   WEIGHT                       NUMBER(5,-2)            IN\n"
                  " SELF                           TABLE OF VARCHAR2(4)    OUT    DEFAULT\n");
    EXPECT_EQ(session.run("desc yard"), "QB2-0581: yard is a package; name one of its members\n");
    // Quotes keep the lower case of load, so the member that was found without them is not found
    // here.
    EXPECT_EQ(session.run("desc yard.\"load\""), "QB2-0562: the package has no such member\n");
}

TEST_F(OlderDescribe, BindsNamesAndKeepsTheCaseOfThoseFromTheDictionary) {
    // An answer without rows sends the search on to the synonyms, whose row then names the target
    // "Farm"."o'ak".
    server.on("USER_OBJECTS@far").returns({{"TYPE"}});
    onSynonym("OWNER='PUBLIC'", {"PUBLIC", "o'ak", "Farm", std::nullopt});
    server.on("ALL_OBJECTS@far").returns({{"TYPE"}}, {{"4"}});
    EXPECT_EQ(session.run("desc oak@far"), "QB2-0608: oak@far lies in another database and cannot be described\n");

    EXPECT_THAT(server.received("USER_OBJECTS")->text, HasSubstr("OBJECT_NAME=UPPER(:NAME) "));
    const ScriptedServer::Statement& target = *server.received("ALL_OBJECTS");
    // The typed name is put in upper case by the statement, but names read from the synonym must
    // be bound unchanged: UPPER would turn Farm into FARM and miss the object.
    EXPECT_THAT(target.text, testing::Not(HasSubstr("UPPER")));
    EXPECT_EQ(target.binds.at("NAME"), "o'ak");
    EXPECT_EQ(target.binds.at("OWNER"), "Farm");
}

TEST_F(OlderDescribe, GivesUpOnASynonymThatLoopsOrHasAnUnsafeLink) {
    for (const char* link : {"", "far WHERE 1=1 --"}) {
        // The row leads from HEN back to TESTER.HEN in both passes, and in the second the link is
        // no plain name either. Both must end like a search that finds nothing.
        onSynonym("ALL_SYNONYMS", {"TESTER", "HEN", "TESTER", link});
        EXPECT_EQ(session.run("desc hen"), "QB2-0561: there is no such object to describe\n");
    }
    EXPECT_EQ(server.received("1=1"), nullptr);
}

TEST_F(OlderDescribe, QuotesTheColumnWordAgainAndReportsOtherErrors) {
    server.on("FROM crate").fails(kvn::kNotAllowed, "not yours");
    EXPECT_EQ(session.run("desc crate \"a, b\""), "Error:\nKVN-01031: not yours\n\n\n");
    // The comma lies inside the quotes, so the word stays whole and appears with its quotes both
    // as the column and after the table name.
    EXPECT_NE(server.received("SELECT \"a, b\" FROM crate \"a, b\""), nullptr);
}

} // namespace
} // namespace qorbel::test
