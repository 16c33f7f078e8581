// Benchmark of narvel's contour map (TWODIM with its default options: 14 bands, 4 by 4 cells
// per element, colour, grid) on the unit square cut into about 1,000, 2,500 and 10,000
// squares or triangles of order 2, drawn on the raster of the marker file "T4014". Each case
// runs in a child process of its own, in a scratch folder: narvel starts from a generated
// "files/input" and ends at END with its mesh in memory; every node's solution values are then
// set directly, and the contour map is drawn twice, first without a PostScript file, then into
// the file named by LASER. Timers around the solution's gather and evaluation split the time:
//   evaluation  solelmem and interp, in both walks over the elements;
//   cutting     the rest of the picture without a file: the walks, the band cutting of every
//               cell piece and the plot layer;
//   writing     what the file adds: the picture with the file less the picture without.
// Per case it prints the elements, the three times, the bytes written and the time per element
// of the picture with the file, with its ratio to the smallest mesh of the same kind.
//
//   narvel_twodim_bench [repetitions per case, default 3: the best is kept]
//
// Run it in a scratch folder on a quiet machine.
#include <sys/wait.h>
#include <unistd.h>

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

#include "narvel/blocks/profile.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "square_case.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    int status = -1;
    long elements = 0;
    double eval = 0, cut = 0, write = 0;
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

// One contour map of the card TEXT; its time.
double picture(const std::string& text) {
    rt::TerminalRedirect term(text + "\n");
    const auto t = Clock::now();
    const int status = rt::run_main([] {
        int in = ffld::narvel::cdebug.ITERM, ierr = 0;
        narvel::ffldin_narvel(in, 6, 0, ierr);
        if (ierr != 0) throw std::runtime_error("the card is faulty");
        narvel::mapcnc();
    });
    const double s = seconds_since(t);
    if (status != 0) throw std::runtime_error("the picture failed: " + term.output());
    return s;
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
                r.eval = r.cut = r.write = 1e300;
                for (int k = 0; k < reps; ++k) {
                    evaluation = 0;
                    const double bare = picture("TWODIM");
                    const double eval = evaluation;
                    const std::string name = "B" + std::to_string(k);
                    const double with_file = picture("TWODIM,LASER=" + name);
                    r.eval = std::min(r.eval, eval);
                    r.cut = std::min(r.cut, bare - eval);
                    r.write = std::min(r.write, with_file - bare);
                    r.bytes = static_cast<long>(fs::file_size(name));
                }
            }
        } catch (const std::exception&) {
            r.status = -3;
        }
        return std::to_string(r.status) + " " + std::to_string(r.elements) + " " + std::to_string(r.eval) + " " +
               std::to_string(r.cut) + " " + std::to_string(r.write) + " " + std::to_string(r.bytes) + "\n";
    });
    Result r;
    std::istringstream in(text);
    if (!(in >> r.status >> r.elements >> r.eval >> r.cut >> r.write >> r.bytes)) r.status = -2;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("narvel TWODIM, default options, order 2, best of %d\n", reps);
    std::printf("%-9s %4s %8s %12s %12s %12s %12s %14s\n", "mesh", "n", "elements", "evaluation s", "cutting s",
                "writing s", "bytes", "us/element (x)");
    for (bool triangles : {false, true}) {
        double first = 0;
        const std::array<int, 3> sizes = triangles ? std::array<int, 3>{22, 35, 71} : std::array<int, 3>{32, 50, 100};
        for (int n : sizes) {
            const Result r = run_case(triangles, n, reps);
            const char* mesh = triangles ? "triangles" : "squares";
            if (r.status != 0) {
                std::printf("%-9s %4d  the run failed (status %d)\n", mesh, n, r.status);
                continue;
            }
            const double per = 1e6 * (r.eval + r.cut + r.write) / static_cast<double>(r.elements);
            if (first == 0) first = per;
            std::printf("%-9s %4d %8ld %12.3f %12.3f %12.3f %12ld %9.1f (%.2f)\n", mesh, n, r.elements, r.eval, r.cut,
                        r.write, r.bytes, per, per / first);
            std::fflush(stdout);
        }
    }
    return 0;
}
