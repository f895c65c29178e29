// The text of a fetched object, collection, XML value, REF or BFILE.
#pragma once

#include "db/column_layout.h"

namespace qorbel {

/// Replaces the column's value, of a named type and not null, by its text: TYPE(12.5, 'it''s', INNER(NULL)).
/// False after a failure, which has been reported.
bool objRenderColumnValue(SessionContext& session, ColumnLayout& column);

/// Replaces the column's value, a REF, by its hexadecimal digits. An empty one becomes null.
void objRefToHex(ColumnLayout& column);

/// Replaces the column's value, a BFILE or null, by the call that would make it.
/// One that names no file becomes null if the column has a NULL text.
void objBfileToText(ColumnLayout& column);

} // namespace qorbel
