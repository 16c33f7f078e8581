// Benchmark of bostra's flow step.
//
// Part 1: the flow element matrix and load through melmcon (the constrained element over the
// element library and the flow coefficients), microseconds per element, on a 10 x 10 mesh of
// orders 1 to 3, inviscid (REYNOLD 1.0E8) and viscous (REYNOLD 100), with the Lapidus
// viscosity (IVISCFL 1) and the residual model (IVISCFL 7), on a smooth state away from the
// free stream. Best walk over the mesh of those repeated for the given time.
//
// Part 2: whole time steps (step2 with the frontal solver, then testcon) on order-1 meshes of
// 256 to 7,744 elements (16 x 16 and 22 x 22 initial squares, split into four once and twice:
// 7,744 elements fill 7,921 of the 8,000 nodes and locations and 7,260 of the 7,750 families),
// the assembly (every melmcon the solver asks for) and the elimination timed apart. The
// assembly time per element must stay flat; the elimination's grows with the front.
//
// Part 3: the same meshes, one step's system solved by the frontal solver and by GMRES over
// the block-Jacobi sweep (step2 with ISOLVER 1 and 2, GMRESEPS 1e-6 as in the oblique-shock deck,
// LENBUF 100,000 words, more than the largest patch item), both from the same state, for subdomains of K2 x L2
// elements (K2 = L2 in {1, 2, 4}, at most an initial element). Process CPU time, best of the
// steps; the subdomains (submesh0, once per mesh) apart; the largest difference of the two
// solutions relative to the largest value; GMRES / frontal per mesh with the best K2.
//
//   flow_step_bench [seconds per element case, default 0.3] [steps per mesh, default 3] [parts, default 123]
//                   [Part 3 on the mesh of this many elements only] [its K2 only]
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "flow_case.hpp"
#include "surfs/tapes.hpp"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The CPU time of the process.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A fresh data base and the flow problem's blocks.
void reset(double REYNOLD, int IVISCFL) {
    bench::empty_dbase();
    bench::flow_blocks(REYNOLD, IVISCFL);
}

// Free stream with a smooth bump, at the vertices (higher coefficients 0) of both arrays.
void set_state() { bench::flow_state(); }

double element_walk(double seconds) {
    auto& X = bostra::cxkyk;
    const int n = bostra::cdata.NRELEM;
    double best = 1e300;
    for (const double t0 = now(); now() - t0 < seconds;) {
        const double w0 = now();
        int NEL = 0;
        for (int k = 1; k <= n; ++k) {
            NEL = bostra::nelcon(NEL);
            bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                            X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                            X.W1.view(), X.W2.view());
        }
        best = std::min(best, now() - w0);
    }
    return 1e6 * best / n;
}

// The assembly's share of a solve: every element matrix the solver asks for.
struct Cassembly {
    double seconds = 0;
    long calls = 0;
};
Cassembly cassembly;

}  // namespace

// The mesh of Part 2 and 3: N0 x N0 initial squares split into four SPLITS times.
void step_mesh(int N0, int splits) {
    reset(1.0e8, 1);
    auto mesh = test::BostraMesh::rectangle(N0, N0, {0, 0});
    mesh.hand_over(test::maps::stretched(1.0 / N0, 1.0 / N0));
    for (int s = 0; s < splits; ++s) {
        std::vector<std::pair<int, int>> cuts;
        for (int e : mesh.active()) cuts.emplace_back(e, 4);
        mesh.split_all(cuts);
    }
}

// The new state of one step from the bench's state with solver ISOLVER: the least CPU time of
// NSTEPS steps; SOL receives the solution at the active locations.
double solve_step(int ISOLVER, int nsteps, std::vector<double>& SOL) {
    double best = 1e300;
    for (int s = 0; s < nsteps; ++s) {
        set_state();
        rt::TerminalRedirect quiet;
        const double t0 = cpu();
        bostra::step2(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ISOLVER, 1e-6);
        best = std::min(best, cpu() - t0);
        surfs::close_all_tapes();
    }
    SOL.clear();
    bostra::walk_locations([&](int L) {
        for (int c = 1; c <= 4; ++c) SOL.push_back(bostra::cunew.UNEW(L, c));
    });
    return best;
}

void gmres_against_frontal(int nsteps, int only, int only_K2) {
    // submesh0 and the solver read their answers through the command reader of a project.
    test::Project project("bench", std::string(200, ' ') + "\n");
    std::printf("\nOne step's system: frontal solver against GMRES over the block-Jacobi sweep (GMRESEPS 1e-6, "
                "LENBUF 100000), CPU seconds, best of %d\n", nsteps);
    std::printf("%8s %10s | %3s %10s %10s %9s | %s\n", "elements", "frontal s", "K2", "submesh0 s", "GMRES s",
                "diff", "GMRES/frontal");
    bostra::cbuff31.LENBUF = 100000;
    for (int N0 : {16, 22})
        for (int splits = 0; splits <= 2; ++splits) {
            if (only > 0 && N0 * N0 << (2 * splits) != only) continue;
            step_mesh(N0, splits);
            std::vector<double> front, iter;
            const double tf = solve_step(1, nsteps, front);
            double scale = 0;
            for (double v : front) scale = std::max(scale, std::fabs(v));
            double best = 1e300;
            for (int K2 = 1; K2 <= (1 << splits); K2 *= 2) {
                if (only_K2 > 0 && K2 != only_K2) continue;
                double tsub = 0;
                {
                    rt::TerminalRedirect quiet("IWS=0\n");
                    const double t0 = cpu();
                    bostra::submesh0(K2, K2);
                    tsub = cpu() - t0;
                }
                bostra::cstep2.ISUBDOM = 1;
                const double tg = solve_step(2, nsteps, iter);
                double d = 0;
                for (std::size_t i = 0; i < iter.size() && i < front.size(); ++i)
                    d = std::max(d, std::fabs(iter[i] - front[i]));
                std::printf("%8d %10.4f | %3d %10.4f %10.4f %9.1e | %.2f\n", bostra::cdata.NRELEM, tf, K2, tsub, tg,
                            d / scale, tg / tf);
                best = std::min(best, tg);
                rt::units().close(bostra::kSubdomainUnit);
            }
            std::printf("%8d best GMRES/frontal %.2f\n", bostra::cdata.NRELEM, best / tf);
            std::fflush(stdout);
        }
}

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.3;
    const int nsteps = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string parts = argc > 3 ? argv[3] : "123";
    bench::flow_start();
    bostra::install_flow_problem();
    if (parts.find('1') != std::string::npos) {

    std::printf("Flow element matrix and load through melmcon, 10 x 10 mesh\n");
    std::printf("%6s %10s %8s %6s %10s\n", "order", "REYNOLD", "IVISCFL", "NDOF", "us/elem");
    for (int P = 1; P <= 3; ++P)
        for (double RE : {1.0e8, 100.0})
            for (int IV : {1, 7}) {
                reset(RE, IV);
                auto mesh = test::BostraMesh::rectangle(10, 10, P == 1 ? test::MeshOrders{0, 0} : test::MeshOrders{P, P});
                mesh.hand_over(test::maps::stretched(0.1, 0.1));
                set_state();
                double us = 0;
                {
                    rt::TerminalRedirect quiet;
                    us = element_walk(seconds);
                }
                std::printf("%6d %10.0e %8d %6d %10.2f\n", P, RE, IV, bostra::cpreso.NDOF, us);
                std::fflush(stdout);
            }
    }
    if (parts.find('3') != std::string::npos)
        gmres_against_frontal(nsteps, argc > 4 ? std::atoi(argv[4]) : 0, argc > 5 ? std::atoi(argv[5]) : 0);
    if (parts.find('2') == std::string::npos) return 0;

    std::printf("\nWhole steps (step2 with the frontal solver, then testcon), order 1, inviscid, IVISCFL 1\n");
    std::printf("%8s %8s %12s %14s %14s %14s %12s\n", "elements", "nodes", "step ms", "assembly us/el",
                "frontal us/el", "testcon us/el", "frontal/asm");
    auto& db = bostra::dbase_services();
    db.melmcon = [](int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NRDIM, rt::fmat<double> XK,
                    rt::fvec<double> RH, int NDIM, rt::fmat<double> WK, rt::fvec<double> WV) {
        const double t0 = now();
        bostra::melmcon(NEL, UOLD, UNEW, NRDIM, XK, RH, NDIM, WK, WV);
        cassembly.seconds += now() - t0;
        cassembly.calls += 1;
    };
    for (int N0 : {16, 22})
        for (int splits = 0; splits <= 2; ++splits) {
            step_mesh(N0, splits);
            set_state();
            double best_step = 1e300, best_asm = 0, best_test = 1e300;
            for (int s = 0; s < nsteps; ++s) {
                cassembly = {};
                rt::TerminalRedirect quiet;
                const double t0 = now();
                bostra::step2(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), 1, 0);
                const double t1 = now();
                int NCOUNT = 0, NELNUM = 0;
                double DIFFMAX = 0, DIFFTOT = 0;
                bostra::testcon(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), 1e-6, NCOUNT, DIFFMAX, DIFFTOT,
                                NELNUM);
                const double t2 = now();
                surfs::close_all_tapes();
                if (t1 - t0 < best_step) {
                    best_step = t1 - t0;
                    best_asm = cassembly.seconds;
                }
                best_test = std::min(best_test, t2 - t1);
            }
            const double n = bostra::cdata.NRELEM;
            std::printf("%8d %8d %12.2f %14.2f %14.2f %14.3f %12.2f\n", bostra::cdata.NRELEM, bostra::cdata.NRNODE,
                        1e3 * best_step, 1e6 * best_asm / n, 1e6 * (best_step - best_asm) / n, 1e6 * best_test / n,
                        (best_step - best_asm) / best_asm);
            std::fflush(stdout);
        }
    return 0;
}
