// Benchmark of refinement (refine, refinexy): rectangles of 4, 30, 120 and 480 unit squares are
// refined sweep after sweep, every active element of the sweep once, into four or by cuts
// along eta = 0, until the family, node, location or row table is nearly full. Linear meshes
// (vertex nodes only) and meshes of order 3 (two dofs per side, four per interior) are run.
// Each line is one sweep: the elements before and after it, the refinements made and the time
// per refinement, which must stay flat as the mesh grows to the tables' limits (no walk from
// the first element, no search over all elements, families or nodes per refinement; a
// refinement only climbs the tree, so its cost grows with the depth, i.e. with log N).
//
// Then the same meshes are unrefined back to the initial mesh (every order first lowered to 1 by
// enrich, timed apart): each sweep asks checkun of every family and merges the candidates it
// finds (unrefi for an isotropic refinement, unrefixy for a cut). Each line is one sweep: the
// families before and after it, the merges, and the time per family in use at its start, which
// must stay flat (checkun and a merge cost what the tree's depth costs, nothing grows with the
// number of families).
//
//   refine_bench [repeats, default 5: each sweep's time is the best of them]
//   refine_bench 1 NX NY ORDER KIND SWEEPS   (one case, KIND 0 into four, 1 cuts, for a profiler)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "runtime/farray.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace bostra;  // NOLINT: the blocks by their names

void reset_blocks() {
    cdata = {};
    cpoint = {};
    celem = {};
    ctree = {};
    cneig = {};
    cnode = {};
    cnu = {};
    cside = {};
    cdec = {};
    ceqsys = {};
}

// Whether one more refinement fits in every table (with room to spare: the last free family
// is never used, and a break takes three families, up to 13 nodes and their locations).
bool room(int order) {
    const int fams = 3, nodes = 13, locs = 13 * (order - 1) * (order - 1) + 13;
    return cdata.NRFAM + fams < kMaxTre - 1 && cdata.nrelin + cdata.NRFAM + fams < kMaxElements &&
           cdata.NRNODE + nodes < kMaxNodes && cdata.nrdof + locs < kMaxDofs;
}

std::vector<int> actives() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) v.push_back(NEL = nelcon(NEL));
    return v;
}

struct Sweep {
    int before = 0, after = 0, made = 0, nodes = 0, depth = 0;
    double seconds = 0;
};

std::vector<Sweep> run(int nx, int ny, int order, int kind, int max_sweeps = 1000) {
    reset_blocks();
    auto mesh = test::BostraMesh::rectangle(nx, ny, {.side = order > 1 ? order : 0, .interior = order > 1 ? order : 0});
    mesh.hand_over();
    cdec.IDEC = 1;
    for (int L = 1; L <= kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) cuold.UOLD(L, c) = 0.001 * L + c, cunew.UNEW(L, c) = 0.002 * L - c;
    std::vector<Sweep> sweeps;
    while (static_cast<int>(sweeps.size()) < max_sweeps) {
        const std::vector<int> elems = actives();
        Sweep s;
        s.before = cdata.NRELEM;
        int NELINI = 0;
        findlv(elems.front(), s.depth, NELINI);
        const auto t0 = Clock::now();
        for (int e : elems) {
            if (!room(order)) break;
            if (kind == 0)
                refine(e, cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
            else
                refinexy(e, 1, cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
            ++s.made;
        }
        s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s.made == 0) break;
        s.after = cdata.NRELEM;
        s.nodes = cdata.NRNODE;
        sweeps.push_back(s);
        if (s.made < static_cast<int>(elems.size())) break;
    }
    return sweeps;
}

struct Unsweep {
    int before = 0, after = 0, merged = 0;
    double seconds = 0;
};

// Lowers every order of the refined mesh to 1 (the seconds it took into LOWER) and unrefines it
// sweep after sweep; the sweeps, or none when a sweep removes nothing before NRFAM is 0.
std::vector<Unsweep> unrefine_all(double& lower) {
    rt::TerminalRedirect quiet;  // unrefi writes a line per call
    const auto t0 = Clock::now();
    for (int pass = 0; pass < 2; ++pass)
        for (int e : actives()) enrich(e, 11111, cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
    lower = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<Unsweep> sweeps;
    while (cdata.NRFAM > 0) {
        Unsweep s;
        s.before = cdata.NRFAM;
        const auto t1 = Clock::now();
        for (int F = 1; F <= kMaxTre; ++F) {
            int IRES = 0, NEL = 0, IER = 0, NEXELE = 0;
            rt::Arr1<int, 4> LIST;
            checkun(F, IRES, NEL, LIST);
            if (IRES < 1) continue;
            if (IRES == 1)
                unrefi(NEL, IER, NEXELE, cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
            else
                unrefixy(NEL, IER, NEXELE, cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
            ++s.merged;
        }
        s.seconds = std::chrono::duration<double>(Clock::now() - t1).count();
        s.after = cdata.NRFAM;
        if (s.after == s.before) return {};
        sweeps.push_back(s);
    }
    return sweeps;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    install_elem_services();
    test::fill_crrr();
    if (argc > 6) {
        // One case only, up to a number of sweeps (for instruction counts under a profiler).
        const auto s = run(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        std::printf("%d sweeps, %d elements\n", static_cast<int>(s.size()), cdata.NRELEM);
        return 0;
    }
    std::printf("%5s %5s %5s %5s %7s %7s %7s %7s %6s %10s\n", "init", "order", "kind", "sweep", "before", "after",
                "refined", "NRNODE", "depth", "us/refine");
    const int sizes[][2] = {{2, 2}, {6, 5}, {12, 10}, {24, 20}};
    for (int order : {1, 3})
        for (int kind : {0, 1})
            for (const auto& sz : sizes) {
                // The best time of each sweep over the repeats (the sweeps are the same each time).
                std::vector<Sweep> best = run(sz[0], sz[1], order, kind);
                for (int r = 1; r < repeats; ++r) {
                    const auto again = run(sz[0], sz[1], order, kind);
                    for (std::size_t i = 0; i < best.size(); ++i) best[i].seconds = std::min(best[i].seconds, again[i].seconds);
                }
                int k = 0;
                for (const Sweep& s : best)
                    std::printf("%5d %5d %5s %5d %7d %7d %7d %7d %6d %10.2f\n", sz[0] * sz[1], order, kind == 0 ? "iso" : "cut",
                                ++k, s.before, s.after, s.made, s.nodes, s.depth, s.seconds * 1e6 / s.made);
                std::fflush(stdout);
            }

    // Unrefinement back to the initial mesh, after the same refinements.
    std::printf("\n%5s %5s %5s %5s %8s %8s %7s %11s %10s\n", "init", "order", "kind", "sweep", "families", "after",
                "merged", "us/family", "lower ms");
    for (int order : {1, 3})
        for (int kind : {0, 1})
            for (const auto& sz : sizes) {
                std::vector<Unsweep> best;
                double lower_best = 1e30;
                for (int r = 0; r < repeats; ++r) {
                    run(sz[0], sz[1], order, kind);
                    const int initial_nodes = static_cast<int>(sz[0] + 1) * (sz[1] + 1);
                    double lower = 0;
                    const auto u = unrefine_all(lower);
                    if (u.empty() || cdata.NRFAM != 0 || cdata.NRELEM != cdata.nrelin || (order == 1 && cdata.NRNODE != initial_nodes)) {
                        std::printf("%5d %5d %5s: the unrefinement stalled with %d families\n", sz[0] * sz[1], order,
                                    kind == 0 ? "iso" : "cut", cdata.NRFAM);
                        best.clear();
                        break;
                    }
                    lower_best = std::min(lower_best, lower);
                    if (best.empty()) {
                        best = u;
                    } else {
                        for (std::size_t i = 0; i < best.size() && i < u.size(); ++i)
                            best[i].seconds = std::min(best[i].seconds, u[i].seconds);
                    }
                }
                int k = 0;
                for (const Unsweep& s : best)
                    std::printf("%5d %5d %5s %5d %8d %8d %7d %11.2f %10.2f\n", sz[0] * sz[1], order, kind == 0 ? "iso" : "cut",
                                ++k, s.before, s.after, s.merged, s.seconds * 1e6 / s.before, lower_best * 1e3);
                std::fflush(stdout);
            }
    return 0;
}
