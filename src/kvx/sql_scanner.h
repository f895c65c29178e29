#pragma once

// Just enough reading of SQL to pass it on safely: where its placeholders are, where it ends, and what it is.

#include "kvx/storage.h"
#include "kvx/types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qorbel {

/// The lexical rules that a text follows.
enum class SqlDialect {
    Sqlite,   ///< [names] and `names`.
    Postgres, ///< Nested comments, E'', U&'', B'', X'' and N'' strings, U&"names", dollar quotes and array slices.
};

struct SqlToken {
    enum class Kind { End, Word, QuotedName, String, Number, Placeholder, Symbol };

    Kind kind = Kind::End;
    std::string_view text;  ///< As written, with its quotes or its colon. A symbol is one character, "::" or ":=".
    std::size_t offset = 0; ///< From the start of the scanned text.

    explicit operator bool() const { return kind != Kind::End; }
    std::size_t end() const { return offset + text.size(); }

    /// Whether it is this word, given in lower case, or this symbol.
    bool is(std::string_view wordOrSymbol) const;
};

/// Cuts a text into tokens, skipping white space and comments. An unclosed string or comment runs to the end of the
/// text. Copy the lexer to look ahead.
class SqlLexer {
public:
    SqlLexer(std::string_view text, SqlDialect dialect) : text_(text), dialect_(dialect) {}

    SqlToken next();
    SqlToken peek() const { return SqlLexer(*this).next(); }

    /// Takes the next token if it is this word or symbol.
    bool accept(std::string_view wordOrSymbol);

    /// How many parentheses are open after the last token.
    int depth() const { return depth_; }

private:
    char at(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }
    void skipBlanksAndComments();
    void skipBlockComment();
    void skipWord();
    void skipNumber();
    std::size_t quotePrefixLength() const;
    void skipQuoted(char closer, bool backslashEscapes);
    bool skipDollarQuoted();
    bool startsPlaceholder() const;
    SqlToken::Kind skipToken();
    void skipSymbol();

    std::string_view text_;
    SqlDialect dialect_;
    std::size_t position_ = 0;
    int depth_ = 0;
    int brackets_ = 0;
    int bracketDepth_ = 0; ///< The depth at the latest "[". Within further parentheses no colon makes a slice.
};

/// One statement, scanned. It refers to its text.
struct ScannedSql {
    std::string_view text;
    KvxFunction function = KvxFunction::Unknown;
    bool isBlock = false;                 ///< It is a BEGIN or DECLARE block.
    std::vector<SqlToken> placeholders{}; ///< Every use, in order; none in the definition of stored code.
    std::size_t length = 0;               ///< Up to the semicolon that ends the statement, or all of the text.
    std::size_t secondStatement = 0;      ///< The offset at which a further statement starts; 0 when there is none.
};

/// Scans the first statement of a text. A block is taken to fill the text.
ScannedSql scanSql(std::string_view text, SqlDialect dialect);

/// What the statement at the lexer's position is, from its leading words.
KvxFunction classifySql(SqlLexer lexer);

/// Whether two names are equal but for the case of ASCII letters.
bool sameSqlName(std::string_view first, std::string_view second);

/// Whether `text` matches a LIKE pattern, whatever the case of its ASCII letters.
bool matchesLike(std::string_view text, std::string_view pattern);

/// The text of a string or quoted name without its quotes, doubled ones made single; any other token as it is.
std::string unquoteSql(const SqlToken& token);

/// The text of a string or quoted name between its quotes or its dollar tags, as written; any other token as it is.
std::string_view sqlQuotedBody(const SqlToken& token);

/// Appends the value that PostgreSQL reads from a string or quoted name of any of its forms: doubled quotes made
/// single and the escapes of E'' and U&'' read, U&'' with `unicodeEscape` as what its UESCAPE clause gave it. Any other
/// token is appended as it is.
void sqlAppendValue(Text& value, const SqlToken& token, char unicodeEscape = '\\');

/// The escape character that a UESCAPE clause at the lexer's position gives the U&'' string or name before it, or
/// else the backslash.
char sqlUnicodeEscape(SqlLexer lexer);

} // namespace qorbel
