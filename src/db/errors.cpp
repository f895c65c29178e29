/*
 * Turns the status of a client call into printed messages, SQLCODE and the WHENEVER SQLERROR
 * action. Both forms of dbReportStatus go through report, which prints a heading, has
 * dbPrintAllErrors wrap and log the records line by line, and runs the action last. The records
 * come from the session's shared error handle, which KeptErrors restores after the calls made in
 * between. The failed statement must be handed to the error log before the first line is printed,
 * since the first row takes it.
 */
#include "db/errors.h"

#include "db/error_log.h"
#include "db/statement.h"
#include "interp/buffer.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/os.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::uint32_t kInvalidHandleReported = 2131;

/// Where in a statement an error lies.
struct ErrorPlace {
    std::size_t lineNumber; ///< counted from 1
    std::string_view line;
    std::string_view before; ///< the part of `line` that precedes the error
};

/// An offset at or beyond the end of the text points at its last character.
ErrorPlace locateInLines(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        offset = text.empty() || text.back() == '\n' ? text.size() : text.size() - 1;
    const std::string_view head = text.substr(0, offset);
    // Without a line end in front, rfind gives npos, and adding 1 wraps it to 0, the start of the
    // text.
    const std::size_t start = head.rfind('\n') + 1;
    const std::string_view line = text.substr(start, text.find('\n', start) - start);
    return {1 + static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n')), line,
            kvxNlsCutBytes(line, offset - start)};
}

/// A star under the character that follows `before`. Tabs are repeated, so that it lines up wherever they stop.
Text markerLine(std::string_view before, Memory memory) {
    Text marker(memory);
    while (!before.empty()) {
        const Character character = kvxNlsFirstChar(before);
        // Counts display columns and not bytes, so a character two columns wide gets two blanks.
        marker.append(character.columns, character.code == '\t' ? '\t' : ' ');
        before.remove_prefix(character.bytes);
    }
    return marker += "*\n";
}

/// Shows the line at fault with its marker, and returns its number.
std::size_t dbPrintErrorLocation(SessionContext& session, const StatementRecord& statement) {
    const std::string_view text = statement.text;
    const std::size_t offset = session.clientHandles->errorHandle.offset;
    // The block of an EXECUTE counts as one line, its line end included.
    const ErrorPlace place = statement.kind == StatementKind::Execute
                                 ? ErrorPlace{1, strTrimRight(text), kvxNlsCutBytes(strTrimRight(text), offset)}
                                 : locateInLines(text, offset);
    if (statement.kind == StatementKind::SqlBuffer) {
        BufferRecord& buffer = session.sqlBuffer->sqlBufferRecord;
        // A text that ends with a line end can put the error one line past the last, so the number
        // is limited to the lines the buffer has.
        buffer.currentLine = std::min(place.lineNumber, bufLineCount(buffer));
    }
    // Must come before dbPrintAllErrors, whose first logged line takes this text.
    elogKeepStatement(session, text);

    // HTML would otherwise collapse the blanks that hold the marker in place.
    if (htmlIsOn(session))
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
    outWrite(session, OutputStream::Messages, "%s\n", place.line);
    {
        // Applies to the marker alone; the line above it is written under the user's own TAB
        // setting.
        const ScopedValue plainBlanks(session.settings.tab, false);
        outWrite(session, OutputStream::Messages, markerLine(place.before, session.memory));
    }
    if (htmlIsOn(session))
        htmlCloseIfOpen(session, HtmlTag::Pre);
    return place.lineNumber;
}

// A null statement is treated as an internal one and gets the plain heading. SHOW and
// administration commands get none.
void dbPrintErrorHeading(SessionContext& session, const StatementRecord* statement) {
    switch (statement ? statement->kind : StatementKind::InternalStatement) {
    case StatementKind::Show:
    case StatementKind::Administration:
        return;
    case StatementKind::SqlBuffer:
    case StatementKind::Execute:
        // The line at fault and its marker are printed while the arguments are evaluated, so they
        // stand above the heading that names the line number.
        return outPrintf(session, OutputStream::Messages,
                         msgFormat(session, msg::errorAtLineHeading, dbPrintErrorLocation(session, *statement), ""));
    default:
        return outPrintf(session, OutputStream::Messages, msgFormat(session, msg::errorHeading, ""));
    }
}

/// The first output line of a text that starts with no white space.
std::string_view dbWrapServerMessage(std::string_view text, std::size_t columns) {
    // Looks at one paragraph at a time. With 10 columns, "table is missing" is first cut to "table
    // is m" and then, at its last blank, to "table is".
    const std::string_view paragraph = strTrimRight(text.substr(0, text.find('\n')));
    const std::string_view fitting = strCopyByDisplayWidth(paragraph, columns);
    if (fitting.size() == paragraph.size())
        return paragraph;
    // The first character is wider than the line. It is returned all the same, since an empty
    // result would keep dbPrintServerMessage looping for ever.
    if (fitting.empty())
        return paragraph.substr(0, kvxNlsFirstChar(paragraph).bytes);
    // A word with no blank before it gives npos here, and so is cut at the full width.
    return fitting.substr(0, fitting.find_last_of(" \t\v\f\r"));
}

int report(SessionContext& session, const StatementRecord* statement, KvxStatus status) {
    if (status == KvxStatus::Success)
        return 0;
    if (status == KvxStatus::InvalidHandle) {
        msgInternalError(session, kInvalidHandleReported, Severity::Continues);
        return 0;
    }

    // Warnings are printed like errors, but do not run the WHENEVER action.
    const bool failed = status != KvxStatus::SuccessWithInfo;
    const KeptErrors kept(session);
    int code = 0;
    {
        bool& busy = session.errorLog->errorLogBusy;
        // Logging a failed insert into the log table would mean another insert into it. A flag
        // that is already set stays set, and the scope ends before the WHENEVER action runs.
        const ScopedValue notLogged(busy, busy || (failed && statement && elogIsLogInsert(session, statement->text)));
        dbPrintErrorHeading(session, statement);
        code = dbPrintAllErrors(session);
    }
    if (failed)
        msgRunWheneverAction(session, WheneverKind::SqlError);
    return code;
}

} // namespace

int dbReportStatus(SessionContext& session, KvxStatus status) {
    return report(session, nullptr, status);
}

int dbReportStatus(SessionContext& session, const StatementRecord& statement, KvxStatus status) {
    return report(session, &statement, status);
}

void dbNoteLostWork(SessionContext& session, const KvxError& error) {
    // Looks at all records, as the rollback need not be the first. The flag is only ever set here,
    // not cleared.
    if (std::ranges::any_of(error.records,
                            [](const KvxErrorRecord& record) { return record.code == kvn::kTransactionRolledBack; }))
        session.status.workLost = true;
}

bool dbOnlyLostContact(const KvxError& error) {
    return error.code() == kvn::kContactLost && std::ranges::none_of(error.records, [](const KvxErrorRecord& record) {
               return record.code == kvn::kTransactionRolledBack;
           });
}

int dbPrintAllErrors(SessionContext& session) {
    const KeptErrors kept(session);
    const int code = kept.errors().code();
    dbNoteLostWork(session, kept.errors());
    session.status.sqlcode = static_cast<std::uint32_t>(code);
    // Goes through the copy, because logging a line makes client calls that use the error handle.
    for (const KvxErrorRecord& record : kept.errors().records)
        dbPrintServerMessage(session, record.text);
    // Waits for the last record, since all lines of the failure share its statement and passwords.
    elogEndFailure(session);
    outWrite(session, OutputStream::Messages, "\n\n");
    sesCheckUserCancel(session);
    return code;
}

int dbGetErrorCode(const SessionContext& session, KvxStatus status) {
    // For other statuses the result is 0 without a look at the handle.
    const bool hasRecords = status == KvxStatus::Error || status == KvxStatus::SuccessWithInfo;
    return hasRecords ? session.clientHandles->errorHandle.code() : 0;
}

bool dbHasErrorText(const SessionContext& session, std::string_view text) {
    const auto& records = session.clientHandles->errorHandle.records;
    return std::any_of(records.begin(), records.end(), [&](const KvxErrorRecord& record) {
        return std::string_view(record.text).find(text) != std::string_view::npos;
    });
}

void dbPrintServerMessage(SessionContext& session, std::string_view text) {
    // Skipping white space meets the condition of dbWrapServerMessage, drops blank lines and ends
    // the loop on trailing blanks.
    for (text = strSkipSpaces(text); !text.empty(); text = strSkipSpaces(text)) {
        const std::string_view line = dbWrapServerMessage(text, session.settings.linesize);
        text.remove_prefix(line.size());
        outWrite(session, OutputStream::Messages, "%s\n", line);
        // The error log puts the kept statement in place of this marker when it still has one.
        elogInsertErrorRow(session, line, kStatementAsAbove);
        outLineBreak(session);
    }
}

void dbPrintErrorText(SessionContext& session, std::string_view text) {
    sesCheckUserCancel(session);
    dbPrintServerMessage(session, msgFormat(session, msg::errorHeading, text));
    elogEndFailure(session);
    outWrite(session, OutputStream::Messages, "\n\n");
    // Comes last, as the action may end the session's work.
    msgRunWheneverAction(session, WheneverKind::SqlError);
}

} // namespace qorbel
