#include "kvx/sqlite/database.h"

#include "kvx/number.h"
#include "kvx/scope.h"
#include "kvx/sqlite/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qorbel {
namespace {

constexpr int kInstructionsPerCancelCheck = 2000;
constexpr int kLockPollMilliseconds = 10;
constexpr int kLockWaitMilliseconds = 5000;

/// SQLite allows no "#" in a placeholder's name, so it is given a byte that UTF-8 never uses.
constexpr char kHashStandIn = '\xFF';

/// Whether an action of a statement opens or names a file. Plain VACUUM attaches a nameless temporary database.
bool reachesFiles(int action, const char* argument) {
    if (action == SQLITE_ATTACH)
        return argument == nullptr || (*argument != '\0' && std::string_view(argument) != ":memory:");
    return action == SQLITE_PRAGMA && sameSqlName(argument, "temp_store_directory");
}

/// Whether an action would bind every other connection of the process too.
bool reachesOtherSessions(int action, const char* argument) {
    return action == SQLITE_PRAGMA &&
           (sameSqlName(argument, "hard_heap_limit") || sameSqlName(argument, "soft_heap_limit"));
}

/// The text with the stand-in in its placeholders; empty when none of them needs it.
std::string replaceHashes(const ScannedSql& sql) {
    std::string text;
    for (const SqlToken& placeholder : sql.placeholders) {
        if (placeholder.text.find('#') == std::string_view::npos)
            continue;
        if (text.empty())
            text = sql.text;
        std::replace(&text[placeholder.offset], &text[placeholder.end()], '#', kHashStandIn);
    }
    return text;
}

/// Binds a number as SQLite would read it in the statement's text.
int bindNumber(sqlite3_stmt* statement, int index, const Parameter& parameter) {
    const std::string_view text = *parameter.value;
    std::int64_t integer = 0;
    const auto [end, problem] = std::from_chars(text.begin(), text.end(), integer);
    if (parameter.type == KvxType::Number && problem == std::errc() && end == text.end())
        return sqlite3_bind_int64(statement, index, integer);
    const std::optional<double> real = kvxDoubleFromText(text);
    if (!real || std::isnan(*real))
        throw notSupported("the number in :" + parameter.name, "SQLite");
    return sqlite3_bind_double(statement, index, *real);
}

int bind(sqlite3_stmt* statement, int index, const Parameter& parameter) {
    if (!parameter.value)
        return sqlite3_bind_null(statement, index);
    const std::string& value = *parameter.value;
    if (kvxIsNumeric(parameter.type))
        return bindNumber(statement, index, parameter);
    if (parameter.type == KvxType::Blob)
        return sqlite3_bind_blob64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT);
    return sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// SQLite would take a placeholder in one of its other spellings for NULL; here it has no parameter and is refused.
const Parameter& parameterAt(sqlite3_stmt* statement, int index, const Request& request) {
    const char* spelling = sqlite3_bind_parameter_name(statement, index);
    std::string name = spelling != nullptr ? spelling : "?";
    std::ranges::replace(name, kHashStandIn, '#');
    return request.parameter(name);
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, const KvxAccess& access, const std::atomic<bool>& cancelled)
    : access_(access), cancelled_(cancelled) {
    sqlite3* opened = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &opened,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    handle_.reset(opened);
    // Opening reads nothing, so this is what finds out that the file is no database.
    if (result == SQLITE_OK)
        result = sqlite3_exec(opened, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        Failure failure = sqliteFailure(opened, {});
        failure.error.records.front().text += ": " + path;
        throw failure;
    }
    sqlite3_db_config(opened, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    // That function lets SQL hand SQLite a pointer to call.
    sqlite3_db_config(opened, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    installHooks();
}

// A cancel is polled rather than passed to sqlite3_interrupt, whose effect lasts as long as any cursor stays open.
void SqliteDatabase::installHooks() {
    const auto stopWhenCancelled = [](void* self) -> int { return static_cast<SqliteDatabase*>(self)->isCancelled(); };
    const auto waitForLock = [](void* self, int attempts) -> int {
        if (static_cast<SqliteDatabase*>(self)->isCancelled() ||
            attempts * kLockPollMilliseconds >= kLockWaitMilliseconds)
            return false;
        sqlite3_sleep(kLockPollMilliseconds);
        return true;
    };
    const auto authorize = [](void* self, int action, const char* argument, const char*, const char*,
                              const char* trigger) {
        SqliteDatabase& database = *static_cast<SqliteDatabase*>(self);
        if (action == SQLITE_SELECT || trigger != nullptr)
            database.preparedHasParts_ = true;
        const bool reachesOut = reachesFiles(action, argument) || reachesOtherSessions(action, argument);
        return database.access_ != KvxAccess::Full && reachesOut ? SQLITE_DENY : SQLITE_OK;
    };
    sqlite3_progress_handler(handle(), kInstructionsPerCancelCheck, stopWhenCancelled, this);
    sqlite3_busy_handler(handle(), waitForLock, this);
    sqlite3_set_authorizer(handle(), authorize, this);
}

Failure SqliteDatabase::lastFailure(std::string_view text) const {
    if (sqlite3_errcode(handle()) == SQLITE_BUSY && isCancelled())
        return makeFailure(kvn::kCancelled, sqlite3_errstr(SQLITE_INTERRUPT));
    return sqliteFailure(handle(), text);
}

std::uint64_t SqliteDatabase::sorts() const {
    std::uint64_t sorts = *finishedSorts_;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle(), nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(handle(), statement))
        sorts += static_cast<unsigned>(sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_SORT, false));
    return sorts;
}

SqliteStatement SqliteDatabase::prepare(const Request& request) {
    const std::string respelled = replaceHashes(request.sql);
    const std::string_view text = respelled.empty() ? request.sql.text : respelled;
    if (text.size() > std::numeric_limits<int>::max())
        throw makeFailure(kvn::kValueTooLarge, sqlite3_errstr(SQLITE_TOOBIG));

    sqlite3_stmt* compiled = nullptr;
    const char* tail = nullptr;
    preparedHasParts_ = false;
    if (sqlite3_prepare_v2(handle(), text.data(), static_cast<int>(text.size()), &compiled, &tail) != SQLITE_OK)
        throw lastFailure(text);
    SqliteStatement statement(compiled, {finishedSorts_});
    if (!statement)
        throw makeFailure(kvn::kSyntaxError, "there is no statement to run");

    // The scanner has looked already, but it is SQLite's reading of the text that decides what would be left out.
    const auto length = static_cast<std::size_t>(tail - text.data());
    SqlLexer rest(text.substr(length), SqlDialect::Sqlite);
    while (rest.accept(";")) {
    }
    if (const SqlToken token = rest.next())
        throw secondStatementAt(length + token.offset);

    for (int index = 1; index <= sqlite3_bind_parameter_count(compiled); ++index) {
        if (bind(compiled, index, parameterAt(compiled, index, request)) != SQLITE_OK)
            throw lastFailure({});
    }
    return statement;
}

bool SqliteDatabase::step(sqlite3_stmt* statement) const {
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw lastFailure(sqlite3_sql(statement));
    return result == SQLITE_ROW;
}

bool SqliteDatabase::stepUninterrupted(sqlite3_stmt* statement) {
    const ScopedValue uncancellable(ignoresCancel_, true);
    return step(statement);
}

void SqliteDatabase::run(const char* sql) const {
    if (sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastFailure({});
}

void SqliteDatabase::undo(const char* sql) noexcept {
    const ScopedValue uncancellable(ignoresCancel_, true);
    sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr);
}

} // namespace qorbel
