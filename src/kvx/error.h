#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qorbel {

/// The outcome of a call into the client layer.
enum class KvxStatus {
    Success = 0,
    SuccessWithInfo = 1, ///< Done, and the error handle holds warnings.
    NoData = 100,        ///< No more rows, result sets or lines.
    Error = -1,          ///< Failed; the error handle says why.
    InvalidHandle = -2,  ///< The statement was never prepared, or the call came out of order.
};

/// Whether a call did its work, with or without warnings.
constexpr bool kvxSucceeded(KvxStatus status) {
    return status == KvxStatus::Success || status == KvxStatus::SuccessWithInfo;
}

/// One error or warning. The text reads "KVN-nnnnn: message"; detail and hint follow on further lines, and there is no
/// final newline.
struct KvxErrorRecord {
    int code = 0;
    std::string text;
};

/// The error handle. Every call that is given it first empties it, so copy it to keep it across another call.
struct KvxError {
    std::vector<KvxErrorRecord> records;
    std::size_t offset = 0; ///< Where the statement failed, in bytes from the start of its text; 0 when unknown.

    /// The code of the first record, or 0 when there is none.
    int code() const { return records.empty() ? 0 : records.front().code; }
};

/// The error numbers that the layer raises or that its callers act on.
namespace kvn {
constexpr int kUniqueViolated = 1;
constexpr int kTooManySessions = 20;
constexpr int kResourceBusy = 54;
constexpr int kDeadlock = 60;
constexpr int kNoRecoveryNeeded = 264;
constexpr int kDatabaseError = 600; ///< An error of the database that has no number of its own.
constexpr int kSyntaxError = 900;
constexpr int kUnknownIdentifier = 904;
constexpr int kMoreThanOneStatement = 911;
constexpr int kAmbiguousColumn = 918;
constexpr int kBadSessionOption = 922;
constexpr int kNoSuchTable = 942;
constexpr int kValueCountMismatch = 947;
constexpr int kNameInUse = 955;
constexpr int kInvalidCursor = 1001;
constexpr int kUnboundPlaceholder = 1008;
constexpr int kNotLoggedOn = 1012;
constexpr int kCancelled = 1013;         ///< By this session's own break, and by nothing else.
constexpr int kCancelledByServer = 1016; ///< By a time limit, or by another session.
constexpr int kBadLogon = 1017;
constexpr int kNotAllowed = 1031;
constexpr int kServerDown = 1034;
constexpr int kNoSuchPlaceholder = 1036;
constexpr int kNoSuchSavepoint = 1086;
constexpr int kFileNeedsRecovery = 1113;
constexpr int kInputOutputError = 1114;
constexpr int kCannotOpenDatabase = 1157;
constexpr int kNullNotAllowed = 1400;
constexpr int kNoDataFound = 1403;
constexpr int kNoSuchIndex = 1418;
constexpr int kTooManyRows = 1422;
constexpr int kNumericOverflow = 1426;
constexpr int kTransactionActive = 1453; ///< The statement cannot run inside a transaction.
constexpr int kDivisionByZero = 1476;
constexpr int kCorruptDatabase = 1578;
constexpr int kDiskFull = 1653;
constexpr int kInvalidNumber = 1722;
constexpr int kBadDateFormat = 1821;
constexpr int kTransactionRolledBack = 2091;
constexpr int kCheckViolated = 2290;
constexpr int kForeignKeyViolated = 2291;
constexpr int kNotSupported = 3001;
constexpr int kContactLost = 3135;
constexpr int kOutOfMemory = 4030;
constexpr int kNoSuchObject = 4043;
constexpr int kValueError = 6502; ///< A value does not fit the variable that it is assigned to.
constexpr int kBlockError = 6550;
constexpr int kFileInBackupMode = 10873;
constexpr int kBadIdentifier = 12154;
constexpr int kNoSuchService = 12514;
constexpr int kNoListener = 12541;
constexpr int kUnknownHost = 12545;
constexpr int kValueTooLarge = 12899;
constexpr int kReadOnly = 16000;
constexpr int kRaisedByUser = 20000;
constexpr int kOutputOverflow = 20027;
constexpr int kPasswordExpired = 28001;
constexpr int kNoSuchEdition = 38802;
} // namespace kvn

} // namespace qorbel
