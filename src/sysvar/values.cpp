#include "sysvar/values.h"

#include "interp/keywords.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::uint32_t kNoValueText = 2126;

/// Writes a value in the way of each kind of field.
struct FieldWriter {
    const SessionContext& session;
    ValueForm form;

    Text operator()(NoField) const { return Text(session.memory); }
    Text operator()(SwitchField field) const { return Text(sysvOnOff(session.settings.*field.member), session.memory); }
    Text operator()(NumberField field) const { return strFormat(session.memory, "%d", session.settings.*field.member); }
    Text operator()(TextField field) const { return sysvQuote(session, session.settings.*field.member, form); }

    Text operator()(SymbolField field) const {
        const char& symbol = session.settings.*field.member;
        return symbol == '\0' ? Text("OFF", session.memory) : sysvQuote(session, {&symbol, 1}, form);
    }
};

PseudoValue referenceTo(const SessionContext& session, const SystemVariableEntry& variable) {
    if (variable.handlers.reference)
        return variable.handlers.reference(session);
    if (variable.handlers.number)
        return sysvPseudoNumber(session, variable.handlers.number(session));
    if (const auto* field = std::get_if<NumberField>(&variable.field))
        return sysvPseudoNumber(session, session.settings.*field->member);
    const auto* field = std::get_if<SymbolField>(&variable.field);
    if (const int code = field ? session.settings.*field->member : 0)
        return sysvPseudoText(session, strFormat(session.memory, "%x", code));
    return sysvPseudoText(session, sysvValueText(session, variable, ValueForm::Host));
}

} // namespace

Text sysvValueText(const SessionContext& session, const SystemVariableEntry& variable, ValueForm form) {
    if (variable.handlers.value)
        return variable.handlers.value(session, form);
    if (variable.handlers.number)
        return strFormat(session.memory, "%d", variable.handlers.number(session));
    return std::visit(FieldWriter{session, form}, variable.field);
}

Text sysvQuote(const SessionContext& session, std::string_view text, ValueForm form) {
    if (form == ValueForm::Host)
        return Text(text, session.memory);
    if (form == ValueForm::Shown)
        return strFormat(session.memory, "\"%s\"", text);
    // Either quote will do for SET, and the one that the text holds fewer of keeps its line shorter.
    const bool singleIsShorter = std::ranges::count(text, '\'') < std::ranges::count(text, '"');
    Text quoted(session.memory);
    strAppendQuoted(quoted, text, singleIsShorter ? '\'' : '"');
    return quoted;
}

Text sysvQuoteOptional(const SessionContext& session, std::string_view text, ValueForm form) {
    return sysvQuote(session, text.empty() && form == ValueForm::Host ? " " : text, form);
}

Text sysvSwitchAndText(const SessionContext& session, std::string_view name, bool on, std::string_view text,
                       ValueForm form) {
    if (form == ValueForm::Stored)
        return strFormat(session.memory, "%s\nset %s %s", sysvOnOff(on), name, sysvQuote(session, text, form));
    return strFormat(session.memory, "%s\n%s", sysvOnOff(on), text);
}

PseudoValue sysvPseudoText(const SessionContext& session, std::string_view text) {
    return {PseudoValue::Kind::Text, Text(text, session.memory)};
}

PseudoValue sysvPseudoNumber(const SessionContext& session, std::int64_t number) {
    return {PseudoValue::Kind::Number, Text(session.memory), static_cast<std::int32_t>(number)};
}

std::optional<Text> sysvFormatValue(SessionContext& session, std::uint32_t id) {
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        if (variable.id.value != id)
            continue;
        if (variable.has(VariableUse::Host))
            return sysvValueText(session, variable, ValueForm::Host) + '\n';
        msgInternalError(session, kNoValueText, Severity::Continues, {sysvRowIndex(variable)});
        return Text(session.memory);
    }
    return std::nullopt;
}

std::optional<PseudoValue> sysvPseudoValue(SessionContext& session, std::string_view name) {
    const SystemVariableEntry* variable = lexMatchKeyword(name, systemVariableTable());
    if (!variable || !variable->has(VariableUse::SqlRef))
        return std::nullopt;
    return referenceTo(session, *variable);
}

} // namespace qorbel
