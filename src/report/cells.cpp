#include "report/cells.h"

#include "db/number_field.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kUnauthorizedMask = "******************************";
constexpr std::string_view kUnknownMask = "??????????????????????????????";

} // namespace

namespace {

/// Whether a line of text may show the column's number without its field: the line is blank where the field's
/// blanks would go, and a number is placed at the end of the column.
bool placesBareNumbers(const QueryReport& report, const ColumnLayout& column) {
    return !column.numberFormat && column.valueSize <= column.width &&
           column.cellColumn + column.width <= report.lineWidth;
}

} // namespace

void rptFillCells(QueryReport& report, CellUse use) {
    for (const ColumnLayout& column : report.selectList.columns) {
        Cell& cell = report.row.cells[column.index];
        if (column.value.isNull) {
            fmtSetNullCell(column, cell);
            continue;
        }
        if (!kvxIsNumeric(column.serverType)) {
            cell.isNumber = false;
            cell.text = column.value.bytes;
            continue;
        }
        // Most numbers come from the server as the general form prints them.
        if (use == CellUse::TextLines && placesBareNumbers(report, column)) {
            cell.text = kvxNumGeneralText(column.value.bytes, column.valueSize);
            if ((cell.isNumber = !cell.text.empty()))
                continue;
        }
        Text& field = report.numberFields[column.index];
        cell.isNumber = fmtWriteNumber(column.value.bytes, column.numberFormat, field);
        cell.text = cell.isNumber ? std::string_view(field) : column.value.bytes;
    }
}

void fmtSetNullCell(const ColumnLayout& column, Cell& cell) {
    cell.text = column.nullText;
    cell.isNumber = false;
}

std::string_view fmtSecuredPlaceholder(const Settings& settings, const ColumnLayout& column) {
    if (!settings.securedcol || column.value.security == KvxSecurity::Visible)
        return {};
    const bool unauthorized = column.value.security == KvxSecurity::Unauthorized;
    std::string_view mask = unauthorized ? settings.securedcolUnauthorized : settings.securedcolUnknown;
    if (mask.empty())
        mask = unauthorized ? kUnauthorizedMask : kUnknownMask;
    return strCopyByDisplayWidth(mask, std::min(column.valueSize, column.width));
}

} // namespace qorbel
