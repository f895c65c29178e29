// The routines with which commands read their arguments. Each takes the text by reference and advances it past what it
// has read; one that fails leaves the text as it was.
#pragma once

#include "interp/keywords.h"
#include "session/context.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qorbel {

inline constexpr std::size_t kMaxIdentifierLength = 30;

/// The `maxLength` of an argument that may be as long as its line.
inline constexpr std::size_t kAnyLength = std::string_view::npos;

/// Whether a routine prints a message when it fails.
enum class Reporting { Quiet, Report };

constexpr bool isQuote(char byte) {
    return byte == '\'' || byte == '"';
}

/// One argument of at most `maxLength` bytes: a text in single or double quotes, in which a doubled quote stands for
/// one, or else everything up to white space. Nothing, after a message, when it is missing, too long or not closed.
std::optional<Text> lexReadArgument(SessionContext& session, std::string_view& text, std::size_t maxLength);

/// Like lexReadArgument, but an argument without quotes also ends before a quote.
std::optional<Text> lexReadTextArgument(SessionContext& session, std::string_view& text, std::size_t maxLength);

/// The letters, digits and underscores at the very start of a text, however many.
std::string_view lexLeadingIdentifier(std::string_view text);

/// Whether the text is a name that SQL takes without quotes: letters, digits, "_", "$" and "#".
bool lexIsPlainName(std::string_view text);

/// Skips white space and reads an identifier, in lower case, and a CONCAT character behind it.
/// Empty when there is none (reported only at the end of the text) or when it is too long (it is then skipped).
Text lexReadIdentifier(SessionContext& session, std::string_view& text, Reporting reporting = Reporting::Report);

/// Skips white space and takes the word that ends at white space, a parenthesis or a comma, in the case it has.
/// Empty at the end of the text and at one of those three characters, which is not taken.
std::string_view lexNextToken(std::string_view& text);

/// Like lexNextToken, but a single quote ends the word too.
std::string_view lexNextTokenQuoted(std::string_view& text);

/// One part of a dotted name.
struct NamePart {
    std::string_view text; ///< without its double quotes; may be empty
    bool quoted = false;
    bool hasSingleQuote = false;
    bool dotFollows = false; ///< the dot has been taken; otherwise the part ended the text
};

/// Skips white space and reads a part in double quotes, or everything up to a dot (blanks too). Nothing, without a
/// message, when the text is empty, the part is longer than `maxLength` bytes, or a double quote is out of place.
std::optional<NamePart> lexReadNamePart(std::string_view& text, std::size_t maxLength = kAnyLength);

/// Takes the text before the first separator, or all of it, and the separator.
std::string_view lexSplitAtChar(std::string_view& text, char separator);

/// The text from its first character that is neither white space nor part of a closed comment.
std::string_view lexSkipSpacesAndComments(std::string_view text);

bool lexHasLowerCase(std::string_view text, Memory memory);

/// The name between double quotes, with those inside it doubled.
Text lexQuoteIdentifier(std::string_view name, Memory memory);

/// The text as it must stand inside a SQL literal.
Text lexDoubleSingleQuotes(std::string_view text, Memory memory);

/// Appends two upper-case hexadecimal digits for each byte, but at most `maxDigits`. Returns whether all fitted.
bool lexBytesToHex(Text& out, std::string_view bytes, std::size_t maxDigits = kAnyLength);

/// The value of a text that is one decimal integer; 0 for any other text and for a negative value.
int lexTextToInteger(std::string_view text);

} // namespace qorbel
