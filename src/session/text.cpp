/*
 * Lays out, quotes and converts text, and reads numbers and words from it. Functions that take the
 * view by reference move it past what they read; the number readers leave it alone when they fail.
 * A returned view points into the caller's text and owns nothing.
 */
#include "session/text.h"

#include <charconv>

namespace qorbel {
namespace {

/// std::from_chars reads a minus sign, but no plus sign.
bool hasPlusSign(std::string_view text) {
    // The digit is required so that "+-5" does not pass as -5 once the plus sign is skipped.
    return text.size() > 1 && text.front() == '+' && isDigit(text[1]);
}

Text inCase(std::string_view text, LetterCase letterCase, Memory memory) {
    Text converted(text, memory);
    strConvertCase(converted, letterCase);
    return converted;
}

} // namespace

void strAppendField(Text& out, std::string_view text, std::size_t columns, Alignment alignment) {
    const TextExtent shown = kvxNlsFit(text, columns);
    const std::size_t padding = columns - shown.columns;
    // Centred text gets the odd blank behind it: a padding of 5 becomes 2 before and 3 after.
    const std::size_t before = alignment == Alignment::Left ? 0 : alignment == Alignment::Right ? padding : padding / 2;
    out.append(before, ' ').append(text.substr(0, shown.bytes)).append(padding - before, ' ');
}

void strAppendQuoted(Text& out, std::string_view text, char quote) {
    out += quote;
    // A quote inside the text is doubled, so a"b in double quotes becomes "a""b".
    for (const char byte : text)
        out.append(byte == quote ? 2 : 1, byte);
    out += quote;
}

std::optional<std::uint32_t> strParseUnsigned(std::string_view text) {
    // Empty text counts as 0, not as an error.
    if (text.empty())
        return 0;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    // The whole text must be digits: "12x", "+5" and 4294967296, which is one too large, all give
    // nothing.
    if (error != std::errc() || end != text.end())
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> strParseInteger(std::string_view& text) {
    std::string_view rest = strSkipSpaces(text);
    if (hasPlusSign(rest))
        rest.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(rest.begin(), rest.end(), value);
    rest = {end, rest.end()};
    // A zero must be followed by a blank or the end, but other numbers need not be: "0x" is
    // refused, while "12x" gives 12 and leaves "x".
    if (error != std::errc() || (value == 0 && !rest.empty() && !isSpace(rest.front())))
        return std::nullopt;
    text = rest;
    return value;
}

LeadingInteger strLeadingInteger(std::string_view text) {
    const char* digits = text.begin() + (hasPlusSign(text) ? 1 : 0);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits, text.end(), value);
    // from_chars leaves the value alone on overflow but still passes all the digits, so
    // 99999999999 gives INT32_MAX with length 11.
    if (error == std::errc::result_out_of_range)
        value = text.front() == '-' ? INT32_MIN : INT32_MAX;
    return {value, static_cast<std::size_t>(end - text.begin())};
}

std::optional<std::int32_t> strTakeIntegerWord(std::string_view& text) {
    const std::string_view word = strFirstWord(text);
    const LeadingInteger number = strLeadingInteger(word);
    // The number must fill the word, so "12," is refused. One that is too large is clamped, not
    // refused.
    if (word.empty() || number.length != word.size())
        return std::nullopt;
    text = strSkipSpaces(text).substr(word.size());
    return number.value;
}

std::string_view strTakeUnquotedWord(std::string_view& text, std::string_view stops) {
    text = strSkipSpaces(text);
    std::size_t length = 0;
    for (bool quoted = false; length < text.size(); ++length) {
        // Blanks and stops inside double quotes do not end the word: with "," as stop, a"b c"d,e
        // yields a"b c"d, quotes included. An unclosed quote runs to the end.
        quoted ^= text[length] == '"';
        if (!quoted && (isSpace(text[length]) || stops.find(text[length]) != std::string_view::npos))
            break;
    }
    return takeBytes(text, length);
}

Text strUpper(std::string_view text, Memory memory) {
    return inCase(text, LetterCase::Upper, memory);
}

Text strLower(std::string_view text, Memory memory) {
    return inCase(text, LetterCase::Lower, memory);
}

} // namespace qorbel
