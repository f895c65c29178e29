#pragma once

// What stands behind the handles of the call interface.

#include "kvx/driver.h"
#include "kvx/statement.h"

#include <atomic>
#include <map>

namespace qorbel {

/// A connection's state, shared with its statements so that they can outlive it.
struct Link {
    /// A logon that a change of password can complete.
    struct ExpiredLogon {
        std::string user;
        KvxAsCode privilege;
    };

    DriverContext context;
    std::unique_ptr<Driver> driver;
    bool inSession = false;
    std::optional<ExpiredLogon> expiredLogon;
    KvxLanguage language;
    std::map<std::string, std::vector<std::string>, std::less<>> plans; ///< By statement id.
    std::vector<StatementState*> statements;                            ///< Those of the current session.

    // A break takes no lock, so the driver is withdrawn from it, and breaks are waited out, before it is destroyed.
    std::atomic<Driver*> breakTarget = nullptr;
    std::atomic<int> breaksUnderWay = 0;

    /// The driver of the open session. Throws when there is none.
    Driver& session() const;
};

/// A prepared statement or an open cursor.
struct StatementState {
    explicit StatementState(std::shared_ptr<Link> owner);
    ~StatementState();
    StatementState(const StatementState&) = delete;
    StatementState& operator=(const StatementState&) = delete;

    /// Gives up the rows and results of the last execute.
    void dropRows() noexcept;

    std::shared_ptr<Link> link;
    bool orphaned = false; ///< Its session has ended.

    std::string text;
    ScannedSql sql;
    KvxOrigin origin = KvxOrigin::User;
    KvxFunction function = KvxFunction::Select;
    std::vector<std::string> placeholders;
    std::vector<KvxVariable*> variables;       ///< By placeholder; null while it is unbound.
    std::map<std::size_t, KvxVariable> inputs; ///< The variables behind the texts that were bound as copies.

    std::vector<KvxColumn> columns;
    std::vector<KvxValue> row;
    std::uint64_t rowCount = 0;
    Rows rows;
    bool moreRows = false;
    std::vector<Rows> implicitResults;
};

/// Throws for a text of which a database would run only a part.
void checkOneStatement(const ScannedSql& sql);

/// Runs the body of a call-interface function: empties the error handle, and fills it from a failure.
template <class Body>
KvxStatus guardCall(KvxError& error, Body body) {
    error.records.clear();
    error.offset = 0;
    try {
        return body();
    } catch (Failure& failure) {
        error = std::move(failure.error);
        return KvxStatus::Error;
    }
}

/// The status of a call that succeeded, whose warnings go into the error handle.
inline KvxStatus succeedWith(KvxError& error, std::vector<KvxErrorRecord> warnings) {
    if (warnings.empty())
        return KvxStatus::Success;
    error.records = std::move(warnings);
    return KvxStatus::SuccessWithInfo;
}

} // namespace qorbel
