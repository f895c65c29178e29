/*
 * Works out how each attribute of a named type is to be written, and builds the attribute list for
 * the column heading on the way. objDescribeColumnType makes the description that a column keeps,
 * and objDescribeType fills it as a tree, coming back through objDescribeElement for nested types.
 * Widths and number formats are taken from the settings at that time and fixed in the nodes. A
 * failure at any depth gives up the whole tree.
 */
#include "report/object_type.h"

#include "db/typed_value.h"
#include "report/column_settings.h"
#include "session/language.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

constexpr std::uint32_t kArrayWithoutBound = 2233;

/// False, after a message, for a type that can have no values.
bool checkType(SessionContext& session, const KvxObjectType& type) {
    if (type.kind == TypeKind::Varray && type.bound == 0)
        return msgInternalError(session, kArrayWithoutBound, Severity::Continues);
    // An opaque type is accepted even without attributes, since it is written as its name around
    // an XML text or nothing.
    return type.kind == TypeKind::Opaque || !type.attributes.empty() || msgError(session, msg::typeNotPrintable);
}

/// The FORMAT of ATTRIBUTE type.attribute; empty when none is in force.
std::string_view attributeFormat(SessionContext& session, const KvxObjectType& type, const DescribedItem& attribute) {
    const ColumnSettings* settings = colFind(session, strFormat(session.memory, "%s.%s", type.name, attribute.name));
    const bool inForce = settings && settings->on && settings->kind == ColumnKind::Attribute && settings->format;
    return inForce ? std::string_view(*settings->format) : "";
}

bool objDescribeElement(SessionContext& session, const KvxObjectType& owner, const DescribedItem& item,
                        TypeAttributeNode& node, Text& heading) {
    const std::string_view format = attributeFormat(session, owner, item);
    switch (objValueForm(item.dataType)) {
    case ValueForm::String:
    case ValueForm::Raw:
    case ValueForm::Bfile:
        node.width = fmtTextFormatWidth(format).value_or(0);
        return true;
    case ValueForm::Number:
        // An ATTRIBUTE format goes before NUMFORMAT. If the chosen one does not parse, NUMWIDTH
        // gives the width and the number has no format.
        node.format = kvxNumFormatParse(format.empty() ? session.settings.numformat : format);
        node.width = node.format ? kvxNumFormatWidth(*node.format) : session.settings.numwidth;
        return true;
    case ValueForm::Nested:
        node.nested = objDescribeType(session, *item.type, heading);
        return node.nested != nullptr;
    case ValueForm::Unsupported:
        return msgError(session, msg::typeNotPrintable);
    default:
        return true;
    }
}

} // namespace

ValueForm objValueForm(DataType type) {
    using enum DataType;
    switch (type) {
    case Varchar2:
    case VaryingText:
    case Char:
    case RefCursor:
        return ValueForm::String;
    case Raw:
    case VaryingRaw:
        return ValueForm::Raw;
    case DataType::Number:
    case BinaryInteger:
    case Float:
    case Decimal:
    case Real:
    case Double:
    case Smallint:
    case BinaryFloat:
    case BinaryDouble:
        return ValueForm::Number;
    // Only this form is written through the session's date format; the Datetime types below keep
    // the text they arrive in.
    case Date:
        return ValueForm::Date;
    case Time:
    case TimeWithZone:
    case Timestamp:
    case TimestampWithZone:
    case TimestampWithLocalZone:
    case IntervalYearToMonth:
    case IntervalDayToSecond:
        return ValueForm::Datetime;
    case Ref:
        return ValueForm::Ref;
    case Clob:
        return ValueForm::Clob;
    case Blob:
        return ValueForm::Blob;
    case Bfile:
        return ValueForm::Bfile;
    case NamedType:
    case NamedCollection:
        return ValueForm::Nested;
    default:
        return ValueForm::Unsupported;
    }
}

Owned<TypeDescriptionNode> objDescribeType(SessionContext& session, const KvxObjectType& type, Text& heading) {
    if (!checkType(session, type))
        return nullptr;
    auto node = memNew<TypeDescriptionNode>(session.memory, type, Vector<TypeAttributeNode>(session.memory));
    const bool listsAttributes = !type.isCollection() && !type.isXml();
    heading += listsAttributes ? "(" : "";
    for (const DescribedItem& item : type.attributes) {
        // The name goes in before the node is pushed, because an empty list marks the first
        // attribute, which takes no comma. A type with ID and HOME, where HOME has STREET and
        // CITY, gives (ID, HOME(STREET, CITY)).
        heading.append(node->attributes.empty() ? "" : ", ").append(item.name);
        node->attributes.push_back({item.dataType});
        if (!objDescribeElement(session, type, item, node->attributes.back(), heading))
            return nullptr;
    }
    heading += listsAttributes ? ")" : "";
    return node;
}

Owned<ColumnTypeDescription> objDescribeColumnType(SessionContext& session, const KvxColumn& column, Text& heading) {
    // The nodes hold references into the type, so the description shares its ownership and keeps
    // it alive for them.
    auto description = memNew<ColumnTypeDescription>(session.memory, session.memory, column.objectType);
    description->dateFormat = kvxDateFormatCompile(session.dateFormat->text);
    description->root = objDescribeType(session, *column.objectType, heading);
    return description->root ? std::move(description) : nullptr;
}

} // namespace qorbel
