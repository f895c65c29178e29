// SET SECUREDCOL {OFF | ON [UNAUTHORIZED text] [UNKNOWN text]}, which takes the rest of the line.
#include "interp/scanner.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kQuotes = "'\"";
constexpr std::size_t kMaxMaskBytes = 29;

/// One of the two texts that stand in for a secured value.
struct MaskOption {
    std::string_view keyword;
    unsigned minAbbrev;
    Text Settings::*member;
    std::string_view standard; ///< what an empty text is shown as
};

constexpr MaskOption kUnauthorized{"unauthorized", 6, &Settings::securedcolUnauthorized,
                                   "******************************"};
constexpr MaskOption kUnknown{"unknown", 3, &Settings::securedcolUnknown, "??????????????????????????????"};
constexpr MaskOption kMaskOptions[] = {kUnauthorized, kUnknown};

/// A word, or a text between as many quotes of either kind as it starts with. Empty when it is malformed.
std::string_view readMask(std::string_view& text) {
    const std::size_t quotes = text.find_first_not_of(kQuotes);
    if (quotes == std::string_view::npos)
        return {};
    if (quotes == 0) {
        const std::string_view word = strFirstWord(text);
        text.remove_prefix(word.size());
        return word;
    }
    const std::size_t end = text.find_first_of(kQuotes, quotes);
    const std::size_t next = std::min(text.find_first_not_of(kQuotes, end), text.size());
    if (end == std::string_view::npos || next - end != quotes || (next < text.size() && !isSpace(text[next])))
        return {};
    const std::string_view mask = text.substr(quotes, end - quotes);
    text.remove_prefix(next);
    return mask;
}

bool setMask(SessionContext& session, const MaskOption& option, std::string_view& text) {
    text = strSkipSpaces(text);
    const std::string_view mask = readMask(text);
    if (mask.empty())
        return msgError(session, msg::securedcolBadText, text);
    // STORE SET spells the standard text out, and it is longer than a user's may be.
    session.settings.*option.member = mask == option.standard ? "" : kvxNlsCutBytes(mask, kMaxMaskBytes);
    return true;
}

bool setMasks(SessionContext& session, std::string_view& text) {
    for (bool first = true; !strSkipSpaces(text).empty(); first = false) {
        const std::string_view word = strFirstWord(text);
        if (!session.settings.securedcol)
            return msgError(session, msg::securedcolOffTakesNoOptions);
        const MaskOption* option = lexMatchKeyword(text, kMaskOptions);
        if (!option && first && !sysvMatchOnOff(text))
            return msgError(session, msg::securedcolUsage);
        if (!option)
            return msgError(session, msg::securedcolUnknownOption, word);
        if (!setMask(session, *option, text))
            return false;
    }
    return true;
}

bool setSecuredcol(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (!sysvSetField(session, variable, text))
        return false;
    const bool accepted = setMasks(session, text);
    Settings& settings = session.settings;
    if (!accepted || !settings.securedcol) {
        settings.securedcol = false;
        settings.securedcolUnauthorized.clear();
        settings.securedcolUnknown.clear();
    }
    return accepted;
}

Text maskValue(const SessionContext& session, const MaskOption& option, ValueForm form) {
    const Text& stored = session.settings.*option.member;
    const std::string_view mask = stored.empty() ? option.standard : stored;
    // A quote cannot stand inside quotes here, so a text that holds one was a bare word and must be one again.
    const bool bare = form == ValueForm::Shown || mask.find_first_of(kQuotes) != std::string_view::npos;
    return bare ? Text(mask, session.memory) : sysvQuote(session, mask, form);
}

Text hostValue(const SessionContext& session) {
    Text lines(sysvOnOff(session.settings.securedcol), session.memory);
    for (const MaskOption& option : kMaskOptions) {
        if (const Text& mask = session.settings.*option.member; !mask.empty())
            lines.append("\n").append(mask);
    }
    return lines;
}

Text securedcolValue(const SessionContext& session, ValueForm form) {
    if (form == ValueForm::Host)
        return hostValue(session);
    Text value(form == ValueForm::Shown ? "is " : "", session.memory);
    value += sysvOnOff(session.settings.securedcol);
    if (session.settings.securedcol)
        value += strFormat(session.memory, " UNAUTHORIZED %s UNKNOWN %s", maskValue(session, kUnauthorized, form),
                           maskValue(session, kUnknown, form));
    // A bare text that ends the line in a minus sign would take the next line into the command. A second minus sign
    // stands for the first, and the empty line behind it ends the command.
    if (form == ValueForm::Stored && value.ends_with('-'))
        value += "-\n";
    return value;
}

} // namespace

const Handlers special::kSecuredcol{.set = setSecuredcol, .value = securedcolValue};

} // namespace qorbel
