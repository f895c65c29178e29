// The operating-system layer: the default callbacks, file names and the interrupt flag.
#pragma once

#include "qorbel/qorbel.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

/// The stand-alone program's input callback, which also reads script files for an embedded session.
///
/// A line is truncated only when the buffer filled before it ended, and then its rest stays unread. A read broken off
/// by Ctrl-C succeeds with length 0, and the interrupt flag is set. After QORBEL_READ_OS_ERROR, errno says why.
std::uint32_t osDefaultRead(ApiInstance* instance, ReadRequest* request);

/// The stand-alone program's output callback. After QORBEL_WRITE_OS_ERROR, errno says why.
std::uint32_t osDefaultWrite(ApiInstance* instance, WriteRequest* request);

enum class MergeResult { Merged, Unusable, TooLong };

/// Makes a relative `name` relative to the folder of `defaultName`. A name that ends in a folder takes the default's
/// base name, but never its extension.
MergeResult osMergeFileNames(Text& name, std::string_view defaultName);

/// Asks the running work to stop. Safe on any thread and in a signal handler.
inline void sesSetInterruptFlag(SessionContext& session) {
    session.status.interruptFlag.store(true, std::memory_order_relaxed);
}

/// Sets the interrupt flag when the last server error says that the user cancelled.
void sesCheckUserCancel(SessionContext& session);

} // namespace qorbel
