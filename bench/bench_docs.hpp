// The pages' blocks that show what a run of a benchmark prints (marked "bench: PROGRAM ARGS"):
// a run with those arguments copies what it prints into a file as well (through tee), and at
// its end finds every shown line, in order, in it; a line it did not print is named with its
// block, and the run ends with status 1. "PROGRAM docs-check LOG ARGS" checks the blocks of the
// run ARGS against LOG, the saved output of such a run, without running anything. The figures
// a page quotes from those blocks ("figures: PROGRAM ARGS") are checked by the pages' test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/doc_blocks.hpp"
#include "support/tempdir.hpp"

namespace bench_docs {

// The top folder of the sources, whose pages show the benchmarks' output.
inline std::filesystem::path docs_top() { return FE2D_SOURCE_DIR; }

// The run as a page's marker names it: PROGRAM and the arguments from ARGV[FIRST] on.
inline std::string run_name(const std::string& program, int argc, char** argv, int first = 1) {
    std::string run = program;
    for (int i = first; i < argc; ++i) run += std::string(" ") + argv[i];
    return run;
}

// Checks WRITTEN against the blocks showing RUN; prints what it found; 1 when a line is missing.
inline int docs_check(const std::string& run, const std::string& written) {
    int blocks = 0;
    const auto missing = test::pages::bench_output_missing(docs_top(), run, written, blocks);
    for (const auto& m : missing) std::printf("docs: %s\n", m.c_str());
    if (blocks > 0 && missing.empty())
        std::printf("docs: every line of the %d block%s showing \"%s\" was printed\n", blocks, blocks > 1 ? "s" : "",
                    run.c_str());
    std::fflush(stdout);
    return missing.empty() ? 0 : 1;
}

// "PROGRAM docs-check LOG ARGS": true when ARGV asks for it, with its status in STATUS.
inline bool docs_check_command(const std::string& program, int argc, char** argv, int& status) {
    if (argc < 3 || std::string(argv[1]) != "docs-check") return false;
    status = docs_check(run_name(program, argc, argv, 3), test::read_file(argv[2]));
    return true;
}

// While alive, what the program prints to standard output also goes into a file (when a page
// shows the run's output); check() then compares that with the pages.
class DocsTee {
public:
    explicit DocsTee(std::string run) : run_(std::move(run)) {
        int blocks = 0;
        test::pages::bench_output_missing(docs_top(), run_, "", blocks);
        if (blocks == 0) return;
        const std::string program = run_.substr(0, run_.find(' '));
        path_ = std::filesystem::temp_directory_path() / (program + "_" + std::to_string(::getpid()) + ".out");
        std::fflush(stdout);
        tee_ = ::popen(("tee '" + path_.string() + "'").c_str(), "w");
        if (!tee_) return;
        saved_ = ::dup(1);
        ::dup2(::fileno(tee_), 1);
    }
    DocsTee(const DocsTee&) = delete;
    DocsTee& operator=(const DocsTee&) = delete;
    ~DocsTee() {
        stop();
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove(path_, ignored);
    }

    // Ends the copy and checks it; 0 when no page shows the run.
    int check() {
        if (!tee_) return 0;
        stop();
        const std::string written = test::read_file(path_);
        std::filesystem::remove(path_);
        return docs_check(run_, written);
    }

private:
    void stop() {
        if (!tee_ || saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
        ::pclose(tee_);
    }

    std::string run_;
    std::filesystem::path path_;
    FILE* tee_ = nullptr;
    int saved_ = -1;
};

}  // namespace bench_docs
