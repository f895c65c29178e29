/*
 * Prints the dashes and totals of a break level, and measures how many page lines they would take.
 * Both jobs fill the cells of a row through the same helpers, first with dashes and then once for
 * each function of kPrintOrder that some accumulator has a label for. Printing hands the row to
 * the HTML or plain text printer, while counting fills report.countingRow and asks for its height.
 * A step added to one path belongs in the other too, or the count no longer matches what is
 * printed.
 */
#include "report/compute_lines.h"

#include "kvx/scope.h"
#include "output/markup.h"
#include "report/definitions.h"
#include "report/html_row.h"
#include "report/text_row.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kNumberStandIn = "0";

// Lines come in this order, however the functions were typed. A function left out here would be
// neither printed nor counted.
constexpr ComputeFunction kPrintOrder[] = {
    ComputeFunction::Avg,    ComputeFunction::Count, ComputeFunction::Minimum, ComputeFunction::Maximum,
    ComputeFunction::Number, ComputeFunction::Sum,   ComputeFunction::Std,     ComputeFunction::Variance,
};

/// Lets a cell show something although its column's value repeats.
void brkLatchDuplicateFlag(Cell& cell) {
    // The old flag moves to wasDuplicate, from which brkPrintComputes puts it back in the computed
    // columns.
    cell.wasDuplicate = std::exchange(cell.duplicate, false);
}

/// Makes the column's cell show as much of the text as fits on one line.
void showText(ReportRow& row, const ColumnLayout& column, std::string_view text) {
    Cell& cell = row.cells[column.index];
    cell.text = strCopyByDisplayWidth(text, column.width);
    cell.isNumber = false;
    brkLatchDuplicateFlag(cell);
}

/// Labels stand in the break column. A level without one uses the first column, unless any total may stand there.
const ColumnLayout* labelColumnOf(const SessionContext& session, const QueryReport& report, const QueryBreak& level) {
    if (level.column)
        return level.column;
    const ColumnLayout& first = report.selectList.columns.front();
    // The whole compute list is searched, so a total of the first column at some other break also
    // rules that column out. The result is then null and the lines carry no label.
    const bool computed = std::ranges::any_of(session.definitions->computeList, [&](const ComputeSpec& spec) {
        return kvxNlsEqualsNoCase(spec.ofColumn, first.name);
    });
    return computed ? nullptr : &first;
}

using Accumulators = std::span<ComputeAccumulator>;

bool hasLine(Accumulators accumulators, ComputeFunction function) {
    return std::ranges::any_of(accumulators, [function](const ComputeAccumulator& accumulator) {
        return brkComputeLabel(accumulator, function).has_value();
    });
}

void fillDashLine(const QueryReport& report, ReportRow& row, Accumulators accumulators) {
    for (const ComputeAccumulator& accumulator : accumulators)
        showText(row, *accumulator.column, report.dashes);
}

/// `resultOf` gives the cell of an accumulator for the function.
void fillFunctionLine(ReportRow& row, Accumulators accumulators, ComputeFunction function,
                      const ColumnLayout* labelColumn, const auto& resultOf) {
    bool labelCellHoldsResult = false;
    for (ComputeAccumulator& accumulator : accumulators) {
        Cell& cell = row.cells[accumulator.column->index];
        cell.text = {};
        const std::optional<std::string_view> label = brkComputeLabel(accumulator, function);
        if (!label)
            continue;
        // Each label written replaces the one before it in the label cell, until the label column
        // has received its own result. With totals in columns 1, 2 and 3 and labels in column 2,
        // the label of column 1 gives way to the result of column 2, and column 3 does not write
        // over it.
        labelCellHoldsResult |= accumulator.column == labelColumn;
        if (labelColumn && !labelCellHoldsResult)
            showText(row, *labelColumn, *label);
        const ComputeResult result = resultOf(accumulator, function);
        cell.text = result.text;
        cell.isNumber = result.isNumber;
    }
}

void printSummaryRow(SessionContext& session, QueryReport& report, ReportRow& row) {
    const ScopedValue printing(report.computePrinting, true);
    if (htmlIsTable(session))
        rptPrintHtmlRow(session, report, row, RowKind::Summary);
    else
        rptFormatRow(session, report, row, RowKind::Summary);
}

} // namespace

void brkMarkBreakColumn(QueryReport& report, const QueryBreak& level) {
    if (level.column)
        showText(report.row, *level.column, report.stars);
}

void brkPrintComputes(SessionContext& session, QueryReport& report, QueryBreak& level, ReportRow& row) {
    fillDashLine(report, row, level.accumulators);
    printSummaryRow(session, report, row);

    const ColumnLayout* labelColumn = labelColumnOf(session, report, level);
    for (const ComputeFunction function : kPrintOrder) {
        if (!hasLine(level.accumulators, function))
            continue;
        fillFunctionLine(row, level.accumulators, function, labelColumn, brkComputeResult);
        printSummaryRow(session, report, row);
    }
    for (const ComputeAccumulator& accumulator : level.accumulators) {
        Cell& cell = row.cells[accumulator.column->index];
        // showText set the flag to false for the dashes; without this step the column would go on
        // showing repeated values.
        cell.duplicate = cell.wasDuplicate;
    }
}

std::int32_t brkCountComputeLines(const SessionContext& session, QueryReport& report, const QueryBreak& level,
                                  std::span<ComputeAccumulator> accumulators) {
    if (accumulators.empty())
        return 0;
    // A function counts once, on however many columns it is computed: sum on two columns and avg
    // on one make 2, and a table then takes 1 + 2 = 3 rows.
    const auto functions =
        std::ranges::count_if(kPrintOrder, [&](auto function) { return hasLine(accumulators, function); });
    // A table row is one line, however its cells wrap.
    if (htmlIsTable(session))
        return static_cast<std::int32_t>(1 + functions);

    // A number that stands whole on its line takes one line whatever it says, so it need not be written out.
    const auto resultToMeasure = [&report](ComputeAccumulator& accumulator, ComputeFunction function) {
        const ColumnLayout& column = *accumulator.column;
        // A column that starts at 60 with a width of 20 ends at 80 and fits a line of 80. Starting
        // at 61 it would not, and its real result is measured.
        if (column.cellColumn + column.width <= report.lineWidth && brkComputeGivesNumber(accumulator, function))
            return ComputeResult{kNumberStandIn, true};
        return brkComputeResult(accumulator, function);
    };
    ReportRow& row = report.countingRow;
    std::int32_t lines = 0;
    std::int32_t separator = 0; // after the line before, which is printed only when another line follows it
    const auto countLine = [&] {
        // If the dashes take 1 line, a wrapped total 2 and a last total 1, and a separator follows
        // only the wrapped row, the count goes from 1 to 3 and then to 5.
        const std::int32_t rowLines = rptCountRowLines(session, report, row, RowKind::Summary);
        lines += separator + rowLines;
        separator = rptHasRecordSeparator(session.settings, RowKind::Summary, rowLines > 1) ? 1 : 0;
        // The row serves again for the next line, where a label left in a column without totals
        // would be measured too.
        for (Cell& cell : row.cells)
            cell.text = {};
    };
    fillDashLine(report, row, accumulators);
    countLine();
    const ColumnLayout* labelColumn = labelColumnOf(session, report, level);
    for (const ComputeFunction function : kPrintOrder) {
        if (!hasLine(accumulators, function))
            continue;
        fillFunctionLine(row, accumulators, function, labelColumn, resultToMeasure);
        countLine();
    }
    return lines;
}

} // namespace qorbel
