// The commands that begin a statement, run it again, or pass over text. A statement's handler sends nothing: it queues
// its line, which the reader then takes as the first line of the SQL buffer.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Empties the SQL buffer and switches the reader to entering a statement, or a block, into it.
void cmdBeginStatement(SessionContext& session, bool block);

/// Begins a SQL statement, given its whole first line.
bool cmdSqlStatement(SessionContext& session, std::string_view line);

/// Begins a procedural unit, given its whole first line. Only "/" or the BLOCKTERMINATOR ends it.
bool cmdProceduralBlock(SessionContext& session, std::string_view line);

/// RUN lists the SQL buffer and has the reader run it; "/" does not list it.
bool cmdRun(SessionContext& session, std::string_view args);

/// Passes over a comment, given the whole line that opens it, and runs what follows its end.
bool cmdCommentBlock(SessionContext& session, std::string_view line);

/// DOCUMENT: passes over lines up to one that holds only "#".
bool cmdDocument(SessionContext& session, std::string_view args);

/// REMARK and "--": nothing.
bool cmdRemark(SessionContext& session, std::string_view args);

/// RUNFORM: says that it is not available.
bool cmdRunform(SessionContext& session, std::string_view args);

} // namespace qorbel
