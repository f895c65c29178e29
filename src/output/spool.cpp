/*
 * Carries out the SPOOL command and looks after the session's one spool file, whose name, handle
 * and first write error live in the session's output state. A request to start is parsed in one of
 * two ways, depending on the compatibility setting, and both end in the same step, which closes
 * the present file before it opens the next. Argument errors are found before that step, so they
 * leave the present spooling as it was. Closing is also where write failures noted along the way
 * are finally reported.
 */
#include "output/spool.h"

#include "interp/scanner.h"
#include "interp/script_files.h"
#include "output/html.h"
#include "session/messages.h"

#include <array>
#include <cerrno>

namespace qorbel {
namespace {

constexpr std::string_view kSpoolExtension = "LST";
// Limits the argument as read and also the full name, so an argument within the limit can still be
// refused once its extension is added.
constexpr std::size_t kMaxSpoolNameLength = 511;

constexpr std::array<KeywordValueEntry<FileMode>, 3> kSpoolOptions{{
    {"create", 2, FileMode::Create},
    {"replace", 3, FileMode::Replace},
    {"append", 2, FileMode::Append},
}};

bool refuse(SessionContext& session, Message<> reason, MessageKind usageKind = MessageKind::Continuation) {
    msgError(session, reason);
    msgPrint(session, usageKind, msg::spoolUsage);
    msgPrint(session, MessageKind::Continuation, msg::spoolUsageOff);
    return false;
}

/// Reports a failed file operation, and runs the WHENEVER OSERROR action. Returns false.
template <class... Arguments>
bool failWith(SessionContext& session, int osError, MessageFor<Arguments...> message, const Arguments&... arguments) {
    // The message goes first, because msgReportOsError may run an action that writes output of its
    // own. Callers with no errno to report pass 0.
    msgError(session, message, arguments...);
    msgReportOsError(session, osError);
    return false;
}

// The keyword must be a whole word: create.lst is a file name, while "create x" starts with an
// option. `args` is a copy, so the caller can still read the name from the start.
bool startsWithOption(std::string_view args) {
    return lexMatchKeyword(args, kSpoolOptions) != nullptr && (args.empty() || isSpace(args.front()));
}

/// What follows the file name: one option, or nothing for REPLACE.
std::optional<FileMode> readOption(std::string_view rest) {
    const auto* option = lexMatchKeyword(rest, kSpoolOptions);
    // Anything left over is refused before the default applies; otherwise an unknown word would
    // pass for REPLACE.
    if (!strSkipSpaces(rest).empty())
        return std::nullopt;
    return option != nullptr ? option->value : FileMode::Replace;
}

/// The name with its extension; nothing, after a message, when it cannot be used.
std::optional<Text> checkedFullName(SessionContext& session, std::string_view name) {
    Text fullName = scrBuildFullFileName(session, name, kSpoolExtension);
    // The length is tested on the full name, but scrCheckFileName gets the name as it was given.
    if (name.empty() || fullName.size() > kMaxSpoolNameLength)
        failWith(session, 0, msg::cannotOpenSpoolFile);
    else if (!scrCheckFileName(session, name, FileUsage::Spool))
        failWith(session, 0, msg::badFileName);
    else
        return fullName;
    return std::nullopt;
}

/// Spools to this file in place of the present one. Returns the errno when it cannot be opened.
int startSpooling(SessionContext& session, const Text& fullName, FileMode mode) {
    // Closing comes first because it ends the old document and clears the stored name, which is
    // set just below. `fullName` must therefore not refer to that stored name. If the open then
    // fails, the old file is not resumed.
    outCloseSpoolFiles(session);
    session.output->spoolFileName = fullName;
    if (const int osError = session.output->spoolFile.open(fullName, mode))
        return osError;
    htmlWriteSpoolHead(session);
    return 0;
}

bool reportOpenFailure(SessionContext& session, const Text& fullName, FileMode mode, int osError) {
    // APPEND has one message for every cause, so it is tested before EEXIST.
    if (mode == FileMode::Append)
        return failWith(session, osError, msg::cannotAppendToFile, fullName);
    if (osError == EEXIST)
        return failWith(session, osError, msg::spoolFileExists, fullName);
    return failWith(session, osError, msg::cannotCreateFile, "SPOOL", fullName);
}

bool outOpenSpoolFile(SessionContext& session, std::string_view args) {
    if (startsWithOption(args))
        return refuse(session, msg::optionAsFileName, MessageKind::Error);
    const std::optional<Text> name = lexReadArgument(session, args, kMaxSpoolNameLength);
    const std::optional<Text> fullName = name ? checkedFullName(session, *name) : std::nullopt;
    if (!fullName)
        return false;
    // lexReadArgument has moved `args` past the name, so just the option is left: from "a.txt
    // append" this reads "append".
    const std::optional<FileMode> mode = readOption(args);
    if (!mode)
        return refuse(session, msg::spoolBadOption);
    const int osError = startSpooling(session, *fullName, *mode);
    return osError == 0 || reportOpenFailure(session, *fullName, *mode, osError);
}

/// Before compatibility 10.0 there are no options and no quotes: all of the argument is the name.
bool openByPlainName(SessionContext& session, std::string_view name) {
    // Checking here first reports a bad name as a plain error, without the OS error handling that
    // checkedFullName would add.
    if (!scrCheckFileName(session, name, FileUsage::Spool))
        return msgError(session, msg::badFileName);
    const std::optional<Text> fullName = checkedFullName(session, name);
    if (!fullName)
        return false;
    const int osError = startSpooling(session, *fullName, FileMode::Replace);
    return osError == 0 || failWith(session, osError, msg::cannotOpenSpoolFile);
}

} // namespace

bool cmdSpool(SessionContext& session, std::string_view args) {
    args = strTrim(args);
    // OUT would also print the file, on a system that could.
    const bool stops = lexEqualNoCase(args, "off") || lexEqualNoCase(args, "out");
    if (!stops && !args.empty()) {
        return sysvCompatibilityAtLeast(session, {10, 0}) ? outOpenSpoolFile(session, args)
                                                          : openByPlainName(session, args);
    }
    if (!outIsSpooling(session)) {
        msgInfo(session, msg::notSpooling);
    } else if (stops) {
        // Cleared so that outCloseSpoolFiles does not add the line end meant for a prompt cut off
        // by the end of input.
        session.status.endOfInput = false;
        return outCloseSpoolFiles(session);
    } else {
        msgInfo(session, msg::spoolingTo, session.output->spoolFileName);
    }
    return true;
}

bool outCloseSpoolFiles(SessionContext& session) {
    if (!outIsSpooling(session))
        return true;
    // The document's end has to be written while the file is open, and before the error is fetched
    // below, so that a failure of this write counts too.
    htmlCloseSpoolDocument(session);
    // The last prompt is still waiting for its line end.
    if (session.status.endOfInput && !session.host.silent)
        outWrite(session, OutputStream::Normal, "\n");

    OutputState& output = *session.output;
    // Taking the error out also resets it for the next spool file. A stored 0 is a failure without
    // an errno: it still counts, and it takes precedence over the error from closing.
    const std::optional<int> writeError = std::exchange(output.spoolError, std::nullopt);
    const int closeError = output.spoolFile.close();
    output.spoolFileName.clear();
    if (!writeError && closeError == 0)
        return true;
    // By now the file is closed and its name and error are reset, so an action run by failWith
    // does not meet a half-closed spool.
    session.status.workLost = true;
    return failWith(session, writeError.value_or(closeError), msg::spoolNotWritten);
}

} // namespace qorbel
