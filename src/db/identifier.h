// Connect identifiers: their short names, and which of them a session may use.
#pragma once

#include "kvx/connect_string.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

/// The identifier itself, or for an empty one that of SET INSTANCE. Empty stands for the default database.
std::string_view connEffectiveIdentifier(const SessionContext& session, std::string_view identifier);

/// The short name of an identifier: the service that a descriptor names, else the text without an ODBC prefix.
std::string_view connIdentifierFromDescriptor(const SessionContext& session, std::string_view identifier);

/// The short name of the default database, from LOCAL or KORVAN_SID. Empty when that variable is set but empty.
Text connGetDefaultIdentifier(SessionContext& session);

/// Notes whether the identifier of a logon has the prefix "odbc:" or "oca:".
void connNoteOdbcPrefix(SessionContext& session, std::string_view identifier);

/// How far the session's restriction level lets a connection reach into local files.
KvxAccess connAccess(const SessionContext& session);

/// Whether a text is not empty, and holds no descriptor clause that would start a local process.
bool connCheckNoBeqOrCommand(std::string_view text);

/// Whether the host's list holds the identifier (empty: that of SET INSTANCE). False without a list.
bool connIsIdentifierInAllowedList(const SessionContext& session, std::string_view identifier);

/// Whether the restriction level lets the session attach to the identifier (empty: the default database).
/// A refusal is reported.
bool connCheckLocalAccess(SessionContext& session, std::string_view identifier);

/// Whether the host's list, if it gave one, holds the identifier (empty: that of SET INSTANCE). A refusal is reported.
bool connCheckAllowedList(SessionContext& session, std::string_view identifier);

/// Both of the checks above.
bool connCheckIdentifier(SessionContext& session, std::string_view identifier);

} // namespace qorbel
