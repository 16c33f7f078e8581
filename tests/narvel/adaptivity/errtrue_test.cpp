// errtrue and convrate on meshes from the generator: with the empty reference copy the
// element errors are the L2 norms of the field in the nodes (E = (-y, x): |E|^2 = x^2 + y^2,
// curl 2) or of the exact field, against their closed forms; the Duffy rule exactly at the
// singular point; the totals of convrate; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "convergence_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using namespace convfix;

// The integrals of the field E = (-y, x) over the box: |E|^2 and curl^2 = 4.
std::pair<double, double> rotation_norms(const Box& b) {
    const double e1 = ((b.x1 * b.x1 * b.x1 - b.x0 * b.x0 * b.x0) * (b.y1 - b.y0) +
                       (b.y1 * b.y1 * b.y1 - b.y0 * b.y0 * b.y0) * (b.x1 - b.x0)) / 3.0;
    return {std::sqrt(e1), std::sqrt(4.0 * (b.x1 - b.x0) * (b.y1 - b.y0))};
}

// Problem 7: E = pi (cos(pi x) sin(pi y), -sin(pi x) cos(pi y)), curl -2 pi^2 cos(pi x) cos(pi y).
std::pair<double, double> problem7_norms(const Box& b) {
    const double pi = std::numbers::pi;
    auto C = [&](double a, double c) { return (c - a) / 2 + (std::sin(2 * pi * c) - std::sin(2 * pi * a)) / (4 * pi); };
    auto S = [&](double a, double c) { return (c - a) / 2 - (std::sin(2 * pi * c) - std::sin(2 * pi * a)) / (4 * pi); };
    const double e1 = pi * pi * (C(b.x0, b.x1) * S(b.y0, b.y1) + S(b.x0, b.x1) * C(b.y0, b.y1));
    const double e2 = 4 * std::pow(pi, 4) * C(b.x0, b.x1) * C(b.y0, b.y1);
    return {std::sqrt(e1), std::sqrt(e2)};
}

std::vector<int> errtrue_active() {
    std::vector<int> v;
    int nel = 0;
    for (int k = 1; k <= narvel::data_structure2D.NRELES; ++k) {
        narvel::nelcon(nel, nel);
        v.push_back(nel);
    }
    return v;
}

TEST(Errtrue, DuffyExactlyAtTheSingularPointAndClosedForms) {
    struct Case {
        int code;
        double xc, yc;
        int duffy_elements;  // how many elements touch the point
    };
    // Order 4 at the singular point needs the Duffy rule of 8 x 8 x 2 = 128 points.
    const Case cases[] = {{11, 0.0, 0.0, 1}, {23, 0.5, 0.5, 4}, {44, 0.5, 0.5, 4}, {44, 1.0, 0.0, 1}, {22, 7.0, 7.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " point " + std::to_string(c.xc) + "," + std::to_string(c.yc));
        Mesh mesh(unit_square(), rects({{2, 2, c.code, 2222}}));
        set_field();
        rt::TerminalRedirect term("X=" + std::to_string(c.xc) + "\nY=" + std::to_string(c.yc) + "\n");
        int duffies = 0;
        for (int nel : errtrue_active()) {
            double e1 = -1, e2 = -1;
            term.clear_output();
            ASSERT_EQ(test::stop_status([&] { narvel::errtrue(0, nel, e1, e2); }), -1) << term.output();
            const Box b = box(nel);
            const bool at = (std::abs(b.x0 - c.xc) < 1e-12 || std::abs(b.x1 - c.xc) < 1e-12) &&
                            (std::abs(b.y0 - c.yc) < 1e-12 || std::abs(b.y1 - c.yc) < 1e-12);
            const bool said = test::has(term.output(), "ERRTRUE:DUFFY INTEGRATION, NEL= " + std::to_string(nel) + "\n");
            EXPECT_EQ(said, at) << "element " << nel << "\n" << term.output();
            duffies += said;
            const auto [r1, r2] = rotation_norms(b);
            EXPECT_NEAR(e1, r1, 1e-12 * r1) << "element " << nel;
            EXPECT_NEAR(e2, r2, 1e-12 * r2) << "element " << nel;
        }
        EXPECT_EQ(duffies, c.duffy_elements);
        // The point is asked once per run.
        EXPECT_EQ(test::count_of(term.output(), "SET SINGULARUTY"), 0);
    }
}

TEST(Errtrue, SkewElementMapsTheFieldCovariantly) {
    // The parallelogram (0,0), (1,0), (1.3,1), (0.3,1): x = s + 0.3 t, y = t, area 1. The field
    // E = (1 - y, x) (curl 2): |E|^2 integrates to 1 - 1 + 1/3 + (1/3 + 0.6/4 + 0.09/3) and
    // curl^2 to 4; by the tensor rule and by the Duffy rule at each vertex.
    geomtest::Model m;
    for (auto p : {std::vector<double>{0, 0}, {1, 0}, {1.3, 1}, {0.3, 1}}) m.add_point(p);
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_rectangle({1, 2, 3, 4});
    const double r1 = std::sqrt(1.0 / 3.0 + 1.0 / 3.0 + 0.15 + 0.03);
    for (const char* point : {"X=5\nY=5\n", "X=0\nY=0\n", "X=1\nY=0\n", "X=1.3\nY=1\n", "X=0.3\nY=1\n"}) {
        SCOPED_TRACE(point);
        Mesh mesh(m, rects({{1, 1, 33, 2222}}));
        set_field([](double x, double y) { return std::array<double, 2>{1.0 - y, x}; });
        rt::TerminalRedirect term(point);
        double e1 = -1, e2 = -1;
        ASSERT_EQ(test::stop_status([&] { narvel::errtrue(1, 1, e1, e2); }), -1) << term.output();
        EXPECT_EQ(test::has(term.output(), "ERRTRUE:DUFFY INTEGRATION"), point[2] != '5');
        EXPECT_NEAR(e1, r1, 1e-12);
        EXPECT_NEAR(e2, 2.0, 1e-12);
    }
}

TEST(Errtrue, ExactSolutionAgainstTheEmptyCopy) {
    // MODE 2 with problem 7: the norms of the exact field and of its curl, by the tensor rule
    // and by the Duffy rule (the point (0.5, 0.5) is a vertex of all four elements).
    for (const char* point : {"X=3\nY=3\n", "X=0.5\nY=0.5\n"}) {
        Mesh mesh(unit_square(), rects({{2, 2, 22, 2222}}));
        narvel::cexactem.IPROB = 7;
        rt::TerminalRedirect term(point);
        for (int nel : errtrue_active()) {
            double e1 = -1, e2 = -1;
            ASSERT_EQ(test::stop_status([&] { narvel::errtrue(2, nel, e1, e2); }), -1) << term.output();
            const auto [r1, r2] = problem7_norms(box(nel));
            EXPECT_NEAR(e1, r1, 1e-6 * r1) << point << " element " << nel;
            EXPECT_NEAR(e2, r2, 1e-6 * r2) << point << " element " << nel;
        }
        EXPECT_EQ(test::count_of(term.output(), "SET SINGULARUTY COORDINATES X,Y=?"), 1);
    }
}

TEST(Errtrue, RefusesWhatItsArraysCannotHold) {
    struct Case {
        const char* name;
        geomtest::Model model;
        gentest::Section section;
        const char* message;
    };
    const Case cases[] = {
        {"order 5", unit_square(), rects({{1, 1, 55, 2222}}), "ERRTRUE: ELEMENT 1 OF ORDERS 5 5 5 5 55 IS BEYOND THE ARRAYS"},
        {"order 5 in one direction", unit_square(), rects({{1, 1, 45, 2222}}), "IS BEYOND THE ARRAYS: ORDERS 1 TO 4"},
        {"a triangle", triangle({0, 0}, {1, 0}, {0, 1}), tris({{1, 2, 222}}), "ERRTRUE: ELEMENT 1 IS NOT A QUADRILATERAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(c.model, c.section);
        rt::TerminalRedirect term("X=0\nY=0\n");
        double e1 = 0, e2 = 0;
        EXPECT_EQ(test::stop_status([&] { narvel::errtrue(0, 1, e1, e2); }), 1);
        EXPECT_TRUE(test::has(term.output(), c.message)) << term.output();
    }
}

TEST(Convrate, ElementErrorsAndTotals) {
    // Square 1 of orders 1 (it counts in ERRLIN), square 2 of orders 2: |E|^2 integrates to
    // 2/3 and 8/3, curl^2 to 4 on each.
    Mesh mesh(two_squares(), rects({{1, 1, 11, 1101}, {1, 1, 22, 111}}));
    set_field();
    // MODE 0, the singular point away from the mesh, one unknown display answer, then 0.
    rt::TerminalRedirect term("IWS=0\nX=9\nY=9\nIWS=5\nIWS=0\n");
    ASSERT_EQ(test::stop_status([] { narvel::convrate(); }), -1) << term.output();
    const std::string out = term.output();
    const std::vector<int> els = errtrue_active();
    ASSERT_EQ(els.size(), 2u);
    std::size_t at = 0;
    for (int iel = 1; iel <= 2; ++iel) {
        at = out.find("IEL,NEL,ERR1,ERR2=", at);
        ASSERT_NE(at, std::string::npos) << out;
        const auto v = numbers_after(out, "IEL,NEL,ERR1,ERR2=", at);
        ASSERT_EQ(v.size(), 4u) << out;
        EXPECT_EQ(v[0], iel);
        const int nel = els[static_cast<std::size_t>(iel - 1)];
        EXPECT_EQ(v[1], nel);
        const auto [r1, r2] = rotation_norms(box(nel));
        EXPECT_NEAR(v[2], r1, 1e-12);
        EXPECT_NEAR(v[3], r2, 1e-12);
        ++at;
    }
    const auto tot = numbers_after(out, "ERROR1,ERROR2=");
    ASSERT_EQ(tot.size(), 2u) << out;
    EXPECT_NEAR(tot[0], std::sqrt(10.0 / 3.0), 1e-12);
    EXPECT_NEAR(tot[1], std::sqrt(8.0), 1e-12);
    const auto lin = numbers_after(out, "ERRLIN1,ERRLIN2=");
    ASSERT_EQ(lin.size(), 2u) << out;
    const int square1 = box(els[0]).x1 <= 1.0 ? els[0] : els[1];
    const auto [l1, l2] = rotation_norms(box(square1));
    EXPECT_NEAR(lin[0], l1, 1e-12);
    EXPECT_NEAR(lin[1], l2, 1e-12);
    EXPECT_TRUE(test::in_order(out, {" EXACT SOLUTION BY: SET 0, SOLVE, exactEM, IWS=0/1/2", "SET SINGULARUTY",
                                     "ERRLIN1,ERRLIN2=", " DISPLAY ERROR IWS=0/1/2 ?", " DISPLAY ERROR IWS=0/1/2 ?"}));
    EXPECT_EQ(test::count_of(out, " DISPLAY ERROR IWS=0/1/2 ?"), 2);
}

}  // namespace
