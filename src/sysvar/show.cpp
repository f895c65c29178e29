#include "sysvar/show.h"

#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

void sysvShowVariable(SessionContext& session, const SystemVariableEntry& variable) {
    if (variable.handlers.show)
        return variable.handlers.show(session, variable);
    const auto* field = std::get_if<SymbolField>(&variable.field);
    if (const char symbol = field ? session.settings.*field->member : '\0')
        return msgInfo(session, msg::showCharacter, variable.name, symbol, static_cast<int>(symbol));
    sysvShowLine(session, variable, sysvValueText(session, variable, ValueForm::Shown));
}

void showAll(SessionContext& session, const SystemVariableEntry&) {
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        if (sysvIsOffered(session, variable, VariableUse::ShowAll))
            sysvShowVariable(session, variable);
    }
}

void showChange(SessionContext& session, const SystemVariableEntry& variable, Showmode moment, Message<> label) {
    if (session.settings.showmode != moment && session.settings.showmode != Showmode::Both)
        return;
    msgPrint(session, MessageKind::Warning, label);
    // The label is the start of the line that shows the value. A variable that SHOW cannot display ends it bare.
    if (variable.has(VariableUse::Show))
        sysvShowVariable(session, variable);
    else
        outPrintf(session, OutputStream::Normal, "\n");
}

} // namespace

const Handlers special::kAll{.show = showAll};

void sysvShowLine(SessionContext& session, const SystemVariableEntry& variable, std::string_view value) {
    outPrintf(session, OutputStream::Normal, "%s %s\n", variable.name, value);
}

void sysvShowOldValue(SessionContext& session, const SystemVariableEntry& variable) {
    showChange(session, variable, Showmode::Before, msg::oldSetting);
}

void sysvShowNewValue(SessionContext& session, const SystemVariableEntry& variable) {
    showChange(session, variable, Showmode::After, msg::newSetting);
}

bool cmdShow(SessionContext& session, std::string_view args) {
    while (!strSkipSpaces(args).empty()) {
        const SystemVariableEntry* variable = sysvReadName(session, args, VariableUse::Show);
        if (!variable)
            continue;
        args = strSkipSpaces(args);
        if (variable->handlers.subject)
            variable->handlers.subject(session, args);
        else
            sysvShowVariable(session, *variable);
    }
    return true;
}

} // namespace qorbel
