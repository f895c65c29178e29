#include "kvx/postgres/cluster.h"

#include "kvx/postgres/listener.h"
#include "kvx/system.h"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace qorbel::postgres {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kServerLog = "server.log";
constexpr int kStatusNotRunning = 3;

/// How often a stop that waits for other sessions looks whether the server has gone.
constexpr std::chrono::milliseconds kStopPollInterval{100};

/// pg_ctl puts the folder's name between double quotes in a shell command.
constexpr std::string_view kSpecialInShell = "\"$`\\";

/// Empty for a file that cannot be read.
std::string readFile(const fs::path& path, std::size_t from = 0) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct Run {
    int exitCode;
    std::string output;
};

Run run(const std::vector<std::string>& command) {
    const std::vector<std::string_view> arguments(command.begin(), command.end());
    Text output(heapMemory());
    const ProcessResult result = kvxSysRunProcess(arguments, &output);
    if (result.outcome != ProcessResult::Outcome::Ended)
        throw makeFailure(kvn::kDatabaseError, fmt::format("cannot run {}: {}", command.front(),
                                                           std::generic_category().message(result.osError)));
    return {result.exitCode, std::string(output)};
}

Failure failureOf(std::string_view program, const Run& failed) {
    return makeFailure(kvn::kDatabaseError,
                       fmt::format("{} ended with status {}\n{}", program, failed.exitCode, failed.output));
}

std::string ownedFolder(KvxAccess access) {
    if (access != KvxAccess::Full)
        throw makeFailure(kvn::kNotAllowed, "a restricted session may not start or stop a cluster");
    std::string folder(kvxSysGetEnv("PGDATA").value_or(""));
    if (folder.empty())
        throw makeFailure(kvn::kNotAllowed, "only the cluster in PGDATA is started or stopped, and PGDATA is not set");
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0 && status.st_uid != geteuid())
        throw makeFailure(kvn::kNotAllowed, "only the owner of " + folder + " may start or stop that cluster");
    if (readFile(fs::path(folder) / "PG_VERSION").empty())
        throw makeFailure(kvn::kNotAllowed, "PGDATA names " + folder + ", which holds no cluster");
    if (folder.find_first_of(kSpecialInShell) != folder.npos)
        throw makeFailure(kvn::kNotAllowed, fmt::format("PGDATA must hold none of {}", kSpecialInShell));
    return folder;
}

const char* wordFor(StopMode mode) {
    return mode == StopMode::Smart ? "smart" : mode == StopMode::Fast ? "fast" : "immediate";
}

} // namespace

Cluster::Cluster(KvxAccess access) : folder_(ownedFolder(access)) {
    recallLastStart();
    // Debian keeps the programs of each version in a folder of their own, and none of them on PATH.
    programFolders_.push_back("/usr/lib/postgresql/" + firstLine(readFile(fs::path(folder_) / "PG_VERSION")) + "/bin");
}

/// The server notes its command line as `program "word" "word"`.
void Cluster::recallLastStart() {
    const std::string line = firstLine(readFile(fs::path(folder_) / "postmaster.opts"));
    std::size_t at = line.find(" \"");
    if (const fs::path server = line.substr(0, at); server.is_absolute())
        programFolders_.push_back(server.parent_path());

    // The folder that it names is left out: in a copy of a cluster, it is that of the original.
    for (bool isFolder = false; at != line.npos && at + 2 < line.size();) {
        const std::size_t start = at + 2;
        const std::size_t end = std::min(line.find("\" \"", start), line.size() - 1);
        const std::string word = line.substr(start, end - start);
        if (!std::exchange(isFolder, word == "-D") && !word.starts_with("-D"))
            options_.push_back(word);
        at = end + 1;
    }
}

std::string Cluster::program(std::string_view name) const {
    for (const std::string& folder : programFolders_) {
        if (const fs::path path = fs::path(folder) / name; access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::string(name);
}

/// The value that a setting will have when the cluster is started.
std::string Cluster::setting(std::string_view name) const {
    std::vector<std::string> command{program("postgres"), "-C", std::string(name), "-D", folder_};
    command.insert(command.end(), options_.begin(), options_.end());
    Run asked = run(command);
    if (asked.exitCode != 0)
        throw failureOf("postgres", asked);
    // The value is the last line; remarks on the configuration may come before it.
    if (asked.output.ends_with('\n'))
        asked.output.pop_back();
    return asked.output.substr(asked.output.rfind('\n') + 1);
}

Failure Cluster::anotherServer() const {
    return makeFailure(kvn::kNotAllowed, "this server is not the cluster in PGDATA, " + folder_);
}

void Cluster::requireListenerAt(const Address& address) const {
    std::error_code unreadable;
    const bool listens = address.port == setting("port") &&
                         (isSocketFolder(address.host) ? hasSocketIn(setting("unix_socket_directories"), address.host)
                                                       : listensOn(setting("listen_addresses"), address.host));
    if (!listens || !fs::equivalent(setting("data_directory"), folder_, unreadable))
        throw anotherServer();
}

void Cluster::requireLockFile(std::string_view lockFile) const {
    if (lockFile.empty() || lockFile != readFile(fs::path(folder_) / kLockFile))
        throw anotherServer();
}

bool Cluster::isRunning() const {
    const Run status = run({program("pg_ctl"), "status", "-D", folder_});
    if (status.exitCode != 0 && status.exitCode != kStatusNotRunning)
        throw failureOf("pg_ctl", status);
    return status.exitCode == 0;
}

void Cluster::start() const {
    Text options(heapMemory());
    for (const std::string& option : options_)
        kvxSysQuoteForShell(options += ' ', option);
    const fs::path log = fs::path(folder_) / kServerLog;
    std::error_code missing;
    const std::uintmax_t logSize = fs::file_size(log, missing);

    Run started = run({program("pg_ctl"), "start", "-w", "-s", "-D", folder_, "-l", log, "-o", std::string(options)});
    if (started.exitCode == 0)
        return;
    started.output += readFile(log, missing ? 0 : logSize);
    throw failureOf("pg_ctl", started);
}

/// As pg_ctl judges it: the server has gone when its lock file has, or when no process has the number in it.
bool Cluster::hasStopped() const {
    const std::string lockFile = readFile(fs::path(folder_) / kLockFile);
    pid_t server = 0;
    std::from_chars(lockFile.data(), lockFile.data() + lockFile.size(), server);
    return server <= 0 || ::kill(server, 0) != 0;
}

void Cluster::stopAfterLastSession(CancelFlag& cancel) const {
    // pg_ctl's own wait gives up after a time, and leaves the server shutting down all the same.
    const Run told = run({program("pg_ctl"), "stop", "-W", "-s", "-D", folder_, "-m", wordFor(StopMode::Smart)});
    if (told.exitCode != 0)
        throw failureOf("pg_ctl", told);
    while (!hasStopped()) {
        if (cancel.exchange(false))
            throw makeFailure(kvn::kCancelled, "no longer waiting for the other sessions to end; the instance lets no "
                                               "new session in, and stops when the last one ends");
        std::this_thread::sleep_for(kStopPollInterval);
    }
}

void Cluster::stop(StopMode mode) const {
    const Run stopped = run({program("pg_ctl"), "stop", "-w", "-s", "-D", folder_, "-m", wordFor(mode)});
    if (stopped.exitCode != 0)
        throw failureOf("pg_ctl", stopped);
}

} // namespace qorbel::postgres
