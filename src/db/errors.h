// What the user sees of a failed client call.
#pragma once

#include "db/call.h"

#include <string_view>

namespace qorbel {

struct StatementRecord;

/// Carries the latest call's errors across other calls: at the end of the scope they are back on the error handle.
class KeptErrors {
public:
    explicit KeptErrors(SessionContext& session) : handle_(session.clientHandles->errorHandle), errors_(handle_) {}
    KeptErrors(const KeptErrors&) = delete;
    KeptErrors& operator=(const KeptErrors&) = delete;
    ~KeptErrors() { handle_ = std::move(errors_); }

    const KvxError& errors() const { return errors_; }

private:
    KvxError& handle_;
    KvxError errors_;
};

/// Prints the errors or warnings of the latest call under a heading, and sets SQLCODE. An error then runs the
/// WHENEVER SQLERROR action, which may end the session's work. Returns the first error code, or 0.
int dbReportStatus(SessionContext& session, KvxStatus status);

/// The same for a call on `statement`, whose kind decides the heading. The user's own text is shown with a mark under
/// the place of the error.
int dbReportStatus(SessionContext& session, const StatementRecord& statement, KvxStatus status);

/// dbCall followed by dbReportStatus. True when the call did its work, with or without warnings.
template <class Routine, class... Arguments>
bool dbCheck(SessionContext& session, Routine routine, Arguments&&... arguments) {
    const KvxStatus status = dbCall(session, routine, std::forward<Arguments>(arguments)...);
    if (status != KvxStatus::Success)
        dbReportStatus(session, status);
    return kvxSucceeded(status);
}

/// Prints the records of the latest call with no heading and no WHENEVER action. Sets SQLCODE and returns it.
int dbPrintAllErrors(SessionContext& session);

/// Notes lost work when the errors say that uncommitted changes were undone.
void dbNoteLostWork(SessionContext& session, const KvxError& error);

/// Whether the error only says that the server has gone, taking no uncommitted work with it: a session's end needs no
/// goodbye from such a server.
bool dbOnlyLostContact(const KvxError& error);

/// The code of the latest call's first record, when `status` says that it has any; else 0.
int dbGetErrorCode(const SessionContext& session, KvxStatus status = KvxStatus::Error);

/// Whether one of the latest call's records holds `text`.
bool dbHasErrorText(const SessionContext& session, std::string_view text);

/// Prints one error text in lines of at most LINESIZE columns, logging each while ERRORLOGGING is on.
void dbPrintServerMessage(SessionContext& session, std::string_view text);

/// Prints a ready text as a server error, with its heading and the WHENEVER SQLERROR action. The caller sets SQLCODE.
void dbPrintErrorText(SessionContext& session, std::string_view text);

} // namespace qorbel
