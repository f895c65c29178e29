#include "session/os.h"

#include "kvx/error.h"
#include "kvx/system.h"

#include <cerrno>

namespace qorbel {
namespace {

constexpr std::size_t kMaxMergedNameLength = 511;

std::uint32_t fail(ReadRequest& request, std::uint32_t status) {
    request.status = status;
    return QORBEL_FAILURE;
}

/// Terminates what was read, and turns its outcome into the callback's.
std::uint32_t deliver(ReadRequest& request, const FileRead& read) {
    request.length = static_cast<std::uint32_t>(read.length);
    if (read.length > 0)
        request.buffer[read.length] = '\0';
    switch (read.status) {
    case FileReadStatus::Truncated:
        return fail(request, QORBEL_READ_TRUNCATED);
    case FileReadStatus::EndOfFile:
        return fail(request, QORBEL_READ_END);
    case FileReadStatus::Failed:
        errno = read.osError;
        return fail(request, QORBEL_READ_OS_ERROR);
    default:
        return QORBEL_SUCCESS;
    }
}

/// The end of the input is no failure of the prompt: the caller must see it as the end, as with a line read. An answer
/// that did not fit is told, as of a line read, since a cut secret is not the one that was typed.
std::uint32_t readHidden(ReadRequest& request, std::size_t room) {
    const FileRead read = kvxSysPrompt({request.prompt, request.promptLength}, request.buffer, room);
    if (read.status == FileReadStatus::EndOfFile)
        return fail(request, QORBEL_READ_END);
    if (read.status == FileReadStatus::Failed)
        return fail(request, QORBEL_READ_PROMPT_FAILED);
    const bool cut = read.status == FileReadStatus::Truncated;
    return deliver(request, {cut ? FileReadStatus::Truncated : FileReadStatus::Complete, read.length});
}

} // namespace

std::uint32_t osDefaultRead(ApiInstance*, ReadRequest* request) {
    if (request == nullptr)
        return QORBEL_FAILURE;
    request->length = 0;
    const bool hasBuffer = request->buffer != nullptr && request->size > 0;
    if (hasBuffer)
        request->buffer[0] = '\0';
    const std::size_t room = hasBuffer ? request->size - 1 : 0;

    switch (request->mode) {
    case QORBEL_READ_LINE:
        return deliver(*request, kvxFileRead(request->handle, request->buffer, room));
    case QORBEL_READ_HIDDEN:
        return readHidden(*request, room);
    case QORBEL_READ_PAGE_PAUSE:
        return deliver(*request, kvxFileSkipLine(request->handle));
    default:
        return fail(*request, QORBEL_READ_NOT_SUPPORTED);
    }
}

std::uint32_t osDefaultWrite(ApiInstance*, WriteRequest* request) {
    const int osError = kvxFileWrite(request->handle, {request->buffer, request->length});
    if (osError == 0)
        return QORBEL_SUCCESS;
    errno = osError;
    request->status = QORBEL_WRITE_OS_ERROR;
    return QORBEL_FAILURE;
}

MergeResult osMergeFileNames(Text& name, std::string_view defaultName) {
    if (name.empty())
        return MergeResult::Unusable;
    if (name.size() > kMaxMergedNameLength || defaultName.size() > kMaxMergedNameLength)
        return MergeResult::TooLong;
    const FileNameParts defaults = kvxSysFileNameParse(defaultName);
    if (name.ends_with('/'))
        name.append(defaults.base);
    if (!name.starts_with('/'))
        name.insert(0, defaults.directory);
    return MergeResult::Merged;
}

void sesCheckUserCancel(SessionContext& session) {
    if (session.status.sqlcode == kvn::kCancelled)
        sesSetInterruptFlag(session);
}

} // namespace qorbel
