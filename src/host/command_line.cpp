#include "host/command_line.h"

#include "db/connection.h"
#include "interp/reader.h"
#include "interp/restrictions.h"
#include "output/html.h"
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/sysvar.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

using Arguments = std::span<char*>;

constexpr std::uint32_t kHighestRestrictLevel = 3;
constexpr std::string_view kEditionPrefix = "EDITION=";
constexpr std::array<std::string_view, 6> kPrivileges{"SYSDBA", "SYSOPER", "SYSASM", "SYSBACKUP", "SYSDG", "SYSKM"};

/// The next argument; empty when there is none.
std::string_view peek(Arguments arguments) {
    return arguments.empty() ? "" : arguments.front();
}

std::string_view take(Arguments& arguments) {
    const std::string_view argument = peek(arguments);
    arguments = arguments.subspan(arguments.empty() ? 0 : 1);
    return argument;
}

/// What an option works on.
struct OptionTarget {
    SessionContext& session;
    CommandLine& line;
    Arguments& rest; ///< the arguments behind the option
};

bool setCompatibility(OptionTarget to) {
    return !to.rest.empty() && sysvSetCompatibilityVersion(to.session, take(to.rest), CompatibilityOrigin::StartOption);
}

bool setMarkup(OptionTarget to) {
    if (to.rest.empty() || !htmlSetMarkup(to.session, take(to.rest), MarkupOrigin::StartOption))
        return false;
    to.line.htmlDocument = htmlIsOn(to.session);
    return true;
}

bool setRestriction(OptionTarget to) {
    const std::uint32_t level = strParseUnsigned(strTrim(take(to.rest))).value_or(0);
    if (level == 0 || level > kHighestRestrictLevel)
        return false;
    cmdSetRestrictLevel(to.session, level);
    return true;
}

bool setOneAttempt(OptionTarget to) {
    to.line.logonAttempts = 1;
    return true;
}

bool setNoProfiles(OptionTarget to) {
    to.session.host.profileScripts = ProfileScripts::None;
    return true;
}

bool setPreliminary(OptionTarget to) {
    to.session.connection->prelimRequested = true;
    return true;
}

template <bool HostOptions::*flag>
bool switchOn(OptionTarget to) {
    to.session.host.*flag = true;
    return true;
}

/// One way to write an option, in any case.
struct Option {
    enum class Spelling { Word, WordOrInitial, AnyWordWithInitial };

    std::string_view word;
    Spelling spelling;
    bool (*apply)(OptionTarget);
};

constexpr std::array<Option, 11> kOptions{{
    {"compatibility", Option::Spelling::WordOrInitial, setCompatibility},
    {"dynamic", Option::Spelling::Word, switchOn<&HostOptions::dynamicMode>},
    {"logon", Option::Spelling::WordOrInitial, setOneAttempt},
    {"markup", Option::Spelling::AnyWordWithInitial, setMarkup},
    {"n", Option::Spelling::Word, setNoProfiles},
    {"nologintime", Option::Spelling::Word, switchOn<&HostOptions::noLoginTime>},
    {"prelim", Option::Spelling::WordOrInitial, setPreliminary},
    {"restrict", Option::Spelling::WordOrInitial, setRestriction},
    {"silent", Option::Spelling::WordOrInitial, switchOn<&HostOptions::silent>},
    {"static", Option::Spelling::Word, switchOn<&HostOptions::staticMode>},
    {"x", Option::Spelling::AnyWordWithInitial, switchOn<&HostOptions::suppressBanner>},
}};

bool isSpelled(const Option& option, std::string_view word) {
    if (option.spelling == Option::Spelling::Word || !kvxNlsStartsWithNoCase(word, option.word.substr(0, 1)))
        return kvxNlsEqualsNoCase(word, option.word);
    return option.spelling == Option::Spelling::AnyWordWithInitial || word.size() == 1 ||
           kvxNlsEqualsNoCase(word, option.word);
}

CommandLineVerdict readOptions(SessionContext& session, Arguments& arguments, CommandLine& line) {
    while (peek(arguments).starts_with('-')) {
        const std::string_view word = take(arguments).substr(1);
        if (kvxNlsStartsWithNoCase(word, "v"))
            return CommandLineVerdict::ShowRelease;
        const auto option =
            std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& row) { return isSpelled(row, word); });
        if (option == kOptions.end() || !option->apply({session, line, arguments}) ||
            (session.host.staticMode && session.host.dynamicMode))
            return CommandLineVerdict::Refused;
    }
    return CommandLineVerdict::Run;
}

void skipEmpty(Arguments& arguments) {
    while (!arguments.empty() && peek(arguments).empty())
        take(arguments);
}

/// Appends "AS privilege", which may come as one argument or two, to the logon text.
bool readAsClause(Arguments& arguments, Secret& logonText) {
    std::size_t wordsRead = 0;
    const auto fits = [&](std::string_view word) {
        const auto isWord = [&](std::string_view keyword) { return kvxNlsEqualsNoCase(word, keyword); };
        return wordsRead == 0 ? isWord("AS")
                              : wordsRead == 1 && std::any_of(kPrivileges.begin(), kPrivileges.end(), isWord);
    };
    while (!arguments.empty() && !peek(arguments).starts_with('@') && !kvxNlsStartsWithNoCase(peek(arguments), "E")) {
        for (auto text = strSkipSpaces(take(arguments)); !text.empty(); text = strSkipSpaces(strSkipWord(text))) {
            if (!fits(strFirstWord(text)))
                return false;
            logonText.append(" ").append(strFirstWord(text));
            ++wordsRead;
        }
    }
    return true;
}

bool readEdition(Arguments& arguments, Secret& logonText) {
    if (!kvxNlsStartsWithNoCase(peek(arguments), "E"))
        return true;
    const std::string_view edition = take(arguments);
    logonText.append(" ").append(edition);
    return edition.size() > kEditionPrefix.size() && kvxNlsStartsWithNoCase(edition, kEditionPrefix);
}

bool readLogon(Arguments& arguments, CommandLine& line) {
    skipEmpty(arguments);
    if (arguments.empty() || peek(arguments).starts_with('@'))
        return true;
    char* const argument = arguments.front();
    line.logonText.assign(take(arguments));
    std::fill_n(argument, line.logonText.size(), ' ');
    return readAsClause(arguments, line.logonText) && readEdition(arguments, line.logonText) &&
           line.logonText.size() < kLineLimit && (sesIsNolog(line) || kvxConnStringParse2(line.logonText.view()));
}

/// Appends an argument so that START reads it as one. One that brings its own quotes keeps them.
void appendScriptArgument(Text& startText, std::string_view argument) {
    const bool isOneWord = !argument.empty() && strSkipWord(argument).empty();
    startText += ' ';
    if (isOneWord || argument.starts_with('"') || argument.starts_with('\''))
        startText += argument;
    else
        strAppendQuoted(startText, argument, '"');
}

bool readScript(SessionContext& session, Arguments& arguments, Text& startText) {
    skipEmpty(arguments);
    if (arguments.empty())
        return true;
    const std::string_view first = take(arguments);
    if (!first.starts_with('@') || (first == "@" && arguments.empty()))
        return false;
    strAppendQuoted(startText, first == "@" ? take(arguments) : first.substr(1), '"');
    while (!arguments.empty())
        appendScriptArgument(startText, take(arguments));
    return startText.size() <= kLineLimit || msgError(session, msg::scriptArgumentsTooLong);
}

} // namespace

CommandLineVerdict sesReadCommandLine(SessionContext& session, std::span<char*> arguments, CommandLine& line) {
    const CommandLineVerdict verdict = readOptions(session, arguments, line);
    if (verdict != CommandLineVerdict::Run)
        return verdict;
    if (line.htmlDocument)
        htmlStartDocument(session);
    const bool accepted = readLogon(arguments, line) && readScript(session, arguments, line.startText);
    return accepted ? CommandLineVerdict::Run : CommandLineVerdict::Refused;
}

bool sesIsNolog(const CommandLine& line) {
    return kvxNlsEqualsNoCase(line.logonText.view(), "/nolog");
}

} // namespace qorbel
