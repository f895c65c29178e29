/*
 * Checks DESCRIBE from the spelling of a single data type up to whole listings of packages, types
 * and tables. Most tests put objects into the scripted server's map, run a command and compare the
 * text; the type spellings and the failure case call the describe functions directly. Settings
 * such as the line size or HTML markup stay in force for the rest of a test, so the order of its
 * commands counts.
 */
#include "describe/describe.h"

#include "describe/type_text.h"
#include "fixture.h"

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using Describe = Scripted;

TEST_F(Describe, SpellsTheTypesOfColumnsAndArguments) {
    using enum DataType;
    // Builds a collection that is spelled by its element: a NUMBER(5,2) element gives
    // NUMBER(5,2)[], whatever typeName says.
    const auto arrayOf = [](DescribedItem element) {
        return std::make_shared<KvxObjectType>(
            KvxObjectType{.kind = TypeKind::NestedTable, .attributes = {std::move(element)}, .namedByElement = true});
    };
    // Columns and arguments are spelled by different rules, so each item has two expected texts. A
    // scale of 2 without a precision is NUMBER(*,2) for a column but plain NUMBER for an argument.
    // National text is counted in characters: 40 bytes at 2 bytes each give NVARCHAR2(20). A
    // column names the owner of a type unless reachedByName is set, even when the owner is the
    // connected user; an argument leaves the owner out.
    const struct {
        DescribedItem item;
        std::string_view column, argument;
    } cases[] = {
        {{.dataType = DataType::Number, .scale = 2}, "NUMBER(*,2)", "NUMBER"},
        {{.dataType = DataType::Number, .scale = kFloatScale}, "NUMBER", "NUMBER"},
        {{.dataType = DataType::Number, .precision = 126, .scale = kFloatScale}, "FLOAT(126)", "NUMBER(126)"},
        {{.dataType = Float, .precision = 24}, "FLOAT(24)", "FLOAT"},
        {{.length = 20, .unit = LengthUnit::Characters}, "VARCHAR2(20 CHAR)", "VARCHAR2(20 CHAR)"},
        {{.dataType = Char, .length = 10, .unit = LengthUnit::Bytes}, "CHAR(10)", "CHAR(10)"},
        {{.length = 40, .unit = LengthUnit::Bytes, .nationalCharBytes = 2}, "NVARCHAR2(20)", "NVARCHAR2(20)"},
        {{.dataType = Clob, .length = 4000, .nationalCharBytes = 2}, "NCLOB", "NCLOB"},
        {{.dataType = Raw, .length = 16}, "RAW(16)", "RAW(16)"},
        {{.dataType = IntervalDayToSecond, .lfPrecision = 2, .fsPrecision = 6},
         "INTERVAL DAY(2) TO SECOND(6)",
         "INTERVAL DAY TO SECOND"},
        {{.dataType = Ref, .schemaName = "FARM", .typeName = "TREE"}, "REF OF TREE", "REF OF TREE"},
        {{.dataType = NamedType, .schemaName = "FARM", .reachedByName = true, .typeName = "TREE"}, "TREE", "TREE"},
        {{.dataType = NamedType, .schemaName = "TESTER", .typeName = "TREE"}, "TESTER.TREE", "TREE"},
        {{.dataType = NamedType,
          .typeName = "numeric[]",
          .type = arrayOf({.dataType = Number, .precision = 5, .scale = 2})},
         "NUMBER(5,2)[]",
         "NUMBER(5,2)[]"},
        {{.dataType = NamedType, .typeName = "timestamp[]", .type = arrayOf({.dataType = Timestamp, .fsPrecision = 6})},
         "TIMESTAMP(6)[]",
         "TIMESTAMP[]"},
        {{.dataType = NamedType,
          .typeName = "spot[]",
          .type = arrayOf({.dataType = NamedType, .schemaName = "FARM", .typeName = "SPOT"})},
         "FARM.SPOT[]",
         "SPOT[]"},
        {{.dataType = NamedType, .schemaName = "FARM", .typeName = "YARD", .subName = "BIN"}, "FARM.YARD", "BIN"},
        {{.dataType = NamedType, .typeName = "XMLTYPE", .xml = {"s.xsd", "e", "E_T"}},
         R"(XMLTYPE(XMLSchema "s.xsd" Element "e") STORAGE Object-relational TYPE "E_T")",
         "XMLTYPE"},
        {{.dataType = NamedType, .typeName = "XMLTYPE", .xml = {.binary = true}}, "XMLTYPE STORAGE BINARY", "XMLTYPE"},
        {{.dataType = DataType{999}}, "UNDEFINED", "UNDEFINED"},
    };
    for (const auto& [item, column, argument] : cases) {
        EXPECT_EQ(dscColumnTypeText(session.context(), item), column);
        EXPECT_EQ(dscArgTypeText(session.context(), item), argument);
    }
    // The unit is spelled out when it differs from the session's length semantics: ten bytes were
    // CHAR(10) above, but now a column needs the word BYTE.
    session.context().lengthSemantics = LengthSemantics::Char;
    EXPECT_EQ(dscColumnTypeText(session.context(), {.length = 10, .unit = LengthUnit::Bytes}), "VARCHAR2(10 BYTE)");
}

// A synonym whose target has no link is followed over the link already in use, so SHORT@far leads
// to FARM.MIDDLE@far. A target with its own link switches to that one, here sow@farther. The
// heading keeps the name as typed.
TEST_F(Describe, FollowsSynonymsOverTheLinkThatWasTyped) {
    addSynonym("SHORT@far", {"FARM", "MIDDLE"});
    addSynonym("FARM.MIDDLE@far", {"", "sow", "farther"});
    server.objects["sow@farther"] = {.kind = DescribeObjectKind::Subprogram, .subprograms = {{"sow"}}};
    EXPECT_EQ(session.run("desc short@far"), "PROCEDURE short@far\n\n");

    // Two synonyms that name each other would be followed forever, so the loop has to be detected;
    // the message names the synonym that was typed.
    addSynonym("HEN", {"", "EGG"});
    addSynonym("EGG", {"", "HEN"});
    EXPECT_EQ(session.run("desc hen"), "QB2-0749: the synonym hen leads back to itself\n");
}

TEST_F(Describe, ListsAPackage) {
    addPackage();
    // The fields of a record follow it, indented by two blanks. The overload without arguments
    // prints no table.
    EXPECT_EQ(session.run("desc yard"), "PROCEDURE LOAD\nPROCEDURE LOAD\n" + std::string(kArgumentHeading) +
                                            " BOX                            RECORD                  IN\n"
                                            "   WEIGHT                       NUMBER(5,-2)            IN\n"
                                            " SELF                           TABLE OF VARCHAR2(4)    OUT    DEFAULT\n"
                                            "FUNCTION TALLY RETURNS BOOLEAN\n\n");

    session.run("set markup html on");
    const std::string html = session.run("desc yard");
    EXPECT_THAT(html, HasSubstr("PROCEDURE <b>\nLOAD\n</b>\n<br>\n<table "));
    // In HTML the indentation becomes non-breaking spaces, and the empty default cell is filled
    // with one.
    EXPECT_THAT(html, HasSubstr("<td>\n&nbsp;&nbsp;WEIGHT\n</td>\n<td>\nNUMBER(5,-2)\n</td>\n<td>\nIN\n</td>\n"
                                "<td>\n&nbsp;\n</td>\n</tr>\n<tr>\n<td>\nSELF\n"));
    EXPECT_THAT(html, EndsWith("</table>\n<p>\nFUNCTION <b>\nTALLY</b>\n RETURNS <b>\nBOOLEAN</b>\n\n"));
}

// SELF is left out of a method's arguments: WATER, which has nothing else, prints no table, and
// GROW lists just YEARS. The method with listed set to false must not appear at all, which
// comparing the whole output proves.
TEST_F(Describe, ListsASubtypeWithItsMethods) {
    const DescribedItem self{.name = "SELF", .dataType = DataType::NamedType};
    const DescribedItem years{.name = "YEARS", .dataType = DataType::Number, .precision = 3};
    addType({.name = "PEAR",
             .attributes = {years},
             .methods = {{{"WATER", {}, {self}}},
                         {{"GROW", {}, {self, years}}, MethodKind::Member, false, false},
                         {{"OLDEST", years}, MethodKind::Static, true},
                         {{"RANK", years, {self}}, MethodKind::Map},
                         {{"PEAR", self, {self, years}}, MethodKind::Constructor},
                         {.subprogram = {"HIDDEN"}, .listed = false}},
             .supertypeSchema = "FARM",
             .supertypeName = "TREE",
             .isFinal = false,
             .instantiable = false});
    // This heading stands between two methods, so the first one follows the attributes without it.
    const std::string method = "\nMETHOD\n------\n";
    const std::string arguments =
        std::string(kArgumentHeading) + " YEARS                          NUMBER                  IN\n";
    // The attribute table shrinks to the line: 17, 8 and 12 characters plus three blanks make 40.
    // The argument table keeps its fixed widths.
    session.run("set linesize 40");
    EXPECT_EQ(session.run("desc pear"),
              " pear is a subtype of FARM.TREE\n pear may have subtypes\n pear has no values of its own\n"
              " Column            Nulls    Data type\n"
              " ----------------- -------- ------------\n"
              " YEARS                      NUMBER(3)\n"
              " MEMBER PROCEDURE WATER\n" +
                  method + " MEMBER PROCEDURE GROW\n" + arguments + " GROW IS NOT INSTANTIABLE\n" + method +
                  " FINAL STATIC FUNCTION OLDEST RETURNS NUMBER\n" + method +
                  " MAP MEMBER FUNCTION RANK RETURNS NUMBER\n" + method +
                  " CONSTRUCTOR FUNCTION PEAR RETURNS SELF AS RESULT\n" + arguments + "\n");
}

TEST_F(Describe, ListsArraysAndIncompleteTypesByOneLine) {
    addType({"ROW", TypeKind::Varray, {{.dataType = DataType::Ref, .typeName = "TREE"}}, 10});
    addType({.name = "SEED", .incomplete = true});
    addSynonym("LINE", {"", "ROW"});
    // Reached through a synonym, the array is still shown under its own name, ROW.
    EXPECT_EQ(session.run("desc line"), " ROW VARRAY(10) OF REF TREE\n\n");
    EXPECT_EQ(session.run("desc seed"), " seed is declared but not yet defined\n\n\n");
}

TEST_F(Describe, MarksRowObjectsAndSpecialColumns) {
    server.objects["GROVE"] = {
        .columns = {{.name = "SYS_NC_ROWINFO$", .dataType = DataType::NamedType, .typeName = "TREE"},
                    {.name = "PIN", .length = 4, .invisible = true, .encrypted = true}},
        .typedTable = true};
    session.run("set linesize 40");
    // The row object is reported as the TABLE line rather than as a column, and PIN stays hidden
    // until colinvisible is on.
    EXPECT_THAT(session.run("desc grove"), EndsWith("---\n TABLE of TREE\n\n"));
    session.run("set colinvisible on");
    // VARCHAR2(4) takes 11 of the 12 characters in the type column, so ENCRYPT wraps to the next
    // line.
    EXPECT_THAT(session.run("desc grove"), EndsWith(" PIN (INVISIBLE)            VARCHAR2(4)\n"
                                                    "                            ENCRYPT\n\n"));
}

// LINK refers to itself, so the depth setting is what ends the expansion. The two number columns
// take 10 of the 17 characters for names, leaving 7, and each level takes 2 more: 7, 5, 3, 1. NEXT
// therefore breaks after three letters on level 3 and after each letter on level 4. Level 5 would
// have no width left, so it starts again without indentation.
TEST_F(Describe, DropsAnIndentationThatLeavesNoRoom) {
    addType({.name = "LINK", .attributes = {{.name = "NEXT", .dataType = DataType::Ref, .typeName = "LINK"}}});
    session.run("set linesize 40 describe depth 5 linenum on");
    EXPECT_THAT(session.run("desc link"), EndsWith("    3    2     NEX          REF OF LINK\n"
                                                   "               T\n"
                                                   "    4    3       N          REF OF LINK\n"
                                                   "                 E\n"
                                                   "                 X\n"
                                                   "                 T\n"
                                                   "    5    4 NEXT             REF OF LINK\n\n"));
}

// At the default depth the missing type is not looked up and the call succeeds. At depth 2 the
// lookup fails, which stops the listing before SECOND and makes the command return false.
TEST_F(Describe, FailsWhenANestedTypeCannotBeDescribed) {
    server.objects["GROVE"] = {
        .columns = {{.name = "FIRST", .dataType = DataType::NamedType, .typeName = "GONE"}, {.name = "SECOND"}}};
    EXPECT_TRUE(cmdDescribe(session.context(), "grove"));
    session.run("set describe depth 2");
    EXPECT_FALSE(cmdDescribe(session.context(), "grove"));
    EXPECT_THAT(session.output(), testing::AllOf(HasSubstr("no object named GONE"), Not(HasSubstr("SECOND"))));
}

} // namespace
} // namespace qorbel::test
