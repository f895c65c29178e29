/*
 * Turns the last error of a SQLite connection into a numbered Failure that points into the
 * statement. The extended result code and the message choose the number from a table, and the
 * message and the statement's text give the offset. All of it is read from the handle's current
 * error, so a caller has to ask before another call on that connection replaces it. The order of
 * the table matters, because narrow patterns stand before broad ones that would fit as well.
 */
#include "kvx/sqlite/errors.h"

#include "kvx/sql_scanner.h"

#include <algorithm>

namespace qorbel {
namespace {

// The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_CHECK is 275, and 275 &
// 0xFF is 19, which is SQLITE_CONSTRAINT.
constexpr int kPrimaryCodeMask = 0xFF;

struct ErrorRow {
    int result; ///< An extended result code, or a primary one for all its extensions.
    int number;
    std::string_view message = "%"; ///< A LIKE pattern, since SQLITE_ERROR covers every mistake in a statement.
};

/// The first row that fits counts.
constexpr ErrorRow kErrors[] = {
    {SQLITE_ERROR, kvn::kNoSuchTable, "no such table:%"},
    {SQLITE_ERROR, kvn::kNoSuchTable, "no such view:%"},
    {SQLITE_ERROR, kvn::kUnknownIdentifier, "no such column:%"},
    {SQLITE_ERROR, kvn::kUnknownIdentifier, "no such function:%"},
    {SQLITE_ERROR, kvn::kUnknownIdentifier, "table % has no column named %"},
    {SQLITE_ERROR, kvn::kNoSuchIndex, "no such index:%"},
    {SQLITE_ERROR, kvn::kNoSuchSavepoint, "no such savepoint:%"},
    {SQLITE_ERROR, kvn::kNoSuchObject, "no such %"},
    {SQLITE_ERROR, kvn::kAmbiguousColumn, "ambiguous column name:%"},
    {SQLITE_ERROR, kvn::kNameInUse, "% already exists"},
    {SQLITE_ERROR, kvn::kNameInUse, "there is already %"},
    {SQLITE_ERROR, kvn::kNameInUse, "duplicate column name:%"},
    {SQLITE_ERROR, kvn::kValueCountMismatch, "% values were supplied"},
    {SQLITE_ERROR, kvn::kValueCountMismatch, "% values for % columns"},
    {SQLITE_ERROR, kvn::kNumericOverflow, "integer overflow"},
    {SQLITE_ERROR, kvn::kTransactionActive, "% within a transaction"},
    {SQLITE_ERROR, kvn::kTransactionActive, "% inside a transaction"},
    {SQLITE_ERROR, kvn::kSyntaxError, "%syntax error"},
    {SQLITE_ERROR, kvn::kSyntaxError, "unrecognized token:%"},
    {SQLITE_ERROR, kvn::kSyntaxError, "incomplete input"},
    {SQLITE_CONSTRAINT_UNIQUE, kvn::kUniqueViolated},
    {SQLITE_CONSTRAINT_PRIMARYKEY, kvn::kUniqueViolated},
    {SQLITE_CONSTRAINT_ROWID, kvn::kUniqueViolated},
    {SQLITE_CONSTRAINT_NOTNULL, kvn::kNullNotAllowed},
    {SQLITE_CONSTRAINT, kvn::kForeignKeyViolated, "FOREIGN KEY constraint failed"},
    {SQLITE_CONSTRAINT_TRIGGER, kvn::kRaisedByUser},
    {SQLITE_CONSTRAINT_DATATYPE, kvn::kInvalidNumber},
    {SQLITE_CONSTRAINT, kvn::kCheckViolated},
    {SQLITE_MISMATCH, kvn::kInvalidNumber},
    {SQLITE_INTERRUPT, kvn::kCancelled},
    {SQLITE_BUSY, kvn::kResourceBusy},
    {SQLITE_LOCKED, kvn::kResourceBusy},
    {SQLITE_AUTH, kvn::kNotAllowed},
    {SQLITE_PERM, kvn::kNotAllowed},
    {SQLITE_READONLY, kvn::kReadOnly},
    {SQLITE_CANTOPEN, kvn::kCannotOpenDatabase},
    {SQLITE_CORRUPT, kvn::kCorruptDatabase},
    {SQLITE_NOTADB, kvn::kCorruptDatabase},
    {SQLITE_IOERR, kvn::kInputOutputError},
    {SQLITE_FULL, kvn::kDiskFull},
    {SQLITE_NOMEM, kvn::kOutOfMemory},
    {SQLITE_TOOBIG, kvn::kValueTooLarge},
};

// A failed CHECK has no row of its own, so it matches by primary code: its message does not fit
// the FOREIGN KEY row, and the later plain SQLITE_CONSTRAINT row yields kCheckViolated.
int errorNumber(int result, std::string_view message) {
    const auto row = std::ranges::find_if(kErrors, [&](const ErrorRow& each) {
        return (each.result == result || each.result == (result & kPrimaryCodeMask)) &&
               matchesLike(message, each.message);
    });
    // Reached by codes without a row, and by an SQLITE_ERROR whose message fits none of the
    // patterns.
    return row == std::end(kErrors) ? kvn::kDatabaseError : row->number;
}

/// Where the name at the end of a message stands in the statement, with its schema; 0 when it is not there.
std::size_t findNamedObject(std::string_view message, std::string_view text) {
    const std::size_t colon = message.find(": ");
    // "no such table: main.emp" gives "main.emp". "table emp has no column named pay" has no
    // colon, so its last word is taken.
    const std::string_view qualified =
        message.substr(colon != std::string_view::npos ? colon + 2 : message.rfind(' ') + 1);
    // Without a dot, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string_view name = qualified.substr(qualified.rfind('.') + 1);
    SqlLexer lexer(text, SqlDialect::Sqlite);
    std::size_t start = 0;
    for (SqlToken previous, token; (token = lexer.next()); previous = token) {
        // The start moves only at a token that neither is a dot nor follows one, so it stays on
        // the first part of a dotted name. In "SELECT * FROM main.emp" the match is on emp, but 14
        // is returned, where main begins.
        if (!previous.is(".") && !token.is("."))
            start = token.offset;
        // A name before a dot is only a qualifier: for a missing table emp, "SELECT emp.id FROM
        // emp" is located at the second emp, offset 19.
        if (token.kind != SqlToken::Kind::String && sameSqlName(unquoteSql(token), name) && !lexer.peek().is("."))
            return start;
    }
    return 0;
}

/// SQLite locates syntax errors and most unknown columns itself, but not missing objects.
std::size_t locate(sqlite3* handle, std::string_view message, std::string_view text) {
    // SQLite gives -1 when it knows no position. The upper bound also turns down every offset when
    // the caller passed an empty text.
    if (const int offset = sqlite3_error_offset(handle); offset >= 0 && static_cast<std::size_t>(offset) < text.size())
        return static_cast<std::size_t>(offset);
    // What is missing would follow the last character, so the position is one past the end.
    if (message == "incomplete input")
        return text.size();
    if (message.starts_with("no such ") || matchesLike(message, "% has no column named %"))
        return findNamedObject(message, text);
    return 0;
}

} // namespace

Failure sqliteFailure(sqlite3* handle, std::string_view text) {
    const std::string_view message = sqlite3_errmsg(handle);
    return makeFailure(errorNumber(sqlite3_extended_errcode(handle), message), message, locate(handle, message, text));
}

} // namespace qorbel
