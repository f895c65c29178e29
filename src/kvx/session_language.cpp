/*
 * Applies the language settings of a session: alterSession parses them into a KvxLanguage, and
 * applyDateFormat uses the stored date format on the rows of a result. When that is not the
 * default format, rows with date columns are wrapped in FormattedDates, which rewrites the ISO
 * dates as each row passes. Otherwise only the sizes of the date columns are adjusted.
 */
#include "kvx/session_language.h"

#include "kvx/date.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxDateFormatBytes = 60;

void setOption(KvxLanguage& language, const Driver& driver, const SqlToken& name, const SqlToken& given) {
    const std::string value = unquoteSql(given);
    if (name.is("nls_date_format")) {
        if (value.size() > kMaxDateFormatBytes || !kvxDateFormatCompile(value))
            throw makeFailure(kvn::kBadDateFormat, "this is no date format", given.offset);
        language.dateFormat = value;
    } else if (name.is("nls_length_semantics")) {
        // Assigned before the value is checked: when it is neither word, the throw makes
        // alterSession drop the copy that is being changed.
        language.charSemantics = sameSqlName(value, "char");
        if (!language.charSemantics && !sameSqlName(value, "byte"))
            throw makeFailure(kvn::kBadSessionOption, "lengths count in BYTE or CHAR", given.offset);
    } else if (!(name.is("flagger") && sameSqlName(value, "off"))) {
        Failure failure = notSupported("the session option " + std::string(name.text), driver.name());
        failure.error.offset = name.offset;
        throw failure;
    }
}

bool isDate(const KvxColumn& column) {
    return column.type == KvxType::Date;
}

class FormattedDates final : public RowSource {
public:
    FormattedDates(Rows source, const DateFormat& format) : source_(std::move(source)), format_(format) {
        columns = source_->columns;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            if (isDate(columns[index])) {
                columns[index].size = static_cast<std::uint32_t>(kvxDateFormatWidth(format));
                dates_.push_back({index});
            }
        }
    }

    bool next(std::span<KvxValue> row) override {
        if (!source_->next(row))
            return false;
        for (DateColumn& column : dates_) {
            // Bytes that do not read as an ISO date stay as they are. Each date column has its own
            // text buffer, so two dates in one row do not overwrite each other; the next row
            // reuses the buffers.
            std::string_view& bytes = row[column.index].bytes;
            if (const std::optional<DateTime> date = kvxDateFromIso(bytes))
                bytes = kvxDateToText(*date, format_, column.text);
        }
        return true;
    }

private:
    struct DateColumn {
        std::size_t index;
        std::array<char, kDateTextSize> text{};
    };

    Rows source_;
    // Held by value, since applyDateFormat passes in a temporary.
    DateFormat format_;
    std::vector<DateColumn> dates_;
};

} // namespace

void alterSession(KvxLanguage& language, const Driver& driver, std::string_view text) {
    SqlLexer lexer(text, driver.dialect());
    const auto usage = [](const SqlToken& found) {
        return makeFailure(kvn::kBadSessionOption, "expected ALTER SESSION SET name = value", found.offset);
    };
    // Stops at the first word that is missing, so peek gives the token to report.
    if (!lexer.accept("alter") || !lexer.accept("session") || !lexer.accept("set"))
        throw usage(lexer.peek());

    // Options are set on a copy, so a failure in the second pair leaves the first without effect
    // too.
    KvxLanguage changed = language;
    do {
        const SqlToken name = lexer.next();
        lexer.accept("=");
        const SqlToken value = lexer.next();
        if (name.kind != SqlToken::Kind::Word || !value)
            throw usage(name);
        setOption(changed, driver, name, value);
    } while (!lexer.accept(";") && lexer.peek());
    language = std::move(changed);
}

Rows applyDateFormat(Rows rows, const KvxLanguage& language) {
    // value() relies on setOption having compiled the format before storing it.
    if (language.dateFormat != kDefaultDateFormat && std::ranges::any_of(rows->columns, isDate))
        return std::make_unique<FormattedDates>(std::move(rows), kvxDateFormatCompile(language.dateFormat).value());
    // The databases spell their dates in the default format already.
    for (KvxColumn& column : rows->columns) {
        if (isDate(column))
            column.size = std::max(column.size, static_cast<std::uint32_t>(kDefaultDateFormat.size()));
    }
    return rows;
}

} // namespace qorbel
