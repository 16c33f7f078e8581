// The affine elements: the selection tables, the master tables against integrals worked by
// hand, and affelem's matrix against melemem's on straight triangles and parallelograms up to
// order 4, in both modes; the order limit and clockwise elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/retired/affine.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/geometry/geom.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;
using itest::Pt;
using itest::System;

// Runs affselec for maximal order 4 on full-size arrays, then cuts the wanted one, E or P, to the
// number of functions that celndofem reports for these orders. Entries past that count are dropped
// and not checked.
std::vector<int> selection(const char* type, std::vector<int> norder, bool e) {
    std::vector<int> IE(narvel::kAffineE, 0), IP(narvel::kAffineP, 0);
    narvel::affselec(type, 4, rt::fvec<const int>(norder), rt::fvec<int>(IE), rt::fvec<int>(IP));
    int g = 0, np = 0, ne = 0;
    // celndofem takes five orders for both kinds; for a triangle, which has four, the last one
    // stays 0.
    std::array<int, 5> n{};
    std::copy(norder.begin(), norder.end(), n.begin());
    narvel::celndofem(type, n, g, np, ne);
    auto& v = e ? IE : IP;
    v.resize(static_cast<std::size_t>(e ? ne : np));
    return v;
}

TEST(Affselec, SelectedFunctionsByOrders) {
    // At order 4 each side owns 5 E functions, so the sides start at 1, 6 and 11, and order 2
    // takes the first 3 of each. The middle node starts at 16 and adds 2 * 2 - 1 = 3 functions.
    EXPECT_EQ(selection("trian", {2, 2, 2, 2}, true), (std::vector<int>{1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 19, 22}));
    // P functions begin with the vertices 1 to 3. Each side then owns 4 places, starting at 4, 8
    // and 12, of which order 2 takes 2, and the single middle function is 16.
    EXPECT_EQ(selection("trian", {2, 2, 2, 2}, false), (std::vector<int>{1, 2, 3, 4, 5, 8, 9, 12, 13, 16}));
    EXPECT_EQ(selection("quadr", {2, 2, 2, 2, 22}, true),
              (std::vector<int>{1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18, 21, 22, 25, 26, 29, 30, 33, 34, 37, 38, 49, 52}));
    EXPECT_EQ(selection("quadr", {2, 2, 2, 2, 22}, false),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25, 26}));
    // Sides of order 1, 2, 3 and 4 take that many places from the starts 5, 9, 13 and 17. The
    // middle node of order 34 adds 3 * 4 = 12 functions, 21 to 32.
    std::vector<int> p = {1, 2, 3, 4, 5, 9, 10, 13, 14, 15, 17, 18, 19, 20};
    for (int k = 21; k <= 32; ++k) p.push_back(k);
    EXPECT_EQ(selection("quadr", {1, 2, 3, 4, 34}, false), p);
    const auto e = selection("quadr", {1, 2, 3, 4, 34}, true);
    // The sides give 2 + 3 + 4 + 5 = 14 functions and the middle node 3 * 5 + 4 * 4 = 31, together
    // 45. The slice below therefore starts at index 14, just after the sides.
    ASSERT_EQ(e.size(), 45u);
    // Sides: 2, 3, 4, 5 functions; then the first kind of the middle node.
    EXPECT_EQ(std::vector<int>(e.begin() + 14, e.begin() + 28),
              (std::vector<int>{21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36}));
    // Order 4 everywhere: the identity.
    for (auto [type, norder] : {std::pair{"trian", std::vector<int>{4, 4, 4, 4}},
                                std::pair{"quadr", std::vector<int>{4, 4, 4, 4, 44}}}) {
        for (bool isE : {true, false}) {
            const auto s = selection(type, norder, isE);
            for (std::size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k], static_cast<int>(k + 1)) << type << isE;
        }
    }
}

// Fixture for affelem's two steps: SetUp resets the shared blocks and has the master tables built,
// and affine then forms one element's matrix from them. The state is global, so each test starts
// from this reset and may change the blocks afterwards.
class Affelem : public itest::Integrals {
protected:
    static void SetUpTestSuite() { Integrals::SetUpTestSuite(); }
    void SetUp() override {
        Integrals::SetUp();
        narvel::cgeom = {};
        // A nonzero count makes the master step below build the tables of that kind, so both
        // counts must be set before the call.
        narvel::cgeom.NRTRIAN = 1;
        narvel::cgeom.NRRECTA = 1;
        narvel::caffine = {};
        narvel::caffine1 = {};
        narvel::cprecon = {};
        narvel::cidot = {};
        const double fact[] = {-1, 0, 1, 1, 1, 0};  // as physin sets them
        for (int k = 1; k <= 6; ++k) narvel::cprecon.FACT(k) = fact[k - 1];
        // The blocks start cleared with only the first flag on, which is the normal mode. The
        // second-mode test turns on IDOT(2) itself, and this reset removes it again for the next
        // test.
        narvel::cidot.IDOT(1) = 1;
        rt::TerminalRedirect quiet;
        // First argument 1 asks for the master tables only, so there is no element and the matrix
        // is empty. Calls with 2 need these tables to be there already.
        narvel::affelem(1, 0, 0, rt::fmat<zc>());
    }
    void TearDown() override {
        narvel::cgeom = {};
        Integrals::TearDown();
    }
    // affelem's matrix in a system filled with SENTINEL.
    System affine(int nel, zc sentinel = zc(-7.0, 3.0)) {
        // The matrix has room for the largest element and is prefilled, so that a test can tell
        // which entries affelem wrote.
        System s(narvel::kMaxElementDofs, sentinel);
        narvel::affelem(2, nel, s.maxdof, s.mat());
        std::array<int, 5> nord{};
        narvel::findap(nel, nord);
        int g = 0;
        narvel::celndofem(meshfix::TestMesh::E(nel).type.view(), nord, g, s.np, s.ne);
        // The E dofs take rows 1 to ne and the P dofs rows ne + 1 to n; the tests pick out the
        // blocks by these bounds.
        s.n = s.ne + s.np;
        return s;
    }
};

TEST_F(Affelem, MasterTablesHoldTheHandWorkedIntegrals) {
    const auto& Q = narvel::caffine.KIND[0];
    const auto& T = narvel::caffine.KIND[1];
    // The value 1/9 is the integral of ((1 - x)(1 - y))^2 over the unit square, 1/3 in each
    // direction. Differentiating both factors in one direction leaves 1/3, and the function times
    // its own x derivative gives -1/2 * 1/3 = -1/6.
    EXPECT_NEAR(Q.AMASS(1, 1, 1, 1), 1.0 / 9, 1e-14);
    EXPECT_NEAR(Q.ACURL(1, 1), 1.0 / 3, 1e-14);
    EXPECT_NEAR(Q.ACOUP(1, 1, 1, 1), -1.0 / 6, 1e-14);
    EXPECT_NEAR(narvel::caffine1.AGRAD[0](1, 1, 1, 1), 1.0 / 3, 1e-14);
    // On the master triangle of area 1/2, the square of 1 - x - y integrates to 1/12, and the
    // square of one of its derivatives, a constant 1, to 1/2.
    EXPECT_NEAR(T.AMASS(1, 1, 1, 1), 1.0 / 12, 1e-14);
    EXPECT_NEAR(T.ACURL(1, 1), 1.0 / 2, 1e-14);
    EXPECT_NEAR(narvel::caffine1.AGRAD[1](1, 1, 1, 1), 1.0 / 2, 1e-14);
}

// The master lines, for the kinds that the geometry model has.
TEST_F(Affelem, MasterCalculationsForTheKindsOfTheModel) {
    struct Case {
        int tri, rect;
        std::vector<std::string> lines;
    };
    // The second case has two triangles but expects a single pair of lines, since the master work
    // is done once per kind and not once per element.
    const Case cases[] = {
        {1, 1,
         {"   MASTER ELEMENT CALCULATIONS...QUADRILATERAL\n", "...MASTER ELEMENT CALCULATIONS...QUADRILATERAL\n",
          "   MASTER ELEMENT CALCULATIONS...TRIANGLE\n", "...MASTER ELEMENT CALCULATIONS...TRIANGLE\n"}},
        {2, 0, {"   MASTER ELEMENT CALCULATIONS...TRIANGLE\n", "...MASTER ELEMENT CALCULATIONS...TRIANGLE\n"}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        narvel::cgeom.NRTRIAN = c.tri;
        narvel::cgeom.NRRECTA = c.rect;
        rt::TerminalRedirect term;
        narvel::affelem(1, 0, 0, rt::fmat<zc>());
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, c.lines)) << out;
        // in_order alone would accept extra lines, so the count makes sure that no other kind was
        // calculated. With no elements in the model it must be 0.
        EXPECT_EQ(test::count_of(out, "CALCULATIONS"), static_cast<int>(c.lines.size())) << out;
    }
}

// Affine elements up to order 4, with mixed orders: in the normal mode and without
// conductivity affelem's matrix is melemem's; with conductivity the E-by-E block still is, and
// melemem's coupling blocks carry the factor (ZEPS - i SIGMA/OMEGA)/ZEPS over affelem's. Rows
// and columns past the element's dofs keep what they held, and so does the p-by-p block.
TEST_F(Affelem, MatrixOfAnAffineElementIsMelememsMatrix) {
    std::mt19937 gen(17);
    auto pick = [&](int hi) { return std::uniform_int_distribution<int>(1, hi)(gen); };
    const zc sentinel(-7.0, 3.0);
    for (double sigma : {0.0, 0.8}) {
        for (int trial = 0; trial < 12; ++trial) {
            const bool tri = trial % 2 == 0;
            // Trials 0 to 7 use uniform orders 1 to 4, each for a triangle and then a
            // parallelogram; for example, trial 5 is a parallelogram of order 3. Trials 8 to 11
            // draw mixed orders, where the triangle's middle order stays 4 so that no side exceeds
            // it.
            const int p = trial < 8 ? trial / 2 + 1 : 4;
            std::vector<int> orders;
            if (tri) orders = trial < 8 ? std::vector<int>{p, p, p, p} : std::vector<int>{pick(4), pick(4), pick(4), 4};
            else orders = trial < 8 ? std::vector<int>{p, p, p, p, 11 * p}
                                    : std::vector<int>{pick(4), pick(4), pick(4), pick(4), 10 * pick(4) + pick(4)};
            SCOPED_TRACE(testing::Message() << (tri ? "triangle" : "parallelogram") << " sigma " << sigma << " orders "
                                            << orders[0] << orders[1] << orders[2] << orders[3]
                                            << (tri ? 0 : orders[4]));
            mesh = meshfix::TestMesh{40, 10};
            material(1, 1, zc(1.3, 0.0), zc(2.0, 0.5), sigma);
            material(1, 2, zc(1.3, 0.0), zc(2.0, 0.5), sigma);
            narvel::comega.OMEGA = 1.7;
            // The fourth vertex is v1 + v3 - v2 = (0.6, 1.3), which makes the quadrilateral a
            // parallelogram and its map affine. A vertex moved on its own would break the
            // comparison with melemem.
            const int nel = tri ? add("trian", {{0.1, 0.2}, {1.4, 0.5}, {0.6, 1.3}}, orders)
                                : add("quadr", {{0.1, 0.2}, {1.4, 0.5}, {1.9, 1.6}, {0.6, 1.3}}, orders);
            const System m = integrate(nel, false);
            const System a = affine(nel, sentinel);
            ASSERT_EQ(a.n, m.n);
            // Differences are measured against the largest entry of melemem's matrix, so the
            // tolerance does not depend on the size of the entries.
            const double scale = m.max_abs(1, m.n, 1, m.n);
            // For sigma 0.8 the factor is (2 + 0.5i - 0.8i/1.7) / (2 + 0.5i), about 0.945 -
            // 0.221i. The numbers repeat the material and OMEGA set above and must change with
            // them.
            const zc ratio = sigma == 0.0 ? zc(1.0) : (zc(2.0, 0.5) - zc(0.0, sigma) / 1.7) / zc(2.0, 0.5);
            for (int j = 1; j <= a.maxdof; ++j)
                for (int i = 1; i <= a.maxdof; ++i) {
                    // Outside the dofs and in the P-by-P block the prefill must survive exactly;
                    // the remaining entries are compared with melemem's.
                    if (i > a.n || j > a.n || (i > a.ne && j > a.ne)) {
                        ASSERT_EQ(a.a(i, j), sentinel) << i << "," << j;
                        continue;
                    }
                    const zc want = (i <= a.ne && j <= a.ne) ? m.a(i, j) : m.a(i, j) / ratio;
                    EXPECT_LT(std::abs(a.a(i, j) - want), 1e-12 * scale) << i << "," << j;
                }
        }
    }
}

// The second mode: E-by-E with the mass term added (melemem's for the opposite real
// permittivity), no coupling, and the p-by-p block ZEPS (grad p_m, grad p_n): on a triangle
// its vertex block is (e_m . e_n) / (4 area) with e_m the side opposite vertex m, and every
// row of the block vanishes on the sum of the vertex functions (a constant).
TEST_F(Affelem, SecondModeDecouplesTheMultiplier) {
    narvel::cidot.IDOT(2) = 1;
    narvel::comega.OMEGA = 1.7;
    for (const bool tri : {true, false}) {
        SCOPED_TRACE(tri);
        mesh = meshfix::TestMesh{40, 10};
        const std::vector<Pt> v = tri ? std::vector<Pt>{{0.1, 0.2}, {1.4, 0.5}, {0.6, 1.3}}
                                      : std::vector<Pt>{{0.1, 0.2}, {1.4, 0.5}, {1.9, 1.6}, {0.6, 1.3}};
        const std::vector<int> orders = tri ? std::vector<int>{3, 2, 3, 3} : std::vector<int>{3, 2, 3, 1, 32};
        const int nel = add(tri ? "trian" : "quadr", v, orders);
        // The twin element has the same vertices and orders but uses material 2, whose
        // permittivity is -2 instead of 2. melemem's mass term then has the sign that affelem
        // gives it in this mode.
        const int other = add(tri ? "trian" : "quadr", v, orders, 0, 2);
        material(1, tri ? 1 : 2, 1.3, 2.0, 0.0);
        material(2, tri ? 1 : 2, 1.3, -2.0, 0.0);
        // The matrix is prefilled with 0 here, so the coupling blocks read as 0 whether affelem
        // writes zeros or leaves them alone.
        const System a = affine(nel, 0.0);
        const System m = integrate(other, false);
        const double scale = m.max_abs(1, m.ne, 1, m.ne);
        for (int j = 1; j <= a.n; ++j)
            for (int i = 1; i <= a.n; ++i) {
                if (i <= a.ne && j <= a.ne) {
                    EXPECT_LT(std::abs(a.a(i, j) - m.a(i, j)), 1e-12 * scale) << i << "," << j;
                } else if (i <= a.ne || j <= a.ne) {
                    EXPECT_EQ(a.a(i, j), zc(0.0)) << i << "," << j;
                }
            }
        const int nv = tri ? 3 : 4;
        for (int r = a.ne + 1; r <= a.n; ++r) {
            zc s = 0;
            // The first nv P dofs are the vertex functions, so columns ne + 1 to ne + nv add up to
            // the constant function, whose gradient is 0.
            for (int k = 1; k <= nv; ++k) s += a.a(r, a.ne + k);
            EXPECT_LT(std::abs(s), 1e-13) << r;
        }
        if (tri) {
            // For these vertices the area is 0.5 * (1.3 * 1.1 - 0.5 * 0.3) = 0.64, positive
            // because they run counterclockwise.
            const double area = 0.5 * ((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y));
            auto edge = [&](int k) {  // the side opposite vertex k
                const Pt a0 = v[static_cast<std::size_t>((k + 1) % 3)], b0 = v[static_cast<std::size_t>((k + 2) % 3)];
                return std::array<double, 2>{b0.x - a0.x, b0.y - a0.y};
            };
            for (int m1 = 0; m1 < 3; ++m1)
                for (int n1 = 0; n1 < 3; ++n1) {
                    const auto e1 = edge(m1), e2 = edge(n1);
                    // The leading 2.0 is the permittivity of material 1. For vertex 0 with itself
                    // the opposite side is (-0.8, 0.8), so the entry is 2 * 1.28 / 2.56 = 1.
                    const double want = 2.0 * (e1[0] * e2[0] + e1[1] * e2[1]) / (4 * area);
                    EXPECT_NEAR(std::abs(a.a(a.ne + 1 + m1, a.ne + 1 + n1) - want), 0.0, 1e-13) << m1 << "," << n1;
                }
        }
    }
}

TEST_F(Affelem, RefusesOrdersAboveFourAndClockwiseElements) {
    struct Case {
        const char* type;
        std::vector<Pt> v;
        std::vector<int> orders;
        std::vector<std::string> message;
    };
    // The second case has an allowed middle order of 22 and fails on side 2 alone, so the limit
    // holds for sides as well. The third is a clockwise triangle, and the fourth has all its
    // vertices on one line and so has zero area.
    const Case cases[] = {
        {"trian", {{0, 0}, {1, 0}, {0, 1}}, {5, 5, 5, 5}, {"AFFELEM: MAXP TOO SMALL:", " 4", " 5"}},
        {"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {2, 5, 2, 2, 22}, {"AFFELEM: MAXP TOO SMALL:", " 4", " 2", " 5"}},
        {"trian", {{0, 0}, {0, 1}, {1, 0}}, {2, 2, 2, 2}, {"AFFELEM: ELEMENT", "CLOCKWISE OR DEGENERATE"}},
        {"quadr", {{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {1, 1, 1, 1, 11}, {"AFFELEM: ELEMENT", "CLOCKWISE OR DEGENERATE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.back());
        mesh = meshfix::TestMesh{40, 10};
        const int nel = add(c.type, c.v, c.orders);
        System s;
        rt::TerminalRedirect term;
        // affelem ends the run on these elements, and stop_status turns that into a value, so the
        // loop can go on to the next case and the message can still be read.
        EXPECT_EQ(test::stop_status([&] { narvel::affelem(2, nel, s.maxdof, s.mat()); }), 1);
        EXPECT_TRUE(test::in_order(term.output(), c.message)) << term.output();
    }
}

}  // namespace
