/*
 * Checks the way of text from outWrite and outWrapLongText to the terminal and the spool file:
 * trimming, tabs, entity mapping, lost writes, HTML documents and line wrapping. A TestSession
 * records the terminal's output in pieces, while spooled text is read back from a temporary folder
 * once the spool has closed. Piece boundaries are part of what several tests expect, so a change
 * in how output is split can fail them even if the text is the same.
 */
#include "output/long_text.h"
#include "output/markup.h"
#include "output/writer.h"
#include "support/folder.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::HasSubstr;

/// The terminal's pieces, each followed by a bar.
std::string piecesOf(const TestSession& session) {
    std::string text;
    for (const TestSession::Piece& piece : session.pieces)
        text += piece.text + '|';
    return text;
}

// Trimout acts on the terminal and trimspool on the file, and tabs go to the terminal alone.
// Blanks are trimmed only before a newline, since text without one may go on: "abc   " keeps its
// blanks. Trailing blanks that are not trimmed stay blanks even with tabs on.
TEST(Writer, TrimsAndCompressesAsTheSettingsSay) {
    const struct {
        std::string settings;
        std::string text;
        std::string terminal;
        std::string spooled;
    } cases[] = {
        {"tab off trimout off", "abc   \n", "abc   \n|", "abc   \n"},
        {"tab off trimout on", "abc   \n\n", "abc|\n|\n|", "abc   \n\n"},
        {"tab off trimout on trimspool on", "abc   ", "abc   |", "abc   "},
        {"tab off trimout off trimspool on", "a \nb \n", "a \nb |\n|", "a \nb\n"},
        {"tab on", "\n\n", "\n\n|", "\n\n"},
        {"tab on", "     \n", "\n|", "     \n"},
        {"tab on", "a         b         \n", "a\t  b|\n|", "a         b         \n"},
        {"tab on trimout off", "a       b         \n", "a\tb         |\n|", "a       b         \n"},
        {"tab on", "abc\n        d\n", "abc\n\td|\n|", "abc\n        d\n"},
        // Tabs would put a line awry wherever its characters are counted in bytes or in characters.
        {"tab on", "é         b \n", "é         b|\n|", "é         b \n"},
        {"tab on trimout off", "\u65E5       b   \n", "\u65E5       b   |\n|", "\u65E5       b   \n"},
        {"tab on", "e\u0301         b\n", "e\u0301         b|\n|", "e\u0301         b\n"},
        {"tab on", "a         b\n\u00E9         c\n", "a         b\n\u00E9         c|\n|",
         "a         b\n\u00E9         c\n"},
    };
    for (const auto& [settings, text, terminal, spooled] : cases) {
        SCOPED_TRACE(settings + ": " + text);
        const TempFolder folder;
        TestSession session;
        session.run("set " + settings + "\nspool " + folder.path("copy"));
        outWrite(session.context(), OutputStream::Normal, text);
        EXPECT_EQ(piecesOf(session), terminal);
        // The spool is still open here, so the session has to end before the file is read.
        session.terminate();
        EXPECT_EQ(folder.read("copy.LST"), spooled);
    }
}

// The first d belongs in column 11, behind "abc" and eight blanks. A tab in place of the blanks
// would stop at column 8, so they stay. The second line starts at column 0, where eight blanks and
// a tab are equal.
TEST(Writer, APieceThatContinuesALineKeepsItsColumns) {
    TestSession session;
    outWrite(session.context(), OutputStream::Prompt, "abc");
    outWrite(session.context(), OutputStream::Normal, "        d\n        e\n");
    EXPECT_EQ(piecesOf(session), "abc|        d\n\te|\n|");
}

TEST(Writer, MapsEntitiesInATextOfAnyLength) {
    TestSession session;
    session.run("set markup html on\nset linesize 32767");
    session.pieces.clear();
    outWrite(session.context(), OutputStream::Normal, "a<b & \"c\" 'd'>" + std::string(100'000, '<'));
    EXPECT_TRUE(session.output().starts_with("a&lt;b &amp; &quot;c&quot; 'd'&gt;&lt;"));
    // The part before the long run grows to 34 characters, with single quotes left as they are,
    // and each of the 100,000 signs becomes four.
    EXPECT_EQ(session.output().size(), 34 + 4 * 100'000);
}

// In the ordinary mode, trimming would have removed these blanks under the starting settings.
TEST(Writer, TheWebVariantGetsItsTextUntouched) {
    TestSession session({.mode = QORBEL_MODE_WEB});
    outWrite(session.context(), OutputStream::Normal, "abc   \n");
    EXPECT_EQ(piecesOf(session), "abc   \n|");
}

TEST(Spool, AWriteThatTheHostLostIsReportedWhenTheFileCloses) {
    const TempFolder folder;
    TestSession session;
    session.run("spool " + folder.path("cut"));
    // Writes to the terminal succeed and those to other handles, such as the spool file, fail. The
    // prompt itself shows no error; the loss is reported by the command that closes the file.
    session.onWrite = [](const WriteRequest& request) { return request.handle == stdout; };
    EXPECT_EQ(session.run("prompt lost"), "lost\n");
    session.onWrite = nullptr;
    EXPECT_THAT(session.run("spool off"), HasSubstr("QB2-0308: "));
    // The failure belongs to the closed file, so the next spool opens and closes without a
    // message.
    EXPECT_EQ(session.run("spool " + folder.path("whole") + "\nspool off"), "");
}

TEST(Spool, AnHtmlDocumentsHeadAndEndGoToTheFileAlone) {
    const TempFolder folder;
    TestSession session;
    session.run("set markup html on spool on head '<title>T</title>' body 'id=\"b\"'");
    const std::string terminal = session.run("spool " + folder.path("page.html") + "\nspool off");
    // The terminal gets just the line breaks. The file has the document around them, with the head
    // and body texts in their places, and also the closing command, which the terminal does not
    // show.
    EXPECT_EQ(terminal, "<br>\n<br>\n");
    EXPECT_EQ(folder.read("page.html"), "<html>\n<head>\n"
                                        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
                                        "<meta name=\"generator\" content=\"Qorbel 12.1.0\">\n"
                                        "<title>T</title>\n</head>\n<body id=\"b\">\n"
                                        "spool off\n<br>\n</body>\n</html>\n");
}

// Wrapped lines are filled with blanks to the line size, and a zero byte becomes a blank. Word
// wrapping drops leading blanks and breaks between words, but cuts a word longer than the line:
// twelve letters give lines of 5, 5 and 2. Widths are columns, so two CJK characters take 4 of 5
// and one blank fills the line.
TEST(LongText, IsLaidOutInLinesOfLinesize) {
    using namespace std::string_literals;
    const struct {
        WrapStyle style;
        std::string text;
        std::string lines;
    } cases[] = {
        {WrapStyle::Truncated, "aaa bbb", "aaa b\n"},
        {WrapStyle::Wrapped, " aa\0bbb"s, " aa b\nbb   \n"},
        {WrapStyle::Wrapped, "", "     \n"},
        {WrapStyle::Wrapped, "日本語", "日本 \n語   \n"},
        {WrapStyle::WordWrapped, "  aaa bbb", "aaa  \nbbb  \n"},
        {WrapStyle::WordWrapped, "a bbb c", "a bbb\nc    \n"},
        {WrapStyle::WordWrapped, "abcdefghijkl", "abcde\nfghij\nkl   \n"},
        {WrapStyle::WordWrapped, "éé ééé", "éé   \nééé  \n"},
    };
    TestSession session;
    // Trimout is off so that the filling blanks can be seen in the results.
    session.run("set linesize 5 trimout off");
    for (const auto& [style, text, lines] : cases) {
        outWrapLongText(session.context(), text, style);
        EXPECT_EQ(session.takeOutput(), lines);
    }
    // Each character is wider than the line, yet gets a line of its own; the layout must move on
    // even when nothing fits.
    session.run("set linesize 1");
    outWrapLongText(session.context(), "日本", WrapStyle::WordWrapped);
    EXPECT_EQ(session.output(), "日\n本\n");
}

} // namespace
} // namespace qorbel::test
