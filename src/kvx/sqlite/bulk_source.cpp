/*
 * Reads a query's rows together with a description of columns that fits the values really found.
 * The description starts from the declared types; the constructor of SqliteSource then reads rows
 * ahead, widens the columns to cover each value and spools the rows. Afterwards next() first
 * replays the spool, then throws a failure that was put off, and otherwise goes on stepping the
 * statement. The columns therefore no longer change once the source is built.
 */
#include "kvx/spool.h"
#include "kvx/sqlite/bulk.h"
#include "kvx/sqlite/types.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qorbel {
namespace {

using Kind = PrecompValue::Kind;

// Rows after these are read straight from the statement and do not widen the columns.
constexpr std::size_t kSampleRows = 1000;

PrecompType typeOf(const KvxColumn& described, std::string_view declared) {
    const Affinity affinity = affinityOf(declared);
    switch (described.type) {
    case KvxType::Number:
        // Real affinity is asked first, so among types described as numbers DOUBLE becomes Double,
        // BIGINT Integer and DECIMAL(10,2) Decimal.
        if (affinity == Affinity::Real)
            return PrecompType::Double;
        return matchesLike(declared, "%int%") ? PrecompType::Integer : PrecompType::Decimal;
    case KvxType::Char:
        return PrecompType::Char;
    case KvxType::Date:
        return PrecompType::Date;
    case KvxType::Blob:
        return PrecompType::Raw;
    default:
        // Reached by types that the description puts in none of the classes above. Without an
        // affinity the values themselves must settle the type later, in widen().
        if (affinity == Affinity::None)
            return PrecompType::Untyped;
        return affinity == Affinity::Text ? PrecompType::Varchar2 : PrecompType::Formatted;
    }
}

/// Whether a declared type is one word and its sizes. Any other text could add to the statement that it is put into.
bool isSimpleType(std::string_view declared) {
    SqlLexer lexer(declared, SqlDialect::Sqlite);
    if (lexer.next().kind != SqlToken::Kind::Word)
        return declared.empty();
    if (lexer.accept("(")) {
        // In DECIMAL(10,2) the first round takes 10 and the comma, the second takes 2, finds no
        // comma and ends the loop, which leaves the closing parenthesis for the next check.
        while (lexer.next().kind == SqlToken::Kind::Number && lexer.accept(",")) {
        }
        if (!lexer.accept(")"))
            return false;
    }
    // Anything left over, like the second word of DOUBLE PRECISION, makes the type not simple. The
    // two characters are refused anywhere because they open SQL comments.
    return !lexer.next() && declared.find_first_of("-/") == declared.npos;
}

PrecompColumn declaredColumn(const char* name, std::string_view declared) {
    // SQLite gives no name only when it has run out of memory.
    if (name == nullptr)
        throw std::bad_alloc();
    const KvxColumn described = describeSqliteColumn(name, declared);
    PrecompColumn column{name, typeOf(described, declared)};
    // For a Decimal the length is its precision; for other types it is the described size. Zero
    // means no limit to widen().
    column.length = column.type == PrecompType::Decimal ? described.precision : static_cast<int>(described.size);
    column.scale = described.scale;
    if (isSimpleType(declared)) {
        column.database = "SQLite";
        column.declaration = column.type == PrecompType::Untyped ? "" : declared;
    }
    return column;
}

/// SQLite looks through views, whose joins we cannot see, so the query has to name the column's table itself.
bool isNeverNull(sqlite3_stmt* statement, int index) {
    // An expression belongs to no table, so it may be null.
    const char* table = sqlite3_column_table_name(statement, index);
    if (table == nullptr)
        return false;
    // Stays 0 if the lookup fails, which leaves the column nullable.
    int notNull = 0;
    sqlite3_table_column_metadata(sqlite3_db_handle(statement), sqlite3_column_database_name(statement, index), table,
                                  sqlite3_column_origin_name(statement, index), nullptr, nullptr, &notNull, nullptr,
                                  nullptr);
    SqlLexer lexer(sqlite3_sql(statement), SqlDialect::Sqlite);
    // Only a name directly after FROM or JOIN counts. With FROM main.t or FROM a, t the table t is
    // not found, and the column is merely described as nullable, which is the harmless way to err.
    for (SqlToken before, token; notNull != 0 && (token = lexer.next()); before = token) {
        if ((before.is("from") || before.is("join")) && sameSqlName(unquoteSql(token), table))
            return true;
    }
    return false;
}

// With precision 5 and scale 2, 123.45 has two digits after the point and three before it and
// fits, while 1234.5 has four before it, more than 5 - 2, and does not. Zero has no digits to
// count and fits any size.
bool fitsDecimal(std::string_view text, int precision, int scale) {
    DecimalDigits number;
    return scanDecimal(text, number) && number.finite() &&
           (number.count == 0 || (number.count - number.point <= scale && number.point <= precision - scale));
}

bool isNumber(PrecompType type) {
    return type == PrecompType::Integer || type == PrecompType::Decimal || type == PrecompType::Double;
}

/// SQLite holds a column to nothing that it declares. This widens the description until it covers `value`.
void widen(PrecompColumn& column, const PrecompValue& value) {
    // Clearing the length and the scale lifts the limits, so the later checks against them are
    // skipped.
    const auto become = [&](PrecompType type) {
        column.type = type;
        column.length = column.scale = 0;
    };
    const bool number = value.kind == Kind::Decimal || value.kind == Kind::Float;
    const bool binary = value.kind == Kind::Binary;
    if (column.type == PrecompType::Untyped) {
        // The first value that is not null settles an untyped column. A later one of another kind
        // can still widen it: a number and then a text end as Varchar2.
        become(number ? PrecompType::Decimal : binary ? PrecompType::Raw : PrecompType::Varchar2);
    } else if ((isNumber(column.type) && !number) || (column.type == PrecompType::Raw && !binary) ||
               (column.type == PrecompType::Date && !isPlainDate(value.bytes))) {
        become(PrecompType::Varchar2);
    } else if (isNumber(column.type)) {
        // 2.5 in an INTEGER column, or 1234.5 in a DECIMAL(5,2), leaves a Decimal without limits.
        if ((column.type == PrecompType::Integer && value.kind == Kind::Float) ||
            (column.length != 0 && !fitsDecimal(value.bytes, column.length, column.scale)))
            become(PrecompType::Decimal);
    } else if (column.length != 0) {
        // Counted in characters, since a text in UTF-8 may have more bytes. In a CHAR(5), "abcdef"
        // gives a Varchar2 without a length, and "abc" a Varchar2 that keeps the 5.
        const std::size_t characters = kvxNlsCharCount(value.bytes);
        if (characters > static_cast<std::size_t>(column.length))
            become(PrecompType::Varchar2);
        else if (characters < static_cast<std::size_t>(column.length))
            column.type = PrecompType::Varchar2; // Elsewhere a CHAR would be padded.
    }
}

/// The first rows, or all of them, are read ahead to learn what the columns hold.
class SqliteSource final : public BulkSource {
public:
    SqliteSource(SqliteDatabase& database, const Request& query, bool readAtOnce)
        : database_(database), statement_(database.prepare(query)) {
        columns = declaredColumns(statement_.get());
        // Only a first guess from the declarations: a null met while reading ahead makes the
        // column nullable again.
        if (keepsNotNull(query.sql.text, SqlDialect::Sqlite)) {
            for (std::size_t index = 0; index < columns.size(); ++index)
                columns[index].nullable = !isNeverNull(statement_.get(), static_cast<int>(index));
        }
        // Both must have their sizes before readAhead(), which writes to them by index. The extra
        // slot of spooled_ is for the kinds.
        numbers_.resize(columns.size());
        spooled_.resize(columns.size() + 1);
        readAhead(readAtOnce ? std::numeric_limits<std::size_t>::max() : kSampleRows);
        // A statement is still there when the limit stopped the reading. This includes a result of
        // exactly 1000 rows, whose end has not been seen yet.
        if (statement_)
            keepUnseenTextsUnpadded();
    }

    bool next(std::span<PrecompValue> row) override {
        if (ahead_.next(spooled_)) {
            for (std::size_t index = 0; index < row.size(); ++index)
                row[index] = {static_cast<Kind>(spooled_.back().bytes[index]), spooled_[index].bytes};
            return true;
        }
        // Thrown only once the rows read before it have been handed out, and again on each further
        // call.
        if (failure_)
            throw *failure_;
        return readRow(row);
    }

private:
    /// A failure after the first row waits for its turn, as it would have without reading ahead.
    void readAhead(std::size_t limit) {
        std::vector<PrecompValue> row(columns.size());
        std::size_t count = 0;
        try {
            for (; count < limit && readRow(row); ++count)
                setAside(row);
        } catch (Failure& failure) {
            // With no row read there is nothing to hand out first, and a cancellation should not
            // wait behind spooled rows. Both leave through the constructor.
            if (count == 0 || failure.error.code() == kvn::kCancelled)
                throw;
            failure_ = std::move(failure);
            // No row is read after a failure, and the constructor takes the missing statement as a
            // sign that nothing unseen is to come.
            statement_.reset();
        }
    }

    /// A row that has not been read yet may hold a shorter text, which a CHAR column elsewhere would pad.
    void keepUnseenTextsUnpadded() {
        for (PrecompColumn& column : columns) {
            if (column.type == PrecompType::Char)
                column.type = PrecompType::Varchar2;
        }
    }

    /// The kinds of a row's values are spooled as one more value.
    void setAside(std::span<const PrecompValue> row) {
        std::string kinds;
        for (std::size_t index = 0; index < row.size(); ++index) {
            if (row[index].kind == Kind::Null)
                columns[index].nullable = true;
            else
                widen(columns[index], row[index]);
            // One byte for each column, at the column's index, where next() looks it up.
            kinds += static_cast<char>(row[index].kind);
            spooled_[index] = {row[index].bytes, false};
        }
        spooled_.back() = {kinds, false};
        ahead_.add(spooled_);
    }

    bool readRow(std::span<PrecompValue> row) {
        if (!statement_ || !database_.step(statement_.get())) {
            // Dropping the statement makes the end final: SQLite can start a finished statement
            // over when it is stepped again.
            statement_.reset();
            return false;
        }
        // Each column has its own number text, as a second number in the row would otherwise
        // overwrite the first. The row is good only until the next one is read.
        for (std::size_t index = 0; index < row.size(); ++index)
            row[index] = read(sqlite3_column_value(statement_.get(), static_cast<int>(index)), numbers_[index]);
        return true;
    }

    static PrecompValue read(sqlite3_value* value, std::string& number) {
        // The class of the stored value decides, not the column's declared type, because SQLite
        // may hold a text in an INTEGER column.
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return {Kind::Decimal, number = fmt::format_int(sqlite3_value_int64(value)).c_str()};
        case SQLITE_FLOAT:
            return {Kind::Float, writeFloat(sqlite3_value_double(value), number)};
        case SQLITE_TEXT:
            // SQLite returns null for a text only when memory for it has run out.
            if (const unsigned char* text = sqlite3_value_text(value))
                return {Kind::Text, sqliteBytes(text, value)};
            throw std::bad_alloc();
        case SQLITE_BLOB:
            return {Kind::Binary, sqliteBytes(sqlite3_value_blob(value), value)};
        default:
            return {};
        }
    }

    static std::string_view writeFloat(double value, std::string& text) {
        // Spelled out here because fmt would write inf. NaN needs no case, since SQLite turns it
        // into NULL.
        if (std::isinf(value))
            return value < 0 ? "-Infinity" : "Infinity";
        text.clear();
        // Without a precision fmt writes the shortest text that reads back as the same double, so
        // 0.1 stays 0.1.
        fmt::format_to(std::back_inserter(text), "{}", value);
        return text;
    }

    SqliteDatabase& database_;
    SqliteStatement statement_; ///< Empty once its rows have ended.
    SpooledRows ahead_{std::vector<KvxColumn>()};
    std::vector<KvxValue> spooled_;
    std::vector<std::string> numbers_; ///< The text of each column's number in the current row.
    std::optional<Failure> failure_;
};

} // namespace

// The order of the tests is SQLite's own and matters: FLOATING POINT contains "int" and so is
// Numeric, not Real. A type that matches nothing, such as STRING, is Numeric too.
Affinity affinityOf(std::string_view declaredType) {
    const auto has = [&](std::string_view part) { return kvxNlsFindNoCase(declaredType, part) != declaredType.npos; };
    if (has("int"))
        return Affinity::Numeric;
    if (has("char") || has("clob") || has("text"))
        return Affinity::Text;
    if (has("blob") || declaredType.empty() || sameSqlName(declaredType, "any"))
        return Affinity::None;
    return has("real") || has("floa") || has("doub") ? Affinity::Real : Affinity::Numeric;
}

std::string_view declaredTypeAt(sqlite3_stmt* statement, int index) {
    // Null also for a column declared without a type, so that one and an expression both end up
    // with no affinity.
    const char* declared = sqlite3_column_decltype(statement, index);
    return declared != nullptr ? declared : "";
}

// Needs the statement only compiled, not stepped, so it can describe a query without reading a
// row.
std::vector<PrecompColumn> declaredColumns(sqlite3_stmt* statement) {
    std::vector<PrecompColumn> columns;
    columns.reserve(sqlite3_column_count(statement));
    for (int index = 0; index < sqlite3_column_count(statement); ++index)
        columns.push_back(declaredColumn(sqlite3_column_name(statement, index), declaredTypeAt(statement, index)));
    return columns;
}

// The rows are read ahead during this call, so a query that fails on its first row fails here and
// not in next().
std::unique_ptr<BulkSource> makeSqliteSource(SqliteDatabase& database, const Request& query, bool readAtOnce) {
    return std::make_unique<SqliteSource>(database, query, readAtOnce);
}

} // namespace qorbel
