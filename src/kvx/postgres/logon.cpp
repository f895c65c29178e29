#include "kvx/postgres/logon.h"

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>

namespace qorbel::postgres {
namespace {

using Clock = std::chrono::steady_clock;

/// A path that cannot exist; an empty one would stand for the usual file.
constexpr const char* kNoFile = "/dev/null/none";

/// What libpq is told to find the server and log on, in the order of optionsOf's values.
constexpr std::array kOptionKeywords{"service",
                                     "host",
                                     "port",
                                     "dbname",
                                     "user",
                                     "password",
                                     "sslcert",
                                     "client_encoding",
                                     "fallback_application_name",
                                     static_cast<const char*>(nullptr)};

/// The values of kOptionKeywords. They point into the target and the credentials.
using OptionValues = std::array<const char*, kOptionKeywords.size()>;

OptionValues optionsOf(const ConnectTarget& target, const Credentials& credentials, bool stranger) {
    for (const std::string_view text : {std::string_view(credentials.user), credentials.password.view()})
        refuseNul(text);
    return {target.service.c_str(),
            target.host.c_str(),
            target.port.c_str(),
            target.databaseName.c_str(),
            credentials.user.c_str(),
            credentials.password.c_str(),
            stranger ? kNoFile : "",
            "UTF8",
            "Qorbel",
            nullptr};
}

/// A server that has not answered the probe by then is taken for none, unless libpq's connect_timeout says otherwise.
constexpr std::chrono::seconds kLongestProbe{10};

/// Starts a connection whose failures tell the server's reasons in full.
Connection startConnecting(const ConnectTarget& target, const Credentials& credentials, bool stranger) {
    const OptionValues values = optionsOf(target, credentials, stranger);
    Connection connection(PQconnectStartParams(kOptionKeywords.data(), values.data(), /*expand_dbname=*/0));
    if (!connection)
        throw std::bad_alloc();
    // Without a host, libpq has got no further than the options.
    if (PQstatus(connection.get()) == CONNECTION_BAD && *PQhost(connection.get()) == '\0')
        throw makeFailure(kvn::kBadIdentifier, PQerrorMessage(connection.get()));
    PQsetErrorVerbosity(connection.get(), PQERRORS_VERBOSE);
    PQsetNoticeProcessor(
        connection.get(), [](void*, const char*) {}, nullptr);
    return connection;
}

/// libpq leaves its connect_timeout to those who poll; none when it is not set.
std::optional<std::chrono::seconds> connectTimeoutOf(PGconn* connection) {
    const std::unique_ptr<PQconninfoOption, Freer<PQconninfoFree>> options(PQconninfo(connection));
    for (const PQconninfoOption* option = options.get(); option != nullptr && option->keyword != nullptr; ++option) {
        const long seconds = option->val != nullptr ? std::strtol(option->val, nullptr, 10) : 0;
        if (std::string_view(option->keyword) == "connect_timeout" && seconds > 0)
            return std::chrono::seconds(seconds);
    }
    return std::nullopt;
}

enum class Progress { Made, Failed, Overdue, Cancelled };

/// Takes a connection as far as libpq can, watching for a break while it waits.
Progress completeConnecting(PGconn* connection, CancelFlag& cancel, Clock::time_point deadline) {
    for (PostgresPollingStatusType step = PGRES_POLLING_WRITING; step != PGRES_POLLING_OK;) {
        if (PQstatus(connection) == CONNECTION_BAD)
            return Progress::Failed;
        if (awaitSocket(connection, step == PGRES_POLLING_READING ? POLLIN : POLLOUT))
            step = PQconnectPoll(connection);
        else if (cancel.exchange(false))
            return Progress::Cancelled;
        else if (Clock::now() > deadline)
            return Progress::Overdue;
    }
    return Progress::Made;
}

} // namespace

Address addressOf(const ConnectTarget& target) {
    const Connection probe = startConnecting(target, {}, /*stranger=*/false);
    return {PQhost(probe.get()), PQport(probe.get())};
}

Connection connect(const ConnectTarget& target, const Credentials& credentials, KvxAccess access, CancelFlag& cancel) {
    const bool stranger = access == KvxAccess::Web;
    if (stranger && (credentials.user.empty() || credentials.password.empty()))
        throw makeFailure(kvn::kBadLogon, "a logon from the web needs a user and a password of its own");
    Connection connection = startConnecting(target, credentials, stranger);
    const std::optional<std::chrono::seconds> timeout = connectTimeoutOf(connection.get());
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    switch (completeConnecting(connection.get(), cancel, deadline)) {
    case Progress::Made:
        break;
    case Progress::Failed:
        throw logonFailureOf(connection.get());
    case Progress::Overdue:
        throw makeFailure(kvn::kNoListener, "the server did not answer in time");
    case Progress::Cancelled:
        throw makeFailure(kvn::kCancelled, "the logon was cancelled");
    }
    if (stranger && namesLocalSocket(PQhost(connection.get())) && PQconnectionUsedPassword(connection.get()) == 0)
        throw makeFailure(kvn::kBadLogon,
                          "a logon from the web over a local socket needs the server to check its password");
    PQsetErrorVerbosity(connection.get(), PQERRORS_DEFAULT);
    return connection;
}

std::string probeServer(const ConnectTarget& target, KvxAccess access, CancelFlag& cancel) {
    const bool stranger = access == KvxAccess::Web;
    const Connection connection = startConnecting(target, {}, stranger);
    const Clock::time_point deadline = Clock::now() + connectTimeoutOf(connection.get()).value_or(kLongestProbe);
    switch (completeConnecting(connection.get(), cancel, deadline)) {
    case Progress::Made:
        return stranger ? std::string() : versionTextOf(connection.get());
    case Progress::Failed:
        // Turned away, as by a server that is starting or stopping, is answered all the same.
        if (serverAnswered(connection.get()))
            return {};
        break;
    case Progress::Overdue:
        break;
    case Progress::Cancelled:
        throw makeFailure(kvn::kCancelled, "the wait for the server to answer was cancelled");
    }
    throw makeFailure(kvn::kNoListener, std::string("no server answers at ") + PQhost(connection.get()) + ", port " +
                                            PQport(connection.get()));
}

std::string versionTextOf(const PGconn* connection) {
    const char* const version = PQparameterStatus(connection, "server_version");
    return version != nullptr ? std::string("PostgreSQL ") + version : std::string();
}

void settleOutputForms(Channel& channel) {
    channel.tidy({"SET extra_float_digits = 3"});
    if (!channel.setting("DateStyle").starts_with("ISO"))
        channel.tidy({"SET DateStyle = ISO"});
    channel.restoreEncoding();
}

void setPassword(const ConnectTarget& target, const Credentials& changer, const Credentials& user, KvxAccess access,
                 CancelFlag& cancel) {
    refuseNul(user.user);
    refuseNul(user.password.view());
    if (user.password.empty())
        throw notSupported("an empty password", "PostgreSQL");
    OutputBuffer unread;
    Channel channel(connect(target, changer, access, cancel), cancel, unread);
    const std::unique_ptr<char, Freer<PQfreemem>> hash(
        PQencryptPasswordConn(channel.connection(), user.password.c_str(), user.user.c_str(), "scram-sha-256"));
    if (!hash)
        throw makeFailure(kvn::kDatabaseError, PQerrorMessage(channel.connection()));
    // The session's own pending work may hold the lock that this needs.
    channel.send("SET lock_timeout = '5s'");
    channel.send({"ALTER ROLE " + quoteName(user.user) + " PASSWORD '" + hash.get() + "'"});
    channel.endBatch();
    channel.finishBatch();
}

} // namespace qorbel::postgres
