/*
 * Checks how object, REF and BFILE columns are printed by a select, and what fetching them costs.
 * The first tests use a scripted server: show() registers a column with its rows as the answer to
 * one query and returns the printed text. A row of an object type holds only a key, so the
 * matching entry in server.instances has to be set before show() runs. The last two tests run on
 * PostgreSQL, where they compare round trips and read a long result.
 */
#include "fixture.h"
#include "support/client.h"
#include "support/postgres.h"

#include "kvx/link.h"

namespace qorbel::test {
namespace {

using testing::HasSubstr;

class ObjectValues : public Scripted {
protected:
    // Page size 0 and no feedback leave only the rows in the output, so a test can compare the
    // whole text. Both settings stay in force for the rest of the session.
    std::string show(KvxColumn column, std::vector<ScriptedAnswer::Row> rows) {
        session.run("set pagesize 0 feedback off");
        server.on("from grove").returns({std::move(column)}, std::move(rows));
        return session.run("select * from grove;");
    }

    static KvxColumn columnOf(KvxObjectType type) {
        return {
            .name = "X", .type = KvxType::NamedType, .objectType = std::make_shared<KvxObjectType>(std::move(type))};
    }
};

TEST_F(ObjectValues, ASubtypeShowsAllItsAttributes) {
    const DescribedItem age{.name = "AGE", .dataType = DataType::Number};
    const KvxObjectType pear{.name = "PEAR",
                             .attributes = {age,
                                            {.name = "KIN", .dataType = DataType::Ref},
                                            {.name = "PHOTO", .dataType = DataType::Bfile},
                                            {.name = "MARK", .dataType = DataType::VaryingRaw},
                                            {.name = "STORY", .dataType = DataType::Clob}}};
    server.instances["plain"] = {{"7"}};
    // This instance carries a type of its own, so its five values are printed under PEAR although
    // the column is declared as TREE. The instance "plain" has none and is shown as TREE with AGE
    // alone.
    server.instances["pear"] = {{"3", "\x0A\xBC", "PICS/p.png", "\x01\x02\x03", "it's old"},
                                std::make_shared<KvxObjectType>(pear)};
    // Both limits cut a value. LONG 4 leaves it's of "it's old", printed as 'it''s' with its quote
    // doubled; format a4 leaves 0102 of the hexadecimal 010203.
    session.run("set long 4\nattribute pear.mark format a4");
    EXPECT_EQ(show(columnOf({.name = "TREE", .attributes = {age}, .isFinal = false}), {{"pear"}, {"plain"}}),
              "PEAR(3, 0ABC, bfilename('PICS', 'p.png'), '0102', 'it''s')\nTREE(7)\n");
}

TEST_F(ObjectValues, RefsAndFilesAreShownWhole) {
    // Only the first slash parts the directory from the file name, so "PICS/a/b.png" gives 'PICS'
    // and 'a/b.png'.
    EXPECT_EQ(show({"F", KvxType::Bfile}, {{"PICS/a/b.png"}, {""}}), "bfilename('PICS', 'a/b.png')\nbfilename(NULL)\n");
    session.run("set null none");
    EXPECT_EQ(show({"F", KvxType::Bfile}, {{""}}), "none\n");
    EXPECT_EQ(show({"R", KvxType::Ref}, {{"\x0A\xBC"}, {""}, {std::nullopt}}), "0ABC\nnone\nnone\n");
}

TEST_F(ObjectValues, WhatCannotBeShownFailsTheQuery) {
    EXPECT_EQ(show(columnOf({.name = "T", .attributes = {{.name = "F", .dataType = DataType::Cfile}}}), {{"any"}}),
              "QB2-0678: values of that type cannot be shown\n");

    server.instances["whole"] = {{"a"}};
    // The key "broken" has no instance, so the second row fails after the first has been printed.
    const std::string shown = show(columnOf({"LIST", TypeKind::NestedTable, {{}}}), {{"whole"}, {"broken"}, {"whole"}});
    EXPECT_THAT(shown, testing::StartsWith("LIST('a')\nError:\nKVN-"));
    // The first row starts the text and has no line end before it, so a match here could only be a
    // row printed after the failure.
    EXPECT_THAT(shown, testing::Not(HasSubstr("\nLIST")));
}

TEST(ObjectColumns, CostAPlainQueryNoRoundTrip) {
    PostgresDatabase database;
    database.run("create type ripeness as enum ('green', 'ripe')");
    Client client(database.logon());
    const auto roundTripsOf = [&](std::string_view query) {
        Driver& driver = client.connection.link()->session();
        const std::uint64_t before = driver.statistics().back().total;
        client.run(query);
        // The counter runs on for the whole connection, so the cost of one query is the difference
        // between two readings.
        return driver.statistics().back().total - before;
    };
    const std::uint64_t plain = roundTripsOf("select 1");
    EXPECT_EQ(roundTripsOf("select 'ripe'::ripeness, '{}'::json, now(), null::uuid"), plain);
    EXPECT_GT(roundTripsOf("select array[1]"), plain);
}

TEST(ObjectColumns, KeepEveryRowOfALongResult) {
    PostgresDatabase database;
    TestSession session;
    ASSERT_TRUE(session.connect(database.identifier(), PostgresDatabase::user(), PostgresDatabase::password()));
    std::string expected;
    // Each row holds its own number, so a row that is lost, repeated or out of place changes the
    // text.
    for (int row = 1; row <= 1500; ++row)
        expected += "integer[](" + std::to_string(row) + ")\n";
    EXPECT_EQ(session.run("set pagesize 0 feedback off\nselect array[n] from generate_series(1, 1500) n;"), expected);
}

} // namespace
} // namespace qorbel::test
