/*
 * Lays out the column headings of a plain text report as finished lines in report.headingLines,
 * and prints them. The list is built by whichever comes first, counting or printing, and then
 * reused. The two therefore agree, but a later change to a column or to the underline does not
 * show while the list is filled.
 */
#include "report/headings.h"

#include "kvx/text.h"
#include "report/page.h"
#include "report/query_report.h"

#include <algorithm>

namespace qorbel {
namespace {

std::size_t fmtJustifyOffset(ColumnJustify justify, std::size_t length, std::size_t width) {
    // The min keeps the unsigned difference from wrapping when the text is wider than the column.
    // A text of 5 in a width of 10 leaves 5 spare: right gives 5, center 2 and left 0.
    const std::size_t spare = width - std::min(length, width);
    return justify == ColumnJustify::Right ? spare : justify == ColumnJustify::Center ? spare / 2 : 0;
}

/// Adds a line that holds, for each printable column of the group, the justified text that `textOf` gives.
template <class TextOf>
void rptAddHeadingLine(const Settings& settings, QueryReport& report, LineGroup group, TextOf textOf) {
    ReportLine& line = report.headingLines.emplace_back(ReportLine{report.memory});
    fmtStartLine(line, report.lineWidth);
    for (const ColumnLayout& column : group) {
        if (!column.printable)
            continue;
        // Held in a local because textOf may return a Text of its own, as for the underline, which
        // must live until it is placed.
        const auto text = textOf(column);
        const std::size_t offset = fmtJustifyOffset(column.justify, kvxNlsWidth(text), column.width);
        fmtPlaceSeparator(line, column.cellColumn, settings);
        fmtPlaceText(line, column.cellColumn + offset, text, column.width);
    }
}

void addGroupHeadings(const Settings& settings, QueryReport& report, LineGroup group) {
    std::size_t height = 0;
    for (const ColumnLayout& column : group)
        height = std::max(height, column.printable ? rptCountHeadingLines(column) : 0);

    // Headings of fewer lines stand at the bottom.
    for (std::size_t fromBottom = height; fromBottom > 0; --fromBottom) {
        rptAddHeadingLine(settings, report, group, [fromBottom](const ColumnLayout& column) {
            const std::size_t count = rptCountHeadingLines(column);
            return count >= fromBottom ? rptHeadingLine(column, count - fromBottom) : std::string_view();
        });
    }
    if (settings.underline != '\0') {
        rptAddHeadingLine(settings, report, group, [&](const ColumnLayout& column) {
            return Text(column.width, settings.underline, report.memory);
        });
    }
}

void rptBuildColumnHeadings(const Settings& settings, QueryReport& report) {
    for (const LineGroup group : report.lineGroups)
        addGroupHeadings(settings, report, group);
}

} // namespace

std::size_t rptCountHeadingLines(const ColumnLayout& column) {
    const Text& heading = column.heading;
    // With | as the separator, Hire|Date has 2 lines, and so has Date|, whose last line is empty.
    return heading.empty() ? 0 : 1 + std::count(heading.begin(), heading.end(), column.headsep);
}

std::string_view rptHeadingLine(const ColumnLayout& column, std::size_t line) {
    std::string_view rest = column.heading;
    for (; line > 0; --line)
        rest.remove_prefix(rest.find(column.headsep) + 1);
    return rest.substr(0, rest.find(column.headsep));
}

std::int32_t rptCountColumnHeadingLines(SessionContext& session, QueryReport& report) {
    if (report.headingLines.empty())
        rptBuildColumnHeadings(session.settings, report);
    return static_cast<std::int32_t>(report.headingLines.size());
}

void rptPrintColumnHeadings(SessionContext& session, QueryReport& report) {
    if (report.headingLines.empty())
        rptBuildColumnHeadings(session.settings, report);
    for (const ReportLine& line : report.headingLines)
        rptPrintLine(session, report, line);
}

} // namespace qorbel
