/*
 * Runs one query twice with HTML markup on, once through a TestSession that records each piece of
 * output and once through runProgram, and compares the table cells on the terminal and in the
 * spool files. The values hold runs of blanks, markup characters, a zero byte, line breaks and a
 * null, and both passes repeat with tabs and trimming on and off.
 */
#include "support/folder.h"
#include "support/program.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::Contains;
using testing::Field;

TEST(HtmlCells, AHostGetsInSinglePiecesWhatTheProgramWritesAtOnce) {
    const std::string query = "select 7 n, 'é' || '          x' wide, 'a<b          c' gap, 'end  ' padded,"
                              " 'nul' || char(0) cut, 'a ' || char(10) || 'b ' || char(10) broken, null none;\n";
    for (const std::string settings : {"tab on trimout on trimspool on", "tab off trimout off trimspool off"}) {
        SCOPED_TRACE(settings);
        const TempFolder folder;
        const std::string start = "set pagesize 24 linesize 150 pause off " + settings + "\nset markup html on\nspool ";
        TestSession session;
        ASSERT_TRUE(session.connect());
        session.run(start + folder.path("host") + "\n" + query + "spool off\n");
        std::string hosted;
        for (const TestSession::Piece& piece : session.pieces)
            hosted += piece.text;
        const std::string alone =
            runProgram({{"-S", "/"}, start + folder.path("alone") + "\n" + query + "spool off\n"}).output;

        const auto cellsOf = [](const std::string& text) {
            // Keeps the part from the first header cell to the last closing cell tag, so that
            // differences around the table do not count. The start is searched in the whole text,
            // but stays valid because the first cut removes only the end.
            return text.substr(0, text.rfind("</td>")).substr(text.find("<th "));
        };
        EXPECT_EQ(cellsOf(alone), cellsOf(hosted));
        EXPECT_EQ(cellsOf(folder.read("alone.LST")), cellsOf(folder.read("host.LST")));
        // An opening cell tag in a piece of its own shows that the session really got the cells in
        // parts.
        EXPECT_THAT(session.pieces, Contains(Field(&TestSession::Piece::text, testing::AnyOf("<td>", "<td>\n"))));
    }
}

} // namespace
} // namespace qorbel::test
