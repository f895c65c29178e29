#include "kvx/postgres/driver.h"

#include "kvx/postgres/answers.h"
#include "kvx/postgres/blocks.h"
#include "kvx/postgres/bulk.h"
#include "kvx/postgres/calls.h"
#include "kvx/postgres/catalog.h"
#include "kvx/postgres/object_text.h"
#include "kvx/postgres/plan.h"
#include "kvx/straight_block.h"

namespace qorbel::postgres {
namespace {

Outcome describeStatement(Session& session, const Request& request) {
    return sendBound(session, {request}, [&](Command command) {
        command.kind = Command::Kind::Prepare;
        const Result described = session.run({command, {.kind = Command::Kind::Describe}}, Effect::None);
        if (PQnfields(described.get()) == 0)
            return Outcome{};
        return Outcome::of(std::make_unique<StoredRows>(describeColumns(described.get())));
    });
}

/// Whether a block does more with a cursor variable than open it, for which the cursor has to be the server's.
bool passesCursor(const Request& request) {
    SqlLexer lexer(request.sql.text, SqlDialect::Postgres);
    for (SqlToken before, token = lexer.next(); token; before = std::exchange(token, lexer.next()))
        if (token.kind == SqlToken::Kind::Placeholder && !before.is("open") &&
            request.parameter(token.text).type == KvxType::Cursor)
            return true;
    return false;
}

/// Whether an assignment or a PUT_LINE asks for FOUND, which is PL/pgSQL's and unknown to SQL.
bool asksForFound(const ScannedSql& block) {
    SqlLexer lexer(block.text, SqlDialect::Postgres);
    bool inExpression = false;
    for (SqlToken before, token = lexer.next(); token; before = std::exchange(token, lexer.next())) {
        if (token.is(":=") || token.is("put_line") || token.is(";") || token.is("select"))
            inExpression = token.is(":=") || token.is("put_line");
        if (inExpression && token.is("found") && !before.is("."))
            return true;
    }
    return false;
}

/// With standard_conforming_strings off, \' does not end a string, and what we take for a placeholder may lie inside
/// it.
void refuseEscapedQuote(const Session& session, const ScannedSql& sql) {
    if (sql.placeholders.empty() || session.channel.setting("standard_conforming_strings") != "off")
        return;
    SqlLexer lexer(sql.text, SqlDialect::Postgres);
    while (const SqlToken token = lexer.next())
        if (token.text.starts_with('\'') && token.text.find("\\'") != token.text.npos)
            throw makeFailure(kvn::kNotSupported, "beside a bind variable, write this string as E'...'", token.offset);
}

/// Runs the user's statement, which fails, and is undone, if its notices pass the output's limit.
Outcome runStatement(Session& session, const Request& request, Effect effect) {
    const bool isQuery = request.sql.function == KvxFunction::Select;
    Outcome outcome = sendBound(session, {request}, [&](const Command& command) {
        return runCommand(session, command, effect, isQuery ? Reading::Streamed : Reading::Whole,
                          OutputLimit::Enforced);
    });
    if (isQuery && outcome.results.empty()) // SELECT ... INTO a new table
        outcome.function = KvxFunction::CreateTable;
    return outcome;
}

} // namespace

Session& PostgresDriver::session() {
    if (idle_)
        throw noServer();
    if (!session_)
        throw makeFailure(kvn::kNotLoggedOn, "not logged on");
    return *session_;
}

void PostgresDriver::probe() {
    const std::string version = probeServer(target_, context.access, cancel_);
    // Before a logon, what the server is may be all that it tells.
    context.facts.versionText = version.empty() ? std::string(name()) : version;
}

std::vector<KvxErrorRecord> PostgresDriver::beginSession(const KvxLogon& logon) {
    endSession();
    if (!logon.edition.empty())
        throw notSupported("an edition", name());
    Credentials credentials;
    if (!logon.user.starts_with('/'))
        credentials = {foldName(logon.user), Secret(logon.password, heapMemory())};
    forgetCancel();
    privileged_ = logon.privilege != KvxAsCode::None;
    try {
        session_.emplace(connect(target_, credentials, context.access, cancel_), cancel_, context.output);
    } catch (Failure& failure) {
        if (!privileged_ || !logon.preliminary || failure.error.code() != kvn::kServerDown)
            throw;
        beginIdleSession(failure);
        return {};
    }
    Channel& channel = session_->channel;
    try {
        if (privileged_ && channel.setting("is_superuser") != "on")
            throw makeFailure(kvn::kNotAllowed, "a privileged logon needs a superuser");
        settleOutputForms(channel);
        user_ = PQuser(channel.connection());
        context.facts.versionText = versionTextOf(channel.connection());
    } catch (...) {
        endSession();
        throw;
    }
    return {};
}

void PostgresDriver::endSession() noexcept {
    stopping_ = false;
    refusal_.clear();
    context.facts.refusesSessions = false;
    session_.reset();
    idle_ = false;
    user_.clear();
    changedPassword_.clear();
}

void PostgresDriver::commit() {
    if (!idle_)
        session().commit();
}

void PostgresDriver::rollback() {
    if (!idle_)
        session().rollback();
}

void PostgresDriver::changePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword) {
    session();
    const Credentials changed{foldName(user), Secret(newPassword, heapMemory())};
    const bool isOwn = changed.user == user_;
    if (!oldPassword.empty() || (isOwn && !privileged_))
        checkOldPassword({changed.user, Secret(oldPassword, heapMemory())});
    setPassword(target_, sessionCredentials(), changed, context.access, cancel_);
    if (isOwn)
        changedPassword_ = changed.password;
}

/// libpq keeps the password with the connection, so the driver holds no copy of its own, which would be one more for
/// memory to keep. The exception is a password that PASSWORD has changed since.
Credentials PostgresDriver::sessionCredentials() {
    const char* const kept = PQpass(session().channel.connection());
    const std::string_view password = !changedPassword_.empty() ? changedPassword_.view()
                                      : kept != nullptr         ? std::string_view(kept)
                                                                : std::string_view();
    return {user_, Secret(password, heapMemory())};
}

/// The server keeps no way to test a password but to log on with it.
void PostgresDriver::checkOldPassword(const Credentials& claimed) {
    const Connection trial = connect(target_, claimed, context.access, cancel_);
    // Given no password, libpq may have found one in its files.
    if (claimed.password.empty() && PQconnectionUsedPassword(trial.get()) != 0)
        throw makeFailure(kvn::kBadLogon, "the old password is not right");
}

Outcome PostgresDriver::execute(const Request& request) {
    return withWarnings([&] { return dispatch(request); });
}

Outcome PostgresDriver::executeAndCommit(const Request& request) {
    if (!session().isIdle())
        return Driver::executeAndCommit(request);
    // The server commits a change by itself, which saves a round trip, but then too soon to undo a statement whose
    // notices pass the output's limit.
    if (kvxChangesRows(request.sql.function) && !context.output.isBounded())
        return withWarnings([&] { return runStatement(session(), request, Effect::None); });
    // Our commit ends a transaction that holds the statement's work alone, as the server's would.
    Outcome outcome = execute(request);
    session().commitLoneStatement();
    return outcome;
}

Outcome PostgresDriver::withWarnings(const std::function<Outcome()>& work) {
    if (cancel_.exchange(false))
        throw cancelled();
    session().channel.takeWarnings();
    Outcome outcome = work();
    for (KvxErrorRecord& warning : session().channel.takeWarnings())
        outcome.warnings.push_back(std::move(warning));
    return outcome;
}

Outcome PostgresDriver::dispatch(const Request& request) {
    const ScannedSql& sql = request.sql;
    refuseEscapedQuote(session(), sql);
    if (request.describeOnly)
        return sql.isBlock ? Outcome{} : describeStatement(session(), request);
    if (const std::optional<Call> call = loneCallOf(sql); call && call->schema != "dbms_output")
        return runCall(session(), request, *call, context.output);
    if (!sql.isBlock)
        return runStatement(session(), request, effectOf(sql));
    if (findProceduralCode(sql, dialect()) || passesCursor(request) || asksForFound(sql))
        return runProceduralBlock(session(), request, context.output);
    return runStraightBlock(*this, request);
}

std::optional<Outcome> PostgresDriver::answerOwn(const Request& request) {
    return answerFromTable(ownAnswers(), *this, request);
}

Rows PostgresDriver::openCursor(std::string_view cursorName) {
    return drainCursor(session(), cursorName);
}

std::optional<KvxObject> PostgresDriver::describe(const ObjectName& objectName) {
    return describeObject(session(), objectName);
}

std::optional<std::uint64_t> PostgresDriver::findSchema(const SqlName& schemaName) {
    return findSchemaOid(session(), schemaName);
}

void PostgresDriver::readObject(const KvxObjectType& type, std::string_view value, KvxInstance& instance) {
    splitObjectText(type, value, instance);
}

std::unique_ptr<BulkAccess> PostgresDriver::bulkAccess() {
    return makeBulkAccess(*this);
}

std::vector<std::string> PostgresDriver::explain(const Request& request) {
    return planOf(session(), request);
}

/// The server's own counters are either not kept per session, or reset at moments that it chooses.
std::vector<StatisticValue> PostgresDriver::statistics() {
    const Traffic traffic = session().traffic();
    std::vector<StatisticValue> values;
    if (traffic.bytesFromServer && traffic.bytesToServer)
        values = {{Statistic::BytesSent, *traffic.bytesFromServer}, {Statistic::BytesReceived, *traffic.bytesToServer}};
    values.push_back({Statistic::RoundTrips, traffic.roundTrips});
    return values;
}

std::uint64_t PostgresDriver::sessionId() {
    return static_cast<std::uint64_t>(PQbackendPID(session().channel.connection()));
}

} // namespace qorbel::postgres

std::unique_ptr<qorbel::Driver> qorbel::makePostgresDriver(DriverContext& context, const ConnectTarget& target) {
    return std::make_unique<postgres::PostgresDriver>(context, target);
}
