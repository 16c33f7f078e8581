// inicor4, inicor2, inicor1: the geometry of new and changed nodes. Constrained midpoints and
// half sides must lie on the father's side expansion, the others come from the figure map (a
// point on the model's arc, the projections of the figure map), interior sides are shared
// between two sons run in opposite directions, and an order change keeps what it can.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "narvel/constraints/crrr.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/break_support.hpp"
#include "narvel/refinement/refinement.hpp"
#include "support/stop_status.hpp"

namespace {

using breaktest::Geometry;
using breaktest::Orders;
using breaktest::Ref;
using breaktest::side_expansion;

constexpr double kSentinel = 99.0;

// The triangle (0,0), (1,0), (0,1) with every side a circular arc bulging outwards: side 1
// about (0.5, 2), side 2 about (-1, -1), side 3 about (2, 0.5) (label 2: a curved triangle).
struct Arc {
    double cx, cy, r;
};
const Arc kArcs[3] = {{0.5, 2, std::sqrt(4.25)}, {-1, -1, std::sqrt(5.0)}, {2, 0.5, std::sqrt(4.25)}};
geomtest::Model bulged_triangle() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({0.0, 1.0});
    for (int k = 0; k < 3; ++k) m.add_curve(k + 1, (k + 1) % 3 + 1, -2, {kArcs[k].cx, kArcs[k].cy});
    m.add_triangle({1, 2, 3}, 2);
    return m;
}

// The whole figure as the element.
breaktest::Placed whole_triangle(geomtest::Model m) {
    return breaktest::place(std::move(m), true, 1, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
}
breaktest::Placed whole_rectangle(geomtest::Model m) {
    return breaktest::place(std::move(m), false, 1, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

// The sons' vectors of a break, filled with sentinels first.
struct Sons {
    Sons(int cols, int nsons) : cols(cols), x(static_cast<std::size_t>(3 * cols * nsons), kSentinel), orders(5 * 4) {}
    int cols;
    std::vector<double> x;
    std::vector<int> orders;
    rt::farr3<double> view(int nsons) { return {x.data(), 3, cols, nsons}; }
    Geometry son(int s) const {
        Geometry g(cols);
        std::copy_n(x.begin() + 3 * cols * (s - 1), 3 * cols, g.a.begin());
        return g;
    }
    // Columns of son S written (the last one that holds no sentinel).
    int written(int s) const {
        const Geometry g = son(s);
        int last = 0;
        for (int j = 1; j <= cols; ++j)
            if (g(1, j) != kSentinel || g(2, j) != kSentinel) last = j;
        return last;
    }
};

void expect_point(const Geometry& g, int col, std::array<double, 2> x, const std::string& what) {
    EXPECT_NEAR(g(1, col), x[0], 1e-14) << what;
    EXPECT_NEAR(g(2, col), x[1], 1e-14) << what;
}

// The point at parameter T of side J (vertices A to B, columns after FIRST) of G.
std::array<double, 2> on_side(const Geometry& g, int a, int b, int first, int p, double t) {
    return {side_expansion(g, a, b, first, p, t, 1), side_expansion(g, a, b, first, p, t, 2)};
}

// Side S of a son (its vertices A to B, columns after FIRST, order P) lies on the father's side
// (vertices FA to FB, columns after FFIRST, order FP) between the father's parameters T0 and T1.
void expect_on_father(const Geometry& son, int a, int b, int first, int p, const Geometry& father, int fa, int fb,
                      int ffirst, int fp, double t0, double t1, const std::string& what) {
    for (double s : {0.0, 0.13, 0.5, 0.71, 1.0}) {
        const auto x = on_side(son, a, b, first, p, s);
        const auto y = on_side(father, fa, fb, ffirst, fp, t0 + s * (t1 - t0));
        EXPECT_NEAR(x[0], y[0], 1e-14) << what << " s " << s;
        EXPECT_NEAR(x[1], y[1], 1e-14) << what << " s " << s;
    }
}

double radius(const Geometry& g, int col, const Arc& a) { return std::hypot(g(1, col) - a.cx, g(2, col) - a.cy); }

class Inicor : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = std::make_unique<rt::TerminalRedirect>();  // the curved maps talk
        narvel::setcnstr();                                 // the constraint coefficients
    }
    void TearDown() override { quiet_.reset(); }
    std::unique_ptr<rt::TerminalRedirect> quiet_;

    static void inicor4(const breaktest::Placed& p, const Orders& o, const Geometry& father, std::array<int, 3> nvert,
                        Sons& sons) {
        narvel::inicor4(p.nel, rt::fvec<const int>(o.data(), 4), 3, father.cview(), nvert, nvert,
                        rt::fmat<int>(sons.orders.data(), 4, 4), sons.view(4));
    }
    static void inicor2(const breaktest::Placed& p, const Orders& o, const Geometry& father, std::array<int, 4> nvert,
                        int kind, Sons& sons) {
        narvel::inicor2(p.nel, rt::fvec<const int>(o.data(), 5), 3, father.cview(), nvert, nvert, kind,
                        rt::fmat<int>(sons.orders.data(), 5, 2), sons.view(2));
    }
};

TEST_F(Inicor, TriangleOfOrderOneGetsOnlyVertices) {
    // Side 2's midpoint: constrained, the middle of the father's chord; free, the point of the arc.
    const breaktest::Placed p = whole_triangle(bulged_triangle());
    const Orders o = {1, 1, 1, 1};
    const Geometry f = breaktest::projected(p, o);
    for (int constrained : {-1, 0}) {
        SCOPED_TRACE(constrained);
        Sons sons(narvel::kSonColsTri, 4);
        inicor4(p, o, f, {-1, constrained, -1}, sons);
        auto chord = [&](int a, int b) { return std::array<double, 2>{0.5 * (f(1, a) + f(1, b)), 0.5 * (f(2, a) + f(2, b))}; };
        const Geometry s1 = sons.son(1), s2 = sons.son(2), s3 = sons.son(3), s4 = sons.son(4);
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(sons.written(s), 3);
        // Son 1 = (V1, M1, M3), son 2 = (M1, V2, M2), son 3 = (M3, M2, V3), son 4 = (M2, M3, M1).
        expect_point(s1, 1, {0, 0}, "V1");
        expect_point(s2, 2, {1, 0}, "V2");
        expect_point(s3, 3, {0, 1}, "V3");
        for (const Geometry* g : {&s1, &s2, &s4}) expect_point(*g, g == &s1 ? 2 : g == &s2 ? 1 : 3, chord(1, 2), "M1");
        for (const Geometry* g : {&s1, &s3, &s4}) expect_point(*g, g == &s1 ? 3 : g == &s3 ? 1 : 2, chord(3, 1), "M3");
        const std::array<double, 2> m2 = {s2(1, 3), s2(2, 3)};
        expect_point(s3, 2, m2, "M2 in son 3");
        expect_point(s4, 1, m2, "M2 in son 4");
        if (constrained) {
            expect_point(s2, 3, chord(2, 3), "M2");
        } else {
            EXPECT_NEAR(radius(s2, 3, kArcs[1]), kArcs[1].r, 1e-14);  // on the arc
            EXPECT_GT(std::hypot(m2[0] - 0.5, m2[1] - 0.5), 0.1);     // well off the chord
        }
        EXPECT_EQ(std::vector<int>(sons.orders.begin(), sons.orders.begin() + 16), std::vector<int>(16, 1));
    }
}

TEST_F(Inicor, TriangleWithTwoConstrainedSidesOnACurvedFigure) {
    // Orders 3, 2, 3, 3 and NVERT = -1, 0, -1: sides 1 and 3 split on the father's expansion,
    // side 2 from the figure map, the interior sides shared with son 4, four middle nodes.
    const breaktest::Placed p = whole_triangle(bulged_triangle());
    const Orders o = {3, 2, 3, 3};
    const Geometry f = breaktest::projected(p, o);
    Sons sons(narvel::kSonColsTri, 4);
    inicor4(p, o, f, {-1, 0, -1}, sons);
    EXPECT_EQ(std::vector<int>(sons.orders.begin(), sons.orders.begin() + 16),
              (std::vector<int>{3, 3, 3, 3, 3, 2, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3}));
    const Geometry s1 = sons.son(1), s2 = sons.son(2), s3 = sons.son(3), s4 = sons.son(4);
    // Father: side 1 after column 3, side 2 after 5, side 3 after 6. Sons' side offsets from
    // their own orders: son 1 (3, 3, 3) 3, 5, 7; son 2 (3, 2, 3) 3, 5, 6; son 3 (3, 2, 3) 3,
    // 5, 6; son 4 3, 5, 7.
    expect_point(s1, 2, on_side(f, 1, 2, 3, 3, 0.5), "M1");
    expect_point(s1, 3, on_side(f, 3, 1, 6, 3, 0.5), "M3");
    expect_on_father(s1, 1, 2, 3, 3, f, 1, 2, 3, 3, 0.0, 0.5, "side 1, first half");
    expect_on_father(s2, 1, 2, 3, 3, f, 1, 2, 3, 3, 0.5, 1.0, "side 1, second half");
    expect_on_father(s3, 3, 1, 6, 3, f, 3, 1, 6, 3, 0.0, 0.5, "side 3, first half");
    expect_on_father(s1, 3, 1, 7, 3, f, 3, 1, 6, 3, 0.5, 1.0, "side 3, second half");
    // The free midpoint of side 2 lies on its arc; its halves are the projections of the figure
    // map between the exact end points.
    EXPECT_NEAR(radius(s2, 3, kArcs[1]), kArcs[1].r, 1e-14);
    std::vector<double> half(3 * 2, kSentinel);
    narvel::proj1(2, 1, 2, {1, 0, 0}, {0.5, 0.5, 0}, rt::fmat<double>(half.data(), 3, 2));
    EXPECT_NEAR(s2(1, 6), half[0], 1e-14);
    EXPECT_NEAR(s2(2, 6), half[1], 1e-14);
    EXPECT_GT(std::abs(half[0]) + std::abs(half[1]), 1e-3);
    narvel::proj1(2, 1, 2, {0.5, 0.5, 0}, {0, 1, 0}, rt::fmat<double>(half.data(), 3, 2));
    EXPECT_NEAR(s3(1, 6), half[0], 1e-14);
    EXPECT_NEAR(s3(2, 6), half[1], 1e-14);
    // Interior sides: son m's side m mod 3 + 1 is son 4's side run the other way (c1, -c2).
    const struct {
        const Geometry* g;
        int first, first4;
    } interior[3] = {{&s1, 5, 5}, {&s2, 6, 7}, {&s3, 3, 3}};
    for (const auto& in : interior) {
        EXPECT_NE((*in.g)(1, in.first + 1), kSentinel);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(s4(i, in.first4 + 1), (*in.g)(i, in.first + 1));
            EXPECT_EQ(s4(i, in.first4 + 2), -(*in.g)(i, in.first + 2));
        }
    }
    // One middle column each.
    EXPECT_EQ(sons.written(1), 10);
    EXPECT_EQ(sons.written(2), 9);
    EXPECT_EQ(sons.written(3), 9);
    EXPECT_EQ(sons.written(4), 10);
}

TEST_F(Inicor, TriangleOfOrderTwo) {
    // Interior sides projected (one column each, given to son 4 unchanged), no middle columns.
    const breaktest::Placed p = whole_triangle(bulged_triangle());
    const Orders o = {2, 2, 2, 2};
    const Geometry f = breaktest::projected(p, o);
    Sons sons(narvel::kSonColsTri, 4);
    inicor4(p, o, f, {0, 0, 0}, sons);
    const Geometry s4 = sons.son(4);
    for (int m = 1; m <= 3; ++m) {
        const Geometry sm = sons.son(m);
        EXPECT_EQ(sons.written(m), 6);
        const int s = m % 3 + 1;  // son m's side s is son 4's side s
        EXPECT_EQ(sm(1, 3 + s), s4(1, 3 + s));
        EXPECT_EQ(sm(2, 3 + s), s4(2, 3 + s));
        EXPECT_GT(std::abs(sm(1, 3 + s)) + std::abs(sm(2, 3 + s)), 1e-4);  // curved inside the figure
    }
    EXPECT_EQ(sons.written(4), 6);
}

TEST_F(Inicor, QuadrilateralBrokenHorizontallyOnTheAnnulus) {
    // Orders 2, 3, 4, 3, 33: the sons' orders, the cut projected in both sons whatever NVERT
    // holds, the midpoints of the arcs (sides 2 and 4) on the arcs or on the father's
    // expansion, the father's whole sides at their place in the sons.
    const breaktest::Placed p = whole_rectangle(projtest::quarter_annulus());
    const Orders o = {2, 3, 4, 3, 33};
    const Geometry f = breaktest::projected(p, o);
    for (int nv : {0, -1}) {
        SCOPED_TRACE(nv);
        Sons sons(narvel::kSonColsQuad, 2);
        inicor2(p, o, f, {1, nv, 1, nv}, 1, sons);
        EXPECT_EQ(std::vector<int>(sons.orders.begin(), sons.orders.begin() + 10),
                  (std::vector<int>{2, 3, 3, 3, 33, 3, 3, 4, 3, 33}));
        const Geometry s1 = sons.son(1), s2 = sons.son(2);
        // Father offsets 4, 5, 7, 10, 12; son 1 (2, 3, 3, 3): 4, 5, 7, 9, 11; son 2 (3, 3, 4, 3):
        // 4, 6, 8, 11, 13.
        // The cut: son 1's side 3 (M2 -> M4), son 2's side 1 (M4 -> M2).
        for (int i = 1; i <= 2; ++i) {
            EXPECT_NE(s1(i, 8), kSentinel);
            EXPECT_NEAR(s1(i, 8), s2(i, 5), 1e-14);
            EXPECT_NEAR(s1(i, 9), -s2(i, 6), 1e-14);
        }
        if (nv == 0) {
            const double r2 = std::sqrt(2.0);
            expect_point(s1, 3, {r2, r2}, "M2");
            expect_point(s1, 4, {r2 / 2, r2 / 2}, "M4");
        } else {
            expect_point(s1, 3, on_side(f, 2, 3, 5, 3, 0.5), "M2");
            expect_point(s1, 4, on_side(f, 4, 1, 10, 3, 0.5), "M4");
            expect_on_father(s1, 2, 3, 5, 3, f, 2, 3, 5, 3, 0.0, 0.5, "side 2, first half");
            expect_on_father(s2, 2, 3, 6, 3, f, 2, 3, 5, 3, 0.5, 1.0, "side 2, second half");
            expect_on_father(s2, 4, 1, 11, 3, f, 4, 1, 10, 3, 0.0, 0.5, "side 4, first half");
            expect_on_father(s1, 4, 1, 9, 3, f, 4, 1, 10, 3, 0.5, 1.0, "side 4, second half");
        }
        expect_point(s2, 2, {s1(1, 3), s1(2, 3)}, "M2 in son 2");
        expect_point(s2, 1, {s1(1, 4), s1(2, 4)}, "M4 in son 2");
        expect_point(s1, 1, {f(1, 1), f(2, 1)}, "V1");
        expect_point(s1, 2, {f(1, 2), f(2, 2)}, "V2");
        expect_point(s2, 3, {f(1, 3), f(2, 3)}, "V3");
        expect_point(s2, 4, {f(1, 4), f(2, 4)}, "V4");
        expect_point(s1, 5, {f(1, 5), f(2, 5)}, "side 1");
        for (int c = 1; c <= 3; ++c) expect_point(s2, 8 + c, {f(1, 7 + c), f(2, 7 + c)}, "side 3");
        // Middle nodes of order 33: four columns each.
        EXPECT_EQ(sons.written(1), 15);
        EXPECT_EQ(sons.written(2), 17);
    }
}

TEST_F(Inicor, QuadrilateralBrokenVerticallyOnTheAnnulus) {
    // The cut is the arc of radius 1.5: in both sons the projection of the figure map.
    const breaktest::Placed p = whole_rectangle(projtest::quarter_annulus());
    const Orders o = {3, 3, 3, 3, 33};
    const Geometry f = breaktest::projected(p, o);
    Sons sons(narvel::kSonColsQuad, 2);
    inicor2(p, o, f, {0, 1, 0, 1}, 2, sons);
    const Geometry s1 = sons.son(1), s2 = sons.son(2);
    std::vector<double> cut(3 * 2, kSentinel);
    narvel::proj1(3, 1, 3, {0.5, 0, 0}, {0.5, 1, 0}, rt::fmat<double>(cut.data(), 3, 2));
    EXPECT_GT(std::abs(cut[0]), 1e-2);
    for (int i = 1; i <= 2; ++i) {
        // Son 1's side 2 (M1 -> M3) after column 6, son 2's side 4 (M3 -> M1) after column 10.
        EXPECT_NEAR(s1(i, 7), cut[static_cast<std::size_t>(i - 1)], 1e-14);
        EXPECT_NEAR(s1(i, 8), cut[static_cast<std::size_t>(3 + i - 1)], 1e-14);
        EXPECT_NEAR(s2(i, 11), cut[static_cast<std::size_t>(i - 1)], 1e-14);
        EXPECT_NEAR(s2(i, 12), -cut[static_cast<std::size_t>(3 + i - 1)], 1e-14);
    }
    expect_point(s1, 2, {1.5, 0}, "M1");
    expect_point(s1, 3, {0, 1.5}, "M3");
}

TEST_F(Inicor, Failures) {
    {
        const breaktest::Placed p = whole_triangle(projtest::straight_triangle());
        const Orders o = {3, 2, 2, 2};
        const Geometry f = breaktest::projected(p, {2, 2, 2, 2});
        Sons sons(narvel::kSonColsTri, 4);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { inicor4(p, o, f, {0, 0, 0}, sons); }), 1);
        EXPECT_EQ(term.output(), " inicor4: INCONSISTENCY !!\n");
        // A triangle reaches the quadrilateral break: a new vertex on a free side is refused.
        const Orders q = {2, 2, 2, 2, 22};
        Sons qsons(narvel::kSonColsQuad, 2);
        term.clear_output();
        EXPECT_EQ(test::stop_status([&] { inicor2(p, q, f, {1, 0, 1, 0}, 1, qsons); }), 1);
        EXPECT_EQ(term.output(), " Error in inicor2, lab = 1\n");
    }
}

// inicor1 on element P from OLD (its geometry G) to NEW, into a vector of sentinels.
Geometry change(const breaktest::Placed& p, const Orders& old_orders, const Orders& new_orders, const Geometry& g) {
    Geometry out(100);
    std::fill(out.a.begin(), out.a.end(), kSentinel);
    narvel::inicor1(p.nel, rt::fvec<const int>(old_orders.data(), static_cast<long>(old_orders.size())),
                    rt::fvec<const int>(new_orders.data(), static_cast<long>(new_orders.size())), 3, g.cview(),
                    out.view());
    return out;
}

int count_columns(const Geometry& g) {
    int last = 0;
    for (int j = 1; j <= g.n; ++j)
        if (g(1, j) != kSentinel) last = j;
    return last;
}

TEST_F(Inicor, OrderChangeEqualsTheProjectionAtTheNewOrders) {
    // From the projected geometry at the old orders, the new vector is the projected geometry at
    // the new orders (copied where the order stays, projected where it changes), including the
    // fall from the supported maxima (triangle 7, quadrilateral 5) to 4.
    struct Case {
        bool tri;
        Orders from, to;
    };
    const Case cases[] = {
        {true, {3, 2, 4, 4}, {3, 3, 4, 4}}, {true, {4, 4, 4, 4}, {4, 4, 4, 4}}, {true, {7, 7, 7, 7}, {4, 4, 4, 4}},
        {true, {1, 2, 1, 2}, {4, 1, 3, 4}}, {false, {2, 3, 2, 3, 23}, {2, 3, 3, 2, 32}},
        {false, {3, 3, 3, 3, 33}, {3, 3, 3, 3, 33}}, {false, {5, 5, 5, 5, 55}, {4, 4, 4, 4, 44}},
        {false, {1, 1, 1, 1, 11}, {2, 1, 2, 1, 21}},
    };
    for (const bool t : {true, false}) {
        const breaktest::Placed p = t ? whole_triangle(bulged_triangle()) : whole_rectangle(projtest::quarter_annulus());
        for (const Case& c : cases) {
            if (c.tri != t) continue;
            SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
            const Geometry g = breaktest::projected(p, c.from);
            const Geometry want = breaktest::projected(p, c.to);
            const Geometry got = change(p, c.from, c.to, g);
            int n = 0;
            narvel::celndof(t ? "trian" : "quadr", rt::fvec<const int>(c.to.data(), static_cast<long>(c.to.size())), n);
            EXPECT_EQ(count_columns(got), n);
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= 2; ++i) EXPECT_NEAR(got(i, j), want(i, j), 1e-13) << "column " << j;
        }
    }
}

TEST_F(Inicor, OrderChangeCopiesVerticesAndKeptSides) {
    // Marked columns show what is copied: the vertices, side 1 in place, side 3 moved from
    // columns 7-9 to 8-10; side 2 is projected into columns 6, 7.
    const breaktest::Placed p = whole_triangle(bulged_triangle());
    const Orders from = {3, 2, 4, 4}, to = {3, 3, 4, 4};
    Geometry g = breaktest::projected(p, from);
    for (int j = 1; j <= 12; ++j) g(1, j) += 1000.0 * j;
    const Geometry want = breaktest::projected(p, to);
    const Geometry got = change(p, from, to, g);
    for (int j : {1, 2, 3, 4, 5}) EXPECT_EQ(got(1, j), g(1, j)) << j;
    for (int j : {7, 8, 9}) EXPECT_EQ(got(1, j + 1), g(1, j)) << j;
    for (int j : {6, 7}) EXPECT_NEAR(got(1, j), want(1, j), 1e-13) << j;
    EXPECT_EQ(count_columns(got), 13);

    // Equal orders: vertices and sides copied, the middle node (marked) projected again.
    const Orders q = {3, 3, 3, 3, 33};
    const breaktest::Placed pq = whole_rectangle(projtest::quarter_annulus());
    Geometry gq = breaktest::projected(pq, q);
    const Geometry wq = breaktest::projected(pq, q);
    for (int j = 13; j <= 16; ++j) gq(2, j) += 1000.0;
    const Geometry gotq = change(pq, q, q, gq);
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(gotq(2, j), gq(2, j)) << j;
    for (int j = 13; j <= 16; ++j) EXPECT_NEAR(gotq(2, j), wq(2, j), 1e-13) << j;
}

TEST_F(Inicor, OrderChangeOfAnElementOfAnotherType) {
    const breaktest::Placed p = whole_triangle(projtest::straight_triangle());
    narvel::data_structure2D.ELEMS(p.nel).type = "bogus";
    const Orders o = {2, 2, 2, 2};
    Geometry g(100);
    rt::TerminalRedirect term;
    const Geometry got = change(p, o, o, g);
    EXPECT_EQ(term.output(), " inicor1: ERROR !! ELEMS(Nel)%type = bogus\n");
    EXPECT_EQ(count_columns(got), 0);
}

}  // namespace
