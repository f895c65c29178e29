// Waiting for the user: between pages, and by the PAUSE command.
#include "interp/host_input.h"
#include "output/writer.h"
#include "report/page.h"
#include "session/exit.h"
#include "session/text.h"

namespace qorbel {

bool rptIsHosted(const SessionContext& session) {
    return session.host.libraryMode || session.host.webMode;
}

void rptPagePause(SessionContext& session) {
    if (!session.settings.pause)
        return;
    outWrite(session, OutputStream::Prompt, session.settings.pauseText);
    if (rptIsHosted(session)) {
        // The first page of each call needs no marker to part it from the one before.
        if (!std::exchange(session.status.suppressPageMarker, false))
            outWriteHandle(session, stdout, OutputStream::PageBreak, "");
        return;
    }
    const HostReply reply = rdrReadFromHost(session, {}, "", ReadMode::PagePause);
    if (reply.status == ReadStatus::OsError && !sesInterrupted(session))
        sesExit(session);
}

bool cmdPause(SessionContext& session, std::string_view args) {
    if (const std::string_view text = strSkipSpaces(args); !text.empty())
        outWrite(session, OutputStream::Prompt, "%s\n", text);
    if (rptIsHosted(session))
        return rdrReadFromHost(session, {}, "", ReadMode::Pause).ok();

    Text buffer(session.settings.linesize + 1, '\0', session.memory);
    const HostReply reply = rdrReadAnswer(session, buffer, "", ReadMode::Line);
    if (reply.status == ReadStatus::EndOfInput)
        sesExit(session);
    else
        outCopyToSpool(session, reply.text);
    return true;
}

} // namespace qorbel
