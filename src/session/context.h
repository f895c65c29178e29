// The one record that holds all state of a session. Each subsystem defines its own part in its own header.
#pragma once

#include "kvx/storage.h"
#include "session/settings.h"

#include <atomic>
#include <cstdint>

struct ApiInstance;

namespace qorbel {

struct AutotraceState;
struct BindState;
struct ClientHandleSet;
struct CommandTableState;
struct ConnectInfo;
struct CopyContext;
struct DateFormatRecord;
struct ErrorLogState;
struct ExecutionState;
struct MarkupSettings;
struct MessageFileSet;
struct ModuleNameStack;
struct OutputState;
struct PageState;
struct ReaderState;
struct ReportDefinitions;
struct RequestState;
struct ScratchArena;
struct ScriptStack;
struct ServerFacts;
struct ShowErrorsState;
struct SqlBuffer;
struct SubstState;
struct TimerStack;
struct TitleSet;
struct XquerySettings;

/// Which profile scripts a logon runs.
enum class ProfileScripts { None, SiteAndUser, SiteOnly };

enum class LengthSemantics { Byte = 0, Char = 2 };

/// How the host wants the session to behave.
struct HostOptions {
    Memory memory;
    void* hostBinding = nullptr; ///< the front end's own record for the call in progress
    bool libraryMode = false;    ///< embedded: the session outlives EXIT, and TERMOUT and FLUSH have no effect
    bool webMode = false;
    bool acceptAllowed = true;
    bool entmapLocked = false;
    bool privilegedLogonRefused = false;
    bool webUrlAccessAllowed = false;
    bool silent = false;
    bool suppressBanner = false;
    bool dynamicMode = false;
    bool staticMode = false;
    bool noLoginTime = false;
    ProfileScripts profileScripts = ProfileScripts::None;
    /// The host gave a list of connect identifiers; when that came out empty, none is allowed.
    bool connectIdentifiersLimited = false;
    Vector<Text> allowedConnectIdentifiers{memory};
};

/// How the session's work stands: what went wrong, and what is to follow.
struct RunStatus {
    Memory memory;
    /// The only field that another thread or a signal handler may touch.
    std::atomic<bool> interruptFlag = false;
    bool fatalError = false;
    bool exitRequested = false;
    bool endOfInput = false;
    bool suppressPageMarker = true;
    /// Work that the user was told of is gone: changes that the server undid unasked, or output not written. The
    /// session goes on, but it cannot end in success.
    bool workLost = false;
    std::uint32_t exitStatus = 0;
    std::uint32_t sqlcode = 0;
    std::uint32_t oscode = 0;
    std::int32_t scriptLevel = -1; ///< -1 while the base input is read, 0 to 19 in nested scripts
    Text wheneverSqlError{memory};
    Text wheneverOsError{memory};
};

struct SessionContext {
    ApiInstance* apiInstance;
    Memory memory; ///< the host's memory functions; everything below lives on them

    HostOptions host{memory};
    RunStatus status{memory};
    Settings settings{memory};
    Version release{}; ///< the server's; all zeros until it has been read
    LengthSemantics lengthSemantics = LengthSemantics::Byte;

    // session/, output/ and host/
    Owned<ScratchArena> scratchArena{};
    Owned<MessageFileSet> messageFiles{};
    Owned<DateFormatRecord> dateFormat{};
    Owned<OutputState> output{};
    Owned<MarkupSettings> markup{};
    Owned<RequestState> requests{};

    // interp/
    Owned<ReaderState> reader{};
    Owned<CommandTableState> commandTableState{};
    Owned<ScriptStack> scripts{};
    Owned<SqlBuffer> sqlBuffer{};
    Owned<SubstState> subst{};
    Owned<TimerStack> timers{};

    // db/. The handles come first, so that they outlive the cursors and sessions held below.
    Owned<ClientHandleSet> clientHandles{};
    Owned<ConnectInfo> connection{};
    Owned<ServerFacts> serverFacts{};
    Owned<ExecutionState> execution{};
    Owned<ModuleNameStack> appinfo{};
    Owned<BindState> binds{};
    Owned<AutotraceState> autotrace{};
    Owned<ErrorLogState> errorLog{};
    Owned<ShowErrorsState> showErrors{};
    Owned<XquerySettings> xquery{};

    // report/ and copy/
    Owned<ReportDefinitions> definitions{};
    Owned<TitleSet> titles{};
    Owned<PageState> page{};
    Owned<CopyContext> copyContext{};
};

/// Whether the running work is to stop.
inline bool sesInterrupted(const SessionContext& session) {
    return session.status.interruptFlag.load(std::memory_order_relaxed);
}

/// Whether no further command is to run: the work was interrupted, or the session is ending.
inline bool sesMustStop(const SessionContext& session) {
    return sesInterrupted(session) || session.status.exitRequested;
}

} // namespace qorbel
