#pragma once

#include "kvx/postgres/logon.h"
#include "kvx/postgres/session.h"

namespace qorbel::postgres {

class Cluster;

class PostgresDriver final : public Driver {
public:
    PostgresDriver(DriverContext& lent, ConnectTarget target) : Driver(lent), target_(std::move(target)) {}

    /// Throws when nobody is logged on, or the instance is idle.
    Session& session();

    /// Each throws unless it is so.
    void requirePrivilege() const;
    void requireStopped() const;

    std::string_view name() const override { return "PostgreSQL"; }
    SqlDialect dialect() const override { return SqlDialect::Postgres; }

    void probe() override;
    std::vector<KvxErrorRecord> beginSession(const KvxLogon& logon) override;
    void endSession() noexcept override;
    bool isAlive() const override { return !session_ || idle_ || session_->channel.isAlive(); }
    void changePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword) override;

    Outcome execute(const Request& request) override;
    Outcome executeAndCommit(const Request& request) override;
    std::optional<Outcome> answerOwn(const Request& request) override;
    Rows openCursor(std::string_view cursorName) override;
    std::unique_ptr<BulkAccess> bulkAccess() override;

    std::optional<KvxObject> describe(const ObjectName& objectName) override;
    std::optional<std::uint64_t> findSchema(const SqlName& schemaName) override;
    void readObject(const KvxObjectType& type, std::string_view value, KvxInstance& instance) override;

    std::vector<KvxErrorRecord> startInstance(const KvxStartup& startup, KvxTextSink progress) override;
    std::vector<KvxErrorRecord> stopInstance(KvxShutdownMode mode) override;
    KvxArchiveState archiveLog(const KvxArchiveRequest& request) override;

    void commit() override;
    void rollback() override;
    void cancel() noexcept override { cancel_ = true; }
    void forgetCancel() noexcept override { cancel_ = false; }

    void beginBlock() override { session().beginBlock(); }
    void keepBlock(bool madeSavepoint) override { session().keepBlock(madeSavepoint); }
    void undoBlock() noexcept override { session_->undoBlock(); }

    std::vector<std::string> explain(const Request& request) override;
    std::vector<StatisticValue> statistics() override;
    std::uint64_t sessionId() override;

private:
    Outcome withWarnings(const std::function<Outcome()>& work);
    Outcome dispatch(const Request& request);
    void checkOldPassword(const Credentials& claimed);
    Credentials sessionCredentials();
    void beginIdleSession(Failure& serverDown);
    bool hasPendingWork() { return !idle_ && session().hasPendingWork(); }
    std::vector<KvxErrorRecord> hangUpAnd(Callback<void()> control);
    Cluster ownCluster();
    Failure noServer();

    ConnectTarget target_;
    CancelFlag cancel_ = false;
    std::optional<Session> session_;
    std::string user_; ///< The session's, as libpq logged it on.
    Secret changedPassword_{
        heapMemory()}; ///< Set once PASSWORD has changed the session's own: libpq's is then the old one.
    bool privileged_ = false;
    bool idle_ = false;     ///< Logged on to the local cluster, with no server to talk to.
    bool stopping_ = false; ///< Idle since a SHUTDOWN NORMAL that the user stopped waiting for.
    std::string refusal_;   ///< Idle at a cluster that runs: the reason it gave for letting no session in.
};

} // namespace qorbel::postgres
