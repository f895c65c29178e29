/*
 * Turns what libpq reports into the layer's failures, by two routes. A result carries its SQLSTATE
 * as a field, which failureOf looks up among the statement errors. A connection that failed has
 * only a text, so logonFailureOf first searches it for a refusal by the server, whose state goes
 * to the logon table, and otherwise judges libpq's own words. Both tables are read by numberOf,
 * which falls back to a general database error.
 */
#include "kvx/postgres/errors.h"

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <system_error>

namespace qorbel::postgres {
namespace {

struct ErrorNumber {
    std::string_view state; ///< A whole SQLSTATE, or its first two characters for all the rest of a class.
    int code;
};

// numberOf takes the first row that fits, so whole states must precede their class: P0002 finds
// kNoDataFound, while P0001 passes on to the row P0 and becomes kRaisedByUser.
constexpr ErrorNumber kStatementErrors[] = {
    {"0A", kvn::kNotSupported},          {"21000", kvn::kTooManyRows},        {"22001", kvn::kValueTooLarge},
    {"22003", kvn::kNumericOverflow},    {"22007", kvn::kBadDateFormat},      {"22008", kvn::kBadDateFormat},
    {"22012", kvn::kDivisionByZero},     {"22P02", kvn::kInvalidNumber},      {"23502", kvn::kNullNotAllowed},
    {"23503", kvn::kForeignKeyViolated}, {"23505", kvn::kUniqueViolated},     {"23514", kvn::kCheckViolated},
    {"24", kvn::kInvalidCursor},         {"25001", kvn::kTransactionActive},  {"25006", kvn::kReadOnly},
    {"2D", kvn::kTransactionActive},     {"34", kvn::kInvalidCursor},         {"3B", kvn::kNoSuchSavepoint},
    {"3D", kvn::kNoSuchObject},          {"3F", kvn::kNoSuchObject},          {"40P01", kvn::kDeadlock},
    {"42501", kvn::kNotAllowed},         {"42601", kvn::kSyntaxError},        {"42701", kvn::kNameInUse},
    {"42702", kvn::kAmbiguousColumn},    {"42703", kvn::kUnknownIdentifier},  {"42704", kvn::kNoSuchObject},
    {"42710", kvn::kNameInUse},          {"42723", kvn::kNameInUse},          {"42883", kvn::kUnknownIdentifier},
    {"42P01", kvn::kNoSuchTable},        {"42P02", kvn::kUnboundPlaceholder}, {"42P04", kvn::kNameInUse},
    {"42P06", kvn::kNameInUse},          {"42P07", kvn::kNameInUse},          {"53100", kvn::kDiskFull},
    {"53200", kvn::kOutOfMemory},        {"55006", kvn::kResourceBusy},       {"55P03", kvn::kResourceBusy},
    {"57014", kvn::kCancelledByServer},  {"58030", kvn::kInputOutputError},   {"P0002", kvn::kNoDataFound},
    {"P0003", kvn::kTooManyRows},        {"P0", kvn::kRaisedByUser},          {"XX001", kvn::kCorruptDatabase},
    {"XX002", kvn::kCorruptDatabase},
};

// Kept apart because a state can mean something else at a logon: 3D000 is a missing service here,
// but a missing object in a statement.
constexpr ErrorNumber kLogonErrors[] = {
    {"28", kvn::kBadLogon},           {"3D", kvn::kNoSuchService}, {"42501", kvn::kNotAllowed},
    {"53300", kvn::kTooManySessions}, {"57", kvn::kServerDown},
};

int numberOf(std::string_view state, std::span<const ErrorNumber> table) {
    const auto row = std::find_if(table.begin(), table.end(),
                                  [state](const ErrorNumber& number) { return state.starts_with(number.state); });
    // An empty state, as from an error that libpq made itself, starts with none of the prefixes
    // and ends as kDatabaseError.
    return row != table.end() ? row->code : kvn::kDatabaseError;
}

std::size_t numberIn(const PGresult* result, int field) {
    const char* digits = PQresultErrorField(result, field);
    // The server counts positions from 1, so 0 is free to stand for a missing field.
    return digits != nullptr ? std::strtoull(digits, nullptr, 10) : 0;
}

/// libpq tells why it reached no server only in words, but those quote the system's own.
int numberOfUnreachable(std::string_view message) {
    // The system's wording depends on its C library and locale, so the texts to look for are
    // fetched at run time rather than written out here. ENOENT is what a missing Unix socket
    // gives.
    const auto says = [message](std::string_view words) { return message.find(words) != message.npos; };
    if (says(std::generic_category().message(ECONNREFUSED)) || says(std::generic_category().message(ENOENT)))
        return kvn::kServerDown;
    for (const int lookupError : {EAI_NONAME, EAI_AGAIN, EAI_NODATA, EAI_FAIL})
        if (says(gai_strerror(lookupError)))
            return kvn::kUnknownHost;
    // Whatever else kept the connection from being made, such as a timeout, ends here.
    return kvn::kNoListener;
}

/// A server's own reason for refusing a connection.
struct Refusal {
    // Both views point into the message that was searched, so they must not outlive it.
    std::string_view state;
    std::string_view reason;
};

/// With verbose errors a refusal reads "... SEVERITY:  SQLSTATE: message", and its last line is a place in the
/// server's source. None when libpq alone speaks.
std::optional<Refusal> refusalIn(std::string_view message) {
    constexpr std::string_view kBeforeState = ":  ";
    constexpr std::string_view kAfterState = ": ";
    constexpr std::size_t kStateLength = 5;
    // In "FATAL:  28P01: no entry", the search stops behind the two spaces, finds the next ": "
    // exactly five characters on, and so takes 28P01 as the state and "no entry" as the reason. At
    // any other distance it goes on from there to the next candidate. Moving `at` past the match
    // is what lets the loop end.
    for (std::size_t at = 0; (at = message.find(kBeforeState, at)) != message.npos;) {
        at += kBeforeState.size();
        if (message.find(kAfterState, at) != at + kStateLength)
            continue;
        const std::string_view reason = message.substr(at + kStateLength + kAfterState.size());
        return Refusal{message.substr(at, kStateLength), reason.substr(0, reason.find('\n'))};
    }
    return std::nullopt;
}

} // namespace

std::string_view fieldOf(const PGresult* result, int field) {
    const char* text = PQresultErrorField(result, field);
    return text != nullptr ? text : "";
}

std::string messageOf(const PGresult* result) {
    if (PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) == nullptr) // libpq's own
        return PQresultErrorMessage(result);
    std::string message(fieldOf(result, PG_DIAG_MESSAGE_PRIMARY));
    for (const int field : std::initializer_list<int>{PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT})
        if (!fieldOf(result, field).empty())
            message.append("\n").append(fieldOf(result, field));
    return message;
}

ServerFailure failureOf(const PGresult* result, bool breakAsked) {
    const std::string_view state = fieldOf(result, PG_DIAG_SQLSTATE);
    std::string message = messageOf(result);
    // The server gives one state to every cancel; only the one that we asked for is the user's break.
    const bool isBreak = breakAsked && state == sqlstate::kQueryCancelled;
    // A 57014 that the user asked for becomes kCancelled and keeps its plain message; one from a
    // statement timeout gets kCancelledByServer from the table, and with it the prefix below.
    const int number = isBreak ? kvn::kCancelled : numberOf(state, kStatementErrors);
    if (state == sqlstate::kCannotEndTransaction)
        message += "\nStored code and blocks can end a transaction midway only when no earlier work is pending.";
    else if (number == kvn::kCancelledByServer)
        message.insert(0, "the server cancelled the statement: ");
    // The values follow the order of ServerFailure's members, its base first. The texts are
    // copied, since fieldOf's views belong to the result and would dangle once that is cleared.
    return {makeFailure(number, message),
            std::string(state),
            numberIn(result, PG_DIAG_STATEMENT_POSITION),
            std::string(fieldOf(result, PG_DIAG_CONTEXT)),
            std::string(fieldOf(result, PG_DIAG_INTERNAL_QUERY)),
            numberIn(result, PG_DIAG_INTERNAL_POSITION)};
}

Failure logonFailureOf(const PGconn* connection) {
    const std::string_view message = PQerrorMessage(connection);
    // The server's own reason goes first, as it is exact. Without one, a server that wanted a
    // password and got none is a bad logon, which the words alone would have turned into
    // kNoListener.
    if (const std::optional<Refusal> refusal = refusalIn(message))
        return makeFailure(numberOf(refusal->state, kLogonErrors), refusal->reason);
    // Only the first line is shown, but numberOfUnreachable gets the whole message, since libpq
    // may report several addresses that it tried on separate lines.
    const std::string_view firstLine = message.substr(0, message.find('\n'));
    return makeFailure(PQconnectionNeedsPassword(connection) ? kvn::kBadLogon : numberOfUnreachable(message),
                       firstLine);
}

bool serverAnswered(const PGconn* connection) {
    return PQconnectionNeedsPassword(connection) != 0 || refusalIn(PQerrorMessage(connection)).has_value();
}

Failure contactLost(std::string_view reason) {
    std::string message = "contact with the server was lost";
    // libpq often adds lines of explanation to its reason; the first is enough here.
    if (!reason.empty())
        message.append(": ").append(reason.substr(0, reason.find('\n')));
    return makeFailure(kvn::kContactLost, message);
}

Failure instanceDown() {
    return makeFailure(kvn::kServerDown, "the instance is not running");
}

// Has the same number as a break that the server confirms in failureOf, so callers need not tell
// the two apart.
Failure cancelled() {
    return makeFailure(kvn::kCancelled, "the statement was cancelled");
}

} // namespace qorbel::postgres
