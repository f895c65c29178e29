#include "kvx/connection.h"

#include "kvx/link.h"
#include "kvx/scope.h"

#include <thread>

namespace qorbel {
namespace {

Driver& attachedDriver(const Link& link) {
    if (!link.driver)
        throw makeFailure(kvn::kNotLoggedOn, "no database is attached");
    return *link.driver;
}

void closeStatements(Link& link) noexcept {
    for (StatementState* statement : link.statements) {
        statement->dropRows();
        statement->orphaned = true;
    }
    link.statements.clear();
}

void dropSession(Link& link) noexcept {
    closeStatements(link);
    if (link.driver)
        link.driver->endSession();
    link.inSession = false;
    link.expiredLogon.reset();
    link.language = {};
    link.plans.clear();
    link.context.output.disable();
}

void detach(Link& link) noexcept {
    link.breakTarget = nullptr;
    while (link.breaksUnderWay != 0)
        std::this_thread::yield();
    dropSession(link);
    link.driver.reset();
    link.context.facts = {};
}

KvxStatus beginSession(KvxError& error, Link& link, const KvxLogon& logon) {
    Driver& driver = attachedDriver(link);
    if (link.inSession)
        throw makeFailure(kvn::kNotAllowed, "the connection has a session already");
    driver.forgetCancel();
    std::vector<KvxErrorRecord> warnings = driver.beginSession(logon);
    link.inSession = true;
    return succeedWith(error, std::move(warnings));
}

KvxStatus endTransaction(KvxError& error, KvxConnection& connection, void (Driver::*end)()) {
    return guardCall(error, [&] {
        Driver& driver = connection.link()->session();
        driver.forgetCancel();
        (driver.*end)();
        return KvxStatus::Success;
    });
}

} // namespace

Driver& Link::session() const {
    if (!inSession)
        throw makeFailure(kvn::kNotLoggedOn, "no session is open");
    return *driver;
}

KvxConnection::KvxConnection() : link_(std::make_shared<Link>()) {}

KvxConnection::~KvxConnection() {
    detach(*link_);
}

bool KvxConnection::isAlive() const {
    return link_->driver && link_->driver->isAlive();
}

const KvxServerFacts& KvxConnection::facts() const {
    return link_->context.facts;
}

const KvxLanguage& KvxConnection::language() const {
    return link_->language;
}

void KvxConnection::setAccess(KvxAccess access) {
    link_->context.access = access;
}

KvxStatus KVXServerAttach(KvxError& error, KvxConnection& connection, std::string_view identifier, KvxAttachMode mode) {
    return guardCall(error, [&] {
        Link& link = *connection.link();
        detach(link);
        link.driver = makeDriver(link.context, identifier);
        link.breakTarget = link.driver.get();
        try {
            if (mode == KvxAttachMode::Probe)
                link.driver->probe();
        } catch (...) {
            detach(link);
            throw;
        }
        return KvxStatus::Success;
    });
}

KvxStatus KVXServerDetach(KvxError& error, KvxConnection& connection) {
    return guardCall(error, [&] {
        detach(*connection.link());
        return KvxStatus::Success;
    });
}

KvxStatus KVXSessionBegin(KvxError& error, KvxConnection& connection, const KvxLogon& logon) {
    Link& link = *connection.link();
    link.expiredLogon.reset();
    const KvxStatus status = guardCall(error, [&] { return beginSession(error, link, logon); });
    if (status == KvxStatus::Error && error.code() == kvn::kPasswordExpired)
        link.expiredLogon = {std::string(logon.user), logon.privilege};
    return status;
}

KvxStatus KVXSessionEnd(KvxError& error, KvxConnection& connection) {
    Link& link = *connection.link();
    const ScopeExit end([&] { dropSession(link); });
    return guardCall(error, [&] {
        if (!link.inSession)
            return KvxStatus::Success;
        closeStatements(link);
        try {
            link.driver->forgetCancel();
            link.driver->commit();
        } catch (Failure& failure) {
            // Only the driver knows whether a lost connection had anything to lose.
            if (failure.error.code() != kvn::kContactLost)
                noteTransactionLost(failure);
            throw;
        }
        return KvxStatus::Success;
    });
}

KvxStatus KVXPasswordChange(KvxError& error, KvxConnection& connection, std::string_view user,
                            std::string_view oldPassword, std::string_view newPassword) {
    return guardCall(error, [&] {
        Link& link = *connection.link();
        Driver& driver = link.expiredLogon ? attachedDriver(link) : link.session();
        driver.forgetCancel();
        driver.changePassword(user, oldPassword, newPassword);
        const std::optional<Link::ExpiredLogon> expired = std::exchange(link.expiredLogon, std::nullopt);
        if (!expired)
            return KvxStatus::Success;
        return beginSession(error, link,
                            {.user = expired->user, .password = newPassword, .privilege = expired->privilege});
    });
}

KvxStatus KVXTransCommit(KvxError& error, KvxConnection& connection) {
    return endTransaction(error, connection, &Driver::commit);
}

KvxStatus KVXTransRollback(KvxError& error, KvxConnection& connection) {
    return endTransaction(error, connection, &Driver::rollback);
}

KvxStatus KVXOutputGetLine(KvxError& error, KvxConnection& connection, std::string_view& line) {
    return guardCall(error, [&] {
        const std::optional<std::string_view> taken = connection.link()->context.output.takeLine();
        line = taken.value_or("");
        return taken ? KvxStatus::Success : KvxStatus::NoData;
    });
}

void KVXBreak(KvxConnection& connection) noexcept {
    Link& link = *connection.link();
    ++link.breaksUnderWay;
    if (Driver* driver = link.breakTarget)
        driver->cancel();
    --link.breaksUnderWay;
}

} // namespace qorbel
