// What a report keeps while it runs. All of it belongs to one query, so a nested report disturbs nothing.
#pragma once

#include "db/column_layout.h"
#include "report/accumulator.h"
#include "report/report_line.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

struct StatementRecord;

/// What one column shows in the row that is being printed.
struct Cell {
    std::string_view text{};   ///< the part not printed yet
    bool isNumber = false;     ///< the text is a number, its field or in a line of text its digits, that ends at the
                               ///< column's right edge
    bool duplicate = false;    ///< the value repeats that of the row before, under BREAK NODUPLICATES
    bool wasDuplicate = false; ///< keeps `duplicate` while a break shows something else in the cell
};

/// A row of the query, or a line of a break.
enum class RowKind { Data, Summary };

/// The cells of a row, one for each column of the select list, and the line on which they are laid out.
struct ReportRow {
    Memory memory;
    Vector<Cell> cells{memory};
    ReportLine line{memory};
};

/// Columns that stand side by side. A row whose columns fold has several such groups, one below the other.
using LineGroup = std::span<const ColumnLayout>;

/// One BREAK level as it applies to the query.
struct QueryBreak {
    Memory memory;
    const BreakEntry* entry = nullptr;
    const ColumnLayout* column = nullptr; ///< null for PAGE, REPORT and ROW
    Text savedValue{memory};              ///< of the current group
    bool savedNull = true;
    Vector<ComputeAccumulator> accumulators{memory};
};

struct QueryReport {
    Memory memory;
    StatementRecord& statement;
    SelectList& selectList;

    Vector<LineGroup> lineGroups{memory};
    std::size_t lineWidth = 0; ///< LINESIZE, or just what the cells need when the blanks after them would be trimmed
    Vector<ReportLine> headingLines{memory}; ///< built when they are first needed
    ReportRow row{memory};
    Vector<Text> numberFields{memory}; ///< the current row's numbers as text, one for each column
    ReportLine plainLine{memory};      ///< for the lines that have no cells

    bool hasCursors = false;
    bool firstRow = true;
    bool noMoreRows = false;
    bool duplicatesDue = false;   ///< a page has begun, so the next row shows its repeated values
    bool computePrinting = false; ///< the NEW_VALUE variables must go on naming the group that is being totalled
    bool preformatDue = false;    ///< a cursor's report opens its preformatted element after its caption

    std::uint64_t rowsPrinted = 0;   ///< whole, for the count that FEEDBACK gives
    std::uint64_t linesHeldBack = 0; ///< by an interrupt, which leaves the row that they belong to unfinished

    Vector<QueryBreak> breaks{memory}; ///< from the outermost in: REPORT, the columns, ROW
    Text dashes{memory};               ///< as many as the widest column has room for
    Text stars{memory};

    // PAGE stands apart: it breaks when a page is full. Its totals keep a row whole on the page that counts it.
    std::optional<QueryBreak> pageBreak{};
    bool hasPageTotals = false;
    bool keepsRowsWhole = false; ///< under page totals, its own or those of a report around it
    ReportRow pageTotalsRow{memory};
    std::int32_t pageTotalLines = 0; ///< what the totals of the rows on this page take, kept free at its foot
    bool pageHasRows = false;
    Vector<ComputeAccumulator> pageTrial{memory}; ///< the page's totals as they would be with the next row
    ReportRow countingRow{memory};                ///< lends its cells to totals that are measured, not printed
    bool holdPage = false;                        ///< a row that was given its page is being printed
    bool rowHasPage = false;                      ///< the current row was given its page with the lines before it

    QueryReport* enclosing = nullptr; ///< the report whose row holds the cursor that this one shows
    std::uint32_t headedPage = 0;     ///< the last page that shows this report's headings
};

} // namespace qorbel
