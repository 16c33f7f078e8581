// Benchmark of bostra's contour map (TWODIM at its default options, screen off) on meshes of
// first-order quadrilaterals from about 100 elements to the largest the data base holds (a
// 10 x 10 rectangle, and the 25 x 20 rectangle split into four once, then again almost
// everywhere: about 7,500 elements). The field is linear in x and y. Each case is timed without
// and with LASER= (the PostScript file); the figures are the time per element (the two passes
// of evaluation, the band cutting and the writing) and the bytes of the file. The time per
// element at the largest mesh must stay within 1.5 times that at the smallest.
//
// Then the perspective surface (TRIDIM, with LASER=): the flow plot at DIVISION 0 (one cell per
// element) on the same meshes, and the plot of the standard problems at DIVISION 1 (four cells)
// on those that fit the store of 20,000 cells. Its time is split into the evaluation (the two
// passes over the elements, timed alone), the depth sort of the cells (the same records sorted
// again) and the rest (the drawing and the file). The time per element at the largest mesh
// must stay within 1.5 times that at the smallest, for each plot.
//
//   bostra_plot_bench [repeats per case, default 3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The mesh: NX x NY squares, the first SPLITS split into four, then the first SECOND of the
// active elements split into four again; the field x + 2 y in component 1.
void build(int NX, int NY, int SPLITS, int SECOND) {
    bostra::reset_run_state();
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

// The best time of REPEATS first surfaces of the run for the card LINE (FLOW: the flow plot).
double best_surface(int repeats, const char* line, bool FLOW) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        bostra::cmapc3d = {};
        bostra::cmapc3dwr = {};
        test::parse_card(line);
        const auto t0 = Clock::now();
        if (FLOW)
            bostra::mapc3dwr(std::as_const(bostra::cunew).UNEW.view(), bostra::kMaxDofs, -1);
        else
            bostra::mapc3d(std::as_const(bostra::cunew).UNEW.view(), bostra::kMaxDofs, -1);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// The best time of the two evaluation passes of a surface at subdivision LEVEL.
double best_evaluation(int repeats, int LEVEL) {
    double best = 1e30;
    rt::Arr2<double, 2, 9> XY;
    rt::Arr2<double, 33, 33> X, Y, F;
    int NOUT = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = Clock::now();
        for (int pass = 0; pass < 2; ++pass)
            for (int NEL = 0, k = 0; k < bostra::cdata.NRELEM; ++k) {
                NEL = bostra::nelcon(NEL);
                bostra::usfnxy(NEL, std::as_const(bostra::cunew).UNEW.view(), LEVEL, -1, pass, 0, XY.view(),
                               X.view(), Y.view(), F.view(), NOUT);
            }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// The best time of sorting the NCELL records of the last surface again, rebuilt from its cells
// in their order of making (the view from (1, 1, 1)).
double best_sort(int repeats, int NCELL) {
    double best = 1e30;
    auto& W = bostra::cworksp.WORK;
    const int o = 12 * bostra::kCells3d;
    for (int r = 0; r < repeats; ++r) {
        for (int K = 1; K <= NCELL; ++K) {
            double depth = -1e30;
            for (int c = 1; c <= 4; ++c) depth = std::max(depth, W(12 * (K - 1) + c) + W(12 * (K - 1) + 4 + c));
            W(o + 2 * K - 1) = -depth;
            W(o + 2 * K) = K;
        }
        const auto t0 = Clock::now();
        bostra::gnsort(rt::fmat<double>(&W(o + 1), 2, NCELL), 2, 1, NCELL);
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
    bool ok = last <= 1.5 * first;

    // TRIDIM.
    struct Surface {
        const char* name;
        const char* line;
        bool flow;
        int level, cells_per_element;
    };
    const std::vector<Surface> surfaces{{"mapc3dwr DIVISION 0", "TRIDIM,LASER=BENCH", true, 0, 1},
                                        {"mapc3d DIVISION 1", "TRIDIM,LASER=BENCH", false, 1, 4}};
    for (const Surface& s : surfaces) {
        std::printf("\nTRIDIM, %s\n%9s %9s %12s %12s %12s %12s %12s\n", s.name, "elements", "cells", "us/el all",
                    "us/el eval", "us/el sort", "us/el rest", "file bytes");
        double sfirst = 0, slast = 0;
        for (const Case& c : cases) {
            build(c.nx, c.ny, c.splits, c.second);
            const int n = bostra::cdata.NRELEM;
            const int ncell = n * s.cells_per_element;
            if (ncell > bostra::kCells3d) continue;
            const double all = best_surface(repeats, s.line, s.flow);
            const auto bytes = std::filesystem::file_size("print/bench");
            const double sort = best_sort(repeats, ncell);
            const double eval = best_evaluation(repeats, s.level);
            term.clear_output();
            const double per = 1e6 * all / n;
            if (sfirst == 0) sfirst = per;
            slast = per;
            std::printf("%9d %9d %12.2f %12.2f %12.2f %12.2f %12llu\n", n, ncell, per, 1e6 * eval / n, 1e6 * sort / n,
                        1e6 * (all - eval - sort) / n, static_cast<unsigned long long>(bytes));
            std::fflush(stdout);
        }
        std::printf("largest / smallest time per element: %.2f (limit 1.5)\n", slast / sfirst);
        ok = ok && slast <= 1.5 * sfirst;
    }
    return ok ? 0 : 1;
}
