// Small routines for the words, numbers and display columns of command text.
#pragma once

#include "kvx/format.h"
#include "kvx/text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qorbel {

/// The text from its first character that is not white space.
constexpr std::string_view strSkipSpaces(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

/// The text from its first white space.
constexpr std::string_view strSkipWord(std::string_view text) {
    while (!text.empty() && !isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

/// The text without the white space at its end.
constexpr std::string_view strTrimRight(std::string_view text) {
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view strTrim(std::string_view text) {
    return strTrimRight(strSkipSpaces(text));
}

/// The text without the blanks at its end; other white space stays.
constexpr std::string_view strTrimBlanks(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

/// The first run of characters that are not white space.
constexpr std::string_view strFirstWord(std::string_view text) {
    text = strSkipSpaces(text);
    return text.substr(0, text.size() - strSkipWord(text).size());
}

/// Takes, after white space, the text up to the next white space or one of `stops` outside double quotes.
std::string_view strTakeUnquotedWord(std::string_view& text, std::string_view stops = {});

/// The whole characters at the start of a text that fit `columns`.
inline std::string_view strCopyByDisplayWidth(std::string_view text, std::size_t columns) {
    return text.substr(0, kvxNlsFit(text, columns).bytes);
}

enum class Alignment { Left, Right, Center };

/// Appends a field of exactly `columns`: as much of the text as fits, padded with blanks. Centring leans left.
void strAppendField(Text& out, std::string_view text, std::size_t columns, Alignment alignment = Alignment::Left);

/// Appends the text between two `quote` characters, doubling those inside it.
void strAppendQuoted(Text& out, std::string_view text, char quote);

/// The value of a text of decimal digits only; 0 for an empty text, nothing for any other text or on overflow.
std::optional<std::uint32_t> strParseUnsigned(std::string_view text);

/// Reads white space, a sign and digits, and advances past them. A zero counts only before white space or the end.
/// With no number there, or one that overflows, the text stays as it is.
std::optional<std::int32_t> strParseInteger(std::string_view& text);

/// The decimal integer, with an optional sign, at the very start of a text.
struct LeadingInteger {
    std::int32_t value = 0; ///< the nearest limit when the digits say more
    std::size_t length = 0; ///< 0 when no number starts the text
};
LeadingInteger strLeadingInteger(std::string_view text);

/// Takes the next word if all of it is a decimal integer; otherwise the text stays as it is.
std::optional<std::int32_t> strTakeIntegerWord(std::string_view& text);

inline void strConvertCase(Text& text, LetterCase letterCase) {
    kvxNlsStrConvCase(text.data(), text.size(), letterCase);
}

Text strUpper(std::string_view text, Memory memory);
Text strLower(std::string_view text, Memory memory);

/// A printf-style format with its arguments filled in.
template <class... Arguments>
Text strFormat(Memory memory, std::string_view format, const Arguments&... arguments) {
    Text text(memory);
    kvxFormat(text, format, {arguments...});
    return text;
}

} // namespace qorbel
