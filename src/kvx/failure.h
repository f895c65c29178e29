#pragma once

// Inside the layer a failure is thrown. The call interface catches it and turns it into a status and error records.

#include "kvx/error.h"

#include <string_view>

namespace qorbel {

struct Failure {
    KvxError error;
};

/// A record that reads "KVN-nnnnn: message", less any white space at the end of the message.
KvxErrorRecord makeErrorRecord(int code, std::string_view message);

/// A failure of one record, located `offset` bytes into the statement.
Failure makeFailure(int code, std::string_view message, std::size_t offset = 0);

/// The failure "`feature` is not supported by `database`".
Failure notSupported(std::string_view feature, std::string_view database);

/// The refusal of a text in which a further statement starts at `offset`.
Failure secondStatementAt(std::size_t offset);

/// Adds the record which tells that the database has dropped the whole transaction, unless it is there already.
void noteTransactionLost(Failure& failure);

} // namespace qorbel
