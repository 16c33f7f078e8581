// Derivatives of the bilinear part of the solution at a point: exact first and second
// derivatives on uniform meshes (stretched and turned), the element's own derivative standing in
// at the boundary, and the neighbour and its point across sides with two smaller elements and
// across the half of a larger side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cnode;
using bostra::cunew;
using Pt = std::array<double, 2>;

// The four vertex functions of the master square, vertex order (-1,-1), (1,-1), (1,1), (-1,1),
// and their xi and eta derivatives.
constexpr double kS2Xi[4] = {-1, 1, 1, -1}, kS2Eta[4] = {-1, -1, 1, 1};
double s2_phi(int k, double xi, double eta) { return (1 + kS2Xi[k] * xi) * (1 + kS2Eta[k] * eta) / 4; }
double s2_dxi(int k, double eta) { return kS2Xi[k] * (1 + kS2Eta[k] * eta) / 4; }
double s2_deta(int k, double xi) { return kS2Eta[k] * (1 + kS2Xi[k] * xi) / 4; }

struct S2Out {
    rt::Arr1<double, 4> CV, CXI, CETA, C11, C22, C12;
};

// solevalu2 at (xi, eta) of element NEL with corners P (data base coordinates, vertex order)
// and vertex coefficients Q(k)[i] of NREQ components.
S2Out run_s2(int NEL, const std::array<Pt, 4>& P, double xi, double eta, const std::array<std::array<double, 4>, 4>& Q,
             int NREQ = 4) {
    double J[2][2] = {};  // dx/dxi, dx/deta; dy/dxi, dy/deta
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 2; ++d) {
            J[d][0] += P[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)] * s2_dxi(k, eta);
            J[d][1] += P[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)] * s2_deta(k, xi);
        }
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    rt::Arr2<double, 4, 4> UEL;
    rt::Arr1<double, 4> V, VX, VY;
    for (int k = 0; k < 4; ++k) {
        const double a = s2_dxi(k, eta), b = s2_deta(k, xi);
        V(k + 1) = s2_phi(k, xi, eta);
        VX(k + 1) = (J[1][1] * a - J[1][0] * b) / det;
        VY(k + 1) = (-J[0][1] * a + J[0][0] * b) / det;
        for (int i = 1; i <= 4; ++i) UEL(k + 1, i) = Q[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)];
    }
    S2Out o;
    bostra::solevalu2(NREQ, NEL, xi, eta, std::as_const(UEL).view(), std::as_const(V).view(), std::as_const(VX).view(),
                      std::as_const(VY).view(), J[0][0], J[0][1], J[1][0], J[1][1], o.CV.view(), o.CXI.view(),
                      o.CETA.view(), o.C11.view(), o.C22.view(), o.C12.view());
    return o;
}

std::array<Pt, 4> corners_of(const test::BostraMesh& m, int E) {
    const test::Rect& r = m.rect(E);
    return {m.place(r.x0, r.y0), m.place(r.x1, r.y0), m.place(r.x1, r.y1), m.place(r.x0, r.y1)};
}

// A field of the plane with its gradient and Hessian.
struct Field {
    const char* name;
    std::function<double(double, double)> f;
    std::array<double, 2> grad(double x, double y) const { return {fx(x, y), fy(x, y)}; }
    std::function<double(double, double)> fx, fy;
    double fxx, fxy, fyy;
};

// Puts the field at every vertex location of UNEW (each component a multiple of it) and junk at
// every other location, which a bilinear evaluation must not see.
void fill_unew(const test::BostraMesh& m, const Field& F) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> junk(-50, 50);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) cunew.UNEW(L, c) = junk(rng);
    for (int E : m.active()) {
        const test::Rect& r = m.rect(E);
        for (const auto& [x, y] : {Pt{r.x0, r.y0}, Pt{r.x1, r.y0}, Pt{r.x1, r.y1}, Pt{r.x0, r.y1}}) {
            const Pt p = m.place(x, y);
            for (int c = 1; c <= 4; ++c) cunew.UNEW(cnode.NADRES(m.vertex_node(x, y)), c) = c * F.f(p[0], p[1]);
        }
    }
}

// On a uniform mesh of parallelograms with right angles (squares stretched and turned), bilinear
// fields give exact values and first derivatives along the element's directions, and bilinear and
// quadratic fields exact second derivatives, at inner elements and at boundary elements alike,
// whatever higher-order values the neighbours carry.
TEST(Solevalu2, ExactDerivativesOnUniformMeshes) {
    const Field fields[] = {
        {"bilinear", [](double x, double y) { return 1 + 2 * x - 3 * y + 0.5 * x * y; },
         [](double, double y) { return 2 + 0.5 * y; }, [](double x, double) { return -3 + 0.5 * x; }, 0, 0.5, 0},
        {"quadratic", [](double x, double y) { return x * x - 2 * y * y + 3 * x * y + x - 0.25; },
         [](double x, double y) { return 2 * x + 3 * y + 1; }, [](double x, double y) { return -4 * y + 3 * x; }, 2, 3,
         -4},
    };
    struct MapCase {
        double sx, sy, angle;
    };
    for (const MapCase mc : {MapCase{1, 1, 0}, MapCase{0.5, 2, 0}, MapCase{0.8, 0.3, 0.6}}) {
        const double cs = std::cos(mc.angle), sn = std::sin(mc.angle);
        const double e1[2] = {cs, sn}, e2[2] = {-sn, cs};
        bostra::reset_run_state();
        auto m = test::BostraMesh::rectangle(3, 3, {.side = 2, .interior = 3});
        m.hand_over(test::maps::affine(mc.sx * cs, -mc.sy * sn, mc.sx * sn, mc.sy * cs, 0.5, -1));
        for (const Field& F : fields) {
            fill_unew(m, F);
            const bool bilinear = F.fxx == 0 && mc.angle == 0;  // bilinear in the element's own frame
            for (int E : m.active())
                for (const auto& [xi, eta] : {Pt{-0.5, 0.3}, Pt{0.7, -0.9}, Pt{0, 1}}) {
                    SCOPED_TRACE(::testing::Message() << F.name << " map " << mc.sx << " " << mc.sy << " " << mc.angle
                                                      << " element " << E << " at " << xi << " " << eta);
                    const auto P = corners_of(m, E);
                    std::array<std::array<double, 4>, 4> Q;
                    for (std::size_t k = 0; k < 4; ++k)
                        for (std::size_t i = 0; i < 4; ++i) Q[k][i] = static_cast<double>(i + 1) * F.f(P[k][0], P[k][1]);
                    const S2Out o = run_s2(E, P, xi, eta, Q);
                    double x = 0, y = 0;
                    for (int k = 0; k < 4; ++k) {
                        x += s2_phi(k, xi, eta) * P[static_cast<std::size_t>(k)][0];
                        y += s2_phi(k, xi, eta) * P[static_cast<std::size_t>(k)][1];
                    }
                    const auto g = F.grad(x, y);
                    const double d11 = F.fxx * e1[0] * e1[0] + 2 * F.fxy * e1[0] * e1[1] + F.fyy * e1[1] * e1[1];
                    const double d22 = F.fxx * e2[0] * e2[0] + 2 * F.fxy * e2[0] * e2[1] + F.fyy * e2[1] * e2[1];
                    const double d12 = F.fxx * e1[0] * e2[0] + F.fxy * (e1[0] * e2[1] + e1[1] * e2[0]) + F.fyy * e1[1] * e2[1];
                    for (int i = 1; i <= 4; ++i) {
                        if (bilinear) {
                            EXPECT_NEAR(o.CV(i), i * F.f(x, y), 1e-12);
                            EXPECT_NEAR(o.CXI(i), i * (g[0] * e1[0] + g[1] * e1[1]), 1e-12);
                            EXPECT_NEAR(o.CETA(i), i * (g[0] * e2[0] + g[1] * e2[1]), 1e-12);
                        }
                        EXPECT_NEAR(o.C11(i), i * d11, 1e-11) << i;
                        EXPECT_NEAR(o.C22(i), i * d22, 1e-11) << i;
                        EXPECT_NEAR(o.C12(i), i * d12, 1e-11) << i;
                    }
                }
        }
    }
}

// A lone element: the own derivative stands in on every side, so no second derivative across.
TEST(Solevalu2, NoNeighboursGiveNoSecondDerivativesAcross) {
    bostra::reset_run_state();
    auto m = test::BostraMesh::rectangle(1, 1, {.side = 0, .interior = 0});
    m.hand_over(test::maps::stretched(2, 0.5));
    const std::array<std::array<double, 4>, 4> Q = {{{1, 2, 3, 4}, {-2, 5, 1, 0}, {3, 3, -1, 2}, {0.5, 1, 7, -3}}};
    const S2Out o = run_s2(1, corners_of(m, 1), 0.3, -0.4, Q, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(o.C11(i), 0);
        EXPECT_EQ(o.C22(i), 0);
        // The element's own mixed derivative: (q1 - q2 + q3 - q4) / (4 h1 h2) with h1 = 1, h2 = 0.25.
        const auto q = [&](int k) { return Q[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)]; };
        EXPECT_NEAR(o.C12(i), (q(0) - q(1) + q(2) - q(3)) / 1.0, 1e-14);
    }
}

// Random values at every location of UNEW on a 3 x 3 mesh of unit squares with refined
// elements. An element's vertex coefficients are the data base's (solelm): at a hanging vertex
// they follow the constraint of the larger side.
struct Refined {
    test::BostraMesh m;
    // The four vertex coefficients of component c of element E.
    std::array<double, 4> vertex_values(int E, int c) const {
        rt::Arr1<double, bostra::kMaxElementDofs> UE;
        rt::Arr1<int, 9> LOC;
        int NDOF = 0;
        bostra::solelm(E, NDOF, LOC.view(), UE.view(), std::as_const(cunew.UNEW).view().col(c));
        return {UE(1), UE(2), UE(3), UE(4)};
    }
    // The gradient of component c of element E's bilinear field at the point (x, y).
    Pt grad(int E, double x, double y, int c) const {
        const test::Rect& r = m.rect(E);
        const double a = r.x1 - r.x0, b = r.y1 - r.y0;
        const double xi = 2 * (x - r.x0) / a - 1, eta = 2 * (y - r.y0) / b - 1;
        const auto [q1, q2, q3, q4] = vertex_values(E, c);
        return {((q2 - q1) * (1 - eta) + (q3 - q4) * (1 + eta)) / (2 * a),
                ((q4 - q1) * (1 - xi) + (q3 - q2) * (1 + xi)) / (2 * b)};
    }
    // The element other than E that has the point (x, y) on its boundary and lies lowest (in y
    // for a vertical side, in x for a horizontal one); 0 when there is none.
    int across(int E, double x, double y, bool vertical_side) const {
        int best = 0;
        for (int N : m.active()) {
            if (N == E) continue;
            const test::Rect& r = m.rect(N);
            const bool on = vertical_side ? (x == r.x0 || x == r.x1) && y >= r.y0 && y <= r.y1
                                          : (y == r.y0 || y == r.y1) && x >= r.x0 && x <= r.x1;
            const test::Rect& mine = m.rect(E);
            // Not a corner neighbour: it shares more than the point with E's side.
            const bool shares = vertical_side ? r.y1 > mine.y0 && r.y0 < mine.y1 : r.x1 > mine.x0 && r.x0 < mine.x1;
            if (!on || !shares) continue;
            if (best == 0 || (vertical_side ? r.y0 < m.rect(best).y0 : r.x0 < m.rect(best).x0)) best = N;
        }
        return best;
    }
};

// The second derivatives across at points of every element, against the derivatives of the
// neighbour that holds the point of the side: the lower half's at the middle of a side with two
// smaller neighbours, the right half of a larger neighbour's side.
void expect_across(const Refined& R, int E, double xi, double eta) {
    const test::Rect& r = R.m.rect(E);
    const double x = r.x0 + (xi + 1) / 2 * (r.x1 - r.x0), y = r.y0 + (eta + 1) / 2 * (r.y1 - r.y0);
    std::array<std::array<double, 4>, 4> Q;
    const Pt P[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    for (int c = 1; c <= 4; ++c) {
        const auto q = R.vertex_values(E, c);
        for (std::size_t k = 0; k < 4; ++k) Q[k][static_cast<std::size_t>(c - 1)] = q[k];
    }
    const S2Out o = run_s2(E, {P[0], P[1], P[2], P[3]}, xi, eta, Q);
    const double h1 = (r.x1 - r.x0) / 2, h2 = (r.y1 - r.y0) / 2;
    for (int c = 1; c <= 4; ++c) {
        const Pt own = R.grad(E, x, y, c);
        // Derivative across a side at its point, and the side's weight.
        auto side = [&](double sx, double sy, bool vertical, int d) {
            const int N = R.across(E, sx, sy, vertical);
            return N == 0 ? std::pair{own[static_cast<std::size_t>(d)], 2.0}
                          : std::pair{R.grad(N, sx, sy, c)[static_cast<std::size_t>(d)], 1.0};
        };
        const auto [left, fl] = side(r.x0, y, true, 0);
        const auto [right, fr] = side(r.x1, y, true, 0);
        const auto [bottom, fb] = side(x, r.y0, false, 1);
        const auto [top, ft] = side(x, r.y1, false, 1);
        EXPECT_NEAR(o.C11(c), std::max(fl, fr) * (right - left) / (4 * h1), 1e-11) << "component " << c;
        EXPECT_NEAR(o.C22(c), std::max(fb, ft) * (top - bottom) / (4 * h2), 1e-11) << "component " << c;
    }
}

Refined refined_mesh(const std::vector<int>& split) {
    bostra::reset_run_state();
    Refined R{test::BostraMesh::rectangle(3, 3, {.side = 0, .interior = 0})};
    R.m.hand_over();
    for (int E : split) EXPECT_TRUE(R.m.split4(E)) << E;
    std::mt19937 rng(75);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) cunew.UNEW(L, c) = d(rng);
    return R;
}

const Pt kS2Points[] = {{0.3, -0.6}, {-0.7, 0.2}, {0, 0}, {0.45, 0.5}, {-1, 1}, {1, -1}};

// The middle element with two smaller neighbours on each side: at c <= 0 (c = 0 included) the
// neighbour of the lower half, NEIG(s) on sides 1 and 2 and NEIG(s + 4) on sides 3 and 4.
TEST(Solevalu2, TwoSmallerNeighboursTakeTheHalfOfThePoint) {
    const Refined R = refined_mesh({2, 4, 6, 8});
    ASSERT_TRUE(R.m.is_active(5));
    for (const auto& [xi, eta] : kS2Points) {
        SCOPED_TRACE(::testing::Message() << "at " << xi << " " << eta);
        expect_across(R, 5, xi, eta);
    }
}

// The quarters of the refined middle element: across two of their sides lies half of a larger
// element's side, across the other two a brother.
TEST(Solevalu2, LargerNeighbourIsEnteredInTheHalfThisElementCovers) {
    const Refined R = refined_mesh({5});
    int quarters = 0;
    for (int E : R.m.active()) {
        if (R.m.ancestor(E) != 5) continue;
        ++quarters;
        for (const auto& [xi, eta] : kS2Points) {
            SCOPED_TRACE(::testing::Message() << "element " << E << " at " << xi << " " << eta);
            expect_across(R, E, xi, eta);
        }
    }
    EXPECT_EQ(quarters, 4);
}

// The trace SOLEVAL2 set to -NEL shows that element's evaluation only, with the derivatives
// across its sides.
TEST(Solevalu2, TraceOfOneElement) {
    test::Project p("case1");
    const Refined R = refined_mesh({});
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("SOLEVAL2");
    gutil::cdbg.IPRINT(13) = -5;
    rt::TerminalRedirect term;
    for (int E : {4, 5, 6}) expect_across(R, E, 0.3, -0.2);
    const std::string out = term.output();
    EXPECT_EQ(test::count_of(out, "SOLEVAL2:NEL0"), 1) << out;
    EXPECT_TRUE(test::in_order(out, {"SOLEVAL2:NEL0", "5", "SOLEVAL2:NEIG", "SOLEVAL2:UVER1", "SOLEVAL2:UHOR2",
                                     "SOLEVAL2:CVECT22"}))
        << out;
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

}  // namespace
