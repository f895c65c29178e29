/*
 * Checks kvxXmlIndent, which lays XML out with two blanks for each level and gives no value when
 * the tags do not nest. Its second argument limits how much is laid out, and npos lets it run to
 * the end.
 */
#include "kvx/xml_layout.h"

#include <gtest/gtest.h>

namespace qorbel {
namespace {

TEST(XmlLayout, PutsEachElementOnALineOfItsOwn) {
    const struct {
        std::string_view xml, laidOut;
    } cases[] = {
        {"<a><b>x y</b><c/></a>", "<a>\n  <b>x y</b>\n  <c/>\n</a>"},
        {"<a>\n  <b></b>\n</a>", "<a>\n  <b></b>\n</a>"},
        {R"(<a t="<b>" u='>'>1</a>)", R"(<a t="<b>" u='>'>1</a>)"},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a><![CDATA[<x>]]></a>",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a ANY>]>\n<a>\n  <![CDATA[<x>]]>\n</a>"},
        {"<a>one<b/> two </a>", "<a>\n  one\n  <b/>\n  two\n</a>"},
        {"text alone", "text alone"},
    };
    for (const auto& [xml, laidOut] : cases)
        EXPECT_EQ(kvxXmlIndent(xml, std::string::npos, heapMemory()), laidOut) << xml;
}

// Refusal covers a missing or surplus end tag as well as a tag or comment that is cut off.
TEST(XmlLayout, LeavesWhatDoesNotNestAlone) {
    for (const std::string_view xml : {"<a><b></a>", "</a>", "<a", "<!-- open", "<a>x</a></b>"})
        EXPECT_EQ(kvxXmlIndent(xml, std::string::npos, heapMemory()), std::nullopt) << xml;
}

// None of the 5000 elements is closed, so reading to the end would find bad nesting. A result
// shows that the limit ended the work first. The size may pass 100 a little, hence the looser
// bound.
TEST(XmlLayout, StopsOnceItHasEnough) {
    std::string deep;
    for (int level = 0; level < 5000; ++level)
        deep += "<a>";
    const std::optional<Text> laidOut = kvxXmlIndent(deep, 100, heapMemory());
    ASSERT_TRUE(laidOut);
    EXPECT_LT(laidOut->size(), 200);
    EXPECT_TRUE(laidOut->starts_with("<a>\n  <a>\n    <a>\n"));
}

} // namespace
} // namespace qorbel
