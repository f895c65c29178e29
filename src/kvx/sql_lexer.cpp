#include "kvx/sql_scanner.h"

#include "kvx/text.h"

#include <algorithm>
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
    for (std::size_t index = startsWord(text.front()) ? 2 : 1; index + 1 < text.size(); ++index) {
        plain += text[index];
        if (text[index] == closer)
            ++index;
    }
    return plain;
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
    for (++position_; position_ < text_.size();) {
        const char byte = text_[position_++];
        const bool doubled = byte == closer && closer != ']' && at(position_) == closer;
        if (doubled || (backslashEscapes && byte == '\\'))
            position_ = std::min(position_ + 1, text_.size());
        else if (byte == closer)
            return;
    }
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
    if (postgres && asciiLower(byte) == 'e' && at(position_ + 1) == '\'') {
        ++position_;
        skipQuoted('\'', true);
        return SqlToken::Kind::String;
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
