// How the values of a named type are to be shown, worked out once for each query column.
#pragma once

#include "kvx/date.h"
#include "kvx/describe.h"
#include "kvx/number_format.h"
#include "session/context.h"

namespace qorbel {

struct TypeDescriptionNode;

/// One attribute of an object type, or the element of a collection type.
struct TypeAttributeNode {
    DataType typeCode;
    std::size_t width = 0; ///< of a number's field, or from an A format; 0 shows a text whole
    std::optional<NumberFormat> format{};
    Owned<TypeDescriptionNode> nested{};
};

struct TypeDescriptionNode {
    const KvxObjectType& type;
    Vector<TypeAttributeNode> attributes;
};

struct ColumnTypeDescription {
    Memory memory;
    std::shared_ptr<const KvxObjectType> type; ///< which the nodes refer to
    Owned<TypeDescriptionNode> root{};
    std::optional<DateFormat> dateFormat{};

    // Work space that the rows share.
    Vector<Owned<KvxInstance>> levels{memory}; ///< the value being read at each depth
    Text scratchText{memory};
};

/// How a value of some type is written inside an object.
enum class ValueForm { String, Raw, Number, Date, Datetime, Ref, Clob, Blob, Bfile, Nested, Unsupported };

ValueForm objValueForm(DataType type);

/// Describes a type under the ATTRIBUTE settings, and adds the list of its attributes to `heading`.
/// Null after a failure, which has been reported.
Owned<TypeDescriptionNode> objDescribeType(SessionContext& session, const KvxObjectType& type, Text& heading);

/// The same for the type of a query column.
Owned<ColumnTypeDescription> objDescribeColumnType(SessionContext& session, const KvxColumn& column, Text& heading);

} // namespace qorbel
