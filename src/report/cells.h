// What the cells of a row show, whether the row is then printed as text or as HTML.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

/// Where the cells of a row go.
enum class CellUse : std::uint8_t {
    TextLines, ///< a number may be only its digits, since the line is blank to the left of them
    Html,      ///< a number is its whole field
};

/// Gives every cell of the report's row the text of its column's current value.
void rptFillCells(QueryReport& report, CellUse use);

/// Makes the cell show the column's NULL text.
void fmtSetNullCell(const ColumnLayout& column, Cell& cell);

/// Under SET SECUREDCOL, the mask for a current value that the server has withheld; otherwise empty.
std::string_view fmtSecuredPlaceholder(const Settings& settings, const ColumnLayout& column);

} // namespace qorbel
