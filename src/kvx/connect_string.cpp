#include "kvx/connect_string.h"

#include "kvx/sql_scanner.h"
#include "kvx/text.h"

#include <algorithm>
#include <cstdlib>

namespace qorbel {
namespace {

constexpr std::string_view kDefaultIdentifier = "KRVN";
constexpr std::string_view kDefaultFile = "qorbel.db";
constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kSqliteEndings[] = {".db", ".sqlite", ".sqlite3"};

constexpr struct {
    std::string_view word;
    KvxAsCode code;
} kPrivileges[] = {
    {"sysdba", KvxAsCode::Sysdba},       {"sysoper", KvxAsCode::Sysoper}, {"sysasm", KvxAsCode::Sysasm},
    {"sysbackup", KvxAsCode::Sysbackup}, {"sysdg", KvxAsCode::Sysdg},     {"syskm", KvxAsCode::Syskm},
};

constexpr struct {
    std::string_view key;
    std::string ConnectTarget::*field;
} kDescriptorKeys[] = {
    {"host", &ConnectTarget::host},
    {"port", &ConnectTarget::port},
    {"service_name", &ConnectTarget::databaseName},
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool takeChar(std::string_view& text, char wanted) {
    return !takeBytes(text, text.starts_with(wanted) ? 1 : 0).empty();
}

/// Takes the text up to white space or one of `stops`.
std::string_view takeWord(std::string_view& text, std::string_view stops = {}) {
    const auto ends = [&](char byte) { return isSpace(byte) || stops.find(byte) != std::string_view::npos; };
    return takeBytes(text, static_cast<std::size_t>(std::ranges::find_if(text, ends) - text.begin()));
}

/// Takes a part in double quotes, quotes included, or else a word. Nothing when the quote is not closed.
std::optional<std::string_view> takePart(std::string_view& text, std::string_view stops) {
    if (!text.starts_with('"'))
        return takeWord(text, stops);
    const std::size_t closing = text.find('"', 1);
    return closing == std::string_view::npos ? std::nullopt : std::optional(takeBytes(text, closing + 1));
}

std::string_view unquoted(std::string_view part) {
    return part.size() >= 2 && part.front() == '"' && part.back() == '"' ? part.substr(1, part.size() - 2) : part;
}

std::optional<std::string_view> takeDescriptor(std::string_view& text) {
    int open = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        open += (text[index] == '(') - (text[index] == ')');
        if (open == 0)
            return takeBytes(text, index + 1);
    }
    return std::nullopt;
}

/// Takes "AS privilege" when the text starts with it.
bool takeAsClause(std::string_view& text, KvxConnectString& parts) {
    std::string_view rest = text;
    if (parts.asCode != KvxAsCode::None || !sameSqlName(takeWord(rest), "as"))
        return false;
    rest = trimmed(rest);
    const std::string_view word = takeWord(rest);
    for (const auto& privilege : kPrivileges) {
        if (sameSqlName(word, privilege.word)) {
            parts.asCode = privilege.code;
            text = rest;
            return true;
        }
    }
    return false;
}

bool takeEdition(std::string_view& text, KvxConnectString& parts) {
    if (!parts.edition.empty() || !sameSqlName(takeWord(text, "="), "edition"))
        return false;
    text = trimmed(text);
    if (!takeChar(text, '='))
        return false;
    text = trimmed(text);
    parts.edition = takePart(text, {}).value_or("");
    return !parts.edition.empty();
}

bool takeCredentials(std::string_view& text, KvxConnectString& parts) {
    if (text.starts_with('/')) {
        parts.user = takeWord(text, "@");
        return parts.user == "/";
    }
    const std::optional<std::string_view> user = takePart(text, "/@");
    const std::optional<std::string_view> password = takeChar(text, '/') ? takePart(text, "@") : "";
    parts.user = user.value_or("");
    parts.password = unquoted(password.value_or(""));
    return user && password;
}

bool takeIdentifier(std::string_view& text, KvxConnectString& parts) {
    text = trimmed(text);
    if (!takeChar(text, '@'))
        return true;
    parts.identifier = unquoted((text.starts_with('(') ? takeDescriptor(text) : takePart(text, {})).value_or(""));
    return !parts.identifier.empty();
}

/// The default identifier as the process's environment names it; empty when it does not.
std::string_view namedDefault() {
    for (const char* variable : {"LOCAL", "KORVAN_SID"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::optional<std::string_view> sqlitePath(std::string_view identifier) {
    if (sameSqlName(identifier, kDefaultIdentifier))
        return kDefaultFile;
    if (kvxNlsStartsWithNoCase(identifier, kSqlitePrefix))
        return identifier.substr(kSqlitePrefix.size());
    if (std::ranges::any_of(kSqliteEndings, [&](std::string_view ending) { return identifier.ends_with(ending); }))
        return identifier;
    return std::nullopt;
}

/// Whether every parenthesis of the text closes one opened before it, and all that open are closed.
bool pairsUp(std::string_view text) {
    int open = 0;
    for (const char byte : text) {
        open += (byte == '(') - (byte == ')');
        if (open < 0)
            return false;
    }
    return open == 0;
}

/// Reads the "(KEY=value)" pairs at any depth. Of several addresses the first counts. A descriptor that is cut short
/// is malformed, not the local server.
bool readDescriptor(std::string_view text, ConnectTarget& target) {
    if (!pairsUp(text))
        return false;
    bool found = false;
    while (takeChar(text, '(')) {
        std::string_view value = takeBytes(text, text.find_first_of("()"));
        const std::string_view key = trimmed(takeBytes(value, value.find('=')));
        for (const auto& known : kDescriptorKeys) {
            if (sameSqlName(key, known.key) && (target.*known.field).empty() && takeChar(value, '=')) {
                target.*known.field = unquoted(trimmed(value));
                found = true;
            }
        }
        takeBytes(text, text.find('('));
    }
    return found;
}

/// Reads "[//]host[:port][/database]"; without a database, libpq chooses the default one. An IPv6 address stands in
/// square brackets, which are never empty: the local socket is written with no host at all.
bool readAddress(std::string_view text, ConnectTarget& target) {
    takeBytes(text, text.starts_with("//") ? 2 : 0);
    if (takeChar(text, '[')) {
        target.host = takeWord(text, "]");
        if (!takeChar(text, ']') || target.host.empty())
            return false;
    } else {
        target.host = takeWord(text, ":/");
    }
    const bool hasPort = takeChar(text, ':');
    if (hasPort)
        target.port = takeWord(text, "/");
    // Only the slash before a database may follow a host or a colon with nothing: "//" and "host:" are unfinished, not
    // the local server's default port.
    if (text.empty())
        return hasPort ? !target.port.empty() : !target.host.empty();
    if (!takeChar(text, '/'))
        return false;
    target.databaseName = text;
    return true;
}

bool isLocalFile(const std::optional<ConnectTarget>& target) {
    return target && target->database == ConnectTarget::Database::Sqlite;
}

} // namespace

std::optional<KvxConnectString> kvxConnStringParse2(std::string_view text) {
    text = trimmed(text);
    KvxConnectString parts;
    if (sameSqlName(text, "/nolog")) {
        parts.asCode = KvxAsCode::Nolog;
        return parts;
    }
    if (!takeAsClause(text, parts) && !(takeCredentials(text, parts) && takeIdentifier(text, parts)))
        return std::nullopt;
    for (text = trimmed(text); !text.empty(); text = trimmed(text)) {
        if (!takeAsClause(text, parts) && !takeEdition(text, parts))
            return std::nullopt;
    }
    return parts;
}

std::optional<ConnectTarget> resolveConnectIdentifier(std::string_view identifier) {
    identifier = trimmed(identifier);
    if (identifier.empty())
        identifier = namedDefault().empty() ? kDefaultIdentifier : namedDefault();
    if (identifier.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (const std::optional<std::string_view> path = sqlitePath(identifier)) {
        if (path->empty())
            return std::nullopt;
        return ConnectTarget{ConnectTarget::Database::Sqlite, std::string(*path)};
    }

    ConnectTarget target{ConnectTarget::Database::Postgres};
    bool wellFormed = true;
    if (identifier.starts_with('('))
        wellFormed = readDescriptor(identifier, target);
    // A bare word names a service; a port or a slash makes it an address.
    else if (identifier.find_first_of(":/") != std::string_view::npos)
        wellFormed = readAddress(identifier, target);
    else
        target.service = identifier;
    if (!wellFormed || !std::ranges::all_of(target.port, isDigit))
        return std::nullopt;
    return target;
}

bool namesLocalSocket(std::string_view host) {
    return host.find_first_of("/@") != std::string_view::npos;
}

bool KVXPIsConnectstringBEQ(std::string_view identifier) {
    return isLocalFile(resolveConnectIdentifier(identifier));
}

bool kvxIdentifierAllowed(std::string_view identifier, KvxAccess access) {
    const std::optional<ConnectTarget> target = resolveConnectIdentifier(identifier);
    const bool barredSocket = access == KvxAccess::Web && target && namesLocalSocket(target->host);
    if (access == KvxAccess::Full || !(isLocalFile(target) || barredSocket))
        return true;
    return target == resolveConnectIdentifier({}) && (access == KvxAccess::Restricted || !namedDefault().empty());
}

} // namespace qorbel
