#include "output/writer.h"

#include "output/html.h"
#include "qorbel/qorbel.h"
#include "session/memory.h"
#include "session/messages.h"
#include "session/os.h"
#include "session/text.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace qorbel {
namespace {

/// The writes that make up one text. A failure is reported only after the last of them, since the WHENEVER action that
/// it may run writes too, and may close the spool file.
class Delivery {
public:
    Delivery(SessionContext& session, OutputStream stream) : session_(session), stream_(stream) {}

    /// One call of the host's output callback.
    void send(std::FILE* handle, std::string_view text) {
        WriteRequest request{text.data(), static_cast<std::uint32_t>(text.size()), QORBEL_WRITE_OK,
                             0,           static_cast<std::uint32_t>(stream_),     handle};
        if (session_.apiInstance->writeOutput(session_.apiInstance, &request) != QORBEL_SUCCESS) [[unlikely]]
            noteFailure(handle, request.status == QORBEL_WRITE_OS_ERROR ? std::optional(errno) : std::nullopt);
        if (handle == stdout && !text.empty())
            session_.output->atLineStart = text.back() == '\n';
    }

    /// Sends a text that is not empty to a destination that there is.
    void sendIfAny(std::FILE* handle, std::string_view text) {
        if (handle != nullptr && !text.empty())
            send(handle, text);
    }

    void flush(std::FILE* handle) {
        if (const int osError = kvxFileFlush(handle))
            noteFailure(handle, osError);
    }

    /// Whether everything was written.
    bool finish() {
        if (failed_) [[unlikely]]
            reportFailure();
        return !failed_;
    }

private:
    void noteFailure(std::FILE* handle, std::optional<int> osError) {
        OutputState& output = *session_.output;
        failed_ = true;
        if (osError && !std::exchange(hasOsError_, true))
            osError_ = *osError;
        if (handle == output.spoolFile.handle() && !output.spoolError)
            output.spoolError = osError.value_or(0);
        if (handle == stdout && !session_.host.libraryMode && !output.terminalError) {
            output.terminalError = osError.value_or(0);
            terminalLost_ = true;
        }
    }

    void reportFailure() {
        if (hasOsError_)
            msgReportOsError(session_, osError_);
        // With nobody left to tell of an error, going on would be working blind.
        if (terminalLost_) {
            session_.status.fatalError = true;
            sesSetInterruptFlag(session_);
        }
    }

    SessionContext& session_;
    OutputStream stream_;
    int osError_ = 0;
    bool hasOsError_ = false;
    bool failed_ = false;
    bool terminalLost_ = false;
};

/// Where a text goes; null for a destination that does not get it.
struct Destinations {
    std::FILE* terminal;
    std::FILE* spool;
    bool verbatim; ///< no setting asks for the text to be changed on its way
};

Destinations destinationsOf(const SessionContext& session) {
    const Settings& settings = session.settings;
    std::FILE* spool = session.output->spoolFile.handle();
    const bool trimsSpool = spool != nullptr && settings.trimspool;
    if (session.output->spoolOnly ||
        (!settings.termout && session.status.scriptLevel >= 0 && !session.host.libraryMode))
        return {nullptr, spool, !trimsSpool};
    if (session.host.webMode && !session.markup->preformat)
        return {stdout, nullptr, true};
    return {stdout, spool, !settings.tab && !settings.trimout && !trimsSpool};
}

/// Whether the text has as many bytes as display columns, as where every character is one byte and one column. Only
/// then do tabs keep its columns for every reader: a pager or an editor that counts bytes or characters would put the
/// tab stops of a line with wide or multibyte characters awry.
bool bytesAreColumns(std::string_view text) {
    return kvxNlsWidth(text) == text.size();
}

/// Sends `text`, whose first `visible` bytes are all but its trailing blanks, with tabs in place of runs of blanks.
void sendWithTabs(SessionContext& session, Delivery& delivery, std::string_view text, std::size_t visible) {
    // The column of a piece that continues a line is not known, and tab stops depend on it.
    const std::size_t lineStart = session.output->atLineStart ? 0 : std::min(text.find('\n'), visible);
    if (lineStart >= visible || !bytesAreColumns(text))
        return delivery.sendIfAny(stdout, text);

    const ScratchScope scratch(session);
    Text compressed(scratch.memory());
    compressed.reserve(text.size());
    compressed.append(text.substr(0, lineStart));
    kvxStrBlanksToTabs(compressed, text.substr(lineStart, visible - lineStart));
    compressed.append(text.substr(visible));
    delivery.send(stdout, compressed);
}

/// Sends the body of the text as TRIMOUT, TRIMSPOOL and TAB want it, and then the newlines that end it.
void sendAsLines(SessionContext& session, Delivery& delivery, Destinations to, std::string_view text) {
    const Settings& settings = session.settings;
    const std::string_view body = text.substr(0, text.find_last_not_of('\n') + 1);
    if (body.empty()) {
        delivery.sendIfAny(to.spool, text);
        delivery.sendIfAny(to.terminal, text);
        return;
    }

    const std::size_t newlines = text.size() - body.size();
    const std::string_view trimmed = strTrimBlanks(body);
    delivery.sendIfAny(to.spool, settings.trimspool && newlines > 0 ? trimmed : body);
    const std::string_view shown = settings.trimout && newlines > 0 ? trimmed : body;
    // In a web page an entity takes one column, so tab stops counted over the markup would put the columns awry.
    if (to.terminal != nullptr && settings.tab && !session.markup->html)
        sendWithTabs(session, delivery, shown, trimmed.size());
    else
        delivery.sendIfAny(to.terminal, shown);

    for (std::size_t count = 0; count < newlines; ++count) {
        delivery.sendIfAny(to.terminal, "\n");
        delivery.sendIfAny(to.spool, "\n");
    }
}

/// Into a file or a pipe a system call for every line would take longer than making the report. There, normal output
/// waits for the main loop to flush it at the end of the command.
bool flushesAtOnce(const SessionContext& session, OutputStream stream) {
    return session.settings.flush && !session.host.libraryMode &&
           (session.output->interactive || stream != OutputStream::Normal);
}

bool route(SessionContext& session, OutputStream stream, std::string_view text) {
    Delivery delivery(session, stream);
    const Destinations to = destinationsOf(session);
    if (to.verbatim) {
        delivery.sendIfAny(to.terminal, text);
        delivery.sendIfAny(to.spool, text);
    } else {
        sendAsLines(session, delivery, to, text);
    }
    if (flushesAtOnce(session, stream))
        delivery.flush(stdout);
    return delivery.finish();
}

bool mapsEntities(const SessionContext& session) {
    return session.markup->html && session.markup->entmap;
}

void flush(SessionContext& session, std::FILE* handle) {
    Delivery delivery(session, OutputStream::Normal);
    delivery.flush(handle);
    delivery.finish();
}

} // namespace

bool outWrite(SessionContext& session, OutputStream stream, std::string_view text) {
    if (text.empty())
        return true;
    if (!mapsEntities(session))
        return route(session, stream, text);
    const ScratchScope scratch(session);
    Text mapped(scratch.memory());
    htmlMapEntities(mapped, text);
    return route(session, stream, mapped);
}

bool outWriteFormatted(SessionContext& session, OutputStream stream, std::string_view format,
                       FormatArguments arguments) {
    const ScratchScope scratch(session);
    Text text(scratch.memory());
    kvxFormat(text, format, arguments);
    return outWrite(session, stream, text);
}

void outLineBreak(SessionContext& session) {
    if (htmlIsOn(session))
        htmlOpenTag(session, HtmlTag::Br);
}

void outPrintLine(SessionContext& session, std::string_view text) {
    const ScratchScope scratch(session);
    Text line(scratch.memory());
    line.reserve(text.size() + 1);
    outWrite(session, OutputStream::Normal, line.append(text).append(1, '\n'));
}

bool outKeepsTrailingBlanks(const SessionContext& session) {
    const Destinations to = destinationsOf(session);
    return to.verbatim || (to.terminal != nullptr && !session.settings.trimout) ||
           (to.spool != nullptr && !session.settings.trimspool);
}

bool outWriteHandle(SessionContext& session, std::FILE* handle, OutputStream stream, std::string_view text) {
    Delivery delivery(session, stream);
    delivery.send(handle, text.empty() ? "" : text);
    return delivery.finish();
}

void outCopyToSpool(SessionContext& session, std::string_view line) {
    if (!outIsSpooling(session))
        return;
    const ScratchScope scratch(session);
    Text copy(scratch.memory());
    if (mapsEntities(session))
        htmlMapEntities(copy, line);
    else
        copy = line;
    outWriteHandle(session, session.output->spoolFile.handle(), OutputStream::Normal, copy.append(1, '\n'));
}

void outFlush(SessionContext& session) {
    if (!session.host.libraryMode)
        flush(session, stdout);
}

void outFlushSpool(SessionContext& session) {
    if (outIsSpooling(session))
        flush(session, session.output->spoolFile.handle());
}

} // namespace qorbel
