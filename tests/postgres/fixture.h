#pragma once

#include "kvx/own_statements.h"
#include "kvx/statement.h"
#include "support/postgres.h"

#include <gmock/gmock.h>

#include <map>

namespace qorbel::test {

/// A session of the superuser's on a fresh database that holds the table crate(id).
class Postgres : public testing::Test {
protected:
    void SetUp() override {
        database.run("create table crate (id int primary key)");
        ASSERT_EQ(logOn({database.user(), database.password()}), 0);
    }

    /// Gives the error number, or 0.
    int logOn(const KvxLogon& logon, const std::string& identifier = {}) {
        if (KVXServerAttach(error, connection, identifier.empty() ? database.identifier() : identifier) ==
            KvxStatus::Success)
            KVXSessionBegin(error, connection, logon);
        return error.code();
    }

    /// Executes a statement with `variables` bound, and leaves it in `statement`.
    KvxStatus execute(std::string_view sql, KvxExecuteMode mode = KvxExecuteMode::Default,
                      KvxOrigin origin = KvxOrigin::User) {
        KVXStmtPrepare2(error, connection, statement, sql, origin);
        for (std::size_t i = 0; i < statement.placeholders().size(); ++i)
            if (const auto variable = variables.find(statement.placeholders()[i]); variable != variables.end())
                KVXBindByPos2(error, statement, i + 1, variable->second);
        return KVXStmtExecute(error, statement, mode);
    }

    /// The rows that are left, as "a|b;c|d;" with NULL as "~", and "!" with the number of an error that ends them.
    std::string fetch(KvxStatement& rows) {
        std::string text;
        while (KVXStmtFetch(error, rows) == KvxStatus::Success) {
            for (const KvxValue& value : rows.row())
                text.append(value.isNull ? "~" : value.bytes).append("|");
            text.back() = ';';
        }
        return error.code() == 0 ? text : text + "!" + std::to_string(error.code());
    }

    /// Runs a statement, and gives its rows, each implicit result in brackets, or "!" and the error number.
    std::string run(std::string_view sql, KvxOrigin origin = KvxOrigin::User) {
        if (!kvxSucceeded(execute(sql, KvxExecuteMode::Default, origin)))
            return "!" + std::to_string(error.code());
        std::string text = fetch(statement);
        for (KvxStatement result;
             error.code() == 0 && KVXStmtGetNextResult(error, statement, result) == KvxStatus::Success;)
            text += "[" + fetch(result) + "]";
        return text;
    }

    /// Runs statements in turn, each of which must give what stands beside it.
    void expectRuns(std::initializer_list<std::pair<std::string_view, std::string_view>> steps) {
        for (const auto& [sql, expected] : steps)
            EXPECT_EQ(run(sql), expected) << sql << "\n" << errorText();
    }

    std::string errorText() const {
        std::string text;
        for (const KvxErrorRecord& record : error.records)
            text += record.text + "\n";
        return text;
    }

    std::string output() {
        std::string text;
        for (std::string_view line; KVXOutputGetLine(error, connection, line) == KvxStatus::Success;)
            text.append(line).append("\n");
        return text;
    }

    KvxVariable& declare(const std::string& name, KvxType type, const char* value = nullptr) {
        return variables[name] = {.type = type, .isNull = value == nullptr, .value = value != nullptr ? value : ""};
    }

    std::string valueOf(const std::string& name) { return variables[name].isNull ? "~" : variables[name].value; }

    /// What other sessions see of the table.
    std::string committed() const { return database.run("select string_agg(id::text, ' ' order by id) from crate"); }

    /// Asks the server about our session.
    static std::string activity(const std::string& column) {
        return "select " + column +
               " from pg_stat_activity where datname = current_database() and "
               "backend_type = 'client backend' and pid <> pg_backend_pid()";
    }

    std::string state() const { return database.run(activity("state")); }

    PostgresDatabase database;
    KvxConnection connection;
    KvxError error;
    KvxStatement statement;
    std::map<std::string, KvxVariable> variables;
};

} // namespace qorbel::test
