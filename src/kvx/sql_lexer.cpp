#include "kvx/sql_scanner.h"

#include "kvx/text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qorbel {
namespace {

constexpr bool startsWord(char byte) {
    return isAsciiLetter(byte) || byte == '_' || !isAscii(byte);
}

constexpr bool continuesWord(char byte) {
    return startsWord(byte) || isDigit(byte) || byte == '$';
}

/// Whether a text ends in an operand, rather than where one is awaited.
bool endsInOperand(std::string_view text) {
    constexpr std::string_view kWordsBeforeOperand[] = {"and",  "between", "case",  "else",   "from", "ilike",
                                                        "like", "limit",   "not",   "offset", "or",   "select",
                                                        "then", "when",    "where", "zone"};
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::size_t start = text.size();
    while (start > 0 && continuesWord(text[start - 1]))
        --start;
    const std::string_view word = text.substr(start);
    if (word.empty())
        return text.ends_with(')') || text.ends_with(']') || text.ends_with('"') || text.ends_with('\'');
    return std::ranges::none_of(kWordsBeforeOperand, [word](std::string_view each) { return sameSqlName(word, each); });
}

/// The length of the text between the quotes of a quoted token, from just after its opening quote: up to its closing
/// quote, or all of it when it is not closed. A doubled quote is in the text, but for the "]" of a name in brackets;
/// a backslash, where `backslashEscapes` says so, keeps the character after it in the text.
std::size_t quotedLength(std::string_view body, char closer, bool backslashEscapes) {
    for (std::size_t at = 0; at < body.size(); ++at) {
        const bool doubled = body[at] == closer && closer != ']' && at + 1 < body.size() && body[at + 1] == closer;
        if (doubled || (backslashEscapes && body[at] == '\\'))
            ++at;
        else if (body[at] == closer)
            return at;
    }
    return body.size();
}

/// Where the opening quote of a quoted token is, after the letters of its form.
std::size_t openingQuote(std::string_view text) {
    return text.find_first_of("'\"`[");
}

constexpr char closingQuote(char opening) {
    return opening == '[' ? ']' : opening;
}

/// Takes the number that `digits` digits of `base` make at the start of `text`, or up to `digits` of them where
/// `exactly` is false. Nothing when there are too few.
std::optional<std::uint32_t> takeNumber(std::string_view& text, int base, std::size_t digits, bool exactly = true) {
    std::uint32_t number = 0;
    const char* const end = text.data() + std::min(digits, text.size());
    const auto [stop, error] = std::from_chars(text.data(), end, number, base);
    const auto taken = static_cast<std::size_t>(stop - text.data());
    if (error != std::errc() || (exactly && taken != digits))
        return std::nullopt;
    text.remove_prefix(taken);
    return number;
}

/// Takes the character that a backslash stands before in an E'' string.
void appendBackslashEscape(std::string_view& body, Text& value) {
    constexpr std::string_view kControls = "b\bf\fn\nr\rt\t";
    constexpr std::size_t kOctalDigits = 3;
    constexpr std::size_t kHexDigits = 2;
    constexpr std::size_t kShortCodeDigits = 4;
    constexpr std::size_t kLongCodeDigits = 8;
    std::optional<std::uint32_t> code;
    if (const char first = body.front(); first >= '0' && first <= '7') {
        value += static_cast<char>(*takeNumber(body, 8, kOctalDigits, false));
        return;
    }
    const char escaped = takeBytes(body, 1).front();
    if (escaped == 'x' && (code = takeNumber(body, 16, kHexDigits, false)))
        value += static_cast<char>(*code);
    else if ((escaped == 'u' && (code = takeNumber(body, 16, kShortCodeDigits))) ||
             (escaped == 'U' && (code = takeNumber(body, 16, kLongCodeDigits))))
        kvxNlsAppendChar(value, *code);
    else if (const std::size_t control = kControls.find(escaped); control != std::string_view::npos && control % 2 == 0)
        value += kControls[control + 1];
    else
        value += escaped;
}

/// Takes the character that the escape character stands before in a U&'' string or name.
void appendUnicodeEscape(std::string_view& body, char escape, Text& value) {
    constexpr std::size_t kShortCodeDigits = 4;
    constexpr std::size_t kLongCodeDigits = 6;
    std::string_view digits = body.substr(body.starts_with('+') ? 1 : 0);
    const std::optional<std::uint32_t> code =
        takeNumber(digits, 16, body.starts_with('+') ? kLongCodeDigits : kShortCodeDigits);
    if (body.starts_with(escape)) {
        value += escape;
        body.remove_prefix(1);
    } else if (code) {
        kvxNlsAppendChar(value, *code);
        body = digits;
    } else {
        value += escape;
    }
}

} // namespace

bool sameSqlName(std::string_view first, std::string_view second) {
    return std::ranges::equal(first, second, [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

bool SqlToken::is(std::string_view wordOrSymbol) const {
    return text.size() == wordOrSymbol.size() && sameSqlName(text, wordOrSymbol);
}

std::string unquoteSql(const SqlToken& token) {
    const std::string_view text = token.text;
    const bool quoted = token.kind == SqlToken::Kind::String || token.kind == SqlToken::Kind::QuotedName;
    if (!quoted || text.size() < 2 || text.front() == '$')
        return std::string(text);
    const char closer = text.back();
    std::string plain;
    for (std::size_t index = openingQuote(text) + 1; index + 1 < text.size(); ++index) {
        plain += text[index];
        if (text[index] == closer)
            ++index;
    }
    return plain;
}

std::string_view sqlQuotedBody(const SqlToken& token) {
    std::string_view text = token.text;
    if (token.kind != SqlToken::Kind::String && token.kind != SqlToken::Kind::QuotedName)
        return text;
    if (text.starts_with('$')) {
        const std::string_view tag = text.substr(0, text.find('$', 1) + 1);
        text.remove_prefix(tag.size());
        return text.ends_with(tag) ? text.substr(0, text.size() - tag.size()) : text;
    }
    const std::size_t opening = openingQuote(text);
    if (opening == std::string_view::npos)
        return text;
    const bool backslashes = asciiLower(text.front()) == 'e' && opening == 1;
    text.remove_prefix(opening + 1);
    return text.substr(0, quotedLength(text, closingQuote(token.text[opening]), backslashes));
}

void sqlAppendValue(Text& value, const SqlToken& token, char unicodeEscape) {
    std::string_view body = sqlQuotedBody(token);
    if (body.data() == token.text.data() || token.text.starts_with('$')) {
        value += body;
        return;
    }
    const std::size_t opening = openingQuote(token.text);
    const char closer = closingQuote(token.text[opening]);
    const char form = opening == 0 ? '\0' : asciiLower(token.text.front());
    const bool escapes = form == 'e' || form == 'u';
    const char escape = form == 'e' ? '\\' : unicodeEscape;
    while (!body.empty()) {
        const char byte = takeBytes(body, 1).front();
        if (byte == closer && closer != ']' && body.starts_with(closer))
            body.remove_prefix(1);
        if (body.empty() || !escapes || byte != escape)
            value += byte;
        else if (form == 'e')
            appendBackslashEscape(body, value);
        else
            appendUnicodeEscape(body, unicodeEscape, value);
    }
}

char sqlUnicodeEscape(SqlLexer lexer) {
    if (!lexer.accept("uescape"))
        return '\\';
    const SqlToken escape = lexer.next();
    const std::string_view body = sqlQuotedBody(escape);
    return escape.kind == SqlToken::Kind::String && body.size() == 1 ? body.front() : '\\';
}

bool matchesLike(std::string_view text, std::string_view pattern) {
    // Only the latest "%" ever needs to take more of the text.
    std::optional<std::string_view> afterPercent;
    std::string_view retryText;
    while (!text.empty()) {
        if (pattern.starts_with('%')) {
            pattern.remove_prefix(1);
            afterPercent = pattern;
            retryText = text;
        } else if (!pattern.empty() &&
                   (pattern.front() == '_' || asciiLower(pattern.front()) == asciiLower(text.front()))) {
            text.remove_prefix(pattern.front() == '_' ? kvxNlsFirstChar(text).bytes : 1);
            pattern.remove_prefix(1);
        } else if (afterPercent) {
            retryText.remove_prefix(kvxNlsFirstChar(retryText).bytes);
            text = retryText;
            pattern = *afterPercent;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of('%') == std::string_view::npos;
}

SqlToken SqlLexer::next() {
    skipBlanksAndComments();
    const std::size_t start = position_;
    if (start == text_.size())
        return {SqlToken::Kind::End, {}, start};
    const SqlToken::Kind kind = skipToken();
    return {kind, text_.substr(start, position_ - start), start};
}

bool SqlLexer::accept(std::string_view wordOrSymbol) {
    SqlLexer ahead = *this;
    if (!ahead.next().is(wordOrSymbol))
        return false;
    *this = ahead;
    return true;
}

void SqlLexer::skipBlanksAndComments() {
    for (;;) {
        const char byte = at(position_);
        if (isSpace(byte)) {
            ++position_;
        } else if (byte == '-' && at(position_ + 1) == '-') {
            const std::string_view lineEnds = dialect_ == SqlDialect::Postgres ? "\n\r" : "\n";
            position_ = std::min(text_.find_first_of(lineEnds, position_), text_.size());
        } else if (byte == '/' && at(position_ + 1) == '*') {
            skipBlockComment();
        } else {
            return;
        }
    }
}

void SqlLexer::skipBlockComment() {
    position_ += 2;
    for (int open = 1; open > 0 && position_ < text_.size();) {
        const std::string_view pair = text_.substr(position_, 2);
        const bool opens = pair == "/*" && dialect_ == SqlDialect::Postgres;
        const bool closes = pair == "*/";
        open += opens - closes;
        position_ += opens || closes ? 2 : 1;
    }
}

void SqlLexer::skipWord() {
    while (continuesWord(at(position_)))
        ++position_;
}

void SqlLexer::skipNumber() {
    while (isDigit(at(position_)) || at(position_) == '.')
        ++position_;
    const bool signedExponent = asciiLower(at(position_)) == 'e' &&
                                (at(position_ + 1) == '+' || at(position_ + 1) == '-') && isDigit(at(position_ + 2));
    if (signedExponent)
        position_ += 2;
    while (isDigit(at(position_)) || isAsciiLetter(at(position_)))
        ++position_;
}

void SqlLexer::skipQuoted(char closer, bool backslashEscapes) {
    const std::string_view body = text_.substr(position_ + 1);
    position_ += 1 + std::min(quotedLength(body, closer, backslashEscapes) + 1, body.size());
}

std::size_t SqlLexer::quotePrefixLength() const {
    const char first = asciiLower(at(position_));
    if (at(position_ + 1) == '\'' && (first == 'e' || first == 'b' || first == 'x' || first == 'n'))
        return 1;
    const bool unicode = first == 'u' && at(position_ + 1) == '&';
    return unicode && (at(position_ + 2) == '\'' || at(position_ + 2) == '"') ? 2 : 0;
}

bool SqlLexer::skipDollarQuoted() {
    std::size_t end = position_ + 1;
    if (isDigit(at(end)))
        return false;
    while (startsWord(at(end)) || isDigit(at(end)))
        ++end;
    if (at(end) != '$')
        return false;
    const std::string_view tag = text_.substr(position_, end + 1 - position_);
    const std::size_t closing = text_.find(tag, end + 1);
    position_ = closing == std::string_view::npos ? text_.size() : closing + tag.size();
    return true;
}

bool SqlLexer::startsPlaceholder() const {
    const char first = at(position_ + 1);
    if (brackets_ == 0)
        return startsWord(first) || isDigit(first);
    // In a subscript the colon of a[low:high], a[f(x) :n] or a[:3] makes a slice, and that of a[:n] a placeholder.
    return startsWord(first) && (depth_ > bracketDepth_ || !endsInOperand(text_.substr(0, position_)));
}

SqlToken::Kind SqlLexer::skipToken() {
    const char byte = text_[position_];
    const bool postgres = dialect_ == SqlDialect::Postgres;
    if (const std::size_t prefix = postgres ? quotePrefixLength() : 0; prefix > 0) {
        position_ += prefix;
        const char quote = text_[position_];
        skipQuoted(quote, asciiLower(byte) == 'e');
        return quote == '\'' ? SqlToken::Kind::String : SqlToken::Kind::QuotedName;
    }
    if (startsWord(byte)) {
        skipWord();
        return SqlToken::Kind::Word;
    }
    if (isDigit(byte) || (byte == '.' && isDigit(at(position_ + 1)))) {
        skipNumber();
        return SqlToken::Kind::Number;
    }
    if (byte == '\'' || byte == '"' || (!postgres && (byte == '`' || byte == '['))) {
        skipQuoted(byte == '[' ? ']' : byte, false);
        return byte == '\'' ? SqlToken::Kind::String : SqlToken::Kind::QuotedName;
    }
    if (byte == '$' && postgres && skipDollarQuoted())
        return SqlToken::Kind::String;
    if (byte == ':' && startsPlaceholder()) {
        do
            ++position_;
        while (continuesWord(at(position_)) || at(position_) == '#');
        return SqlToken::Kind::Placeholder;
    }
    skipSymbol();
    return SqlToken::Kind::Symbol;
}

void SqlLexer::skipSymbol() {
    const char byte = text_[position_++];
    if (byte == ':' && (at(position_) == ':' || at(position_) == '='))
        ++position_;
    depth_ = std::max(depth_ + (byte == '(') - (byte == ')'), 0);
    if (byte == '[')
        bracketDepth_ = depth_;
    brackets_ = std::max(brackets_ + (byte == '[') - (byte == ']'), 0);
}

} // namespace qorbel
