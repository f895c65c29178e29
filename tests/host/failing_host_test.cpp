// A host whose memory or output gives out at any one call, for a script that goes through every part of a session.
#include "support/folder.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <limits>

namespace qorbel::test {
namespace {

using testing::HasSubstr;

/// Settings, variables, a titled report with breaks and totals, SPOOL, binds and a block, HTML, DESCRIBE, STORE, SAVE,
/// a failing statement, SHOW ALL and COPY. FOLDER and DATABASE stand for a folder and a database file in it.
constexpr std::string_view kEveryPartOfASession = R"(set pagesize 20 linesize 70 feedback 1
define fruit = 'quince'
create table crop(orchard varchar(20), fruit varchar(10), crates integer, paid numeric(8,2));
insert into crop values ('North', '&fruit', 12, 40.5);
insert into crop values ('North', 'pear', 3, 9.75);
insert into crop values ('South', 'plum', 7, 21);
commit;
column paid format $999.99 heading 'Paid|so far'
column orchard new_value last_orchard
break on orchard skip 1 on report
compute sum avg of crates paid on orchard report
ttitle left 'Crops' right 'Page' sql.pno
btitle center 'end of' last_orchard
spool FOLDER/crop.lst
select * from crop order by orchard;
spool off
variable total number
begin
  select sum(crates) into :total from crop;
end;
/
print total
set markup html on
select orchard, fruit from crop where crates > :total / 10;
set markup html off
describe crop
store set FOLDER/settings.sql create
save FOLDER/last.sql create
select * from nowhere;
show all
copy from /@sqlite:DATABASE to /@sqlite:FOLDER/other.db create crop2 using select * from crop
clear breaks computes columns
ttitle off
btitle off
prompt done
)";

std::string withPaths(std::string script, const TempFolder& folder) {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"DATABASE", folder.path("crops.db")}, {"FOLDER", folder.path()}}) {
        for (std::size_t at; (at = script.find(name)) != std::string::npos;)
            script.replace(at, name.size(), value);
    }
    return script;
}

struct ScriptRun {
    bool started = false;
    std::string output;
    std::size_t allocations = 0;
    std::size_t writes = 0;
};

/// Runs the script in a fresh session whose `failingAllocation`th allocation, or `failingWrite`th write, fails.
ScriptRun runFailing(std::size_t failingAllocation, std::size_t failingWrite) {
    const TempFolder folder;
    ScriptRun run;
    testing::internal::CaptureStderr();
    TestSession session({.failAllocation = failingAllocation});
    const std::string startUp = testing::internal::GetCapturedStderr();
    run.started = session.started();
    if (run.started) {
        session.onWrite = [&](const WriteRequest&) { return ++run.writes != failingWrite; };
        if (session.connect("sqlite:" + folder.path("crops.db")))
            szolmExecute(session.handle(), withPaths(std::string(kEveryPartOfASession), folder).c_str());
    }
    session.terminate();
    run.output = startUp + session.output();
    run.allocations = session.allocations;
    return run;
}

std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(FailingHost, TheScriptRunsWholeWhenNothingFails) {
    const ScriptRun run = runFailing(0, 0);
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.output, HasSubstr("Crops"));
    EXPECT_THAT(run.output, HasSubstr("<table"));
    EXPECT_THAT(run.output, HasSubstr("Committed 3 rows in CROP2"));
    EXPECT_THAT(run.output, testing::EndsWith("done\n"));
}

// Whichever allocation fails, the session says so once, stops the work in hand, leaks nothing (the session's end
// checks that) and leaves the host running.
TEST(FailingHost, EveryAllocationCanFail) {
    const std::size_t needed = runFailing(0, 0).allocations;
    ASSERT_GT(needed, 0U);
    for (std::size_t failing = 1; failing <= needed; ++failing) {
        const ScriptRun run = runFailing(failing, 0);
        if (run.allocations < failing)
            break;
        EXPECT_EQ(countOf(run.output, "out of memory") + countOf(run.output, "Unable to allocate"), 1U)
            << "allocation " << failing << " of " << needed << ":\n"
            << run.output;
    }
}

// Whichever write fails, to the terminal or to the spool file, the session goes on to the end of the script.
TEST(FailingHost, EveryWriteCanFail) {
    const std::size_t needed = runFailing(0, std::numeric_limits<std::size_t>::max()).writes;
    ASSERT_GT(needed, 0U);
    // The last two writes are the closing "done" and its line end.
    for (std::size_t failing = 1; failing + 2 <= needed; ++failing) {
        const ScriptRun run = runFailing(0, failing);
        ASSERT_TRUE(run.started);
        EXPECT_THAT(run.output, testing::EndsWith("done\n")) << "write " << failing;
    }
}

} // namespace
} // namespace qorbel::test
