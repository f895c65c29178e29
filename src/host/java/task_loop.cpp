/*
 * Runs one call of doTask. jniRunTasks fetches tasks one at a time, and runTask picks the work by
 * the task's code, while a TaskLoop carries the handle and the binding from one task to the next.
 * Work that the front end waits for goes through runToEndMarker, which leases the session for that
 * task alone. Connecting, changing a password or finding no further task ends the loop, and the
 * handle it leaves goes back to Java.
 */
#include "host/java/task_loop.h"

#include "host/embedding.h"
#include "host/java/logon_tasks.h"
#include "host/web_variables.h"
#include "interp/script_url.h"

namespace qorbel {
namespace {

// Session numbers start at 1, so this one leads to no session.
constexpr SessionHandle kForgottenHandle = -1;
constexpr std::string_view kInputSwitch = "afxamdtnw";

// An empty argument is still executed; only an absent one is passed over, and the end marker
// follows either way.
void runText(SessionContext& session, const FrontEnd&, const Task& task) {
    if (task.hasArgument(0))
        apiExecute(session, task.argument(0));
}

void jniReportSystemVariables(SessionContext& session, const FrontEnd& frontEnd, const Task&) {
    Vector<jint> keys = frontEnd.getSystemVariableKeys();
    Vector<Text> values(session.memory);
    // A key without a value is sent back as 0 with an empty text, so that both arrays keep the
    // same length. Keys 4 and 9, of which 9 has no value, go back as 4 and 0.
    for (jint& key : keys) {
        const std::optional<Text> value = webGetVariable(session, key);
        values.push_back(value.value_or(Text(session.memory)));
        if (!value)
            key = 0;
    }
    // There are also no keys when the Java method is missing or has thrown.
    if (!keys.empty())
        frontEnd.setSystemVariables(keys, values);
}

void jniApplySystemVariables(SessionContext& session, const FrontEnd& frontEnd, const Task&) {
    const Vector<jint> keys = frontEnd.getSystemVariableKeys();
    webApplyVariables(session, keys, frontEnd.getSystemVariableValues());
}

/// Says why a script could not be downloaded; the URL stands in for a reason that is missing.
void reportDownloadFailure(SessionContext& session, std::string_view errorText, std::string_view url) {
    if (errorText.empty())
        jniReportError(session, msg::cannotOpenScript, url);
    else
        jniReportError(session, msg::downloadFailed, errorText);
}

void loadScript(SessionContext& session, const FrontEnd& frontEnd, const Task& task) {
    if (!task.hasArgument(0))
        return;
    const std::string_view url = task.argument(0);
    const UrlParts parts = kvxUrlParse(url);
    // It is shown without the password that it may hold.
    Text shown(session.memory);
    kvxUrlCompose(shown, parts);
    Text script(session.memory);
    Text errorText(session.memory);
    if (parts.kind != UrlScheme::Network)
        jniReportError(session, msg::notAScriptUrl, shown.empty() ? url : shown);
    else if (!scrReadUrl(session, url, script, errorText))
        reportDownloadFailure(session, errorText, shown);
    // Called after a failure as well, so the front end gets its answer in each case; for a URL
    // that is not a network one the script is empty.
    frontEnd.setScriptFromUrl(script);
}

/// One call of doTask.
struct TaskLoop {
    // The binding's initializer uses frontEnd, which must therefore stay declared before it.
    const FrontEnd& frontEnd;
    SessionHandle handle = kNoSession;
    JavaBinding binding{frontEnd};
};

/// Runs a task that the front end waits for, and tells it of the end.
void runToEndMarker(TaskLoop& loop, const Task& task, void (*work)(SessionContext&, const FrontEnd&, const Task&)) {
    const SessionLease lease(loop.handle, loop.binding);
    // An unknown handle gets no end marker, as there is no session to send it through.
    if (!lease)
        return;
    SessionContext& session = lease.session();
    memGuard(session, [&] { work(session, loop.frontEnd, task); });
    // The work may have connected or disconnected the session. This and the end marker must come
    // before the lease ends, because its destructor takes the binding away from a session that
    // goes on.
    lease.publishConnection();
    jniEndTask(session);
}

void endSession(TaskLoop& loop) {
    // Waits for another thread's task to finish, where jniEndSession would cancel it. The session
    // ends as the lease leaves this scope.
    if (const SessionLease lease(loop.handle, loop.binding); lease)
        lease.endSession();
}

void setSwitch(TaskLoop& loop, const Task& task) {
    const SessionLease lease(loop.handle, loop.binding);
    // Other switch names are ignored. The comparison is exact, so "TRUE" turns the setting off.
    if (lease && task.argument(0) == kInputSwitch)
        lease.session().host.acceptAllowed = task.argument(1) == "true";
}

/// False when the task ends the loop.
bool runTask(TaskLoop& loop, const Task& task) {
    switch (task.code()) {
    case JniTaskCode::NoFurtherTask:
        return false;
    case JniTaskCode::Connect:
        // Makes a session of its own with its own binding; the handle the loop held before is
        // dropped, not ended.
        loop.handle = jniConnectTask(loop.frontEnd, task);
        return false;
    case JniTaskCode::ChangePassword:
        loop.handle = jniChangePasswordTask(loop.handle, loop.binding, task);
        return false;
    case JniTaskCode::EndSession:
        endSession(loop);
        break;
    case JniTaskCode::RunText:
        runToEndMarker(loop, task, runText);
        break;
    case JniTaskCode::ReportSettings:
        runToEndMarker(loop, task, jniReportSystemVariables);
        break;
    case JniTaskCode::ApplySettings:
        runToEndMarker(loop, task, jniApplySystemVariables);
        break;
    case JniTaskCode::LoadScript:
        runToEndMarker(loop, task, loadScript);
        break;
    case JniTaskCode::Switch:
        setSwitch(loop, task);
        break;
    // A code that the enum does not name ends up here as well. Later tasks that bring no handle
    // then find no session.
    case JniTaskCode::ForgetHandle:
    default:
        loop.handle = kForgottenHandle;
    }
    return true;
}

} // namespace

SessionHandle jniRunTasks(const FrontEnd& frontEnd) {
    TaskLoop loop{frontEnd};
    for (;;) {
        // Declared inside the loop, so that each task is wiped before the next is fetched. If
        // consumeTask threw, the task is empty and reads as NoFurtherTask, and the loop ends
        // without another call into Java.
        const Task task(frontEnd.consumeTask());
        // A task that stops before its handle goes on with the current one: after a task for
        // session 3, an array holding only a code also means 3. A null handle element means 0
        // instead.
        const SessionHandle named = task.handle().value_or(loop.handle);
        // What a cancelled task left held is for its own session only.
        if (std::exchange(loop.handle, named) != named)
            loop.binding.heldText.clear();
        if (!runTask(loop, task))
            return loop.handle;
    }
}

} // namespace qorbel
