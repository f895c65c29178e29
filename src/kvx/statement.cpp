/*
 * Carries a statement from prepare through bind and execute to fetch, with everything kept in the
 * StatementState that a KvxStatement owns. Prepare scans the text and gives each distinct
 * placeholder a slot, binding puts a variable's address in that slot, and execute copies the
 * variables into parameters, runs the request and writes assigned values back. The outcome becomes
 * either the statement's own rows or a list of implicit results, which are handed out as cursors
 * of their own. Cursors use the same state type without any text, and are fetched by the same
 * code.
 */
#include "kvx/statement.h"

#include "kvx/link.h"
#include "kvx/session_language.h"
#include "kvx/shared_answers.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The 1-based position of a placeholder, named with or without its colon; 0 when the statement has none like it.
std::size_t positionOf(const StatementState& state, std::string_view name) {
    // Stored names have no colon, while scanned tokens do and callers may give one. With a and b
    // stored, ":B" and "b" both give 2.
    name.remove_prefix(name.starts_with(':') ? 1 : 0);
    const auto found = std::ranges::find_if(state.placeholders,
                                            [&](const std::string& each) { return kvxNlsEqualsNoCase(each, name); });
    return found == state.placeholders.end() ? 0 : static_cast<std::size_t>(found - state.placeholders.begin()) + 1;
}

/// Runs the body of a call on a statement whose session is still open.
template <class Body>
KvxStatus guardStatement(KvxError& error, KvxStatement& statement, Body body) {
    return guardCall(error, [&] {
        if (!statement)
            return KvxStatus::InvalidHandle;
        // The state shares ownership of its Link and so can outlive the session. This test comes
        // before the body, which may use that session.
        if (statement.state()->orphaned)
            throw makeFailure(kvn::kInvalidCursor, "the session that this cursor belonged to has ended");
        return body(*statement.state());
    });
}

/// A statement that failed has said so: output that it lost is part of that failure, not a second one.
void forgetLostOutput(KvxStatement& statement, KvxStatus status) {
    // NoData is an ordinary end and not a failure, so a loss of output noted by then stays on
    // record. The last test covers an empty handle, which has no state to reach.
    if (!kvxSucceeded(status) && status != KvxStatus::NoData && statement)
        statement.state()->link->context.output.forgetLoss();
}

/// Neither database has external files or object references to give.
void refuseUnheldType(const Driver& driver, KvxType type) {
    if (type == KvxType::Bfile)
        throw notSupported("a BFILE variable", driver.name());
    if (type == KvxType::Ref)
        throw notSupported("a REF variable", driver.name());
}

KvxStatus bind(StatementState& state, std::size_t position, KvxVariable& variable) {
    // Position 0 is also what positionOf gives for an unknown name, so that case ends here too. A
    // cursor has no placeholders and refuses every position.
    if (position == 0 || position > state.variables.size())
        throw makeFailure(kvn::kNoSuchPlaceholder, "the statement has no such placeholder");
    // Only the address is kept. The value is read at the execute, so changes made to the variable
    // after binding still count.
    state.variables[position - 1] = &variable;
    return KvxStatus::Success;
}

KvxStatus bindCopy(StatementState& state, std::size_t position, std::string_view text) {
    KvxVariable& input = state.inputs[position];
    // A KvxVariable starts as null, so this must be cleared even for an empty text, which is bound
    // as a value and not as null.
    input.isNull = false;
    input.value = text;
    return bind(state, position, input);
}

// Builds one parameter for each placeholder, in the same order as state.variables.
// storeAssignments relies on that to pair the two by index.
std::vector<Parameter> makeParameters(const StatementState& state) {
    std::vector<Parameter> parameters;
    for (std::size_t index = 0; index < state.placeholders.size(); ++index) {
        const std::string& name = state.placeholders[index];
        const KvxVariable* variable = state.variables[index];
        if (variable != nullptr) {
            parameters.push_back({name, variable->type, variable->maxBytes, variable->maxChars,
                                  variable->isNull ? std::nullopt : std::optional(variable->value)});
        } else if (state.origin == KvxOrigin::Interpreter) {
            // The interpreter's own statements may leave a placeholder unbound; it is passed on by
            // name alone. For a user's statement the same gap is an error.
            parameters.push_back({name});
        } else {
            throw makeFailure(kvn::kUnboundPlaceholder, "the placeholder :" + name + " has no value");
        }
    }
    return parameters;
}

Outcome run(Link& link, KvxOrigin origin, const Request& request, KvxExecuteMode mode) {
    Driver& driver = link.session();
    // A cancel left over from an earlier call would otherwise stop this request, so it is cleared
    // before anything runs.
    driver.forgetCancel();
    if (origin == KvxOrigin::Interpreter || request.sql.function == KvxFunction::AlterSession) {
        // The driver is asked first and the shared answers second. When neither has an answer,
        // even an interpreter's statement goes on to the database below.
        std::optional<Outcome> answer = driver.answerOwn(request);
        if (!answer)
            answer = answerShared(link, request);
        // An answer found here never reaches executeAndCommit, so the commit that the mode asks
        // for has to be made separately, and only for a statement that changes rows.
        if (answer && mode == KvxExecuteMode::CommitOnSuccess && kvxChangesRows(request.sql.function))
            driver.commit();
        if (answer)
            return std::move(*answer);
    }
    return mode == KvxExecuteMode::CommitOnSuccess ? driver.executeAndCommit(request) : driver.execute(request);
}

void startRows(StatementState& state, Rows source) {
    // The columns below are copied from this wrapped source and not from the one passed in, so
    // they belong to the same rows that a fetch will deliver.
    state.rows = applyDateFormat(lookAhead(std::move(source)), state.link->language);
    state.moreRows = true;
    state.columns = state.rows->columns;
    // The row gets one value for each column here, once, so that each fetch can fill it in place.
    state.row.assign(state.columns.size(), {});
}

KvxStatement makeCursor(const std::shared_ptr<Link>& link, Rows source) {
    // The new state registers itself with the link. If startRows throws, the unique_ptr destroys
    // it and so takes it off the list again.
    auto state = std::make_unique<StatementState>(link);
    startRows(*state, std::move(source));
    return KvxStatement(std::move(state));
}

// Called only after the run has returned without throwing, so a failed block leaves the bound
// variables untouched. A variable that was neither assigned nor given a cursor keeps its old
// value.
void storeAssignments(StatementState& state, std::span<Parameter> parameters) {
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        Parameter& parameter = parameters[index];
        KvxVariable* variable = state.variables[index];
        if (variable != nullptr && parameter.cursor) {
            variable->cursor = makeCursor(state.link, std::move(parameter.cursor));
            variable->isNull = false;
        } else if (variable != nullptr && parameter.assigned) {
            // An assignment without a value means null: the text becomes empty, and any cursor
            // that the variable held is released.
            variable->isNull = !parameter.value;
            variable->value = std::move(parameter.value).value_or("");
            variable->cursor = {};
        }
    }
}

void takeOutcome(StatementState& state, Outcome& outcome) {
    // What the run reports takes precedence over what the scan found. After a successful execute
    // the function is never Unknown.
    state.function = outcome.function.value_or(state.sql.function);
    if (state.function == KvxFunction::Unknown)
        state.function = KvxFunction::Other;
    // A query's rows belong to the statement itself, and rowCount stays 0 so that the fetches can
    // count them. In the other branch rowCount is the number of rows changed, and all results wait
    // for KVXStmtGetNextResult.
    if (state.function == KvxFunction::Select && !outcome.results.empty()) {
        startRows(state, std::move(outcome.results.front()));
    } else {
        state.rowCount = outcome.rowsChanged;
        state.implicitResults = std::move(outcome.results);
    }
}

} // namespace

void checkOneStatement(const ScannedSql& sql) {
    // Both databases would stop reading at a NUL, and run what came before it.
    if (const std::size_t nul = sql.text.find('\0'); nul != std::string_view::npos)
        throw makeFailure(kvn::kSyntaxError, "the statement holds a NUL byte", nul);
    if (sql.secondStatement != 0)
        throw secondStatementAt(sql.secondStatement);
}

StatementState::StatementState(std::shared_ptr<Link> owner) : link(std::move(owner)) {
    // The list holds a plain pointer, so the state must keep its address. It does when a
    // KvxStatement is moved, since only the unique_ptr changes hands; the destructor removes the
    // entry.
    link->statements.push_back(this);
}

StatementState::~StatementState() {
    std::erase(link->statements, this);
}

// Clears values but keeps the columns and the width of the row. The row count is left alone, so
// KVXStmtExecute resets it itself.
void StatementState::dropRows() noexcept {
    rows.reset();
    moreRows = false;
    implicitResults.clear();
    std::ranges::fill(row, KvxValue{});
}

// These are defaulted here and not in the header because unique_ptr needs the complete
// StatementState to destroy it, and the header only declares that type.
KvxStatement::KvxStatement() = default;
KvxStatement::KvxStatement(std::unique_ptr<StatementState> state) : state_(std::move(state)) {}
KvxStatement::KvxStatement(KvxStatement&&) noexcept = default;
KvxStatement& KvxStatement::operator=(KvxStatement&&) noexcept = default;
KvxStatement::~KvxStatement() = default;

KvxFunction KvxStatement::function() const {
    return state_ ? state_->function : KvxFunction::Unknown;
}

std::span<const std::string> KvxStatement::placeholders() const {
    return state_ ? state_->placeholders : std::span<const std::string>();
}

std::span<const KvxColumn> KvxStatement::columns() const {
    return state_ ? state_->columns : std::span<const KvxColumn>();
}

std::span<const KvxValue> KvxStatement::row() const {
    return state_ ? state_->row : std::span<const KvxValue>();
}

std::uint64_t KvxStatement::rowCount() const {
    return state_ ? state_->rowCount : 0;
}

KvxStatus KVXStmtPrepare2(KvxError& error, KvxConnection& connection, KvxStatement& statement, std::string_view text,
                          KvxOrigin origin) {
    return guardCall(error, [&] {
        // The old statement is released first, so a prepare that fails leaves an empty handle and
        // not the previous statement.
        statement = {};
        const SqlDialect dialect = connection.link()->session().dialect();
        auto state = std::make_unique<StatementState>(connection.link());
        state->text = text;
        // Scans the state's own copy, which lives as long as the statement, so that the result
        // does not depend on the caller's text.
        state->sql = scanSql(state->text, dialect);
        state->origin = origin;
        state->function = state->sql.function;
        for (const SqlToken& placeholder : state->sql.placeholders) {
            // A repeated name keeps its first spelling and position: ":a, :B, :A" gives a and B,
            // and one variable bound to a serves both places.
            if (positionOf(*state, placeholder.text) == 0)
                state->placeholders.emplace_back(placeholder.text.substr(1));
        }
        // Each slot stays null until it is bound, which is how makeParameters tells an unbound
        // placeholder.
        state->variables.resize(state->placeholders.size());
        statement = KvxStatement(std::move(state));
        return KvxStatus::Success;
    });
}

KvxStatus KVXVariableTypeCheck(KvxError& error, KvxConnection& connection, KvxType type) {
    return guardCall(error, [&] {
        refuseUnheldType(connection.link()->session(), type);
        return KvxStatus::Success;
    });
}

KvxStatus KVXBindByPos2(KvxError& error, KvxStatement& statement, std::size_t position, KvxVariable& variable) {
    return guardStatement(error, statement, [&](StatementState& state) {
        refuseUnheldType(state.link->session(), variable.type);
        return bind(state, position, variable);
    });
}

KvxStatus KVXBindByPos(KvxError& error, KvxStatement& statement, std::size_t position, std::string_view text) {
    return guardStatement(error, statement, [&](StatementState& state) { return bindCopy(state, position, text); });
}

KvxStatus KVXBindByName2(KvxError& error, KvxStatement& statement, std::string_view name, std::string_view text) {
    return guardStatement(error, statement,
                          [&](StatementState& state) { return bindCopy(state, positionOf(state, name), text); });
}

KvxStatus KVXStmtExecute(KvxError& error, KvxStatement& statement, KvxExecuteMode mode) {
    const KvxStatus status = guardStatement(error, statement, [&](StatementState& state) {
        // Old rows go before any check can fail, so a failed execute never leaves the rows of an
        // earlier one to be fetched.
        state.dropRows();
        state.rowCount = 0;
        checkOneStatement(state.sql);
        // The run works on these copies, which must live until storeAssignments has moved the
        // results out of them.
        std::vector<Parameter> parameters = makeParameters(state);
        Outcome outcome =
            run(*state.link, state.origin, {state.sql, parameters, mode == KvxExecuteMode::DescribeOnly}, mode);
        storeAssignments(state, parameters);
        takeOutcome(state, outcome);
        return succeedWith(error, std::move(outcome.warnings));
    });
    forgetLostOutput(statement, status);
    return status;
}

KvxStatus KVXStmtFetch(KvxError& error, KvxStatement& statement) {
    const KvxStatus status = guardStatement(error, statement, [](StatementState& state) {
        // A cursor may have waited at the prompt through a break that was not meant for it.
        if (state.rowCount == 0 && state.text.empty())
            state.link->driver->forgetCancel();
        // moreRows is tested first because rows is empty after dropRows. It also keeps a source
        // that has ended from being asked again.
        if (!state.moreRows || !state.rows->next(state.row))
            return KvxStatus::NoData;
        ++state.rowCount;
        return KvxStatus::Success;
    });
    forgetLostOutput(statement, status);
    // This stands outside the guarded body so that a fetch that failed ends the rows as well, just
    // as NoData does, and no old row stays visible.
    if (status != KvxStatus::Success && statement) {
        statement.state()->moreRows = false;
        std::ranges::fill(statement.state()->row, KvxValue{});
    }
    return status;
}

KvxStatus KVXStmtGetNextResult(KvxError& error, KvxStatement& statement, KvxStatement& result) {
    return guardStatement(error, statement, [&](StatementState& state) {
        if (state.implicitResults.empty())
            return KvxStatus::NoData;
        // The result leaves the list before its cursor is made, so if that fails, the next call
        // goes on to the following result.
        Rows source = std::move(state.implicitResults.front());
        state.implicitResults.erase(state.implicitResults.begin());
        result = makeCursor(state.link, std::move(source));
        return KvxStatus::Success;
    });
}

KvxStatus KVXResultSetToStmt(KvxError& error, KvxConnection& connection, std::string_view cursorName,
                             KvxStatement& result) {
    return guardCall(error, [&] {
        // `result` is replaced only once the cursor has been opened and set up; a failure before
        // that leaves it as it was.
        result = makeCursor(connection.link(), connection.link()->session().openCursor(cursorName));
        return KvxStatus::Success;
    });
}

} // namespace qorbel
