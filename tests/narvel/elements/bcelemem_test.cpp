// bcelemem: the side integrals by flag (natural data, waveguide ports, the unsupported flag),
// the side rules, the material pass of the first call, and the trace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/ftext.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bcelemem_test {

namespace {

using itest::D2;
using itest::Pt;
using itest::V2;
using itest::zc;

using Bcelemem = itest::Integrals;

int count(const std::string& s, const std::string& t) {
    int n = 0;
    for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
}

constexpr const char* kScaled = " BCELEM: second eqn scaled !!!\n";

// A scalar line of the trace.
std::string line(const std::string& label, const std::string& value) {
    return " " + rt::fpad("BCELEMEM", 8) + ":" + rt::fpad(label, 8) + "       = " + value + "\n";
}

// bcelemem alone on a zero system.
itest::System sides_of(int nel) {
    itest::System s;
    narvel::bcelemem(nel, s.maxdof, s.mat(), s.vec());
    return s;
}

// ---- Natural sides ------------------------------------------------------------------------

// Problem 1 has curl E = 1 and E . n = 0: a natural side adds ZCOEF1 times the side integral
// of the tangential component of each E function, which is 1/2 for the two lowest functions
// of that side and 0 for every other function, and nothing to the P rows or the matrix.
TEST_F(Bcelemem, NaturalSidesAddTheCurlTimesTheTangentialComponent) {
    struct Case {
        const char* type;
        int bcond;
        std::vector<int> loaded;  // the E functions with load 1/2 ZCOEF1
    };
    const Case cases[] = {
        {"trian", 210, {5, 6}},  // side 1 interior, side 2 Dirichlet, side 3 natural
        {"trian", 2, {1, 2}},   {"trian", 28, {1, 2, 3, 4}}, {"trian", 976, {}},
        {"quadr", 200, {5, 6}}, {"quadr", 8001, {7, 8}},   {"quadr", 1119, {}},
    };
    narvel::cexactem.IPROB = 1;
    material(1, 1, 2.0, 3.0, 0.0);
    material(1, 2, zc(0.5, 0.5), 3.0, 0.0);
    rt::TerminalRedirect term;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bcond));
        const bool tri = std::string(c.type) == "trian";
        const int nel = tri ? add("trian", {{0.1, 0.0}, {2.0, 0.3}, {0.5, 1.5}}, {1, 1, 1, 1}, c.bcond)
                            : add("quadr", {{0, 0}, {1.5, 0.2}, {1.3, 1.1}, {-0.2, 0.8}}, {1, 1, 1, 1, 11}, c.bcond);
        const zc coef1 = tri ? 0.5 : 1.0 / zc(0.5, 0.5);
        const itest::System s = sides_of(nel);
        const int n = tri ? 12 : 21;
        for (int i = 1; i <= n; ++i) {
            bool loaded = false;
            for (int k : c.loaded) loaded = loaded || k == i;
            EXPECT_NEAR(std::abs(s.b[static_cast<std::size_t>(i - 1)] - (loaded ? 0.5 * coef1 : 0.0)), 0.0, 1e-14) << i;
        }
        EXPECT_EQ(s.max_abs(1, n, 1, n), 0.0);
    }
    // The scaling message comes once per run, at the first natural side.
    EXPECT_EQ(count(term.output(), kScaled), 1) << term.output();
    narvel::cbcelem = {};
    term.clear_output();
    sides_of(add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1}, 1));
    EXPECT_EQ(count(term.output(), kScaled), 0) << term.output();
    sides_of(add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1}, 20));
    EXPECT_EQ(count(term.output(), kScaled), 1) << term.output();
}

TEST_F(Bcelemem, FlagThreeStopsTheRun) {
    for (const auto& [type, bcond] : std::vector<std::pair<std::string, int>>{{"trian", 3}, {"quadr", 30}, {"trian", 312}}) {
        SCOPED_TRACE(type + " " + std::to_string(bcond));
        narvel::cbcelem = {};
        const int nel = type == "trian" ? add("trian", {{0, 0}, {1, 0}, {0, 1}}, {2, 2, 2, 2}, bcond)
                                        : add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {2, 2, 2, 2, 22}, bcond);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { sides_of(nel); }), 1);
        const std::string out = term.output();
        EXPECT_EQ(out.substr(out.size() - 25), " bcelemEM: not completed\n") << out;
    }
}

TEST_F(Bcelemem, ClockwiseElementWithAFlaggedSideIsRefused) {
    const int nel = add("trian", {{0, 0}, {0, 1}, {1, 0}}, {1, 1, 1, 1}, 200);
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { sides_of(nel); }), 1);
    EXPECT_NE(term.output().find(" BCELEMEM: ELEMENT " + std::to_string(nel) + " IS CLOCKWISE OR DEGENERATE"),
              std::string::npos)
        << term.output();
}

// ---- Waveguide ports ----------------------------------------------------------------------

// The E and P functions of the lowest-order master square at (x, y).
void quad1(double x, double y, std::vector<V2>& E, std::vector<D2>& P) {
    const D2 a0{1 - x, -1, 0}, a1{x, 1, 0}, b0{1 - y, 0, -1}, b1{y, 0, 1}, z{};
    const D2 V1 = a0 * b0, V2_ = a1 * b0, V3 = a1 * b1, V4 = a0 * b1, cx = a1 * a0, cy = b1 * b0;
    E = {{V1, z}, {V2_, z}, {z, V2_}, {z, V3}, {-V3, z}, {-V4, z}, {z, -V4}, {z, -V1},
         {z, -(cx * b0)}, {a1 * cy, z}, {z, cx * b1}, {-(a0 * cy), z}};
    P = {V1, V2_, V3, V4, cx * b0, a1 * cy, cx * b1, a0 * cy, cx * cy};
}

// The port terms of side SIDE (1: y = 0, along x; 2: x = A, along y) of the rectangle
// [0, A] x [0, B] of order 1, from the weak form: with K = i k^2 / beta and ZCOEF1 = 1/MU,
// E rows K ZCOEF1 (Ey, Fy) and (incoming) 2 K ZCOEF1 (g, Fy); P rows -/+ K ZCOEF1 / OMEGA^2
// (dq/ds, Ey) over the side functions and (incoming) -2 K ZCOEF1 / OMEGA^2 (g, dq/ds); the
// side integrals with the side's rule, 2 Gauss points (side order + 1; the middle functions
// make Ey Ey of degree 4 along side 1, which that rule does not integrate exactly).
itest::System port_reference(double A, double B, int side, bool incoming, double k, double omega, zc mu) {
    itest::System r;
    r.ne = 12, r.np = 9, r.n = 21;
    const double beta = std::sqrt(k * k - 9.869604401089358);
    const zc K(0.0, k * k / beta), c = K / mu;
    const double len = side == 1 ? A : B;
    for (const auto& [t, w] : itest::gauss01(2)) {
        const double x = side == 1 ? t : 1.0, y = side == 1 ? 0.0 : t;  // master point
        std::vector<V2> E;
        std::vector<D2> P;
        quad1(x, y, E, P);
        const double px = A * x, py = B * y;
        const zc g = std::cos(itest::kPi * py) * std::exp(zc(0.0, -beta * px));
        const double ds = w * len;
        std::vector<double> ey(12), dq(9);
        for (int i = 0; i < 12; ++i) ey[static_cast<std::size_t>(i)] = E[static_cast<std::size_t>(i)].c2.v / B;
        for (int m = 0; m < 9; ++m)
            dq[static_cast<std::size_t>(m)] = side == 1 ? P[static_cast<std::size_t>(m)].d1 / A : P[static_cast<std::size_t>(m)].d2 / B;
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j) r.a(i + 1, j + 1) += c * ey[static_cast<std::size_t>(i)] * ey[static_cast<std::size_t>(j)] * ds;
            if (incoming) r.f(i + 1) += 2.0 * c * g * ey[static_cast<std::size_t>(i)] * ds;
        }
        const double sign = incoming ? -1.0 : 1.0;
        for (int m = 0; m < 9; ++m) {
            for (int j = 0; j < 8; ++j)
                r.a(13 + m, j + 1) += sign * c / (omega * omega) * dq[static_cast<std::size_t>(m)] * ey[static_cast<std::size_t>(j)] * ds;
            if (incoming) r.f(13 + m) -= 2.0 * c / (omega * omega) * g * dq[static_cast<std::size_t>(m)] * ds;
        }
    }
    return r;
}

TEST_F(Bcelemem, PortSidesUseTheYComponentWhateverTheirDirection) {
    const double A = 2.0, B = 0.8, k = 4.5, omega = 2.0;
    const zc mu(2.0, 0.0);
    narvel::comega.OMEGA = omega;
    narvel::cwavenum.WAVENUM = k;
    narvel::cexactem.IPROB = 2;
    material(1, 2, mu, 1.0, 0.0);
    struct Case {
        int bcond, side;
        bool incoming;
    };
    const Case cases[] = {{5, 1, false}, {4, 1, true}, {50, 2, false}, {40, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bcond);
        const int nel = add("quadr", {{0, 0}, {A, 0}, {A, B}, {0, B}}, {1, 1, 1, 1, 11}, c.bcond);
        const itest::System s = sides_of(nel);
        const itest::System r = port_reference(A, B, c.side, c.incoming, k, omega, mu);
        const double scale = r.max_abs(1, 21, 1, 21);
        ASSERT_GT(scale, 0.1);
        for (int j = 1; j <= 21; ++j) {
            for (int i = 1; i <= 21; ++i) EXPECT_NEAR(std::abs(s.a(i, j) - r.a(i, j)), 0.0, 1e-13 * scale) << i << "," << j;
            EXPECT_NEAR(std::abs(s.b[static_cast<std::size_t>(j - 1)] - r.b[static_cast<std::size_t>(j - 1)]), 0.0, 1e-13 * scale) << j;
        }
        // Along x, Ey is the normal component: the functions of side 1, (V1, 0) and (V2, 0),
        // which carry the tangential component there, get no port term.
        if (c.side == 1) {
            EXPECT_EQ(s.a(1, 1), 0.0);
            EXPECT_EQ(s.a(2, 2), 0.0);
            EXPECT_NE(s.a(9, 9), 0.0);  // (0, -c2(x) (1 - y)): normal on side 1
        }
    }
    // Without a wave number above pi a port side has no mode.
    narvel::cwavenum.WAVENUM = 0.0;
    const int nel = add("quadr", {{0, 0}, {A, 0}, {A, B}, {0, B}}, {1, 1, 1, 1, 11}, 5);
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { sides_of(nel); }), 1);
    EXPECT_NE(term.output().find("A PORT SIDE NEEDS A WAVE NUMBER ABOVE PI"), std::string::npos) << term.output();
}

// ---- Side rules and trace -----------------------------------------------------------------

std::string traced_sides(int nel, int bcelem1, int bcelem2, int* status = nullptr) {
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    gutil::cdbg.IPRINT(8) = bcelem1;
    gutil::cdbg.IPRINT(9) = bcelem2;
    std::string answers;
    for (int k = 0; k < 100; ++k) answers += "G\n";
    rt::TerminalRedirect term(answers);
    const int st = test::stop_status([&] { sides_of(nel); });
    if (status) *status = st;
    return term.output();
}

TEST_F(Bcelemem, SideRulesHaveOrderPlusOnePoints) {
    narvel::cexactem.IPROB = 5;
    narvel::cbcelem.IENTER = 1;
    const int tri = add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 3, 2, 3}, 282);
    const std::string out = traced_sides(tri, 1, 1);
    std::size_t at = 0;
    for (const auto& t : {line("IEDGE", "1") + line("IBC", "2") + line("NINT", "2"),
                          line("IEDGE", "2") + line("IBC", "8") + line("NINT", "4"),
                          line("IEDGE", "3") + line("IBC", "2") + line("NINT", "3")}) {
        const std::size_t p = out.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << "\n" << out.substr(0, 3000);
        at = p;
    }
    EXPECT_EQ(count(out, "BCELEMEM:L        "), 2 + 4 + 3);
    // The points of side 2 run from vertex 2 to vertex 3: XILOC(1, l) = 1 - t_l, XILOC(2, l) = t_l.
    const std::size_t side2 = out.find(line("IEDGE", "2"));
    EXPECT_EQ(out.find("BCELEMEM:XILOC   ( 1, 1)= 0.93056815579702", side2), out.find("BCELEMEM:XILOC", side2));
    EXPECT_EQ(out.find("BCELEMEM:XILOC   ( 2, 1)= 0.06943184420297", side2), out.find("BCELEMEM:XILOC   ( 2", side2));
    // A side without an order (a flag-3 side here, which stops at its first point) has one point.
    narvel::cbcelem = {};
    narvel::cbcelem.IENTER = 1;
    const int quad = add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 1, 1, 11}, 30);
    int status = 0;
    const std::string q = traced_sides(quad, 1, 0, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(q.find(line("IEDGE", "2") + line("IBC", "3") + line("NINT", "1") + line("WLOC", "1.0") +
                     " BCELEMEM:XILOC   (   1)= 1.0\n BCELEMEM:XILOC   (   2)= 0.5\n"),
              std::string::npos)
        << q;
}

TEST_F(Bcelemem, TracesEveryElementOrOnlyTheOneNamed) {
    narvel::cexactem.IPROB = 5;
    narvel::cbcelem.IENTER = 1;
    const int a = add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1}, 2);
    const int b = add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1, 11}, 20);
    EXPECT_EQ(traced_sides(a, -b, 0), kScaled);
    narvel::cbcelem.IROUT8 = 100;
    EXPECT_EQ(traced_sides(b, -b, 0), line("NREQNS", "1"));
    const std::string all = traced_sides(b, 1, 1);
    std::size_t at = 0;
    for (const char* t : {"BCELEMEM:NREQNS", "BCELEMEM:NORDER", "BCELEMEM:NRDOFG", "BCELEMEM:NRDOFP", "BCELEMEM:NRDOFE",
                          "BCELEMEM:NRDOF ", "BCELEMEM:XNOD", "BCELEMEM:IBC", "BCELEMEM:IEDGE", "BCELEMEM:IBC",
                          "BCELEMEM:NINT", "BCELEMEM:WLOC", "BCELEMEM:XILOC", "BCELEMEM:L ", "BCELEMEM:VSHAPG",
                          "BCELEMEM:DVSHAPG", "BCELEMEM:VSHAPP", "BCELEMEM:DVSHAPP", "BCELEMEM:VSHAPE ", "BCELEMEM:I  ",
                          "BCELEMEM:DVSHAPE", "BCELEMEM:X  ", "BCELEMEM:DXDXI", "BCELEMEM:RJAC", "BCELEMEM:TX",
                          "BCELEMEM:TY", "BCELEMEM:RN", "BCELEMEM:VSHAPEA", " E x E\n", "BCELEMEM:ZALOC", " E x p\n",
                          "BCELEMEM:ZALOC", " LOAD\n", "BCELEMEM:ZBLOC"}) {
        const std::size_t p = all.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << "\n" << all;
        at = p + 1;
    }
    // Side 2 runs up the right side x = 1: its unit tangent is (0, 1) and its normal (1, 0).
    EXPECT_NE(all.find(line("TX", "0.0") + line("TY", "1.0") + " BCELEMEM:RN      (   1)= 1.0\n"), std::string::npos);
    EXPECT_EQ(count(all, "BCELEMEM:ZALOC"), 12 * 12 + 12 * 9);
}

// ---- The material pass ------------------------------------------------------------------

TEST_F(Bcelemem, FirstCallMarksTheSidesWhereTheMaterialChanges) {
    struct Case {
        const char* name;
        zc mu2, eps2;
        double sigma2;
        int bc1, bc2;      // flags of the two elements before
        int want1, want2;  // and after the first call
        int edges;         // the count of the message
    };
    // Two triangles of figures 1 and 2 share their sides 3 and 1; the other sides are on the
    // boundary (flag 1 unless the case says 0).
    const Case cases[] = {
        {"ZEPS jump", 1.0, 2.0, 0.0, 11, 110, 811, 118, 1},
        {"ZMU jump", zc(1.0, 0.5), 1.0, 0.0, 11, 110, 811, 118, 1},
        {"jump just above 1e-5", 1.0, 1.0 + 2e-5, 0.0, 11, 110, 811, 118, 1},
        {"jump just below 1e-5", 1.0, 1.0 + 5e-6, 0.0, 11, 110, 11, 110, 0},
        {"SIGMA jump alone", 1.0, 1.0, 3.0, 11, 110, 11, 110, 0},
        {"flags 8 from the input", 1.0, 1.0, 0.0, 811, 118, 811, 118, 1},
        {"boundary sides with flag 0 keep it", 1.0, 2.0, 0.0, 0, 0, 800, 8, 1},
    };
    narvel::cexactem.IPROB = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        narvel::data_structure2D = {};
        mesh = meshfix::TestMesh{40, 10};
        narvel::cbcelem = {};
        material(1, 1, 1.0, 1.0, 0.0);
        material(2, 1, c.mu2, c.eps2, c.sigma2);
        const int t1 = add("trian", {{0, 0}, {1, 0}, {1, 1}}, {1, 1, 1, 1}, c.bc1, 1);
        const int t2 = add("trian", {{0, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1}, c.bc2, 2);
        mesh.link();
        rt::TerminalRedirect term;
        const itest::System s1 = sides_of(t1);
        EXPECT_EQ(meshfix::TestMesh::E(t1).bcond, c.want1);
        EXPECT_EQ(meshfix::TestMesh::E(t2).bcond, c.want2);
        EXPECT_EQ(narvel::cbcelem.IENTER, 1);
        const std::string message = " BCELEM: " + std::to_string(c.edges) + " edges with jump of material constant(s)\n";
        EXPECT_EQ(term.output().rfind(message, 0), 0u) << term.output();
        // Each element then adds the natural terms on the interface with its own material.
        const itest::System s2 = sides_of(t2);
        const bool interface = c.want1 / 100 == 8;
        EXPECT_NEAR(std::abs(s1.b[4] - (interface ? 0.5 : 0.0)), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(s2.b[0] - (interface ? 0.5 / c.mu2 : 0.0)), 0.0, 1e-15);
        EXPECT_EQ(count(term.output(), "edges with jump"), 1);
    }
}

TEST_F(Bcelemem, MaterialPassOnQuadrilateralsWithARefinedNeighbour) {
    // Square 1 (figure 1) is cut into a lower and an upper half; square 2 (figure 2, another
    // ZEPS) lies on its right, facing both halves with its side 4.
    narvel::cexactem.IPROB = 1;
    material(2, 2, 1.0, 4.0, 0.0);
    const int q1 = add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1, 11}, 0, 1);
    const int q2 = add("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, {1, 1, 1, 1, 11}, 111, 2);
    const auto sons = mesh.refine(q1, 1);
    for (int s : sons) {
        auto& el = meshfix::TestMesh::E(s);
        for (int k = 5; k <= 8; ++k) el.nodes(k) = -1;
        el.nodes(9) = -11;
    }
    meshfix::TestMesh::E(sons[0]).bcond = 1001;  // sides 1 and 4 on the boundary
    meshfix::TestMesh::E(sons[1]).bcond = 1100;  // sides 3 and 4 on the boundary
    mesh.link();
    rt::TerminalRedirect term;
    sides_of(sons[0]);
    EXPECT_EQ(meshfix::TestMesh::E(sons[0]).bcond, 1081);
    EXPECT_EQ(meshfix::TestMesh::E(sons[1]).bcond, 1180);
    EXPECT_EQ(meshfix::TestMesh::E(q2).bcond, 8111);
    // Three element sides are new, each counted twice (6), halved once (3), and the message
    // shows half of that.
    EXPECT_EQ(term.output().rfind(" BCELEM: 1 edges with jump of material constant(s)\n", 0), 0u) << term.output();
}

}  // namespace

}  // namespace bcelemem_test
