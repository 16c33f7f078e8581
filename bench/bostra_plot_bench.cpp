// Benchmark of bostra's contour map (TWODIM at its default options, screen off) on meshes of
// first-order quadrilaterals from about 100 elements to the largest the data base holds (a
// 10 x 10 rectangle, and the 25 x 20 rectangle split into four once, then again almost
// everywhere: about 7,500 elements). The field is linear in x and y. Each case is timed without
// and with LASER= (the PostScript file); the figures are the time per element (the two passes
// of evaluation, the band cutting and the writing) and the bytes of the file. The time per
// element at the largest mesh must stay within 1.5 times that at the smallest.
//
//   bostra_plot_bench [repeats per case, default 3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "bostra/commons/csetf.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/plot_blocks.hpp"
#include "bostra/commons/pltmap_blocks.hpp"
#include "bostra/mgtools/mgtools.hpp"
#include "bostra/pltmap/pltmap.hpp"
#include "runtime/units.hpp"
#include "support/bostra_blocks.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The mesh: NX x NY squares, the first SPLITS split into four, then the first SECOND of the
// active elements split into four again; the field x + 2 y in component 1.
void build(int NX, int NY, int SPLITS, int SECOND) {
    test::reset_bostra_blocks();
    auto mesh = test::BostraMesh::rectangle(NX, NY, {0, 0});
    mesh.hand_over();
    std::vector<std::pair<int, int>> cuts;
    for (int e = 1; e <= SPLITS; ++e) cuts.emplace_back(e, 4);
    if (!cuts.empty()) mesh.split_all(cuts);
    if (SECOND > 0) {
        cuts.clear();
        for (int e : mesh.active()) {
            if (static_cast<int>(cuts.size()) == SECOND) break;
            cuts.emplace_back(e, 4);
        }
        mesh.split_all(cuts);
    }
    bostra::cunew = {};
    for (int n = 1; n <= bostra::kMaxNodes; ++n) {
        const int L = bostra::cnode.NADRES(n);
        if (L > 0 && L <= bostra::kMaxDofs)
            bostra::cunew.UNEW(L, 1) = bostra::cnode.XNODE(1, n) + 2 * bostra::cnode.XNODE(2, n);
    }
    bostra::csets();
    bostra::wsize.WSIZE = 750;
    bostra::machine.MACHINE = 1;
}

// The best time of REPEATS first maps of the run for the card LINE.
double best_of(int repeats, const char* line) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        bostra::cmapcnc = {};
        test::parse_card(line);
        const auto t0 = Clock::now();
        bostra::mapcnc(std::as_const(bostra::cunew).UNEW.view(), bostra::kMaxDofs, -1);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("UNAME", "bench", 1);
    test::Project project("bench", "");
    std::filesystem::create_directories("print");
    rt::TerminalRedirect term;  // the marks and level lines of every map
    struct Case {
        int nx, ny, splits, second;
    };
    const std::vector<Case> cases{{10, 10, 0, 0}, {25, 20, 0, 0}, {25, 20, 500, 0}, {25, 20, 500, 1000},
                                  {25, 20, 500, 1830}};
    std::printf("%9s %14s %14s %12s\n", "elements", "us/el screen", "us/el LASER", "file bytes");
    double first = 0, last = 0;
    for (const Case& c : cases) {
        build(c.nx, c.ny, c.splits, c.second);
        const int n = bostra::cdata.NRELEM;
        const double t0 = best_of(repeats, "TWODIM");
        const double t1 = best_of(repeats, "TWODIM,LASER=BENCH");
        const auto bytes = std::filesystem::file_size("print/bench");
        term.clear_output();
        const double per = 1e6 * t1 / n;
        if (first == 0) first = per;
        last = per;
        std::printf("%9d %14.2f %14.2f %12llu\n", n, 1e6 * t0 / n, per, static_cast<unsigned long long>(bytes));
        std::fflush(stdout);
    }
    std::printf("largest / smallest time per element (LASER): %.2f (limit 1.5)\n", last / first);
    return last <= 1.5 * first ? 0 : 1;
}
