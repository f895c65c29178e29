// A connection through the call interface alone, for testing the layer and its drivers.
#pragma once

#include "kvx/statement.h"

#include <map>
#include <string>
#include <vector>

namespace qorbel::test {

class Client {
public:
    /// Logs on with a connect string, and throws when that fails.
    explicit Client(std::string_view connectString, KvxAccess access = KvxAccess::Full);

    /// Prepares into `statement`, binds the placeholders that `variables` has, and executes.
    KvxStatus execute(std::string_view sql, KvxExecuteMode mode = KvxExecuteMode::Default,
                      KvxOrigin origin = KvxOrigin::User);

    /// Executes, and returns the rows of the query or of all its implicit results as `fetch` does; "error N" when it
    /// fails.
    std::string run(std::string_view sql, KvxOrigin origin = KvxOrigin::User);

    /// The remaining rows joined by ", ", their values by "|", NULL as "<null>"; last, "error N" for a failed fetch.
    std::string fetch(KvxStatement& from);

    /// Takes the waiting lines of server output, in the same form.
    std::string output();

    /// The codes of the error handle's records.
    std::vector<int> codes() const;

    /// Sets a variable, by its name as the statements write it.
    KvxVariable& set(const std::string& name, KvxType type, const char* value = nullptr);

    KvxConnection connection;
    KvxError error;
    KvxStatement statement;
    std::map<std::string, KvxVariable> variables;
};

} // namespace qorbel::test
