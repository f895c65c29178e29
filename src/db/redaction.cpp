#include "db/redaction.h"

#include "interp/command_table.h"
#include "interp/scanner.h"
#include "kvx/text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qorbel {
namespace {

constexpr std::size_t npos = std::string_view::npos;

/// How CONNECT, PASSWORD and COPY start, however they are abbreviated.
constexpr std::string_view kLogonCommands[] = {"conn", "passw", "copy"};

/// The words after which SQL gives a password.
constexpr std::string_view kPasswordMarkers[] = {"identified", "password"};

/// Where a message cuts a text short.
constexpr std::string_view kEllipsis = "...";

bool isLogonCommand(std::string_view command) {
    command = lexSkipSpacesAndComments(command);
    return std::ranges::any_of(kLogonCommands,
                               [&](std::string_view start) { return lexHasPrefixNoCase(command, start); });
}

bool holdsLogonCommand(std::string_view line, char separator) {
    while (!line.empty() && !isLogonCommand(line))
        lexSplitAtChar(line, separator);
    return !line.empty();
}

/// Where the password starts in the first word shaped like user/password@database or scheme://user:password@host.
std::size_t findLogonPassword(std::string_view text) {
    for (std::string_view rest = strSkipSpaces(text); !rest.empty(); rest = strSkipSpaces(strSkipWord(rest))) {
        const std::string_view word = strFirstWord(rest);
        const std::size_t at = word.rfind('@');
        if (const std::size_t slash = word.find('/'); at != npos && slash < at)
            return text.size() - rest.size() + slash + 1;
    }
    return npos;
}

/// Where the password starts in the first command that may be a mistyped CONNECT, or a logon typed by itself: one that
/// starts with an unknown word and holds a slash.
std::size_t findStrayPassword(std::string_view line, char separator) {
    for (std::string_view rest = line; !rest.empty();) {
        const std::string_view command = strSkipSpaces(lexSplitAtChar(rest, separator));
        const std::size_t slash = command.find('/');
        std::string_view arguments = command;
        if (slash != npos && !lexLeadingIdentifier(command).empty() && !cmdLookupWord(arguments))
            return static_cast<std::size_t>(command.data() - line.data()) + slash + 1;
    }
    return npos;
}

/// Takes the next run of letters and digits, or else one other character.
std::string_view takeWordOrMark(std::string_view& text) {
    return takeBytes(text, std::max<std::size_t>(lexLeadingIdentifier(text).size(), 1));
}

/// Where a word of the error text stands: whether the text breaks off just before it or just after it, as at the ends
/// of a line that a long word was wrapped across, or beside an ellipsis.
struct WordPlace {
    bool cutBefore = false;
    bool cutAfter = false;
};

bool endsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && lexEqualNoCase(text.substr(text.size() - end.size()), end);
}

/// Whether `word` is a word of the password, or the piece of one that shows where the text breaks off.
bool isQuotedFrom(std::string_view password, std::string_view word, WordPlace place) {
    while (!password.empty()) {
        const std::string_view secret = takeWordOrMark(password);
        if (lexLeadingIdentifier(secret).empty() || secret.size() < word.size())
            continue;
        const bool found = place.cutBefore && place.cutAfter ? kvxNlsFindNoCase(secret, word) != npos
                           : place.cutAfter                  ? lexHasPrefixNoCase(secret, word)
                           : place.cutBefore                 ? endsWithNoCase(secret, word)
                                                             : lexEqualNoCase(secret, word);
        if (found)
            return true;
    }
    return false;
}

bool isPasswordMarker(std::string_view word) {
    return std::ranges::any_of(kPasswordMarkers, [&](std::string_view marker) { return lexEqualNoCase(word, marker); });
}

/// Takes the word if it is the next one.
bool skipWord(std::string_view& text, bool (*wanted)(std::string_view)) {
    const std::string_view rest = strSkipSpaces(text);
    const std::string_view word = lexLeadingIdentifier(rest);
    if (word.empty() || !wanted(word))
        return false;
    text = rest.substr(word.size());
    return true;
}

/// The text between the quotes of a quoted text, from just after its opening quote, and what follows it. A quote is
/// doubled inside the text; a backslash, where `backslashes` says so, keeps the character after it in the text; and
/// a text that is not closed runs to the end.
struct Quoted {
    std::string_view body;
    std::string_view rest;
};

Quoted splitQuoted(std::string_view text, char quote, bool backslashes) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == quote && (at + 1 == text.size() || text[at + 1] != quote))
            return {text.substr(0, at), text.substr(at + 1)};
        // The second of a doubled quote, or the character after a backslash, is no end.
        if (text[at] == quote || (backslashes && text[at] == '\\'))
            ++at;
    }
    return {text, {}};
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

/// Takes the character that a backslash stands before in an E'...' string.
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
    else if (const std::size_t control = kControls.find(escaped); control != npos && control % 2 == 0)
        value += kControls[control + 1];
    else
        value += escaped;
}

/// Takes the character that the escape character stands before in a U&'...' string.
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

/// The value of the text of an E'...' string, or of a U&'...' string when `escape` is given.
void appendStringValue(std::string_view body, std::optional<char> escape, Text& value) {
    while (!body.empty()) {
        const char byte = takeBytes(body, 1).front();
        if (byte == '\'' && body.starts_with('\''))
            body.remove_prefix(1);
        if (body.empty() || byte != escape.value_or('\\'))
            value += byte;
        else if (escape)
            appendUnicodeEscape(body, *escape, value);
        else
            appendBackslashEscape(body, value);
    }
}

/// The escape character that UESCAPE 'c' gives a U&'...' string, or else the backslash.
char unicodeEscapeAfter(std::string_view rest) {
    rest = strSkipSpaces(rest);
    const std::string_view word = lexLeadingIdentifier(rest);
    if (!lexEqualNoCase(word, "uescape"))
        return '\\';
    rest = strSkipSpaces(rest.substr(word.size()));
    return rest.size() >= 3 && rest[0] == '\'' && rest[2] == '\'' ? rest[1] : '\\';
}

/// The tag of a dollar quote, with its two dollars, that starts `text`; empty when none does.
std::string_view dollarTag(std::string_view text) {
    if (!text.starts_with('$'))
        return {};
    const std::size_t close = text.find('$', 1);
    const std::string_view tag = text.substr(1, close == npos ? 0 : close - 1);
    const bool named = tag.empty() || (lexLeadingIdentifier(tag) == tag && !isDigit(tag.front()));
    return close != npos && named ? text.substr(0, close + 1) : std::string_view{};
}

/// The texts of the value that starts `text`, as written and as the database reads it, with a blank between: a string
/// in any of the database's forms, a name in double quotes, or else a word.
Secret valueTexts(std::string_view text, Memory memory) {
    Secret texts(memory);
    if (const std::string_view tag = dollarTag(text); !tag.empty()) {
        const std::string_view body = text.substr(tag.size());
        texts.assign(body.substr(0, body.find(tag)));
        return texts;
    }
    const bool escapes = (text.starts_with('e') || text.starts_with('E')) && text.substr(1).starts_with('\'');
    const bool unicode = (text.starts_with("u&") || text.starts_with("U&")) && text.substr(2).starts_with('\'');
    text.remove_prefix(escapes ? 1 : unicode ? 2 : 0);
    if (!text.starts_with('\'') && !text.starts_with('"')) {
        texts.assign(text.substr(0, text.find_first_of(" \t\n;,)'\"")));
        return texts;
    }

    const Quoted quoted = splitQuoted(text.substr(1), text.front(), escapes);
    texts.assign(quoted.body);
    if (escapes || unicode) {
        // No escape makes the value longer than its text, so it grows in its first block.
        Text value(memory);
        value.reserve(quoted.body.size());
        appendStringValue(quoted.body, unicode ? std::optional(unicodeEscapeAfter(quoted.rest)) : std::nullopt, value);
        texts.append(" ").append(value);
        memWipe(value);
    }
    return texts;
}

/// The password in the word shaped like password@database, or like /user:password@host in a URL.
std::string_view logonPassword(std::string_view word) {
    word = word.substr(0, word.rfind('@'));
    return word.starts_with('/') ? word.substr(word.rfind(':') + 1) : word;
}

/// The password alone in the withheld text, as written and as the database reads it. The rest of the text names users,
/// hosts and options, which an error may well name too.
Secret secretPart(std::string_view withheld, Memory memory) {
    if (!skipWord(withheld, isPasswordMarker))
        return Secret(logonPassword(strFirstWord(strSkipSpaces(withheld))), memory);
    skipWord(withheld, [](std::string_view word) { return lexEqualNoCase(word, "by"); });
    return valueTexts(strSkipSpaces(withheld), memory);
}

} // namespace

bool redactIsLogonLine(std::string_view line, char separator) {
    return holdsLogonCommand(line, separator);
}

std::string_view redactStatement(std::string_view statement, char separator) {
    if (holdsLogonCommand(statement, separator))
        return {};
    for (const std::string_view marker : kPasswordMarkers)
        statement = statement.substr(0, kvxNlsFindNoCase(statement, marker));
    return statement.substr(0, std::min(findLogonPassword(statement), findStrayPassword(statement, separator)));
}

Text redactQuotedWords(std::string_view errorText, std::string_view withheld, Memory memory) {
    const Secret password = secretPart(withheld, memory);
    Text redacted(memory);
    for (std::string_view rest = errorText; !rest.empty();) {
        const std::string_view before = errorText.substr(0, errorText.size() - rest.size());
        const std::string_view word = takeWordOrMark(rest);
        const WordPlace place{before.empty() || before.ends_with(kEllipsis),
                              rest.empty() || rest.starts_with(kEllipsis)};
        const bool isWord = !lexLeadingIdentifier(word).empty();
        redacted += isWord && !isPasswordMarker(word) && isQuotedFrom(password.view(), word, place) ? "***" : word;
    }
    return redacted;
}

} // namespace qorbel
