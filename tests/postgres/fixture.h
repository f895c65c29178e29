#pragma once

#include "kvx/own_statements.h"
#include "support/client.h"
#include "support/postgres.h"

#include <gmock/gmock.h>

namespace qorbel::test {

/// Comes first among the bases, as the client logs on to it.
struct FreshDatabase {
    PostgresDatabase database;
};

/// A session of the superuser's on a fresh database that holds the table crate(id).
class Postgres : public testing::Test, protected FreshDatabase, protected Client {
protected:
    Postgres() : Client(database.logon()) { database.run("create table crate (id int primary key)"); }

    /// Gives the error number, or 0.
    int logOn(const KvxLogon& logon, const std::string& identifier = {}) {
        if (KVXServerAttach(error, connection, identifier.empty() ? database.identifier() : identifier) ==
            KvxStatus::Success)
            KVXSessionBegin(error, connection, logon);
        return error.code();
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

    std::string valueOf(const std::string& name) { return variables[name].isNull ? "<null>" : variables[name].value; }

    /// What other sessions see of the table.
    std::string committed() const { return database.run("select string_agg(id::text, ' ' order by id) from crate"); }

    /// Asks the server about our session.
    static std::string activity(const std::string& column) {
        return "select " + column +
               " from pg_stat_activity where datname = current_database() and "
               "backend_type = 'client backend' and pid <> pg_backend_pid()";
    }

    std::string state() const { return database.run(activity("state")); }
};

} // namespace qorbel::test
