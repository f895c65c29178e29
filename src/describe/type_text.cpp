#include "describe/type_text.h"

#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

using enum DataType;

struct TypeNameEntry {
    DataType typeCode;
    std::string_view name;
    bool takesLength = false;
};

constexpr bool kSized = true;

constexpr TypeNameEntry kDescribeTypeNames[] = {
    {Varchar2, "VARCHAR2", kSized},
    {VaryingText, "VARCHAR2", kSized},
    {DataType::Number, "NUMBER"},
    {Decimal, "DECIMAL", kSized},
    {Float, "FLOAT", kSized},
    {BinaryInteger, "BINARY_INTEGER"},
    {Varnum, "VARNUM"},
    {Long, "LONG"},
    {Rowid, "ROWID"},
    {Date, "DATE"},
    {Raw, "RAW", kSized},
    {VaryingRaw, "RAW", kSized},
    {LongRaw, "LONG RAW"},
    {Char, "CHAR", kSized},
    {Varchar, "VARCHAR", kSized},
    {RefCursor, "REF CURSOR"},
    {Label, "MLSLABEL"},
    {RawLabel, "RAW MLSLABEL"},
    {NestedTable, "TABLE OF "},
    {Varray, "VARRAY OF "},
    {Boolean, "BOOLEAN"},
    {Record, "RECORD"},
    {IndexTable, "TABLE OF "},
    {NamedCollection, "NAMED COLLECTION"},
    {NamedType, "NAMED TYPE"},
    {InternalNamedType, "NAMED TYPE"},
    {UniversalRowid, "ROWID"},
    {Ref, "REF OF"},
    {InternalRef, "REF OF"},
    {Clob, "CLOB"},
    {Blob, "BLOB"},
    {Double, "DOUBLE PRECISION"},
    {Real, "REAL"},
    {BinaryFloat, "BINARY_FLOAT"},
    {BinaryDouble, "BINARY_DOUBLE"},
    {Smallint, "SMALLINT"},
    {Bfile, "BINARY FILE LOB"},
    {Cfile, "CHARACTER FILE LOB"},
    {ResultSet, "NESTED TABLE"},
    {Time, "TIME"},
    {TimeWithZone, "TIME WITH TIME ZONE"},
    {Timestamp, "TIMESTAMP"},
    {TimestampWithZone, "TIMESTAMP WITH TIME ZONE"},
    {TimestampWithLocalZone, "TIMESTAMP WITH LOCAL TIME ZONE"},
    {IntervalYearToMonth, "INTERVAL YEAR TO MONTH"},
    {IntervalDayToSecond, "INTERVAL DAY TO SECOND"},
    {PlsInteger, "PLS_INTEGER"},
};

/// `name` alone, or with the item's precision and a scale that says something: NUMBER(7,2).
Text precisionText(std::string_view name, const DescribedItem& item, Memory memory) {
    if (item.precision == 0)
        return Text(name, memory);
    if (item.scale == 0 || item.scale == kFloatScale)
        return strFormat(memory, "%s(%d)", name, item.precision);
    return strFormat(memory, "%s(%d,%d)", name, item.precision, item.scale);
}

/// The name of a row, with the item's length where the type takes one and has one: RAW(16). A type with no
/// counterpart here has the database's own name.
Text sizedText(const TypeNameEntry& row, const DescribedItem& item, Memory memory) {
    if (!item.nativeType.empty())
        return Text(item.nativeType, memory);
    return row.takesLength && item.length != 0 ? strFormat(memory, "%s(%d)", row.name, item.length)
                                               : Text(row.name, memory);
}

/// The row of the item's type in the table of names; one named UNDEFINED when it has none.
TypeNameEntry rowOf(const DescribedItem& item) {
    const auto row = std::ranges::find(kDescribeTypeNames, item.dataType, &TypeNameEntry::typeCode);
    return row != std::end(kDescribeTypeNames) ? *row : TypeNameEntry{item.dataType, "UNDEFINED"};
}

bool isCharacter(DataType type) {
    return type == Char || type == Varchar2 || type == Clob || type == Blob;
}

bool isNamed(DataType type) {
    return type == NamedType || type == NamedCollection;
}

/// The one element of an array, which has no name of its own; nothing for any other type.
const DescribedItem* arrayElement(const DescribedItem& item) {
    const bool isArray = isNamed(item.dataType) && item.type && item.type->namedByElement;
    return isArray && !item.type->attributes.empty() ? &item.type->attributes.front() : nullptr;
}

/// A length says what it counts only where the session would take it for the other unit.
Text dscCharTypeText(const SessionContext& session, const DescribedItem& item) {
    const TypeNameEntry row = rowOf(item);
    const bool inCharacters = item.unit == LengthUnit::Characters;
    if (item.nationalCharBytes != 0) {
        const DescribedItem characters{.length = inCharacters ? item.length : item.length / item.nationalCharBytes};
        return 'N' + sizedText(row, characters, session.memory);
    }
    const bool sessionCountsCharacters = session.lengthSemantics == LengthSemantics::Char;
    if (row.takesLength && item.length != 0 && item.unit != LengthUnit::Unstated &&
        inCharacters != sessionCountsCharacters)
        return strFormat(session.memory, "%s(%d %s)", row.name, item.length, inCharacters ? "CHAR" : "BYTE");
    return sizedText(row, item, session.memory);
}

Text numberText(const DescribedItem& item, Memory memory) {
    return precisionText(item.precision != 0 && item.scale == kFloatScale ? "FLOAT" : "NUMBER", item, memory);
}

/// Nothing for a type that is neither a time nor an interval.
std::optional<Text> datetimeText(const DescribedItem& item, Memory memory) {
    switch (item.dataType) {
    case Time:
        return strFormat(memory, "TIME(%d)", item.fsPrecision);
    case TimeWithZone:
        return strFormat(memory, "TIME(%d) WITH TIME ZONE", item.fsPrecision);
    case Timestamp:
        return strFormat(memory, "TIMESTAMP(%d)", item.fsPrecision);
    case TimestampWithZone:
        return strFormat(memory, "TIMESTAMP(%d) WITH TIME ZONE", item.fsPrecision);
    case TimestampWithLocalZone:
        return strFormat(memory, "TIMESTAMP(%d) WITH LOCAL TIME ZONE", item.fsPrecision);
    case IntervalYearToMonth:
        return strFormat(memory, "INTERVAL YEAR(%d) TO MONTH", item.lfPrecision);
    case IntervalDayToSecond:
        return strFormat(memory, "INTERVAL DAY(%d) TO SECOND(%d)", item.lfPrecision, item.fsPrecision);
    default:
        return std::nullopt;
    }
}

/// What follows the name of an XMLTYPE; empty for any other named type.
Text xmlStorageText(const XmlStorage& xml, Memory memory) {
    Text text(memory);
    if (!xml.schema.empty() || !xml.sqlType.empty())
        kvxFormat(text, R"((XMLSchema "%s" Element "%s"))", {xml.schema, xml.element});
    if (!xml.sqlType.empty())
        kvxFormat(text, R"( STORAGE Object-relational TYPE "%s")", {xml.sqlType});
    else if (xml.binary)
        text += " STORAGE BINARY";
    return text;
}

/// The types that columns, arguments and elements all spell alike.
Text commonText(const SessionContext& session, const DescribedItem& item) {
    if (isCharacter(item.dataType))
        return dscCharTypeText(session, item);
    if (item.dataType == Ref)
        return strFormat(session.memory, "REF OF %s", item.typeName);
    return sizedText(rowOf(item), item, session.memory);
}

} // namespace

std::string_view dscShownSchema(const DescribedItem& item) {
    return isNamed(item.dataType) && !item.reachedByName ? std::string_view(item.schemaName) : "";
}

Text dscShownTypeName(const SessionContext& session, const DescribedItem& item) {
    if (const DescribedItem* element = arrayElement(item))
        return dscColumnTypeText(session, *element) + "[]";
    const std::string_view schema = dscShownSchema(item);
    return strFormat(session.memory, "%s%s%s", schema, schema.empty() ? "" : ".", item.typeName);
}

Text dscColumnTypeText(const SessionContext& session, const DescribedItem& item) {
    if (item.dataType == DataType::Number && item.precision == 0 && item.scale != 0 && item.scale != kFloatScale)
        return strFormat(session.memory, "NUMBER(*,%d)", item.scale);
    if (item.dataType == DataType::Number)
        return numberText(item, session.memory);
    if (item.dataType == Float)
        return precisionText("FLOAT", item, session.memory);
    if (isNamed(item.dataType))
        return dscShownTypeName(session, item) + xmlStorageText(item.xml, session.memory);
    return datetimeText(item, session.memory).value_or(commonText(session, item));
}

Text dscArgTypeText(const SessionContext& session, const DescribedItem& item) {
    if (item.dataType == DataType::Number)
        return precisionText("NUMBER", item, session.memory);
    if (const DescribedItem* element = arrayElement(item))
        return dscArgTypeText(session, *element) + "[]";
    if (isNamed(item.dataType))
        return Text(item.subName.empty() ? item.typeName : item.subName, session.memory);
    Text text = commonText(session, item);
    if (item.dataType == IndexTable && !item.fields.empty())
        text += dscArgTypeText(session, item.fields.back());
    return text;
}

Text dscElementTypeText(const SessionContext& session, const DescribedItem& element, TypeKind collection) {
    if (element.dataType == DataType::Number || element.dataType == Float || element.dataType == Decimal)
        return numberText(element, session.memory);
    if (std::optional<Text> datetime = datetimeText(element, session.memory))
        return std::move(*datetime);
    if (isCharacter(element.dataType) || element.typeName.empty())
        return commonText(session, element);
    const Text name = dscShownTypeName(session, element);
    if (element.length != 0)
        return strFormat(session.memory, "%s(%d)", name, element.length);
    return element.dataType == Ref && collection == TypeKind::Varray ? "REF " + name : name;
}

Text dscObjectTableLine(const SessionContext& session, const DescribedItem& item, DescribeObjectKind kind) {
    const bool hasSchema = !item.xml.schema.empty() && !item.xml.element.empty();
    const Text storage = xmlStorageText(hasSchema ? item.xml : XmlStorage{.binary = item.xml.binary}, session.memory);
    return strFormat(session.memory, storage.empty() ? " %s of %s%s \n" : "%s of %s%s\n",
                     kind == DescribeObjectKind::Table ? "TABLE" : "VIEW", dscShownTypeName(session, item), storage);
}

} // namespace qorbel
