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
//   4. A field singular at re-entrant corners ("corner"): five unit squares in a U, one element
//      each, problem 1 at OMEGA 1 (y = 0 Dirichlet, the other sides natural, where the data are
//      curl E = 1): the estimate and its three parts under uniform refinement (orders 2 and 3,
//      5 to 1280 elements) and along twelve SOLVE and ADAPT (order 2), with what the elements
//      touching the two corners carry of each part.
// Each case runs in a child process of its own, in a scratch folder. A run whose output a page
// shows (a block marked "bench: narvel_estimate_bench ARGS") finds the block's lines in what it
// printed and ends with status 1 when one is missing (bench_docs.hpp);
// "narvel_estimate_bench docs-check LOG ARGS" checks them against a saved output.
//
//   narvel_estimate_bench [repeats, default 5] [table | adapt | cost | corner ...: those parts only]
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_docs.hpp"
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
        o << r.elements << " " << r.total << " " << r.S << " " << r.D << " " << r.B << " " << r.errE << " " << r.errCurl << " "
          << r.near << " " << r.nearS << " " << r.nearD << " " << r.nearB << " " << r.marked << " " << r.markedNear << "\n";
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
    while (in >> r.elements >> r.total >> r.S >> r.D >> r.B >> r.errE >> r.errCurl >> r.near >> r.nearS >> r.nearD >> r.nearB >>
           r.marked >> r.markedNear)
        rows.push_back(r);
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

// Five unit squares in a U, [0,3] x [0,1] with the arms [0,1] x [1,2] and [2,3] x [1,2], one
// element of order P each: re-entrant corners at (1,1) and (2,1). The side y = 0 is Dirichlet,
// every other side of the domain natural.
std::string u_input(int p) {
    const double points[12][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                  {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}};
    // The curves at each point, the curves (ends and the figures along them), the rectangles'
    // edges and their flags (sides 4 3 2 1).
    const std::vector<std::vector<int>> at = {{1, 4},       {1, 2, 5},     {5, 6, 8}, {8, 9},    {9, 10, 14}, {14, 15},
                                              {15, 16},     {6, 7, 10, 16}, {2, 3, 7, 11}, {11, 12}, {12, 13},   {3, 4, 13}};
    const struct {
        int a, b;
        std::vector<int> figures;
    } curves[] = {{1, 2, {12}},  {2, 9, {12, -22}}, {9, 12, {12, -42}}, {12, 1, {12}}, {2, 3, {22}},  {3, 8, {22, -32}},
                  {8, 9, {22}},  {3, 4, {32}},      {4, 5, {32}},       {5, 8, {32, -52}}, {9, 10, {42}}, {10, 11, {42}},
                  {11, 12, {42}}, {5, 6, {52}},     {6, 7, {52}},       {7, 8, {52}}};
    const char* rectangles[5] = {"1 2 3 4", "5 6 7 -2", "8 9 10 -6", "-3 11 12 13", "-10 14 15 16"};
    const char* flags[5] = {"2001", "0201", "0021", "2220", "2220"};
    std::ostringstream s;
    s << "2 2\n0\n12\n";
    for (int k = 0; k < 12; ++k) {
        s << "1\n" << at[k].size() << "\n";
        for (int c : at[k]) s << c << " ";
        s << "\n" << points[k][0] << " " << points[k][1] << "\n";
    }
    s << "16\n";
    for (const auto& c : curves) {
        s << "1\n" << c.a << " " << c.b << "\n" << c.figures.size() << "\n";
        for (int f : c.figures) s << f << " ";
        s << "\n";
    }
    s << "0\n5\n";
    for (const char* r : rectangles) s << "1\n" << r << "\n";
    s << esttest::kTables;
    for (const char* f : flags) s << "1 1 " << 11 * p << "\n" << f << "\n";
    for (int k = 1; k <= 5; ++k) s << k << "2\n";
    for (int k = 0; k < 5; ++k) s << "0.0 (1.0,0.0) (1.0,0.0)\n";
    s << "0\n";
    return s.str();
}

const std::vector<std::array<double, 2>> kCorners = {{{1, 1}}, {{2, 1}}};

// The estimate of the U, its parts, their ratios to the mesh before (uniform steps), what the
// elements touching the corners carry of each part (the share of its square), and the L2 norm
// of the computed field (problem 1 has no exact field: its error is the field's norm).
void corner_rows(const std::vector<esttest::Row>& rows, bool ratios) {
    std::printf("%8s %10s %10s %6s %10s %6s %10s %6s %6s %7s %7s %7s %9s%s\n", "elements", "estimate", "ERRORS",
                ratios ? "ratio" : "", "ERRORD", ratios ? "ratio" : "", "ERRORB", ratios ? "ratio" : "", "corner", "S share",
                "D share", "B share", "|Eh|", ratios ? "" : " marked at corner");
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const esttest::Row& r = rows[k];
        char rs[16] = "", rd[16] = "", rb[16] = "";
        if (ratios && k > 0) {
            std::snprintf(rs, sizeof rs, "%.2f", r.S / rows[k - 1].S);
            std::snprintf(rd, sizeof rd, "%.2f", r.D / rows[k - 1].D);
            std::snprintf(rb, sizeof rb, "%.2f", r.B / rows[k - 1].B);
        }
        const auto share = [](double part, double all) { return all > 0 ? part * part / (all * all) : 0.0; };
        char marks[32] = "";
        if (!ratios) std::snprintf(marks, sizeof marks, " %6d %9d", r.marked, r.markedNear);
        std::printf("%8d %#10.3g %#10.3g %6s %#10.3g %6s %#10.3g %6s %6d %7.3f %7.3f %7.3f %9.6f%s\n", r.elements, r.total, r.S, rs,
                    r.D, rd, r.B, rb, r.near, share(r.nearS, r.S), share(r.nearD, r.D), share(r.nearB, r.B), r.errE, marks);
    }
    std::fflush(stdout);
}

void corner() {
    std::printf("the U of five unit squares, re-entrant corners at (1,1) and (2,1): problem 1 at OMEGA 1, y = 0\n"
                "Dirichlet, the other sides natural; the parts are the roots of the sums of their squares, the\n"
                "shares what the elements touching a corner carry of their squares, |Eh| the L2 norm of the field\n");
    for (int p : {2, 3}) {
        std::string failure;
        const auto rows = parse_rows(bench::run_in_case_folder([&] {
                                         return rows_text(esttest::run_sequence(u_input(p), 5, true, false, "1.0\n1\n", kCorners));
                                     }),
                                     failure);
        std::printf("\nthe U, order %d, uniform steps (2^(1/3) = %.2f)\n", p, std::cbrt(2.0));
        if (!failure.empty()) {
            std::printf("  the run failed: %s\n", failure.c_str());
            continue;
        }
        corner_rows(rows, true);
    }
    std::string failure;
    const auto rows = parse_rows(bench::run_in_case_folder([&] {
                                     return rows_text(esttest::run_sequence(u_input(2), 12, false, false, "1.0\n1\n", kCorners));
                                 }),
                                 failure);
    std::printf("\nthe U, order 2, twelve SOLVE and ADAPT\n");
    if (!failure.empty()) {
        std::printf("  the run failed: %s\n", failure.c_str());
        return;
    }
    corner_rows(rows, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (int status = 0; bench_docs::docs_check_command("narvel_estimate_bench", argc, argv, status)) return status;
    bench_docs::DocsTee docs(bench_docs::run_name("narvel_estimate_bench", argc, argv));
    int first = 1, repeats = 5;
    if (argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0]))) repeats = std::max(1, std::atoi(argv[first++]));
    const std::set<std::string> cases(argv + first, argv + argc);
    const auto wanted = [&cases](const char* name) { return cases.empty() || cases.count(name) > 0; };
    if (wanted("table") || wanted("adapt") || wanted("cost"))
        std::printf("ADAPT's estimate of problem 7 (OMEGA 4, every side Dirichlet), 2 x 2 elements to start\n");
    if (wanted("table")) {
        std::printf("rates against the number of elements; the errors are L2 norms against the exact field\n");
        for (int p : {2, 3})
            for (const Figure& f : kFigures) table(f, p);
    }
    if (wanted("adapt")) {
        std::printf("\nthe sequence ADAPT makes (five SOLVE and ADAPT): elements, estimate, H(curl) error\n");
        for (int p : {2, 3})
            for (const Figure& f : kFigures) adapt_sequence(f, p);
    }
    if (wanted("cost")) {
        std::printf("\nthe cost of the estimate, microseconds per element (best of %d)\n", repeats);
        std::printf("%-14s %2s %8s %14s %14s\n", "figure", "p", "elements", "errest+errdiv", "errdiv");
        for (const Figure& f : kFigures) cost(f, 2, repeats);
    }
    if (wanted("corner")) corner();
    return docs.check();
}
