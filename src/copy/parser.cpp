/*
 * Turns the text behind COPY into a CopyRequest, reading from left to right. The readers share a
 * view of the remaining text and cut off what they have used, so the order of the calls is the
 * grammar. A token that is not the wanted one stays in place, which is how optional parts are
 * passed over. The first reader to fail ends the parse and leaves a half-filled request that must
 * not be run. Nothing logs on here, but a missing password is asked for.
 */
#include "copy/parser.h"

#include "db/identifier.h"
#include "interp/host_input.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "kvx/scope.h"
#include "session/text.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxColumns = 1000;
// In characters, with the slash counted.
constexpr std::size_t kMaxUserText = 61; ///< of user/password
constexpr std::uint32_t kPasswordUnreadable = 2520;
// These end a word without a space and are tokens themselves, so T(A,B) needs no blanks.
constexpr std::string_view kPunctuation = "(),";

constexpr std::pair<std::string_view, CopyMode> kModes[] = {
    {"append", CopyMode::Append},
    {"replace", CopyMode::Replace},
    {"create", CopyMode::Create},
    {"insert", CopyMode::Insert},
};

constexpr std::pair<std::string_view, CopyConnection> kHosts[] = {
    {"$HOST0", CopyConnection::Default},
    {"$HOST1", CopyConnection::Rem1},
    {"$HOST2", CopyConnection::Rem2},
};

/// What is said about the FROM or the TO logon.
struct SideMessages {
    MessageFor<> privileged;
    MessageFor<> malformed;
    MessageFor<std::size_t, std::size_t> tooLong;
    MessageFor<> needsIdentifier;
    MessageFor<> passwordPrompt;
};

constexpr SideMessages kFromSide{msg::copyFromPrivileged, msg::copyFromMalformed, msg::copyFromTooLong,
                                 msg::copyFromNeedsIdentifier, msg::copyFromPasswordPrompt};
constexpr SideMessages kToSide{msg::copyToPrivileged, msg::copyToMalformed, msg::copyToTooLong,
                               msg::copyToNeedsIdentifier, msg::copyToPasswordPrompt};

/// Takes what stands between the double quote that starts the text and the next one, or the end.
std::string_view takeQuoted(std::string_view& text) {
    // From "a b" with its quotes this takes a b and removes 5 bytes. Without a closing quote the
    // rest of the text is taken, and the limit below keeps the removal inside it: for a quote and
    // ab, 4 is cut to 3. The text must start with a quote.
    const std::string_view inside = text.substr(1, text.find('"', 1) - 1);
    text.remove_prefix(std::min(inside.size() + 2, text.size()));
    return inside;
}

/// Takes a word or a punctuation mark; empty at the end.
std::string_view cpyNextToken(std::string_view& text) {
    std::string_view token = strTakeUnquotedWord(text, kPunctuation);
    if (token.empty()) {
        token = text.substr(0, 1);
        text.remove_prefix(token.size());
    }
    return token;
}

/// Takes the next token if it is this one.
bool accept(std::string_view& text, std::string_view wanted) {
    // Reads from a copy of the view, so a token that does not match is still there for the next
    // try. acceptMode depends on this as it goes through its keywords.
    std::string_view rest = text;
    if (!lexEqualNoCase(cpyNextToken(rest), wanted))
        return false;
    text = rest;
    return true;
}

std::optional<CopyMode> acceptMode(std::string_view& text) {
    for (const auto& [keyword, mode] : kModes) {
        if (accept(text, keyword))
            return mode;
    }
    return std::nullopt;
}

/// Takes a name and upper-cases it outside its quotes. The databases disregard the case of ASCII letters only, so
/// changing any other would make it another name.
Text cpyReadIdentifier(std::string_view& text, Memory memory) {
    Text name(strTakeUnquotedWord(text, kPunctuation), memory);
    bool quoted = false;
    for (char& byte : name) {
        // The quotes stay in the name, and each one switches the upper-casing off or on:
        // scott."Emp" becomes SCOTT."Emp".
        quoted ^= byte == '"';
        if (!quoted)
            byte = asciiUpper(byte);
    }
    return name;
}

// A quoted name loses its quotes but is marked as quoted, which later makes its match against a
// table's columns exact.
CopyColumnName readColumnName(std::string_view& text, Memory memory) {
    // The test for a quote looks at the first byte, so a space after a comma has to go first.
    text = strSkipSpaces(text);
    if (text.starts_with('"'))
        return {Text(takeQuoted(text), memory), true};
    return {cpyReadIdentifier(text, memory), false};
}

/// Takes a logon. Quotes around the whole of it are removed; those around its user stay.
std::string_view cpyReadQuotedString(std::string_view& text) {
    const std::string_view logon = strTakeUnquotedWord(text);
    // The quotes enclose the whole logon if the second one is its last byte or is absent. So
    // "joe@db" becomes joe@db, while "Joe"@db stays as it is, since its second quote comes
    // earlier.
    if (!logon.starts_with('"') || logon.find('"', 1) < logon.size() - 1)
        return logon;
    std::string_view whole = logon;
    return takeQuoted(whole);
}

// Returns false so that a caller can fail and explain itself in one statement.
bool printUsage(SessionContext& session) {
    msgInfo(session, msg::copyUsage);
    for (const auto line : {msg::copyUsageLogon, msg::copyUsageCreate, msg::copyUsageReplace, msg::copyUsageInsert,
                            msg::copyUsageAppend, msg::copyUsageContinuation})
        msgPrint(session, MessageKind::Continuation, line);
    return false;
}

bool askForPassword(SessionContext& session, const SideMessages& side, Credentials& credentials) {
    std::array<char, kLineLimit + 1> buffer{};
    // Runs on every way out, so what was typed does not stay behind in the stack's memory after an
    // interrupt or a failed read either.
    const ScopeExit wipe([&] { memWipe(buffer.data(), buffer.size()); });
    const HostReply reply = rdrReadAnswer(session, buffer, msgGetText(session, side.passwordPrompt), ReadMode::Hidden);
    // Tested before the status, so that an interrupted prompt ends the command without one of the
    // messages below.
    if (sesInterrupted(session))
        return false;
    if (reply.status == ReadStatus::EndOfInput)
        return msgError(session, side.needsIdentifier);
    if (!reply.ok())
        return msgInternalError(session, kPasswordUnreadable, Severity::Continues);
    credentials.password.assign(reply.text);
    return true;
}

// The form of the logon is judged before a password is asked for, so nobody types one for a logon
// that is refused as malformed or privileged.
bool cpySplitConnectString(SessionContext& session, std::string_view logon, const SideMessages& side,
                           Credentials& credentials) {
    const std::optional<KvxConnectString> parts = kvxConnStringParse2(logon);
    if (!parts || !parts->edition.empty())
        return msgError(session, side.malformed);
    if (parts->asCode != KvxAsCode::None)
        return msgError(session, side.privileged);
    credentials.user = parts->user;
    credentials.password.assign(parts->password);
    credentials.identifier = parts->identifier;
    // A user that starts with a slash brings no password, so an empty one is right there and is
    // not asked for.
    if (credentials.password.empty() && !parts->user.starts_with('/') && !askForPassword(session, side, credentials))
        return false;
    // Comes after the prompt so that a typed password counts as well. A user of 30 characters and
    // a password of 30 make 61 with the slash and pass; one character more is refused.
    if (kvxNlsCharCount(credentials.user) + 1 + kvxNlsCharCount(credentials.password.view()) > kMaxUserText)
        return msgError(session, side.tooLong, logon.size(), 2 * kMaxUserText);
    return !credentials.identifier.empty() || msgError(session, side.needsIdentifier);
}

bool selectHost(SessionContext& session, std::string_view name, CopyEndpoint& endpoint) {
    for (const auto& [host, selector] : kHosts) {
        // Unlike the keywords, these names must match in case: $host1 is unknown.
        if (name == host) {
            endpoint.selector = selector;
            return true;
        }
    }
    msgInfo(session, msg::copyUnknownHost);
    return false;
}

bool readEndpoint(SessionContext& session, std::string_view& text, const SideMessages& side, CopyEndpoint& endpoint) {
    const std::string_view logon = cpyReadQuotedString(text);
    if (logon.starts_with('$'))
        return selectHost(session, logon, endpoint);
    // An empty selector tells the engine to log on by itself with the credentials read below.
    endpoint.selector.reset();
    // A reference, bound before the identifier is read: the checks below see the new value because
    // they run after the split.
    const Text& identifier = endpoint.credentials.identifier;
    return cpySplitConnectString(session, logon, side, endpoint.credentials) &&
           connCheckLocalAccess(session, identifier) && connCheckAllowedList(session, identifier);
}

/// Reads FROM, TO and the mode.
bool readSidesAndMode(SessionContext& session, std::string_view& text, CopyRequest& request) {
    const bool hasFrom = accept(text, "from");
    if (hasFrom && !readEndpoint(session, text, kFromSide, request.from))
        return false;
    const bool hasTo = accept(text, "to");
    if (hasTo && !readEndpoint(session, text, kToSide, request.to))
        return false;
    // Both sides have had their turn, so a FROM at this point follows a TO or another FROM, and a
    // TO can only be a second one.
    if (accept(text, "from"))
        return msgError(session, msg::copyFromMisplaced);
    if (accept(text, "to"))
        return msgError(session, msg::copyToTwice);
    const std::optional<CopyMode> mode = acceptMode(text);
    if (!mode)
        return printUsage(session);
    request.mode = *mode;
    // Tested after the mode, so that a bare COPY gets the usage text and not this error.
    return hasFrom || hasTo || msgError(session, msg::copyNeedsFromOrTo);
}

/// Reads the names behind the opening parenthesis, and the closing one.
bool readColumnList(SessionContext& session, std::string_view& text, Vector<CopyColumnName>& columns) {
    // An opening parenthesis asks for a name at once. The limit is tested before each name is
    // read, so 1000 fit and the next is refused.
    do {
        if (columns.size() == kMaxColumns)
            return msgError(session, msg::copyTooManyColumns, kMaxColumns);
        columns.push_back(readColumnName(text, session.memory));
    } while (accept(text, ","));
    return accept(text, ")") || msgError(session, msg::copyBadColumnList);
}

} // namespace

// `args` is this function's own view, so cutting tokens off it leaves the caller's untouched.
bool cpyParseCommand(SessionContext& session, std::string_view args, CopyRequest& request) {
    if (!readSidesAndMode(session, args, request))
        return false;
    request.table = cpyReadIdentifier(args, session.memory);
    const bool hasList = accept(args, "(");
    if (hasList && !readColumnList(session, args, request.columns))
        return false;
    // The message mentions a column list as another way to go on only if none has been read.
    if (!accept(args, "using"))
        return msgError(session, hasList ? msg::copyNeedsUsing : msg::copyNeedsUsingOrColumns);
    // The rest is the query, unexamined and not copied. Even an empty one passes here and is left
    // for the engine to judge.
    request.query = strSkipSpaces(args);
    return true;
}

} // namespace qorbel
