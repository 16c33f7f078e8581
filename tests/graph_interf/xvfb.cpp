// Test support: a private X server (Xvfb) started and stopped by a test.
#include "graph_interf/xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

namespace {

// The range of the servers' display numbers.
constexpr int kFirstServer = 100;
constexpr int kLastServer = 4000;

// The path of an executable found on PATH, or an empty text.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A display number from FIRST on (wrapping within [kFirstServer, kLastServer)) whose lock file
// and socket are both missing.
int free_display(int first) {
    for (int k = 0; k < kLastServer - kFirstServer; ++k) {
        const int n = kFirstServer + (first - kFirstServer + k) % (kLastServer - kFirstServer);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        struct stat st;
        if (stat(lock.c_str(), &st) != 0 && stat(socket.c_str(), &st) != 0) return n;
    }
    return first;
}

}  // namespace

// The servers run on displays of their own range: never :0 and the numbers just above it,
// which the tests that name the default display (unix:0) need free of every test's server,
// and never those of unused_display(). Each program starts its search at a place of its own;
// a number another program took between the search and the start is passed over.
std::string Xvfb::start(const std::string& screen, const std::vector<std::string>& options) {
    const std::string exe = find_on_path("Xvfb");
    if (exe.empty())
        return "Xvfb is not installed: the X11 tests need a real X server (Debian package xvfb; "
               "scripts/setup.sh installs it)";
    int n = kFirstServer + static_cast<int>(getpid() * 37L % (kLastServer - kFirstServer));
    std::string failed;
    for (int attempt = 0; attempt < 20; ++attempt) {
        n = free_display(n);
        bool busy = false;
        failed = launch(exe, n, screen, options, busy);
        if (failed.empty() || !busy) return failed;
        ++n;
    }
    return failed;
}

std::string Xvfb::launch(const std::string& exe, int display_number, const std::string& screen,
                         const std::vector<std::string>& options, bool& busy) {
    int fds[2];
    if (pipe(fds) != 0) return "cannot create a pipe for Xvfb";
    char log_name[] = "/tmp/fe2d-xvfb-XXXXXX";
    const int log_fd = mkstemp(log_name);
    if (log_fd < 0) return "cannot create the Xvfb log file";
    log_ = log_name;

    // The server writes its display number on the pipe when it is ready to accept connections.
    std::vector<std::string> args{exe,        ":" + std::to_string(display_number), "-displayfd", std::to_string(fds[1]),
                                  "-nolisten", "tcp",                       "-noreset",   "-screen",
                                  "0",         screen};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return "cannot fork for Xvfb";
    if (pid_ == 0) {
        // The server ends with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        dup2(log_fd, 1);
        dup2(log_fd, 2);
        const int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, 0);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    close(log_fd);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n')
            done = true;
        else
            number += c;
    }
    close(fds[0]);
    if (!done || number.empty()) {
        const std::string log = read_file(log_);
        stop();
        // Another server took the number after the search found it free.
        busy = log.find("already active") != std::string::npos ||
               log.find("Cannot establish any listening sockets") != std::string::npos;
        return "Xvfb did not start (server output: " + log + ")";
    }
    display_ = ":" + number;
    return {};
}

void Xvfb::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                ended = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (!log_.empty()) {
        unlink(log_.c_str());
        log_.clear();
    }
}

Xvfb::~Xvfb() { stop(); }

std::string unused_display() {
    // No server holds a display whose lock file and socket are both missing.
    for (int n = 4000; n < 5000; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        struct stat st;
        if (stat(lock.c_str(), &st) != 0 && stat(socket.c_str(), &st) != 0) return ":" + std::to_string(n);
    }
    return ":4999";
}

}  // namespace test
