// The settings whose value is a character or a text with rules of its own.
#include "interp/buffer.h"
#include "interp/scanner.h"
#include "interp/script_files.h"
#include "interp/variables.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

constexpr std::size_t kMaxBufferNameLength = 11;
constexpr std::size_t kMaxColsepLength = 2999;
constexpr std::size_t kMaxEndbuftokenLength = 30;
constexpr std::size_t kMaxNumformatLength = 49;
constexpr std::size_t kMaxPauseTextLength = 99;

template <Text Settings::*Member>
Text textValue(const SessionContext& session, ValueForm form) {
    return sysvQuote(session, session.settings.*Member, form);
}

template <Text Settings::*Member>
Text optionalTextValue(const SessionContext& session, ValueForm form) {
    return sysvQuoteOptional(session, session.settings.*Member, form);
}

bool refuseEscchar(SessionContext& session) {
    msgError(session, msg::invalidOption);
    msgPrint(session, MessageKind::Warning, msg::esccharUsage, '%');
    return false;
}

bool setEscchar(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (const auto on = sysvMatchOnOff(text))
        return *on ? refuseEscchar(session) : sysvStore(session, variable, session.settings.escchar, '\0');
    const auto symbol = sysvReadText(session, text, 1);
    if (!symbol)
        return false;
    if (symbol->find_first_not_of("@?%") != Text::npos)
        return refuseEscchar(session);
    return sysvStore(session, variable, session.settings.escchar, symbol->empty() ? '\0' : symbol->front());
}

bool setRecsepchar(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto symbol = sysvReadCharacter(session, variable, text);
    if (!symbol)
        return false;
    const bool printable = *symbol >= ' ' && *symbol <= '~';
    return sysvStore(session, variable, session.settings.recsepchar, printable ? *symbol : ' ');
}

/// A text does not switch the pauses on, and OFF does not forget the text.
bool setPause(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (const auto on = sysvMatchOnOff(text))
        return sysvStore(session, variable, session.settings.pause, *on);
    const auto pauseText = sysvReadText(session, text, kMaxPauseTextLength);
    return pauseText && sysvStore(session, variable, session.settings.pauseText, *pauseText);
}

Text pauseValue(const SessionContext& session, ValueForm form) {
    if (!session.settings.pause)
        return Text("OFF", session.memory);
    return sysvSwitchAndText(session, "pause", true, session.settings.pauseText, form);
}

void showPause(SessionContext& session, const SystemVariableEntry&) {
    if (session.settings.pause)
        msgInfo(session, msg::showPause, msgGetText(session, msg::showPauseOn), session.settings.pauseText, "\"");
    else
        msgInfo(session, msg::showPause, "OFF", "", "");
}

PseudoValue pauseReference(const SessionContext& session) {
    return sysvPseudoText(session, session.settings.pause ? std::string_view(session.settings.pauseText) : "OFF");
}

bool setNumformat(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto model = sysvReadText(session, text, kMaxNumformatLength);
    if (!model)
        return false;
    if (!model->empty() && (lexHasPrefixNoCase(*model, "a") || !sysvCheckFormatModel(*model)))
        return msgError(session, msg::badFormat, *model);
    // SHOWMODE reports a format twice: as it was read, and as it was accepted.
    sysvStore(session, variable, session.settings.numformat, *model);
    return sysvStore(session, variable, session.settings.numformat, *model);
}

/// A buffer of the user's own lives in the substitution variable of its name.
void selectNamedBuffer(SessionContext& session, std::string_view name) {
    SubstVariable* holder = substFindDefine(session, name);
    if (!holder)
        holder = substDeclareVariable(session, name, SubstVariableType::Buffer);
    if (!holder)
        msgError(session, msg::cannotCreateBuffer, name);
    else if (holder->value.type != SubstVariableType::Buffer)
        msgError(session, msg::notABuffer, name);
    else
        bufSelect(session, holder->buffer, holder->name);
}

bool setBuffer(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    auto name = sysvReadText(session, text, kMaxBufferNameLength);
    if (!name)
        return false;
    strConvertCase(*name, LetterCase::Upper);
    if (*name == kSqlBufferName)
        bufSelectSql(session);
    else if (*name == kCommandBufferName)
        bufSelect(session, session.sqlBuffer->commandBufferRecord, kCommandBufferName);
    else
        selectNamedBuffer(session, *name);
    return true;
}

Text bufferValue(const SessionContext& session, ValueForm) {
    return Text(session.sqlBuffer->currentBufferName, session.memory);
}

bool setColsep(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    if (text.empty()) {
        msgInfo(session, msg::colsepUsage);
        return true;
    }
    const auto separator = sysvReadText(session, text, kMaxColsepLength);
    if (!separator)
        return false;
    session.settings.colsep = strTrimBlanks(*separator).empty() ? std::string_view() : *separator;
    session.settings.space = static_cast<std::uint32_t>(kvxNlsWidth(*separator));
    return true;
}

Text colsepValue(const SessionContext& session, ValueForm form) {
    const Settings& settings = session.settings;
    return sysvQuote(session, settings.colsep.empty() ? Text(settings.space, ' ', session.memory) : settings.colsep,
                     form);
}

bool setSpace(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (!sysvSetField(session, variable, text))
        return false;
    session.settings.colsep.clear();
    return true;
}

enum class EmptyName { Refused, Clears };

/// A name that cannot be a file's is reported, but does not end the command.
bool setFileName(SessionContext& session, Text& setting, std::string_view& text, EmptyName emptyName) {
    const auto name = sysvReadText(session, text, kMaxFileNameLength);
    if (!name)
        return false;
    if (name->empty() ? emptyName == EmptyName::Clears : scrCheckFileName(session, *name, FileUsage::Edit))
        setting = *name;
    else
        msgError(session, msg::badFileName);
    return true;
}

bool setEditfile(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    if (!text.empty())
        return setFileName(session, session.settings.editfile, text, EmptyName::Refused);
    msgInfo(session, msg::editfileUsage);
    return true;
}

bool setLogsource(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    if (!text.empty())
        return setFileName(session, session.settings.logsource, text, EmptyName::Clears);
    session.settings.logsource.clear();
    return true;
}

bool setEndbuftoken(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    const auto token = sysvReadText(session, text, kMaxEndbuftokenLength);
    if (token)
        session.settings.endbuftoken = *token;
    return token.has_value();
}

} // namespace

namespace special {

const Handlers kBuffer{.set = setBuffer, .value = bufferValue};
const Handlers kColsep{.set = setColsep, .value = colsepValue};
const Handlers kEditfile{.set = setEditfile, .value = textValue<&Settings::editfile>};
const Handlers kEndbuftoken{.set = setEndbuftoken, .value = optionalTextValue<&Settings::endbuftoken>};
const Handlers kEscchar{.set = setEscchar};
const Handlers kLogsource{.set = setLogsource, .value = optionalTextValue<&Settings::logsource>};
const Handlers kNumformat{.set = setNumformat, .value = textValue<&Settings::numformat>};
const Handlers kPause{.set = setPause, .value = pauseValue, .show = showPause, .reference = pauseReference};
const Handlers kRecsepchar{.set = setRecsepchar};
const Handlers kSpace{.set = setSpace};

} // namespace special
} // namespace qorbel
