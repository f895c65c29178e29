#pragma once

// The private calls of the older DESCRIBE. Its dictionary queries are among kvx/own_statements.h.

#include "kvx/describe.h"

namespace qorbel {

/// Why kvxPrivDescribeProcedure had nothing to describe.
namespace kvn {
constexpr int kNameNotResolved = 6564;
constexpr int kWholePackage = 20000;
constexpr int kNoSuchMember = 20001;
constexpr int kRemoteObject = 20002;
constexpr int kInvalidObject = 20003;
constexpr int kMalformedName = 20004;
} // namespace kvn

/// Parses `query`, which selects from the one object `source`, and describes its select list without running it.
KvxStatus kvxPrivDescribeColumns(KvxError& error, KvxConnection& connection, std::string_view query,
                                 std::string_view source, std::vector<DescribedItem>& columns);

/// Describes every overload of [schema.][package.]subprogram.
KvxStatus kvxPrivDescribeProcedure(KvxError& error, KvxConnection& connection, std::string_view name,
                                   std::vector<KvxSubprogram>& overloads);

} // namespace qorbel
