#include "db/feedback.h"

#include "output/writer.h"
#include "report/page.h"
#include "session/messages.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

/// The server's code for a unit that compiled with warnings but no errors.
constexpr int kOnlyWarnings = 24439;

/// What is said of a statement whose code did not compile cleanly.
struct CompilationMessages {
    std::uint16_t commandType;
    Message<> withErrors;
    Message<> withWarnings;
    bool storedUnit = true;
};

constexpr std::array kCompilationMessages{
    CompilationMessages{21, msg::createdViewWithErrors, msg::createdViewWithWarnings, false},
    CompilationMessages{24, msg::createdProcedureWithErrors, msg::createdProcedureWithWarnings},
    CompilationMessages{25, msg::alteredProcedureWithErrors, msg::alteredProcedureWithWarnings},
    CompilationMessages{47, msg::ranBlockWithErrors, msg::ranBlockWithWarnings, false},
    CompilationMessages{59, msg::createdTriggerWithErrors, msg::createdTriggerWithWarnings},
    CompilationMessages{60, msg::alteredTriggerWithErrors, msg::alteredTriggerWithWarnings},
    CompilationMessages{77, msg::createdTypeWithErrors, msg::createdTypeWithWarnings},
    CompilationMessages{80, msg::alteredTypeWithErrors, msg::alteredTypeWithWarnings},
    CompilationMessages{81, msg::createdTypeBodyWithErrors, msg::createdTypeBodyWithWarnings},
    CompilationMessages{82, msg::alteredTypeBodyWithErrors, msg::alteredTypeBodyWithWarnings},
    CompilationMessages{88, msg::alteredViewWithErrors, msg::alteredViewWithWarnings, false},
    CompilationMessages{91, msg::createdFunctionWithErrors, msg::createdFunctionWithWarnings},
    CompilationMessages{92, msg::alteredFunctionWithErrors, msg::alteredFunctionWithWarnings},
    CompilationMessages{94, msg::createdPackageWithErrors, msg::createdPackageWithWarnings},
    CompilationMessages{95, msg::alteredPackageWithErrors, msg::alteredPackageWithWarnings},
    CompilationMessages{97, msg::createdPackageBodyWithErrors, msg::createdPackageBodyWithWarnings},
    CompilationMessages{98, msg::alteredPackageBodyWithErrors, msg::alteredPackageBodyWithWarnings},
    CompilationMessages{159, msg::createdLibraryWithErrors, msg::createdLibraryWithWarnings},
    CompilationMessages{160, msg::createdJavaUnitWithErrors, msg::createdJavaUnitWithWarnings},
    CompilationMessages{161, msg::alteredJavaUnitWithErrors, msg::alteredJavaUnitWithWarnings},
    CompilationMessages{174, msg::createdDimensionWithErrors, msg::createdDimensionWithWarnings},
    CompilationMessages{175, msg::alteredDimensionWithErrors, msg::alteredDimensionWithWarnings},
    CompilationMessages{196, msg::alteredLibraryWithErrors, msg::alteredLibraryWithWarnings},
    CompilationMessages{216, msg::createdAssemblyWithErrors, msg::createdAssemblyWithWarnings},
    CompilationMessages{217, msg::alteredAssemblyWithErrors, msg::alteredAssemblyWithWarnings},
    CompilationMessages{227, msg::ranStatementWithErrors, msg::ranStatementWithWarnings, false},
};

const CompilationMessages* findCompilationMessages(CommandType type) {
    const auto* row = std::find_if(kCompilationMessages.begin(), kCompilationMessages.end(), [&](const auto& each) {
        return each.commandType == static_cast<std::uint16_t>(type);
    });
    return row == kCompilationMessages.end() ? nullptr : row;
}

/// A type's message has the number 2 x type; the one before it is the wording for exactly one row.
void printOutcome(SessionContext& session, CommandType type, std::uint64_t rows, StatementKind kind) {
    const auto number = static_cast<std::uint32_t>(type);
    const MessageId message{MessageFacility::Qb1, 2 * number - (rows == 1 ? 1 : 0)};
    if (type == CommandType::Unknown || msgGetText(session, message).empty())
        msgInfo(session, msg::ranUnknownStatement, number);
    else if (kind == StatementKind::Xquery)
        msgInfo(session, msg::xqueryItems, rows);
    else if (rows == 1)
        msgPrintById(session, MessageKind::Information, message, {});
    else
        msgPrintById(session, MessageKind::Information, message, {rows});
}

bool saysNoRows(CommandType type, std::uint64_t rows) {
    return type == CommandType::Query && rows == 0;
}

bool givesCount(const SessionContext& session, CommandType type, std::uint64_t rows) {
    return !saysNoRows(type, rows) && (type != CommandType::Query || rows >= session.settings.feedback);
}

} // namespace

std::int32_t dbCountFeedbackLines(const SessionContext& session, CommandType type, std::uint64_t rows) {
    if (session.settings.feedback == 0)
        return 0;
    // A blank line, then what is said: that there were no rows, or the count and a blank line after it.
    return 1 + (saysNoRows(type, rows) ? 1 : 0) + (givesCount(session, type, rows) ? 2 : 0);
}

void dbPrintFeedback(SessionContext& session, CommandType type, std::uint64_t rows, StatementKind kind) {
    if (session.settings.feedback == 0)
        return;
    rptMakeWayAfterReport(session, dbCountFeedbackLines(session, type, rows));
    outWrite(session, OutputStream::Normal, "\n");
    if (saysNoRows(type, rows)) {
        msgInfo(session, kind == StatementKind::Xquery ? msg::xqueryNoItems : msg::noRows);
    } else if (givesCount(session, type, rows)) {
        printOutcome(session, type, rows, kind);
        outLineBreak(session);
        outWrite(session, OutputStream::Normal, "\n\n");
    }
}

bool dbCompilesStoredUnit(CommandType type) {
    const CompilationMessages* messages = findCompilationMessages(type);
    return messages && messages->storedUnit;
}

bool dbPrintCompilationWarning(SessionContext& session, CommandType type, int warningCode) {
    const CompilationMessages* messages = findCompilationMessages(type);
    if (!messages)
        return false;
    outWrite(session, OutputStream::Normal, "\n");
    if (warningCode == kOnlyWarnings)
        msgError(session, messages->withWarnings);
    else
        msgPrint(session, MessageKind::Confirmation, messages->withErrors);
    outWrite(session, OutputStream::Messages, "\n\n");
    return true;
}

} // namespace qorbel
