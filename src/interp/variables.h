// The session's substitution variables.
#pragma once

#include "interp/buffer.h"
#include "kvx/number.h"
#include "session/context.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qorbel {

inline constexpr std::size_t kMaxSubstVariables = 2048;

/// The longest value that DEFINE takes, in bytes.
inline constexpr std::size_t kMaxSubstValueLength = 240;

enum class SubstVariableType { Char = 0, BinaryDouble = 8, Number = 16, BinaryFloat = 17, Buffer = 18 };

/// A value. Each type has a field of its own, so that a query may retype a variable and later give it its old type and
/// value back. A number that was never stored is absent, and shows as blanks.
struct SubstValue {
    Memory memory;
    SubstVariableType type = SubstVariableType::Char;
    bool showAsChar = false; ///< `text` holds a column's NULL text, whatever the type
    Text text{memory};
    std::optional<Number> number{};
    std::optional<double> real{}; ///< both binary types
};

/// Stays at its address until it is undefined.
struct SubstVariable {
    Memory memory;
    Text name{memory}; ///< in upper case
    SubstValue value{memory};
    BufferRecord buffer{memory};                              ///< the lines of a BUFFER variable
    SubstVariableType previousType = SubstVariableType::Char; ///< the type before a query took the variable over
    bool autoRefresh = false;                                 ///< _DATE, while it follows the clock
};

struct SubstState {
    Memory memory;
    Vector<Owned<SubstVariable>> substVariables{memory}; ///< in the order of their creation
    SubstVariable pseudoVariable{memory};                ///< the last sql.name that was looked up
};

/// The variable of that name, in any case; null when there is none.
SubstVariable* substFindDefine(SessionContext& session, std::string_view name);

/// Like substFindDefine, but brings _DATE up to date and also knows the settings by the names sql.name. One of those
/// is valid until the next lookup.
SubstVariable* substFindVariable(SessionContext& session, std::string_view name);

/// Brings _DATE up to date while it follows the clock; leaves any other variable alone.
void substRefreshDate(SessionContext& session, SubstVariable& variable);

enum class StoreStatus {
    Stored,
    BadName,
    TableFull,
    BufferInUse, ///< the variable is the current buffer; this one has been reported
};

/// Stores a value, making the variable if need be.
StoreStatus substAssignVariable(SessionContext& session, std::string_view name, const SubstValue& value);

/// Stores into a variable that substDeclareVariable returned. Allocates only when the text outgrows its storage.
void substSetTypedValue(SubstVariable& variable, const SubstValue& value);

/// Gives a variable a type and leaves its value, making the variable if need be; `previousType` keeps the type it had.
/// For NEW_VALUE, OLD_VALUE and SET BUFFER. Null when substAssignVariable would fail.
SubstVariable* substDeclareVariable(SessionContext& session, std::string_view name, SubstVariableType type);

/// Stores a CHAR value.
bool substSetVariable(SessionContext& session, std::string_view name, std::string_view text);

/// Stores a CHAR value, and reports a failure.
bool substDefineCharVariable(SessionContext& session, std::string_view name, std::string_view text);

/// Removes a variable, unless it is the current buffer, which is reported.
void substRemoveDefine(SessionContext& session, const SubstVariable& variable);

/// Brings _CONNECT_IDENTIFIER into line with the connection, or the lack of one.
void substSetConnectIdentifier(SessionContext& session);

/// Reads, in upper case, a name that stands without a prefix character: word, word.word or sum(word) and its kin.
Text substScanName(SessionContext& session, std::string_view& text);

/// "CHAR", "NUMBER" and so on.
std::string_view substTypeName(SubstVariableType type);

/// A variable's value as a reference shows it; nothing for a BUFFER variable.
std::optional<Text> substValueText(SessionContext& session, const SubstVariable& variable);

} // namespace qorbel
