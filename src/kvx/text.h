// UTF-8 text: characters, their classes, their case and their display columns.
//
// A byte that is no part of a valid character counts as a character of its own, one column wide and of no class.
// Every ASCII character is one column wide, the control characters too.
#pragma once

#include "kvx/storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qorbel {

inline constexpr std::string_view kCharsetName = "UTF-8";
inline constexpr std::size_t kMaxCharBytes = 4;

/// One character of a text.
struct Character {
    static constexpr char32_t kInvalid = 0xFFFFFFFF;

    char32_t code;
    std::uint8_t bytes;
    std::uint8_t columns;
};

/// The size of a leading part of a text.
struct TextExtent {
    std::size_t bytes = 0;
    std::size_t columns = 0;
};

enum class LetterCase { Upper, Lower };

constexpr bool isAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

constexpr bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

constexpr bool isAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

/// White space is ASCII only: the blank, and tab to carriage return.
constexpr bool isSpace(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr char asciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

constexpr char asciiUpper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

/// FNV-1a of the bytes, which is the same in every build, on every machine and in every process: for names that
/// sessions of their own must agree on.
constexpr std::uint64_t stableHash(std::string_view bytes) {
    constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
    constexpr std::uint64_t kPrime = 0x100000001b3;
    std::uint64_t hash = kOffsetBasis;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * kPrime;
    return hash;
}

/// Takes the first `length` bytes of a text, or all of it when it is shorter.
constexpr std::string_view takeBytes(std::string_view& text, std::size_t length) {
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(taken.size());
    return taken;
}

inline bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t seen = 0;
    for (std::uint64_t word = 0; text.size() >= sizeof word; text.remove_prefix(sizeof word)) {
        std::memcpy(&word, text.data(), sizeof word);
        seen |= word;
    }
    for (const char byte : text)
        seen |= static_cast<unsigned char>(byte);
    return (seen & kHighBits) == 0;
}

/// Whether every byte of the text is a printable ASCII character, from the blank to the tilde.
inline bool isPrintableAscii(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto printable = [](const char* bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, kWord);
        // A byte below the blank borrows into its high bit, and one above the tilde carries into it or has it already.
        const std::uint64_t below = (word - kOnes * ' ') & ~word;
        const std::uint64_t above = (word + kOnes * (0x7F - '~')) | word;
        return ((below | above) & kHighBits) == 0;
    };
    if (text.size() < kWord)
        return std::ranges::all_of(text, [](char byte) { return byte >= ' ' && byte <= '~'; });
    for (std::size_t at = 0; at + kWord < text.size(); at += kWord) {
        if (!printable(text.data() + at))
            return false;
    }
    // The last word may overlap the one before it.
    return printable(text.data() + text.size() - kWord);
}

/// The general forms of the routines below, which add an ASCII fast path.
namespace multibyte {
Character firstChar(std::string_view text);
TextExtent fit(std::string_view text, std::size_t columns);
} // namespace multibyte

/// The first character of a text that is not empty.
inline Character kvxNlsFirstChar(std::string_view text) {
    return isAscii(text.front()) ? Character{static_cast<char32_t>(text.front()), 1, 1} : multibyte::firstChar(text);
}

/// The longest leading run of whole characters within `columns`, with the zero-width characters that follow it.
inline TextExtent kvxNlsFit(std::string_view text, std::size_t columns) {
    const std::size_t bytes = text.size() < columns ? text.size() : columns;
    if (isAscii(text.substr(0, bytes + 1)))
        return {bytes, bytes};
    return multibyte::fit(text, columns);
}

/// Display columns of a text.
inline std::size_t kvxNlsWidth(std::string_view text) {
    return isAscii(text) ? text.size() : multibyte::fit(text, std::string_view::npos).columns;
}

std::size_t kvxNlsCharCount(std::string_view text);

/// The first `count` characters of a text, or all of it.
std::string_view kvxNlsFirstChars(std::string_view text, std::size_t count);

/// The longest leading run of whole characters within `bytes`.
std::string_view kvxNlsCutBytes(std::string_view text, std::size_t bytes);

/// Appends the bytes of a character.
void kvxNlsAppendChar(Text& out, char32_t code);

/// Letters of every script, with the marks that combine with them.
bool kvxNlsIsLetter(Character character);
bool kvxNlsIsLetterOrDigit(Character character);

/// Converts in place, so a character whose other case has another byte length stays as it is.
void kvxNlsStrConvCase(char* text, std::size_t length, LetterCase letterCase);

bool kvxNlsEqualsNoCase(std::string_view a, std::string_view b);
bool kvxNlsStartsWithNoCase(std::string_view text, std::string_view prefix);

/// The byte position of the first occurrence of `wanted` in any case, or npos.
std::size_t kvxNlsFindNoCase(std::string_view text, std::string_view wanted);

/// Writes bytes as a BLOB is shown, two upper-case hexadecimal digits each, into storage that may be used again.
std::string_view kvxWriteHex(std::string_view bytes, std::string& hex);

/// Appends `text` with each tab replaced by the blanks up to the next tab stop.
void kvxStrTabsToBlanks(Text& out, std::string_view text);

/// Appends `text`, which starts at the 0-based display `column`, with tabs in place of runs of two or more blanks that
/// end at a tab stop. A newline starts the columns again. The visible columns stay the same: a wide character takes
/// two of them, a combining mark none.
void kvxStrBlanksToTabs(Text& out, std::string_view text, std::size_t column = 0);

} // namespace qorbel
