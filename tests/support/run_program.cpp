// Test support: runs a built program with a scripted standard input and collects its output.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace test {

RunResult run_program(const std::string& exe, const std::string& input, const std::vector<std::string>& args,
                      int timeout_seconds, Stdout stdout_mode) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    // The argument list is made before the fork: the child of a process with other threads
    // (a test that reads the program's window while it runs) may only make calls that need no
    // lock until it execs, and an allocation takes the allocator's lock, which another thread
    // may have held at the fork. The child would then wait for ever.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (stdout_mode == Stdout::closed) close(1);
        if (stdout_mode == Stdout::broken_pipe) {
            int gone[2];
            if (pipe(gone) != 0) _exit(127);
            close(gone[0]);
            dup2(gone[1], 1);
            close(gone[1]);
        }
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    RunResult r;
    std::size_t written = 0;
    bool in_open = true;
    if (input.empty()) {
        close(in[1]);
        in_open = false;
    }
    bool out_open = true, err_open = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    signal(SIGPIPE, SIG_IGN);
    while (out_open || err_open) {
        std::vector<pollfd> fds;
        if (in_open) fds.push_back({in[1], POLLOUT, 0});
        if (out_open) fds.push_back({out[0], POLLIN, 0});
        if (err_open) fds.push_back({err[0], POLLIN, 0});
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            r.timed_out = true;
            break;
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) continue;
        for (auto& p : fds) {
            if (!p.revents) continue;
            if (p.fd == in[1]) {
                ssize_t n = write(in[1], input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 || written == input.size()) {
                    close(in[1]);
                    in_open = false;
                }
            } else {
                char buf[4096];
                ssize_t n = read(p.fd, buf, sizeof buf);
                std::string& dst = p.fd == out[0] ? r.out : r.err;
                if (n > 0) {
                    dst.append(buf, static_cast<std::size_t>(n));
                } else {
                    if (p.fd == out[0]) out_open = false;
                    else err_open = false;
                }
            }
        }
    }
    if (in_open) close(in[1]);
    close(out[0]);
    close(err[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string narvel_exe() { return FE2D_NARVEL_EXE; }
std::string bostra_exe() { return FE2D_BOSTRA_EXE; }
std::string quenby_exe() { return FE2D_QUENBY_EXE; }

std::vector<Program> bostra_and_quenby() { return {{"bostra", bostra_exe()}, {"quenby", quenby_exe()}}; }

}  // namespace test
