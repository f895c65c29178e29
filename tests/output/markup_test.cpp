/*
 * Checks how SET MARKUP options change the session's MarkupSettings, what a refused option leaves
 * behind, what web mode forbids, and how the table tag follows from the settings. Tests either
 * call htmlSetMarkup directly or run the command through the session, then read the settings and
 * the output. The settings are held by reference, so each check sees their current state.
 */
#include "output/html.h"
#include "support/session.h"
#include "sysvar/sysvar.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::HasSubstr;

std::string tableTag(TestSession& session) {
    // Earlier output is dropped first, so that the result holds the table tag alone.
    session.pieces.clear();
    htmlOpenTag(session.context(), HtmlTag::Table);
    return session.output();
}

TEST(Markup, OptionsMayBeAbbreviatedAndLeaveTheOthersAlone) {
    TestSession session;
    const MarkupSettings& markup = *session.context().markup;
    EXPECT_TRUE(htmlSetMarkup(session.context(), "HTML ON spo on ENTM off pre ON", MarkupOrigin::SetCommand));
    EXPECT_TRUE(markup.html && markup.spool && markup.preformat && !markup.entmap);
    EXPECT_EQ(markup.head, kDefaultHtmlHead);
    // A doubled quote inside a quoted value stands for one quote. The html option without ON or
    // OFF leaves html on, as the first call set it.
    EXPECT_TRUE(htmlSetMarkup(session.context(), "html tab 'it''s'", MarkupOrigin::SetCommand));
    EXPECT_TRUE(markup.html);
    EXPECT_EQ(markup.table, "it's");
}

TEST(Markup, ARefusedOptionResetsTheSettings) {
    // A command that fails before it reaches an option behind html leaves the settings alone. Once
    // such an option is refused, everything is reset, even if an earlier one was good: "html on
    // preformat maybe" ends with html off.
    const struct {
        std::string text;
        std::string reply;
        bool resets;
    } cases[] = {
        {"html", "QB2-0281: html needs a value\nWrite: SET MARKUP", false},
        {"xml on", "Write: SET MARKUP", false},
        {"text", "QB2-0158: SET has no option \"text\"\n", false},
        {"html on preformat maybe", "Write: SET MARKUP", true},
        {"html on head", "Write: SET MARKUP", true},
        {"html on off", "Write: SET MARKUP", true},
        {"html body 'wide",
         "Cannot use the text \"'wide\":\nthe closing quote (') is missing\nQB2-0158: SET has no option", true},
        {"html bod x", "QB2-0158: SET has no option \"bod\"\n", true},
    };
    for (const auto& [text, reply, resets] : cases) {
        SCOPED_TRACE(text);
        TestSession session;
        const MarkupSettings& markup = *session.context().markup;
        EXPECT_FALSE(htmlSetMarkup(session.context(), text, MarkupOrigin::SetCommand));
        EXPECT_THAT(session.output(), testing::StartsWith(reply));
        EXPECT_FALSE(markup.html);
        // Reset means entmap off and an empty head and table, which differs from the state of a
        // new session; the comparison therefore fails both for a missing reset and for an unwanted
        // one.
        EXPECT_EQ(!markup.entmap && markup.head.empty() && markup.table.empty(), resets);
    }
}

TEST(Markup, TheWebVariantCannotBeTalkedOutOfHtmlOrALockedEntmap) {
    TestSession session({.mode = QORBEL_MODE_WEB});
    const MarkupSettings& markup = *session.context().markup;
    // The quotes in the message arrive as entities because HTML output stays on in web mode.
    EXPECT_THAT(session.run("set markup html off"), HasSubstr("SET MARKUP HTML has no option &quot;OFF&quot;"));
    EXPECT_THAT(session.run("set markup html spool off"), HasSubstr("&quot;SPOOL&quot;"));
    EXPECT_EQ(session.run("set markup xml on"), "");

    session.run("set markup html entmap off");
    // The lock is set after the command that turns entmap off, and the prompt's text is still
    // mapped. From here on, entmap, table, head and body are refused, and the settings must still
    // show html and entmap on.
    session.context().host.entmapLocked = true;
    EXPECT_EQ(session.run("prompt <b>"), "&lt;b&gt;\n<br>\n");
    for (const std::string option : {"entmap off", "table '><script>'", "head x", "body x"}) {
        EXPECT_THAT(session.run("set markup html " + option), HasSubstr("QB2-0158"));
        EXPECT_TRUE(markup.html && markup.entmap && markup.table.empty() && markup.head.empty()) << option;
    }
}

TEST(Html, ATablesAttributesDependOnTheTableText) {
    TestSession session;
    // With html off no tag is written, yet the table counts as open.
    EXPECT_EQ(tableTag(session), "");
    EXPECT_TRUE(htmlIsOpen(session.context(), HtmlTag::Table));

    session.run("set markup html on");
    EXPECT_EQ(tableTag(session), "<table border='1' width='90%' align='center' summary='Script output'>\n");
    session.run("set markup html table ''");
    EXPECT_EQ(tableTag(session), "<table>\n");
    // The refused option resets the table text, and turning html on again then gives attributes in
    // double quotes. That differs from the empty text set by the user above, which gives a tag
    // without attributes.
    session.run("set markup html nonsense\nset markup html on entmap on");
    EXPECT_EQ(tableTag(session), "<table border=\"1\" width=\"90%\" summary=\"Script output\">\n");
    // A title table gets the same attributes without the border.
    session.context().markup->tagOpen.titleTable = true;
    EXPECT_EQ(tableTag(session), "<table width=\"90%\" summary=\"Script output\">\n");
}

} // namespace
} // namespace qorbel::test
