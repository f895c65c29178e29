#include "report/cells.h"

#include "db/number_field.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kUnauthorizedMask = "******************************";
constexpr std::string_view kUnknownMask = "??????????????????????????????";

} // namespace

void rptFillCells(QueryReport& report) {
    for (const ColumnLayout& column : report.selectList.columns) {
        Cell& cell = report.row.cells[column.index];
        if (column.value.isNull) {
            fmtSetNullCell(column, cell);
            continue;
        }
        Text& field = report.numberFields[column.index];
        cell.isNumber =
            kvxIsNumeric(column.serverType) && fmtWriteNumber(column.value.bytes, column.numberFormat, field);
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
