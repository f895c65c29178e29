/*
 * Runs a session's stopwatches as a stack in session.timers: START pushes one, SHOW prints the
 * newest, and STOP prints it and then removes it. TIMING without arguments reports how many are
 * running. Elapsed time is the difference of two readings of cmdNowMilliseconds, so a stored start
 * time means nothing as a time of day.
 */
#include "interp/timing.h"

#include "interp/scanner.h"
#include "output/writer.h"
#include "session/messages.h"

#include <chrono>

namespace qorbel {
namespace {

/// From a clock that is never set, so that a timer survives a change of the time of day.
std::int64_t cmdNowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool reportCount(SessionContext& session) {
    const std::size_t count = session.timers->running.size();
    if (count == 0)
        msgInfo(session, msg::noTimers);
    else
        msgInfo(session, count == 1 ? msg::oneTimer : msg::severalTimers, count);
    return true;
}

bool startTimer(SessionContext& session, std::string_view args) {
    // START without a name stores an empty one, for which cmdPrintTimerLine leaves out the name
    // line. If the argument cannot be read, no timer is pushed.
    std::optional<Text> name = args.empty() ? Text(session.memory) : lexReadArgument(session, args, kAnyLength);
    if (name)
        session.timers->running.push_back({std::move(*name), cmdNowMilliseconds()});
    return name.has_value();
}

void cmdPrintTimerLine(SessionContext& session, const TimingTimer& timer) {
    const Text elapsed = cmdFormatElapsedTime(session, cmdNowMilliseconds() - timer.startTime);
    if (!timer.name.empty())
        msgInfo(session, msg::timerName, timer.name);
    outPrintLine(session, elapsed);
}

} // namespace

bool cmdTiming(SessionContext& session, std::string_view args) {
    args = strTrim(args);
    if (args.empty())
        return reportCount(session);
    if (lexHasPrefixNoCase(args, "start"))
        return startTimer(session, strSkipWord(args));
    // Both words have four letters, so one cut serves both comparisons and the error message
    // below. On shorter input substr just gives what there is.
    const std::string_view word = args.substr(0, std::string_view("stop").size());
    const bool stops = lexEqualNoCase(word, "stop");
    if (!stops && !lexEqualNoCase(word, "show")) {
        msgUnknownOption(session, "TIMING", {}, args);
        return false;
    }
    Vector<TimingTimer>& running = session.timers->running;
    if (running.empty())
        return msgError(session, msg::noTimerTo, word);
    cmdPrintTimerLine(session, running.back());
    if (stops)
        running.pop_back();
    return true;
}

Text cmdFormatElapsedTime(SessionContext& session, std::int64_t milliseconds) {
    // Splits 3723450 ms into 1 h, 2 min, 3 s and 450 ms, the last shown as 45 hundredths. Hours do
    // not wrap at 24.
    const std::chrono::hh_mm_ss time{std::chrono::milliseconds(milliseconds)};
    return msgFormat(session, msg::elapsedTime, time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count() / 10);
}

} // namespace qorbel
