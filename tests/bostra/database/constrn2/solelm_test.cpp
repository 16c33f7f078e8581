// solelm: element vectors from a global vector. A polynomial field of the element space written
// into the nodes comes back from every element, constrained or not, at sample points; a random
// global vector gives expansions that agree across every side; and the special case of a larger
// side of order 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "constrained.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/dense_ref.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

struct Solelm : ::testing::Test {
    void SetUp() override { test::reset_constrained(); }
};

std::vector<double> element_vector(int NEL, rt::fvec<const double> U) {
    int NDOF = 0;
    rt::Arr1<int, 9> LOC;
    rt::Arr1<double, bostra::kMaxElementDofs> UE;
    bostra::solelm(NEL, NDOF, LOC, UE, U);
    return std::vector<double>(UE.data(), UE.data() + NDOF);
}

rt::fvec<const double> column(int k) { return std::as_const(bostra::cuold.UOLD).view().col(k); }

// The value of element NEL's expansion UE at the point (x, y) of its rectangle.
double value_at(const test::BostraMesh& mesh, int NEL, const std::vector<double>& UE, double x, double y) {
    const test::Rect& r = mesh.rect(NEL);
    const double xi = 2 * (x - r.x0) / (r.x1 - r.x0) - 1, eta = 2 * (y - r.y0) / (r.y1 - r.y0) - 1;
    return test::expansion(test::own_orders(NEL), UE, xi, eta);
}

int location(int node, int i) {
    int L = bostra::cnode.NADRES(node);
    for (int k = 1; k < i; ++k) L = bostra::cnu.NU(L);
    return L;
}

// The table the tests install: each bubble restricted to a half of its interval is the table's
// combination of the half's functions (the middle vertex function, then the bubbles).
TEST_F(Solelm, TwoScaleTableOfTheTestBubblesRestrictsThem) {
    const auto& R = test::test_rrr();
    auto at = [&R](int j, int i, int h) {
        return R[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)];
    };
    for (int h = 1; h <= 2; ++h) {
        EXPECT_EQ(at(1, 1, h), 0.5);
        for (int j = 1; j <= 8; ++j)
            for (int i = j + 1; i <= 8; ++i) EXPECT_EQ(at(j, i, h), 0.0);
        for (int j = 2; j <= 8; ++j)
            for (double t : {-0.9, -0.31, 0.2, 0.77, 1.0}) {
                const double x = h == 1 ? (t - 1) / 2 : (t + 1) / 2;
                double s = at(j, 1, h) * (h == 1 ? (1 + t) / 2 : (1 - t) / 2);
                for (int i = 2; i <= j; ++i) s += at(j, i, h) * test::bubble(i, t);
                EXPECT_NEAR(s, test::bubble(j, x), 1e-14) << "j " << j << " half " << h << " t " << t;
            }
    }
}

TEST_F(Solelm, LargerSideOfOrderOneGivesTheMeanOfItsCorners) {
    // 1 | 2 with element 2 cut: element 3's left side hangs on a side of order 1.
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 3});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(2, 1));
    test::Rand r(1);
    for (int L = 1; L <= 8000; ++L) bostra::cuold.UOLD(L, 1) = r();
    const test::Info c = test::info(3);
    EXPECT_EQ(c.NWIN1, std::vector<int>{4});
    const auto UE = element_vector(3, column(1));
    const auto U = [](int node) { return bostra::cuold.UOLD(location(node, 1), 1); };
    // Vertices 1, 2, 3 and the interior are the nodes' own values; vertex 4 hangs at (1, 0.5).
    EXPECT_EQ(UE.size(), 4u + 4u);
    EXPECT_EQ(UE[0], U(mesh.vertex_node(1, 0)));
    EXPECT_EQ(UE[1], U(mesh.vertex_node(2, 0)));
    EXPECT_EQ(UE[2], U(mesh.vertex_node(2, 0.5)));
    EXPECT_DOUBLE_EQ(UE[3], 0.5 * (U(mesh.vertex_node(1, 0)) + U(mesh.vertex_node(1, 1))));
    int row = 0;
    bostra::findno(3, row);
    const int interior = bostra::celem.nick(9, row) / 100;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(UE[static_cast<std::size_t>(3 + i)], bostra::cuold.UOLD(location(interior, i), 1));
}

// A polynomial of degree P in x and in y, with random coefficients, on scaled coordinates.
std::function<double(double, double)> polynomial(int P, test::Rand& r, double W, double H) {
    std::vector<double> a(static_cast<std::size_t>((P + 1) * (P + 1)));
    for (double& v : a) v = r();
    return [a, P, W, H](double x, double y) {
        const double u = 2 * x / W - 1, v = 2 * y / H - 1;
        double s = 0, yp = 1;
        for (int j = 0; j <= P; ++j, yp *= v) {
            double xp = 1;
            for (int i = 0; i <= P; ++i, xp *= u) s += a[static_cast<std::size_t>(i + j * (P + 1))] * xp * yp;
        }
        return s;
    };
}

TEST_F(Solelm, PolynomialFieldComesBackFromEveryElement) {
    test::Rand r(4);
    std::mt19937 rng(9);
    for (int P = 1; P <= 8; ++P)
        for (int m = 0; m < 4; ++m) {
            SCOPED_TRACE(testing::Message() << "order " << P << " mesh " << m);
            test::reset_constrained();
            // Each kind of constrained element, and a random refinement of an L.
            test::BostraMesh mesh = test::BostraMesh::rectangle(3, 1, {P, P});
            double W = 3, H = 1;
            if (m == 1) mesh = test::BostraMesh::rectangle(3, 3, {P, P}), H = 3;
            if (m == 3) mesh = test::BostraMesh::lshape(1, {P, P}), W = H = 2;
            mesh.hand_over();
            if (m == 0) mesh.split(2, 1);
            if (m == 1) mesh.split4(5), mesh.split(1, 2);
            if (m == 2) mesh.split(2, 2), mesh.refine(5, 1);
            if (m == 3) mesh.refine_randomly(rng, P <= 4 ? 12 : 5);
            ASSERT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
            const auto g = polynomial(P, r, W, H);
            test::set_field(mesh, bostra::cuold.UOLD.view().col(2), g);
            double worst = 0, scale = 0;
            for (int NEL : mesh.active()) {
                const auto UE = element_vector(NEL, column(2));
                const test::Rect& q = mesh.rect(NEL);
                for (double a : {0.0, 0.3, 0.5, 1.0})
                    for (double b : {0.0, 0.7, 1.0}) {
                        const double x = q.x0 + a * (q.x1 - q.x0), y = q.y0 + b * (q.y1 - q.y0);
                        worst = std::max(worst, std::fabs(value_at(mesh, NEL, UE, x, y) - g(x, y)));
                        scale = std::max(scale, std::fabs(g(x, y)));
                    }
            }
            EXPECT_LT(worst, 1e-11 * scale);
        }
}

TEST_F(Solelm, RandomVectorGivesExpansionsThatAgreeAcrossEverySide) {
    std::mt19937 rng(3);
    test::Rand r(8);
    int constrained = 0;
    for (int trial = 0; trial < 5; ++trial) {
        test::reset_constrained();
        auto mesh = test::BostraMesh::rectangle(2, 2, {0, 0, 8, static_cast<std::uint32_t>(trial + 3)});
        mesh.hand_over();
        mesh.refine_randomly(rng, 12);
        for (int L = 1; L <= 8000; ++L) bostra::cuold.UOLD(L, 3) = r();
        std::map<int, std::vector<double>> UE;
        for (int NEL : mesh.active()) {
            UE[NEL] = element_vector(NEL, column(3));
            if (test::info(NEL).ICASE != 0) ++constrained;
        }
        double worst = 0;
        for (int NEL : mesh.active()) {
            const test::Rect& q = mesh.rect(NEL);
            const auto neig = mesh.neighbours(NEL);
            for (int s = 1; s <= 4; ++s)
                for (int e : {neig[static_cast<std::size_t>(s - 1)], neig[static_cast<std::size_t>(s + 3)]}) {
                    if (e == 0) continue;
                    const test::Rect& o = mesh.rect(e);
                    // Points of the common part of the two sides.
                    for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
                        double x, y;
                        if (s == 1 || s == 3) {
                            const double a = std::max(q.x0, o.x0), b = std::min(q.x1, o.x1);
                            x = a + t * (b - a);
                            y = s == 1 ? q.y0 : q.y1;
                        } else {
                            const double a = std::max(q.y0, o.y0), b = std::min(q.y1, o.y1);
                            y = a + t * (b - a);
                            x = s == 4 ? q.x0 : q.x1;
                        }
                        worst = std::max(worst, std::fabs(value_at(mesh, NEL, UE[NEL], x, y) - value_at(mesh, e, UE[e], x, y)));
                    }
                }
        }
        EXPECT_LT(worst, 1e-12) << "trial " << trial;
    }
    EXPECT_GT(constrained, 20);
}

// Traced, solelm names the element's nodes, their counts and the vector it returns, and says
// when the element has no constraints; a switch of -NEL traces that element only.
TEST_F(Solelm, TraceShowsTheNodesAndTheVector) {
    int frontal[12] = {};
    gutil::dbg_services().frontal_switches = [&frontal] { return frontal; };
    // 1 | 2 with element 2 cut: element 1 is whole, element 3 hangs on it.
    auto mesh = test::BostraMesh::rectangle(2, 1, {2, 2});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(2, 1));
    test::Rand r(2);
    for (int L = 1; L <= 8000; ++L) bostra::cuold.UOLD(L, 1) = r();
    struct Case {
        int NEL, sw;
        bool traced, constrained;
    };
    for (const Case& c : {Case{1, 1, true, false}, Case{3, 1, true, true}, Case{3, -3, true, true}, Case{1, -3, false, false}}) {
        SCOPED_TRACE(testing::Message() << "element " << c.NEL << " switch " << c.sw);
        test::Project p("case1", "G\nG\n");
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLELM";
        gutil::cdbg.IPRINT(13) = c.sw;
        rt::TerminalRedirect term;
        const auto UE = element_vector(c.NEL, column(1));
        const std::string out = term.output();
        EXPECT_EQ(test::has(out, " NO CONSTRAINTS..."), c.traced && !c.constrained) << out;
        std::vector<double> printed;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find("SOLELM  :UE") != std::string::npos) printed.push_back(std::stod(line.substr(line.find(")=") + 2)));
        if (!c.traced) {
            EXPECT_TRUE(printed.empty());
            EXPECT_FALSE(test::has(out, "SOLELM  :"));
            continue;
        }
        EXPECT_TRUE(test::in_order(out, {"SOLELM  :LNODE", "SOLELM  :LOC", "SOLELM  :NDOFUE", "SOLELM  :UE"})) << out;
        ASSERT_EQ(printed.size(), UE.size());
        for (std::size_t i = 0; i < UE.size(); ++i) EXPECT_NEAR(printed[i], UE[i], 1e-6 * (1 + std::fabs(UE[i])));
    }
    gutil::dbg_services().frontal_switches.uninstall();
}

}  // namespace
