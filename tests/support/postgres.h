// Databases on the PostgreSQL server that scripts/test starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace qorbel::test {

/// An empty database of its own, dropped at the end with the roles made by addUser.
/// Everything here throws when the server cannot be reached or refuses, so that the test fails.
class PostgresDatabase {
public:
    PostgresDatabase();
    ~PostgresDatabase();

    /// The server's superuser.
    static std::string user();
    static std::string password();
    static std::string port();

    const std::string& name() const { return name_; }

    /// 127.0.0.1:port/name
    std::string identifier() const;

    /// user/password@identifier, for the superuser.
    std::string logon() const;

    /// Makes an ordinary user, who may create tables here, and returns its name.
    std::string addUser(const std::string& password);

    /// Runs statements on a connection of the test's own, which commits each call, and returns the rows of the last:
    /// values joined by '|', NULL as an empty text.
    std::vector<std::string> rows(const std::string& sql) const;

    /// The same rows joined by newlines.
    std::string run(const std::string& sql) const;

    /// Polls until the query gives `expected`; false when that takes more than half a minute.
    bool waitFor(const std::string& sql, const std::string& expected) const;

    /// Has the server end every other connection to this database, as a crash would, and waits until they are gone.
    void dropOtherConnections() const;

private:
    using Connection = std::unique_ptr<pg_conn, void (*)(pg_conn*)>;
    static Connection connect(const std::string& database);

    std::string name_;
    std::vector<std::string> users_;
    Connection server_;
    Connection database_;
};

} // namespace qorbel::test
