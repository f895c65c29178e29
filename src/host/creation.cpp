#include "host/creation.h"

#include "copy/context.h"
#include "db/after_logon.h"
#include "db/autotrace.h"
#include "db/bind_variables.h"
#include "db/call.h"
#include "db/connection.h"
#include "db/error_log.h"
#include "db/execution.h"
#include "db/module_name.h"
#include "db/server_facts.h"
#include "db/server_language.h"
#include "db/show_errors.h"
#include "db/xquery.h"
#include "host/requests.h"
#include "interp/command_table.h"
#include "interp/host_command.h"
#include "interp/reader.h"
#include "interp/scripts.h"
#include "interp/timing.h"
#include "interp/variables.h"
#include "output/markup.h"
#include "output/writer.h"
#include "report/definitions.h"
#include "report/page.h"
#include "report/titles.h"
#include "session/language.h"
#include "session/memory.h"
#include "session/message_files.h"
#include "session/os.h"
#include "session/text.h"

#include <array>
#include <cstdio>

namespace qorbel {
namespace {

struct FacilityFile {
    std::string_view name;
    MessageFile MessageFileSet::*file;
    StartupStep step;
};

constexpr std::array<FacilityFile, 3> kFacilityFiles{{
    {"qb1", &MessageFileSet::qb1File, StartupStep::Qb1Messages},
    {"qb2", &MessageFileSet::qb2File, StartupStep::Qb2Messages},
    {"cpy", &MessageFileSet::cpyFile, StartupStep::CopyMessages},
}};

const char* explanationOf(StartupStep step) {
    switch (step) {
    case StartupStep::Qb1Messages:
    case StartupStep::CopyMessages:
        return "QB2-0667: Message file qb1<lang>.msb not found\n"
               "QB2-0750: You may need to set KORVAN_HOME to your Korvan software directory\n";
    case StartupStep::Qb2Messages:
        return "QB2-0667: Message file qb2<lang>.msb not found\n";
    case StartupStep::Context:
    case StartupStep::Instance:
        break;
    }
    return "Unable to allocate dynamic memory\n";
}

template <class... Records>
void makeRecords(Memory memory, Owned<Records>&... records) {
    ((records = memNew<Records>(memory, memory)), ...);
}

/// Gives every subsystem its state, with its defaults.
void makeStateRecords(SessionContext& session) {
    const Memory memory = session.memory;
    makeRecords(memory, session.scratchArena, session.dateFormat, session.output, session.markup, session.requests);
    makeRecords(memory, session.reader, session.commandTableState, session.scripts, session.sqlBuffer, session.subst,
                session.timers);
    makeRecords(memory, session.clientHandles, session.connection, session.serverFacts, session.execution,
                session.appinfo, session.binds, session.autotrace, session.errorLog, session.showErrors,
                session.xquery);
    makeRecords(memory, session.definitions, session.titles, session.page, session.copyContext);
}

bool openMessageFiles(SessionContext& session) {
    session.messageFiles = memNew<MessageFileSet>(session.memory);
    for (const FacilityFile& facility : kFacilityFiles) {
        std::optional<MessageFile> file = kvxMsgOpen(facility.name);
        if (!file) {
            sesReportStartupError(facility.step);
            return false;
        }
        (*session.messageFiles).*facility.file = std::move(*file);
    }
    return true;
}

void definePredefinedVariables(SessionContext& session) {
    substSetVariable(session, "_DATE", ""); // while it is empty, it follows the clock
    substSetConnectIdentifier(session);
    connSetUserVariables(session);
    substSetVariable(session, "_QORBEL_RELEASE", strFormat(session.memory, "%d", kProgramRelease.decimal()));
    substSetVariable(session, "_EDITOR", osDefaultEditor());
}

} // namespace

void sesReportStartupError(StartupStep step) {
    // No session exists to report to, and nothing is left to do if standard error is gone too.
    static_cast<void>(
        std::fprintf(stderr, "Error %u initializing Qorbel\n%s", static_cast<unsigned>(step), explanationOf(step)));
}

Owned<SessionContext> sesCreateContext(ApiInstance& instance, Memory memory) {
    try {
        Owned<SessionContext> session = memNew<SessionContext>(memory, &instance, memory);
        instance.session = session.get();
        makeStateRecords(*session);
        if (!openMessageFiles(*session))
            return nullptr;
        sesRefreshNls(*session);
        sesReadEnvLengthSemantics(*session);
        definePredefinedVariables(*session);
        return session;
    } catch (const std::bad_alloc&) {
        sesReportStartupError(StartupStep::Context);
        return nullptr;
    }
}

} // namespace qorbel
