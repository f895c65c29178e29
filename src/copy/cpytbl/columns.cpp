// The columns of the query, and whether they fit those of a table.
#include "copy/cpytbl/run.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The types that COPYTYPECHECK tells apart.
enum class TypeFamily { Text, Number, Date, Raw, Any };

// What is not named here counts as text, and so would a type newly added to PrecompType. An
// untyped column gets a family that fits all others.
TypeFamily familyOf(PrecompType type) {
    switch (type) {
    case PrecompType::Integer:
    case PrecompType::Decimal:
    case PrecompType::Real:
    case PrecompType::Double:
        return TypeFamily::Number;
    case PrecompType::Date:
        return TypeFamily::Date;
    case PrecompType::Raw:
        return TypeFamily::Raw;
    case PrecompType::Untyped:
        return TypeFamily::Any;
    default:
        return TypeFamily::Text;
    }
}

// Compares families, not lengths or precision: an Integer goes into a Double column, but not into
// a Date column.
bool typesMatch(const PrecompColumn& source, const PrecompColumn& destination) {
    const TypeFamily from = familyOf(source.type);
    const TypeFamily to = familyOf(destination.type);
    return from == to || from == TypeFamily::Any || to == TypeFamily::Any;
}

bool hasUnsupportedType(std::span<const PrecompColumn> columns) {
    return std::ranges::find(columns, PrecompType::Unsupported, &PrecompColumn::type) != columns.end();
}

/// Marks the error as one to be shown in the query, unless it concerns the connection. Returns false.
bool blameQuery(CopyRun& run) {
    const int code = run.result.error.server.code();
    run.result.error.inQuery = code != kvn::kNotLoggedOn && code != kvn::kContactLost && code != kvn::kCancelled;
    return false;
}

/// A name matches exactly, but one that was listed without quotes may also match in another case.
const PrecompColumn* findColumn(std::span<const PrecompColumn> columns, std::string_view name, bool anyCase) {
    auto found = std::ranges::find(columns, name, &PrecompColumn::name);
    // The exact match goes first so that, in a table with the columns id and ID, the name ID finds
    // its own column and not the one listed earlier.
    if (found == columns.end() && anyCase)
        found = std::ranges::find_if(columns, [&](const auto& each) { return kvxNlsEqualsNoCase(each.name, name); });
    // The pointer leads into the caller's array and is good only as long as that array is.
    return found == columns.end() ? nullptr : &*found;
}

} // namespace

// This runs before the destination is connected, so a bad query or column list costs no second
// logon.
bool cpyDescribeQuery(CopyRun& run) {
    std::size_t items = 0;
    if (!run.call(kvxPrecompPrepare, *run.source, run.request.query, items))
        return blameQuery(run);
    // A statement without result columns may well prepare without an error, but it has no rows to
    // move.
    if (items == 0)
        return run.refuse(msg::copyNotAQuery);
    const std::size_t listed = run.request.columns.size();
    // Zero names mean that the command had no list. With a list, the counts must agree: 3 names
    // for a query of 2 columns are refused as too many.
    if (listed != 0 && listed != items)
        return run.refuse(listed > items ? msg::copyColumnListTooLong : msg::copyColumnListTooShort);
    return true;
}

bool cpyOpenQuery(CopyRun& run) {
    if (!run.call(kvxPrecompOpen, *run.source, run.request.query, *run.destination, run.cursor))
        return blameQuery(run);
    if (hasUnsupportedType(run.cursor.columns))
        return run.refuse(msg::copyTypeNotSupported);
    // The list renames the query's columns by position. Without a list the loop does nothing and
    // the query's own names stay. The new names later go into the CREATE TABLE or the INSERT.
    for (std::size_t index = 0; index < std::min(run.request.columns.size(), run.cursor.columns.size()); ++index) {
        const auto& [name, quoted] = run.request.columns[index];
        run.cursor.columns[index].name = name;
        // An unquoted name follows the destination's own rule for case, so the destination must be
        // connected by now.
        if (!quoted)
            run.cursor.columns[index].name = kvxPrecompFoldName(*run.destination, name);
    }
    return true;
}

// Equal counts and no duplicates together mean that each table column gets exactly one value,
// whatever the order: a query of B, A fits a table of A, B.
bool cpyCheckColumns(CopyRun& run, std::span<const PrecompColumn> tableColumns) {
    const std::span<PrecompColumn> columns = run.cursor.columns;
    if (hasUnsupportedType(tableColumns))
        return run.refuse(msg::copyTypeNotSupported);
    if (columns.size() != tableColumns.size())
        return run.refuse(columns.size() > tableColumns.size() ? msg::copyMoreSourceColumns
                                                               : msg::copyFewerSourceColumns);
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Past the end of the list, and so for a command without one, the query's own names have
        // to match exactly.
        const bool anyCase = index < run.request.columns.size() && !run.request.columns[index].quoted;
        const PrecompColumn* match = findColumn(tableColumns, columns[index].name, anyCase);
        // Of two values for one column, one would be lost.
        if (match == nullptr || findColumn(columns.first(index), match->name, false) != nullptr)
            return run.refuse(msg::copyColumnMissing);
        // With COPYTYPECHECK off, names and counts decide alone, and a value that does not convert
        // shows up as an error during the transfer.
        if (run.session.settings.copytypecheck && !typesMatch(columns[index], *match))
            return run.refuse(msg::copyTypeMismatch);
        // The INSERT uses the table's own spelling. The search for duplicates above relies on it
        // too, as it compares the earlier names exactly.
        columns[index].name = match->name;
    }
    return true;
}

} // namespace qorbel
