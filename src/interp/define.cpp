/*
 * Parses the arguments of both commands and reads or changes the session's substitution variables,
 * which it finds through `session.subst`. What follows the name picks the path of cmdDefine:
 * nothing lists the variable, an equals sign sets it, and other text is an error. Listing one
 * variable and listing all of them share substPrintDefineLine, so a variable looks the same either
 * way.
 */
#include "interp/define.h"

#include "interp/scanner.h"
#include "interp/variables.h"
#include "output/writer.h"
#include "session/messages.h"

namespace qorbel {
namespace {

constexpr std::size_t kWidestListedNumber = 99;

/// The value as the listing shows one that is no text.
Text listedValue(SessionContext& session, const SubstVariable& variable) {
    // A number whose text is 100 bytes or longer is listed as empty, while a value without any
    // text form is replaced by the words of a message.
    std::optional<Text> number = substValueText(session, variable);
    if (!number)
        return Text(msgGetText(session, msg::valueNotShown), session.memory);
    if (number->size() > kWidestListedNumber)
        number->clear();
    return *number;
}

void substPrintDefineLine(SessionContext& session, SubstVariable& variable) {
    // The refresh must come first, because both branches below print from the variable's value.
    substRefreshDate(session, variable);
    const SubstValue& value = variable.value;
    if (value.showAsChar || value.type == SubstVariableType::Char)
        outPrintf(session, OutputStream::Normal, "DEFINE %-15s = \"%s\" (CHAR)\n", variable.name, value.text);
    else
        outPrintf(session, OutputStream::Normal, "DEFINE %-15s = %s (%s)\n", variable.name,
                  listedValue(session, variable), substTypeName(value.type));
}

bool listAll(SessionContext& session) {
    if (session.subst->substVariables.empty())
        msgInfo(session, msg::noVariablesDefined);
    for (const Owned<SubstVariable>& variable : session.subst->substVariables)
        substPrintDefineLine(session, *variable);
    return true;
}

bool listOne(SessionContext& session, std::string_view name) {
    if (SubstVariable* variable = substFindDefine(session, name))
        substPrintDefineLine(session, *variable);
    else
        msgError(session, msg::variableNotDefined, name);
    // An undefined name is reported, yet the listing still returns true.
    return true;
}

} // namespace

bool cmdDefine(SessionContext& session, std::string_view args) {
    const std::string_view word = strFirstWord(args);
    if (word.empty())
        return listAll(session);
    const Text name = lexReadIdentifier(session, args);
    if (name.empty())
        return msgError(session, msg::badVariableName, kvxNlsCutBytes(word, kMaxIdentifierLength));
    args = strTrim(args);
    if (args.empty())
        return listOne(session, name);
    if (!args.starts_with('='))
        return msgError(session, msg::defineNeedsEquals);
    // `args` was trimmed above, so `x =   ` leaves nothing behind the sign and is refused, not set
    // to an empty value.
    args.remove_prefix(1);
    if (args.empty())
        return msgError(session, msg::defineNeedsValue);
    const std::optional<Text> value = lexReadArgument(session, args, kMaxSubstValueLength);
    return value && substDefineCharVariable(session, name, *value);
}

bool cmdUndefine(SessionContext& session, std::string_view args) {
    // The body runs at least once, so a command without a name returns false. Names are removed as
    // they are read, and those before an unreadable one stay removed.
    do {
        const Text name = lexReadIdentifier(session, args);
        if (name.empty())
            return false;
        if (const SubstVariable* variable = substFindDefine(session, name))
            substRemoveDefine(session, *variable);
    } while (!strSkipSpaces(args).empty());
    return true;
}

} // namespace qorbel
