/*
 * Plays a database server whose answers a test scripts, and records what it is sent.
 * ScriptedServer registers a factory under its own identifier, and the ScriptedDriver made there
 * works directly on the server's scripts and records, so the server must outlive it. A call that
 * can be scripted goes through the driver's play, which picks a script and has its ScriptedAnswer
 * print, throw or build an Outcome. Statements and cursors without a script go to a SQLite
 * database in memory, which also keeps the session and the transaction.
 */
#include "support/scripted_driver.h"

#include "kvx/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

namespace qorbel {
namespace {

// An empty fragment is settled before the search, so it matches any text, even an empty one.
bool holds(std::string_view text, std::string_view fragment) {
    return fragment.empty() || kvxNlsFindNoCase(text, fragment) != std::string_view::npos;
}

std::string newIdentifier() {
    static std::atomic<int> servers = 0;
    return "scripted" + std::to_string(++servers);
}

// An unquoted name is converted to upper case, so emp and EMP lead to the same key, while a quoted
// one keeps its letters. The parameter is a copy, so the caller's name stays as it was.
std::string folded(SqlName name) {
    if (!name.quoted)
        kvxNlsStrConvCase(name.text.data(), name.text.size(), LetterCase::Upper);
    return name.text;
}

// Hands out stored rows and can end in an error instead of a normal end, like a query that breaks
// off while it is being fetched.
struct ScriptedRows final : RowSource {
    explicit ScriptedRows(const std::vector<KvxColumn>& described) : stored(described) { columns = described; }

    bool next(std::span<KvxValue> row) override {
        // The failure waits until the stored rows are used up: with two rows, the first two calls
        // return true and the third throws.
        const bool found = stored.next(row);
        if (!found && failure)
            throw *failure;
        return found;
    }

    StoredRows stored;
    std::optional<Failure> failure;
};

} // namespace

class ScriptedDriver final : public Driver {
public:
    ScriptedDriver(DriverContext& lent, ScriptedServer& server)
        : Driver(lent), server_(server), sqlite_(makeSqliteDriver(lent, {.path = ":memory:"})) {
        // Counted before the script is played, so an attach that is made to fail counts too. The
        // outcome of play is dropped here: only printed lines and a failure take effect.
        ++server.attaches;
        context.facts = server.facts;
        play(Call::Attach);
    }

    std::string_view name() const override { return sqlite_->name(); }
    SqlDialect dialect() const override { return sqlite_->dialect(); }
    bool isAlive() const override { return server_.alive; }

    std::vector<KvxErrorRecord> beginSession(const KvxLogon& logon) override {
        server_.logons.push_back({std::string(logon.user), std::string(logon.password), std::string(logon.edition),
                                  logon.privilege, logon.external, logon.preliminary});
        // The logon is on record by now, and a scripted failure leaves before SQLite begins its
        // session.
        const std::optional<Outcome> outcome = play(Call::Logon);
        sqlite_->beginSession({.user = logon.user, .external = logon.external});
        // SQLite works on the same context, so the test's facts are assigned after its turn and
        // prevail.
        context.facts = server_.facts;
        return outcome ? outcome->warnings : std::vector<KvxErrorRecord>();
    }

    void changePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword) override {
        server_.passwordChanges.push_back({std::string(user), std::string(oldPassword), std::string(newPassword)});
        play(Call::PasswordChange);
    }

    Outcome execute(const Request& request) override {
        // A statement of the interpreter that nothing answered comes here next, and has been received already.
        if (std::exchange(offered_, {}) == request.sql.text)
            return sqlite_->execute(request);
        // Anything else is new: it is recorded, and goes to SQLite only if no script answers.
        std::optional<Outcome> outcome = receive(request);
        return outcome ? std::move(*outcome) : sqlite_->execute(request);
    }

    // Offers a statement to the scripts and then to SQLite. When neither answers, its text stays
    // in offered_, and an execute with the same text then goes straight to SQLite. Without this,
    // one statement would be recorded twice and could use up two turns of a script.
    std::optional<Outcome> answerOwn(const Request& request) override {
        offered_.reset();
        std::optional<Outcome> outcome = receive(request);
        if (!outcome)
            outcome = sqlite_->answerOwn(request);
        if (!outcome)
            offered_ = request.sql.text;
        return outcome;
    }

    Rows openCursor(std::string_view cursorName) override {
        std::optional<Outcome> outcome = play(Call::Cursor, cursorName);
        // A script for a cursor must have at least one result set, as at(0) throws without one.
        // Further sets are dropped.
        return outcome ? std::move(outcome->results.at(0)) : sqlite_->openCursor(cursorName);
    }

    std::optional<KvxObject> describe(const ObjectName& name) override {
        // Builds the key as schema.object@link, leaving out what is not given. The unquoted names
        // hr and emp with the link db2 give "HR.EMP@db2"; the link keeps its case.
        const auto found = server_.objects.find((name.schema ? folded(*name.schema) + "." : "") + folded(name.object) +
                                                (name.link.empty() ? "" : "@" + name.link));
        return found != server_.objects.end() ? found->second : sqlite_->describe(name);
    }

    std::optional<std::uint64_t> findSchema(const SqlName& name) override { return sqlite_->findSchema(name); }

    void readObject(const KvxObjectType& type, std::string_view value, KvxInstance& instance) override {
        // The value is not parsed but serves as the key to a prepared instance. A part without a
        // text becomes a default KvxPart.
        const auto found = server_.instances.find(std::string(value));
        if (found == server_.instances.end())
            return sqlite_->readObject(type, value, instance);
        instance.subtype = found->second.subtype;
        for (const std::optional<std::string>& part : found->second.parts)
            instance.parts.push_back(part ? KvxPart{*part, false} : KvxPart{});
    }

    std::vector<KvxErrorRecord> startInstance(const KvxStartup& startup, KvxTextSink progress) override {
        // Calls on the instance are written out as text, so that on and received can find them
        // like statements. The file init.ora with restricted but not force gives
        // "start(init.ora,restrict,)".
        receiveCall(fmt::format("start({},{},{})", startup.parameterFile, startup.restricted ? "restrict" : "",
                                startup.force ? "force" : ""),
                    progress);
        return {};
    }

    std::vector<KvxErrorRecord> stopInstance(KvxShutdownMode mode) override {
        // The mode is written in hexadecimal with its prefix, so a value of 2 gives "stop(0x2)".
        receiveCall(fmt::format("stop({:#x})", static_cast<int>(mode)));
        return {};
    }

    KvxArchiveState archiveLog(const KvxArchiveRequest& request) override {
        receiveCall(fmt::format("archive({},{},{})", static_cast<int>(request.operation), request.sequence,
                                request.destination));
        // The state comes from the server object whatever script has matched; a script can only
        // print or fail here.
        return server_.archiveState;
    }

    void debug(std::string_view, std::span<const std::string_view> words, KvxTextSink output) override {
        receiveCall(fmt::format("debug({})", fmt::join(words, ",")), output);
    }

    void commit() override {
        // The count includes commits that a script refuses. Such a failure throws from play, so
        // SQLite does not commit and its transaction stays open.
        ++server_.commits;
        play(Call::Commit);
        sqlite_->commit();
    }

    void rollback() override {
        ++server_.rollbacks;
        play(Call::Rollback);
        sqlite_->rollback();
    }

    // From here on the calls are passed straight to SQLite, neither recorded nor open to scripts.
    void endSession() noexcept override { sqlite_->endSession(); }
    void cancel() noexcept override { sqlite_->cancel(); }
    void forgetCancel() noexcept override { sqlite_->forgetCancel(); }
    void beginBlock() override { sqlite_->beginBlock(); }
    void keepBlock(bool madeSavepoint) override { sqlite_->keepBlock(madeSavepoint); }
    void undoBlock() noexcept override { sqlite_->undoBlock(); }
    std::vector<std::string> explain(const Request& request) override { return sqlite_->explain(request); }
    std::vector<StatisticValue> statistics() override { return sqlite_->statistics(); }
    std::uint64_t sessionId() override { return sqlite_->sessionId(); }

private:
    using Call = ScriptedServer::Call;

    // Takes the first script of the right kind that has uses left and whose fragment occurs in the
    // text. As add puts new scripts in front, the latest match wins, and once it is used up an
    // older one takes over. No match gives nullopt, which tells the caller to fall back.
    std::optional<Outcome> play(Call call, std::string_view text = {}, const Request* request = nullptr) {
        for (ScriptedServer::Script& script : server_.scripts_) {
            if (script.call == call && script.answer.usesLeft_ > 0 && holds(text, script.fragment))
                return script.answer.play(context, request);
        }
        return std::nullopt;
    }

    // The statement is recorded before a script is played, so a refused one is on record too, and
    // the binds are noted before an answer can assign new values to them.
    std::optional<Outcome> receive(const Request& request) {
        ScriptedServer::Statement& statement = server_.statements.emplace_back();
        statement.text = request.sql.text;
        for (const Parameter& parameter : request.parameters)
            statement.binds[parameter.name] = parameter.value;
        return play(Call::Statement, request.sql.text, &request);
    }

    // The server's instanceOutput goes to the sink first, so it arrives even when the script then
    // fails. Calls without a sink skip it.
    void receiveCall(const std::string& call, KvxTextSink sink = {}) {
        server_.statements.push_back({call});
        if (sink)
            std::ranges::for_each(server_.instanceOutput, sink);
        play(Call::Statement, call);
    }

    ScriptedServer& server_;
    std::unique_ptr<Driver> sqlite_;
    // Set only between an answerOwn that found no answer and the next execute or answerOwn. Empty,
    // it equals no text, not even an empty one.
    std::optional<std::string> offered_;
};

// Repeated calls add records to the same failure, which is thrown once with all of them. The
// offset of the first call stands, and later ones are ignored.
ScriptedAnswer& ScriptedAnswer::fails(int code, std::string_view message, std::size_t offset) {
    if (failure_.error.records.empty())
        failure_.error.offset = offset;
    failure_.error.records.push_back(makeErrorRecord(code, message));
    return *this;
}

ScriptedAnswer& ScriptedAnswer::warns(int code, std::string_view message) {
    warnings_.push_back(makeErrorRecord(code, message));
    return *this;
}

// Each call adds another result set. thenFails and secures work on the latest, so they must follow
// the returns that they refine.
ScriptedAnswer& ScriptedAnswer::returns(std::vector<KvxColumn> columns, std::vector<Row> rows) {
    results_.push_back({std::move(columns), std::move(rows)});
    return *this;
}

ScriptedAnswer& ScriptedAnswer::thenFails(int code, std::string_view message) {
    // Without a result set, size() - 1 wraps round to the largest index, and at throws
    // std::out_of_range.
    results_.at(results_.size() - 1).failure = makeFailure(code, message);
    return *this;
}

ScriptedAnswer& ScriptedAnswer::secures(std::size_t row, std::size_t column, KvxSecurity security) {
    // Row and column count from 0, as in makeRows.
    results_.at(results_.size() - 1).secured[{row, column}] = security;
    return *this;
}

ScriptedAnswer& ScriptedAnswer::changes(std::uint64_t rows) {
    rowsChanged_ = rows;
    return *this;
}

ScriptedAnswer& ScriptedAnswer::is(KvxFunction function) {
    function_ = function;
    return *this;
}

ScriptedAnswer& ScriptedAnswer::assigns(std::string placeholder, std::string value) {
    assignments_[std::move(placeholder)] = std::move(value);
    return *this;
}

ScriptedAnswer& ScriptedAnswer::prints(std::string line) {
    output_.push_back(std::move(line));
    return *this;
}

ScriptedAnswer& ScriptedAnswer::times(std::size_t count) {
    // Replaces the number of uses left. With 0 the script no longer matches.
    usesLeft_ = count;
    return *this;
}

// Builds a new row source at each play, so an answer that is used several times starts from its
// first row each time. A row needs a value or nullopt for every column, since at throws on a
// shorter one.
Rows ScriptedAnswer::makeRows(const Result& result) {
    auto rows = std::make_unique<ScriptedRows>(result.columns);
    rows->failure = result.failure;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        std::vector<KvxValue> values;
        for (std::size_t column = 0; column < result.columns.size(); ++column) {
            const std::optional<std::string>& text = result.rows[row].at(column);
            KvxValue& value = values.emplace_back(text ? KvxValue{*text, false} : KvxValue{});
            // A secured cell keeps nothing but its security mark; the text given for it in returns
            // is dropped.
            if (const auto secured = result.secured.find({row, column}); secured != result.secured.end())
                value = {.security = secured->second};
        }
        rows->stored.add(values);
    }
    return rows;
}

// The caller has checked that a use is left. It is spent before anything can throw, so a failure
// counts as a use, and the lines are printed before the failure is thrown.
Outcome ScriptedAnswer::play(DriverContext& context, const Request* request) {
    --usesLeft_;
    for (const std::string& line : output_)
        context.output.putLine(line);
    if (!failure_.error.records.empty())
        throw failure_;
    // The request is null except for statements that come through receive, so only their answers
    // may have assignments.
    for (const auto& [placeholder, value] : assignments_)
        request->parameter(placeholder).assign({value, false});
    Outcome outcome{rowsChanged_, {}, warnings_, function_};
    for (const Result& result : results_)
        outcome.results.push_back(makeRows(result));
    return outcome;
}

// The factory captures this, so the object must stay at its address while the registration lasts.
ScriptedServer::ScriptedServer()
    : identifier_(newIdentifier()), registration_(identifier_, [this](DriverContext& context) {
          return std::make_unique<ScriptedDriver>(context, *this);
      }) {}

std::string ScriptedServer::connectString() const {
    return "tester/open-sesame@" + identifier_;
}

// push_front leaves references to earlier answers valid, so a test may keep the returned one and
// refine it after adding more scripts.
ScriptedAnswer& ScriptedServer::add(Call call, std::string fragment) {
    scripts_.push_front({call, std::move(fragment)});
    return scripts_.front().answer;
}

ScriptedAnswer& ScriptedServer::on(std::string fragment) {
    return add(Call::Statement, std::move(fragment));
}

ScriptedAnswer& ScriptedServer::onAttach() {
    return add(Call::Attach);
}

ScriptedAnswer& ScriptedServer::onLogon() {
    return add(Call::Logon);
}

ScriptedAnswer& ScriptedServer::onPasswordChange() {
    return add(Call::PasswordChange);
}

ScriptedAnswer& ScriptedServer::onCommit() {
    return add(Call::Commit);
}

ScriptedAnswer& ScriptedServer::onRollback() {
    return add(Call::Rollback);
}

// The name is matched as a fragment, so "emp" also answers for a cursor named "emp_list", and an
// empty one for any cursor.
ScriptedAnswer& ScriptedServer::onCursor(std::string cursorName) {
    return add(Call::Cursor, std::move(cursorName));
}

// Searches from the newest to the oldest, so a repeated statement is found with its latest binds.
// An empty fragment gives the last one received, and nullptr means that none matched.
const ScriptedServer::Statement* ScriptedServer::received(std::string_view fragment) const {
    for (auto statement = statements.rbegin(); statement != statements.rend(); ++statement) {
        if (holds(statement->text, fragment))
            return &*statement;
    }
    return nullptr;
}

} // namespace qorbel
