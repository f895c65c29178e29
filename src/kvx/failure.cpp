/*
 * Builds the failures that the layer throws, all of them through makeErrorRecord, so that each
 * record has the same form. The functions only return a Failure; the caller has to throw it.
 */
#include "kvx/failure.h"

#include "kvx/text.h"

#include <fmt/core.h>

#include <algorithm>

namespace qorbel {

KvxErrorRecord makeErrorRecord(int code, std::string_view message) {
    while (!message.empty() && isSpace(message.back()))
        message.remove_suffix(1);
    // The code is filled up with zeros to five digits: 942 gives "KVN-00942: ".
    return {code, fmt::format("KVN-{:05}: {}", code, message)};
}

Failure makeFailure(int code, std::string_view message, std::size_t offset) {
    Failure failure;
    failure.error.records.push_back(makeErrorRecord(code, message));
    failure.error.offset = offset;
    return failure;
}

Failure notSupported(std::string_view feature, std::string_view database) {
    return makeFailure(kvn::kNotSupported, fmt::format("{} is not supported by {}", feature, database));
}

Failure secondStatementAt(std::size_t offset) {
    return makeFailure(kvn::kMoreThanOneStatement, "a second statement starts here; send one at a time", offset);
}

void noteTransactionLost(Failure& failure) {
    std::vector<KvxErrorRecord>& records = failure.error.records;
    // The record goes to the end, so the original error stays first and code() still reports it.
    // Calling this twice adds nothing.
    if (std::ranges::count(records, kvn::kTransactionRolledBack, &KvxErrorRecord::code) == 0)
        records.push_back(makeErrorRecord(kvn::kTransactionRolledBack, "all uncommitted changes have been undone"));
}

} // namespace qorbel
