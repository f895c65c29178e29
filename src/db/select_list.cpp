#include "db/select_list.h"

#include "db/column_layout.h"
#include "db/column_variables.h"
#include "db/statement.h"
#include "db/typed_value.h"
#include "output/markup.h"
#include "report/headings.h"
#include "report/nested_cursor.h"
#include "report/object_type.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::uint32_t kNoColumnsState = 2147;
constexpr std::size_t kMaxNameBytes = 199;
constexpr std::uint32_t kMaxLongChunkSize = 32767;
constexpr std::size_t kHexDigitsPerByte = 2;

// Under _12.1_longident, a column made for long identifiers is shown as wide as the short ones were.
constexpr std::size_t kLongIdentifierSize = 128;
constexpr std::size_t kShortIdentifierSize = 30;

/// How far the columns so far have filled their line.
struct LinePosition {
    std::size_t nextCell = 0;
    bool startsLine = false; ///< the column just placed is the first of a new line
};

/// A setting or break is looked for under the qualified name first. Columns have no qualifier, so that is ".name".
template <class Find>
auto findByColumnName(SessionContext& session, const ColumnLayout& column, Find find) {
    const auto* found = find(session, strFormat(session.memory, ".%s", column.name));
    return found ? found : find(session, column.name);
}

/// The settings in force for a column; `none` when it has none.
const ColumnSettings& settingsOf(SessionContext& session, const ColumnLayout& column, const ColumnSettings& none) {
    const ColumnSettings* settings = findByColumnName(session, column, colFind);
    return settings && settings->on && settings->kind == ColumnKind::Column ? *settings : none;
}

/// The column as the SET settings alone would have it.
ColumnLayout startColumn(SessionContext& session, const KvxColumn& described, std::size_t index) {
    ColumnLayout column{session.memory, index};
    column.name = kvxNlsCutBytes(described.name, kMaxNameBytes);
    column.serverType = described.type;
    column.heading = column.name;
    // The name of an expression is its text, which may have been typed over several lines.
    std::replace_if(column.heading.begin(), column.heading.end(), isSpace, ' ');
    column.nullText = session.settings.null;
    column.justify = kvxIsNumeric(described.type) ? ColumnJustify::Right : ColumnJustify::Left;
    column.wrap = session.settings.truncate ? WrapStyle::Truncated : WrapStyle::Wrapped;
    column.entmap = session.markup->entmap;
    return column;
}

void applyLooks(ColumnLayout& column, const ColumnSettings& settings) {
    column.heading = settings.heading.value_or(column.heading);
    column.nullText = settings.nullText.value_or(column.nullText);
    column.justify = settings.justify.value_or(column.justify);
    column.wrap = settings.wrap.value_or(column.wrap);
    column.entmap = settings.entmap.value_or(column.entmap);
    column.headsep = settings.headsep;
    const bool isLob = column.serverType == KvxType::Clob || column.serverType == KvxType::Blob;
    if (isLob && column.wrap == WrapStyle::WordWrapped)
        column.wrap = WrapStyle::Wrapped;
}

void applyTies(SessionContext& session, ColumnLayout& column, const ColumnSettings& settings) {
    const BreakEntry* entry = findByColumnName(session, column, brkFindEntry);
    if (!entry && settings.alias)
        entry = brkFindEntry(session, *settings.alias);
    if (entry && entry->level == BreakLevel::Column)
        column.breakEntry = entry;
    if (settings.newValue)
        column.newValue.name = *settings.newValue;
    if (settings.oldValue)
        column.oldValue.name = *settings.oldValue;
}

// Widths

/// The columns that are left for the next cell. With WRAP ON that is always a whole line, if need be the next one.
std::size_t roomOnLine(const Settings& settings, const LinePosition& position) {
    const std::size_t used = settings.truncate ? position.nextCell : 0;
    return settings.linesize - std::min<std::size_t>(used, settings.linesize);
}

std::string_view formatOf(const ColumnLayout& column, const ColumnSettings& settings) {
    if (!settings.format || (settings.longIdentFormat && !isCharacterType(column.serverType)))
        return {};
    return *settings.format;
}

std::size_t widestHeadingLine(const ColumnLayout& column) {
    std::size_t widest = 0;
    for (std::size_t line = 0; line < rptCountHeadingLines(column); ++line)
        widest = std::max(widest, kvxNlsWidth(rptHeadingLine(column, line)));
    return widest;
}

/// A number column is as wide as its numbers or its heading. False when the numbers are wider than any line.
bool sizeNumberColumn(SessionContext& session, ColumnLayout& column, const ColumnSettings& settings, std::size_t room) {
    const std::string_view format = formatOf(column, settings);
    column.numberFormat = kvxNumFormatParse(format.empty() ? session.settings.numformat : format);
    column.valueSize = column.numberFormat ? kvxNumFormatWidth(*column.numberFormat) : session.settings.numwidth;
    if (column.printable && column.valueSize > session.settings.linesize) {
        rptMakeWayForCursorNote(session, 1);
        return msgError(session, msg::numberColumnTooWide, column.index + 1, column.name);
    }
    const std::size_t headingRoom = settings.heading ? room : session.settings.linesize;
    column.width = std::max(column.valueSize, std::min(widestHeadingLine(column), headingRoom));
    return true;
}

std::size_t valueSizeOf(SessionContext& session, const ColumnLayout& column, const KvxColumn& described) {
    const Settings& settings = session.settings;
    if (isLongType(described.type))
        return std::min(settings.longSetting, settings.longchunksize);
    if (described.size > 0)
        return described.size;
    if (described.type == KvxType::Cursor)
        return kvxNlsWidth(msgFormat(session, msg::cursorCaption, column.index + 1));
    if (isObjectType(described.type))
        return settings.linesize;
    return settings.fullcolname ? std::max<std::size_t>(kvxNlsWidth(column.name), 1) : 1;
}

/// The width that a column of any type but the numbers would like to have.
std::size_t wantedTextWidth(const ColumnLayout& column, const ColumnSettings& settings) {
    const std::optional<std::size_t> formatWidth = fmtTextFormatWidth(formatOf(column, settings));
    if (formatWidth && settings.longIdentFormat)
        return column.valueSize == kLongIdentifierSize ? kShortIdentifierSize : column.valueSize;
    if (formatWidth)
        return *formatWidth > 0 ? *formatWidth : column.valueSize;
    return column.serverType == KvxType::Blob ? kHexDigitsPerByte * column.valueSize : column.valueSize;
}

// Places

void startNewLine(LinePosition& position) {
    position = {.nextCell = 0, .startsLine = true};
}

/// Puts a printable column after the ones before it, or on a new line, or leaves it out.
void placeColumn(SessionContext& session, ColumnLayout& column, LinePosition& position) {
    const bool mayOverhang = column.endsLine && !sysvCompatibilityAtLeast(session, {9, 2});
    if (position.nextCell + (mayOverhang ? 0 : column.width) > session.settings.linesize) {
        if (session.settings.truncate) {
            rptMakeWayForCursorNote(session, 1);
            msgInfo(session, msg::columnLeftOut, column.name);
            column.printable = false;
            return;
        }
        startNewLine(position);
    }
    column.cellColumn = position.nextCell;
    position.nextCell += column.width + session.settings.space;
}

/// Lays one column out. False after an error, which has been reported.
bool dbSetupColumnFormat(SessionContext& session, ColumnLayout& column, const KvxColumn& described,
                         LinePosition& position) {
    if (described.objectType) {
        column.typeDescription = objDescribeColumnType(session, described, column.heading);
        if (!column.typeDescription)
            return false;
    }
    const ColumnSettings none{Text(session.memory)};
    const ColumnSettings& settings = settingsOf(session, column, none);
    if (!isObjectType(column.serverType))
        applyTies(session, column, settings);

    column.printable = settings.print.value_or(true);
    if (column.printable)
        applyLooks(column, settings);
    column.endsLine = settings.after < 0;
    if (settings.before < 0)
        startNewLine(position);
    const std::size_t room = roomOnLine(session.settings, position);
    if (room == 0) {
        rptMakeWayForCursorNote(session, 1);
        msgInfo(session, msg::noRoomForColumn);
        column.printable = false;
    }

    if (!kvxIsNumeric(column.serverType)) {
        column.valueSize = valueSizeOf(session, column, described);
        column.width = std::min(wantedTextWidth(column, settings), room);
    } else if (!sizeNumberColumn(session, column, settings, room)) {
        return false;
    }
    if (column.printable)
        placeColumn(session, column, position);
    if (column.endsLine)
        position.nextCell = 0;
    return true;
}

} // namespace

bool dbDescribeSelectList(SessionContext& session, StatementRecord& statement) {
    const std::span<const KvxColumn> described = statement.statementHandle.columns();
    if (described.empty()) {
        if (statement.kind != StatementKind::Cursor)
            msgInternalError(session, kNoColumnsState, Severity::Continues, {0});
        return false;
    }
    if (std::any_of(described.begin(), described.end(), [](const auto& one) { return one.type == KvxType::Long; }))
        session.settings.longchunksize = std::min(session.settings.longchunksize, kMaxLongChunkSize);

    statement.selectList = memNew<SelectList>(session.memory, session.memory);
    Vector<ColumnLayout>& columns = statement.selectList->columns;
    columns.reserve(described.size());
    LinePosition position;
    for (const KvxColumn& one : described) {
        ColumnLayout column = startColumn(session, one, columns.size());
        if (!dbSetupColumnFormat(session, column, one, position))
            return false;
        if (std::exchange(position.startsLine, false) && !columns.empty())
            columns.back().endsLine = true;
        columns.push_back(std::move(column));
    }
    columns.back().endsLine = true;
    return true;
}

bool dbDefineQueryColumns(SessionContext& session, StatementRecord& statement) {
    return substBindColumnVariables(session, *statement.selectList);
}

} // namespace qorbel
