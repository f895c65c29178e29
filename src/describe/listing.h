// What the listings of one DESCRIBE command share.
#pragma once

#include "kvx/describe.h"
#include "output/writer.h"

namespace qorbel {

struct DescribeRequest {
    std::string_view objectName; ///< as it was typed, with its quotes and its link
    std::string_view dbLink{};
    std::size_t lineCounter = 0; ///< the column lines printed so far, at all levels
};

/// Where a listing stands among the listings of nested types.
struct DescribeNesting {
    std::size_t level = 0;
    std::size_t parentLine = 0; ///< the line of the column whose type is listed; 0 at the top
};

// Each of these is false after a failure, which has been reported.

/// Looks a name up, follows any synonyms and lists the object that it finds.
bool dscDescribeObject(SessionContext& session, DescribeRequest& request, std::string_view name,
                       DescribeNesting nesting);

/// Lists the type that a column or an element is of.
bool dscDescribeTypeOf(SessionContext& session, DescribeRequest& request, const DescribedItem& item,
                       DescribeNesting nesting);

/// Lists the columns of a table or view, or the attributes of an object type, and their own types down to DEPTH.
bool dscDescribeColumns(SessionContext& session, DescribeRequest& request, const KvxObject& owner,
                        DescribeNesting nesting);

/// Lists a named type: its status, its attributes or element, and its methods.
bool dscDescribeType(SessionContext& session, DescribeRequest& request, const KvxObject& object, std::string_view name,
                     DescribeNesting nesting);

/// Writes a text, or a format with its arguments, on the normal stream.
template <class... Arguments>
void dscWrite(SessionContext& session, std::string_view format, const Arguments&... arguments) {
    outWrite(session, OutputStream::Normal, format, arguments...);
}

} // namespace qorbel
