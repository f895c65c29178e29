/*
 * Looks up, stores, retypes and removes substitution variables, which live in one table in
 * session.subst. Names are put in upper case before they are stored or compared. Stores by name
 * and declarations pass through findOrCreate, which checks the name, the current buffer and the
 * size of the table before anything changes. Names that begin with sql. are looked up as settings
 * instead, and their answer lies in a single shared record outside the table.
 */
#include "interp/variables.h"

#include "db/connection.h"
#include "db/identifier.h"
#include "db/typed_value.h"
#include "interp/scanner.h"
#include "kvx/scope.h"
#include "session/language.h"
#include "session/messages.h"
#include "sysvar/sysvar.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kDateVariable = "_DATE";
constexpr std::string_view kPseudoPrefix = "sql.";

/// The words that make one name with the names in parentheses behind them.
constexpr std::string_view kFunctionNames[] = {"sum",     "avg", "count", "number", "minimum",
                                               "maximum", "var", "std",   "new",    "old"};

SubstVariable* substGetSqlPseudoVariable(SessionContext& session, std::string_view name) {
    // The caller has matched the prefix already; substr would throw on a name shorter than it. An
    // unknown setting returns before the shared record is touched.
    const std::optional<PseudoValue> setting = sysvPseudoValue(session, name.substr(kPseudoPrefix.size()));
    if (!setting)
        return nullptr;
    SubstVariable& variable = session.subst->pseudoVariable;
    variable.name = strUpper(name, session.memory);
    variable.value.text = setting->text;
    // Text and number are both filled in whatever the kind; the type set below tells which one
    // counts.
    variable.value.number = kvxNumFromInt(setting->number);
    variable.value.type = setting->kind == PseudoValue::Kind::Text     ? SubstVariableType::Char
                          : setting->kind == PseudoValue::Kind::Number ? SubstVariableType::Number
                                                                       : SubstVariableType::Buffer;
    return &variable;
}

/// The current buffer must outlive being current. A refusal is reported.
bool mayChange(SessionContext& session, const SubstVariable& variable) {
    // Compares addresses, not names: each variable owns its buffer record, so only the variable
    // whose own record is current is refused.
    return &variable.buffer != &bufCurrent(session) || msgError(session, msg::bufferInUse);
}

// The variable is null with every status but Stored, so callers may test the pointer alone.
struct Slot {
    StoreStatus status;
    SubstVariable* variable = nullptr;
};

/// The variable that a store under this name goes to, made empty if it is new.
Slot findOrCreate(SessionContext& session, std::string_view name) {
    // The identifier at the start must be the whole name, so anything behind it makes the name
    // bad. An empty name needs its own test, since it would equal an empty identifier.
    if (name.empty() || lexLeadingIdentifier(name) != name)
        return {StoreStatus::BadName};
    if (SubstVariable* variable = substFindDefine(session, name))
        return mayChange(session, *variable) ? Slot{StoreStatus::Stored, variable} : Slot{StoreStatus::BufferInUse};
    Vector<Owned<SubstVariable>>& table = session.subst->substVariables;
    // Tested after the lookup, so that a full table still lets its existing variables take new
    // values.
    if (table.size() == kMaxSubstVariables)
        return {StoreStatus::TableFull};
    // The table holds owning pointers, so a variable keeps its address when the vector grows. The
    // name must go in as upper case, because substFindDefine compares it with an upper-case copy.
    table.push_back(memNew<SubstVariable>(session.memory, session.memory, strUpper(name, session.memory)));
    return {StoreStatus::Stored, table.back().get()};
}

StoreStatus assignText(SessionContext& session, std::string_view name, std::string_view text) {
    // The type stays at its default, CHAR, and both numeric fields stay absent, so a number stored
    // earlier is dropped.
    return substAssignVariable(session, name, {.memory = session.memory, .text = Text(text, session.memory)});
}

// Declared ahead because the two functions call each other, which lets calls nest in the
// parentheses.
void appendName(SessionContext& session, std::string_view& text, Text& name);

/// Appends the names behind an opening parenthesis, with their commas and the closing one.
void appendArgumentNames(SessionContext& session, std::string_view& text, Text& name) {
    // Starting from the opening parenthesis makes the loop read a name before it looks for a
    // delimiter. From "a ,b) x" it appends "a,b)" and leaves " x" in the text. With neither a
    // comma nor a closing parenthesis next, it stops and the name keeps what it has so far.
    for (char delimiter = '('; delimiter != ')';) {
        appendName(session, text, name);
        text = strSkipSpaces(text);
        if (!text.starts_with(')') && !text.starts_with(','))
            return;
        delimiter = text.front();
        name += delimiter;
        text.remove_prefix(1);
    }
}

void appendName(SessionContext& session, std::string_view& text, Text& name) {
    const Text word = lexReadIdentifier(session, text, Reporting::Quiet);
    name += word;
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        name.append(1, '.').append(lexReadIdentifier(session, text, Reporting::Quiet));
    } else if (text.starts_with('(') && std::ranges::count(kFunctionNames, std::string_view(word)) > 0) {
        text.remove_prefix(1);
        appendArgumentNames(session, text, name.append(1, '('));
    }
}

} // namespace

SubstVariable* substFindDefine(SessionContext& session, std::string_view name) {
    const Text wanted = strUpper(name, session.memory);
    for (const Owned<SubstVariable>& variable : session.subst->substVariables) {
        if (variable->name == wanted)
            return variable.get();
    }
    return nullptr;
}

SubstVariable* substFindVariable(SessionContext& session, std::string_view name) {
    // Tested before the table, so that no stored variable can answer for such a name.
    if (lexHasPrefixNoCase(name, kPseudoPrefix))
        return substGetSqlPseudoVariable(session, name);
    SubstVariable* variable = substFindDefine(session, name);
    if (variable)
        substRefreshDate(session, *variable);
    return variable;
}

void substRefreshDate(SessionContext& session, SubstVariable& variable) {
    // If the date cannot be formatted the text becomes empty, but autoRefresh stays set and the
    // next lookup tries again.
    if (variable.autoRefresh)
        variable.value.text = strFormatCurrentDate(session, session.dateFormat->text).value_or(Text(session.memory));
}

StoreStatus substAssignVariable(SessionContext& session, std::string_view name, const SubstValue& value) {
    const Slot slot = findOrCreate(session, name);
    if (slot.variable)
        substSetTypedValue(*slot.variable, value);
    return slot.status;
}

void substSetTypedValue(SubstVariable& variable, const SubstValue& value) {
    variable.value = value;
    // Decided anew at each store: an empty CHAR value makes _DATE follow the clock, and any other
    // value fixes it until an empty one is stored again.
    variable.autoRefresh =
        value.type == SubstVariableType::Char && value.text.empty() && variable.name == kDateVariable;
    // Any store drops the lines of a BUFFER variable. There is no check for the current buffer
    // here; substAssignVariable has made it in findOrCreate.
    bufClear(variable.buffer);
}

SubstVariable* substDeclareVariable(SessionContext& session, std::string_view name, SubstVariableType type) {
    SubstVariable* variable = findOrCreate(session, name).variable;
    // A CHAR variable declared as NUMBER ends with type Number and previousType Char, its text
    // untouched.
    if (variable)
        variable->previousType = std::exchange(variable->value.type, type);
    return variable;
}

bool substSetVariable(SessionContext& session, std::string_view name, std::string_view text) {
    return assignText(session, name, text) == StoreStatus::Stored;
}

bool substDefineCharVariable(SessionContext& session, std::string_view name, std::string_view text) {
    const StoreStatus status = assignText(session, name, text);
    // BufferInUse is left out because mayChange has already reported it; a second message would
    // follow otherwise.
    if (status == StoreStatus::BadName || status == StoreStatus::TableFull)
        msgError(session, msg::cannotDefineVariable, name);
    return status == StoreStatus::Stored;
}

void substRemoveDefine(SessionContext& session, const SubstVariable& variable) {
    if (!mayChange(session, variable))
        return;
    Vector<Owned<SubstVariable>>& table = session.subst->substVariables;
    // Matches by address, so the shared sql. record, which is not in the table, removes nothing.
    // After a removal the caller's reference is dangling.
    std::erase_if(table, [removed = &variable](const Owned<SubstVariable>& entry) { return entry.get() == removed; });
}

void substSetConnectIdentifier(SessionContext& session) {
    // Without a connection the name stays empty and is stored all the same, replacing that of an
    // earlier connection. "Unknown" appears only for a live connection that yields no identifier.
    Text name(session.memory);
    if (connIsConnected(session)) {
        const Text& identifier = session.connection->identifier;
        if (identifier.empty())
            name = connGetDefaultIdentifier(session);
        else
            name = connIdentifierFromDescriptor(session, identifier);
        if (name.empty())
            name = "Unknown";
    }
    substSetVariable(session, "_CONNECT_IDENTIFIER", name);
}

Text substScanName(SessionContext& session, std::string_view& text) {
    // The identifier reader would swallow the point of sql.pno as a CONCAT character.
    const ScopedValue noConcat(session.settings.concat, '\0');
    Text name(session.memory);
    appendName(session, text, name);
    strConvertCase(name, LetterCase::Upper);
    return name;
}

std::string_view substTypeName(SubstVariableType type) {
    switch (type) {
    case SubstVariableType::Number:
        return "NUMBER";
    case SubstVariableType::BinaryFloat:
        return "BINARY_FLOAT";
    case SubstVariableType::BinaryDouble:
        return "BINARY_DOUBLE";
    case SubstVariableType::Buffer:
        return "BUFFER";
    case SubstVariableType::Char:
        break;
    }
    return "CHAR";
}

std::optional<Text> substValueText(SessionContext& session, const SubstVariable& variable) {
    // CHAR text is returned in full, with no display width applied. The other types are formatted
    // to a width, and a variable that has none gives no value.
    if (variable.value.type == SubstVariableType::Char)
        return variable.value.text;
    const std::optional<std::size_t> width = fmtVariableDisplayWidth(session, variable, {});
    if (!width)
        return std::nullopt;
    Text text(session.memory);
    dbFormatTypedValue(session, variable, text, {}, *width);
    return text;
}

} // namespace qorbel
