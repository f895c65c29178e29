// The requests of szolmGetVariable and szolmSetVariable, and what the front ends inside the library share of them.
#pragma once

#include "interp/substitution.h"
#include "qorbel/qorbel.h"
#include "session/context.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qorbel {

/// What a host's UrlRecord points into.
struct HostScript {
    Text url;
    Text text;
};

/// The results that a host holds pointers to.
struct RequestState {
    Memory memory;
    Vector<VariableReference> references{memory};
    Vector<SubstReference> referencedVariables{memory}; ///< `references` as the host sees them
    Vector<NameListNode> nameList{memory};              ///< likewise for the allowed connect identifiers
    Vector<Owned<HostScript>> scripts{memory};
};

/// Runs what follows the word SET. A refusal is followed by an internal error, since a host should know better.
bool apiRunSet(SessionContext& session, std::string_view text);

/// Changes a password without asking anything. A failure is reported.
bool apiChangePassword(SessionContext& session, std::string_view user, std::string_view oldPassword,
                       std::string_view newPassword);

/// Allows only the connect identifiers in a comma-separated list; a blank text lifts the limit.
void apiSetNameList(SessionContext& session, std::string_view list);

/// Switches ENTMAP on for good.
void apiLockEntmap(SessionContext& session);

/// The value of _CONNECT_IDENTIFIER, if that is a CHAR variable.
std::string_view apiShortIdentifier(SessionContext& session);

/// Copies the whole characters that fit a host's buffer, terminates them and returns their length. A null buffer or a
/// size of 0 gets nothing.
std::size_t apiCopyOut(std::string_view text, char* buffer, std::size_t size);

} // namespace qorbel
