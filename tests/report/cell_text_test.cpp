#include "report/cell_text.h"
#include "report/report_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorbel {
namespace {

using Lines = std::vector<std::string>;

TEST(CellText, BreaksIntoLines) {
    using enum WrapStyle;
    const struct {
        std::string_view text;
        WrapStyle wrap;
        Lines lines;
    } cases[] = {
        {"abcdefgh", WordWrapped, {"abcde", "fgh"}},
        {"hello world", WordWrapped, {"hello", "world"}},
        {"  ab cde f", WordWrapped, {"ab", "cde f"}},
        {"abcd  ef", WordWrapped, {"abcd ", "ef"}},
        {"hello\nyou\n\nall", WordWrapped, {"hello", "you", "", "all"}},
        {"語 語語語", WordWrapped, {"語", "語語", "語"}},
        {"hello world", Wrapped, {"hello", " worl", "d"}},
        {"ab\r\ncd\n", Wrapped, {"ab", "cd"}},
        {"abcd\r\nef", Wrapped, {"abcd", "ef"}},
        {"abcde\u0301\u0301f", Wrapped, {"abcde\u0301\u0301", "f"}},
    };
    for (const auto& [whole, wrap, expected] : cases) {
        Lines lines;
        for (std::string_view text = whole; !text.empty();)
            lines.emplace_back(fmtBreakCellText(text, 5, wrap).text);
        EXPECT_EQ(lines, expected) << whole;
    }
}

TEST(CellText, ANulOrACarriageReturnBecomesABlank) {
    ReportLine line{heapMemory()};
    fmtStartLine(line, 12);
    fmtPlacePiece(line, 1, std::string_view("a\0b\rc", 5), 5);
    fmtPlacePiece(line, 7, "de", 2);
    EXPECT_EQ(line.text, " a b c de   \n");
}

} // namespace
} // namespace qorbel
