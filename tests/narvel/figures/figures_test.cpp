// Figure neighbourhood queries and the lattice addressing of figures, checked against element
// vertices enumerated independently (row by row, as the lattice is described), against the
// physical positions of lattice points under the figure and curve maps, and against the
// neighbourhoods of small models worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "narvel/geometry/geometry.hpp"
#include "narvel/figures/figures.hpp"
#include "narvel/figures/lattice.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/projection/projection_support.hpp"
#include "narvel/blocks/profile.hpp"

using projtest::has;
using projtest::run;

namespace {

using LP = std::pair<int, int>;  // lattice point (i, j)

// ---- Independent enumeration of a figure's elements -------------------------------------------

// Element number -> its vertices' lattice points, numbering row by row as the lattice is laid out.
std::map<int, std::vector<LP>> triangle_elements(int F, int n) {
    std::map<int, std::vector<LP>> m;
    int el = F;
    for (int j = 1; j <= n; ++j)
        for (int k = 1; k <= n - j + 1; ++k) {
            m[el++] = {{k - 1, j - 1}, {k, j - 1}, {k - 1, j}};                   // U(k, j)
            if (k <= n - j) m[el++] = {{k - 1, j}, {k, j - 1}, {k, j}};            // D(k, j)
        }
    return m;
}

std::map<int, std::vector<LP>> rectangle_elements(int F, int N1, int N2) {
    std::map<int, std::vector<LP>> m;
    int el = F;
    for (int j = 1; j <= N2; ++j)
        for (int i = 1; i <= N1; ++i) m[el++] = {{i - 1, j - 1}, {i, j - 1}, {i, j}, {i - 1, j}};
    return m;
}

TEST(Lattice, ElementNumbersFollowTheRows) {
    // Triangle figure with n = 3 from element 1.
    EXPECT_EQ(narvel::lattice_up(1, 3, 1, 1), 1);
    EXPECT_EQ(narvel::lattice_down(1, 3, 1, 1), 2);
    EXPECT_EQ(narvel::lattice_up(1, 3, 2, 1), 3);
    EXPECT_EQ(narvel::lattice_down(1, 3, 2, 1), 4);
    EXPECT_EQ(narvel::lattice_up(1, 3, 3, 1), 5);
    EXPECT_EQ(narvel::lattice_up(1, 3, 1, 2), 6);
    EXPECT_EQ(narvel::lattice_down(1, 3, 1, 2), 7);
    EXPECT_EQ(narvel::lattice_up(1, 3, 2, 2), 8);
    EXPECT_EQ(narvel::lattice_up(1, 3, 1, 3), 9);
    // Rectangle figure 2 x 3 from element 11: E(2, 3) is element 16.
    EXPECT_EQ(narvel::lattice_rect(11, 2, 2, 3), 16);
    for (int n = 1; n <= 7; ++n) {
        const auto els = triangle_elements(5, n);
        EXPECT_EQ(static_cast<int>(els.size()), n * n);
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= n - j + 1; ++k) {
                EXPECT_EQ(els.at(narvel::lattice_up(5, n, k, j))[0], LP(k - 1, j - 1));
                if (k <= n - j) {
                    EXPECT_EQ(els.at(narvel::lattice_down(5, n, k, j))[2], LP(k, j));
                }
            }
    }
}

TEST(Lattice, ElementsAtEveryLatticePoint) {
    // The only inner point of n = 3: vertex 3 of elements 2 and 3, vertex 1 of element 4, vertex 2
    // of elements 6 and 7, vertex 1 of element 8.
    std::array<narvel::LatticeEntry, 6> at{};
    ASSERT_EQ(narvel::lattice_tri_point(1, 3, 1, 1, at), 6);
    std::set<LP> got;
    for (const auto& e : at) got.insert({e.el, e.local});
    EXPECT_EQ(got, (std::set<LP>{{2, 3}, {3, 3}, {4, 1}, {6, 2}, {7, 2}, {8, 1}}));

    // Every (element, vertex) of the enumeration is listed at its point, and nothing else.
    for (int n = 1; n <= 6; ++n) {
        std::set<LP> expected, listed;
        for (const auto& [el, v] : triangle_elements(3, n))
            for (int k = 0; k < 3; ++k) expected.insert({el * 10 + k + 1, v[static_cast<std::size_t>(k)].first * 100 + v[static_cast<std::size_t>(k)].second});
        for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j) {
                const int m = narvel::lattice_tri_point(3, n, i, j, at);
                for (int e = 0; e < m; ++e) listed.insert({at[static_cast<std::size_t>(e)].el * 10 + at[static_cast<std::size_t>(e)].local, i * 100 + j});
            }
        EXPECT_EQ(listed, expected) << "n " << n;
        EXPECT_EQ(narvel::lattice_tri_point(3, n, n, 1, at), 0) << "outside";
    }
    std::array<narvel::LatticeEntry, 4> at4{};
    for (int N1 = 1; N1 <= 4; ++N1)
        for (int N2 = 1; N2 <= 4; ++N2) {
            std::set<LP> expected, listed;
            for (const auto& [el, v] : rectangle_elements(7, N1, N2))
                for (int k = 0; k < 4; ++k) expected.insert({el * 10 + k + 1, v[static_cast<std::size_t>(k)].first * 100 + v[static_cast<std::size_t>(k)].second});
            for (int i = 0; i <= N1; ++i)
                for (int j = 0; j <= N2; ++j) {
                    const int m = narvel::lattice_rect_point(7, N1, N2, i, j, at4);
                    for (int e = 0; e < m; ++e) listed.insert({at4[static_cast<std::size_t>(e)].el * 10 + at4[static_cast<std::size_t>(e)].local, i * 100 + j});
                }
            EXPECT_EQ(listed, expected) << N1 << " x " << N2;
            EXPECT_EQ(narvel::lattice_rect_point(7, N1, N2, N1 + 1, 0, at4), 0);
        }
}

TEST(Lattice, SideSegmentsAndInnerEdges) {
    // The element owning segment q of a figure side has it as its side of the same number, running
    // the same way; the two elements of an inner edge both have it, in opposite directions.
    auto side_of = [](const std::vector<LP>& v, int s) {
        return std::make_pair(v[static_cast<std::size_t>(s - 1)], v[static_cast<std::size_t>(s % v.size())]);
    };
    for (int n = 1; n <= 6; ++n) {
        const auto els = triangle_elements(1, n);
        for (int s = 1; s <= 3; ++s)
            for (int q = 1; q <= n; ++q) {
                int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
                ASSERT_TRUE(narvel::lattice_tri_side_point(n, s, q - 1, a0, b0));
                ASSERT_TRUE(narvel::lattice_tri_side_point(n, s, q, a1, b1));
                const int el = narvel::lattice_tri_side_segment(1, n, s, q);
                ASSERT_TRUE(els.count(el)) << n << " " << s << " " << q;
                EXPECT_EQ(side_of(els.at(el), s), std::make_pair(LP(a0, b0), LP(a1, b1))) << n << " " << s << " " << q;
            }
        EXPECT_EQ(narvel::lattice_tri_side_segment(1, n, 1, n + 1), 0);
        EXPECT_EQ(narvel::lattice_tri_side_segment(1, n, 4, 1), 0);
        int inner = 0;
        for (int kind = 1; kind <= 3; ++kind)
            for (int j = 1; j <= n; ++j)
                for (int k = 1; k <= n; ++k) {
                    std::array<narvel::LatticeEntry, 2> pr{};
                    if (!narvel::lattice_tri_inner_edge(1, n, kind, k, j, pr)) continue;
                    ++inner;
                    const auto e1 = side_of(els.at(pr[0].el), pr[0].local), e2 = side_of(els.at(pr[1].el), pr[1].local);
                    EXPECT_EQ(e1.first, e2.second);
                    EXPECT_EQ(e1.second, e2.first);
                }
        EXPECT_EQ(inner, 3 * n * (n - 1) / 2) << "every inner edge of n = " << n << " once";
    }
    for (int N1 = 1; N1 <= 4; ++N1)
        for (int N2 = 1; N2 <= 4; ++N2) {
            const auto els = rectangle_elements(1, N1, N2);
            for (int s = 1; s <= 4; ++s)
                for (int q = 1; q <= ((s % 2) ? N1 : N2); ++q) {
                    int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
                    narvel::lattice_rect_side_point(N1, N2, s, q - 1, a0, b0);
                    narvel::lattice_rect_side_point(N1, N2, s, q, a1, b1);
                    const int el = narvel::lattice_rect_side_segment(1, N1, N2, s, q);
                    ASSERT_TRUE(els.count(el));
                    EXPECT_EQ(side_of(els.at(el), s), std::make_pair(LP(a0, b0), LP(a1, b1)));
                }
            int inner = 0;
            for (int kind = 1; kind <= 2; ++kind)
                for (int i = 1; i <= N1; ++i)
                    for (int j = 1; j <= N2; ++j) {
                        std::array<narvel::LatticeEntry, 2> pr{};
                        if (!narvel::lattice_rect_inner_edge(1, N1, N2, kind, i, j, pr)) continue;
                        ++inner;
                        const auto e1 = side_of(els.at(pr[0].el), pr[0].local), e2 = side_of(els.at(pr[1].el), pr[1].local);
                        EXPECT_EQ(e1.first, e2.second);
                        EXPECT_EQ(e1.second, e2.first);
                    }
            EXPECT_EQ(inner, (N1 - 1) * N2 + N1 * (N2 - 1));
        }
    // Rectangle 2 x 3 from element 11: E(2, 3) = 16 has its side 3 on figure side 3 and its side 2
    // on figure side 2.
    EXPECT_EQ(narvel::lattice_rect_side_segment(11, 2, 3, 3, 1), 16);
    EXPECT_EQ(narvel::lattice_rect_side_segment(11, 2, 3, 2, 3), 16);
}

// ---- Models ---------------------------------------------------------------------------------

// Triangle 1 A(0,0) B(1,0.5) C(0,1), with rectangle 1 below its side 1 (curve 1, stored
// negatively there as its side 3) and rectangle 2 left of its side 3 (curve 3 from C to A, stored
// negatively as its side 4).
geomtest::Model three_figures() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});    // 1 A
    m.add_point({1.0, 0.5});    // 2 B
    m.add_point({0.0, 1.0});    // 3 C
    m.add_point({-1.0, 1.0});   // 4 D
    m.add_point({-1.0, 0.0});   // 5 E
    m.add_point({0.0, -1.0});   // 6 F
    m.add_point({1.0, -0.5});   // 7 G
    m.add_curve(1, 2);  // 1 A-B
    m.add_curve(2, 3);  // 2 B-C
    m.add_curve(3, 1);  // 3 C-A
    m.add_curve(3, 4);  // 4 C-D
    m.add_curve(4, 5);  // 5 D-E
    m.add_curve(5, 1);  // 6 E-A
    m.add_curve(6, 7);  // 7 F-G
    m.add_curve(7, 2);  // 8 G-B
    m.add_curve(1, 6);  // 9 A-F
    m.add_triangle({1, 2, 3});
    m.add_rectangle({7, 8, -1, 9});
    m.add_rectangle({4, 5, 6, -3});
    return m;
}

// Triangle 1 A(0,0) B(1,0) C(0,1) whose side 3 is curve 3 from A to C, stored negatively.
geomtest::Model reversed_side_triangle() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({0.0, 1.0});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -3});
    return m;
}

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        narvel::cnsubf = {};
        narvel::chp2gen = {};
        narvel::data_structure2D = {};
    }
    void TearDown() override {
        narvel::cnsubf = {};
        narvel::chp2gen = {};
        narvel::data_structure2D = {};
    }
    rt::fvec<const int> NSUBT() { return {narvel::cnsubf.NSUBT.data(), 100}; }
    rt::fmat<const int> NSUBR() { return {narvel::cnsubf.NSUBR.data(), 2, 300}; }
    rt::fvec<const int> NORDT() { return {narvel::chp2gen.NORDT.data(), 100}; }
    rt::fvec<const int> NORDR() { return {narvel::chp2gen.NORDR.data(), 300}; }
};

TEST_F(Figures, FiguresOnACurveAndAcrossASide) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    int nrfig = 0;
    std::array<int, 2> neig = {9, 9}, nsid = {9, 9};
    narvel::fcneig(3, nrfig, neig, nsid);
    EXPECT_EQ(nrfig, 2);
    EXPECT_EQ(neig[0], 11);
    EXPECT_EQ(neig[1], -22);
    EXPECT_EQ(nsid[0], 3);
    EXPECT_EQ(nsid[1], 4);
    narvel::fcneig(2, nrfig, neig, nsid);  // boundary curve on side 2 of triangle 1
    EXPECT_EQ(nrfig, 1);
    EXPECT_EQ(neig[0], 11);
    EXPECT_EQ(nsid[0], 2);
    EXPECT_EQ(neig[1], 0);
    EXPECT_EQ(nsid[1], 0);

    struct Across {
        int nfig, side, neigf, nsidn;
    };
    for (const Across& a : {Across{11, 3, 22, 4}, Across{22, 4, 11, 3}, Across{11, 1, 12, 3}, Across{12, 3, 11, 1},
                            Across{11, 2, 0, 0}, Across{22, 1, 0, 0}, Across{12, 4, 0, 0}}) {
        int nf = -1, ns = -1;
        narvel::fneig(a.nfig, a.side, nf, ns);
        EXPECT_EQ(nf, a.neigf) << a.nfig << " side " << a.side;
        EXPECT_EQ(ns, a.nsidn) << a.nfig << " side " << a.side;
    }
}

TEST_F(Figures, FiguresAtAPoint) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    struct Case {
        int point;
        std::vector<std::pair<int, int>> figures;  // nickname, vertex
    };
    // A: the triangle (vertex 1, reached through curves 1 and 3), rectangle 1 (vertex 4) and
    // rectangle 2 (vertex 4), each once. B: the triangle's vertex 2, rectangle 1's vertex 3.
    for (const Case& c : {Case{1, {{11, 1}, {12, 4}, {22, 4}}}, Case{2, {{11, 2}, {12, 3}}},
                          Case{3, {{11, 3}, {22, 1}}}, Case{5, {{22, 3}}}}) {
        int nrfig = 0;
        std::array<int, narvel::kMaxPointFigures> neig{}, nvert{};
        narvel::fpneig(c.point, nrfig, neig, nvert);
        ASSERT_EQ(nrfig, static_cast<int>(c.figures.size())) << "point " << c.point;
        for (int i = 0; i < nrfig; ++i) {
            EXPECT_EQ(neig[static_cast<std::size_t>(i)], c.figures[static_cast<std::size_t>(i)].first) << c.point;
            EXPECT_EQ(nvert[static_cast<std::size_t>(i)], c.figures[static_cast<std::size_t>(i)].second) << c.point;
        }
    }
}

TEST_F(Figures, SubdivisionCountsOfCurves) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    narvel::cnsubf.NSUBT(1) = 4;
    narvel::cnsubf.NSUBR(1, 1) = 4;  // along sides 1 and 3 of rectangle 1: curves 7 and 1
    narvel::cnsubf.NSUBR(2, 1) = 2;  // sides 2 and 4: curves 8 and 9
    narvel::cnsubf.NSUBR(1, 2) = 5;
    narvel::cnsubf.NSUBR(2, 2) = 4;  // side 4 of rectangle 2 is curve 3
    for (const auto& [curve, count] : std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 4}, {8, 2}, {9, 2}}) {
        int nsub = -1;
        const auto r = run([&] { narvel::fcnsub(curve, NSUBT(), NSUBR(), nsub); });
        EXPECT_EQ(r.out, "") << curve;
        EXPECT_EQ(nsub, count) << curve;
    }
    // Rectangle 2 now cuts curve 3 into 3 while the triangle cuts it into 4: the lattices of the
    // two figures would not meet, so the run stops.
    narvel::cnsubf.NSUBR(2, 2) = 3;
    int nsub = -1;
    const auto r = run([&] { narvel::fcnsub(3, NSUBT(), NSUBR(), nsub); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " INCONSISTENCY OF DATA IN fcnsub !!!\n CURVE, nsub,nsub1 = 3 4 3\n");
}

TEST_F(Figures, OrdersOfTheElementsOfAFigure) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    narvel::cnsubf.NSUBT(1) = 2;
    narvel::chp2gen.NORDT(1) = 3;
    narvel::chp2gen.NORDR(1) = 24;  // ph 2 along curve 1 (its side 3)
    narvel::chp2gen.NORDR(2) = 42;  // pv 2 along curve 3 (its side 4)
    struct Case {
        int i, j;
        std::array<int, 5> norder;
    };
    // Side 1 of the triangle takes min(3, 2), side 3 min(3, 2), side 2 (boundary) 3.
    for (const Case& c : {Case{1, 1, {2, 3, 2, 3, 0}}, Case{-1, 1, {3, 3, 3, 3, 0}}, Case{2, 1, {2, 3, 3, 3, 0}},
                          Case{1, 2, {3, 3, 2, 3, 0}}}) {
        std::array<int, 5> got{};
        narvel::forder(11, c.i, c.j, NSUBT(), NSUBR(), NORDT(), NORDR(), got);
        EXPECT_EQ(got, c.norder) << c.i << " " << c.j;
    }
    // Rectangle 2 (2 x 3, ph 4, pv 5): its side 4 takes min(5, 3) from the triangle.
    narvel::cnsubf.NSUBR(1, 2) = 2;
    narvel::cnsubf.NSUBR(2, 2) = 3;
    narvel::chp2gen.NORDR(2) = 45;
    for (const Case& c : {Case{1, 1, {4, 5, 4, 3, 45}}, Case{2, 3, {4, 5, 4, 5, 45}}, Case{1, 3, {4, 5, 4, 3, 45}},
                          Case{2, 2, {4, 5, 4, 5, 45}}}) {
        std::array<int, 5> got{};
        narvel::forder(22, c.i, c.j, NSUBT(), NSUBR(), NORDT(), NORDR(), got);
        EXPECT_EQ(got, c.norder) << c.i << " " << c.j;
    }
}

TEST_F(Figures, InconsistentDataStops) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    auto& ig = narvel::cgeom.IGEOM;
    const int c3 = narvel::cgeom.CURVEPTR(1, 3);
    int nrfig = 0, nf = 0, ns = 0;
    std::array<int, 2> neig{}, nsid{};

    // Curve 3 lists rectangle 1 instead of rectangle 2: no other figure holds it.
    const int saved = ig(c3 + 5);
    ig(c3 + 5) = -12;
    auto r = run([&] { narvel::fneig(11, 3, nf, ns); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " ERROR IN fneig !!! INCONSISTENCY OF DATA !!\n");
    ig(c3 + 5) = saved;

    // Three figures on a curve.
    ig(c3 + 3) = 3;
    r = run([&] { narvel::fcneig(3, nrfig, neig, nsid); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " WRONG DATA TO fcneig !!!\n Nc,Nrfig = 3 3\n");
    ig(c3 + 3) = 2;

    narvel::cgeom.MANDIM = 3;
    r = run([&] { narvel::fneig(11, 3, nf, ns); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " WRONG CALL TO fneig !!! MANDIM = 3\n");
    narvel::cgeom.MANDIM = 2;
}

// ---- Node numbers of lattice points -----------------------------------------------------------

// Node numbers of the generator's invariants, given by position: point p is node p, curve point k
// of curve c (0 < k < s) is node 100 c + k - 1, the inner points of triangle t and rectangle r are
// numbered row by row from 5000 t and 7000 r.
struct Numbering {
    std::map<int, int> curve_count;  // s of each curve
    int expected(int kind, int no, double x, double y, int n1, int n2, int i, int j) const {
        for (int p = 1; p <= narvel::cgeom.NRPOINT; ++p) {
            double X[3] = {};
            narvel::pointr(p, X);
            if (std::hypot(X[0] - x, X[1] - y) < 1e-12) return p;
        }
        for (const auto& [c, s] : curve_count)
            for (int k = 1; k < s; ++k) {
                double X[3] = {}, D[3] = {};
                narvel::curve(c, double(k) / s, X, D);
                if (std::hypot(X[0] - x, X[1] - y) < 1e-12) return 100 * c + k - 1;
            }
        // An inner point: its rank among the inner points in row order.
        int rank = 0;
        for (int jj = 1; jj < (kind == 2 ? n1 : n2); ++jj)
            for (int ii = 1; ii < (kind == 2 ? n1 - jj : n1); ++ii) {
                if (ii == i && jj == j) return (kind == 2 ? 5000 : 7000) * no + rank;
                ++rank;
            }
        return -1;
    }
};

void numbering_tables(const Numbering& num, std::array<int, 300>& nod1c, std::array<int, 100>& nod1t,
                      std::array<int, 300>& nod1r) {
    nod1c.fill(0);
    nod1t.fill(0);
    nod1r.fill(0);
    for (const auto& [c, s] : num.curve_count) nod1c[static_cast<std::size_t>(c - 1)] = 100 * c;
    for (int t = 1; t <= 100; ++t) nod1t[static_cast<std::size_t>(t - 1)] = 5000 * t;
    for (int r = 1; r <= 300; ++r) nod1r[static_cast<std::size_t>(r - 1)] = 7000 * r;
}

TEST_F(Figures, NodeNumbersOfLatticePointsMatchTheirPositions) {
    struct Setup {
        const char* what;
        geomtest::Model (*model)();
        int nsubt1;
        std::array<int, 4> nsubr;  // N1, N2 of rectangles 1 and 2
    };
    for (const Setup& su : {Setup{"three figures", three_figures, 3, {3, 2, 2, 3}},
                            Setup{"reversed side", reversed_side_triangle, 4, {0, 0, 0, 0}},
                            Setup{"three figures, n 1", three_figures, 1, {1, 4, 3, 1}}}) {
        geomtest::Model m = su.model();
        projtest::load(m);
        narvel::cnsubf = {};
        narvel::cnsubf.NSUBT(1) = su.nsubt1;
        narvel::cnsubf.NSUBR(1, 1) = su.nsubr[0];
        narvel::cnsubf.NSUBR(2, 1) = su.nsubr[1];
        narvel::cnsubf.NSUBR(1, 2) = su.nsubr[2];
        narvel::cnsubf.NSUBR(2, 2) = su.nsubr[3];
        Numbering num;
        for (int c = 1; c <= narvel::cgeom.NRCURVE; ++c) {
            int s = 0;
            narvel::fcnsub(c, NSUBT(), NSUBR(), s);
            num.curve_count[c] = s;
        }
        std::array<int, 300> nod1c{}, nod1r{};
        std::array<int, 100> nod1t{};
        numbering_tables(num, nod1c, nod1t, nod1r);
        // Curves: endpoints and inner points.
        for (const auto& [c, s] : num.curve_count)
            for (int k = 0; k <= s; ++k) {
                double X[3] = {}, D[3] = {};
                narvel::curve(c, double(k) / s, X, D);
                int nod = -7;
                narvel::nodno(1, c, k, 0, NSUBT(), NSUBR(), nod1c, nod1t, nod1r, nod);
                EXPECT_EQ(nod, num.expected(1, c, X[0], X[1], 0, 0, 0, 0)) << su.what << " curve " << c << " point " << k;
            }
        // Figures: every lattice point.
        for (int t = 1; t <= narvel::cgeom.NRTRIAN; ++t) {
            const int n = narvel::cnsubf.NSUBT(t);
            for (int i = 0; i <= n; ++i)
                for (int j = 0; i + j <= n; ++j) {
                    double xi[2] = {double(i) / n, double(j) / n}, X[3] = {}, D[9] = {};
                    narvel::trian(t, xi, X, D);
                    int nod = -7;
                    narvel::nodno(2, t, i, j, NSUBT(), NSUBR(), nod1c, nod1t, nod1r, nod);
                    EXPECT_EQ(nod, num.expected(2, t, X[0], X[1], n, n, i, j)) << su.what << " triangle " << t << " (" << i << "," << j << ")";
                }
            int nod = -7;
            narvel::nodno(2, t, n, 1, NSUBT(), NSUBR(), nod1c, nod1t, nod1r, nod);
            EXPECT_EQ(nod, -7) << "outside the lattice";
        }
        for (int r = 1; r <= narvel::cgeom.NRRECTA; ++r) {
            const int N1 = narvel::cnsubf.NSUBR(1, r), N2 = narvel::cnsubf.NSUBR(2, r);
            for (int i = 0; i <= N1; ++i)
                for (int j = 0; j <= N2; ++j) {
                    const double xi[2] = {double(i) / N1, double(j) / N2};
                    double X[3] = {}, D[9] = {};
                    narvel::recta(r, xi, X, D);
                    int nod = -7;
                    narvel::nodno(3, r, i, j, NSUBT(), NSUBR(), nod1c, nod1t, nod1r, nod);
                    EXPECT_EQ(nod, num.expected(3, r, X[0], X[1], N1, N2, i, j)) << su.what << " rectangle " << r << " (" << i << "," << j << ")";
                }
        }
    }
}

// ---- Entering curve nodes into elements -------------------------------------------------------

// The physical position of vertex V of element EL, from the independent enumeration.
struct Layout {
    std::map<int, std::pair<int, std::vector<LP>>> elements;  // element -> figure nickname, vertices
    void add_triangle(int t, int F, int n) {
        for (const auto& [el, v] : triangle_elements(F, n)) elements[el] = {10 * t + 1, v};
    }
    void add_rectangle(int r, int F, int N1, int N2) {
        for (const auto& [el, v] : rectangle_elements(F, N1, N2)) elements[el] = {10 * r + 2, v};
    }
    std::array<double, 2> vertex(int el, int v) const {
        const auto& [nick, vs] = elements.at(el);
        const LP p = vs[static_cast<std::size_t>(v - 1)];
        double X[3] = {}, D[9] = {};
        if (nick % 10 == 1) {
            const int n = narvel::cnsubf.NSUBT(nick / 10);
            double xi[2] = {double(p.first) / n, double(p.second) / n};
            narvel::trian(nick / 10, xi, X, D);
        } else {
            const int r = nick / 10;
            const double xi[2] = {double(p.first) / narvel::cnsubf.NSUBR(1, r), double(p.second) / narvel::cnsubf.NSUBR(2, r)};
            narvel::recta(r, xi, X, D);
        }
        return {X[0], X[1]};
    }
};

void fresh_elements(int n) {
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.MAXELES = n;
    ds.MAXNODS = 1;
    narvel::allocds();
}

TEST_F(Figures, CurveNodesGoIntoTheElementsAtTheirPositions) {
    geomtest::Model m = three_figures();
    projtest::load(m);
    // Triangle n = 3 (elements 1-9), rectangle 1 3 x 2 (10-15), rectangle 2 2 x 3 (16-21).
    narvel::cnsubf.NSUBT(1) = 3;
    narvel::cnsubf.NSUBR(1, 1) = 3;
    narvel::cnsubf.NSUBR(2, 1) = 2;
    narvel::cnsubf.NSUBR(1, 2) = 2;
    narvel::cnsubf.NSUBR(2, 2) = 3;
    narvel::chp2gen.NEL1T(1) = 1;
    narvel::chp2gen.NEL1R(1) = 10;
    narvel::chp2gen.NEL1R(2) = 16;
    Layout lay;
    lay.add_triangle(1, 1, 3);
    lay.add_rectangle(1, 10, 3, 2);
    lay.add_rectangle(2, 16, 2, 3);
    const rt::fvec<const int> NEL1T = narvel::chp2gen.NEL1T, NEL1R = narvel::chp2gen.NEL1R;
    for (int c = 1; c <= narvel::cgeom.NRCURVE; ++c) {
        fresh_elements(21);
        int nrfig = 0, s = 0;
        std::array<int, 2> neig{}, nsid{};
        narvel::fcneig(c, nrfig, neig, nsid);
        narvel::fcnsub(c, NSUBT(), NSUBR(), s);
        for (int k = 1; k < s; ++k) narvel::store1(1000 + k, k, nrfig, neig, nsid, NSUBT(), NSUBR(), NEL1T, NEL1R);
        for (int k = 1; k <= s; ++k) {
            narvel::store2(2000 + k, k, nrfig, neig, nsid, NSUBT(), NSUBR(), NEL1T, NEL1R);
            narvel::store3(k, nrfig, neig, nsid, NSUBT(), NSUBR(), NEL1T, NEL1R);
        }
        // Every vertex entry made lies at its curve point; triangles get 3 entries per inner point
        // of a side, rectangles 2.
        int vertex_entries = 0, side_entries = 0;
        std::map<int, std::vector<int>> across;  // segment -> elements having it
        for (int el = 1; el <= 21; ++el) {
            const auto& E = narvel::data_structure2D.ELEMS(el);
            const bool tri = lay.elements.at(el).first % 10 == 1;
            const int nv = tri ? 3 : 4;
            for (int v = 1; v <= nv; ++v) {
                const int nod = E.nodes(v);
                if (nod == 0) continue;
                ++vertex_entries;
                double X[3] = {}, D[3] = {};
                narvel::curve(c, double(nod - 1000) / s, X, D);
                const auto p = lay.vertex(el, v);
                EXPECT_NEAR(std::hypot(p[0] - X[0], p[1] - X[1]), 0.0, 1e-12) << "curve " << c << " element " << el;
            }
            for (int sd = 1; sd <= nv; ++sd) {
                const int nod = E.nodes(nv + sd);
                if (nod == 0) continue;
                ++side_entries;
                const int k = nod - 2000;
                across[k].push_back(el);
                // The element side's ends are the curve points k - 1 and k, in some order.
                double A[3] = {}, B[3] = {}, D[3] = {};
                narvel::curve(c, double(k - 1) / s, A, D);
                narvel::curve(c, double(k) / s, B, D);
                const auto p = lay.vertex(el, sd), q = lay.vertex(el, sd % nv + 1);
                const double d1 = std::hypot(p[0] - A[0], p[1] - A[1]) + std::hypot(q[0] - B[0], q[1] - B[1]);
                const double d2 = std::hypot(p[0] - B[0], p[1] - B[1]) + std::hypot(q[0] - A[0], q[1] - A[1]);
                EXPECT_NEAR(std::min(d1, d2), 0.0, 1e-12) << "curve " << c << " element " << el << " side " << sd;
                // The neighbour across that side.
                EXPECT_EQ(E.neig(sd) == 0, nrfig == 1) << "curve " << c << " element " << el;
            }
        }
        int per_point = 0;
        for (int i = 0; i < nrfig; ++i) per_point += (neig[i] % 10 == 1 || neig[i] % 10 == -1) ? 3 : 2;
        EXPECT_EQ(vertex_entries, (s - 1) * per_point) << "curve " << c;
        EXPECT_EQ(side_entries, s * nrfig) << "curve " << c;
        for (const auto& [k, els] : across) {
            ASSERT_EQ(static_cast<int>(els.size()), nrfig) << "curve " << c << " segment " << k;
            if (nrfig == 2) {
                const auto& E1 = narvel::data_structure2D.ELEMS(els[0]);
                const auto& E2 = narvel::data_structure2D.ELEMS(els[1]);
                const int nv1 = lay.elements.at(els[0]).first % 10 == 1 ? 3 : 4;
                const int nv2 = lay.elements.at(els[1]).first % 10 == 1 ? 3 : 4;
                int s1 = 0, s2 = 0;
                for (int sd = 1; sd <= nv1; ++sd)
                    if (E1.nodes(nv1 + sd) == 2000 + k) s1 = sd;
                for (int sd = 1; sd <= nv2; ++sd)
                    if (E2.nodes(nv2 + sd) == 2000 + k) s2 = sd;
                EXPECT_EQ(E1.neig(s1), els[1]);
                EXPECT_EQ(E2.neig(s2), els[0]);
            }
        }
    }
}

TEST_F(Figures, ACurveAgainstATriangleSide) {
    // A curve of 4 subdivisions stored negatively on side 3 of a triangle with n = 4: curve point 1
    // is lattice point (0, 1), i.e. vertex 3 of U(1, 1) (element 1), vertex 1 of D(1, 1) (2) and of
    // U(1, 2) (8); curve segment 1 is side 3 of U(1, 1).
    geomtest::Model m = reversed_side_triangle();
    projtest::load(m);
    narvel::cnsubf.NSUBT(1) = 4;
    narvel::chp2gen.NEL1T(1) = 1;
    fresh_elements(16);
    const std::array<int, 2> neig = {-11, 0}, nsid = {3, 0};
    narvel::store1(77, 1, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store2(55, 1, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    auto& E = narvel::data_structure2D.ELEMS;
    E(1).neig(3) = 9;
    narvel::store3(1, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    EXPECT_EQ(E(1).nodes(3), 77);
    EXPECT_EQ(E(2).nodes(1), 77);
    EXPECT_EQ(E(8).nodes(1), 77);
    EXPECT_EQ(E(1).nodes(6), 55);
    EXPECT_EQ(E(1).neig(3), 0) << "a boundary curve";
    // Nothing else was written; side numbers and indices outside the figure write nothing.
    const std::array<int, 2> bad_side = {4, 0};
    narvel::store1(66, 1, 1, neig, bad_side, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store2(66, 1, 1, neig, bad_side, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store1(66, 4, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store2(66, 5, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store2(66, 0, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    int written = 0;
    for (int el = 1; el <= 16; ++el)
        for (int k = 1; k <= 9; ++k) written += E(el).nodes(k) != 0;
    EXPECT_EQ(written, 4);
    // A figure whose elements would lie past the table writes nothing either.
    narvel::chp2gen.NEL1T(1) = 20;
    narvel::store2(66, 1, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store1(66, 3, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    narvel::store3(1, 1, neig, nsid, NSUBT(), NSUBR(), narvel::chp2gen.NEL1T, narvel::chp2gen.NEL1R);
    written = 0;
    for (int el = 1; el <= 16; ++el)
        for (int k = 1; k <= 9; ++k) written += E(el).nodes(k) != 0;
    EXPECT_EQ(written, 4);
}

}  // namespace
