// What a session knows about its connection.
#pragma once

#include "kvx/connect_string.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

enum class ConnectionState {
    NotConnected,
    Connected,
    Preliminary,             ///< a privileged logon to an instance that is not running
    PreliminaryAfterRefusal, ///< the same, after the instance refused the full logon
};

struct ConnectInfo {
    Memory memory;
    ConnectionState state = ConnectionState::NotConnected;
    Text userName{memory};   ///< as it was given at logon
    Text user{memory};       ///< as the server knows it: SHOW USER and _USER
    Secret password{memory}; ///< with every byte inverted
    Text identifier{memory}; ///< what the server is attached to; it outlasts a logoff
    KvxAsCode privilegeMode = KvxAsCode::None;
    bool externalCredentials = false;
    bool serverAttached = false;
    bool prelimRequested = false;  ///< every logon is to be a preliminary one
    bool hadLogon = false;         ///< a full logon has succeeded in this session
    bool databaseReadOnly = false; ///< only found out for servers before 9.2
    bool hasOdbcPrefix = false;    ///< the latest logon's identifier began with "odbc:" or "oca:"
};

inline bool connIsConnected(const SessionContext& session) {
    return session.connection->state != ConnectionState::NotConnected;
}

inline bool connIsPreliminary(const SessionContext& session) {
    return connIsConnected(session) && session.connection->state != ConnectionState::Connected;
}

/// Whether the logon had an AS clause.
inline bool connIsPrivileged(const SessionContext& session) {
    return session.connection->privilegeMode != KvxAsCode::None;
}

/// Whether the product user profile leaves the connected user alone: SYS, SYSTEM and every privileged logon.
bool connIsAdministrator(const SessionContext& session);

/// Whether there is a connection. If not it says so, naming the `command` that needed one unless that is empty.
bool requireConnection(SessionContext& session, std::string_view command = {});

/// Keeps the password for logging on again.
void connSetPassword(SessionContext& session, std::string_view password);

/// A readable copy of the kept password.
Secret connUnmaskPassword(const SessionContext& session);

} // namespace qorbel
