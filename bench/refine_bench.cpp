// Benchmark of refinement (refine, refinexy): rectangles of 4, 30, 120 and 480 unit squares are
// refined sweep after sweep, every active element of the sweep once, into four or by cuts
// along eta = 0, until the family, node, location or row table is nearly full. Linear meshes
// (vertex nodes only) and meshes of order 3 (two dofs per side, four per interior) are run.
// Each line is one sweep: the elements before and after it, the refinements made and the time
// per refinement, which must stay flat as the mesh grows to the tables' limits (no walk from
// the first element, no search over all elements, families or nodes per refinement; a
// refinement only climbs the tree, so its cost grows with the depth, i.e. with log N).
//
//   refine_bench [repeats, default 5: each sweep's time is the best of them]
//   refine_bench 1 NX NY ORDER KIND SWEEPS   (one case, KIND 0 into four, 1 cuts, for a profiler)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/node_blocks.hpp"
#include "bostra/commons/solve_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "bostra/dbase2o/dbase2o.hpp"
#include "bostra/elem/elem.hpp"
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
    return 0;
}
