// The settings whose value is one of a few words.
#include "interp/keywords.h"
#include "interp/reader.h"
#include "output/writer.h"
#include "session/language.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

constexpr KeywordValueEntry<Compatibility> kCompatibilityKeywords[] = {
    {"native", kWholeWord, Compatibility::Native}, {"v8", kWholeWord, Compatibility::V8},
    {"v7", kWholeWord, Compatibility::V7},         {"8", kWholeWord, Compatibility::V8},
    {"7", kWholeWord, Compatibility::V7},
};

constexpr std::string_view kRecsepWords[] = {"OFF", "WRAP", "EACH"};
constexpr KeywordValueEntry<Recsep> kRecsepKeywords[] = {
    {"off", kWholeWord, Recsep::Off},
    {"wrapped", 2, Recsep::Wrapped},
    {"each", 2, Recsep::Each},
};

constexpr std::string_view kSqlcaseWords[] = {"MIXED", "UPPER", "LOWER"};
constexpr KeywordValueEntry<SqlCase> kSqlcaseKeywords[] = {
    {"mixed", 3, SqlCase::Mixed},
    {"upper", 2, SqlCase::Upper},
    {"lower", 2, SqlCase::Lower},
};

constexpr std::string_view kShowmodeWords[] = {"OFF", "BEFORE", "AFTER", "BOTH"};
constexpr KeywordValueEntry<Showmode> kShowmodeKeywords[] = {
    {"off", kWholeWord, Showmode::Off}, {"before", 2, Showmode::Before},    {"after", 1, Showmode::After},
    {"both", 2, Showmode::Both},        {"on", kWholeWord, Showmode::Both},
};

constexpr KeywordValueEntry<bool> kShiftinoutKeywords[] = {{"invisible", 3, false}, {"visible", 3, true}};

template <auto Member, const auto& Keywords>
bool setKeyword(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto* keyword = lexMatchKeyword(text, Keywords);
    if (!keyword)
        return sysvRefuseKeyword(session, variable, text);
    return sysvStore(session, variable, session.settings.*Member, keyword->value);
}

template <auto Member, const auto& Words>
Text keywordValue(const SessionContext& session, ValueForm) {
    return Text(sysvWord(Words, session.settings.*Member), session.memory);
}

Text compatibilityValue(const SessionContext& session, ValueForm form) {
    const Compatibility level = session.settings.compatibility;
    const std::string_view name = level == Compatibility::V7 ? "7" : level == Compatibility::V8 ? "8" : "NATIVE";
    if (form == ValueForm::Shown)
        return strFormat(session.memory, "version %s", name);
    if (level == Compatibility::Native)
        return Text(name, session.memory);
    // Hosts expect a blank before V8.
    return strFormat(session.memory, form == ValueForm::Host && level == Compatibility::V8 ? " V%s" : "V%s", name);
}

bool setShiftinout(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (!setKeyword<&Settings::shiftinout, kShiftinoutKeywords>(session, variable, text)) {
        msgPrint(session, text.empty() ? MessageKind::Continuation : MessageKind::Information, msg::shiftinoutUsage);
        return false;
    }
    sesCheckCharsetOption(session);
    return true;
}

Text shiftinoutValue(const SessionContext& session, ValueForm form) {
    const std::string_view word = session.settings.shiftinout ? "visible" : "invisible";
    return form == ValueForm::Shown ? strUpper(word, session.memory) : Text(word, session.memory);
}

bool setEcho(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (session.host.silent)
        return sysvReadOnOff(session, variable, text).has_value();
    if (!sysvSetField(session, variable, text))
        return false;
    // A profile script that sets ECHO means it to last, so the value from before the script is not put back.
    session.reader->savedEcho = session.settings.echo;
    session.reader->savedEchoLevel = kNoSavedEcho;
    return true;
}

bool setWrap(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto on = sysvReadOnOff(session, variable, text);
    return on && sysvStore(session, variable, session.settings.truncate, !*on);
}

Text wrapValue(const SessionContext& session, ValueForm) {
    return Text(sysvOnOff(!session.settings.truncate), session.memory);
}

void showWrap(SessionContext& session, const SystemVariableEntry& variable) {
    outWrite(session, OutputStream::Normal, "%s : ", variable.name);
    msgInfo(session, session.settings.truncate ? msg::showWrapOff : msg::showWrapOn);
}

PseudoValue wrapReference(const SessionContext& session) {
    return sysvPseudoText(session, session.settings.truncate ? "TRUNC" : "WRAP");
}

void showCopytypecheck(SessionContext& session, const SystemVariableEntry&) {
    msgInfo(session, msg::showCopytypecheck, sysvOnOff(session.settings.copytypecheck));
}

} // namespace

namespace special {

const Handlers kCase{.value = keywordValue<&Settings::caseSetting, kSqlcaseWords>};
const Handlers kCompatibility{.set = setKeyword<&Settings::compatibility, kCompatibilityKeywords>,
                              .value = compatibilityValue};
const Handlers kCopytypecheck{.show = showCopytypecheck};
const Handlers kEcho{.set = setEcho};
const Handlers kRecsep{.set = setKeyword<&Settings::recsep, kRecsepKeywords>,
                       .value = keywordValue<&Settings::recsep, kRecsepWords>};
const Handlers kShiftinout{.set = setShiftinout, .value = shiftinoutValue};
const Handlers kShowmode{.set = setKeyword<&Settings::showmode, kShowmodeKeywords>,
                         .value = keywordValue<&Settings::showmode, kShowmodeWords>};
const Handlers kSqlcase{.set = setKeyword<&Settings::sqlcase, kSqlcaseKeywords>,
                        .value = keywordValue<&Settings::sqlcase, kSqlcaseWords>};
const Handlers kWrap{.set = setWrap, .value = wrapValue, .show = showWrap, .reference = wrapReference};

} // namespace special
} // namespace qorbel
