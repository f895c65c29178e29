// One connection to a PostgreSQL server, in pipeline mode: commands are sent in batches, each a round trip.
#pragma once

#include "kvx/driver.h"
#include "kvx/postgres/errors.h"

#include <atomic>
#include <initializer_list>
#include <utility>

namespace qorbel::postgres {

template <auto Free>
struct Freer {
    template <class T>
    void operator()(T* object) const {
        Free(object);
    }
};

using Connection = std::unique_ptr<PGconn, Freer<PQfinish>>;
using Result = std::unique_ptr<PGresult, Freer<PQclear>>;

/// Set, from anywhere, to stop the work in hand. Whoever gives up because of it clears it.
using CancelFlag = std::atomic<bool>;

/// The built-in types that we tell apart.
namespace oid {
constexpr Oid kInferred = 0; ///< Of an argument: the server chooses, as for a quoted literal.
constexpr Oid kBytea = 17;
constexpr Oid kBigint = 20;
constexpr Oid kSmallint = 21;
constexpr Oid kInteger = 23;
constexpr Oid kText = 25;
constexpr Oid kOid = 26;
constexpr Oid kXml = 142;
constexpr Oid kReal = 700;
constexpr Oid kDouble = 701;
constexpr Oid kChar = 1042;
constexpr Oid kVarchar = 1043;
constexpr Oid kDate = 1082;
constexpr Oid kTime = 1083;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampWithZone = 1184;
constexpr Oid kTimeWithZone = 1266;
constexpr Oid kNumeric = 1700;
constexpr Oid kRefcursor = 1790;
constexpr Oid kVoid = 2278;
} // namespace oid

/// The value of one $n: text, or the raw bytes of a bytea.
struct Argument {
    std::optional<std::string> value;
    Oid type = oid::kInferred;
};

struct Command {
    enum class Kind { Run, Prepare, Describe };

    std::string sql;
    std::vector<Argument> arguments{};
    Kind kind = Kind::Run;
    const char* preparedName = "";
};

/// What has crossed the connection. Only TCP counts its bytes.
struct Traffic {
    std::uint64_t roundTrips = 0;
    std::optional<std::uint64_t> bytesFromServer{};
    std::optional<std::uint64_t> bytesToServer{};
};

/// The bytes that a command without arguments adds to a batch, and those of its answer when it returns no rows and
/// reports `tag`: what the protocol's messages take on the wire. It makes no round trip: it travels in a batch.
Traffic wireTrafficOf(std::string_view sql, std::string_view tag);

/// A value of a result.
inline KvxValue valueAt(const PGresult* result, int row, int column) {
    const auto length = static_cast<std::size_t>(PQgetlength(result, row, column));
    return {{PQgetvalue(result, row, column), length}, length == 0 && PQgetisnull(result, row, column) != 0};
}

/// Waits a moment for the connection's socket to be ready for poll's `events`; false when it is not yet.
bool awaitSocket(const PGconn* connection, short events);

/// A name in double quotes.
std::string quoteName(std::string_view name);

/// The name that a word or a name in double quotes stands for.
std::string foldName(std::string_view written);

/// Throws when a text holds a NUL, at which libpq would cut it short without a word.
void refuseNul(std::string_view text);

class Channel {
public:
    /// The server's notices become lines of `output`.
    Channel(Connection connection, CancelFlag& cancel, OutputBuffer& output);
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    PGconn* connection() const { return connection_.get(); }
    bool isAlive() const { return PQstatus(connection()) == CONNECTION_OK; }

    /// A setting that the server reports by itself; empty for any other.
    std::string_view setting(const char* name) const;

    /// Adds a command to the batch.
    void send(const Command& command);
    void send(const char* sql);

    /// Sends the batch off. A failed command makes the server skip the rest of it.
    void endBatch();

    /// Has the next command's rows come one a result, and then a last result without any.
    void expectSingleRows();

    /// The next result. A failure is thrown, and ends the batch.
    Result receive();

    /// The next result, which no cancel is passed on to before it has come.
    Result receiveUninterrupted();

    /// Takes what is left of the batch, and returns its last result.
    Result finishBatch();

    /// Runs a batch of our own, which no cancel interrupts.
    void tidy(std::initializer_list<const char*> statements);

    /// Has text cross the connection as UTF-8, if it does not; returns whether that took a change.
    bool restoreEncoding();

    void warn(KvxErrorRecord warning);

    /// Runs statements of which one is a COPY .. FROM STDIN, up to the point where the server waits for its data. That
    /// cannot be part of a batch, and nothing else is sent until endCopyIn or abandonCopyIn.
    void beginCopyIn(const std::string& statements);

    /// Hands the server more of the COPY's data. It works on it while the caller goes on.
    void putCopyData(std::string_view data);

    /// Ends the data, and waits for the statements to finish.
    void endCopyIn();

    /// Fails the COPY on purpose, and waits for the statements to end. The failure is the caller's to handle.
    void abandonCopyIn();

    bool isCopying() const { return copying_; }

    /// Takes the warnings that the server itself, rather than stored code, gave since the last call.
    std::vector<KvxErrorRecord> takeWarnings() { return std::exchange(warnings_, {}); }

    Traffic traffic() const;

private:
    static void receiveNotice(void* channel, const PGresult* notice) noexcept;
    void beginCommand();
    void check(int succeeded);
    Result take();
    void requireOpenCopy() const;
    void sendOff(int queued);
    void finishCopyIn();
    enum class UntilCopyIn : bool { No, Yes };
    /// Takes the results that the server sends, keeping the first error for later, until there are no more or, when
    /// asked, until one that opens a COPY: true for that one.
    bool takeResults(UntilCopyIn until);
    void waitForResult();
    void passCancelOn();
    [[noreturn]] void fail(const PGresult* error);
    [[noreturn]] void loseContact(std::string_view reason);

    Connection connection_;
    CancelFlag& cancel_;
    OutputBuffer& output_;
    std::vector<KvxErrorRecord> warnings_;
    std::uint64_t roundTrips_ = 0;
    std::int64_t cancelDue_ = 0; ///< When to ask the server to cancel, in steady milliseconds; 0 until that is wanted.
    bool cancellable_ = true;
    bool awaitingBatch_ = false;
    bool copying_ = false;
    Result copyError_; ///< The first failure among the statements around a COPY.
};

} // namespace qorbel::postgres
