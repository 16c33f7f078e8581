// Benchmark of narvel's error estimation and ADAPT step on generated meshes of the unit
// square: n x n squares of orders p (middle code 11 p) or 2 n^2 triangles of order p, every
// node holding random values (the estimators' cost does not depend on the field). Each case
// runs in a child process of its own (start-up from a generated "files/input", then the
// timed work), in a scratch folder.
//   1. The estimators per element: errest and errdiv over every element of a mesh of about
//      260 elements, p = 1 to 4, in microseconds per element.
//   2. One whole ADAPT cycle (estimate every element, mark, refine; no solve; best of the
//      repeats), p = 2, for
//      meshes from about 100 to 3000 elements: the time per element and its ratio to the
//      smallest mesh's (the step must stay linear: at most 1.5).
//
//   adapt_bench [repeats of the estimator loops, default 3]
#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "square_case.hpp"

using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The square's input with room for the refined mesh (every element broken once; a
// quadrilateral broken into four takes seven element records).
void widen_tables(long elements) {
    std::ifstream in("files/input");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const std::string mark = "\n123456789\n";
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return;
    const std::size_t from = at + mark.size(), to = text.find('\n', from);
    text.replace(from, to - from, std::to_string(40 * elements + 1000) + " " + std::to_string(8 * elements + 100) + " 1 1");
    std::ofstream("files/input") << text;
}

// Random values in every solution entry of every node.
void random_field() {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        auto& z = ds.NODES(k).zdofs;
        for (int j = 1; j <= z.cols(); ++j)
            for (int i = 1; i <= z.rows(); ++i) z(i, j) = {u(gen), u(gen)};
    }
}

// The start-up of narvel on the case's input (the keyword loop left at once with END: the
// mesh stays in the tables), random node values, then BODY; its result line.
template <class Body>
std::string in_narvel(Body body) {
    std::string line = "fail\n";
    rt::TerminalRedirect term("2.0\n7\nEND\n");
    int status = rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
    if (status == 0) {
        // The breaks write their refusals on "files/output"; the display question is read
        // at the terminal.
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
        ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
        random_field();
        status = rt::run_main([&] { line = body(term); });
    }
    if (status == 0) return line;
    // The end of what the run wrote, for the report.
    std::string out = term.output();
    if (out.size() > 400) out = out.substr(out.size() - 400);
    for (char& c : out)
        if (c == '\n') c = '|';
    return "fail " + out + "\n";
}

std::vector<int> walk() {
    std::vector<int> r;
    int nel = 0;
    for (int j = 1; j <= narvel::data_structure2D.NRELES; ++j) {
        narvel::nelcon(nel, nel);
        r.push_back(nel);
    }
    return r;
}

// Microseconds per element of errest and of errdiv (best of REPEATS loops), and the elements.
std::string estimators(bool triangles, int n, int p, int repeats) {
    return bench::run_square_case(triangles, 1, n, p, 123456789L, [&] {
        widen_tables(triangles ? 2L * n * n : 1L * n * n);
        return in_narvel([&](rt::TerminalRedirect&) {
            const std::vector<int> els = walk();
            double best_s = 1e30, best_d = 1e30;
            for (int r = 0; r < repeats; ++r) {
                auto t = Clock::now();
                for (int e : els) {
                    double err = 0;
                    narvel::errest(e, err);
                }
                best_s = std::min(best_s, seconds_since(t));
                t = Clock::now();
                for (int e : els) {
                    double d = 0, b = 0;
                    narvel::errdiv(e, d, b);
                }
                best_d = std::min(best_d, seconds_since(t));
            }
            const double m = static_cast<double>(els.size());
            return std::to_string(els.size()) + " " + std::to_string(1e6 * best_s / m) + " " + std::to_string(1e6 * best_d / m) + "\n";
        });
    });
}

// Seconds of one ADAPT, the elements before and after.
std::string cycle(bool triangles, int n, int p) {
    return bench::run_square_case(triangles, 1, n, p, 123456789L, [&] {
        widen_tables(triangles ? 2L * n * n : 1L * n * n);
        return in_narvel([&](rt::TerminalRedirect& term) {
            const int before = narvel::data_structure2D.NRELES;
            term.feed("IWS=0\n");
            const auto t = Clock::now();
            narvel::adapt();
            const double s = seconds_since(t);
            return std::to_string(before) + " " + std::to_string(narvel::data_structure2D.NRELES) + " " + std::to_string(s) + "\n";
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("narvel error estimators, random field: microseconds per element (best of %d)\n", repeats);
    std::printf("%-9s %3s %2s %8s %12s %12s\n", "mesh", "n", "p", "elements", "errest", "errdiv");
    for (bool triangles : {false, true})
        for (int p = 1; p <= 4; ++p) {
            const int n = triangles ? 11 : 16;
            std::istringstream in(estimators(triangles, n, p, repeats));
            long els = 0;
            double us_s = 0, us_d = 0;
            if (!(in >> els >> us_s >> us_d)) {
                std::printf("%-9s %3d %2d  the run failed: %s\n", triangles ? "triangles" : "squares", n, p, in.str().c_str());
                continue;
            }
            std::printf("%-9s %3d %2d %8ld %12.1f %12.1f\n", triangles ? "triangles" : "squares", n, p, els, us_s, us_d);
            std::fflush(stdout);
        }

    std::printf("\nADAPT cycle (estimate all, mark, refine; no solve), p = 2, random field\n");
    std::printf("%-9s %3s %8s %8s %10s %14s %8s\n", "mesh", "n", "before", "after", "seconds", "us per element", "ratio");
    for (bool triangles : {false, true}) {
        const std::vector<int> sizes = triangles ? std::vector<int>{7, 14, 21, 28, 38} : std::vector<int>{10, 20, 30, 40, 54};
        double first = 0, worst = 0, last = 0;
        for (int n : sizes) {
            long before = 0, after = 0;
            double s = 1e30;
            std::string failed;
            for (int r = 0; r < repeats && failed.empty(); ++r) {
                std::istringstream in(cycle(triangles, n, 2));
                double t = 0;
                if (!(in >> before >> after >> t)) failed = in.str();
                s = std::min(s, t);
            }
            if (!failed.empty()) {
                std::printf("%-9s %3d  the run failed: %s\n", triangles ? "triangles" : "squares", n, failed.c_str());
                continue;
            }
            const double per = 1e6 * s / static_cast<double>(before);
            if (first == 0) first = per;
            worst = std::max(worst, per / first);
            last = per / first;
            std::printf("%-9s %3d %8ld %8ld %10.3f %14.1f %8.2f\n", triangles ? "triangles" : "squares", n, before, after, s,
                        per, per / first);
            std::fflush(stdout);
        }
        std::printf("summary: %s: time per element at the largest mesh / at the smallest = %.2f (limit 1.5), "
                    "largest over the sizes %.2f\n",
                    triangles ? "triangles" : "squares", last, worst);
    }
    return 0;
}
