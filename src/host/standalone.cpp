// The stand-alone program, from its arguments to its exit status.

#include "db/after_logon.h"
#include "db/connection.h"
#include "db/logon.h"
#include "host/banner.h"
#include "host/command_line.h"
#include "host/embedding.h"
#include "host/instance.h"
#include "host/session_end.h"
#include "interp/reader.h"
#include "interp/scripts.h"
#include "kvx/process_tuning.h"
#include "kvx/system.h"
#include "output/html.h"
#include "output/writer.h"
#include "session/exit.h"
#include "session/messages.h"
#include "session/os.h"

namespace qorbel {
namespace {

bool showsBanners(const SessionContext& session) {
    return !session.host.silent && !session.host.suppressBanner;
}

/// Tries the logon text first, and then asks. False when the attempts or the input run out, or the user interrupts.
bool logOn(SessionContext& session, CommandLine& line) {
    for (unsigned attempt = 0; attempt < line.logonAttempts; ++attempt) {
        const LogonOutcome outcome = connPromptLogon(session, line.logonText.view(), line.logonAttempts);
        line.logonText.clear();
        if (sesInterrupted(session)) {
            // The shell's prompt is not to follow the ^C on the line of ours.
            if (!session.output->atLineStart)
                outWrite(session, OutputStream::Normal, "\n");
            return false;
        }
        if (outcome == LogonOutcome::EndOfInput)
            return false;
        if (outcome == LogonOutcome::LoggedOn)
            return true;
    }
    return line.logonAttempts == 1 ? msgError(session, msg::logonFailed)
                                   : msgError(session, msg::logonAttemptsUsedUp, line.logonAttempts);
}

void startScript(SessionContext& session, const CommandLine& line) {
    if (!line.startText.empty())
        cmdStart(session, line.startText);
}

/// Everything between the arguments and the first command. False when it ends without the logon that was asked for.
bool beginSession(SessionContext& session, CommandLine& line) {
    if (showsBanners(session)) {
        if (line.htmlDocument)
            htmlOpenTag(session, HtmlTag::Pre);
        msgPrintStartBanner(session);
    }

    // With no logon among the arguments, the script's first line answers the prompt.
    const bool scriptHoldsLogon = line.logonText.empty();
    if (scriptHoldsLogon)
        startScript(session, line);
    if (!sesIsNolog(line) && !logOn(session, line))
        return false;
    if (connIsConnected(session) && showsBanners(session))
        sesPrintLogonBanner(session);
    htmlCloseIfOpen(session, HtmlTag::Pre);

    // The script that is started last is read first, so the profiles come before the user's own.
    if (!scriptHoldsLogon)
        startScript(session, line);
    connRunStartupScripts(session);
    return true;
}

void recoverFromInterrupt(SessionContext& session) {
    session.status.interruptFlag = false;
    kvxSysForgetInterrupt();
    outWrite(session, OutputStream::Normal, "\n");
    rdrAbandonInput(session);
}

void sesMainLoop(SessionContext& session) {
    while (!session.status.fatalError) {
        if (sesInterrupted(session))
            recoverFromInterrupt(session);
        bool moreInput = true;
        memGuard(session, [&] { moreInput = rdrProcessNextLine(session); });
        if (!moreInput)
            return;
        if (session.settings.flush)
            outFlush(session);
    }
    msgError(session, msg::cannotGoOn);
}

void sesStandaloneStart(SessionContext& session, std::span<char*> arguments) {
    // Whatever ends the program before its start-up is complete is a failure.
    session.status.exitStatus = kExitFailure;
    CommandLine line{session.memory};
    const CommandLineVerdict verdict = sesReadCommandLine(session, arguments, line);
    if (verdict == CommandLineVerdict::Refused) {
        sesPrintUsage(session);
    } else if (verdict == CommandLineVerdict::ShowRelease) {
        session.status.exitStatus = 0;
        sesPrintReleaseBanner(session);
    } else if (beginSession(session, line)) {
        session.status.exitStatus = 0;
        sesMainLoop(session);
    }
}

void onInterrupt(void* session) {
    apiCancel(*static_cast<SessionContext*>(session));
}

int runProgram(SessionContext& session, std::span<char*> arguments) {
    session.host.profileScripts = ProfileScripts::SiteAndUser;
    session.output->interactive = kvxFileIsTerminal(stdout);
    sesRunUntilExit(session, [&] {
        const InterruptRegistration ctrlC(onInterrupt, &session);
        sesStandaloneStart(session, arguments);
    });
    return sesEndStandalone(session);
}

} // namespace
} // namespace qorbel

int qorbelMain(int argumentCount, char** arguments) {
    using namespace qorbel;
    kvxTuneProcess();
    const OwnedInstance instance = apiCreateInstance(
        {.mode = QORBEL_INSTANCE_STANDALONE, .readInput = osDefaultRead, .writeOutput = osDefaultWrite});
    if (!instance)
        return kExitFailure;
    const std::span all(arguments, static_cast<std::size_t>(argumentCount));
    return runProgram(*instance->session, all.subspan(all.empty() ? 0 : 1));
}
