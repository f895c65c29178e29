// PRINT and AUTOPRINT: bind variables shown as reports.
#include "db/bind_variable.h"
#include "db/connection.h"
#include "db/execution.h"
#include "db/internal.h"
#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "interp/timing.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/messages.h"

namespace qorbel {
namespace {

/// The value goes through a query, so that COLUMN and the other report settings apply to it.
bool printValue(SessionContext& session, const BindVariable& variable) {
    const Text query =
        strFormat(session.memory, own::kPrintVariable, variable.name, strUpper(variable.name, session.memory));
    if (!dbExecInternalText(session, query, StatementKind::InternalQuery, bindBindStatement))
        return false;
    outWrite(session, OutputStream::Normal, "\n");
    return true;
}

/// Prints the cursor's rows, which uses it up.
bool printCursor(SessionContext& session, BindVariable& variable) {
    // A failure may run an EXIT, which frees the variable.
    const Text name = variable.name;
    KvxStatement cursor = std::exchange(variable.value.cursor, {});
    if (!cursor)
        return msgError(session, msg::cursorNotPrintable, name);
    variable.value.isNull = true;

    if (session.settings.timing)
        cmdTiming(session, "START");
    if (!dbExecuteCursor(session, std::move(cursor)) && !sesInterrupted(session))
        msgError(session, msg::cursorNotPrintable, name);
    if (session.settings.timing)
        cmdTiming(session, "STOP");
    return true;
}

bool isCursor(const BindVariable& variable) {
    return variable.value.type == KvxType::Cursor;
}

bool printVariable(SessionContext& session, BindVariable& variable) {
    return isCursor(variable) ? printCursor(session, variable) : printValue(session, variable);
}

bool printAll(SessionContext& session) {
    const auto& variables = session.binds->bindVariables;
    if (variables.empty())
        return msgError(session, msg::noBindVariables);
    for (const auto& variable : variables)
        if (!printVariable(session, *variable) || sesMustStop(session))
            return false;
    return true;
}

/// Goes on after a name that fails, unless that is a cursor's.
bool printNamed(SessionContext& session, std::string_view names) {
    bool printed = true;
    while (!strSkipSpaces(names).empty() && !sesMustStop(session)) {
        Text name = strLower(lexNextToken(names), session.memory);
        if (name.starts_with(':'))
            name.erase(0, 1);
        if (name.empty()) {
            msgInfo(session, msg::printUsage);
            return false;
        }
        BindVariable* variable = bindFindVariable(session, name);
        if (!variable)
            printed = msgError(session, msg::bindNotDeclared, name);
        else if (!isCursor(*variable))
            printed = printValue(session, *variable);
        else if (!printCursor(session, *variable))
            return false;
    }
    return printed;
}

} // namespace

bool cmdPrint(SessionContext& session, std::string_view args) {
    if (!requireConnection(session, "PRINT"))
        return false;
    return strSkipSpaces(args).empty() ? printAll(session) : printNamed(session, args);
}

void bindRunAutoprint(SessionContext& session) {
    BindState& binds = *session.binds;
    if (!session.settings.autoprint || binds.autoprinting || binds.autoprintCommand.empty())
        return;
    const Text command = std::exchange(binds.autoprintCommand, Text(session.memory));
    const ScopedValue printing(binds.autoprinting, true);
    const std::uint32_t blockCode = session.status.sqlcode;
    cmdDispatchLine(session, command);
    if (blockCode != 0)
        session.status.sqlcode = blockCode;
}

} // namespace qorbel
