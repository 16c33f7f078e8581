// Test support: runs a built program with a scripted standard input and collects its output.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace test {

namespace {

// Reads what the program wrote to FD (its standard output when FD is OUT, else its standard
// error) into R; the stream is closed at its end.
void collect(int fd, int out, RunResult& r, bool& out_open, bool& err_open) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        (fd == out ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
    } else if (fd == out) {
        out_open = false;
    } else {
        err_open = false;
    }
}

// The program's argument list for execv: its path, ARGS, and the closing null.
std::vector<char*> argument_list(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

RunResult run_program(const std::string& exe, const std::string& input, const std::vector<std::string>& args,
                      int timeout_seconds, Stdout stdout_mode) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    // The argument list is made before the fork: the child of a process with other threads
    // (a test that reads the program's window while it runs) may only make calls that need no
    // lock until it execs, and an allocation takes the allocator's lock, which another thread
    // may have held at the fork. The child would then wait for ever.
    std::vector<char*> argv = argument_list(exe, args);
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
                collect(p.fd, out[0], r, out_open, err_open);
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

RunResult run_program_typed(const std::string& exe, const std::string& input, const std::vector<std::string>& args,
                            int timeout_seconds) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo-terminal");
    const std::string slave_name = ptsname(master);
    int held = -1;
    {
        // The line discipline as a program that reads lines wants it, with nothing of its own
        // added: lines are handed over whole, but no byte is echoed, translated or taken as a
        // signal, an erase or a stop, except the end-of-file key.
        const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0) throw std::runtime_error("cannot open " + slave_name);
        termios t{};
        tcgetattr(slave, &t);
        t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | IUCLC | IMAXBEL);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
        t.c_lflag |= ICANON;
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        for (int c : {VINTR, VQUIT, VERASE, VKILL, VSTART, VSTOP, VSUSP, VEOL, VEOL2, VREPRINT, VWERASE, VLNEXT,
                      VDISCARD})
            t.c_cc[c] = _POSIX_VDISABLE;
        t.c_cc[VEOF] = 4;
        tcsetattr(slave, TCSANOW, &t);
        // The test keeps the terminal open while the program runs: the terminal never hangs up
        // before the program has opened it, or after it has closed it.
        held = slave;
    }
    int out[2], err[2];
    if (pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    std::vector<char*> argv = argument_list(exe, args);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A session of its own, with the terminal as its controlling terminal, as a shell
        // would start it.
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0) _exit(127);
        dup2(slave, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {slave, held, master, out[0], out[1], err[0], err[1]}) close(fd);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string typed = input;
    typed += '\x04';
    if (!input.empty() && input.back() != '\n') typed += '\x04';
    RunResult r;
    std::size_t written = 0;
    bool out_open = true, err_open = true, master_open = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    signal(SIGPIPE, SIG_IGN);
    while (out_open || err_open) {
        std::vector<pollfd> fds;
        if (master_open) fds.push_back({master, static_cast<short>(POLLIN | (written < typed.size() ? POLLOUT : 0)), 0});
        if (out_open) fds.push_back({out[0], POLLIN, 0});
        if (err_open) fds.push_back({err[0], POLLIN, 0});
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            r.timed_out = true;
            break;
        }
        // The terminal's queue takes a line at most as long as its buffer: what does not fit is
        // typed when the program has read some. Poll a little at a time, since a full queue
        // does not always say when it has room again.
        const int wait = static_cast<int>(std::min<long long>(left.count(), 50));
        if (poll(fds.data(), fds.size(), wait) < 0) continue;
        for (auto& p : fds) {
            if (p.fd == master) {
                if (written < typed.size()) {
                    ssize_t n = write(master, typed.data() + written, typed.size() - written);
                    if (n > 0) written += static_cast<std::size_t>(n);
                }
                if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                    // Nothing is echoed; whatever the terminal gives back is drained.
                    char buf[4096];
                    ssize_t n = read(master, buf, sizeof buf);
                    if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) master_open = false;
                }
                continue;
            }
            if (!p.revents) continue;
            collect(p.fd, out[0], r, out_open, err_open);
        }
    }
    close(master);
    close(held);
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
