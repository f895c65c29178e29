#include "db/redaction.h"

#include "interp/command_table.h"
#include "interp/scanner.h"
#include "kvx/sql_scanner.h"
#include "kvx/text.h"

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

/// Where a password's keyword first stands in a text, which the database may yet run as a statement.
std::size_t findPasswordMarker(std::string_view text) {
    std::size_t found = npos;
    for (const std::string_view marker : kPasswordMarkers)
        found = std::min(found, kvxNlsFindNoCase(text, marker));
    return found;
}

bool isQuoted(const SqlToken& token) {
    return token.kind == SqlToken::Kind::String || token.kind == SqlToken::Kind::QuotedName;
}

/// Appends the texts of the value that follows a password's keyword, each as written and as the database reads it: a
/// run of strings, which the database joins when a line end parts them, or else the token that stands there.
void takePasswordValue(SqlLexer& lexer, Secret& passwords, Memory memory) {
    Vector<SqlToken> run(memory);
    run.push_back(lexer.next());
    while (run.front().kind == SqlToken::Kind::String && lexer.peek().kind == SqlToken::Kind::String)
        run.push_back(lexer.next());
    // The UESCAPE clause of a U&'' string comes after all of its run.
    const char escape = sqlUnicodeEscape(lexer);
    Text value(memory);
    for (const SqlToken& token : run) {
        passwords.append(" ").append(sqlQuotedBody(token));
        sqlAppendValue(value, token, escape);
    }
    if (isQuoted(run.front()))
        passwords.append(" ").append(value);
    memWipe(value);
}

/// How deep strings that hold statements are read for the statements that they hold.
constexpr int kMaxNestedStatements = 8;

/// Appends the passwords of a statement, and of each statement that a string of it which names a password's keyword
/// may hold for it to run.
void readPasswords(std::string_view sql, Secret& passwords, Memory memory, int nesting = 0) {
    // Only PostgreSQL takes a password in SQL, and its reading of strings and comments is the one that counts.
    SqlLexer lexer(sql, SqlDialect::Postgres);
    for (SqlToken token = lexer.next(); token; token = lexer.next()) {
        const std::size_t marker = isQuoted(token) ? findPasswordMarker(token.text) : npos;
        if (token.kind == SqlToken::Kind::Word && isPasswordMarker(token.text)) {
            // IDENTIFIED BY s, and a column of passwords that is set or compared.
            if (!lexer.accept("by"))
                lexer.accept("=");
            takePasswordValue(lexer, passwords, memory);
        } else if (token.kind == SqlToken::Kind::Word && findPasswordMarker(token.text) != npos) {
            // A column such as user_password that is set or compared holds a password too.
            if (lexer.accept("="))
                takePasswordValue(lexer, passwords, memory);
        } else if (marker != npos) {
            if (nesting == kMaxNestedStatements)
                continue;
            Text statement(memory);
            sqlAppendValue(statement, token, sqlUnicodeEscape(lexer));
            readPasswords(statement, passwords, memory, nesting + 1);
            memWipe(statement);
        }
    }
}

/// The password in the word shaped like password@database, or like /user:password@host in a URL.
std::string_view logonPassword(std::string_view word) {
    word = word.substr(0, word.rfind('@'));
    return word.starts_with('/') ? word.substr(word.rfind(':') + 1) : word;
}

} // namespace

bool redactIsLogonLine(std::string_view line, char separator) {
    return holdsLogonCommand(line, separator);
}

Redacted redactStatement(std::string_view statement, char separator, Memory memory) {
    if (holdsLogonCommand(statement, separator))
        return {{}, Secret(memory)};
    // Only the passwords that an error may quote are looked for in the statement's tokens.
    Secret passwords(memory);
    readPasswords(statement, passwords, memory);
    // A logon's password can stand in any text, a string or a command of ours.
    const std::size_t logon = std::min(findLogonPassword(statement), findStrayPassword(statement, separator));
    if (logon != npos)
        passwords.append(" ").append(logonPassword(strFirstWord(statement.substr(logon))));
    // The text is cut where a keyword stands first, wherever that is: in a word, a string or a comment.
    return {statement.substr(0, std::min(findPasswordMarker(statement), logon)), passwords};
}

Text redactQuotedWords(std::string_view errorText, std::string_view passwords, Memory memory) {
    Text redacted(memory);
    for (std::string_view rest = errorText; !rest.empty();) {
        const std::string_view before = errorText.substr(0, errorText.size() - rest.size());
        const std::string_view word = takeWordOrMark(rest);
        const WordPlace place{before.empty() || before.ends_with(kEllipsis),
                              rest.empty() || rest.starts_with(kEllipsis)};
        const bool isWord = !lexLeadingIdentifier(word).empty();
        redacted += isWord && !isPasswordMarker(word) && isQuotedFrom(passwords, word, place) ? "***" : word;
    }
    return redacted;
}

} // namespace qorbel
