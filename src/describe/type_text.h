// How DESCRIBE spells data types.
#pragma once

#include "kvx/describe.h"
#include "session/context.h"

#include <span>

namespace qorbel {

struct TypeNameEntry {
    DataType typeCode;
    std::string_view name;
    bool takesLength = false;
};

/// The row of a type in a table of names; one named UNDEFINED when it has none.
TypeNameEntry dscFindTypeName(std::span<const TypeNameEntry> table, DataType type);

/// The schema that is shown before the name of an item's type: none when it is the user's own.
std::string_view dscShownSchema(const SessionContext& session, const DescribedItem& item);

/// The name of an item's type, behind that schema.
Text dscShownTypeName(const SessionContext& session, const DescribedItem& item);

/// `name` alone, or with the item's precision and a scale that says something: NUMBER(7,2).
Text dscPrecisionText(std::string_view name, const DescribedItem& item, Memory memory);

/// The name of a row, with the item's length where the type takes one and has one: RAW(16).
Text dscSizedText(const TypeNameEntry& row, const DescribedItem& item, Memory memory);

/// The type of a column or of an object type's attribute.
Text dscColumnTypeText(const SessionContext& session, const DescribedItem& item);

/// The type of an argument or of a function's result.
Text dscArgTypeText(const SessionContext& session, const DescribedItem& item);

/// The type of a collection's element.
Text dscElementTypeText(const SessionContext& session, const DescribedItem& element, TypeKind collection);

/// The line, with its end, that stands for the row object of an object table or view.
Text dscObjectTableLine(const SessionContext& session, const DescribedItem& item, DescribeObjectKind kind);

} // namespace qorbel
