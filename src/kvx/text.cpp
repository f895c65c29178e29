/*
 * Measures, cuts, compares and converts UTF-8 text one character at a time, and exchanges tabs and
 * blanks in lines. multibyte::firstChar decodes with utf8proc and reports a malformed byte as an
 * invalid character one byte long, so that a caller stepping by its size still moves on. Case is
 * changed and compared only between characters of equal byte length, so conversion can work in
 * place and comparison can advance both texts together. No state is kept between calls: results go
 * to the caller's buffers or are views into them.
 */
#include "kvx/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>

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
    // One ASCII side settles it by a single byte, so the Kelvin sign, three bytes long, does not
    // match k.
    if (isAscii(a.front()) || isAscii(b.front())) {
        bytes = 1;
        return asciiLower(a.front()) == asciiLower(b.front());
    }
    const Character first = multibyte::firstChar(a);
    const Character second = multibyte::firstChar(b);
    bytes = first.bytes;
    // The caller drops `bytes` from both texts, which is only right when the two characters are
    // equally long.
    if (first.bytes != second.bytes)
        return false;
    // Invalid bytes share one code, so the raw bytes must decide.
    if (first.code == Character::kInvalid)
        return a.front() == b.front();
    // Both directions are needed: final and ordinary small sigma differ in lower case but share
    // one capital.
    return convertCase(first, LetterCase::Lower) == convertCase(second, LetterCase::Lower) ||
           convertCase(first, LetterCase::Upper) == convertCase(second, LetterCase::Upper);
}

// The result lies strictly beyond `column`, even at a stop: 5 gives 8, and 8 gives 16.
std::size_t nextTabStop(std::size_t column) {
    return column + kTabStop - column % kTabStop;
}

/// Writes `count` blanks from `column` on, as tabs where that saves bytes. Returns the end of what it wrote.
char* writeBlanks(char* to, std::size_t column, std::size_t count) {
    const std::size_t end = column + count;
    // A single blank stays a blank, as a tab would save nothing. Five blanks from column 6 end at
    // 11: one tab reaches 8 and three blanks follow, four bytes instead of five.
    if (count > 1) {
        for (; nextTabStop(column) <= end; column = nextTabStop(column))
            *to++ = '\t';
    }
    for (; column < end; ++column)
        *to++ = ' ';
    return to;
}

constexpr std::uint64_t kEightBlanks = 0x2020202020202020;

/// How many of the eight bytes from `bytes` on are blanks at their end.
std::size_t trailingBlanks(const char* bytes) {
    // The count starts at the word's high end, which holds the last byte of the text only in this
    // byte order. For "abcde" and three blanks, the top 24 bits become zero, which gives 3; eight
    // blanks give 64 bits and so 8.
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // So each blank is a zero byte, and the last byte is the highest.
    return static_cast<std::size_t>(std::countl_zero(word ^ kEightBlanks)) / 8;
}

/// Writes text that starts at a tab stop and holds no tab or newline, from one stop to the next. The blanks that end a
/// stretch become a tab when there are two or more, or when a blank after the stop goes on with them.
char* writeByStretches(char* to, std::string_view text) {
    std::size_t at = 0;
    for (; text.size() - at >= kTabStop; at += kTabStop) {
        // All eight bytes are copied first, and `to` then advances only over those to keep; the
        // tab or the next stretch overwrites the rest. There is room because `to` never gets ahead
        // of the reading position.
        std::memcpy(to, text.data() + at, kTabStop);
        const std::size_t blanks = trailingBlanks(text.data() + at);
        // A lone blank before the stop is part of a longer run if another follows, and becomes a
        // tab, as writeBlanks would have it. At the end of the text it stays a blank.
        const bool goesOn = at + kTabStop < text.size() && text[at + kTabStop] == ' ';
        if (blanks > 1 || (blanks == 1 && goesOn)) {
            to += kTabStop - blanks;
            *to++ = '\t';
        } else {
            to += kTabStop;
        }
    }
    // Fewer than eight bytes are left, so no blank among them reaches a tab stop.
    return std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), to);
}

} // namespace

Character multibyte::firstChar(std::string_view text) {
    utf8proc_int32_t code = 0;
    const auto available = static_cast<utf8proc_ssize_t>(std::min(text.size(), kMaxCharBytes));
    const auto bytes = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), available, &code);
    // Malformed or truncated input counts as one byte and one column, and decoding can resume at
    // the next byte.
    if (bytes <= 0)
        return {Character::kInvalid, 1, 1};
    return {static_cast<char32_t>(code), static_cast<std::uint8_t>(bytes),
            static_cast<std::uint8_t>(utf8proc_charwidth(code))};
}

TextExtent multibyte::fit(std::string_view text, std::size_t columns) {
    TextExtent extent;
    while (extent.bytes < text.size()) {
        const Character character = kvxNlsFirstChar(text.substr(extent.bytes));
        // The subtraction cannot wrap, because the columns taken never exceed `columns`. With 3
        // columns, a second double-width character is refused and the extent stays at 2; a mark of
        // width zero still fits when no column is left.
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
    // Each invalid byte counts as one character.
    for (; !text.empty(); ++count)
        text.remove_prefix(kvxNlsFirstChar(text).bytes);
    return count;
}

std::string_view kvxNlsFirstChars(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // A `count` beyond the end yields the whole text.
    for (; count > 0 && end < text.size(); --count)
        end += kvxNlsFirstChar(text.substr(end)).bytes;
    return text.substr(0, end);
}

std::string_view kvxNlsCutBytes(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size())
        return text;
    std::size_t start = bytes;
    // Steps back from the first byte cut off to the start of its character, but no further than a
    // character can be long, so a run of stray continuation bytes is not searched to its
    // beginning.
    while (start > 0 && bytes - start + 1 < kMaxCharBytes && isContinuationByte(text[start]))
        --start;
    // Cutting "aé", three bytes, at 2 finds the é starting at 1 and ending at 3, so only "a" is
    // kept. If a character starts exactly at `bytes`, both choices give the same cut.
    const bool splitsCharacter = start + kvxNlsFirstChar(text.substr(start)).bytes > bytes;
    return text.substr(0, splitsCharacter ? start : bytes);
}

void kvxNlsAppendChar(Text& out, char32_t code) {
    std::array<utf8proc_uint8_t, kMaxCharBytes> encoded{};
    // A code beyond U+10FFFF encodes to length 0 and appends nothing.
    const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), encoded.data());
    out.append(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
}

bool kvxNlsIsLetter(Character character) {
    if (character.bytes == 1)
        return character.code != Character::kInvalid && isAsciiLetter(static_cast<char>(character.code));
    const utf8proc_category_t category = utf8proc_category(codePoint(character));
    // The range runs from capital letters through enclosing marks, so a combining accent counts as
    // a letter and does not break up the word it stands in.
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_ME;
}

bool kvxNlsIsLetterOrDigit(Character character) {
    return (character.code >= '0' && character.code <= '9') || kvxNlsIsLetter(character);
}

// The length never changes, so the caller's buffer needs no spare room.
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
    // Checked once only: both texts lose the same number of bytes per round, so `text` cannot run
    // out before `prefix`. An empty prefix matches.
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
    // Tries every byte offset, and adds on the left because subtracting would wrap when `wanted`
    // is longer than `text`. An empty `wanted` is found at 0, even in an empty text.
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
        // For "ab", a tab and "c", `column` is 2 here, so six blanks put the c at column 8.
        out.append(before).append(nextTabStop(column) - column, ' ');
        column = nextTabStop(column);
        text.remove_prefix(tab + 1);
    }
    out.append(text);
}

// `column` is where the text starts on its line. The text must not lie inside `out`, whose storage
// may move when it is resized.
void kvxStrBlanksToTabs(Text& out, std::string_view text, std::size_t column) {
    const std::size_t start = out.size();
    // The result is never longer than the text, so this is room enough for writing through `to`;
    // the unused end is cut off afterwards.
    out.resize(start + text.size());
    char* to = out.data() + start;
    // A line of a report in ASCII is written the quick way.
    if (column % kTabStop == 0 && text.find('\t') == std::string_view::npos &&
        text.find('\n') == std::string_view::npos && isAscii(text)) {
        to = writeByStretches(to, text);
        out.resize(static_cast<std::size_t>(to - out.data()));
        return;
    }
    std::size_t blanks = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char byte = text[at];
        if (byte == ' ') {
            // Blanks are held back until the run ends, as its full length decides where tabs can
            // go.
            ++blanks;
            ++at;
            continue;
        }
        if (blanks > 0) {
            to = writeBlanks(to, column, blanks);
            column += std::exchange(blanks, 0);
        }
        const Character character = kvxNlsFirstChar(text.substr(at));
        to = std::copy_n(text.data() + at, character.bytes, to);
        at += character.bytes;
        // A newline starts again at column 0 and a tab already in the text moves on to its stop;
        // other characters count by their display width.
        column = byte == '\n' ? 0 : byte == '\t' ? nextTabStop(column) : column + character.columns;
    }
    // Writes the blanks that end the text; with none pending it writes nothing.
    to = writeBlanks(to, column, blanks);
    out.resize(static_cast<std::size_t>(to - out.data()));
}

// Returns a view of `hex`, good only until that string is changed or written again. `bytes` must
// not lie in `hex`, which is cleared first.
std::string_view kvxWriteHex(std::string_view bytes, std::string& hex) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    constexpr unsigned kNibbleBits = 4;
    constexpr unsigned kNibble = 0xF;
    hex.clear();
    // Taken as unsigned, a byte from 0x80 up cannot give a negative index: 0xC3 becomes "C3".
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> kNibbleBits];
        hex += kDigits[byte & kNibble];
    }
    return hex;
}

} // namespace qorbel
