#pragma once

// The statement half of the call interface: prepare, bind, execute, then fetch row by row. Any number of statements may
// be open on a connection, and they may outlive it; once its session has ended they only give errors.

#include "kvx/connection.h"
#include "kvx/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qorbel {

struct StatementState;

/// Who wrote a statement.
enum class KvxOrigin {
    User,        ///< It goes to the database as typed.
    Interpreter, ///< One of kvx/own_statements.h is answered by the driver; any other goes to the database as it is.
};

enum class KvxExecuteMode {
    Default,
    DescribeOnly,    ///< Check the statement and describe its columns, but do not run it.
    CommitOnSuccess, ///< A failure of that commit is a failure of the call.
};

/// A prepared statement or an open cursor. Destroying or overwriting it releases it, with any rows not yet fetched.
class KvxStatement {
public:
    KvxStatement();
    explicit KvxStatement(std::unique_ptr<StatementState> state);
    KvxStatement(KvxStatement&&) noexcept;
    KvxStatement& operator=(KvxStatement&&) noexcept;
    ~KvxStatement();

    /// Whether it holds a statement or a cursor. Without one the accessors below give empty answers.
    explicit operator bool() const { return state_ != nullptr; }

    /// What the statement is. Known from the prepare on, also when the execute fails; Select for a cursor.
    KvxFunction function() const;

    /// The distinct placeholder names, without the colon, as first written and in that order. Case does not count.
    std::span<const std::string> placeholders() const;

    /// The select list of an executed query.
    std::span<const KvxColumn> columns() const;

    /// The row that the last fetch delivered, one value a column.
    std::span<const KvxValue> row() const;

    /// The rows that the statement changed, or those of a query fetched so far.
    std::uint64_t rowCount() const;

    /// The layer's own side of the statement.
    StatementState* state() const { return state_.get(); }

private:
    std::unique_ptr<StatementState> state_;
};

/// A value that statements read and blocks assign. An execute writes it only when the whole block has succeeded; a
/// value that is too long, or no number where one is wanted, fails the block with kvn::kValueError.
struct KvxVariable {
    KvxType type = KvxType::Varchar2;
    std::uint32_t maxBytes = 0; ///< Of a Char or Varchar2; 0 is no limit. A Char is padded with blanks to its limit.
    std::uint32_t maxChars = 0; ///< Not 0 when the limit counts characters.
    bool national = false;
    bool isNull = true;
    std::string value{};   ///< In the form that KvxType gives.
    KvxStatement cursor{}; ///< Of a Cursor: the query that a block opened, ready to fetch. Move it out to consume it.
};

/// Prepares a copy of `text`. The database sees it only at the execute, so that is where its errors come from.
KvxStatus KVXStmtPrepare2(KvxError& error, KvxConnection& connection, KvxStatement& statement, std::string_view text,
                          KvxOrigin origin);

/// Refuses a type of variable that the connected database has no values of, and that could only hold invented ones.
KvxStatus KVXVariableTypeCheck(KvxError& error, KvxConnection& connection, KvxType type);

/// Binds a variable, in and out, to the placeholder at a 1-based position. It must stay in place until the execute
/// ends. A variable of a type that KVXVariableTypeCheck refuses is refused here too.
KvxStatus KVXBindByPos2(KvxError& error, KvxStatement& statement, std::size_t position, KvxVariable& variable);

/// Binds a copy of a text, as input only, to the placeholder at a 1-based position.
KvxStatus KVXBindByPos(KvxError& error, KvxStatement& statement, std::size_t position, std::string_view text);

/// Binds a copy of a text, as input only, to the placeholder of that name, given with or without the colon.
KvxStatus KVXBindByName2(KvxError& error, KvxStatement& statement, std::string_view name, std::string_view text);

/// Runs the statement. A query is then described and ready to fetch; rows that any other statement returns are
/// implicit results.
KvxStatus KVXStmtExecute(KvxError& error, KvxStatement& statement, KvxExecuteMode mode);

/// Makes the next row current: Success, NoData after the last, or Error, which ends the rows. It allocates nothing and
/// is no round trip, so callers need no batches of their own.
KvxStatus KVXStmtFetch(KvxError& error, KvxStatement& statement);

/// Hands the next implicit result of an executed statement to `result`, ready to fetch; NoData when none is left.
KvxStatus KVXStmtGetNextResult(KvxError& error, KvxStatement& statement, KvxStatement& result);

/// Opens the cursor that a fetched value of type Cursor names as `result`, ready to fetch.
KvxStatus KVXResultSetToStmt(KvxError& error, KvxConnection& connection, std::string_view cursorName,
                             KvxStatement& result);

} // namespace qorbel
