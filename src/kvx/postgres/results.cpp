#include "kvx/postgres/results.h"

#include "kvx/postgres/object_text.h"
#include "kvx/postgres/types.h"
#include "kvx/spool.h"
#include "kvx/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>

namespace qorbel::postgres {
namespace {

constexpr int kIntegerPrecision = 38;

/// A type modifier counts the four bytes of a value's header in; a lower one means that there is none.
constexpr int kModifierBase = 4;

void describeNumeric(int modifier, KvxColumn& column) {
    constexpr int kPrecisionShift = 16;
    constexpr int kScaleSignBit = 1 << 10;
    column.type = KvxType::Number;
    if (modifier < 0)
        return;
    column.precision = modifier >> kPrecisionShift;
    column.scale = (modifier & (kScaleSignBit - 1)) - (modifier & kScaleSignBit);
}

/// Respells a date that a DateStyle of the user's choice has put as 31.12.2030, 12/31/2030 or 31-12-2030, perhaps with
/// a longer year or " BC". False for any other text.
bool respellAsIso(std::string_view text, bool dayFirst, std::string& iso) {
    constexpr std::size_t kSecondStart = 3;
    constexpr std::size_t kYearStart = 6;
    if (text.size() <= kYearStart || !isDigit(text[0]) || isDigit(text[2]))
        return false;
    std::string_view month = text.substr(0, 2);
    std::string_view day = text.substr(kSecondStart, 2);
    if (dayFirst)
        std::swap(month, day);
    const std::size_t yearEnd = std::min(text.find(' '), text.size());
    iso.assign(text.substr(kYearStart, yearEnd - kYearStart)).append("-").append(month).append("-").append(day);
    iso.append(text.substr(yearEnd));
    return true;
}

bool isRow(const Result& result) {
    return PQresultStatus(result.get()) == PGRES_SINGLE_TUPLE;
}

/// The rows of a running statement. They come straight from the connection until something else needs it; then the
/// rest are spooled.
class StatementRows final : public RowSource, private Reader {
public:
    StatementRows(Session& session, Result first) : session_(session), ahead_(std::move(first)) {
        columns = describeColumns(ahead_.get());
        const std::string_view dateStyle = session.channel.setting("DateStyle");
        dayFirst_ = dateStyle.starts_with("German") || dateStyle.ends_with("DMY");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].type == KvxType::Blob || (columns[i].type == KvxType::Date && !dateStyle.starts_with("ISO")))
                converted_.push_back({i, {}});
            if (const Oid type = PQftype(ahead_.get(), static_cast<int>(i)); mayBeStructured(type))
                unsettled_.push_back({i, type});
            namesCursors_ = namesCursors_ || columns[i].type == KvxType::Cursor;
        }
        // The rows of "SELECT FROM t" are shown, and counted, as one empty column.
        hasFields_ = !columns.empty();
        if (!hasFields_)
            columns.emplace_back();
        if (!isRow(ahead_))
            unsettled_.clear();
        if (namesCursors_)
            session_.hold();
        session_.reader = this;
    }

    ~StatementRows() override {
        abandon();
        if (namesCursors_)
            session_.release();
    }

    bool next(std::span<KvxValue> row) override {
        if (session_.cancel.load(std::memory_order_relaxed)) {
            abandon();
            session_.cancel = false;
            throw cancelled();
        }
        if (!(spool_ ? spool_->next(row) : receiveRow(current_, row))) {
            if (failure_)
                std::rethrow_exception(failure_);
            return false;
        }
        for (auto& [column, bytes] : converted_) {
            if (columns[column].type == KvxType::Blob)
                decodeBytea(row[column].bytes, bytes);
            else if (!respellAsIso(row[column].bytes, dayFirst_, bytes))
                continue;
            row[column].bytes = bytes;
        }
        if (!unsettled_.empty())
            ruleOutPlainColumns(row);
        return true;
    }

    /// Asks the catalogue about the columns whose values have not shown them to be plain. That spools the rest.
    void settleColumns(StoredRows& /*readAhead*/) override {
        TypeReader types(session_);
        for (const auto& [column, type] : std::exchange(unsettled_, {})) {
            columns[column].objectType = types.describe(type).type;
            if (columns[column].objectType)
                columns[column].type = KvxType::NamedType;
        }
    }

    /// Spools the rest of the rows, and returns the result that ends them.
    const PGresult* readToEnd() {
        spool_ = std::make_unique<SpooledRows>(columns);
        std::vector<KvxValue> row(columns.size());
        while (receiveRow(ahead_, row))
            spool_->add(row);
        return ahead_.get();
    }

private:
    /// A column whose values the server does not send in the layer's form.
    struct Converted {
        std::size_t column;
        std::string bytes;
    };

    /// A column that may turn out to hold composite values or arrays.
    struct Unsettled {
        std::size_t column;
        Oid type;
    };

    /// This spares a query of an enum, or of an extension's type, the round trip to the catalogue.
    void ruleOutPlainColumns(std::span<const KvxValue> row) {
        std::erase_if(unsettled_, [row](const Unsettled& one) {
            return !row[one.column].isNull && !looksStructured(row[one.column].bytes);
        });
    }

    /// The rows before a failure are still delivered; only a cancel concerns the statement that wants the connection.
    void standAside() override {
        try {
            readToEnd();
        } catch (const Failure& failure) {
            failure_ = std::current_exception();
            abandon();
            if (failure.error.code() == kvn::kCancelled)
                throw;
        }
    }

    /// Takes the next result into `result`; after the last row it finishes the statement.
    bool receiveResult(Result& result) {
        session_.reader = nullptr;
        if (!std::exchange(started_, true)) {
            result = std::move(ahead_);
        } else {
            // The row before is done with. Let go of it first, so that libpq builds the next in the memory it held.
            result.reset();
            result = session_.receive();
        }
        if (isRow(result))
            session_.reader = this;
        else
            session_.finish();
        return isRow(result);
    }

    bool receiveRow(Result& result, std::span<KvxValue> row) {
        if (!receiveResult(result))
            return false;
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = hasFields_ ? valueAt(result.get(), 0, static_cast<int>(i)) : KvxValue{};
        return true;
    }

    /// A statement that is about to end does so, and keeps what it changed; a longer one is cancelled.
    void abandon() noexcept {
        if (session_.reader != this)
            return;
        session_.cancel = true;
        try {
            for (Result skipped; receiveResult(skipped);) {
            }
        } catch (...) {
            // Nobody wants these rows, nor to hear why they stopped.
        }
        session_.cancel = false;
    }

    Session& session_;
    Result ahead_;   ///< The first result until it is taken, and later the one being spooled.
    Result current_; ///< The row that the caller is looking at.
    std::vector<Unsettled> unsettled_;
    std::vector<Converted> converted_;
    std::unique_ptr<SpooledRows> spool_;
    std::exception_ptr failure_;
    bool hasFields_ = true;
    bool dayFirst_ = false;
    bool started_ = false;
    bool namesCursors_ = false;
};

std::uint64_t rowsChangedBy(const PGresult* result) {
    return std::strtoull(PQcmdTuples(const_cast<PGresult*>(result)), nullptr, 10);
}

} // namespace

KvxColumn describeColumn(std::string name, Oid type, int typeModifier) {
    KvxColumn column{std::move(name)};
    const int modifier = typeModifier - kModifierBase;
    switch (type) {
    case oid::kSmallint:
    case oid::kInteger:
    case oid::kBigint:
    case oid::kOid:
        column.type = KvxType::Number;
        column.precision = kIntegerPrecision;
        break;
    case oid::kNumeric:
        describeNumeric(modifier, column);
        break;
    case oid::kReal:
        column.type = KvxType::BinaryFloat;
        break;
    case oid::kDouble:
        column.type = KvxType::BinaryDouble;
        break;
    case oid::kChar:
        column.type = KvxType::Char;
        [[fallthrough]];
    case oid::kVarchar:
        column.size = static_cast<std::uint32_t>(std::max(modifier, 0));
        break;
    case oid::kDate:
        column.type = KvxType::Date;
        break;
    case oid::kBytea:
        column.type = KvxType::Blob;
        break;
    case oid::kRefcursor:
        column.type = KvxType::Cursor;
        break;
    case oid::kXml:
        column.type = KvxType::NamedType;
        column.objectType = xmlType();
        break;
    default:
        break;
    }
    return column;
}

std::vector<KvxColumn> describeColumns(const PGresult* result) {
    std::vector<KvxColumn> columns;
    columns.reserve(PQnfields(result));
    for (int i = 0; i < PQnfields(result); ++i)
        columns.push_back(describeColumn(PQfname(result, i), PQftype(result, i), PQfmod(result, i)));
    return columns;
}

void decodeBytea(std::string_view text, std::string& bytes) {
    const bool hex = text.starts_with("\\x");
    const auto takeByte = [&text](std::size_t digits, int base) {
        unsigned byte = 0;
        std::from_chars(text.data(), text.data() + std::min(digits, text.size()), byte, base);
        text.remove_prefix(std::min(digits, text.size()));
        return static_cast<char>(byte);
    };
    bytes.clear();
    for (text.remove_prefix(hex ? 2 : 0); !text.empty();) {
        if (hex) {
            bytes += takeByte(2, 16);
        } else if (text.front() != '\\' || text.starts_with("\\\\")) {
            bytes += text.front();
            text.remove_prefix(text.front() == '\\' ? 2 : 1);
        } else {
            text.remove_prefix(1);
            bytes += takeByte(3, 8);
        }
    }
}

Outcome runCommand(Session& session, const Command& command, Effect effect, Reading reading, OutputLimit limit) {
    session.start({&command, 1}, effect, limit);
    session.channel.expectSingleRows();
    Result first = session.receive();
    if (!isRow(first) && PQresultStatus(first.get()) != PGRES_TUPLES_OK) {
        session.finish();
        return {rowsChangedBy(first.get())};
    }
    const bool whole = reading == Reading::Whole || !isRow(first);
    auto rows = std::make_unique<StatementRows>(session, std::move(first));
    const std::uint64_t rowsChanged = whole ? rowsChangedBy(rows->readToEnd()) : 0;
    Outcome outcome = Outcome::of(std::move(rows));
    outcome.rowsChanged = rowsChanged;
    return outcome;
}

Rows drainCursor(Session& session, std::string_view name) {
    Outcome fetched = runCommand(session, {"FETCH ALL FROM " + quoteName(name)}, Effect::Unknown, Reading::Whole);
    session.run({{"CLOSE " + quoteName(name)}}, Effect::None);
    return std::move(fetched.results.at(0));
}

} // namespace qorbel::postgres
