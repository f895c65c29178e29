// The listing of columns and attributes: name, nullability and type, in three fields that fill the line.
#include "describe/listing.h"

#include "describe/html_listing.h"
#include "describe/type_text.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kMinLineWidth = 40;
constexpr std::size_t kNullWidth = 8;
constexpr std::size_t kNamePercent = 60;
constexpr std::size_t kLineNumbersWidth = 10;
constexpr std::size_t kIndentPerLevel = 2;
constexpr std::string_view kRowObjectName = "SYS_NC_ROWINFO$";

struct ColumnWidths {
    std::size_t numbers; ///< the part of the name field that LINENUM takes
    std::size_t name;
    std::size_t type;

    /// Each field has a blank before it.
    std::size_t typeStart() const { return 1 + name + 1 + kNullWidth + 1; }
};

/// The texts of one entry. The prefix holds its line numbers and its indentation.
struct ColumnEntry {
    Text prefix;
    Text name;
    std::string_view nullText;
    Text type;
};

ColumnWidths dscComputeColumnLayout(const Settings& settings) {
    const std::size_t line = std::max<std::size_t>(settings.linesize, kMinLineWidth);
    const std::size_t share = (line - kNullWidth) * kNamePercent / 100;
    return {settings.describe.linenum ? kLineNumbersWidth : 0, share - 2, line - share - kNullWidth - 1};
}

Text prefixOf(const SessionContext& session, std::size_t line, DescribeNesting nesting) {
    const DescribeSettings& settings = session.settings.describe;
    Text prefix(session.memory);
    if (settings.linenum) {
        kvxFormat(prefix, nesting.parentLine == 0 ? "%4d" : "%4d %4d", {line, nesting.parentLine});
        prefix.resize(std::max(prefix.size(), kLineNumbersWidth), ' ');
    }
    return prefix.append(settings.indent ? kIndentPerLevel * nesting.level : 0, ' ');
}

void printHeading(SessionContext& session, const ColumnWidths& widths) {
    const std::string_view name = msgGetText(session, msg::describeNameHeading);
    const std::string_view null = msgGetText(session, msg::describeNullHeading);
    const std::string_view type = msgGetText(session, msg::describeTypeHeading);
    if (htmlIsTable(session))
        return dscPrintHeadingRow(session, {name, null, type});
    const auto run = [&](std::size_t length, char character) { return Text(length, character, session.memory); };
    const std::size_t nameWidth = widths.name - widths.numbers;
    dscWrite(session, " %s%-*s %-*s %s\n", run(widths.numbers, ' '), nameWidth, name, kNullWidth, null, type);
    dscWrite(session, " %s%s %s %s\n", run(widths.numbers, ' '), run(nameWidth, '-'), run(kNullWidth, '-'),
             run(widths.type, '-'));
}

/// Takes what fits `columns`, and at least one character.
std::string_view takePiece(std::string_view& text, std::size_t columns) {
    std::string_view piece = strCopyByDisplayWidth(text, columns);
    if (piece.empty())
        piece = kvxNlsFirstChars(text, 1);
    text.remove_prefix(piece.size());
    return piece;
}

/// Prints an entry's line, and more lines for as long as its name or its type has text left.
void dscPrintColumnLine(SessionContext& session, const ColumnEntry& entry, const ColumnWidths& widths) {
    // An indentation that leaves no room for the name is dropped.
    const std::size_t indent = entry.prefix.size() < widths.name ? entry.prefix.size() : widths.numbers;
    const std::size_t nameRoom = widths.name - indent;
    std::string_view name = entry.name;
    std::string_view type = entry.type;
    dscWrite(session, " %s%-*s %*s %s\n", std::string_view(entry.prefix).substr(0, indent), nameRoom,
             takePiece(name, nameRoom), kNullWidth, entry.nullText, takePiece(type, widths.type));
    while (!name.empty() || !type.empty()) {
        const Text start = Text(1 + indent, ' ', session.memory).append(takePiece(name, nameRoom));
        const std::size_t padded = type.empty() ? 0 : widths.typeStart();
        dscWrite(session, "%-*s%s\n", padded, start, takePiece(type, widths.type));
    }
}

/// The blanks of a prefix would be lost in a browser. The name is mapped before they become entities.
void printNameCell(SessionContext& session, const ColumnEntry& entry, const ColumnWidths& widths) {
    const Text field = strFormat(session.memory, "%-*s", widths.name, entry.prefix + entry.name);
    if (entry.prefix.empty())
        return dscPrintCell(session, field);
    Text mapped(session.memory);
    if (session.markup->entmap)
        htmlMapEntities(mapped, field);
    else
        mapped = field;
    htmlOpenTag(session, HtmlTag::Td);
    htmlWriteRaw(session, htmlConvertSpacesToNbsp(session, mapped) + '\n');
    htmlCloseTag(session, HtmlTag::Td);
}

void printColumnRow(SessionContext& session, const ColumnEntry& entry, const ColumnWidths& widths) {
    dscOpenRow(session);
    printNameCell(session, entry, widths);
    dscPrintCell(session, entry.nullText);
    dscPrintCell(session, entry.type);
    htmlCloseTag(session, HtmlTag::Tr);
}

bool isRowObject(const KvxObject& owner, const DescribedItem& item) {
    return owner.typedTable && item.name == kRowObjectName &&
           (item.dataType == DataType::NamedType || item.dataType == DataType::NamedCollection);
}

void dscPrintColumnList(SessionContext& session, const KvxObject& owner, const DescribedItem& item, std::size_t line,
                        DescribeNesting nesting) {
    const ColumnWidths widths = dscComputeColumnLayout(session.settings);
    if (line == 1)
        printHeading(session, widths);
    if (isRowObject(owner, item))
        return dscWrite(session, dscObjectTableLine(session, item, owner.kind));

    const bool notNull = !item.nullable && owner.kind != DescribeObjectKind::Type;
    const ColumnEntry entry{
        prefixOf(session, line, nesting), Text(item.name, session.memory) + (item.invisible ? " (INVISIBLE)" : ""),
        notNull ? "NOT NULL" : "", dscColumnTypeText(session, item) + (item.encrypted ? " ENCRYPT" : "")};
    if (htmlIsTable(session))
        printColumnRow(session, entry, widths);
    else
        dscPrintColumnLine(session, entry, widths);
}

} // namespace

bool dscDescribeColumns(SessionContext& session, DescribeRequest& request, const KvxObject& owner,
                        DescribeNesting nesting) {
    const bool goesDeeper = nesting.level + 1 < session.settings.describe.depth;
    for (const DescribedItem& item : owner.type ? owner.type->attributes : owner.columns) {
        if (item.invisible && !session.settings.colinvisible)
            continue;
        const std::size_t line = ++request.lineCounter;
        dscPrintColumnList(session, owner, item, line, nesting);
        const bool hasType = item.dataType == DataType::NamedType || item.dataType == DataType::Ref;
        if (hasType && goesDeeper &&
            (sesInterrupted(session) || !dscDescribeTypeOf(session, request, item, {nesting.level + 1, line})))
            return false;
    }
    if (nesting.level == 0)
        dscCloseTable(session);
    return true;
}

} // namespace qorbel
