// The commands that administer a database instance.
#pragma once

#include "session/context.h"

namespace qorbel {

/// STARTUP [options]: starts, mounts and opens the instance.
bool cmdStartup(SessionContext& session, std::string_view args);

/// SHUTDOWN [mode]: closes and stops the instance.
bool cmdShutdown(SessionContext& session, std::string_view args);

/// RECOVER [clauses]: runs media recovery, asking for each log unless it is automatic.
bool cmdRecover(SessionContext& session, std::string_view args);

/// ARCHIVE LOG option: reports or controls the archiving of the database's log.
bool cmdArchiveLog(SessionContext& session, std::string_view args);

/// KVNDEBUG words: passes debugging words to the server and prints its answer.
bool cmdKvndebug(SessionContext& session, std::string_view args);

/// SHOW SGA: lists the instance's shared memory.
bool admShowSga(SessionContext& session);

} // namespace qorbel
