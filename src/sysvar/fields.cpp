#include "sysvar/fields.h"

#include "interp/scanner.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Sets one variable from the text, in the way of each kind of field.
struct FieldSetter {
    SessionContext& session;
    const SystemVariableEntry& variable;
    std::string_view& text;

    bool operator()(NoField) const { return sysvRefuseKeyword(session, variable, text); }
    bool operator()(SwitchField field) const { return store(field.member, sysvReadOnOff(session, variable, text)); }

    bool operator()(NumberField field) const {
        return store(field.member, sysvReadNumber(session, variable, text, field.low, field.high));
    }

    bool operator()(TextField field) const {
        return store(field.member, sysvReadText(session, text, field.maxCharacters));
    }

    bool operator()(SymbolField field) const {
        if (const auto on = sysvMatchOnOff(text))
            return store(field.member, std::optional(*on ? field.whenOn : '\0'));
        const auto symbol = sysvReadCharacter(session, variable, text);
        if (symbol && (*symbol == '\0' || isAsciiLetter(*symbol) || isDigit(*symbol) || isSpace(*symbol)))
            return msgError(session, msg::badSettingCharacter, variable.name);
        return store(field.member, symbol);
    }

    template <class T>
    bool store(T Settings::*member, std::optional<T> value) const {
        return value && sysvStore(session, variable, session.settings.*member, std::move(*value));
    }
};

} // namespace

bool sysvSetField(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    return std::visit(FieldSetter{session, variable, text}, variable.field);
}

std::optional<bool> sysvMatchOnOff(std::string_view& text) {
    if (lexSkipKeyword(text, "on"))
        return true;
    if (lexSkipKeyword(text, "off"))
        return false;
    return std::nullopt;
}

std::optional<bool> sysvReadOnOff(SessionContext& session, const SystemVariableEntry& variable,
                                  std::string_view& text) {
    const auto on = sysvMatchOnOff(text);
    if (!on)
        msgError(session, msg::needsOnOrOff, variable.name);
    return on;
}

std::optional<std::uint32_t> sysvReadNumber(SessionContext& session, const SystemVariableEntry& variable,
                                            std::string_view& text, std::uint32_t low, std::uint32_t high) {
    const std::optional<std::int64_t> number = strTakeIntegerWord(text);
    if (!number) {
        msgError(session, msg::needsNumber, variable.name);
        return std::nullopt;
    }
    if (*number < low || *number > high) {
        msgError(session, msg::valueOutOfRange, variable.name, *number, low, high);
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*number);
}

std::optional<std::uint32_t> sysvOptionInRange(SessionContext& session, std::string_view option,
                                               std::string_view digits, std::uint32_t low, std::uint32_t high) {
    const auto number = strParseUnsigned(digits);
    if (number && *number >= low && *number <= high)
        return number;
    msgError(session, msg::optionOutOfRange, option, digits, low, high);
    return std::nullopt;
}

bool sysvIsDigits(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), isDigit);
}

std::optional<Text> sysvReadText(SessionContext& session, std::string_view& text, std::size_t maxCharacters) {
    std::string_view start = text;
    auto argument = lexReadArgument(session, text, kAnyLength);
    if (!argument || kvxNlsCharCount(*argument) <= maxCharacters)
        return argument;
    // The scanner's own limit counts bytes, so it is only given the texts that it is sure to refuse.
    return lexReadArgument(session, start, maxCharacters);
}

std::optional<char> sysvReadCharacter(SessionContext& session, const SystemVariableEntry& variable,
                                      std::string_view& text) {
    const auto argument = sysvReadText(session, text, 1);
    if (!argument)
        return std::nullopt;
    if (!isAscii(*argument)) {
        msgError(session, msg::badSettingCharacter, variable.name);
        return std::nullopt;
    }
    return argument->empty() ? '\0' : argument->front();
}

bool sysvRefuseKeyword(SessionContext& session, const SystemVariableEntry& variable, std::string_view text) {
    if (strSkipSpaces(text).empty())
        return msgError(session, msg::optionNeedsValue, variable.name);
    msgUnknownOption(session, "SET", variable.name, text);
    return false;
}

} // namespace qorbel
