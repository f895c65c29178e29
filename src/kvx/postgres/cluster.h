// The cluster in PGDATA, as its owner sees it from outside: through its files and PostgreSQL's own programs.
#pragma once

#include "kvx/postgres/logon.h"

namespace qorbel::postgres {

enum class StopMode { Smart, Fast, Immediate };

class Cluster {
public:
    /// Throws unless PGDATA names a cluster that belongs to this process's user, and `access` is full: whoever sits at
    /// a restricted session is not taken for that user.
    explicit Cluster(KvxAccess access);

    /// Throws unless the cluster, once started, is what answers at `address`.
    void requireListenerAt(const Address& address) const;

    /// Throws unless `lockFile`, a server's own reading of its kLockFile, is this cluster's. It tells the process, the
    /// folder, the port and the time of the start, so not even a copy of the cluster has the same.
    void requireLockFile(std::string_view lockFile) const;

    bool isRunning() const;

    /// Starts the server with the options of its last start, and waits until it takes connections.
    void start() const;

    /// Waits until the server has gone.
    void stop(StopMode mode) const;

    /// Tells the server to stop once its last session has ended, and waits for that however long it takes. Throws
    /// when `cancel` is raised first; the server then still refuses new sessions and stops when the last one ends.
    void stopAfterLastSession(CancelFlag& cancel) const;

    static constexpr char kLockFile[] = "postmaster.pid";

private:
    void recallLastStart();
    bool hasStopped() const;
    std::string program(std::string_view name) const;
    std::string setting(std::string_view name) const;
    Failure anotherServer() const;

    std::string folder_;
    std::vector<std::string> programFolders_; ///< Where to look before PATH.
    std::vector<std::string> options_;
};

} // namespace qorbel::postgres
