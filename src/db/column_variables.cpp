#include "db/column_variables.h"

#include "db/column_layout.h"
#include "session/messages.h"

namespace qorbel {
namespace {

SubstVariableType variableTypeOf(KvxType type) {
    switch (type) {
    case KvxType::Number:
        return SubstVariableType::Number;
    case KvxType::BinaryFloat:
        return SubstVariableType::BinaryFloat;
    case KvxType::BinaryDouble:
        return SubstVariableType::BinaryDouble;
    default:
        return SubstVariableType::Char;
    }
}

bool bindVariable(SessionContext& session, SelectList& list, const ColumnLayout& column, ColumnVariable& tie) {
    if (tie.name.empty())
        return true;
    tie.variable = substDeclareVariable(session, tie.name, variableTypeOf(column.serverType));
    if (!tie.variable)
        return msgError(session, msg::cannotBindColumnVariable, tie.name, column.name);
    tie.previousType = tie.variable->previousType;
    list.hasVariables = true;
    return true;
}

void restoreType(const ColumnVariable& tie) {
    if (tie.variable)
        tie.variable->value.type = tie.previousType;
}

/// Reads a fetched value as the type of `into`. False when that is a number and the value is none.
bool readValue(std::string_view bytes, SubstValue& into) {
    switch (into.type) {
    case SubstVariableType::Number:
        return (into.number = kvxNumFromValue(bytes)).has_value();
    case SubstVariableType::BinaryFloat:
        return (into.real = kvxFloatFromText(bytes)).has_value();
    case SubstVariableType::BinaryDouble:
        return (into.real = kvxDoubleFromText(bytes)).has_value();
    default:
        into.text = bytes;
        return true;
    }
}

/// Puts the column's current value into its holder.
void holdValue(ColumnLayout& column) {
    SubstValue& holder = column.heldValue;
    holder.type = variableTypeOf(column.serverType);
    holder.showAsChar = column.value.isNull || !readValue(column.value.bytes, holder);
    if (holder.showAsChar)
        holder.text = column.value.isNull ? std::string_view(column.nullText) : column.value.bytes;
}

} // namespace

bool substBindColumnVariables(SessionContext& session, SelectList& list) {
    for (ColumnLayout& column : list.columns) {
        if (!bindVariable(session, list, column, column.oldValue) ||
            !bindVariable(session, list, column, column.newValue)) {
            substRestoreColumnVariables(list);
            return false;
        }
    }
    return true;
}

void substRestoreColumnVariables(SelectList& list) {
    // Backwards, since several columns may have taken the same variable over in turn.
    for (auto column = list.columns.rbegin(); column != list.columns.rend(); ++column) {
        restoreType(column->newValue);
        restoreType(column->oldValue);
    }
}

void substStoreColumnValues(SelectList& list) {
    if (!list.hasVariables)
        return;
    for (const ColumnLayout& column : list.columns) {
        if (column.oldValue.variable)
            substSetTypedValue(*column.oldValue.variable, column.heldValue);
    }
}

void substSaveColumnValues(SelectList& list) {
    if (!list.hasVariables)
        return;
    for (ColumnLayout& column : list.columns) {
        if (column.newValue.variable || column.oldValue.variable)
            holdValue(column);
    }
}

void substStoreListValues(SelectList& list) {
    if (!list.hasVariables)
        return;
    for (const ColumnLayout& column : list.columns) {
        if (column.newValue.variable)
            substSetTypedValue(*column.newValue.variable, column.heldValue);
    }
}

} // namespace qorbel
