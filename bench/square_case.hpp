// One benchmark case of narvel, run in a forked child so that every case starts from fresh
// global blocks: the child works in its own folder "case-<pid>" (for a case on the unit
// square holding the square's "files/input" and "files/debug"), with standard error
// silenced, and hands its result back to the parent as one line of text.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "square_input.hpp"

namespace bench {

// `body` runs in a forked child, in a fresh folder "case-<pid>" below the current one that
// holds an empty "files", with standard error silenced, and returns the result line (ending
// in a newline); the parent gets that line back, or "" when the child wrote nothing.
template <class Body>
std::string run_in_case_folder(Body body) {
    namespace fs = std::filesystem;
    int fd[2];
    if (pipe(fd) != 0) throw std::runtime_error("pipe");
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const fs::path dir = fs::current_path() / ("case-" + std::to_string(getpid()));
        fs::create_directories(dir / "files");
        fs::current_path(dir);
        std::fflush(stderr);
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 2);
        const std::string line = body();
        fs::current_path(dir.parent_path());
        fs::remove_all(dir);
        if (write(fd[1], line.data(), line.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    std::string text;
    char buf[4096];
    for (ssize_t k; (k = read(fd[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(k));
    close(fd[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return text;
}

// `body` runs in the case's folder, which holds the square's "files/input" and "files/debug".
template <class Body>
std::string run_square_case(bool triangles, int K, int M, int p, long mfrsol, Body body) {
    return run_in_case_folder([&] {
        std::ofstream("files/input") << square_input(triangles, K, M, p, mfrsol);
        std::ofstream("files/debug") << "NRBREAKS=0\n";
        return body();
    });
}

}  // namespace bench
