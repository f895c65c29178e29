/*
 * Asks the server for a statement's plan and returns it as text, one line per row. The statement
 * goes through sendBound, whose callback picks the way: plain EXPLAIN with the arguments when
 * there are none or one has a value, else a prepared statement explained with a generic plan. The
 * callback leaves its result in a captured variable, which is read after sendBound returns.
 */
#include "kvx/postgres/plan.h"

#include "kvx/postgres/binding.h"

#include <algorithm>
#include <exception>

namespace qorbel::postgres {
namespace {

constexpr const char* kPreparedName = "qorbel_plan";

/// The plan for any values. The one for NULLs would only say that no row can match.
Result genericPlanOf(Session& session, Command command) {
    // Needs at least one argument, which planOf checks; three give "NULL, NULL, NULL".
    std::string nulls = "NULL";
    for (std::size_t i = 1; i < command.arguments.size(); ++i)
        nulls += ", NULL";
    const Command explain{std::string("EXPLAIN EXECUTE ") + kPreparedName + "(" + nulls + ")"};
    const Command deallocate{std::string("DEALLOCATE ") + kPreparedName};
    command.kind = Command::Kind::Prepare;
    command.preparedName = kPreparedName;
    session.run({command}, Effect::None);

    Result plan;
    std::exception_ptr failure;
    session.beginBlock();
    try {
        // SET LOCAL ends with the transaction, so the session's own plan_cache_mode survives.
        plan = session.run({{"SET LOCAL plan_cache_mode = force_generic_plan"}, explain}, Effect::Holds);
    } catch (const Failure&) {
        failure = std::current_exception();
    }
    // The block is undone first, since a failed transaction would refuse DEALLOCATE. The failure
    // waits until the name is free again for the next call.
    session.undoBlock();
    session.run({deallocate}, Effect::None);
    if (failure)
        std::rethrow_exception(failure);
    return plan;
}

} // namespace

std::vector<std::string> planOf(Session& session, const Request& request) {
    Result plan;
    sendBound(session, {request}, [&](const Command& command) {
        const bool unbound = !command.arguments.empty() &&
                             std::none_of(command.arguments.begin(), command.arguments.end(),
                                          [](const Argument& argument) { return argument.value.has_value(); });
        // With a list of options here, the statement's text cannot add ANALYZE.
        plan = unbound ? genericPlanOf(session, command)
                       : session.run({{"EXPLAIN (COSTS) " + command.sql, command.arguments}}, Effect::None);
        return Outcome{};
    });
    std::vector<std::string> lines;
    lines.reserve(PQntuples(plan.get()));
    for (int row = 0; row < PQntuples(plan.get()); ++row)
        lines.emplace_back(valueAt(plan.get(), row, 0).bytes);
    return lines;
}

} // namespace qorbel::postgres
