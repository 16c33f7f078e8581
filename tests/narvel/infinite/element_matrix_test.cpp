// The element matrix of an infinite element (cinfelemem) against a direct two-dimensional
// quadrature of the bilinear form over its sector, its orientation, its kept copy and its
// stops; the stored solution of the ring (soloutinf, soleinf) and its evaluation at a point
// (interpinf, shapeinf).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "gauss.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/retired/scattering_test.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;

// One infinite element's data: side order f, radial order N, radius, width, material, OMEGA.
struct Case {
    int f, N;
    double A, DTHETA, XMIU, EPS, OMEGA;
};

// The local dofs as (kind, n, j), written out from the block table of the element.
struct Dof {
    int kind, n, j;
};
std::vector<Dof> local_dofs(int f, int N) {
    std::vector<Dof> d;
    for (int j = 1; j <= f + 1; ++j) d.push_back({2, 0, j});
    for (int n = 0; n <= N; ++n) d.push_back({1, n, 1});
    for (int n = 0; n <= N; ++n) d.push_back({1, n, 2});
    for (int j = 3; j <= f + 2; ++j)
        for (int n = 0; n <= N; ++n) d.push_back({1, n, j});
    for (int j = 1; j <= f + 1; ++j)
        for (int n = 1; n <= N; ++n) d.push_back({2, n, j});
    for (int j = 1; j <= f + 2; ++j) d.push_back({3, 0, j});
    for (int n = 1; n <= N; ++n) d.push_back({3, n, 1});
    for (int n = 1; n <= N; ++n) d.push_back({3, n, 2});
    for (int j = 3; j <= f + 2; ++j)
        for (int n = 1; n <= N; ++n) d.push_back({3, n, j});
    return d;
}

// phi_j(x) and its derivative: 1 - x, x, x(1 - x)(x - 1/2)^(j-3).
double phi(int j, double x) {
    if (j == 1) return 1 - x;
    if (j == 2) return x;
    return x * (1 - x) * std::pow(x - 0.5, j - 3);
}
double dphi(int j, double x) {
    if (j == 1) return -1;
    if (j == 2) return 1;
    const double h = x - 0.5;
    return (1 - 2 * x) * std::pow(h, j - 3) + (j > 3 ? (j - 3) * x * (1 - x) * std::pow(h, j - 4) : 0.0);
}

// A function of a dof in polar components at (r, x): E_r, E_theta, p and the derivatives the
// bilinear form needs.
struct Fn {
    zc Er = 0, Et = 0, p = 0;
    zc dEr_dth = 0, drEt_dr = 0, dp_dr = 0, dp_dth = 0;
};

// Dof D of the solution family (SIGN +1, factor e^(+ik(r-A)) g^(-1/2), the decay of a
// cylindrical wave) or the weighting family (-1, factor e^(-ik(r-A)) g^(1/2)).
Fn function(const Case& c, const Dof& D, int sign, double r, double x) {
    const double A = c.A, g = A / r;
    const double k = c.OMEGA * std::sqrt(c.XMIU * c.EPS);
    const zc e = std::exp(zc(0.0, sign * k * (r - A)));
    const zc de = zc(0.0, sign * k) * e;
    int fam = 0;
    if (D.kind == 1) fam = 2;
    if (D.kind == 2) fam = sign > 0 ? 1 : 3;
    if (D.kind == 3) fam = sign > 0 ? 1 : 2;
    const int n = D.n;
    const double h = sign > 0 ? -0.5 : 0.5, gh = std::pow(g, h);
    const double R0 = std::pow(g, n + fam) - (n >= 1 ? std::pow(g, fam) : 0.0);
    const double dR0 = -(n + fam) / A * std::pow(g, n + fam + 1) + (n >= 1 ? fam / A * std::pow(g, fam + 1) : 0.0);
    const double R = R0 * gh, dR = (dR0 - h * R0 / r) * gh;
    const double scale = (D.kind == 2 && n == 0) ? 1.0 / (A * c.DTHETA) : 1.0;
    const double ph = phi(D.j, x), dph = dphi(D.j, x) / c.DTHETA;
    Fn F;
    if (D.kind == 1) {
        F.Er = R * e * ph;
        F.dEr_dth = R * e * dph;
    } else if (D.kind == 2) {
        F.Et = scale * R * e * ph;
        F.drEt_dr = scale * ph * (R * e + r * dR * e + r * R * de);
    } else {
        F.p = R * e * ph;
        F.dp_dr = (dR * e + R * de) * ph;
        F.dp_dth = R * e * dph;
    }
    return F;
}

// The bilinear form (1/XMIU)(curl E, curl F) - OMEGA^2 EPS (E, F) - EPS (F, grad p)
// - EPS (E, grad q) over the sector, by Gauss rules in x and in g = A / r.
zc bilinear(const Case& c, const Dof& a, const Dof& b) {
    static const auto rx = gausstest::legendre01(12);
    static const auto rg = gausstest::legendre01(30);
    zc s = 0.0;
    for (const auto& [x, wx] : rx)
        for (const auto& [g, wg] : rg) {
            const double r = c.A / g;
            const Fn E = function(c, a, +1, r, x), F = function(c, b, -1, r, x);
            const zc curlE = (E.drEt_dr - E.dEr_dth) / r, curlF = (F.drEt_dr - F.dEr_dth) / r;
            zc v = curlE * curlF / c.XMIU - c.OMEGA * c.OMEGA * c.EPS * (E.Er * F.Er + E.Et * F.Et);
            v -= c.EPS * (F.Er * E.dp_dr + F.Et * E.dp_dth / r);
            v -= c.EPS * (E.Er * F.dp_dr + E.Et * F.dp_dth / r);
            s += v * r * (c.DTHETA * wx) * (c.A / (g * g) * wg);
        }
    return s;
}

// A ring of TWO positions with the same side order and width: position 1 with its vertex
// nodes in increasing order (key -1), position 2 in decreasing order (key -2).
void set_ring(const Case& c) {
    narvel::infelm = {};
    narvel::rinfelm = {};
    auto& I = narvel::infelm;
    I.NRINFELEM = 2;
    I.NINF = c.N;
    const int nodes[2][3] = {{10, 20, 15}, {40, 30, 35}};
    for (int p = 1; p <= 2; ++p) {
        I.INFINF(1, p) = c.f;
        I.INFINF(2, p) = nodes[p - 1][0];
        I.INFINF(3, p) = nodes[p - 1][1];
        I.INFINF(4, p) = nodes[p - 1][2];
        I.INFINF(5, p) = -p;
        I.INFINF(6, p) = 2;
        narvel::rinfelm.RINFINF(1, p) = c.DTHETA;
        narvel::rinfelm.RINFINF(2, p) = 0.1 * p;
    }
    auto& R = narvel::rinfelm;
    R.ARAD = c.A;
    R.XMIU = c.XMIU;
    R.EPSILON = c.EPS;
    narvel::comega.OMEGA = c.OMEGA;
}

class InfiniteElement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& cs = narvel::constraint_services();
        cs.setcnstr = cs.setcnstrt = cs.setcnstrq = [] {};
        rt::TerminalRedirect quiet;
        narvel::const_();
        cs = {};
    }
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        narvel::infelm = {};
        narvel::rinfelm = {};
        narvel::cinfmat = {};
        narvel::cnrdofs0 = {};
        narvel::zinfelm = {};
        narvel::comega = {};
    }
    // The matrix of key NEL, nrdof x nrdof by columns.
    static std::vector<zc> matrix(int NEL, int nrdof, std::vector<zc>* load = nullptr) {
        std::vector<zc> Z(static_cast<std::size_t>(nrdof) * nrdof, zc(7.0)), B(static_cast<std::size_t>(nrdof), zc(7.0));
        narvel::cinfelemem(NEL, rt::fvec<zc>(Z), rt::fvec<zc>(B));
        if (load) *load = B;
        return Z;
    }
};

TEST_F(InfiniteElement, EntriesAgreeWithQuadratureOfTheBilinearForm) {
    const Case cases[] = {
        {1, 0, 1.0, 0.5, 1.0, 1.0, 1.0},
        {2, 2, 2.0, 0.3, 1.0, 1.0, 3.0},
        {3, 1, 1.5, 1.2, 2.0, 0.5, 2.0},
        {1, 3, 0.8, 0.7, 0.7, 1.6, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("f=" + std::to_string(c.f) + " N=" + std::to_string(c.N));
        reset();
        set_ring(c);
        const auto dofs = local_dofs(c.f, c.N);
        const int nrdof = (3 * c.f + 5) * (c.N + 1);
        ASSERT_EQ(static_cast<int>(dofs.size()), nrdof);
        std::vector<zc> load;
        const auto Z = matrix(-1, nrdof, &load);
        EXPECT_EQ(narvel::cnrdofs0.NRDOFS, nrdof);
        EXPECT_EQ(narvel::infelm.IRADKIND, 2);
        double big = 0;
        std::vector<zc> ref(Z.size());
        for (int a = 1; a <= nrdof; ++a)
            for (int b = 1; b <= nrdof; ++b) {
                const zc v = bilinear(c, dofs[static_cast<std::size_t>(a - 1)], dofs[static_cast<std::size_t>(b - 1)]);
                ref[static_cast<std::size_t>((a - 1) + (b - 1) * nrdof)] = v;
                big = std::max(big, std::abs(v));
            }
        for (int a = 1; a <= nrdof; ++a)
            for (int b = 1; b <= nrdof; ++b) {
                const auto i = static_cast<std::size_t>((a - 1) + (b - 1) * nrdof);
                EXPECT_LE(std::abs(Z[i] - ref[i]), 1e-6 * big) << "entry " << a << "," << b << " got " << Z[i]
                                                                << " quadrature " << ref[i];
            }
        for (zc v : load) EXPECT_EQ(v, zc(0.0));
        // The p-p block is 0 and the matrix is not symmetric.
        const int nrdofE = (2 * c.f + 3) * (c.N + 1);
        double asym = 0;
        for (int a = 1; a <= nrdof; ++a)
            for (int b = 1; b <= nrdof; ++b) {
                if (a > nrdofE && b > nrdofE) {
                    EXPECT_EQ(Z[static_cast<std::size_t>((a - 1) + (b - 1) * nrdof)], zc(0.0));
                }
                asym = std::max(asym, std::abs(Z[static_cast<std::size_t>((a - 1) + (b - 1) * nrdof)] -
                                               Z[static_cast<std::size_t>((b - 1) + (a - 1) * nrdof)]));
            }
        EXPECT_GT(asym, 1e-3 * big);
    }
}

// Element of f = 1, N = 0: eight dofs, written in the first 64 entries of the caller's array.
TEST_F(InfiniteElement, SmallestElement) {
    set_ring({1, 0, 1.0, 0.5, 1.0, 1.0, 1.0});
    std::vector<zc> Z(100, zc(7.0)), B(10, zc(7.0));
    narvel::cinfelemem(-1, rt::fvec<zc>(Z), rt::fvec<zc>(B));
    EXPECT_EQ(narvel::cnrdofs0.NRDOFS, 8);
    for (std::size_t i = 64; i < 100; ++i) EXPECT_EQ(Z[i], zc(7.0)) << i;
    for (std::size_t i = 8; i < 10; ++i) EXPECT_EQ(B[i], zc(7.0)) << i;
    // The groups of the solve: E 2 (mid-side), 1, 1 (radial edges), 1 (middle), p 1, 1, 1.
    rt::Arr1<int, 2> NOD1;
    rt::Arr1<int, 3> NOD2, NDOF2E, NDOF2P;
    int NVERT = 0, NMSID = 0, NOD3 = 0, NDOF3E = 0, NDOF3P = 0, NRDOFP = 0, NRDOFE = 0;
    narvel::data_structure2D.NRNODS = 50;
    narvel::logicinfem(-1, NOD1.view(), NVERT, NOD2.view(), NDOF2E.view(), NDOF2P.view(), NMSID, NOD3, NDOF3E, NDOF3P,
                       NRDOFP, NRDOFE);
    EXPECT_EQ((std::vector<int>{NDOF2E(1), NDOF2E(2), NDOF2E(3), NDOF3E}), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(NVERT + NDOF2P(1) + NDOF2P(2) + NDOF2P(3) + NDOF3P, 3);
    EXPECT_EQ(NRDOFE + NRDOFP, 8);
    narvel::data_structure2D = {};
}

// Position 2 has its vertex nodes in decreasing order: its matrix is that of position 1 with
// the shared dofs on the circle turned to the side's direction, and comes from the kept copy.
TEST_F(InfiniteElement, OppositeNumberingOnlyTurnsTheSharedDofs) {
    for (int f : {1, 2, 3, 4}) {
        SCOPED_TRACE(f);
        reset();
        const Case c{f, 2, 1.3, 0.4, 1.0, 1.0, 2.0};
        set_ring(c);
        const int nrdof = (3 * f + 5) * 3, nrdofE = (2 * f + 3) * 3;
        const auto Z1 = matrix(-1, nrdof);
        EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 1);
        const auto Z2 = matrix(-2, nrdof);
        EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 1) << "the kept matrix serves the second element";
        // Signs and exchange of the reversal rule of a side: E1 <-> -E2, E entry k + 2 times
        // (-1)^k, P entry j times (-1)^(j+1).
        std::vector<int> perm(static_cast<std::size_t>(nrdof) + 1);
        std::vector<double> sgn(static_cast<std::size_t>(nrdof) + 1, 1.0);
        for (int i = 1; i <= nrdof; ++i) perm[static_cast<std::size_t>(i)] = i;
        perm[1] = 2;
        perm[2] = 1;
        sgn[1] = sgn[2] = -1;
        for (int k = 1; k <= f - 1; ++k) sgn[static_cast<std::size_t>(k + 2)] = k % 2 == 1 ? -1 : 1;
        for (int j = 1; j <= f; ++j) sgn[static_cast<std::size_t>(nrdofE + 2 + j)] = (j + 1) % 2 == 1 ? -1 : 1;
        for (int a = 1; a <= nrdof; ++a)
            for (int b = 1; b <= nrdof; ++b) {
                const zc want = sgn[static_cast<std::size_t>(a)] * sgn[static_cast<std::size_t>(b)] *
                                Z1[static_cast<std::size_t>((perm[static_cast<std::size_t>(a)] - 1) +
                                                            (perm[static_cast<std::size_t>(b)] - 1) * nrdof)];
                EXPECT_EQ(Z2[static_cast<std::size_t>((a - 1) + (b - 1) * nrdof)], want) << a << "," << b;
            }
    }
}

// The kept copy equals a fresh computation bit for bit; another width is computed anew.
TEST_F(InfiniteElement, KeptMatrix) {
    const Case c{2, 1, 1.3, 0.4, 1.0, 1.0, 2.0};
    set_ring(c);
    const int nrdof = 11 * 2;
    matrix(-2, nrdof);
    const auto kept = matrix(-1, nrdof);
    EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 1);
    narvel::cinfmat = {};
    narvel::infelm.IRADKIND = 0;
    const auto fresh = matrix(-1, nrdof);
    EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 1);
    EXPECT_EQ(narvel::infelm.IRADKIND, 2);
    EXPECT_TRUE(kept == fresh);
    narvel::rinfelm.RINFINF(1, 2) = 0.4000001;
    matrix(-2, nrdof);
    EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 2);
    narvel::infelm.INFINF(1, 1) = 3;
    matrix(-1, (3 * 3 + 5) * 2);
    EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 3);
}

// A ring of equal sides, walked twice as two solves do: one matrix in the run.
TEST_F(InfiniteElement, RingOfEqualSidesComputesOnce) {
    set_ring({2, 1, 1.0, 0.25 * 3.141592653589793, 1.0, 1.0, 1.0});
    auto& I = narvel::infelm;
    I.NRINFELEM = 8;
    for (int p = 1; p <= 8; ++p) {
        for (int r = 1; r <= 6; ++r) I.INFINF(r, p) = I.INFINF(r, p % 2 == 1 ? 1 : 2);
        I.INFINF(5, p) = -p;
        narvel::rinfelm.RINFINF(1, p) = 0.25 * 3.141592653589793;
    }
    for (int pass = 1; pass <= 2; ++pass)
        for (int p = 1; p <= 8; ++p) matrix(-p, 22);
    EXPECT_EQ(narvel::cinfmat.NCOMPUTED, 1);
}

TEST_F(InfiniteElement, LargestElementAndStops) {
    // f = 8, N = 5: 174 dofs are accepted.
    set_ring({8, 5, 1.0, 0.3, 1.0, 1.0, 1.0});
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { matrix(-1, 174); }), -1) << term.output();
    }
    struct Stop {
        const char* name;
        Case c;
        const char* message;
    };
    const Stop stops[] = {
        {"more than 200 dofs", {8, 6, 1.0, 0.3, 1.0, 1.0, 1.0}, " >>infelemEM<< small declaration 200 203\n"},
        {"side order 9", {9, 0, 1.0, 0.3, 1.0, 1.0, 1.0}, " >>SHAPEINTG: too big order of approx. << 9\n"},
        {"a dof table that does not add up", {2, -1, 1.0, 0.3, 1.0, 1.0, 1.0}, " >>idcount.NE.nrdof 7/= 0\n"},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        reset();
        set_ring(s.c);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] {
                      std::vector<zc> Z(250 * 250), B(250);
                      narvel::cinfelemem(-1, rt::fvec<zc>(Z), rt::fvec<zc>(B));
                  }),
                  1);
        EXPECT_NE(term.output().find(s.message), std::string::npos) << term.output();
    }
    reset();
    rt::TerminalRedirect term;
    narvel::AngularTable FF, FD, DD;
    EXPECT_EQ(test::stop_status([&] { narvel::shapeintg(9, FF, FD, DD); }), 1);
    EXPECT_NE(term.output().find(">>SHAPEINTG: too big order of approx. << "), std::string::npos);
}

// shapeintg's tables against the closed forms of the integrals of the polynomials.
TEST_F(InfiniteElement, AngularTables) {
    narvel::AngularTable FF, FD, DD;
    narvel::shapeintg(3, FF, FD, DD);
    const auto rule = gausstest::legendre01(10);
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b) {
            double ff = 0, fd = 0, dd = 0;
            for (const auto& [x, w] : rule) {
                ff += w * phi(a, x) * phi(b, x);
                fd += w * phi(a, x) * dphi(b, x);
                dd += w * dphi(a, x) * dphi(b, x);
            }
            EXPECT_NEAR(FF(a, b), ff, 1e-15) << a << b;
            EXPECT_NEAR(FD(a, b), fd, 1e-15) << a << b;
            EXPECT_NEAR(DD(a, b), dd, 1e-15) << a << b;
        }
    EXPECT_NEAR(FF(1, 2), 1.0 / 6, 1e-15);
    EXPECT_NEAR(FD(1, 1), -0.5, 1e-15);
    EXPECT_NEAR(DD(3, 3), 1.0 / 3, 1e-15);
}

// telem hands out an infinite element's matrix transposed, with NRNOD 6.
TEST_F(InfiniteElement, TelemOfAnInfiniteElement) {
    set_ring({2, 1, 1.3, 0.4, 1.0, 1.0, 2.0});
    narvel::data_structure2D.NRNODS = 50;
    const int nrdof = 22;
    const auto Z = matrix(-1, nrdof);
    std::vector<zc> A(100 * 100), B(100);
    int NRDOF = 0, NRNOD = 0;
    rt::TerminalRedirect term;
    narvel::telem(-1, NRDOF, NRNOD, rt::fmat<zc>(A.data(), 100, 100), rt::fvec<zc>(B));
    EXPECT_EQ(NRNOD, 6);
    EXPECT_EQ(NRDOF, nrdof);
    for (int i = 1; i <= nrdof; ++i)
        for (int j = 1; j <= nrdof; ++j)
            EXPECT_EQ(A[static_cast<std::size_t>((i - 1) + (j - 1) * 100)],
                      Z[static_cast<std::size_t>((j - 1) + (i - 1) * nrdof)]);
    narvel::data_structure2D = {};
}

// ---- The stored solution and its evaluation ----

// The field of an element vector U at (r, theta) from the dof functions of the solution
// family (the vertex nodes in increasing order), in Cartesian components, and p.
struct Value {
    zc Ex, Ey, p, Er, Et;
};
Value evaluate(const Case& c, const std::vector<zc>& U, double r, double theta0, double x, int iradkind = 2) {
    const auto dofs = local_dofs(c.f, c.N);
    Value v{};
    for (std::size_t i = 0; i < dofs.size(); ++i) {
        Dof d = dofs[i];
        Fn F = function(c, d, +1, r, x);
        if (d.kind == 1 && iradkind != 2) {
            // The radial component in the alternative family R3.
            const double g = c.A / r, k = c.OMEGA * std::sqrt(c.XMIU * c.EPS);
            const double R = (std::pow(g, d.n + 3) - (d.n >= 1 ? std::pow(g, 3) : 0.0)) / std::sqrt(g);
            F.Er = R * std::exp(zc(0.0, k * (r - c.A))) * phi(d.j, x);
        }
        v.Er += U[i] * F.Er;
        v.Et += U[i] * F.Et;
        v.p += U[i] * F.p;
    }
    const double th = theta0 + x * c.DTHETA;
    v.Ex = std::cos(th) * v.Er - std::sin(th) * v.Et;
    v.Ey = std::sin(th) * v.Er + std::cos(th) * v.Et;
    return v;
}

std::vector<zc> random_vector(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<zc> v(static_cast<std::size_t>(n));
    for (auto& z : v) z = zc(u(gen), u(gen));
    return v;
}

zc interpinf_at(int infel, int icompo, double r, double theta, double x, const std::vector<zc>& U) {
    zc z;
    narvel::interpinf(infel, icompo, {0.3, x}, rt::fvec<const zc>(U.data(), static_cast<long>(U.size())),
                      {r * std::cos(theta), r * std::sin(theta)}, z);
    return z;
}

TEST_F(InfiniteElement, EvaluationAgreesWithTheDofFunctions) {
    const Case c{3, 2, 1.5, 0.6, 1.2, 0.9, 2.5};
    set_ring(c);
    narvel::infelm.IRADKIND = 2;
    const double theta0 = 0.9;
    narvel::rinfelm.RINFINF(2, 1) = theta0;
    const int nrdof = (3 * c.f + 5) * (c.N + 1);
    const auto U = random_vector(nrdof, 5);
    for (double r : {c.A, 1.7 * c.A, 6.0 * c.A})
        for (double x : {0.0, 0.3, 0.77, 1.0}) {
            SCOPED_TRACE("r=" + std::to_string(r) + " x=" + std::to_string(x));
            const double th = theta0 + x * c.DTHETA;
            const Value v = evaluate(c, U, r, theta0, x);
            // The sign of the code selects the real or imaginary part at the caller only.
            for (int s : {1, -1}) {
                EXPECT_LT(std::abs(interpinf_at(1, 1 * s, r, th, x, U) - v.Ex), 1e-13);
                EXPECT_LT(std::abs(interpinf_at(1, 2 * s, r, th, x, U) - v.Ey), 1e-13);
                EXPECT_LT(std::abs(interpinf_at(1, 3 * s, r, th, x, U) - v.p), 1e-13);
            }
        }
}

// On the circle only the n = 0 dofs count: E_theta is the trace of the mid-side dofs over
// A DTHETA, p that of the vertex and mid-side p dofs, E_r the n = 0 dofs of the radial edges
// and the middle node.
TEST_F(InfiniteElement, ReductionOnTheCircle) {
    const Case c{2, 2, 1.5, 0.6, 1.0, 1.0, 2.0};
    set_ring(c);
    narvel::infelm.IRADKIND = 2;
    narvel::rinfelm.RINFINF(2, 1) = 0.0;
    const int nrdof = (3 * c.f + 5) * (c.N + 1), nrdofE = (2 * c.f + 3) * (c.N + 1);
    const auto U = random_vector(nrdof, 9);
    const double x = 0.35, A = c.A, th = x * c.DTHETA;
    double ph[5];
    for (int j = 1; j <= 4; ++j) ph[j] = phi(j, x);
    const zc Et = (U[0] * ph[1] + U[1] * ph[2] + U[2] * ph[3]) / (A * c.DTHETA);
    // E_r: (1, 0, 1) is local dof 4, (1, 0, 2) dof 7, (1, 0, 3) dof 10, (1, 0, 4) dof 13.
    const zc Er = U[3] * ph[1] + U[6] * ph[2] + U[9] * ph[3] + U[12] * ph[4];
    const zc p = U[static_cast<std::size_t>(nrdofE)] * ph[1] + U[static_cast<std::size_t>(nrdofE + 1)] * ph[2] +
                 U[static_cast<std::size_t>(nrdofE + 2)] * ph[3] + U[static_cast<std::size_t>(nrdofE + 3)] * ph[4];
    EXPECT_LT(std::abs(interpinf_at(1, 1, A, th, x, U) - (std::cos(th) * Er - std::sin(th) * Et)), 1e-14);
    EXPECT_LT(std::abs(interpinf_at(1, 2, A, th, x, U) - (std::sin(th) * Er + std::cos(th) * Et)), 1e-14);
    EXPECT_LT(std::abs(interpinf_at(1, 3, A, th, x, U) - p), 1e-14);

    // On the positive x axis code 1 is E_r and code 2 is E_theta, off the circle too, in
    // either radial family of E_r.
    for (int kind : {2, 0}) {
        narvel::infelm.IRADKIND = kind;
        const Value v = evaluate(c, U, 2.2 * A, 0.0, 0.0, kind);
        EXPECT_LT(std::abs(interpinf_at(1, 1, 2.2 * A, 0.0, 0.0, U) - v.Er), 1e-14) << kind;
        EXPECT_LT(std::abs(interpinf_at(1, 2, 2.2 * A, 0.0, 0.0, U) - v.Et), 1e-14) << kind;
    }
}

// Reversed numbering, f = 1: E_theta on the circle is -(u1 phi2 + u2 phi1) / (A DTHETA); the
// mid-side p dof of an even function changes sign.
TEST_F(InfiniteElement, ReversedNumbering) {
    const Case c{3, 1, 1.5, 0.6, 1.0, 1.0, 2.0};
    set_ring({1, 1, 1.5, 0.6, 1.0, 1.0, 2.0});
    narvel::infelm.IRADKIND = 2;
    narvel::rinfelm.RINFINF(2, 2) = 0.0;
    const auto U = random_vector(16, 3);
    const double x = 0.2, th = x * 0.6;
    const zc want = -(U[0] * phi(2, x) + U[1] * phi(1, x)) / (1.5 * 0.6);
    EXPECT_LT(std::abs(interpinf_at(2, 2, 1.5, 0.0, x, U) - want), 1e-14) << "on the x axis, code 2 is E_theta";
    EXPECT_LT(std::abs(interpinf_at(2, 1, 1.5, th, x, U) * -std::sin(th) +
                       interpinf_at(2, 2, 1.5, th, x, U) * std::cos(th) - want),
              1e-14);

    // f = 3, reversed: the values on the circle equal those of the unreversed element with the
    // dofs turned by the reversal rule.
    set_ring(c);
    narvel::infelm.IRADKIND = 2;
    narvel::rinfelm.RINFINF(2, 2) = 0.0;
    narvel::rinfelm.RINFINF(2, 1) = 0.0;
    const int nrdof = 14 * 2, nrdofE = 9 * 2;
    const auto V = random_vector(nrdof, 4);
    auto W = V;  // the same field held for the opposite direction
    W[0] = -V[1];
    W[1] = -V[0];
    W[2] = -V[2];
    W[3] = V[3];
    W[static_cast<std::size_t>(nrdofE + 3)] = -V[static_cast<std::size_t>(nrdofE + 3)];
    for (int code : {1, 2, 3})
        EXPECT_LT(std::abs(interpinf_at(2, code, 1.5, 0.1, x, W) - interpinf_at(1, code, 1.5, 0.1, x, V)), 1e-14)
            << code;
}

TEST_F(InfiniteElement, InvalidComponentStops) {
    set_ring({1, 0, 1.0, 0.5, 1.0, 1.0, 1.0});
    const auto U = random_vector(8, 1);
    for (int code : {4, 0, -4}) {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { interpinf_at(1, code, 1.0, 0.1, 0.2, U); }), 1);
        EXPECT_NE(term.output().find(" INTERPINF: invalid icompo = " + std::to_string(code) + "\n"), std::string::npos)
            << term.output();
    }
}

TEST_F(InfiniteElement, Shapeinf) {
    std::vector<double> v(12, 9.0);
    int n = 0;
    const double r = 0.3, x = 0.6;
    narvel::shapeinf({r, x}, 1, n, rt::fvec<double>(v));
    EXPECT_EQ(n, 4);
    const double want1[] = {(1 - r) * (1 - x), r * (1 - x), r * x, (1 - r) * x};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(k)], want1[k]) << k;
    EXPECT_EQ(v[4], 9.0);
    narvel::shapeinf({r, x}, 3, n, rt::fvec<double>(v));
    EXPECT_EQ(n, 6);
    EXPECT_DOUBLE_EQ(v[4], (1 - r) * x * (1 - x));
    EXPECT_DOUBLE_EQ(v[5], -(1 - r) * x * (1 - x) * (x - 0.5));
}

// soloutinf stores the solver's values in the column of the ring position; soleinf returns
// them; a count that is not the element's stops.
TEST_F(InfiniteElement, StoredSolution) {
    set_ring({2, 1, 1.0, 0.5, 1.0, 1.0, 1.0});
    narvel::data_structure2D.NRNODS = 50;
    const auto U = random_vector(22, 2);
    narvel::soloutinf(-2, 22, rt::fvec<const zc>(U.data(), 22));
    for (int k = 1; k <= 22; ++k) EXPECT_EQ(narvel::zinfelm.ZINFSOL(k, 2), U[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(narvel::zinfelm.ZINFSOL(1, 1), zc(0.0));
    std::vector<zc> back(30, zc(5.0));
    int nrdofE = 0;
    narvel::soleinf(-2, rt::fvec<zc>(back), nrdofE);
    EXPECT_EQ(nrdofE, 14);
    for (int k = 0; k < 22; ++k) EXPECT_EQ(back[static_cast<std::size_t>(k)], U[static_cast<std::size_t>(k)]);
    EXPECT_EQ(back[22], zc(5.0));
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::soloutinf(-1, 21, rt::fvec<const zc>(U.data(), 21)); }), 1);
        EXPECT_NE(term.output().find(" SOLOUTINF: nrdofall/=ndof 8 14 21 -1 1\n"), std::string::npos) << term.output();
    }
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::soloutinf(-3, 22, rt::fvec<const zc>(U.data(), 22)); }), 1);
        EXPECT_NE(term.output().find("INFELNUM: wrong, NEL"), std::string::npos) << term.output();
    }
    narvel::data_structure2D = {};
}

}  // namespace
