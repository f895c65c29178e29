/*
 * Recognises a request by comparing its text with statement templates and answers it from the
 * first table row whose template fits. A match yields the texts that stood in the gaps, and these
 * travel in an OwnCall to the row's function or into the gaps of its replacement SQL. Filling and
 * matching walk a template with the same helper, so both cut it at the same places.
 */
#include "kvx/own_answers.h"

namespace qorbel {
namespace {

constexpr std::string_view kGap = "%s";

/// Takes the fixed text up to the next gap, and that gap with it.
std::string_view takeFixedText(std::string_view& statement) {
    const std::string_view fixed = statement.substr(0, statement.find(kGap));
    // The cap covers a statement without a gap: all of it is fixed text then, and stepping over a
    // gap as well would pass its end.
    statement.remove_prefix(std::min(fixed.size() + kGap.size(), statement.size()));
    return fixed;
}

std::string fillGaps(std::string_view statement, std::span<const std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        // Parts left over after the last gap are dropped, and gaps left over after the last part
        // stay as "%s". A part that itself holds "%s" is not filled, since only the statement is
        // searched.
        if (statement.find(kGap) == std::string_view::npos)
            break;
        text.append(takeFixedText(statement)).append(part);
    }
    return text.append(statement);
}

} // namespace

std::string own::fill(std::string_view statement, std::initializer_list<std::string_view> parts) {
    return fillGaps(statement, parts);
}

std::optional<std::vector<std::string_view>> matchOwnStatement(std::string_view statement, std::string_view text) {
    std::vector<std::string_view> parts;
    // A match without gaps gives an empty list, which differs from nothing.
    if (statement.find(kGap) == std::string_view::npos)
        return text == statement ? std::optional(parts) : std::nullopt;

    const std::string_view opening = takeFixedText(statement);
    if (!text.starts_with(opening))
        return std::nullopt;
    text.remove_prefix(opening.size());
    while (statement.find(kGap) != std::string_view::npos) {
        const std::string_view fixed = takeFixedText(statement);
        // An inner gap ends where the next fixed text first occurs. With kPrintVariable, SELECT :x
        // "X" FROM DUAL first loses its opening, then x is cut off at the blank and quote, and X"
        // FROM DUAL remains for the last gap.
        const std::size_t found = text.find(fixed);
        if (found == std::string_view::npos)
            return std::nullopt;
        parts.push_back(text.substr(0, found));
        text.remove_prefix(found + fixed.size());
    }
    // The last gap is bounded from the end, so its part may contain the closing text too. What
    // earlier steps consumed is gone from the text and cannot count as the ending.
    if (!text.ends_with(statement))
        return std::nullopt;
    parts.push_back(text.substr(0, text.size() - statement.size()));
    return parts;
}

Outcome OwnCall::run(std::string_view sql) const {
    const std::string text = fillGaps(sql, parts);
    const ScannedSql scanned = scanSql(text, driver.dialect());
    return driver.execute({scanned, request.parameters, request.describeOnly});
}

std::string_view OwnCall::firstBind() const {
    if (request.parameters.empty() || !request.parameters.front().value)
        return {};
    return *request.parameters.front().value;
}

std::optional<Outcome> answerFromTable(std::span<const OwnAnswer> table, Driver& driver, const Request& request) {
    for (const OwnAnswer& row : table) {
        if (auto parts = matchOwnStatement(row.statement, request.sql.text)) {
            const OwnCall call{driver, request, std::move(*parts)};
            // A row with a function never has its SQL run.
            return row.answer != nullptr ? row.answer(call) : call.run(row.sql);
        }
    }
    return std::nullopt;
}

Outcome noRows(std::initializer_list<std::string_view> columnNames) {
    std::vector<KvxColumn> columns;
    for (const std::string_view name : columnNames)
        columns.push_back({std::string(name)});
    return Outcome::of(std::make_unique<StoredRows>(std::move(columns)));
}

Outcome oneValue(std::string_view columnName, KvxType type, std::string_view value) {
    auto rows = std::make_unique<StoredRows>(std::vector<KvxColumn>{{std::string(columnName), type}});
    rows->add({value});
    return Outcome::of(std::move(rows));
}

} // namespace qorbel
