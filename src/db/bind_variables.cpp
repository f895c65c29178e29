#include "db/bind_variable.h"
#include "db/error_log.h"
#include "db/errors.h"
#include "db/statement.h"
#include "interp/keywords.h"
#include "kvx/number.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Placeholders are taken in groups of this size, each from its end. That is the order in which AUTOPRINT shows them.
constexpr std::size_t kBindGroupSize = 5;

void bindAddAutoprintVariable(SessionContext& session, std::string_view name) {
    BindState& binds = *session.binds;
    if (!session.settings.autoprint || binds.autoprinting)
        return;
    if (binds.autoprintCommand.empty())
        binds.autoprintCommand = "PRINT";
    binds.autoprintCommand.append(" ").append(name);
}

bool bindPlaceholder(SessionContext& session, StatementRecord& statement, std::size_t position) {
    const std::string_view name = statement.statementHandle.placeholders()[position - 1];
    BindVariable* variable = bindFindVariable(session, name);
    if (!variable) {
        // A statement of the buffer has no command line that could stand for it in the error log.
        if (statement.kind == StatementKind::SqlBuffer)
            elogKeepStatement(session, statement.text);
        return msgError(session, msg::bindNotDeclared, name);
    }
    bindAddAutoprintVariable(session, name);
    return dbCheck(session, KVXBindByPos2, statement.statementHandle, position, variable->value);
}

} // namespace

BindVariable* bindFindVariable(SessionContext& session, std::string_view name) {
    for (const auto& variable : session.binds->bindVariables)
        if (lexEqualNoCase(variable->name, name))
            return variable.get();
    return nullptr;
}

bool bindBindStatement(SessionContext& session, StatementRecord& statement) {
    session.binds->autoprintCommand.clear();
    const std::size_t count = statement.statementHandle.placeholders().size();
    for (std::size_t done = 0; done < count; done += kBindGroupSize) {
        for (std::size_t position = std::min(done + kBindGroupSize, count); position > done; --position) {
            if (!bindPlaceholder(session, statement, position)) {
                session.binds->autoprintCommand.clear();
                return false;
            }
        }
    }
    return true;
}

BindInteger bindValueAsInt(SessionContext& session, std::string_view name) {
    if (name.starts_with(':'))
        name.remove_prefix(1);
    const BindVariable* variable = bindFindVariable(session, name);
    if (!variable)
        return {BindInteger::Outcome::NotDeclared};

    const KvxVariable& value = variable->value;
    const auto number = kvxIsNumeric(value.type) && !value.isNull ? kvxNumFromValue(value.value) : std::nullopt;
    const auto integer = number ? kvxNumToInt(*number) : std::nullopt;
    if (!integer)
        return {BindInteger::Outcome::NotANumber};
    return {BindInteger::Outcome::Converted, *integer};
}

} // namespace qorbel
