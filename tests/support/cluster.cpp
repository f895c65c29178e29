/*
 * Sets up a PostgreSQL server of its own in a temporary folder, which tests can start, kill and
 * log on to. The constructor creates the data folder and its configuration but starts nothing;
 * `start` does that, and the destructor stops whatever still runs. Every tool is run through
 * `launchTool`, which builds on `launchAsOwner`, so that all of them act as the same user on the
 * same data folder. The port may change until the first successful start and is fixed from then
 * on.
 */
#include "support/cluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace qorbel::test {
namespace {

namespace fs = std::filesystem;

const std::string kSuperuser = "warden";

// Made once for each process, so the password file and the credentials given out later agree, and
// all clusters of a process share it.
const std::string& password() {
    static const std::string made = "p" + std::to_string(std::random_device()());
    return made;
}

/// Where scripts/test says, or else with the newest version that Debian has installed.
fs::path toolFolder() {
    if (const char* named = std::getenv("QORBEL_TEST_PG_BIN"))
        return named;
    // Versions are compared as numbers, because as text "9" would come after "15". A folder
    // without initdb is passed over before its name is converted.
    int newest = 0;
    for (const fs::directory_entry& version : fs::directory_iterator("/usr/lib/postgresql")) {
        if (fs::exists(version.path() / "bin/initdb"))
            newest = std::max(newest, std::stoi(version.path().filename()));
    }
    return "/usr/lib/postgresql/" + std::to_string(newest) + "/bin";
}

/// The build tree may lie in a folder that the cluster's owner cannot enter.
void copyProgram(const fs::path& to) {
    // The libraries are looked for beside the program's folder: build/bin/qorbel leads to
    // build/lib.
    const fs::path libraries = fs::path(QORBEL_PROGRAM).parent_path().parent_path() / "lib";
    fs::create_directory(to / "lib");
    fs::copy(QORBEL_PROGRAM, to / "qorbel");
    fs::copy(libraries / "libqorbel.so", to / "lib");
    fs::copy(libraries / "qorbel", to / "lib/qorbel", fs::copy_options::recursive);
}

void handOver(const fs::path& folder, const std::string& user) {
    const passwd* account = getpwnam(user.c_str());
    const auto give = [&](const fs::path& path) {
        if (account == nullptr || chown(path.c_str(), account->pw_uid, account->pw_gid) != 0)
            throw std::runtime_error("cannot give " + path.string() + " to " + user);
    };
    // The recursive iterator leaves out the folder it starts from, so that one is handed over
    // first.
    give(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        give(entry.path());
}

// The defaults describe a process that is gone: its stat file cannot be read, the line stays empty
// and nothing overwrites them.
struct ProcessState {
    char state = 'X';
    pid_t parent = 0;
};

ProcessState stateOf(const std::string& process) {
    std::string line;
    std::getline(std::ifstream("/proc/" + process + "/stat"), line);
    ProcessState found;
    // The process name stands in parentheses and may itself hold blanks or parentheses, so reading
    // starts after the last one: "42 (a) b) S 7" gives state S and parent 7.
    std::istringstream(line.substr(line.rfind(')') + 1)) >> found.state >> found.parent;
    return found;
}

} // namespace

/// Below the ports that the system hands out, so that no client takes it while the server is stopped.
std::string freePort() {
    constexpr std::uint16_t kFirst = 10'000, kLast = 19'999;
    for (std::random_device random;;) {
        const std::uint16_t port = std::uniform_int_distribution(kFirst, kLast)(random);
        const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        // The error number is kept at once, because closing the socket may change errno.
        const int refusal = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
        close(probe);
        // The port is free now but not reserved; another process can take it before the server
        // starts, which `start` allows for.
        if (refusal == 0)
            return std::to_string(port);
        // A port in use is worth another draw. Any other refusal would come back for each port and
        // keep the loop going for ever.
        if (refusal != EADDRINUSE)
            throw std::system_error(refusal, std::generic_category(), "bind");
    }
}

// PostgreSQL refuses to run as root, so under root the cluster belongs to another user; an empty
// owner means the current one.
ThrowawayCluster::ThrowawayCluster() : owner_(geteuid() == 0 ? "nobody" : ""), port_(freePort()) {
    // The password file has to exist before the folder is handed over, or the new owner would not
    // get it along with the rest.
    const std::string passwordFile = folder_.write("password", password());
    if (!owner_.empty()) {
        copyProgram(folder_.path());
        handOver(folder_.path(), owner_);
    }
    runTool("initdb", {"--no-sync", "-U", kSuperuser, "--pwfile", passwordFile, "-A", "scram-sha-256", "-E", "UTF8",
                       "--locale=C", "--wal-segsize=1"});
    configure("port = " + port_ + "\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = '" + folder_.path() +
              "'\nshared_buffers = 8MB\nfsync = off");
}

ThrowawayCluster::~ThrowawayCluster() {
    // The result is ignored, since a server that was not started or was killed makes pg_ctl fail,
    // and that is fine here.
    runProgram(launchTool("pg_ctl", {"stop", "-m", "immediate"}));
}

void ThrowawayCluster::start(const std::string& options) const {
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        // The log grows over several starts. Remembering its size limits the search below to this
        // attempt, so an old message about a taken port does not count again.
        const std::size_t logged = folder_.has("log") ? folder_.read("log").size() : 0;
        // pg_ctl's own minute is too short for a machine that runs many tests at once
        const ProgramResult result =
            runProgram(launchTool("pg_ctl", {"start", "-w", "-t", "300", "-l", folder_.path("log"), "-o", options}));
        if (result.status == 0) {
            started_ = true;
            return;
        }
        // Clusters of tests that run side by side choose their ports apart, and may choose the same one.
        const bool portTaken = folder_.read("log").find("Address already in use", logged) != std::string::npos;
        // After a first success the port must stay, because tests may already hold an identifier
        // with it. Before that, only a taken port leads to another try, five attempts in all.
        if (started_ || !portTaken || attempt == kAttempts)
            throw std::runtime_error("pg_ctl failed: " + result.output + result.errors);
        port_ = freePort();
        // This adds a second port line instead of replacing the first; the server goes by the last
        // one.
        configure("port = " + port_);
    }
}

void ThrowawayCluster::kill() const {
    // The first line of the file is the server's process number, and the conversion stops at the
    // line's end.
    const pid_t server = std::stoi(folder_.read("data/postmaster.pid"));
    // Held still, it neither starts a further process nor tells the others to leave.
    ::kill(server, SIGSTOP);
    std::vector<std::string> processes{std::to_string(server)};
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Numeric names in /proc are processes. Children go in at the front, so the server, put in
        // first, is killed last.
        if (std::isdigit(name.front()) != 0 && stateOf(name).parent == server)
            processes.insert(processes.begin(), name);
    }
    for (const std::string& process : processes) {
        ::kill(std::stoi(process), SIGKILL);
        // The signal is sent before the process is gone, so this waits for the end. A zombie
        // counts as dead: the stopped server cannot reap its children, and waiting for them to
        // vanish would hang.
        while (stateOf(process).state != 'X' && stateOf(process).state != 'Z')
            std::this_thread::yield();
    }
    // Until someone reaps the dead server, its lock files would pass for those of a live one.
    fs::remove(folder_.path("data/postmaster.pid"));
    fs::remove(folder_.path(".s.PGSQL." + port_ + ".lock"));
}

bool ThrowawayCluster::isRunning() const {
    return runProgram(launchTool("pg_ctl", {"status"})).status == 0;
}

// Settings are appended and a later line overrides an earlier one. A running server does not
// notice the change by itself, and a port takes a restart.
void ThrowawayCluster::configure(const std::string& line) const {
    folder_.write("data/postgresql.conf", folder_.read("data/postgresql.conf") + line + "\n");
}

std::string ThrowawayCluster::identifier() const {
    return "127.0.0.1:" + port_ + "/postgres";
}

std::string ThrowawayCluster::credentials() {
    return kSuperuser + "/" + password();
}

std::string ThrowawayCluster::logon() const {
    return credentials() + "@" + identifier();
}

// The launch points to this cluster's folder, so it must not outlive the cluster. With a separate
// owner it uses the copied program and libraries, as the build tree may be closed to that user.
Launch ThrowawayCluster::launchAsOwner(std::vector<std::string> arguments, std::string input) const {
    Launch launch{
        std::move(arguments), std::move(input), {"PGDATA=" + dataFolder(), "HOME=" + folder_.path()}, &folder_};
    if (!owner_.empty()) {
        launch.user = owner_;
        launch.program = folder_.path("qorbel");
        launch.environment.push_back("LD_LIBRARY_PATH=" + folder_.path("lib"));
    }
    return launch;
}

Launch ThrowawayCluster::launchTool(const std::string& name, std::vector<std::string> arguments) const {
    Launch launch = launchAsOwner(std::move(arguments));
    // Only the program is replaced; user, data folder and environment stay those of the owner.
    launch.program = toolFolder() / name;
    return launch;
}

void ThrowawayCluster::runTool(const std::string& name, std::vector<std::string> arguments) const {
    const ProgramResult result = runProgram(launchTool(name, std::move(arguments)));
    if (result.status != 0)
        throw std::runtime_error(name + " failed: " + result.output + result.errors);
}

} // namespace qorbel::test
