/*
 * Turns calls of the call interface into short strings that a test can compare. The constructor
 * attaches and logs on; after that, statements go through prepare, bind and execute, and their
 * rows through fetch. All calls share one error handle, whose records tell a plain end from a
 * failure, so it has to be read before the next call.
 */
#include "support/client.h"

#include <stdexcept>

namespace qorbel::test {
namespace {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    // The first part is known by its address, not by an empty result, so an empty first part keeps
    // its separator: "" and "a" joined by "|" give "|a".
    for (const std::string& part : parts)
        joined.append(&part == parts.data() ? "" : separator).append(part);
    return joined;
}

std::string describe(const KvxError& error) {
    return "error " + std::to_string(error.code());
}

} // namespace

Client::Client(std::string_view connectString, KvxAccess access) {
    const KvxConnectString parts = kvxConnStringParse2(connectString).value();
    const KvxLogon logon{parts.user, parts.password, parts.edition, parts.asCode, parts.user == "/"};
    connection.setAccess(access);
    // The session is begun only if the attach succeeded, so the first record belongs to the step
    // that failed.
    if (!kvxSucceeded(KVXServerAttach(error, connection, parts.identifier)) ||
        !kvxSucceeded(KVXSessionBegin(error, connection, logon)))
        throw std::runtime_error(error.records.at(0).text);
}

KvxStatus Client::execute(std::string_view sql, KvxExecuteMode mode, KvxOrigin origin) {
    if (const KvxStatus status = KVXStmtPrepare2(error, connection, statement, sql, origin); !kvxSucceeded(status))
        return status;
    // Positions count from 1 and the index from 0. A placeholder without a variable is passed over
    // and stays unbound, which lets a test execute with a bind missing.
    for (std::size_t index = 0; index < statement.placeholders().size(); ++index) {
        if (const auto variable = variables.find(statement.placeholders()[index]); variable != variables.end())
            KVXBindByPos2(error, statement, index + 1, variable->second);
    }
    return KVXStmtExecute(error, statement, mode);
}

std::string Client::run(std::string_view sql, KvxOrigin origin) {
    if (!kvxSucceeded(execute(sql, KvxExecuteMode::Default, origin)))
        return describe(error);
    if (statement.function() == KvxFunction::Select)
        return fetch(statement);
    std::vector<std::string> results;
    // The loop ends on every status but success. An empty error handle then means that there were
    // no more results; otherwise the error replaces the results gathered so far.
    for (KvxStatement result; KVXStmtGetNextResult(error, statement, result) == KvxStatus::Success;)
        results.push_back(fetch(result));
    return error.records.empty() ? join(results, "; ") : describe(error);
}

std::string Client::fetch(KvxStatement& from) {
    std::vector<std::string> rows;
    while (KVXStmtFetch(error, from) == KvxStatus::Success) {
        std::vector<std::string> values;
        // NULL gets a text of its own, since an empty value gives an empty string.
        for (const KvxValue& value : from.row())
            values.emplace_back(value.isNull ? "<null>" : value.bytes);
        rows.push_back(join(values, "|"));
    }
    // Rows fetched before the failure are kept: one row "1|a" and then error 7 give "1|a, error
    // 7".
    if (!error.records.empty())
        rows.push_back(describe(error));
    return join(rows, ", ");
}

std::string Client::output() {
    std::vector<std::string> lines;
    for (std::string_view line; KVXOutputGetLine(error, connection, line) == KvxStatus::Success;)
        lines.emplace_back(line);
    if (!error.records.empty())
        lines.push_back(describe(error));
    return join(lines, ", ");
}

std::vector<int> Client::codes() const {
    std::vector<int> found;
    for (const KvxErrorRecord& record : error.records)
        found.push_back(record.code);
    return found;
}

KvxVariable& Client::set(const std::string& name, KvxType type, const char* value) {
    // A null pointer makes the variable NULL, while "" makes it an empty value. Setting a name
    // again overwrites the same map entry, so references to it stay valid, as they do when other
    // names are added.
    return variables[name] = {.type = type, .isNull = value == nullptr, .value = value != nullptr ? value : ""};
}

} // namespace qorbel::test
