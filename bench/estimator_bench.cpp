// Benchmark of bostra's element error estimation (errestbj with the residual estimator).
//
// A 5 x 5 mesh is enriched to order p (enrich) and refined into four element after element, in
// sweeps (refine), until it holds about 100, 400, 1600 and 6400 elements or the data base is
// nearly full (its 8000 locations bound the higher orders first). On each mesh errestbj runs
// over every element, its terminal lines discarded, with two sets of problem hooks: a cheap
// model problem (-lap u + u with natural boundary data, symmetric form) and the flow problem
// (the compressible flow coefficients of a free stream with a smooth bump, the error form with
// its symmetriser). Each line gives the microseconds per element, the best of the repeats; the
// time per element must stay flat as the mesh grows (every element's local problem is its own:
// nothing should walk the mesh per element).
//
//   estimator_bench [least repeats, default 3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/estimator_hooks.hpp"
#include "flow_case.hpp"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::vector<int> actives() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= bostra::cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
    return v;
}

// Whether one more refinement into four of an element of order p fits (three families, up to
// 13 nodes and their locations), with room to spare.
bool room(int p) {
    const auto& d = bostra::cdata;
    const int locs = 13 * (p - 1) * (p - 1) + 13 * p;
    return d.NRFAM + 3 < bostra::kMaxTre - 1 && d.nrelin + d.NRFAM + 3 < bostra::kMaxElements &&
           d.NRNODE + 13 < bostra::kMaxNodes && d.nrdof + locs < bostra::kMaxDofs;
}

// The mesh of order P with about TARGET elements (fewer when the tables fill up).
void build(int P, int TARGET) {
    bench::empty_dbase();
    bostra::cside = {};
    bostra::cdec = {};
    auto mesh = test::BostraMesh::rectangle(5, 5, {.side = 0, .interior = 0}, {5, 6, 7, 8});
    mesh.hand_over();
    bostra::cdec.IDEC = 1;
    auto U1 = bostra::cuold.UOLD.view();
    auto U2 = bostra::cunew.UNEW.view();
    rt::TerminalRedirect quiet;
    if (P > 1)
        for (int pass = 0; pass < 2; ++pass)
            for (int e : actives()) bostra::enrich(e, P, U1, U2, bostra::kMaxDofs);
    while (bostra::cdata.NRELEM + 3 <= TARGET) {
        int made = 0;
        for (int e : actives()) {
            if (bostra::cdata.NRELEM + 3 > TARGET || !room(P)) break;
            bostra::refine(e, U1, U2, bostra::kMaxDofs);
            ++made;
        }
        if (made == 0 || !room(P)) break;
    }
}

// A smooth field of the model problem, at the vertices.
void model_state() {
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) bostra::cuold.UOLD(L, k) = bostra::cunew.UNEW(L, k) = 0;
    for (int node = 1; node <= bostra::kMaxNodes; ++node) {
        const int L = bostra::cnode.NADRES(node);
        if (L < 1) continue;
        bostra::cunew.UNEW(L, 1) = std::sin(bostra::cnode.XNODE(1, node)) * std::cos(bostra::cnode.XNODE(2, node));
        bostra::cuold.UOLD(L, 1) = 1;
    }
}

// Microseconds per element of errestbj, the best of at least REPEATS runs and of as many as
// half a second allows (small meshes get many runs, so that a busy machine shows less).
double time_errestbj(int REPEATS) {
    double best = 1e300;
    const double start = now();
    for (int r = 0; r < REPEATS || now() - start < 0.5; ++r) {
        rt::TerminalRedirect quiet;
        const double t0 = now();
        bostra::errestbj(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::cwrksp.WRKSP.view());
        best = std::min(best, now() - t0);
    }
    return 1e6 * best / bostra::cdata.NRELEM;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::flow_start();
    test::EstimatorProblem model;

    std::printf("%5s %8s %7s %12s %12s\n", "order", "elements", "NRDOF", "model us/el", "flow us/el");
    for (int P : {1, 2, 4, 8}) {
        double first[2] = {0, 0}, worst[2] = {0, 0};
        int last = 0;
        for (int TARGET : {100, 400, 1600, 6400, 8000}) {
            build(P, TARGET);
            if (bostra::cdata.NRELEM == last) break;
            last = bostra::cdata.NRELEM;

            model.install();
            model.field = [](int, double x, double y) {
                return test::FieldAt{std::sin(x) * std::cos(y), std::cos(x) * std::cos(y), -std::sin(x) * std::sin(y),
                                     -2 * std::sin(x) * std::cos(y)};
            };
            bostra::control = {};
            bostra::ceqsys.NREQNS = 1;
            bostra::ceqsys.MAXNREQNS = 1;
            bostra::csymet.ISYM = 1;
            model_state();
            const double m = time_errestbj(repeats);

            bostra::install_flow_problem();
            bench::flow_blocks(1000, 0);
            bostra::csymet.ISYM = 0;
            bench::flow_state(5, 0.01);
            const double f = time_errestbj(repeats);

            const double t[2] = {m, f};
            for (int k = 0; k < 2; ++k) {
                if (first[k] == 0) first[k] = t[k];
                worst[k] = std::max(worst[k], t[k] / first[k]);
            }
            std::printf("%5d %8d %7d %12.1f %12.1f\n", P, bostra::cdata.NRELEM, bostra::cdata.nrdof, m, f);
            std::fflush(stdout);
        }
        std::printf("      order %d: slowest mesh over the smallest, model %.2f, flow %.2f\n", P, worst[0], worst[1]);
    }
    return 0;
}
