// The three-dimensional picture toolkit: the observer transform, the window test, the cut at a
// level, the order colours, the displayed scalar, the painter's order, the colour setter and
// the picture window on the raster.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "narvel/graphics/picture_fixture.hpp"
#include "support/ghostscript.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace picture3d_test {

namespace {

using narvel::gscale2;
using narvel::gtransf;
using test::V3;

class Toolkit : public test::PictureTest {};

// ---- Observer transform --------------------------------------------------------------------

TEST_F(Toolkit, Arctan) {
    struct Case {
        double x, y, ang;
    };
    const Case cases[] = {
        {0, 0, 0.0},
        {0, 2, 1.5707963705062866},
        {0, -2, 4.71238911151886},
        {-1, 0, 3.1415927410125732},  // atan(-0) + pi
        {5e-11, 3, 1.5707963705062866},
        {1, 1, std::atan(1.0)},
        {1, -1, -std::atan(1.0)},
        {-1, 1, 3.1415927410125732 - std::atan(1.0)},
        {-1, -1, 3.1415927410125732 + std::atan(1.0)},
    };
    for (const Case& c : cases) {
        double ang = -9;
        narvel::arctan(c.x, c.y, ang);
        EXPECT_EQ(ang, c.ang) << c.x << "," << c.y;
    }
}

TEST_F(Toolkit, TrobsInThePlaneAndInSpace) {
    // A rotation that is not the identity, to see the reordering before it.
    gtransf.RMAT = {};
    gtransf.RMAT(1, 2) = 1;
    gtransf.RMAT(2, 3) = 1;
    gtransf.RMAT(3, 1) = 1;
    struct Case {
        int ndimen;
        bool identity;
        V3 in, out, kept;
    };
    const Case cases[] = {
        {2, false, {1, 2, 3}, {1, 2, 0}, {1, 2, 3}},
        {3, true, {1, 2, 3}, {2, 3, 1}, {2, 3, 1}},
        {3, false, {1, 2, 3}, {3, 1, 2}, {2, 3, 1}},
        {0, true, {4, 5, 6}, {5, 6, 4}, {5, 6, 4}},
    };
    for (const Case& c : cases) {
        narvel::data_structure2D.NDIMEN = c.ndimen;
        const auto saved = gtransf.RMAT;
        if (c.identity) {
            gtransf.RMAT = {};
            for (int i = 1; i <= 3; ++i) gtransf.RMAT(i, i) = 1;
        }
        V3 x = c.in, t{-1, -1, -1};
        narvel::trobs(x, t);
        EXPECT_EQ(t, c.out) << c.ndimen;
        EXPECT_EQ(x, c.kept) << c.ndimen;
        gtransf.RMAT = saved;
    }
}

TEST_F(Toolkit, AnObserverOnTheThirdAxisGivesTheIdentity) {
    gtransf.G(1) = 0;
    gtransf.G(2) = 0;
    gtransf.G(3) = 1;
    narvel::cartobs();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(gtransf.RMAT(i, j), i == j ? 1.0 : 0.0) << i << "," << j;
}

TEST_F(Toolkit, CartobsTurnsTheObserverToTheThirdAxisWithTheModelZUpright) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(-3, 3);
    std::vector<V3> observers{{1, 1, 1}, {-2, 0.5, 3}, {0, 0, -4}, {1e-3, 2, 1e-3}, {5, -1, -2}, {0, 3, 1e-9}};
    for (int k = 0; k < 50; ++k) observers.push_back({d(gen), d(gen), d(gen)});
    for (const V3& G : observers) {
        SCOPED_TRACE(testing::Message() << G[0] << " " << G[1] << " " << G[2]);
        for (int i = 1; i <= 3; ++i) gtransf.G(i) = G[static_cast<std::size_t>(i - 1)];
        narvel::cartobs();
        const auto& R = gtransf.RMAT;
        // Orthonormal, determinant 1.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                double s = 0;
                for (int k = 1; k <= 3; ++k) s += R(k, i) * R(k, j);
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
            }
        const double det = R(1, 1) * (R(2, 2) * R(3, 3) - R(2, 3) * R(3, 2)) -
                           R(1, 2) * (R(2, 1) * R(3, 3) - R(2, 3) * R(3, 1)) +
                           R(1, 3) * (R(2, 1) * R(3, 2) - R(2, 2) * R(3, 1));
        EXPECT_NEAR(det, 1.0, 1e-12);
        // G goes to (0, 0, |G|).
        const double n = std::sqrt(G[0] * G[0] + G[1] * G[1] + G[2] * G[2]);
        for (int i = 1; i <= 3; ++i) {
            const double r = R(i, 1) * G[0] + R(i, 2) * G[1] + R(i, 3) * G[2];
            EXPECT_NEAR(r, i == 3 ? n : 0.0, 1e-12 * n);
        }
        // The second frame axis (the model's z) is drawn vertical and upwards, unless the
        // observer looks along it (within the 1e-7 of the single-precision pi in the angle).
        const double across = std::hypot(G[0], G[2]);
        if (across > 1e-6 * n) {
            EXPECT_NEAR(R(1, 2), 0.0, 2e-7);
            EXPECT_GT(R(2, 2), 0.0);
        }
    }
}

TEST_F(Toolkit, ThePictureOfAPointMatchesTheObserverFrame) {
    narvel::data_structure2D.NDIMEN = 3;
    // Model order (x, y, z) -> frame order (y, z, x).
    const V3 Gm{1, 2, 0.5};
    gtransf.G(1) = Gm[1];
    gtransf.G(2) = Gm[2];
    gtransf.G(3) = Gm[0];
    narvel::cartobs();
    const test::Frame f(Gm);
    for (const V3& p : {V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, V3{0.3, -2, 5}}) {
        V3 x = p, t{};
        narvel::trobs(x, t);
        EXPECT_NEAR(t[0], test::dot(p, f.u), 1e-12);
        EXPECT_NEAR(t[1], test::dot(p, f.v), 1e-12);
        EXPECT_NEAR(t[2], test::dot(p, f.w), 1e-12);
    }
}

TEST_F(Toolkit, AZeroObserverLeavesTheRotation) {
    gtransf.G(1) = gtransf.G(2) = gtransf.G(3) = 1;
    narvel::cartobs();
    const auto before = gtransf.RMAT;
    gtransf.G(1) = gtransf.G(2) = gtransf.G(3) = 0;
    narvel::cartobs();
    EXPECT_EQ(gtransf.RMAT, before);
}

TEST_F(Toolkit, Mat3prod) {
    const std::array<double, 9> A{1, 2, 3, 4, 5, 6, 7, 8, 10};  // by columns
    const std::array<double, 9> B{2, 0, 1, -1, 3, 0, 0, 1, 1};
    std::array<double, 9> C{};
    narvel::mat3prod(rt::fmat<const double>(A.data(), 3, 3), rt::fmat<const double>(B.data(), 3, 3),
                     rt::fmat<double>(C.data(), 3, 3));
    // Rows of A: (1 4 7), (2 5 8), (3 6 10); columns of B: (2 0 1), (-1 3 0), (0 1 1).
    const std::array<double, 9> want{9, 12, 16, 11, 13, 15, 11, 13, 16};
    EXPECT_EQ(C, want);
    // The product may be written over a factor.
    std::array<double, 9> A2 = A;
    narvel::mat3prod(rt::fmat<const double>(A2.data(), 3, 3), rt::fmat<const double>(B.data(), 3, 3),
                     rt::fmat<double>(A2.data(), 3, 3));
    EXPECT_EQ(A2, want);
}

// ---- Window test ---------------------------------------------------------------------------

TEST_F(Toolkit, Clip2) {
    auto tri = [](double x, double y) {
        return std::array<double, 9>{0.1, 0.2, 0, -0.3, 0.4, 0, x, y, 0};
    };
    struct Case {
        double scale, x, y;
        int ivis;
    };
    const Case cases[] = {
        {1e30, 1e29, -3e29, 1},   {1e30, 1.5e30, 0, 1},        {1, 1.5, 0, 1},     {1, -1.5, 1.5, 1},
        {1, 1.5000001, 0, 0},     {1, 0, -1.5000001, 0},       {2, 3, 0, 1},       {2, 3.0000002, 0, 0},
    };
    for (const Case& c : cases) {
        gscale2.W(narvel::kGsScale) = c.scale;
        gscale2.W(narvel::kGsViewU) = 0;
        gscale2.W(narvel::kGsViewV) = 0;
        const auto t = tri(c.x, c.y);
        int ivis = -1;
        narvel::clip2(rt::fmat<const double>(t.data(), 3, 3), ivis);
        EXPECT_EQ(ivis, c.ivis) << c.scale << " " << c.x << " " << c.y;
    }
    // The normalised corners are left in words 11-16, relative to the view centre.
    gscale2.W(narvel::kGsScale) = 2;
    gscale2.W(narvel::kGsViewU) = 1;
    gscale2.W(narvel::kGsViewV) = -1;
    const std::array<double, 9> t{1, -1, 0, 3, 1, 0, 2, 0, 0};
    int ivis = 0;
    narvel::clip2(rt::fmat<const double>(t.data(), 3, 3), ivis);
    EXPECT_EQ(ivis, 1);
    const std::array<double, 6> want{0, 0, 1, 1, 0.5, 0.5};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(gscale2.W(11 + k), want[static_cast<std::size_t>(k)]) << k;
}

// ---- Cut at a level ------------------------------------------------------------------------

struct Cut {
    int nstr = -1;
    std::array<double, 18> costr{};
    double at(int s, int k, int v) const {
        return costr[static_cast<std::size_t>((s - 1) + 2 * ((k - 1) + 3 * (v - 1)))];
    }
};

Cut cut(const std::array<double, 9>& x, const std::array<double, 3>& u, double slo, double shi) {
    Cut c;
    narvel::finstr(rt::fmat<const double>(x.data(), 3, 3), rt::fvec<const double>(u.data(), 3), slo, shi, c.nstr,
                   rt::farr3<double>(c.costr.data(), 2, 3, 3));
    return c;
}

// Signed area of the plane polygon P.
double area(const std::vector<std::array<double, 2>>& P) {
    double a = 0;
    for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) a += P[j][0] * P[i][1] - P[i][0] * P[j][1];
    return a / 2;
}

TEST_F(Toolkit, FinstrCases) {
    const std::array<double, 9> x{0, 0, 10, 4, 0, 20, 0, 4, 30};  // corners by columns, with a third coordinate
    // One corner above: the triangle at corner 3 with its first corners halfway along 1-3, 2-3.
    {
        const Cut c = cut(x, {0, 0, 1}, 0.5, 2);
        ASSERT_EQ(c.nstr, 1);
        const std::array<double, 9> want{0, 2, 20, 2, 2, 25, 0, 4, 30};
        for (int v = 1; v <= 3; ++v)
            for (int k = 1; k <= 3; ++k)
                EXPECT_DOUBLE_EQ(c.at(1, k, v), want[static_cast<std::size_t>(3 * (v - 1) + k - 1)]) << k << " " << v;
    }
    // A value equal to the level counts as below.
    struct Case {
        std::array<double, 3> u;
        double slo, shi;
        int nstr;
    };
    const Case cases[] = {
        {{0.5, 0.5, 1}, 0.5, 9, 1},  {{0.5, 0.5, 0.5}, 0.5, 9, 0}, {{1, 2, 3}, 0.5, 9, 1},
        {{1, 2, 3}, 0.5, 1, 0},      {{1, 2, 3}, 0.5, 1.5, 1},    {{0, 1, 1}, 0.5, 9, 2},
        {{1, 0, 1}, 0.5, 9, 2},      {{1, 1, 0}, 0.5, 9, 2},      {{0, 1, 0}, 0.5, 9, 1},
        {{1, 0, 0}, 0.5, 9, 1},      {{-1, -2, -3}, 0.5, 9, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cut(x, c.u, c.slo, c.shi).nstr, c.nstr) << c.u[0] << c.u[1] << c.u[2];
}

// The triangles of finstr cover the part of the triangle above the level: their areas add up
// to the area of that part (the triangle clipped by the half-plane where the linear value
// exceeds the level), each keeps the turning sense, and each lies in that part.
TEST_F(Toolkit, FinstrCoversThePartAboveTheLevel) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> d(-1, 1);
    int multi = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::array<double, 9> x{};
        for (double& v : x) v = d(gen);
        const std::array<double, 3> u{d(gen), d(gen), d(gen)};
        const double slo = d(gen) * 0.8;
        const Cut c = cut(x, u, slo, 1e9);
        const double a0 = area({{x[0], x[1]}, {x[3], x[4]}, {x[6], x[7]}});
        // The clipped polygon, by walking the edges.
        std::vector<std::array<double, 2>> poly;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const auto I = static_cast<std::size_t>(i), J = static_cast<std::size_t>(j);
            if (u[I] > slo) poly.push_back({x[3 * I], x[3 * I + 1]});
            if ((u[I] > slo) != (u[J] > slo)) {
                const double t = (slo - u[I]) / (u[J] - u[I]);
                poly.push_back({x[3 * I] + t * (x[3 * J] - x[3 * I]), x[3 * I + 1] + t * (x[3 * J + 1] - x[3 * I + 1])});
            }
        }
        const double want = poly.size() >= 3 ? area(poly) : 0.0;
        double got = 0;
        for (int s = 1; s <= c.nstr; ++s) {
            const double a = area({{c.at(s, 1, 1), c.at(s, 2, 1)}, {c.at(s, 1, 2), c.at(s, 2, 2)}, {c.at(s, 1, 3), c.at(s, 2, 3)}});
            EXPECT_GE(a * a0, -1e-15) << trial;
            got += a;
            // Each corner has a value of at least the level (barycentric interpolation).
            for (int v = 1; v <= 3; ++v) {
                const double px = c.at(s, 1, v), py = c.at(s, 2, v);
                const double l1 = ((x[4] - x[7]) * (px - x[6]) + (x[6] - x[3]) * (py - x[7])) /
                                  ((x[4] - x[7]) * (x[0] - x[6]) + (x[6] - x[3]) * (x[1] - x[7]));
                const double l2 = ((x[7] - x[1]) * (px - x[6]) + (x[0] - x[6]) * (py - x[7])) /
                                  ((x[4] - x[7]) * (x[0] - x[6]) + (x[6] - x[3]) * (x[1] - x[7]));
                const double l3 = 1 - l1 - l2;
                EXPECT_GE(l1 * u[0] + l2 * u[1] + l3 * u[2], slo - 1e-9) << trial;
                // The third coordinate follows the same interpolation.
                EXPECT_NEAR(c.at(s, 3, v), l1 * x[2] + l2 * x[5] + l3 * x[8], 1e-9) << trial;
            }
        }
        EXPECT_NEAR(got, want, 1e-12) << trial;
        multi += c.nstr == 2 ? 1 : 0;
    }
    EXPECT_GT(multi, 50);
}

// ---- Order colours -------------------------------------------------------------------------

TEST_F(Toolkit, Setcols) {
    struct Case {
        std::array<int, 4> nord;
        int L, I, J, col;
    };
    const Case cases[] = {
        {{3, 4, 5, 6}, 1, 1, 1, 6},  // a corner cell: the interior colour
        {{3, 3, 3, 0}, 1, 1, 1, 2},  // interior colour max(1, min(2, 3, 3, 3))
        {{0, 0, 0, 0}, 1, 1, 1, 1},  // orders raised to 1
        {{3, 4, 5, 6}, 1, 2, 1, 3},  {{3, 4, 5, 6}, 1, 3, 4, 4}, {{3, 4, 5, 6}, 1, 1, 2, 5},
        {{3, 4, 5, 6}, 1, 4, 1, 6},  {{3, 4, 5, 6}, 1, 2, 2, 6}, {{3, 4, 5, 6}, 2, 2, 1, 3},
        {{3, 4, 5, 6}, 2, 2, 3, 4},  {{3, 4, 5, 6}, 2, 1, 2, 5}, {{3, 4, 5, 6}, 2, 3, 1, 6},
        {{3, 4, 5, 6}, 2, 1, 3, 6},  {{7, 8, 9, 1}, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        int col = -1;
        narvel::setcols(rt::fvec<const int>(c.nord.data(), 4), 4, 4, c.L, c.I, c.J, col);
        EXPECT_EQ(col, c.col) << c.L << " " << c.I << " " << c.J;
    }
}

TEST_F(Toolkit, SetcolqSidesAndQuarters) {
    const std::array<int, 5> nord{1, 2, 3, 4, 56};  // the middle node: horizontal 5, vertical 6
    auto col = [&](int n, int L, int I, int J) {
        int c = -1;
        narvel::setcolq(rt::fvec<const int>(nord.data(), 5), n, n, L, I, J, c);
        return c;
    };
    struct Case {
        int L, I, J, col;
    };
    const Case cases[] = {
        {1, 1, 1, 1}, {2, 1, 1, 4}, {2, 2, 1, 1}, {1, 4, 2, 2}, {2, 4, 1, 2},
        {1, 2, 4, 3}, {1, 1, 3, 4}, {1, 2, 2, 5}, {2, 2, 2, 6}, {1, 3, 2, 5},
        {2, 3, 2, 6}, {2, 2, 3, 5}, {1, 2, 3, 6}, {2, 3, 3, 5}, {1, 3, 3, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(col(4, c.L, c.I, c.J), c.col) << c.L << " " << c.I << " " << c.J;
    // Inside the ring of side cells the diagonals of the cell grid cut the element into four
    // quarters: a cell wholly in the bottom or top quarter shows the horizontal order, one in
    // the left or right quarter the vertical order; a cell on a diagonal shows both.
    for (int n : {4, 8}) {
        for (int I = 2; I < n; ++I)
            for (int J = 2; J < n; ++J) {
                const double x = I - 0.5, y = J - 0.5, h = n / 2.0;
                const double dx = x - h, dy = y - h;
                const int c1 = col(n, 1, I, J), c2 = col(n, 2, I, J);
                if (std::abs(std::abs(dx) - std::abs(dy)) < 1e-9) {
                    EXPECT_EQ(c1 + c2, 11) << n << " " << I << " " << J;
                } else {
                    const int want = std::abs(dy) > std::abs(dx) ? 5 : 6;
                    EXPECT_EQ(c1, want) << n << " " << I << " " << J;
                    EXPECT_EQ(c2, want) << n << " " << I << " " << J;
                }
            }
    }
}

TEST_F(Toolkit, SetcolqStopsOnAnOddSubdivision) {
    const std::array<int, 5> nord{1, 1, 1, 1, 11};
    int c = 0;
    const int status = test::stop_status(
        [&] { narvel::setcolq(rt::fvec<const int>(nord.data(), 5), 3, 3, 1, 2, 2, c); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out(), " SETCOLQ: Nsub1 /= Nsub2 3 /= 3\n  nhalf = 1\n");
}

// ---- Displayed scalar ----------------------------------------------------------------------

TEST_F(Toolkit, Soldis) {
    const std::array<double, 2> U{3, -4};
    struct Case {
        int flag;
        double value;
        const char* said;
    };
    const Case cases[] = {{1, 3, ""}, {6, 3, ""}, {2, -4, ""}, {7, -4, ""}, {3, 5, ""}, {8, 5, ""},
                          {0, 0, " SOLDIS: WRONG FLAG = 0\n"}, {4, 0, " SOLDIS: WRONG FLAG = 4\n"},
                          {-6, 0, " SOLDIS: WRONG FLAG = -6\n"}};
    for (const Case& c : cases) {
        narvel::csoldis.ISOLFLAG = c.flag;
        EXPECT_EQ(narvel::soldis(U), c.value) << c.flag;
        EXPECT_EQ(out(), c.said) << c.flag;
    }
}

// ---- Painter's order -----------------------------------------------------------------------

TEST_F(Toolkit, SortzOrdersByAscendingDepth) {
    const narvel::GraphmodLists lists;
    auto& m = narvel::graphmod;
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> d(-50, 50);
    for (int n : {0, 1, 2, 3, 7, 1000}) {
        SCOPED_TRACE(n);
        std::vector<double> keys;
        for (int i = 1; i <= n; ++i) {
            m.RGTRZ(i) = d(gen) * 0.5;
            keys.push_back(m.RGTRZ(i));
        }
        m.IGTR(1) = m.IGTR(2) = -7;
        narvel::gparams.NPIECE = n;
        narvel::sortz();
        std::vector<int> seen;
        for (int i = 1; i <= n; ++i) {
            seen.push_back(m.IGTR(i));
            if (i > 1) {
                EXPECT_LE(m.RGTRZ(m.IGTR(i - 1)), m.RGTRZ(m.IGTR(i)));
            }
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> all(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(seen, all);
        // The pieces are not moved.
        for (int i = 1; i <= n; ++i) EXPECT_EQ(m.RGTRZ(i), keys[static_cast<std::size_t>(i - 1)]);
    }
    // Fewer than two pieces: the order is 1..N.
    narvel::gparams.NPIECE = 1;
    m.RGTRZ(1) = 5;
    narvel::sortz();
    EXPECT_EQ(m.IGTR(1), 1);
}

TEST_F(Toolkit, ThePieceListsAreAllocatedByTheirUser) {
    EXPECT_FALSE(narvel::graphmod.allocated());
    EXPECT_EQ(test::stop_status([] { narvel::sortz(); }), 1);
    EXPECT_EQ(out(), " SORTZ: THE PIECE LISTS ARE NOT ALLOCATED\n");
    {
        const narvel::GraphmodLists lists;
        const auto& m = narvel::graphmod;
        EXPECT_EQ(m.IGTRCU.size(), 50000);
        EXPECT_EQ(m.IGTRNO.size(), 50000);
        EXPECT_EQ(m.IGTR.size(), 50000);
        EXPECT_EQ(m.IGSTR.size(), 200000);
        EXPECT_EQ(m.RGTRZ.size(), 50000);
        EXPECT_EQ(m.RGTR.size(), 600000);
    }
    EXPECT_FALSE(narvel::graphmod.allocated());
    EXPECT_EQ(narvel::graphmod.RGTR.std().capacity(), 0u);
}

// ---- Colour setter -------------------------------------------------------------------------

TEST_F(Toolkit, Afill) {
    narvel::afill(1, 255, 10, 20);
    narvel::afill(8, 1, 2, 3);
    narvel::afill(300, 4, 5, 6);
    const auto& W = narvel::coltab.W;
    EXPECT_EQ(W(201), 255);  // red of colour 0
    EXPECT_EQ(W(801), 10);   // green
    EXPECT_EQ(W(501), 20);   // blue
    EXPECT_EQ(W(208), 1);
    EXPECT_EQ(W(808), 2);
    EXPECT_EQ(W(508), 3);
    EXPECT_EQ(W(500), 4);
    EXPECT_EQ(W(1100), 5);
    EXPECT_EQ(W(800), 6);
    out();
    EXPECT_EQ(test::stop_status([] { narvel::afill(1, 254, 255, 255); }), 1);
    EXPECT_EQ(out(), " AFILL: IR1 must be 255 for white !!!\n");
    EXPECT_EQ(W(201), 255);
    EXPECT_EQ(test::stop_status([] { narvel::afill(301, 1, 1, 1); }), 1);
    EXPECT_EQ(test::stop_status([] { narvel::afill(0, 1, 1, 1); }), 1);
}

// ---- The picture window on the raster ------------------------------------------------------

TEST_F(Toolkit, InitwinAndSelwinOnTheRaster) {
    headless();
    card("X,LASER=pic1");
    narvel::initwin(5);
    EXPECT_EQ(out(), " PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS\n WINDOW TO CONTINUE ...\n Graphics closed\n");
    EXPECT_EQ(narvel::wvglob1.KIND(1), narvel::kKindClosed);
    const std::array<double, 5> first{600, 480, 24, 528, 432};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(narvel::gwind2.W(k), first[static_cast<std::size_t>(k - 1)]) << k;
    // The colours of kind 5 are loaded.
    EXPECT_EQ(narvel::coltab.W(10), 9);
    // initwin echoes nothing: no file yet.
    EXPECT_FALSE(std::filesystem::exists("PIC1"));

    // selwin asks 640 and is held to the raster's 600, as on the X window, with the echo into
    // the file of the card.
    narvel::selwin();
    EXPECT_EQ(narvel::wvglob1.KIND(1), narvel::kKindScreen);
    EXPECT_EQ(narvel::wvglob1.IPOST(1), 1);
    const std::array<double, 5> later{600, 480, 24, 528, 432};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(narvel::gwind2.W(k), later[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(narvel::gwind1.W(3), 600);
    EXPECT_EQ(narvel::gwind1.W(6), 600);
    EXPECT_EQ(narvel::gwind1.W(7), 480);
    narvel::click_prompt();
    EXPECT_TRUE(std::filesystem::exists("PIC1"));
    // The picture of selwin is the window cleared to the white background: no mark.
    const test::Rendered r = test::render("PIC1");
    EXPECT_FALSE(r.box.has_value());
    for (int y = 0; y < r.page.height; y += 3)
        for (int x = 0; x < r.page.width; x += 3) ASSERT_EQ(r.page.pixel(x, y), test::kWhite) << x << "," << y;
}

TEST_F(Toolkit, TheHardwareKindOpensNothingButLaysThePictureOut) {
    headless();
    term.feed("0\n");
    narvel::initwin(1);
    EXPECT_EQ(out(), "POSTSCRIPT ? (0-no/1-yes)\n");
    EXPECT_EQ(narvel::wvglob1.INITGR, 0);
    EXPECT_EQ(narvel::coltab.W(8), 12);
    const std::array<double, 5> first{600, 480, 24, 528, 432};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(narvel::gwind2.W(k), first[static_cast<std::size_t>(k - 1)]) << k;
}

}  // namespace

}  // namespace picture3d_test
