#include "kvx/process_tuning.h"

#include "kvx/file.h"

#include <sqlite3.h>

namespace qorbel {

void kvxTuneProcess() {
    // As much as a pipe holds, so that its reader is woken no more often than it must be.
    static char outputBuffer[64 * 1024];
    if (!kvxFileIsTerminal(stdout))
        static_cast<void>(std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer)); // else it stays as it was

    // To count its memory SQLite takes a lock at each allocation, which is a fifth of the cost of a short statement.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

} // namespace qorbel
