/*
 * Splits command text into tokens, name parts and separated pieces, and converts text for quoting,
 * hex output and numbers. The functions that take a view by reference consume what they return
 * from its front, so callers parse by calling them in turn on one view. Results that are views
 * point into the caller's text and are valid only as long as it is.
 */
#include "interp/scanner.h"

#include <algorithm>
#include <charconv>

namespace qorbel {
namespace {

constexpr auto npos = std::string_view::npos;

bool endsToken(char byte) {
    return isSpace(byte) || byte == '(' || byte == ')' || byte == ',';
}

// The byte that ends the token stays in `text`. From "f(x" the result is "f" and "(x" remains; a
// further call then returns an empty token and does not advance, so the caller must take the
// delimiter itself.
template <class Predicate>
std::string_view takeToken(std::string_view& text, Predicate ends) {
    text = strSkipSpaces(text);
    std::size_t length = 0;
    while (length < text.size() && !ends(text[length]))
        ++length;
    return takeBytes(text, length);
}

/// The text behind the one comment that it begins with; the text itself when there is none, or it is not closed.
std::string_view skipComment(std::string_view text) {
    if (text.starts_with("--")) {
        lexSplitAtChar(text, '\n');
    } else if (text.starts_with("/*")) {
        if (const std::size_t end = text.find("*/", 2); end != npos)
            text = strSkipSpaces(text.substr(end + 2));
    }
    return text;
}

} // namespace

std::string_view lexLeadingIdentifier(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const Character character = kvxNlsFirstChar(rest);
        if (character.code != '_' && !kvxNlsIsLetterOrDigit(character))
            break;
        // Moves on by whole characters, since a letter may take several bytes.
        rest.remove_prefix(character.bytes);
    }
    return text.substr(0, text.size() - rest.size());
}

bool lexIsPlainName(std::string_view text) {
    std::string_view rest = text.substr(lexLeadingIdentifier(text).size());
    // Each round takes one $ or # and the identifier behind it: emp$x#1 goes as emp, $x, #1. The
    // name is plain if nothing is left.
    while (rest.starts_with('$') || rest.starts_with('#'))
        rest.remove_prefix(1 + lexLeadingIdentifier(rest.substr(1)).size());
    return !text.empty() && rest.empty();
}

std::string_view lexNextToken(std::string_view& text) {
    return takeToken(text, [](char byte) { return endsToken(byte); });
}

std::string_view lexNextTokenQuoted(std::string_view& text) {
    return takeToken(text, [](char byte) { return endsToken(byte) || byte == '\''; });
}

std::optional<NamePart> lexReadNamePart(std::string_view& text, std::size_t maxLength) {
    // `text` is changed only on success, so after a failure the caller still has the whole input.
    std::string_view rest = strSkipSpaces(text);
    if (rest.empty())
        return std::nullopt;
    NamePart part{.quoted = rest.front() == '"'};
    if (part.quoted) {
        const std::size_t close = rest.find('"', 1);
        if (close == npos)
            return std::nullopt;
        // For "My.T".c with its quotes, `close` is 5: six bytes are taken, the inner four are the
        // name, and the dot inside them does not split it.
        part.text = takeBytes(rest, close + 1).substr(1, close - 1);
    } else {
        part.text = takeBytes(rest, rest.find_first_of(".\""));
    }
    part.hasSingleQuote = part.text.find('\'') != npos;
    part.dotFollows = rest.starts_with('.');
    // The length is in bytes, without the quotes. Anything but a dot or the end behind the part
    // makes it invalid, even a blank after a closing quote.
    if (part.text.size() > maxLength || !(part.dotFollows || rest.empty()))
        return std::nullopt;
    text = rest.substr(part.dotFollows ? 1 : 0);
    return part;
}

// Without a separator the whole text is the part and `text` becomes empty. "a;" and "a" give the
// same result, so an empty last piece goes unnoticed.
std::string_view lexSplitAtChar(std::string_view& text, char separator) {
    const std::string_view part = takeBytes(text, text.find(separator));
    takeBytes(text, 1);
    return part;
}

std::string_view lexSkipSpacesAndComments(std::string_view text) {
    // Repeats until a pass removes nothing. An unclosed comment is not shortened, so it ends the
    // loop and stays in the result.
    for (std::string_view rest; (rest = skipComment(strSkipSpaces(text))).size() < text.size();)
        text = rest;
    return text;
}

bool lexHasLowerCase(std::string_view text, Memory memory) {
    return strUpper(text, memory) != text;
}

Text lexQuoteIdentifier(std::string_view name, Memory memory) {
    Text quoted(memory);
    strAppendQuoted(quoted, name, '"');
    return quoted;
}

Text lexDoubleSingleQuotes(std::string_view text, Memory memory) {
    Text doubled(memory);
    for (const char byte : text)
        doubled.append(byte == '\'' ? 2 : 1, byte);
    return doubled;
}

bool lexBytesToHex(Text& out, std::string_view bytes, std::size_t maxDigits) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // An odd limit cuts a byte in half: AB CD with at most 3 digits gives "ABC", and the result is
    // false because digits are missing.
    const std::size_t digits = std::min(2 * bytes.size(), maxDigits);
    for (std::size_t digit = 0; digit < digits; ++digit) {
        // Without the cast, a byte from 0x80 up could be negative where char is signed, and the
        // shift would give a negative index.
        const auto byte = static_cast<unsigned char>(bytes[digit / 2]);
        out += kDigits[digit % 2 == 0 ? byte >> 4 : byte & 0xF];
    }
    return digits == 2 * bytes.size();
}

int lexTextToInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // The number must fill the text. "12" gives 12, while "12x", "-5", an empty text and a value
    // too large for int give 0, which callers cannot tell from a real 0.
    return result.ec == std::errc() && result.ptr == end ? std::max(value, 0) : 0;
}

} // namespace qorbel
