// The HTML tables that hold a report's rows and titles.
#pragma once

#include "output/markup.h"

namespace qorbel {

/// Ends the open HTML table, be it the report's or a title's. False when none is open.
bool ttlCloseTable(SessionContext& session);

/// Begins the borderless HTML table of a title.
void ttlOpenTitleTable(SessionContext& session);

/// Closes the open table, if there is one, and starts a paragraph. The next table gets a heading row.
void htmlEndReportTable(SessionContext& session);

} // namespace qorbel
