// Finds the breaks between the rows of a report, and does what BREAK and COMPUTE ask for at each.
#pragma once

#include "session/context.h"

#include <cstdint>

namespace qorbel {

struct QueryReport;

/// Compares the current row with the one before. Each level that ends there, from the innermost out, prints its totals
/// and takes its SKIP or PAGE action. Repeated values are marked. After the last row, every level ends.
void brkProcessBreaks(SessionContext& session, QueryReport& report);

/// Ends the PAGE level, if there is one and the page holds any rows. Never begins a page.
void brkProcessPageBreak(SessionContext& session, QueryReport& report);

/// Adds the current row to the totals of every level but PAGE.
void brkAccumulateComputes(QueryReport& report);

/// Adds the current row to the totals of the page, which is certain only once the row's first line is out.
void brkAccumulatePageComputes(QueryReport& report);

/// Under page totals, finds the current row its page: this one when the row, with the `linesBefore` that go with it,
/// its `rowLines`, the RECSEP line and the row's own totals after it and the page's totals with it, fit, else the next.
/// Adds the row to that page's totals. A report without totals of its own, a cursor's inside one with them, only keeps
/// that room.
void brkGivePageToRow(SessionContext& session, QueryReport& report, std::int32_t linesBefore, std::int32_t rowLines);

} // namespace qorbel
