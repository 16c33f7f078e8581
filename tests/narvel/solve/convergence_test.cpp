// Convergence of the solve: problem 7 on meshes of n x n squares and of 2 n^2 triangles at
// the rates of the element spaces in h, and exponentially in p; the guided mode of problem 2
// between an incoming and an outgoing port. Errors are integrated against the closed-form
// fields with Gauss rules of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "narvel/solve/solve_fixture.hpp"

namespace {

using stest::HpMesh;
using stest::Pt;
using stest::zc;

constexpr double kPi = 3.141592653589793;

struct Field {
    zc E1, E2, curl;
};
using ExactField = std::function<Field(double x, double y)>;

// Problem 7: E = (pi cos(pi x) sin(pi y), -pi sin(pi x) cos(pi y)), no tangential component
// on the boundary of the unit square.
Field problem7(double x, double y) {
    const double cx = std::cos(kPi * x), sx = std::sin(kPi * x), cy = std::cos(kPi * y), sy = std::sin(kPi * y);
    return {kPi * cx * sy, -kPi * sx * cy, -2.0 * kPi * kPi * cx * cy};
}

// The TE1 mode of the unit-width guide for the wave number k: E_y = cos(pi y) e^(-i beta x),
// beta^2 = k^2 - pi^2, and E_x from div E = 0.
ExactField guided_mode(double k) {
    const double beta = std::sqrt(k * k - kPi * kPi);
    return [k, beta](double x, double y) {
        const zc e = std::exp(zc(0.0, -beta * x));
        return Field{zc(0.0, kPi / beta) * std::sin(kPi * y) * e, std::cos(kPi * y) * e,
                     zc(0.0, -k * k / beta) * std::cos(kPi * y) * e};
    };
}

// N x M cells of size H covering [0, N H] x [0, M H], as squares or each cut into two
// triangles along alternating diagonals.
void grid(HpMesh& hp, int N, int M, double H, bool triangles) {
    for (int j = 0; j < M; ++j)
        for (int i = 0; i < N; ++i) {
            const Pt a{i * H, j * H}, b{(i + 1) * H, j * H}, c{(i + 1) * H, (j + 1) * H}, d{i * H, (j + 1) * H};
            if (!triangles) {
                hp.add_initial("quadr", {a, b, c, d}, 1);
            } else if ((i + j) % 2 == 0) {
                hp.add_initial("trian", {a, b, c}, 1);
                hp.add_initial("trian", {a, c, d}, 1);
            } else {
                hp.add_initial("trian", {a, b, d}, 1);
                hp.add_initial("trian", {b, c, d}, 1);
            }
        }
}

struct Errors {
    double l2 = 0, curl = 0;  // relative to the field's norms
    double pmax = 0;          // largest multiplier dof over the largest field value
};

// The errors of the solution in the node records against EXACT.
Errors errors(HpMesh& hp, const ExactField& exact) {
    const auto rule = itest::gauss01(10);
    double e2 = 0, c2 = 0, n2 = 0, m2 = 0;
    narvel::MaxwellModifiedElement M;
    const auto& nodes = narvel::data_structure2D.NODES;
    for (int e : HpMesh::active()) {
        std::array<int, 5> nord{};
        narvel::findap(e, nord);
        const bool tri = HpMesh::nsides(e) == 3;
        const emtest::Orders o(nord.begin(), nord.begin() + (tri ? 4 : 5));
        int g = 0, np = 0, ne = 0;
        narvel::celndofem(HpMesh::E(e).type.view(), nord, g, np, ne);
        narvel::logicem(e, M);
        const auto mod = stest::modified_e(M);
        std::vector<zc> u(static_cast<std::size_t>(ne), 0.0);
        for (int k = 1; k <= ne; ++k)
            for (int m = 1; m <= M.NRCONE(k); ++m) {
                const auto [nod, col] = mod[static_cast<std::size_t>(M.NACE(m, k) - 1)];
                u[static_cast<std::size_t>(k - 1)] += M.CONSTRE(m, k) * nodes(nod).zdofs(1, col);
            }
        const itest::Affine A = itest::affine_of(hp.vertices(e));
        for (const auto& [s, ws] : rule)
            for (const auto& [t, wt] : rule) {
                // Triangles by the collapsed square.
                const double x1 = s, x2 = tri ? t * (1 - s) : t, w = ws * wt * (tri ? 1 - s : 1.0) * std::abs(A.det());
                const emtest::Em sh = emtest::em(o, x1, x2);
                zc E1 = 0, E2 = 0, C = 0;
                for (int j = 1; j <= ne; ++j) {
                    const auto v = A.cov(sh.E(1, j), sh.E(2, j));
                    const zc uj = u[static_cast<std::size_t>(j - 1)];
                    E1 += uj * v[0];
                    E2 += uj * v[1];
                    C += uj * (sh.dE(1, 2, j) - sh.dE(2, 1, j)) / A.det();
                }
                const Pt p = A.at(x1, x2);
                const Field f = exact(p.x, p.y);
                e2 += w * (std::norm(E1 - f.E1) + std::norm(E2 - f.E2));
                c2 += w * std::norm(C - f.curl);
                n2 += w * (std::norm(f.E1) + std::norm(f.E2));
                m2 += w * std::norm(f.curl);
            }
    }
    Errors r;
    r.l2 = std::sqrt(e2 / n2);
    r.curl = std::sqrt(c2 / m2);
    double emax = 0;
    for (int e : HpMesh::active()) {
        narvel::logicem(e, M);
        const auto all = stest::modified_all(M);
        const std::size_t nme = stest::modified_e(M).size();
        for (std::size_t a = 0; a < all.size(); ++a) {
            const double v = std::abs(nodes(all[a].first).zdofs(1, all[a].second));
            if (a < nme) emax = std::max(emax, v);
            else r.pmax = std::max(r.pmax, v);
        }
    }
    r.pmax /= emax;
    return r;
}

class Convergence : public stest::Solve {
protected:
    // Problem 7 on N x N cells of the unit square, orders P, every side Dirichlet (its data 0).
    Errors problem7_on(int N, int P, bool triangles) {
        HpMesh hp(2 * N * N + 10, 8 * (N + 1) * (N + 1) + 10);
        grid(hp, N, N, 1.0 / N, triangles);
        hp.build_nodes(meshfix::NodeOrders::uniform(P));
        reset();
        narvel::comega.OMEGA = 2.0;
        narvel::cexactem.IPROB = 7;
        narvel::frsolmod.MFRSOL = 2000000;
        stest::set_flags(hp, [](Pt, Pt) { return 1; });
        stest::mark_dirichlet();
        std::string out;
        EXPECT_EQ(solve(&out), -1) << out;
        return errors(hp, problem7);
    }
};

// Triangles of order p hold every field of degree p (the second-kind space): L2 error h^(p+1),
// curl error h^p. Squares of orders p hold Q(p, p+1) x Q(p+1, p): both errors h^(p+1).
TEST_F(Convergence, Problem7ConvergesAtTheRatesOfTheSpacesInH) {
    struct Case {
        bool triangles;
        int p;
        double l2_rate, curl_rate;
    };
    const Case cases[] = {{true, 1, 2, 1}, {true, 2, 3, 2}, {false, 1, 2, 2}, {false, 2, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.triangles ? "triangles" : "squares") + " of order " + std::to_string(c.p));
        const Errors coarse = problem7_on(4, c.p, c.triangles), fine = problem7_on(8, c.p, c.triangles);
        const double l2 = std::log2(coarse.l2 / fine.l2), curl = std::log2(coarse.curl / fine.curl);
        const double prate = std::log2(coarse.pmax / fine.pmax);
        std::printf("%s p=%d: L2 %.3e %.3e rate %.2f, curl %.3e %.3e rate %.2f, multiplier %.1e %.1e rate %.2f\n",
                    c.triangles ? "triangles" : "squares", c.p, coarse.l2, fine.l2, l2, coarse.curl, fine.curl, curl,
                    coarse.pmax, fine.pmax, prate);
        EXPECT_GT(l2, c.l2_rate - 0.25);
        EXPECT_GT(curl, c.curl_rate - 0.25);
        // The exact multiplier is 0; the discrete one goes to 0 with the mesh.
        EXPECT_GT(prate, 1.0);
        EXPECT_LT(fine.pmax, 1e-4);
    }
}

// On a fixed mesh of 2 x 2 squares the errors fall exponentially in p: each order divides them
// by at least 5, and by a factor that does not shrink.
TEST_F(Convergence, Problem7ConvergesExponentiallyInP) {
    std::vector<double> l2;
    for (int p = 1; p <= 5; ++p) {
        const Errors e = problem7_on(2, p, false);
        std::printf("p=%d: L2 %.3e curl %.3e\n", p, e.l2, e.curl);
        l2.push_back(e.l2);
    }
    for (std::size_t k = 1; k < l2.size(); ++k) EXPECT_LT(l2[k], 0.2 * l2[k - 1]) << k;
    // Faster than algebraic, where the ratios would climb towards 1: they do not grow.
    for (std::size_t k = 2; k < l2.size(); ++k) EXPECT_LT(l2[k] / l2[k - 1], 1.05 * l2[k - 1] / l2[k - 2]) << k;
    EXPECT_LT(l2[4], 1e-4 * l2[0]);
}

// The guide [0, 2] x [0, 1] at OMEGA = 4 (wave number 4 in vacuum): walls y = 0 and y = 1
// Dirichlet (problem 2 gives them no data), the incoming mode at x = 0, an outgoing port at
// x = 2. The solution converges to the mode at the rate of the squares of order 2, with the
// multiplier 0 up to round-off.
TEST_F(Convergence, GuidedModeBetweenTwoPortsConverges) {
    const double k = 4.0;
    std::vector<Errors> errs;
    for (int N : {2, 4, 8}) {
        HpMesh hp(2 * N * N + 10, 4 * (2 * N + 1) * (N + 1) + 10);
        grid(hp, 2 * N, N, 1.0 / N, false);
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        reset();
        narvel::comega.OMEGA = k;
        narvel::cwavenum.WAVENUM = k;
        narvel::cexactem.IPROB = 2;
        narvel::frsolmod.MFRSOL = 2000000;
        stest::set_flags(hp, [](Pt a, Pt b) {
            if (std::abs(a.x - b.x) > 1e-12) return 1;  // the walls
            return a.x < 1 ? 4 : 5;
        });
        stest::mark_dirichlet();
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
        errs.push_back(errors(hp, guided_mode(k)));
        std::printf("N=%d: L2 %.3e curl %.3e p %.3e\n", N, errs.back().l2, errs.back().curl, errs.back().pmax);
    }
    for (std::size_t i = 1; i < errs.size(); ++i) {
        EXPECT_GT(std::log2(errs[i - 1].l2 / errs[i].l2), 2.75) << i;
        EXPECT_GT(std::log2(errs[i - 1].curl / errs[i].curl), 2.75) << i;
    }
    // The mode is divergence-free: the multiplier stays at the level of round-off.
    for (const Errors& e : errs) EXPECT_LT(e.pmax, 1e-7);
    EXPECT_LT(errs.back().l2, 1e-3);
}

}  // namespace
