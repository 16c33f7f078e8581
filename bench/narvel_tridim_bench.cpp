// Benchmark of narvel's three-dimensional map (TRIDIM with DIVISION 1: four polygons per
// element) on the unit square cut into about 1,000, 2,500 and 10,000 squares or triangles of
// order 2 (10,000 squares give 40,000 polygons, the polygon store's capacity), drawn on the
// raster of the marker file "T4014" into the PostScript file named by LASER. Each case runs in
// a child process of its own, in a scratch folder: narvel starts from a generated
// "files/input" and ends at END with its mesh in memory; every node's solution values are then
// set directly and the map is drawn. The time is split into
//   evaluation  solelmem and interp, in both passes over the elements (timers around them);
//   sort        the depth sort of the polygon records, timed again on the same records in
//               the order of their creation (rebuilt from the store after the picture);
//   drawing     the rest: the passes, the projection, the plot layer and the file.
// Per case it prints the elements, the polygons, the three times, the bytes written and the
// time per element, with its ratio to the smallest mesh of the same kind.
//
//   narvel_tridim_bench [repetitions per case, default 3: the best is kept]
//
// Run it in a scratch folder on a quiet machine.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "narvel/blocks/profile.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/map3d.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "square_case.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    int status = -1;
    long elements = 0, polygons = 0;
    double eval = 0, sort = 0, draw = 0;
    long bytes = 0;
};

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Time spent in the solution's gather and evaluation since the last reset.
double evaluation = 0;

void wrap_display_services() {
    auto& ds = narvel::display_services();
    auto interp = ds.interp;
    ds.interp = [interp](int NEL, int& ICOMP, const std::array<double, 2>& XI, rt::fvec<const int> NORDER,
                         rt::fmat<const double> XNOD, rt::fvec<const std::complex<double>> ZSOL,
                         std::array<double, 2>& XY, double& VALUE) {
        const auto t = Clock::now();
        interp(NEL, ICOMP, XI, NORDER, XNOD, ZSOL, XY, VALUE);
        evaluation += seconds_since(t);
    };
    auto solelmem = ds.solelmem;
    ds.solelmem = [solelmem](int NEL, rt::fvec<std::complex<double>> ZSOL) {
        const auto t = Clock::now();
        solelmem(NEL, ZSOL);
        evaluation += seconds_since(t);
    };
}

// Every node's solution values, set directly: a smooth pattern over the node numbers.
void set_solution() {
    auto& ds = narvel::data_structure2D;
    for (int n = 1; n <= ds.MAXNODS; ++n) {
        auto& z = ds.NODES(n).zdofs;
        if (ds.NODES(n).type.blank()) continue;
        for (int k = 1; k <= z.cols(); ++k)
            z(1, k) = std::complex<double>(std::cos(0.013 * n + 0.7 * k), std::sin(0.011 * n - 0.3 * k));
    }
}

// One three-dimensional map of the card TEXT; its time.
double picture(const std::string& text) {
    rt::TerminalRedirect term(text + "\n");
    const auto t = Clock::now();
    const int status = rt::run_main([] {
        int in = ffld::narvel::cdebug.ITERM, ierr = 0;
        narvel::ffldin_narvel(in, 6, 0, ierr);
        if (ierr != 0) throw std::runtime_error("the card is faulty");
        narvel::mapc3d();
    });
    const double s = seconds_since(t);
    if (status != 0 || term.output().find("MAPC3D:") == std::string::npos)
        throw std::runtime_error("the picture failed: " + term.output());
    return s;
}

// The depth sort once more on the N records of the last picture in the order of their
// creation (record k is polygon k, as the code in its second entry says); its time.
double sort_again(long n) {
    const auto& Y = narvel::cxnelem.YELEM;
    // The sorted store is a permutation of the records: put each back at its polygon number.
    std::vector<double> a(static_cast<std::size_t>(2 * n));
    for (long k = 1; k <= n; ++k) {
        const long col = std::lround(Y(2, k)) / 10;
        if (col < 1 || col > n) throw std::runtime_error("a record out of the store");
        a[static_cast<std::size_t>(2 * (col - 1))] = Y(1, k);
        a[static_cast<std::size_t>(2 * (col - 1) + 1)] = Y(2, k);
    }
    const auto t = Clock::now();
    narvel::gnsort(rt::fmat<double>(a.data(), 2, n), 2, 1, static_cast<int>(n));
    return seconds_since(t);
}

Result run_case(bool triangles, int n, int reps) {
    const int K = (!triangles && n > 99) ? 2 : 1, M = n / K;
    const std::string text = bench::run_square_case(triangles, K, M, 2, 100000L, [&] {
        std::ofstream("T4014") << "";
        Result r;
        r.elements = triangles ? 2L * n * n : 1L * n * n;
        try {
            {
                rt::TerminalRedirect term("2.0\n7\nEND\n");
                r.status = rt::run_main([] {
                    narvel::install_profile();
                    narvel::MAIN();
                });
            }
            if (r.status == 0) {
                set_solution();
                wrap_display_services();
                r.eval = r.sort = r.draw = 1e300;
                for (int k = 0; k < reps; ++k) {
                    evaluation = 0;
                    const std::string name = "B" + std::to_string(k);
                    const double total = picture("TRIDIM,DIVISION=1,EYE=1,0.6,0.8,LASER=" + name);
                    const double eval = evaluation;
                    r.polygons = 4 * r.elements;
                    const double sort = sort_again(r.polygons);
                    r.eval = std::min(r.eval, eval);
                    r.sort = std::min(r.sort, sort);
                    r.draw = std::min(r.draw, total - eval - sort);
                    r.bytes = static_cast<long>(fs::file_size(name));
                }
            }
        } catch (const std::exception&) {
            r.status = -3;
        }
        std::ostringstream o;
        o << r.status << " " << r.elements << " " << r.polygons << " " << r.eval << " " << r.sort << " " << r.draw
          << " " << r.bytes << "\n";
        return o.str();
    });
    Result r;
    std::istringstream in(text);
    if (!(in >> r.status >> r.elements >> r.polygons >> r.eval >> r.sort >> r.draw >> r.bytes)) r.status = -2;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("narvel TRIDIM, DIVISION 1, order 2, best of %d\n", reps);
    std::printf("%-9s %4s %8s %8s %12s %10s %10s %10s %14s\n", "mesh", "n", "elements", "polygons", "evaluation s",
                "sort s", "drawing s", "bytes", "us/element (x)");
    for (bool triangles : {false, true}) {
        double first = 0;
        // At most 10,000 elements: the store holds 40,000 polygons.
        const std::array<int, 3> sizes = triangles ? std::array<int, 3>{22, 35, 70} : std::array<int, 3>{32, 50, 100};
        for (int n : sizes) {
            const Result r = run_case(triangles, n, reps);
            const char* mesh = triangles ? "triangles" : "squares";
            if (r.status != 0) {
                std::printf("%-9s %4d  the run failed (status %d)\n", mesh, n, r.status);
                continue;
            }
            const double per = 1e6 * (r.eval + r.sort + r.draw) / static_cast<double>(r.elements);
            if (first == 0) first = per;
            std::printf("%-9s %4d %8ld %8ld %12.3f %10.4f %10.3f %10ld %9.1f (%.2f)\n", mesh, n, r.elements, r.polygons,
                        r.eval, r.sort, r.draw, r.bytes, per, per / first);
            std::fflush(stdout);
        }
    }
    return 0;
}
