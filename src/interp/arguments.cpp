// The scanning routines that report their failures.
#include "interp/scanner.h"
#include "session/messages.h"

namespace qorbel {
namespace {

/// How much of a refused text or name a message shows, in characters.
constexpr std::size_t kShownOfText = 10;
constexpr std::size_t kShownOfName = 5;

void showRefusedText(SessionContext& session, std::string_view text) {
    const std::string_view shown = kvxNlsFirstChars(text, kShownOfText);
    msgInfo(session, shown.size() == text.size() ? msg::refusedText : msg::refusedTextStart, shown);
}

/// Reads from an opening quote to the closing one. False when there is none.
bool readQuoted(std::string_view& text, Text& value) {
    const char quote = text.front();
    // Behind a doubled quote the text begins with a quote again.
    for (bool doubled = false; text.starts_with(quote); doubled = true) {
        const std::size_t close = text.find(quote, 1);
        value.append(doubled ? 1 : 0, quote).append(text.substr(1, close - 1));
        if (close == std::string_view::npos)
            return false;
        text.remove_prefix(close + 1);
    }
    return true;
}

void readWord(std::string_view& text, Text& value, bool endsAtQuote) {
    const std::string_view word = strFirstWord(text);
    value = endsAtQuote ? word.substr(0, word.find_first_of("'\"")) : word;
    text.remove_prefix(value.size());
}

std::optional<Text> readArgument(SessionContext& session, std::string_view& text, std::size_t maxLength,
                                 bool endsAtQuote) {
    const std::string_view start = strSkipSpaces(text);
    if (start.empty()) {
        msgError(session, msg::textMissing);
        return std::nullopt;
    }
    std::string_view rest = start;
    Text value(session.memory);
    bool closed = true;
    if (isQuote(start.front()))
        closed = readQuoted(rest, value);
    else
        readWord(rest, value, endsAtQuote);
    if (closed && value.size() <= maxLength) {
        text = rest;
        return value;
    }
    showRefusedText(session, start);
    if (!closed)
        msgPrint(session, MessageKind::Continuation, msg::closingQuoteMissing, start.substr(0, 1));
    else
        msgPrint(session, MessageKind::Continuation,
                 maxLength == 1 ? msg::longerThanOneCharacter : msg::longerThanLimit, maxLength);
    return std::nullopt;
}

} // namespace

std::optional<Text> lexReadArgument(SessionContext& session, std::string_view& text, std::size_t maxLength) {
    return readArgument(session, text, maxLength, false);
}

std::optional<Text> lexReadTextArgument(SessionContext& session, std::string_view& text, std::size_t maxLength) {
    return readArgument(session, text, maxLength, true);
}

Text lexReadIdentifier(SessionContext& session, std::string_view& text, Reporting reporting) {
    text = strSkipSpaces(text);
    if (text.empty() && reporting == Reporting::Report)
        msgError(session, msg::nameMissing);
    const std::string_view name = lexLeadingIdentifier(text);
    text.remove_prefix(name.size());
    if (kvxNlsCharCount(name) > kMaxIdentifierLength) {
        if (reporting == Reporting::Report)
            msgError(session, msg::nameTooLong, kvxNlsFirstChars(name, kShownOfName), kMaxIdentifierLength);
        return Text(session.memory);
    }
    if (!name.empty() && session.settings.concat != '\0' && text.starts_with(session.settings.concat))
        text.remove_prefix(1);
    return strLower(name, session.memory);
}

} // namespace qorbel
