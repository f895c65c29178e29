// The pieces from which DESCRIBE makes its HTML tables.
#pragma once

#include "output/html.h"

#include <initializer_list>

namespace qorbel {

/// Opens the table and a row, as far as they are not open.
void dscOpenRow(SessionContext& session);

/// Writes a whole row of column headings.
void dscPrintHeadingRow(SessionContext& session, std::initializer_list<std::string_view> headings);

/// Writes one cell, after `indent` + 1 non-breaking spaces when that is not 0. An empty one holds such a space.
void dscPrintCell(SessionContext& session, std::string_view text, std::size_t indent = 0);

/// Ends the table, if listings are tables and one is open.
void dscCloseTable(SessionContext& session);

/// Writes a text, in bold when listings are tables.
void dscPrintBold(SessionContext& session, std::string_view text);

} // namespace qorbel
