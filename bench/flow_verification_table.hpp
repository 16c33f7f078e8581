// The verification benchmark's common parts: the last dump a run names and the table of errors
// per mesh with the observed rates (log2 of the ratio of the errors of successive meshes, each
// twice as fine as the one before).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace flow_bench {

// The program the cases run: the built bostra, or another build given on the command line
// ("bostra PATH"), to compare two builds case by case.
inline std::string& bench_bostra() {
    static std::string path = test::bostra_exe();
    return path;
}

// The last dump a run names.
inline std::string last_dump(const std::string& out) {
    std::string last;
    std::size_t at = 0;
    const std::string key = " STORING IN TAPE";
    while ((at = out.find(key, at)) != std::string::npos) {
        last = "TAPE" + out.substr(at + key.size(), 1);
        at += key.size();
    }
    return last;
}

struct Row {
    int N;
    double seconds;
    std::vector<double> errors;
};

inline void print_table(const char* title, const std::vector<const char*>& names, const std::vector<Row>& rows) {
    std::printf("\n%s\n%6s %9s", title, "N", "seconds");
    for (const char* n : names) std::printf(" %11s", n);
    std::printf("\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::printf("%6d %9.2f", rows[r].N, rows[r].seconds);
        for (double e : rows[r].errors) std::printf(" %11.3e", e);
        std::printf("\n");
        if (r == 0) continue;
        std::printf("%6s %9s", "rate", "");
        for (std::size_t k = 0; k < names.size(); ++k)
            std::printf(" %11.2f", std::log2(rows[r - 1].errors[k] / rows[r].errors[k]));
        std::printf("\n");
    }
}

}  // namespace flow_bench
