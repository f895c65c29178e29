#pragma once

// What the call interface needs of a database. Every function here reports a failure by throwing Failure.

#include "kvx/connection.h"
#include "kvx/failure.h"
#include "kvx/instance.h"
#include "kvx/object_name.h"
#include "kvx/output_buffer.h"
#include "kvx/rows.h"
#include "kvx/sql_scanner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qorbel {

class BulkAccess;

/// What stands behind one placeholder name while a statement runs.
struct Parameter {
    std::string name; ///< Without the colon.
    KvxType type = KvxType::Varchar2;
    std::uint32_t maxBytes = 0;
    std::uint32_t maxChars = 0;
    std::optional<std::string> value{}; ///< Nothing for NULL.
    Rows cursor{};                      ///< Of a Cursor: set it to hand the variable an open query.
    bool assigned = false;

    /// Gives the variable a new value, which it keeps if the whole statement succeeds. Throws when the value does not
    /// fit, so call it while the statement can still be undone.
    void assign(const KvxValue& newValue);
};

/// One statement to run.
struct Request {
    const ScannedSql& sql;
    std::span<Parameter> parameters{}; ///< It may hold more names than the statement uses.
    bool describeOnly = false; ///< Do not run it: only check it and, for a query, give its columns with no rows.

    /// The parameter of a placeholder, named with or without its colon. Throws when there is none.
    Parameter& parameter(std::string_view placeholder) const;
};

/// What a statement did.
struct Outcome {
    std::uint64_t rowsChanged = 0;
    /// The one result of a query; for any other statement its implicit results. The changes of a statement are complete
    /// when it returns, whether or not these are read.
    std::vector<Rows> results{};
    std::vector<KvxErrorRecord> warnings{};
    std::optional<KvxFunction> function{}; ///< Only when the database knows better than the scanner.

    /// The outcome of a query.
    static Outcome of(Rows rows);
};

/// The statistics that tracing asks for, by their numbers.
enum class Statistic {
    RecursiveCalls = 1,
    BlockGets,
    ConsistentGets,
    PhysicalReads,
    RedoSize,
    BytesSent,     ///< By the server.
    BytesReceived, ///< By the server.
    RoundTrips,
    MemorySorts,
    DiskSorts,
};

struct StatisticValue {
    Statistic statistic;
    std::uint64_t total;
};

/// What the layer lends a driver for as long as it lives.
struct DriverContext {
    KvxAccess access = KvxAccess::Full;
    KvxServerFacts facts; ///< For the driver to fill in.
    OutputBuffer output;
};

/// One attached database, with at most one session at a time.
///
/// A driver keeps four promises about transactions. Changes wait for a commit. A failed statement undoes only itself,
/// and where the database drops more, noteTransactionLost says so. Nothing but commit() and a COMMIT statement commits.
/// A session that has only read holds no transaction or lock once its row sources are gone.
///
/// Several row sources may be open at once, with other statements and commits running between their rows. The layer
/// destroys them all before endSession.
class Driver {
public:
    explicit Driver(DriverContext& lent) : context(lent) {}
    virtual ~Driver() = default;

    DriverContext& context;

    /// The database's name, for messages.
    virtual std::string_view name() const = 0;
    virtual SqlDialect dialect() const = 0;

    /// Makes sure that the database answers before anyone logs on, and fills in the facts that need no password.
    /// Throws when it does not answer.
    virtual void probe() {}

    /// Logs on, and returns the warnings.
    virtual std::vector<KvxErrorRecord> beginSession(const KvxLogon& logon) = 0;

    /// Logs off, dropping what is not committed. Harmless without a session.
    virtual void endSession() noexcept = 0;

    /// False once contact with the server has been lost.
    virtual bool isAlive() const { return true; }

    virtual void changePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword) = 0;

    /// Runs one statement or block as it was typed. The offset of a failure counts from the start of request.sql.text.
    virtual Outcome execute(const Request& request) = 0;

    /// Runs a statement and commits it.
    virtual Outcome executeAndCommit(const Request& request);

    /// Answers one of the interpreter's own statements from this driver's table (kvx/own_answers.h). Given nothing, the
    /// layer tries the answers that all drivers share, and then execute. ALTER SESSION comes here too, whoever wrote
    /// it.
    virtual std::optional<Outcome> answerOwn(const Request& request) = 0;

    /// Opens the cursor that a fetched value of type Cursor names.
    virtual Rows openCursor(std::string_view cursorName);

    /// Looks an object up; nothing when there is none of that name.
    virtual std::optional<KvxObject> describe(const ObjectName& objectName) = 0;

    /// The number by which the database knows a schema; nothing when there is none of that name.
    virtual std::optional<std::uint64_t> findSchema(const SqlName& schemaName) = 0;

    /// Splits a value of an object or collection type into an empty `instance`.
    virtual void readObject(const KvxObjectType& type, std::string_view value, KvxInstance& instance);

    /// The calls of kvx/instance.h, which a database without an instance refuses. The first two return warnings.
    virtual std::vector<KvxErrorRecord> startInstance(const KvxStartup& startup, KvxTextSink progress);
    virtual std::vector<KvxErrorRecord> stopInstance(KvxShutdownMode mode);
    virtual KvxArchiveState archiveLog(const KvxArchiveRequest& request);
    virtual void debug(std::string_view text, std::span<const std::string_view> words, KvxTextSink output);

    /// The means to read and load whole tables, for kvx/precomp.h.
    virtual std::unique_ptr<BulkAccess> bulkAccess();

    virtual void commit() = 0;
    virtual void rollback() = 0;

    /// Stops the running statement or fetch. Called at any time, from any thread or from a signal handler.
    virtual void cancel() noexcept = 0;

    /// Called before each piece of work that a user starts, so that an earlier cancel does not stop it.
    virtual void forgetCancel() noexcept {}

    /// Marks the point to which undoBlock goes back; keepBlock or undoBlock follows. For kvx/straight_block.h.
    virtual void beginBlock() = 0;

    /// Keeps the work since beginBlock as part of the transaction, and with it any savepoint that the block made. When
    /// it throws, the block is still open.
    virtual void keepBlock(bool madeSavepoint) = 0;

    /// Undoes the work since beginBlock, which the database may have dropped already.
    virtual void undoBlock() noexcept = 0;

    /// The plan of a statement, line by line and indented by blanks, without running it. Its parameters are all NULL
    /// unless the caller bound them.
    virtual std::vector<std::string> explain(const Request& request) = 0;

    /// The session's running totals of the statistics that can truly be measured, in the order of their numbers.
    virtual std::vector<StatisticValue> statistics() = 0;

    /// The number by which the database knows this session.
    virtual std::uint64_t sessionId() = 0;
};

std::unique_ptr<Driver> makeSqliteDriver(DriverContext& context, const ConnectTarget& target);
std::unique_ptr<Driver> makePostgresDriver(DriverContext& context, const ConnectTarget& target);

/// Makes the driver for an identifier (empty: the default one), minding context.access.
std::unique_ptr<Driver> makeDriver(DriverContext& context, std::string_view identifier);

/// While it lives, every connection of the process that attaches to `identifier` gets its driver from `factory`.
class DriverRegistration {
public:
    using Factory = std::function<std::unique_ptr<Driver>(DriverContext&)>;

    DriverRegistration(std::string identifier, Factory factory);
    ~DriverRegistration();
    DriverRegistration(const DriverRegistration&) = delete;
    DriverRegistration& operator=(const DriverRegistration&) = delete;

private:
    std::string identifier_;
};

} // namespace qorbel
