/*
 * Gives the describe tests a connected session on a scripted server, with helpers that fill the
 * server's object map. Objects are found by their key in that map, so a test adds them before it
 * describes them.
 */
#pragma once

#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {

// The widths of 30, 23, 6 and 8 are fixed; a shorter line size does not change them.
inline constexpr std::string_view kArgumentHeading =
    " Argument Name                  Type                    In/Out Default?\n"
    " ------------------------------ ----------------------- ------ --------\n";

/// A session of the user TESTER on a server that has what neither real database has.
class Scripted : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(session.connect(server.identifier(), "tester", "open-sesame")); }

    // The name is the whole lookup key, including an owner or link, as in FARM.MIDDLE@far. Adding
    // the same key again replaces the object.
    void addSynonym(const std::string& name, SynonymTarget target) {
        server.objects[name] = {.kind = DescribeObjectKind::Synonym, .target = std::move(target)};
    }

    // The type is copied, so a temporary may be passed.
    void addType(const KvxObjectType& type) {
        server.objects[type.name] = {.kind = DescribeObjectKind::Type, .type = std::make_shared<KvxObjectType>(type)};
    }

    /// The package YARD: two overloads of LOAD, and the function TALLY.
    void addPackage() {
        const DescribedItem weight{.name = "WEIGHT", .dataType = DataType::Number, .precision = 5, .scale = -2};
        const DescribedItem box{.name = "BOX", .dataType = DataType::Record, .fields = {weight}};
        // Unlike the SELF of a method, this package argument is listed. Its element gives only a
        // length and is spelled VARCHAR2(4).
        const DescribedItem marks{.name = "SELF",
                                  .dataType = DataType::IndexTable,
                                  .mode = ArgumentMode::Out,
                                  .hasDefault = true,
                                  .fields = {{.length = 4}}};
        // An entry with a result is listed as a function, one without as a procedure.
        server.objects["YARD"] = {.kind = DescribeObjectKind::Package,
                                  .subprograms = {{"LOAD"},
                                                  {"LOAD", {}, {box, marks}},
                                                  {"TALLY", DescribedItem{.dataType = DataType::Boolean}}}};
    }

    ScriptedServer server;
    TestSession session;
};

} // namespace qorbel::test
