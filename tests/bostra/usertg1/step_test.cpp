// The time step of the flow run: the step's weights, time and solver choice, the global time
// step against its formula, the walk operations, the change test and the skin-friction
// monitor; and whole steps of the flow on small meshes, which must keep a uniform free stream,
// conserve what the boundaries conserve and keep mirror symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/coeff_services.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/flow_blocks.hpp"
#include "bostra/commons/flow_services.hpp"
#include "bostra/commons/flowcoef_blocks.hpp"
#include "bostra/commons/bound_blocks.hpp"
#include "bostra/commons/solve_blocks.hpp"
#include "bostra/commons/step_blocks.hpp"
#include "bostra/constrn2/constrn2.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "bostra/elem/elem.hpp"
#include "bostra/usertg1/step.hpp"
#include "bostra/usertg1/usertg1.hpp"
#include "bostra/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "support/bostra_blocks.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace step_test {

using bostra::cnode;
using bostra::cnu;
using bostra::cuold;
using bostra::cunew;
using Vec4 = std::array<double, 4>;

rt::fmat<double> uold() { return cuold.UOLD.view(); }
rt::fmat<double> unew() { return cunew.UNEW.view(); }

// Every location of the active nodes, with whether it is the first location of a vertex node.
struct Location {
    int L;
    bool vertex;
    double x, y;  // the node's place
};

std::vector<Location> locations() {
    std::vector<Location> out;
    std::vector<int> seen(bostra::kMaxNodes + 1, 0);
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        int row = 0;
        bostra::findno(NEL, row);
        for (int j = 1; j <= 9; ++j) {
            const int node = bostra::celem.nick(j, row) / 100;
            if (node < 1 || seen[static_cast<std::size_t>(node)]) continue;
            seen[static_cast<std::size_t>(node)] = 1;
            bool first = true;
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                out.push_back({L, j <= 4 && first, cnode.XNODE(1, node), cnode.XNODE(2, node)});
                first = false;
            }
        }
    }
    return out;
}

// The state whose vertex values are F(x, y) and whose higher-order coefficients are 0 in both
// arrays.
void set_vertex_state(const std::function<Vec4(double, double)>& F) {
    for (const Location& l : locations()) {
        const Vec4 v = l.vertex ? F(l.x, l.y) : Vec4{};
        for (int k = 1; k <= 4; ++k) cuold.UOLD(l.L, k) = cunew.UNEW(l.L, k) = v[static_cast<std::size_t>(k - 1)];
    }
}

// The free stream of the gas blocks: density 1, velocity (1, 0), temperature 1.
Vec4 free_stream() { return test::conservative(1, 1, 0, 1 / (test::kGamma * std::pow(bostra::cmat2.RMACH, 2))); }

// The flow problem with the element library, the data base and the frontal solver, in a fresh
// project (err listing, decks for the readers).
struct FlowStep : ::testing::Test {
    static void SetUpTestSuite() {
        rt::TerminalRedirect term;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        test::reset_bostra_blocks();
        bostra::cpreso = {};
        bostra::cmelem = {};
        bostra::cflags = {};
        bostra::cdec = {};
        bostra::cstep2 = {};
        bostra::ctestcons = {};
        bostra::cboint = {};
        bostra::elem_services() = {};
        bostra::dbase_services() = {};
        bostra::coeff_services() = {};
        bostra::flow_services() = {};
        surfs::surfc1 = {};
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        bostra::install_elem_services();
        bostra::install_flow_problem();
        flow(0.5, 1.0e8);
    }
    void TearDown() override { surfs::close_all_tapes(); }

    // The flow parameters: Mach number, Reynolds number, Taylor-Galerkin and time weights.
    static void flow(double RMACH, double REYNOLD, double ALPHA = 0.5, double BETA = 0.5, double DT = 0.02) {
        test::set_gas(RMACH, REYNOLD);
        bostra::ctime_ = {};
        bostra::ctime_.DT = DT;
        bostra::ctime2 = {0, BETA, 1 - BETA, 0, 0};
        bostra::ctgal2 = {ALPHA, 0, 0};
        bostra::csupg = {};
        bostra::csupgr = {};
        bostra::cartvis = {1};
        bostra::cartvisr = {1.0};
        bostra::cartvlab = {};
        bostra::ctip = {};
        bostra::cshockr = {};
        bostra::cpenal = {1.0e-4, 0};
        bostra::ceuler = {};
        bostra::control = {1};
        bostra::ceqsys.NREQNS = 4;
        bostra::ceqsys.MAXNREQNS = 4;
    }
};

// The largest difference of the state from F at the vertices and from 0 beyond, relative to
// the size of F.
double departure(const std::function<Vec4(double, double)>& F) {
    double worst = 0;
    for (const Location& l : locations()) {
        const Vec4 v = l.vertex ? F(l.x, l.y) : Vec4{};
        for (int k = 1; k <= 4; ++k) {
            const double scale = std::max(1.0, std::fabs(v[static_cast<std::size_t>(k - 1)]));
            worst = std::max(worst, std::fabs(cunew.UNEW(l.L, k) - v[static_cast<std::size_t>(k - 1)]) / scale);
        }
    }
    return worst;
}

// The step weights as step2 sets them from DT, BETA and ALPHA.
void set_weights() {
    auto& t = bostra::ctime_;
    bostra::ctime2.DTSTEP = t.DT;
    bostra::ctime2.DTBETA = t.DT * bostra::ctime2.BETA;
    bostra::ctime2.DTBETA1 = t.DT * bostra::ctime2.BETA1;
    t.DTSQ2 = t.DT * t.DT / 2;
    bostra::ctgal2.TGA = t.DTSQ2 * bostra::ctgal2.ALPHA;
    bostra::ctgal2.TGA1 = t.DTSQ2 * (1 - bostra::ctgal2.ALPHA);
}

// The assembled system of the step at the current state, applied to UNEW: the largest residual
// |K U - F| of a row relative to the size of its terms (sum |K_ij| max|U| + |F_i|).
double step_residual() {
    set_weights();
    std::vector<std::array<double, 4>> res(bostra::kMaxDofs + 1), size(bostra::kMaxDofs + 1);
    double umax = 0;
    for (const Location& l : locations())
        for (int k = 1; k <= 4; ++k) umax = std::max(umax, std::fabs(cunew.UNEW(l.L, k)));
    auto& X = bostra::cxkyk;
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        bostra::melmcon(NEL, 324, X.XK.view(), X.F.view(), 81, X.W1.view(), X.W2.view());
        rt::Arr1<int, 9> NICK;
        bostra::infnick(NEL, NICK.view());
        std::vector<int> locs;
        for (int j = 1; j <= 9; ++j) {
            const int node = NICK(j) / 100;
            if (node <= 0) continue;
            int L = cnode.NADRES(node);
            for (int q = 0; q < NICK(j) % 100; ++q, L = cnu.NU(L)) locs.push_back(L);
        }
        const int nd = static_cast<int>(locs.size());
        for (int e = 1; e <= 4; ++e)
            for (int u = 1; u <= nd; ++u) {
                const auto row = static_cast<std::size_t>(locs[static_cast<std::size_t>(u - 1)]);
                const auto ie = static_cast<std::size_t>(e - 1);
                res[row][ie] -= X.F((e - 1) * nd + u);
                size[row][ie] += std::fabs(X.F((e - 1) * nd + u));
                for (int f = 1; f <= 4; ++f)
                    for (int v = 1; v <= nd; ++v) {
                        const double t = X.XK((e - 1) * nd + u, (f - 1) * nd + v) *
                                         cunew.UNEW(locs[static_cast<std::size_t>(v - 1)], f);
                        res[row][ie] += t;
                        size[row][ie] += std::fabs(X.XK((e - 1) * nd + u, (f - 1) * nd + v)) * umax;
                    }
            }
    }
    double worst = 0;
    for (const Location& l : locations())
        for (std::size_t e = 0; e < 4; ++e) {
            const auto L = static_cast<std::size_t>(l.L);
            if (size[L][e] > 0) worst = std::max(worst, std::fabs(res[L][e]) / size[L][e]);
        }
    return worst;
}

void steps(int n, int ISOLVER = 1) {
    for (int i = 0; i < n; ++i) bostra::step2(uold(), unew(), ISOLVER, 1e-8);
}

// A uniform free stream with open boundaries all round stays what it is on any straight-sided
// mesh, with hanging nodes, at every order, inviscid or viscous, sub- or supersonic, with an
// implicit or explicit second-order term, and along a slip wall: the step's assembled system
// holds it to round-off, and three steps keep it. A supersonic inflow side is pinned by the
// penalty 1/EPSOPEN = 1.0E7, which costs the elimination about seven digits on meshes whose
// sides carry higher orders.
TEST_F(FlowStep, UniformFreeStreamStaysUnchanged) {
    struct Case {
        const char* what;
        test::MeshOrders orders;
        test::PointMap map;
        double RMACH, REYNOLD, ALPHA;
        bool hanging;
        std::array<int, 4> sides;
        double tol;
    };
    const std::array<int, 4> open{1, 1, 1, 1};
    const Case cases[] = {
        {"order 1 squares", {0, 0}, {}, 0.5, 1e8, 0.5, false, open, 1e-13},
        {"order 1 distorted, hanging", {0, 0}, test::maps::distorted(0.08), 0.5, 1e8, 0.5, true, open, 1e-13},
        {"order 1 supersonic, ALPHA 1", {0, 0}, test::maps::rotated(0.3), 2.0, 1e8, 1.0, true, open, 1e-13},
        {"order 2 rotated, viscous", {2, 2}, test::maps::rotated(0.6), 0.5, 100, 0.5, false, open, 3e-12},
        {"order 3 hanging, distorted, ALPHA 1", {3, 3}, test::maps::affine(1.1, 0.2, -0.1, 0.9), 0.5, 1e8, 1.0, true,
         open, 1e-11},
        {"slip wall below, inviscid", {2, 2}, {}, 0.5, 1e8, 0.5, true, {3, 1, 1, 1}, 2e-12},
        {"order 3 hanging, supersonic", {3, 3}, test::maps::affine(1.1, 0.2, -0.1, 0.9), 2.0, 1e8, 1.0, true, open,
         2e-5},
        {"order 2 sides, 3 middles, viscous supersonic", {2, 3}, test::maps::distorted(0.05), 2.0, 500, 1.0, true, open,
         1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        flow(c.RMACH, c.REYNOLD, c.ALPHA);
        test::Project p;
        auto mesh = test::BostraMesh::rectangle(3, 2, c.orders, c.sides);
        mesh.hand_over(c.map);
        if (c.hanging) {
            ASSERT_TRUE(mesh.split4(2));
        }
        const Vec4 U0 = free_stream();
        const auto F = [&U0](double, double) { return U0; };
        set_vertex_state(F);
        rt::TerminalRedirect term;
        EXPECT_LT(step_residual(), 1e-14);
        steps(3);
        EXPECT_LT(departure(F), c.tol);
    }
}

}  // namespace step_test
