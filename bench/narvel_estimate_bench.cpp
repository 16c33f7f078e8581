// Benchmark of ADAPT's error estimate on figures that are not parallelograms: problem 7
// (OMEGA 4, EPS = MU = 1, every side Dirichlet) on the parallelogram (0,0), (2,0), (2.3,1),
// (0.3,1), on the quadrilateral (0,0), (2,0), (2.5,1.2), (0.3,1), which is none, and on two
// curved figures: the rectangle [0,2] x [0,1] with its top bent into a quarter circle, and
// the quarter annulus of examples/narvel-annulus; each cut into 2 x 2 elements of order 2 or
// 3, solved and estimated on 4 to 1024 elements.
//   1. The figure table, per figure and order: for every mesh of a uniform sequence (every
//      element broken at each step) the elements, ADAPT's estimate (the root of the sum of
//      the squared NEL,ERROR) with its rate against the elements, its three parts ERRORS
//      (the residual estimator), ERRORD (the divergence inside the elements), ERRORB (the
//      normal jumps) with the rate of ERRORD, and the L2 errors of E and of curl E against the
//      exact field.
//   2. The sequence that ADAPT makes itself (five SOLVE and ADAPT, the elements it marks):
//      elements, estimate and the errors against the exact field.
//   3. The cost: microseconds per element of ADAPT's estimate (errest and errdiv over every
//      element) and of errdiv alone on the 1024 elements of each figure at order 2, the best
//      of the repeats, in CPU time of the process.
// Each case runs in a child process of its own, in a scratch folder.
//
//   narvel_estimate_bench [repeats, default 5] [table | adapt | cost: that part only]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/estimate_sequence.hpp"
#include "square_case.hpp"

namespace {

// The process's CPU time in seconds: on a shared machine less disturbed than the wall clock.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Figure {
    const char* name;
    std::string (*input)(int p);
};

std::string parallelogram(int p) { return esttest::quadrilateral_input({{{0, 0}, {2, 0}, {2.3, 1}, {0.3, 1}}}, p); }
std::string quadrilateral(int p) { return esttest::quadrilateral_input({{{0, 0}, {2, 0}, {2.5, 1.2}, {0.3, 1}}}, p); }

const Figure kFigures[] = {{"parallelogram", parallelogram},
                           {"quadrilateral", quadrilateral},
                           {"arched", esttest::arched_input},
                           {"annulus", esttest::annulus_input}};

// The rows of a sequence as text, one mesh a line.
std::string rows_text(const esttest::Sequence& q) {
    if (!q.failure.empty()) {
        std::string f = q.failure;
        std::replace(f.begin(), f.end(), '\n', '|');
        return "fail " + f + "\n";
    }
    std::ostringstream o;
    o.precision(17);
    for (const esttest::Row& r : q.rows)
        o << r.elements << " " << r.total << " " << r.S << " " << r.D << " " << r.B << " " << r.errE << " " << r.errCurl << "\n";
    return o.str();
}

std::vector<esttest::Row> parse_rows(const std::string& text, std::string& failure) {
    std::vector<esttest::Row> rows;
    if (text.rfind("fail", 0) == 0 || text.empty()) {
        failure = text.empty() ? "the child wrote nothing" : text;
        return rows;
    }
    std::istringstream in(text);
    esttest::Row r;
    while (in >> r.elements >> r.total >> r.S >> r.D >> r.B >> r.errE >> r.errCurl) rows.push_back(r);
    return rows;
}

void table(const Figure& f, int p) {
    std::string failure;
    const auto rows = parse_rows(bench::run_in_case_folder([&] { return rows_text(esttest::run_sequence(f.input(p), 5, true)); }), failure);
    std::printf("\n%s, order %d, uniform steps\n", f.name, p);
    if (!failure.empty()) {
        std::printf("  the run failed: %s\n", failure.c_str());
        return;
    }
    std::printf("%8s %11s %6s %11s %11s %11s %6s %11s %11s %11s\n", "elements", "estimate", "rate", "ERRORS", "ERRORD",
                "ERRORB", "rate D", "|E-Eh|", "|curl err|", "H(curl)");
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const esttest::Row& r = rows[k];
        char rt[16] = "", rd[16] = "";
        if (k > 0) {
            std::snprintf(rt, sizeof rt, "%.2f", esttest::rate(rows, k, &esttest::Row::total));
            std::snprintf(rd, sizeof rd, "%.2f", esttest::rate(rows, k, &esttest::Row::D));
        }
        std::printf("%8d %11.4e %6s %11.4e %11.4e %11.4e %6s %11.4e %11.4e %11.4e\n", r.elements, r.total, rt, r.S, r.D, r.B,
                    rd, r.errE, r.errCurl, std::sqrt(r.errE * r.errE + r.errCurl * r.errCurl));
    }
    std::fflush(stdout);
}

void adapt_sequence(const Figure& f, int p) {
    std::string failure;
    const auto rows = parse_rows(bench::run_in_case_folder([&] { return rows_text(esttest::run_sequence(f.input(p), 5, false)); }), failure);
    std::printf("%-14s %2d ", f.name, p);
    if (!failure.empty()) {
        std::printf(" the run failed: %s\n", failure.c_str());
        return;
    }
    for (const esttest::Row& r : rows)
        std::printf(" %5d %9.3e %9.3e |", r.elements, r.total, std::sqrt(r.errE * r.errE + r.errCurl * r.errCurl));
    std::printf("\n");
    std::fflush(stdout);
}

// Microseconds per element of the estimate (errest and errdiv) and of errdiv alone, on the
// fifth mesh of the uniform sequence of F at order P.
void cost(const Figure& f, int p, int repeats) {
    const std::string line = bench::run_in_case_folder([&] {
        // Four meshes solved and estimated, every element broken after the fourth: 1024
        // elements, solved again.
        const esttest::Sequence q = esttest::run_sequence(f.input(p), 4, true, true);
        if (!q.failure.empty()) return std::string("fail\n");
        std::string result = "fail\n";
        rt::TerminalRedirect quiet;
        rt::run_main([&] {
            narvel::solve1();
            const std::vector<int> els = esttest::traversal();
            double best_all = 1e30, best_div = 1e30;
            for (int r = 0; r < repeats; ++r) {
                double t = cpu_seconds();
                for (int e : els) {
                    double s = 0, d = 0, b = 0;
                    narvel::errest(e, s);
                    narvel::errdiv(e, d, b);
                }
                best_all = std::min(best_all, cpu_seconds() - t);
                t = cpu_seconds();
                for (int e : els) {
                    double d = 0, b = 0;
                    narvel::errdiv(e, d, b);
                }
                best_div = std::min(best_div, cpu_seconds() - t);
            }
            const double n = static_cast<double>(els.size());
            result = std::to_string(els.size()) + " " + std::to_string(1e6 * best_all / n) + " " +
                     std::to_string(1e6 * best_div / n) + "\n";
        });
        return result;
    });
    long n = 0;
    double all = 0, div = 0;
    std::istringstream in(line);
    if (!(in >> n >> all >> div)) {
        std::printf("%-14s %2d  the run failed: %s", f.name, p, line.c_str());
        return;
    }
    std::printf("%-14s %2d %8ld %14.1f %14.1f\n", f.name, p, n, all, div);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string only = argc > 2 ? argv[2] : "";
    std::printf("ADAPT's estimate of problem 7 (OMEGA 4, every side Dirichlet), 2 x 2 elements to start\n");
    if (only.empty() || only == "table") {
        std::printf("rates against the number of elements; the errors are L2 norms against the exact field\n");
        for (int p : {2, 3})
            for (const Figure& f : kFigures) table(f, p);
    }
    if (only.empty() || only == "adapt") {
        std::printf("\nthe sequence ADAPT makes (five SOLVE and ADAPT): elements, estimate, H(curl) error\n");
        for (int p : {2, 3})
            for (const Figure& f : kFigures) adapt_sequence(f, p);
    }
    if (only.empty() || only == "cost") {
        std::printf("\nthe cost of the estimate, microseconds per element (best of %d)\n", repeats);
        std::printf("%-14s %2s %8s %14s %14s\n", "figure", "p", "elements", "errest+errdiv", "errdiv");
        for (const Figure& f : kFigures) cost(f, 2, repeats);
    }
    return 0;
}
