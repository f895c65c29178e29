// What COLUMN, BREAK and COMPUTE have defined for the queries to come, and the commands that reset it.
#pragma once

#include "report/break_settings.h"
#include "report/column_settings.h"
#include "report/compute_settings.h"

namespace qorbel {

/// The longest name of a column or a break, in bytes.
inline constexpr std::size_t kMaxReportNameLength = 99;

struct ReportDefinitions {
    Memory memory;
    Vector<ColumnSettings> columnSettings{memory}; ///< oldest first
    Vector<BreakEntry> breakList{memory};          ///< by level; the columns in the order typed
    Vector<ComputeSpec> computeList{memory};       ///< oldest first
};

/// CLEAR option ...: resets the breaks, computes, columns, a buffer, the timers or the screen.
bool cmdClear(SessionContext& session, std::string_view args);

/// NEWPAGE: writes a form feed.
bool cmdNewpage(SessionContext& session, std::string_view args);

} // namespace qorbel
