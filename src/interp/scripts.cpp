#include "interp/scripts.h"

#include "db/error_log.h"
#include "db/module_name.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "interp/script_files.h"
#include "interp/script_url.h"
#include "interp/variables.h"
#include "kvx/system.h"
#include "session/messages.h"
#include "session/os.h"

namespace qorbel {
namespace {

constexpr std::size_t kMaxScriptNameLength = 2047;
constexpr std::size_t kMaxArgumentLength = 239;
constexpr std::size_t kMaxFullNameLength = 255;

constexpr std::string_view kSiteProfile = "/qorbel/admin/glogin.sql";
constexpr std::string_view kUserProfiles[] = {"LOGIN.SQL", "login.sql"};

// ---- The stack ----

void noteLevel(SessionContext& session) {
    session.status.scriptLevel = static_cast<std::int32_t>(session.scripts->inputFrames.size()) - 1;
    if (session.settings.errorlogging && !session.errorLog->errorLogBusy)
        session.errorLog->errorLogScript = scrCurrentName(session);
}

bool pushFrame(SessionContext& session, Owned<ScriptFrame> frame) {
    session.scripts->inputFrames.push_back(std::move(frame));
    noteLevel(session);
    dbPushModule(session);
    return true;
}

bool hasRoomForScript(SessionContext& session) {
    return session.scripts->inputFrames.size() < kMaxScriptDepth ||
           msgError(session, msg::scriptsNestedTooDeep, kMaxScriptDepth);
}

/// The URL of the running script; empty when it is a file, or none runs.
std::string_view currentUrl(const SessionContext& session) {
    const Vector<Owned<ScriptFrame>>& frames = session.scripts->inputFrames;
    return frames.empty() ? std::string_view() : frames.back()->url;
}

// ---- Files ----

FileRecord findScript(SessionContext& session, std::string_view name) {
    FileRecord here = scrOpenFile(session, name, session.settings.suffix, FileMode::Read);
    if (here.file)
        return here;
    FileRecord onPath = scrOpenOnSqlPath(session, name, session.settings.suffix, FileMode::Read);
    return std::move(onPath.file ? onPath : here);
}

bool pushFile(SessionContext& session, FileRecord script) {
    if (script.fullName.size() > kMaxFullNameLength)
        return msgError(session, msg::badFileName);
    Owned<ScriptFrame> frame = memNew<ScriptFrame>(session.memory, session.memory, script.fullName);
    frame->file = memNew<FileRecord>(session.memory, std::move(script));
    return pushFrame(session, std::move(frame));
}

bool startFile(SessionContext& session, std::string_view name) {
    if (name.empty())
        return msgError(session, msg::cannotOpenScript, name);
    if (!scrCheckFileName(session, name, FileUsage::Start))
        return msgError(session, msg::badFileName);
    FileRecord script = findScript(session, name);
    if (script.file)
        return pushFile(session, std::move(script));
    if (session.status.wheneverOsError.empty())
        return msgError(session, msg::cannotOpenScript, script.fullName);
    msgReportOsError(session, script.osError);
    return false;
}

bool startProfile(SessionContext& session, std::string_view name) {
    FileRecord script = findScript(session, name);
    return script.file && hasRoomForScript(session) && pushFile(session, std::move(script));
}

// ---- URLs ----

/// The URL with the SUFFIX behind a last name that has no extension.
Text urlWithSuffix(SessionContext& session, const UrlParts& url) {
    Text path(url.path, session.memory);
    if (!kvxSysFileNameParse(path).base.empty())
        kvxSysAddExtension(path, session.settings.suffix);
    return strFormat(session.memory, "%s%s%s%s%s", url.scheme, url.credentials, url.host, path, url.query);
}

bool startUrl(SessionContext& session, const UrlParts& url) {
    Owned<ScriptFrame> frame = memNew<ScriptFrame>(session.memory, session.memory);
    frame->url = urlWithSuffix(session, url);
    kvxUrlCompose(frame->name, kvxUrlParse(frame->url));
    Text errorText(session.memory);
    if (scrReadUrl(session, frame->url, frame->text, errorText)) {
        frame->textCursor = frame->text;
        return pushFrame(session, std::move(frame));
    }
    if (sesInterrupted(session))
        return false;
    msgError(session, msg::downloadFailed, errorText);
    msgReportOsError(session, 0);
    return false;
}

// ---- START ----

/// Reads the name of a script, and defines the arguments behind it.
std::optional<Text> readNameAndArguments(SessionContext& session, std::string_view args) {
    if (strSkipSpaces(args).empty()) {
        msgError(session, msg::startNeedsScript);
        return std::nullopt;
    }
    if (!hasRoomForScript(session))
        return std::nullopt;
    std::optional<Text> name = lexReadArgument(session, args, kMaxScriptNameLength);
    for (int number = 1; name && !strSkipSpaces(args).empty(); ++number) {
        const std::optional<Text> value = lexReadArgument(session, args, kMaxArgumentLength);
        if (!value || !substDefineCharVariable(session, strFormat(session.memory, "%d", number), *value))
            return std::nullopt;
    }
    return name;
}

bool startByName(SessionContext& session, std::string_view name) {
    const UrlParts url = kvxUrlParse(name);
    if (url.kind == UrlScheme::Network)
        return startUrl(session, url);
    if (url.kind == UrlScheme::File || session.host.webMode)
        return msgError(session, msg::notAScriptUrl, name);
    return startFile(session, name);
}

/// Turns the name into one that lies beside the running script. A failure is reported.
bool placeBesideRunningScript(SessionContext& session, Text& name) {
    if (kvxUrlParse(name).kind != UrlScheme::None)
        return true;
    if (const std::string_view base = currentUrl(session); !base.empty()) {
        const Text reference = std::exchange(name, Text(session.memory));
        return kvxUrlResolve(name, base, reference) || msgError(session, msg::badFileName);
    }
    const MergeResult merged = osMergeFileNames(name, scrCurrentName(session));
    if (merged != MergeResult::Merged)
        msgError(session, merged == MergeResult::TooLong ? msg::scriptArgumentsTooLong : msg::badFileName);
    return merged == MergeResult::Merged;
}

} // namespace

void scrSetBaseText(SessionContext& session, std::string_view text) {
    session.scripts->baseText = text;
}

std::string_view scrCurrentName(const SessionContext& session) {
    const Vector<Owned<ScriptFrame>>& frames = session.scripts->inputFrames;
    return frames.empty() ? std::string_view() : frames.back()->name;
}

bool cmdStart(SessionContext& session, std::string_view args) {
    const std::optional<Text> name = readNameAndArguments(session, args);
    return name && startByName(session, *name);
}

bool scrStartBeside(SessionContext& session, std::string_view args) {
    if (args.empty())
        return msgError(session, msg::badFileName);
    std::optional<Text> name = readNameAndArguments(session, args);
    return name && placeBesideRunningScript(session, *name) && startByName(session, *name);
}

bool scrStartSiteProfile(SessionContext& session) {
    const std::string_view home = kvxSysGetEnv("KORVAN_HOME").value_or("");
    return !home.empty() && startProfile(session, Text(home, session.memory).append(kSiteProfile));
}

bool scrStartUserProfile(SessionContext& session) {
    for (const std::string_view name : kUserProfiles) {
        if (startProfile(session, name))
            return true;
    }
    return false;
}

bool scrEndScript(SessionContext& session) {
    if (session.scripts->inputFrames.empty())
        return false;
    session.scripts->inputFrames.pop_back();
    noteLevel(session);
    if (ReaderState& reader = *session.reader; reader.savedEchoLevel == session.status.scriptLevel) {
        session.settings.echo = reader.savedEcho;
        reader.savedEchoLevel = kNoSavedEcho;
    }
    dbPopModule(session);
    return true;
}

void scrEndAllScripts(SessionContext& session) {
    while (session.status.scriptLevel >= 0)
        scrEndScript(session);
}

} // namespace qorbel
