#include "db/identifier.h"

#include "db/connection.h"
#include "interp/restrictions.h"
#include "interp/scanner.h"
#include "kvx/system.h"
#include "session/messages.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qorbel {
namespace {

constexpr std::string_view kNoInstance = "local";
constexpr std::string_view kBuiltInInstance = "KRVN";
constexpr std::array<std::string_view, 4> kLocalProcessClauses{"(PROTOCOL=BEQ)", "(PRO=BEQ)", "(COMMAND=", "(CMD="};

/// The text behind the first occurrence of `wanted`.
std::optional<std::string_view> textAfter(std::string_view text, std::string_view wanted) {
    const std::size_t position = text.find(wanted);
    if (position == std::string_view::npos)
        return std::nullopt;
    return text.substr(position + wanted.size());
}

/// The name in "= name)", without its domain.
std::optional<std::string_view> clauseValue(std::string_view text) {
    text = strSkipSpaces(text);
    if (!text.starts_with('='))
        return std::nullopt;
    text = strSkipSpaces(text.substr(1));
    const std::size_t end = text.find_first_of(" \t\n\v\f\r.)");
    if (end == std::string_view::npos)
        return std::nullopt;
    return text.substr(0, end);
}

std::optional<std::string_view> connGetDescriptorServiceName(std::string_view descriptor) {
    const std::string_view connectData = textAfter(descriptor, "CONNECT_DATA").value_or("");
    for (const std::string_view keyword : {"SID", "INSTANCE_NAME", "SERVICE_NAME"}) {
        if (const auto rest = textAfter(connectData, keyword))
            return clauseValue(*rest);
    }
    return std::nullopt;
}

} // namespace

std::string_view connEffectiveIdentifier(const SessionContext& session, std::string_view identifier) {
    const std::string_view instance = session.settings.instance;
    return identifier.empty() && !lexEqualNoCase(instance, kNoInstance) ? instance : identifier;
}

std::string_view connIdentifierFromDescriptor(const SessionContext& session, std::string_view identifier) {
    if (const auto service = connGetDescriptorServiceName(identifier))
        return *service;
    return session.connection->hasOdbcPrefix ? textAfter(identifier, ":").value_or(identifier) : identifier;
}

Text connGetDefaultIdentifier(SessionContext& session) {
    std::optional<std::string_view> identifier = kvxSysGetEnv("LOCAL");
    if (!identifier)
        identifier = kvxSysGetEnv("KORVAN_SID");
    return Text(connIdentifierFromDescriptor(session, identifier.value_or(kBuiltInInstance)), session.memory);
}

void connNoteOdbcPrefix(SessionContext& session, std::string_view identifier) {
    session.connection->hasOdbcPrefix = identifier.starts_with("odbc:") || identifier.starts_with("oca:");
}

KvxAccess connAccess(const SessionContext& session) {
    if (session.host.webMode)
        return KvxAccess::Web;
    return cmdGetRestrictLevel(session) == 0 ? KvxAccess::Full : KvxAccess::Restricted;
}

bool connCheckNoBeqOrCommand(std::string_view text) {
    // Matched in place, white space and case aside, since the text may hold a password that a copy would spread.
    const auto startsWithClause = [](std::string_view rest, std::string_view clause) {
        for (const char wanted : clause) {
            rest = strSkipSpaces(rest);
            if (rest.empty() || asciiUpper(rest.front()) != wanted)
                return false;
            rest.remove_prefix(1);
        }
        return true;
    };
    for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1)) {
        for (const std::string_view clause : kLocalProcessClauses) {
            if (startsWithClause(text.substr(at), clause))
                return false;
        }
    }
    return !text.empty();
}

bool connIsIdentifierInAllowedList(const SessionContext& session, std::string_view identifier) {
    identifier = connEffectiveIdentifier(session, identifier);
    const Vector<Text>& allowed = session.host.allowedConnectIdentifiers;
    return !identifier.empty() && std::any_of(allowed.begin(), allowed.end(),
                                              [&](const Text& entry) { return lexEqualNoCase(entry, identifier); });
}

bool connCheckLocalAccess(SessionContext& session, std::string_view identifier) {
    const KvxAccess access = connAccess(session);
    const bool startsProcess = access != KvxAccess::Full && !identifier.empty() && !connCheckNoBeqOrCommand(identifier);
    if (startsProcess || !kvxIdentifierAllowed(identifier, access))
        return msgError(session, msg::localConnectionRefused);
    return true;
}

bool connCheckAllowedList(SessionContext& session, std::string_view identifier) {
    if (!session.host.connectIdentifiersLimited || connIsIdentifierInAllowedList(session, identifier))
        return true;
    return identifier.empty() ? msgError(session, msg::identifierRequired)
                              : msgError(session, msg::identifierNotAllowed, identifier);
}

bool connCheckIdentifier(SessionContext& session, std::string_view identifier) {
    return connCheckLocalAccess(session, identifier) && connCheckAllowedList(session, identifier);
}

} // namespace qorbel
