#include "kvx/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kTabStop = 8;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

utf8proc_int32_t codePoint(Character character) {
    return static_cast<utf8proc_int32_t>(character.code);
}

utf8proc_int32_t convertCase(Character character, LetterCase letterCase) {
    return letterCase == LetterCase::Upper ? utf8proc_toupper(codePoint(character))
                                           : utf8proc_tolower(codePoint(character));
}

/// Writes the other case of a valid multibyte character over it, when that takes as many bytes.
void convertInPlace(char* bytes, Character character, LetterCase letterCase) {
    std::array<utf8proc_uint8_t, kMaxCharBytes> encoded{};
    if (utf8proc_encode_char(convertCase(character, letterCase), encoded.data()) == character.bytes)
        std::memcpy(bytes, encoded.data(), character.bytes);
}

/// Whether two texts start with the same character of `bytes` bytes, case aside.
bool sameFirstChar(std::string_view a, std::string_view b, std::size_t& bytes) {
    if (isAscii(a.front()) || isAscii(b.front())) {
        bytes = 1;
        return asciiLower(a.front()) == asciiLower(b.front());
    }
    const Character first = multibyte::firstChar(a);
    const Character second = multibyte::firstChar(b);
    bytes = first.bytes;
    if (first.bytes != second.bytes)
        return false;
    if (first.code == Character::kInvalid)
        return a.front() == b.front();
    return convertCase(first, LetterCase::Lower) == convertCase(second, LetterCase::Lower) ||
           convertCase(first, LetterCase::Upper) == convertCase(second, LetterCase::Upper);
}

std::size_t nextTabStop(std::size_t column) {
    return column + kTabStop - column % kTabStop;
}

/// Writes `count` blanks from `column` on, as tabs where that saves bytes. Returns the end of what it wrote.
char* writeBlanks(char* to, std::size_t column, std::size_t count) {
    const std::size_t end = column + count;
    if (count > 1) {
        for (; nextTabStop(column) <= end; column = nextTabStop(column))
            *to++ = '\t';
    }
    for (; column < end; ++column)
        *to++ = ' ';
    return to;
}

/// How many blanks there are from `at` on. A report line is mostly blanks, so they are counted eight at a time first.
std::size_t blanksAt(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    std::size_t end = at;
    for (std::uint64_t word = 0; text.size() - end >= sizeof word; end += sizeof word) {
        std::memcpy(&word, text.data() + end, sizeof word);
        if (word != kEightBlanks)
            break;
    }
    while (end < text.size() && text[end] == ' ')
        ++end;
    return end - at;
}

} // namespace

Character multibyte::firstChar(std::string_view text) {
    utf8proc_int32_t code = 0;
    const auto available = static_cast<utf8proc_ssize_t>(std::min(text.size(), kMaxCharBytes));
    const auto bytes = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), available, &code);
    if (bytes <= 0)
        return {Character::kInvalid, 1, 1};
    return {static_cast<char32_t>(code), static_cast<std::uint8_t>(bytes),
            static_cast<std::uint8_t>(utf8proc_charwidth(code))};
}

TextExtent multibyte::fit(std::string_view text, std::size_t columns) {
    TextExtent extent;
    while (extent.bytes < text.size()) {
        const Character character = kvxNlsFirstChar(text.substr(extent.bytes));
        if (character.columns > columns - extent.columns)
            break;
        extent.bytes += character.bytes;
        extent.columns += character.columns;
    }
    return extent;
}

std::size_t kvxNlsCharCount(std::string_view text) {
    if (isAscii(text))
        return text.size();
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(kvxNlsFirstChar(text).bytes);
    return count;
}

std::string_view kvxNlsFirstChars(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; count > 0 && end < text.size(); --count)
        end += kvxNlsFirstChar(text.substr(end)).bytes;
    return text.substr(0, end);
}

std::string_view kvxNlsCutBytes(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size())
        return text;
    std::size_t start = bytes;
    while (start > 0 && bytes - start + 1 < kMaxCharBytes && isContinuationByte(text[start]))
        --start;
    const bool splitsCharacter = start + kvxNlsFirstChar(text.substr(start)).bytes > bytes;
    return text.substr(0, splitsCharacter ? start : bytes);
}

void kvxNlsAppendChar(Text& out, char32_t code) {
    std::array<utf8proc_uint8_t, kMaxCharBytes> encoded{};
    const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), encoded.data());
    out.append(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
}

bool kvxNlsIsLetter(Character character) {
    if (character.bytes == 1)
        return character.code != Character::kInvalid && isAsciiLetter(static_cast<char>(character.code));
    const utf8proc_category_t category = utf8proc_category(codePoint(character));
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_ME;
}

bool kvxNlsIsLetterOrDigit(Character character) {
    return (character.code >= '0' && character.code <= '9') || kvxNlsIsLetter(character);
}

void kvxNlsStrConvCase(char* text, std::size_t length, LetterCase letterCase) {
    for (std::size_t at = 0; at < length;) {
        const Character character = kvxNlsFirstChar({text + at, length - at});
        if (character.bytes > 1)
            convertInPlace(text + at, character, letterCase);
        else
            text[at] = letterCase == LetterCase::Upper ? asciiUpper(text[at]) : asciiLower(text[at]);
        at += character.bytes;
    }
}

bool kvxNlsStartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t bytes = 0; !prefix.empty(); text.remove_prefix(bytes), prefix.remove_prefix(bytes)) {
        if (!sameFirstChar(text, prefix, bytes))
            return false;
    }
    return true;
}

bool kvxNlsEqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && kvxNlsStartsWithNoCase(a, b);
}

std::size_t kvxNlsFindNoCase(std::string_view text, std::string_view wanted) {
    for (std::size_t at = 0; at + wanted.size() <= text.size(); ++at) {
        if (kvxNlsStartsWithNoCase(text.substr(at), wanted))
            return at;
    }
    return std::string_view::npos;
}

void kvxStrTabsToBlanks(Text& out, std::string_view text) {
    std::size_t column = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
        const std::string_view before = text.substr(0, tab);
        column += kvxNlsWidth(before);
        out.append(before).append(nextTabStop(column) - column, ' ');
        column = nextTabStop(column);
        text.remove_prefix(tab + 1);
    }
    out.append(text);
}

void kvxStrBlanksToTabs(Text& out, std::string_view text, std::size_t column) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t blanks = blanksAt(text, at);
        to = writeBlanks(to, column, blanks);
        column += blanks;
        at += blanks;
        const std::size_t word = at;
        for (; at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n'; ++at)
            *to++ = text[at];
        column += at - word;
        if (at < text.size() && text[at] != ' ') {
            *to++ = text[at];
            column = text[at++] == '\n' ? 0 : nextTabStop(column);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

} // namespace qorbel
