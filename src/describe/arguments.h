// The listings of procedures, functions and methods.
#pragma once

#include "kvx/describe.h"
#include "session/context.h"

namespace qorbel {

/// Prints the header line of a procedure or function under `name`, and its arguments.
void dscPrintSubprogram(SessionContext& session, const KvxSubprogram& subprogram, std::string_view name);

/// The same for one of the subprograms of a package.
void dscPrintPackageMember(SessionContext& session, const KvxSubprogram& member);

/// Prints one method of an object type.
void dscPrintTypeMethod(SessionContext& session, const KvxMethod& method);

/// The heading of the arguments and its underline, as plain text.
void dscPrintArgumentHeading(SessionContext& session);

/// The line of one argument, or of a field `level` records deep, as plain text.
void dscPrintArgumentLine(SessionContext& session, const DescribedItem& item, std::string_view type, std::size_t level);

} // namespace qorbel
