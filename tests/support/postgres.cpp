/*
 * Gives a test a database with a unique name on a running server, and drops it with the object.
 * Two connections share the work: server_ is attached to "postgres" and creates and drops the
 * database, while database_ is attached to the new one and runs the test's statements. Their
 * results are turned into text, which waitFor compares with what the test expects. The address and
 * the superuser's logon come from environment variables.
 */
#include "support/postgres.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace qorbel::test {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string serverVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        throw std::runtime_error(name + " is not set: this test needs the server that scripts/test starts");
    return value;
}

Result execute(PGconn* connection, const std::string& sql) {
    // The result is owned from the start, so it is also freed when the status check throws.
    Result result(PQexec(connection, sql.c_str()), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQerrorMessage(connection));
    return result;
}

// The process number and the time keep test processes apart, and the counter keeps names within
// one process apart. The name consists of lower-case letters, digits and underscores, so SQL takes
// it without quotes.
std::string uniqueName() {
    static std::atomic<int> count = 0;
    return "test_" + std::to_string(getpid()) + "_" + std::to_string(std::time(nullptr)) + "_" +
           std::to_string(++count);
}

} // namespace

PostgresDatabase::PostgresDatabase() : name_(uniqueName()), server_(connect("postgres")), database_(nullptr, PQfinish) {
    execute(server_.get(), "create database " + name_);
    database_ = connect(name_);
}

// The order matters: the roles hold grants inside the database, and the server refuses to drop
// them while those exist. PQexec is called directly because execute would throw out of the
// destructor.
PostgresDatabase::~PostgresDatabase() {
    database_.reset();
    PQclear(PQexec(server_.get(), ("drop database " + name_ + " with (force)").c_str()));
    for (const std::string& user : users_)
        PQclear(PQexec(server_.get(), ("drop role " + user).c_str()));
}

PostgresDatabase::Connection PostgresDatabase::connect(const std::string& database) {
    Connection connection(PQsetdbLogin("127.0.0.1", port().c_str(), "-c client_min_messages=error", nullptr,
                                       database.c_str(), user().c_str(), password().c_str()),
                          PQfinish);
    // libpq also returns a connection object for a failed attempt, which holds the message and is
    // still freed by its owner.
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

std::string PostgresDatabase::user() {
    return serverVariable("QORBEL_TEST_PG_USER");
}

std::string PostgresDatabase::password() {
    return serverVariable("QORBEL_TEST_PG_PASSWORD");
}

std::string PostgresDatabase::port() {
    return serverVariable("QORBEL_TEST_PG_PORT");
}

std::string PostgresDatabase::identifier() const {
    return "127.0.0.1:" + port() + "/" + name_;
}

std::string PostgresDatabase::logon() const {
    return user() + "/" + password() + "@" + identifier();
}

std::string PostgresDatabase::addUser(const std::string& password) {
    // The name is noted before the role is made, so the destructor also tries to drop it when a
    // later step fails.
    const std::string user = users_.emplace_back(uniqueName());
    run("create user " + user + " password $$" + password + "$$; grant all on schema public to " + user);
    return user;
}

std::vector<std::string> PostgresDatabase::rows(const std::string& sql) const {
    const Result result = execute(database_.get(), sql);
    std::vector<std::string> lines;
    // A row of 1, NULL and x becomes "1||x", since libpq gives an empty text for NULL.
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        std::string& line = lines.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column)
            line.append(column > 0 ? "|" : "").append(PQgetvalue(result.get(), row, column));
    }
    return lines;
}

std::string PostgresDatabase::run(const std::string& sql) const {
    std::string text;
    for (const std::string& line : rows(sql))
        text.append(line).append("\n");
    // Cuts the last newline. Without rows, size() - 1 wraps round to the largest value, and substr
    // returns the empty text.
    return text.substr(0, text.size() - 1);
}

bool PostgresDatabase::waitFor(const std::string& sql, const std::string& expected) const {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The query runs at least once, and an error in it throws from run at once instead of counting
    // as a mismatch.
    while (run(sql) != expected) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void PostgresDatabase::dropOtherConnections() const {
    // The second argument has the server wait up to 30,000 milliseconds for each process to end.
    // The connection that asks is left out, as it must live to get the answer.
    run("select pg_terminate_backend(pid, 30000) from pg_stat_activity "
        "where datname = current_database() and pid <> pg_backend_pid()");
}

} // namespace qorbel::test
