// How DESCRIBE spells data types.
#pragma once

#include "kvx/describe.h"
#include "session/context.h"

namespace qorbel {

/// The schema that is shown before the name of an item's type: none when the name alone leads to the type.
std::string_view dscShownSchema(const DescribedItem& item);

/// The name of an item's type, behind that schema. An array is its element's type and "[]": NUMBER(5,2)[].
Text dscShownTypeName(const SessionContext& session, const DescribedItem& item);

/// The type of a column or of an object type's attribute. The older DESCRIBE spells its columns by this too.
Text dscColumnTypeText(const SessionContext& session, const DescribedItem& item);

/// The type of an argument or of a function's result, in either DESCRIBE.
Text dscArgTypeText(const SessionContext& session, const DescribedItem& item);

/// The type of a collection's element.
Text dscElementTypeText(const SessionContext& session, const DescribedItem& element, TypeKind collection);

/// The line, with its end, that stands for the row object of an object table or view.
Text dscObjectTableLine(const SessionContext& session, const DescribedItem& item, DescribeObjectKind kind);

} // namespace qorbel
