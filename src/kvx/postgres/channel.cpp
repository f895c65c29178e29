/*
 * Queues commands in libpq's pipeline, marks the end of a batch, and takes the results in the
 * order of the commands. The usual path is send, endBatch, then receive or finishBatch up to the
 * sync result that clears awaitingBatch_; a new command before that costs the connection. A COPY
 * leaves pipeline mode in beginCopyIn and returns to it in finishCopyIn. Waits for results and for
 * room to send go through short polls, so that the shared cancel flag is noticed and passed to the
 * server. A failed statement leaves the channel usable, whereas loseContact drops the connection
 * for good.
 */
#include "kvx/postgres/channel.h"

#include "kvx/scope.h"
#include "kvx/text.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

namespace qorbel::postgres {
namespace {

constexpr int kPollMilliseconds = 50;
constexpr std::size_t kCopyMessageBytes = 64 << 10;

// A cancel hits whichever command of a batch is running, and one that hit the SAVEPOINT before a statement would cost
// the whole transaction. So a batch that is about to end by itself is left to do so.
constexpr int kCancelGraceMilliseconds = 150;
constexpr int kCancelRepeatMilliseconds = 500;
constexpr int kCancelReasonSize = 256;

// Uses the steady clock, so that a change of the system's time cannot move a cancel that is due.
std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

/// Arguments as libpq takes them.
struct ArgumentArrays {
    // The pointers borrow from `arguments`, which must outlive the libpq call. A null pointer
    // means SQL NULL; an empty string keeps a valid pointer and length 0.
    explicit ArgumentArrays(const std::vector<Argument>& arguments) : count(static_cast<int>(arguments.size())) {
        for (const Argument& argument : arguments) {
            types.push_back(argument.type);
            values.push_back(argument.value ? argument.value->c_str() : nullptr);
            lengths.push_back(argument.value ? static_cast<int>(argument.value->size()) : 0);
            // For a text argument libpq ignores the length and reads up to the first NUL; only a
            // bytea goes in binary, with its length respected.
            binary.push_back(argument.type == oid::kBytea);
        }
    }

    int count;
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> binary;
};

} // namespace

Traffic wireTrafficOf(std::string_view sql, std::string_view tag) {
    // Each message is a type byte and a 4-byte length, and then: Parse the unnamed statement, the text and no
    // parameter types; Bind the unnamed portal and statement, no formats or values, and one result format; Describe
    // the portal; Execute it with no row limit. Back come ParseComplete, BindComplete, NoData and CommandComplete.
    constexpr std::uint64_t kHeader = 5;
    constexpr std::uint64_t kParse = kHeader + 1 + 1 + 2;
    constexpr std::uint64_t kBind = kHeader + 1 + 1 + 2 + 2 + 2 + 2;
    constexpr std::uint64_t kDescribe = kHeader + 1 + 1;
    constexpr std::uint64_t kExecute = kHeader + 1 + 4;
    // For "BEGIN" with the tag "BEGIN", the server sends 4 * 5 + 5 + 1 = 26 bytes and receives 9 +
    // 5 + 15 + 7 + 10 = 46.
    return {.bytesFromServer = 4 * kHeader + tag.size() + 1,
            .bytesToServer = kParse + sql.size() + kBind + kDescribe + kExecute};
}

bool awaitSocket(const PGconn* connection, short events) {
    pollfd socket{PQsocket(connection), events, 0};
    // poll skips a negative descriptor and would just time out, so a closed socket counts as
    // ready: the caller then reads from it and learns of the failure.
    return socket.fd < 0 || poll(&socket, 1, kPollMilliseconds) > 0;
}

std::string quoteName(std::string_view name) {
    std::string quoted = "\"";
    // A quote inside the name is doubled: a"b becomes "a""b".
    for (const char c : name)
        quoted.append(c == '"' ? 2 : 1, c);
    return quoted + '"';
}

std::string foldName(std::string_view written) {
    if (written.starts_with('"'))
        return unquoteSql({SqlToken::Kind::QuotedName, written});
    std::string name(written);
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    return name;
}

void refuseNul(std::string_view text) {
    if (text.find('\0') != text.npos)
        throw notSupported("a NUL character in a text", "PostgreSQL");
}

Channel::Channel(Connection connection, CancelFlag& cancel, OutputBuffer& output)
    : connection_(std::move(connection)), cancel_(cancel), output_(output) {
    // libpq keeps this raw pointer for as long as the connection lives, so the channel must stay
    // at its address.
    PQsetNoticeReceiver(connection_.get(), receiveNotice, this);
    check(PQenterPipelineMode(connection_.get()));
}

// The view points into libpq's own storage, which a new report of the setting can replace; copy it
// before more traffic.
std::string_view Channel::setting(const char* name) const {
    const char* value = PQparameterStatus(connection(), name);
    return value != nullptr ? value : "";
}

void Channel::send(const Command& command) {
    const ArgumentArrays arguments(command.arguments);
    beginCommand();
    switch (command.kind) {
    case Command::Kind::Run:
        return check(PQsendQueryParams(connection(), command.sql.c_str(), arguments.count, arguments.types.data(),
                                       arguments.values.data(), arguments.lengths.data(), arguments.binary.data(), 0));
    case Command::Kind::Prepare:
        return check(PQsendPrepare(connection(), command.preparedName, command.sql.c_str(), arguments.count,
                                   arguments.types.data()));
    case Command::Kind::Describe:
        return check(PQsendDescribePrepared(connection(), command.preparedName));
    }
}

void Channel::send(const char* sql) {
    beginCommand();
    check(PQsendQueryParams(connection(), sql, 0, nullptr, nullptr, nullptr, nullptr, 0));
}

void Channel::endBatch() {
    check(PQpipelineSync(connection()));
    awaitingBatch_ = true;
    // The grace period starts afresh for each batch.
    cancelDue_ = 0;
    ++roundTrips_;
}

void Channel::expectSingleRows() {
    PQsetSingleRowMode(connection());
}

Result Channel::receive() {
    Result result = take();
    if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR)
        fail(result.get());
    return result;
}

Result Channel::receiveUninterrupted() {
    const ScopedValue uninterrupted(cancellable_, false);
    return receive();
}

// Needs a batch that endBatch has closed. For results A, B and the sync it returns B, since the
// sync clears awaitingBatch_ before it could be stored; an empty batch gives null.
Result Channel::finishBatch() {
    Result last;
    for (Result result = receive(); awaitingBatch_; result = receive())
        last = std::move(result);
    return last;
}

void Channel::tidy(std::initializer_list<const char*> statements) {
    const ScopedValue uninterrupted(cancellable_, false);
    for (const char* sql : statements)
        send(sql);
    endBatch();
    finishBatch();
}

bool Channel::restoreEncoding() {
    // A SQL_ASCII database holds bytes of no known encoding, which the server would refuse to send as UTF-8.
    const bool bare = setting("server_encoding") == "SQL_ASCII";
    if (setting("client_encoding") == (bare ? "SQL_ASCII" : "UTF8"))
        return false;
    tidy({bare ? "SET client_encoding = SQL_ASCII" : "SET client_encoding = UTF8"});
    return true;
}

void Channel::warn(KvxErrorRecord warning) {
    // Only neighbours are compared: A, A, B, A is kept as A, B, A.
    if (warnings_.empty() || warnings_.back().text != warning.text)
        warnings_.push_back(std::move(warning));
}

void Channel::beginCopyIn(const std::string& statements) {
    beginCommand();
    // PQsendQuery is refused in pipeline mode, and the mode can be left only when no results are
    // outstanding.
    check(PQexitPipelineMode(connection()));
    check(PQsendQuery(connection(), statements.c_str()));
    cancelDue_ = 0;
    ++roundTrips_;
    // The statements ended or failed before any COPY opened. finishCopyIn restores pipeline mode
    // and throws the error kept, if there is one; otherwise isCopying() stays false.
    if (!takeResults(UntilCopyIn::Yes)) {
        finishCopyIn();
        return;
    }
    // It never blocks, since a server that waits for a lock reads nothing, and must still get a cancel.
    check(PQsetnonblocking(connection(), 1) == 0);
    copying_ = true;
}

bool Channel::takeResults(UntilCopyIn until) {
    while (true) {
        waitForResult();
        Result result(PQgetResult(connection()));
        if (!result)
            return false;
        if (until == UntilCopyIn::Yes && PQresultStatus(result.get()) == PGRES_COPY_IN)
            return true;
        // Reading goes on after an error, because libpq accepts a new command only once the null
        // result has come.
        if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && !copyError_)
            copyError_ = std::move(result);
    }
}

/// A failure may have closed the COPY already; what would follow it is refused.
void Channel::requireOpenCopy() const {
    if (!copying_)
        throw makeFailure(kvn::kDatabaseError, "the copy had been given up");
}

void Channel::putCopyData(std::string_view data) {
    requireOpenCopy();
    // 150,000 bytes go as 65,536, 65,536 and 18,928; each part fits the int that libpq takes, and
    // empty data sends nothing.
    for (std::size_t at = 0; at < data.size(); at += kCopyMessageBytes) {
        const std::string_view part = data.substr(at, kCopyMessageBytes);
        sendOff(PQputCopyData(connection(), part.data(), static_cast<int>(part.size())));
    }
}

void Channel::endCopyIn() {
    requireOpenCopy();
    sendOff(PQputCopyEnd(connection(), nullptr));
    finishCopyIn();
}

/// A server that waits for a lock reads nothing, the end of the data included, until it is cancelled.
void Channel::abandonCopyIn() {
    // Overrides an uninterrupted scope around the call, since raising the flag is what makes
    // passCancelOn free a server stuck on a lock. The flag is lowered on leaving, or it would stop
    // the next command.
    const ScopedValue cancellable(cancellable_, true);
    cancel_ = true;
    const ScopeExit forgotten([this] { cancel_ = false; });
    sendOff(PQputCopyEnd(connection(), "the copy was given up"));
    finishCopyIn();
}

void Channel::sendOff(int queued) {
    check(queued == 1);
    for (int unsent = 0; (unsent = PQflush(connection())) != 0;) {
        check(unsent == 1);
        passCancelOn();
        // Input is read while sending, because a server blocked on sending its own messages would
        // take no more data, and both sides would wait for ever.
        if (awaitSocket(connection(), POLLIN | POLLOUT))
            check(PQconsumeInput(connection()));
    }
}

/// Takes the results of the statements after the COPY, and is back in pipeline mode.
void Channel::finishCopyIn() {
    // When no COPY was opened, the socket was never made non-blocking and no second round trip
    // took place.
    if (std::exchange(copying_, false)) {
        check(PQsetnonblocking(connection(), 0) == 0);
        ++roundTrips_;
    }
    takeResults(UntilCopyIn::No);
    check(PQenterPipelineMode(connection()));
    // Thrown last, when the channel is back in pipeline mode and can be used again. The move also
    // empties copyError_ for the next COPY.
    if (const Result error = std::move(copyError_))
        fail(error.get());
}

Traffic Channel::traffic() const {
    tcp_info tcp{};
    socklen_t size = sizeof tcp;
    // Fails on a Unix socket, where only the round trips are known.
    if (getsockopt(PQsocket(connection()), IPPROTO_TCP, TCP_INFO, &tcp, &size) != 0)
        return {roundTrips_};
    return {roundTrips_, tcp.tcpi_bytes_received, tcp.tcpi_bytes_acked};
}

void Channel::receiveNotice(void* channel, const PGresult* notice) noexcept try {
    Channel& self = *static_cast<Channel*>(channel);
    // The severity is read untranslated, so the test holds in any server language. A warning with
    // a context goes to the output, like a plain notice.
    const bool serversWarning =
        fieldOf(notice, PG_DIAG_SEVERITY_NONLOCALIZED) == "WARNING" && fieldOf(notice, PG_DIAG_CONTEXT).empty();
    if (serversWarning)
        self.warn(failureOf(notice).error.records.front());
    else
        self.output_.putLine(messageOf(notice));
} catch (const std::bad_alloc&) {
    // Nothing may be thrown through libpq.
}

void Channel::beginCommand() {
    if (!connection_)
        throw contactLost({});
    if (copying_)
        loseContact("a copy into it was still open");
    if (awaitingBatch_)
        loseContact("its answer to an earlier statement could not be read");
}

// Takes libpq's 1 for success and 0 for failure; callers of functions with other conventions pass
// a comparison.
void Channel::check(int succeeded) {
    if (succeeded == 0)
        loseContact(PQerrorMessage(connection()));
}

// Leaves libpq at the start of the next result. A single row and a sync have no null result after
// them, so only the default case takes one; reading it elsewhere would upset the order.
Result Channel::take() {
    waitForResult();
    Result result(PQgetResult(connection()));
    if (!result)
        loseContact(PQerrorMessage(connection()));
    switch (PQresultStatus(result.get())) {
    case PGRES_SINGLE_TUPLE:
        break;
    case PGRES_PIPELINE_SYNC:
        awaitingBatch_ = false;
        break;
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
        loseContact("it began to copy data");
    default:
        PQclear(PQgetResult(connection())); // The null result that ends each command.
    }
    return result;
}

void Channel::waitForResult() {
    while (PQisBusy(connection()) != 0) {
        passCancelOn();
        if (awaitSocket(connection(), POLLIN))
            check(PQconsumeInput(connection()));
    }
}

// With the flag first seen at 1000 ms, the request goes out from 1150 on, and again about every
// 500 ms while the wait lasts. The flag stays set here; a nonzero cancelDue_ tells fail that a
// cancel was wanted.
void Channel::passCancelOn() {
    if (!cancellable_ || !cancel_)
        return;
    if (cancelDue_ == 0)
        cancelDue_ = steadyMilliseconds() + kCancelGraceMilliseconds;
    if (steadyMilliseconds() < cancelDue_)
        return;
    const std::unique_ptr<PGcancel, Freer<PQfreeCancel>> request(PQgetCancel(connection()));
    char reason[kCancelReasonSize];
    PQcancel(request.get(), reason, sizeof reason);
    cancelDue_ = steadyMilliseconds() + kCancelRepeatMilliseconds;
}

void Channel::fail(const PGresult* error) {
    const std::string_view severity = fieldOf(error, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity == "FATAL" || severity == "PANIC" || !isAlive())
        loseContact(messageOf(error));
    // Takes the skipped commands' results up to the sync, so that the next batch starts clean. It
    // calls take, not receive, which would come back here on another error.
    while (awaitingBatch_)
        take();
    // Read after the loop, during which a cancel may still be noticed.
    const bool breakAsked = cancelDue_ != 0;
    if (breakAsked)
        cancel_ = false;
    throw failureOf(error, breakAsked);
}

void Channel::loseContact(std::string_view reason) {
    // Built before the reset, since `reason` may point into the connection's own error buffer,
    // which PQfinish frees.
    const Failure failure = contactLost(reason);
    connection_.reset();
    awaitingBatch_ = false;
    copying_ = false;
    copyError_.reset();
    throw failure;
}

} // namespace qorbel::postgres
