#include "db/redaction.h"

#include "interp/command_table.h"
#include "interp/scanner.h"

#include <algorithm>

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

/// The quoted text or the word that starts `text`. A quote is doubled inside its text, and one that is not closed runs
/// to the end.
std::string_view firstValue(std::string_view text) {
    text = strSkipSpaces(text);
    if (!text.starts_with('\'') && !text.starts_with('"'))
        return text.substr(0, text.find_first_of(" \t\n;,)'\""));
    const char quote = text.front();
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] != quote)
            continue;
        if (at + 1 == text.size() || text[at + 1] != quote)
            return text.substr(0, at + 1);
        ++at;
    }
    return text;
}

/// The password in the word shaped like password@database, or like /user:password@host in a URL.
std::string_view logonPassword(std::string_view word) {
    word = word.substr(0, word.rfind('@'));
    return word.starts_with('/') ? word.substr(word.rfind(':') + 1) : word;
}

/// The password alone in the withheld text. The rest of it names users, hosts and options, which an error may well
/// name too.
std::string_view secretPart(std::string_view withheld) {
    if (!skipWord(withheld, isPasswordMarker))
        return logonPassword(strFirstWord(strSkipSpaces(withheld)));
    skipWord(withheld, [](std::string_view word) { return lexEqualNoCase(word, "by"); });
    return firstValue(withheld);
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
    withheld = secretPart(withheld);
    Text redacted(memory);
    for (std::string_view rest = errorText; !rest.empty();) {
        const std::string_view before = errorText.substr(0, errorText.size() - rest.size());
        const std::string_view word = takeWordOrMark(rest);
        const WordPlace place{before.empty() || before.ends_with(kEllipsis),
                              rest.empty() || rest.starts_with(kEllipsis)};
        const bool isWord = !lexLeadingIdentifier(word).empty();
        redacted += isWord && !isPasswordMarker(word) && isQuotedFrom(withheld, word, place) ? "***" : word;
    }
    return redacted;
}

} // namespace qorbel
