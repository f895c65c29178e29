#include "kvx/postgres/bulk.h"
#include "kvx/postgres/results.h"
#include "kvx/scope.h"

#include <fmt/format.h>

#include <algorithm>

namespace qorbel::postgres {
namespace {

using Kind = PrecompValue::Kind;

constexpr Oid kName = 19;
constexpr Oid kTime = 1083;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampWithZone = 1184;
constexpr Oid kInterval = 1186;
constexpr Oid kTimeWithZone = 1266;

constexpr std::size_t kMaxNameBytes = 63;
constexpr std::size_t kMaxSecondDigits = 6;
constexpr int kSecondDigitsMask = 0xFFFF;
constexpr std::size_t kMaxArguments = 65535;

/// A batch of large values is sent in parts of about this size.
constexpr std::size_t kMaxWaitingBytes = 4 << 20;

/// The data of a COPY goes to the server in parts of about this size.
constexpr std::size_t kCopyDataBytes = 64 << 10;

/// COPY takes a second round trip, which fewer rows than this do not make up for.
constexpr std::size_t kFewestRowsForCopy = 50;

/// COPY does what INSERT does, except that it ignores rules and refuses views and row security.
constexpr const char* kAskAboutCopy = "SELECT relkind IN ('r', 'p') AND NOT relhasrules AND NOT relrowsecurity "
                                      "FROM pg_catalog.pg_class WHERE oid = pg_catalog.to_regclass($1)";

struct Target {
    KvxColumn column;
    Oid type;
    int modifier;
};

bool fitsScale(std::string_view text, int scale) {
    const std::size_t point = text.find('.');
    const std::size_t decimals = point == text.npos ? 0 : text.size() - point - 1;
    if (scale >= 0 && decimals <= static_cast<std::size_t>(scale) && text.find('e') == text.npos &&
        text.find('E') == text.npos)
        return true;
    DecimalDigits number;
    return !scanDecimal(text, number) || number.count == 0 || number.count - number.point <= scale;
}

bool fitsSeconds(std::string_view text, int modifier) {
    const std::size_t point = text.find('.', text.find(':'));
    if (point == text.npos)
        return true;
    std::string_view digits = text.substr(point + 1);
    digits = digits.substr(0, digits.find_first_not_of("0123456789"));
    const auto declared = static_cast<std::size_t>(modifier & kSecondDigitsMask);
    return digits.find_last_not_of('0') + 1 <= std::min(declared, kMaxSecondDigits);
}

bool hasZone(std::string_view text) {
    const std::size_t colon = text.find(':');
    return colon != text.npos && text.find_first_of("+-Z", colon) != text.npos;
}

/// Besides the plain ones, the server itself writes dates before the year 1, after 9999 and without end.
bool isWholeDate(std::string_view text) {
    const std::size_t longYearDigits = std::max<std::size_t>(text.find('-'), 4) - 4;
    if (text.ends_with(" BC"))
        text.remove_suffix(3);
    return text.ends_with("infinity") || isPlainDate(text.substr(std::min(longYearDigits, text.size())));
}

/// A CHAR column pads a shorter value with blanks, and cuts the blanks off a longer one. It refuses a longer value
/// itself, unless only blanks are beyond its length.
bool fillsFixedLength(std::string_view text, std::size_t length) {
    const std::size_t characters = kvxNlsCharCount(text);
    return length == 0 || characters == length || (characters > length && !text.ends_with(' '));
}

/// The server refuses most values that do not fit. These are the ones that it would round or cut without a word.
bool survives(const PrecompValue& value, const Target& target) {
    const std::string_view text = value.bytes;
    switch (target.type) {
    case oid::kNumeric:
        return target.column.precision == 0 || fitsScale(text, target.column.scale);
    case oid::kReal:
        return exactFloat(text).has_value();
    case oid::kDouble:
        return value.kind == Kind::Float || exactDouble(text);
    case oid::kVarchar:
        return target.column.size == 0 || !text.ends_with(' ') || kvxNlsCharCount(text) <= target.column.size;
    case oid::kChar:
        return fillsFixedLength(text, target.column.size);
    case kName:
        return text.size() <= kMaxNameBytes;
    case oid::kDate:
        return isWholeDate(text);
    case kTime:
        return text.find('-') == text.npos && !hasZone(text) && fitsSeconds(text, target.modifier);
    case kTimestamp:
        return !hasZone(text) && fitsSeconds(text, target.modifier);
    case kTimeWithZone:
    case kTimestampWithZone:
    case kInterval:
        return fitsSeconds(text, target.modifier);
    default:
        return true;
    }
}

void appendHex(std::string& out, std::string_view bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    out += "\\x";
    for (const unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
}

bool isCopySpecial(char byte) {
    return byte == '\\' || byte == '\t' || byte == '\n' || byte == '\r';
}

/// Appends a value in the text form of COPY.
void appendEscaped(std::string& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        if (!isCopySpecial(byte))
            continue;
        out.append(text.substr(plain, at - plain)).append(1, '\\');
        out += byte == '\t' ? 't' : byte == '\n' ? 'n' : byte == '\r' ? 'r' : '\\';
        plain = at + 1;
    }
    out.append(text.substr(plain));
}

/// Appends a row as a line of COPY's text form.
void appendCopyLine(std::string& out, std::span<const KvxValue> row) {
    for (const KvxValue& value : row) {
        if (value.isNull)
            out += "\\N";
        else
            appendEscaped(out, value.bytes);
        out += '\t';
    }
    out.back() = '\n';
}

class Loader final : public BulkLoader {
public:
    Loader(Session& session, std::string_view table, std::string_view columnList)
        : session_(session), destination_(fmt::format("{}({})", table, columnList)) {
        const Command select{.sql = fmt::format("SELECT {} FROM {}", columnList, table),
                             .kind = Command::Kind::Prepare};
        const Result described = session.run({select, {.kind = Command::Kind::Describe}}, Effect::None);
        for (KvxColumn& column : describeColumns(described.get())) {
            const int index = static_cast<int>(targets_.size());
            targets_.push_back({std::move(column), PQftype(described.get(), index), PQfmod(described.get(), index)});
        }
        row_.resize(targets_.size());
        rewritten_.resize(targets_.size());
        const Result answer = session.run({{kAskAboutCopy, {{std::string(table)}}}}, Effect::None);
        mayCopy_ = PQntuples(answer.get()) == 1 && valueAt(answer.get(), 0, 0).bytes == "t";
        waiting_.emplace(std::vector<KvxColumn>(targets_.size()));
    }

    ~Loader() override {
        if (copying_)
            session_.abandonCopyIn();
    }

    void add(std::span<const PrecompValue> row) override {
        for (std::size_t index = 0; index < row.size(); ++index) {
            const bool isNull = row[index].kind == Kind::Null;
            row_[index] = {isNull ? "" : inputText(row[index], targets_[index], rewritten_[index]), isNull};
        }
        if (copying_) {
            stream(row_);
            return endCopyIfFull();
        }
        waiting_->add(row_);
        if (mayCopy_ && isCopyWorthIt()) {
            startCopy();
            endCopyIfFull();
        } else if (waiting_->byteCount() >= kMaxWaitingBytes || (!mayCopy_ && isStatementFull()))
            flush();
    }

    void flush() override {
        if (!copying_ && mayCopy_ && waiting_->rowCount() != 0 && isCopyWorthIt())
            startCopy();
        if (copying_)
            return endCopy();
        if (waiting_->rowCount() == 0)
            return;
        session_.run({insertCommand()}, Effect::Changes);
        rowsStored += waiting_->rowCount();
        waiting_.emplace(std::vector<KvxColumn>(targets_.size()));
    }

    /// An open COPY stays open, and the server is given what there is of it.
    void pass() override {
        if (!copying_)
            return flush();
        passing_ = true;
        sendData();
    }

private:
    /// The text from which the server makes the same value again; it may lie in `rewritten`.
    static std::string_view inputText(const PrecompValue& value, const Target& target, std::string& rewritten) {
        rewritten.clear();
        if (target.type == oid::kBytea) {
            appendHex(rewritten, value.bytes);
            return rewritten;
        }
        if (value.kind == Kind::Binary || !survives(value, target))
            throw wouldChange(target.column.name, value);
        refuseNul(value.bytes);
        // An integer column takes 5 but not 5.00.
        const bool wantsInteger = target.column.type == KvxType::Number && target.type != oid::kNumeric;
        if (wantsInteger && !std::ranges::all_of(value.bytes, isDigit)) {
            if (const std::optional<std::int64_t> whole = exactInteger(value.bytes))
                return rewritten = std::to_string(*whole);
        }
        return value.bytes;
    }

    bool isStatementFull() const { return (waiting_->rowCount() + 1) * targets_.size() > kMaxArguments; }

    bool isCopyWorthIt() const { return waiting_->rowCount() >= kFewestRowsForCopy || isStatementFull(); }

    /// From here on the rows go straight to the server, which stores them while the next ones are being read.
    void startCopy() {
        session_.beginCopyIn("COPY " + destination_ + " FROM STDIN");
        copying_ = true;
        while (waiting_->next(row_))
            stream(row_);
        waiting_.emplace(std::vector<KvxColumn>(targets_.size()));
    }

    void stream(std::span<const KvxValue> row) {
        appendCopyLine(data_, row);
        ++streamedRows_;
        for (const KvxValue& value : row)
            streamedBytes_ += value.bytes.size();
        if (data_.size() >= kCopyDataBytes)
            sendData();
    }

    /// A COPY ends at the size of its values at which INSERTs would be sent, as a failure after it leaves the rows
    /// before. Where batches share a COPY, no failure does.
    void endCopyIfFull() {
        if (streamedBytes_ >= kMaxWaitingBytes && !passing_)
            endCopy();
    }

    void sendData() {
        session_.putCopyData(data_);
        data_.clear();
    }

    void endCopy() {
        copying_ = false;
        const std::uint64_t rows = std::exchange(streamedRows_, 0);
        streamedBytes_ = 0;
        const ScopeExit emptied([this] { data_.clear(); });
        session_.putCopyData(data_);
        session_.endCopyIn();
        rowsStored += rows;
    }

    /// Like COPY, it stores the given value in an identity column.
    Command insertCommand() {
        Command insert{"INSERT INTO " + destination_ + " OVERRIDING SYSTEM VALUE VALUES"};
        while (waiting_->next(row_)) {
            insert.sql += insert.arguments.empty() ? "(" : ",(";
            for (const KvxValue& value : row_) {
                insert.arguments.push_back({value.isNull ? std::nullopt : std::optional<std::string>(value.bytes)});
                fmt::format_to(std::back_inserter(insert.sql), "${},", insert.arguments.size());
            }
            insert.sql.back() = ')';
        }
        return insert;
    }

    Session& session_;
    std::string destination_; ///< The table with its list of columns.
    std::vector<Target> targets_;
    bool mayCopy_ = false;
    bool copying_ = false;
    bool passing_ = false;              ///< Batches may share a COPY.
    std::uint64_t streamedRows_ = 0;    ///< of the COPY that is open
    std::size_t streamedBytes_ = 0;     ///< of their values, before escaping
    std::optional<StoredRows> waiting_; ///< Rows that no COPY takes yet.
    std::vector<KvxValue> row_;
    std::vector<std::string> rewritten_;
    std::string data_;
};

} // namespace

std::unique_ptr<BulkLoader> makeLoader(Session& session, std::string_view table, std::string_view columnList) {
    return std::make_unique<Loader>(session, table, columnList);
}

} // namespace qorbel::postgres
