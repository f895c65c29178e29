// The column headings of a plain text report.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qorbel {

struct ColumnLayout;
struct QueryReport;

/// How many lines the separator character splits a column's heading into; none when the heading is empty.
std::size_t rptCountHeadingLines(const ColumnLayout& column);

/// One of those lines, counted from 0.
std::string_view rptHeadingLine(const ColumnLayout& column, std::size_t line);

/// The lines that rptPrintColumnHeadings prints.
std::int32_t rptCountColumnHeadingLines(SessionContext& session, QueryReport& report);

/// Prints the heading lines and the underline of each line group. They are laid out once for the whole query.
void rptPrintColumnHeadings(SessionContext& session, QueryReport& report);

} // namespace qorbel
