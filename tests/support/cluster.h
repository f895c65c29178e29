// A PostgreSQL cluster of a test's own, which it may stop, start and kill.
#pragma once

#include "support/program.h"

namespace qorbel::test {

/// A new cluster on a free loopback port, stopped at first and removed at the end of the scope. It belongs to the
/// tests' user, or to "nobody" when that is root, whom PostgreSQL refuses. Everything here throws when it fails.
class ThrowawayCluster {
public:
    ThrowawayCluster();
    ~ThrowawayCluster();

    /// Starts the server, with further options for its command line. At the first start, a port that another test's
    /// cluster has taken meanwhile is given up for a free one.
    void start(const std::string& options = "") const;

    /// Sends SIGKILL to the server and all its processes, and waits until they are dead. It can be started again.
    void kill() const;

    bool isRunning() const;

    /// Adds a line to the configuration, for the next start.
    void configure(const std::string& line) const;

    /// The folder that holds the server's socket, and PGDATA.
    const TempFolder& folder() const { return folder_; }
    std::string dataFolder() const { return folder_.path("data"); }
    const std::string& port() const { return port_; }

    /// 127.0.0.1:port/postgres
    std::string identifier() const;

    /// user/password of the superuser, and the same with @identifier.
    static std::string credentials();
    std::string logon() const;

    /// How to run the program as the cluster's owner, with PGDATA set.
    Launch launchAsOwner(std::vector<std::string> arguments, std::string input = "") const;

private:
    Launch launchTool(const std::string& name, std::vector<std::string> arguments) const;
    void runTool(const std::string& name, std::vector<std::string> arguments) const;

    TempFolder folder_;
    std::string owner_;            ///< Empty for the tests' own user.
    mutable std::string port_;     ///< changes only before the first start
    mutable bool started_ = false; ///< once, so that the port stays
};

/// A loopback port on which nothing listens.
std::string freePort();

} // namespace qorbel::test
