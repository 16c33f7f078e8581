// elem_em_mod_t / elem_em_mod_q: the element's own problem at given orders. Checked against
// the element integrals of the solve (melemem, at the element's own orders), closed-form side
// loads, the node values of Dirichlet sides, and the hierarchy of the shape functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "errest_fixture.hpp"
#include "support/shapeem.hpp"

namespace {

using etest::HpMesh;
using etest::Pt;
using etest::zc;

constexpr int LD = narvel::kLdErrestQ;

// The three results of one call, with the leading dimension LD.
struct Mod {
    std::vector<zc> A = std::vector<zc>(LD * LD), b = std::vector<zc>(LD);
    std::vector<double> R = std::vector<double>(LD * LD);
    zc& a(int i, int j) { return A[static_cast<std::size_t>((i - 1) + (j - 1) * LD)]; }
    double& r(int i, int j) { return R[static_cast<std::size_t>((i - 1) + (j - 1) * LD)]; }
    zc& f(int i) { return b[static_cast<std::size_t>(i - 1)]; }
};

Mod mod(int nel, const std::vector<int>& o) {
    Mod m;
    const rt::fvec<const int> nord(o.data(), static_cast<long>(o.size()));
    if (o.size() == 4) narvel::elem_em_mod_t(nel, nord, {m.A.data(), LD, LD}, {m.b.data(), LD}, {m.R.data(), LD, LD});
    else narvel::elem_em_mod_q(nel, nord, {m.A.data(), LD, LD}, {m.b.data(), LD}, {m.R.data(), LD, LD});
    return m;
}

// map[k - 1]: the function at the orders HIGH that is function k at the orders LOW (E first,
// then P), found by comparing the shape functions' values at a few points; empty when one is
// missing.
std::vector<int> raised_map(const std::vector<int>& low, const std::vector<int>& high) {
    const std::vector<std::array<double, 2>> pts = {{0.11, 0.23}, {0.31, 0.17}, {0.52, 0.08}, {0.2, 0.6}, {0.07, 0.41}, {0.33, 0.35}};
    const etest::Counts cl = etest::counts(low), ch = etest::counts(high);
    std::vector<emtest::Em> el, eh;
    for (const auto& x : pts) el.push_back(emtest::em(low, x[0], x[1])), eh.push_back(emtest::em(high, x[0], x[1]));
    std::vector<int> map;
    for (int k = 1; k <= cl.n(); ++k) {
        int found = 0;
        const int kmax = k <= cl.ne ? ch.ne : ch.np;
        for (int j = 1; j <= kmax && found == 0; ++j) {
            bool same = true;
            for (std::size_t q = 0; q < pts.size() && same; ++q) {
                if (k <= cl.ne) same = std::abs(el[q].E(1, k) - eh[q].E(1, j)) + std::abs(el[q].E(2, k) - eh[q].E(2, j)) < 1e-13;
                else same = std::abs(el[q].P(k - cl.ne) - eh[q].P(j)) < 1e-13;
            }
            if (same) found = k <= cl.ne ? j : ch.ne + j;
        }
        if (found == 0) return {};
        map.push_back(found);
    }
    return map;
}

class ElemEmMod : public etest::Estimator {
protected:
    // One element alone in its mesh, its nodes at orders O, flags BCOND.
    int single(HpMesh& hp, const std::string& type, std::vector<Pt> v, const std::vector<int>& o, int bcond = 0) {
        const int nel = hp.add_initial(type, std::move(v), 1);
        hp.link();
        meshfix::NodeOrders orders;
        orders.side = [o](int, int s, int) { return o[static_cast<std::size_t>(s - 1)]; };
        orders.middle = [o](int) { return o.back(); };
        hp.build_nodes(orders);
        HpMesh::E(nel).bcond = bcond;
        return nel;
    }
};

struct Shape {
    const char* name;
    std::string type;
    std::vector<Pt> v;
    std::vector<int> o;
};
const Shape kShapes[] = {
    {"triangle", "trian", {{0.1, 0.0}, {1.2, 0.3}, {0.4, 0.9}}, {3, 3, 3, 3}},
    {"trapezoid", "quadr", {{0.0, 0.0}, {1.0, 0.1}, {0.9, 1.0}, {0.1, 0.8}}, {2, 2, 2, 2, 22}},
};

// The E-E block and the couplings of the complex equations are those of the solve's element
// integrals; the real form combines the same curl-curl and mass integrals with Re(1/ZMU) and
// Re(ZEPS), is symmetric, positive definite on E, and its couplings carry Re(ZCOEF2) where the
// complex ones carry ZCOEF2 with opposite signs.
TEST_F(ElemEmMod, MatricesAreTheElementIntegralsWithTheirCoefficients) {
    const zc mu(2.0, 0.5), eps(3.0, -1.0);
    const double sigma = 0.2, omega = 1.5;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        HpMesh hp(10, 40);
        const int nel = single(hp, s.type, s.v, s.o);
        narvel::cexactem.IPROB = 7;
        const etest::Counts c = etest::counts(s.o);
        const int NE = c.ne, N = c.n();
        // Curl-curl C and mass M from the solve's integrals at OMEGA = 1 with two materials.
        narvel::comega.OMEGA = 1.0;
        material(1, 1, 1.0, 1.0, 0.0), material(1, 2, 1.0, 1.0, 0.0);
        const itest::System s1 = integrate(nel, false);
        material(1, 1, 1.0, 2.0, 0.0), material(1, 2, 1.0, 2.0, 0.0);
        const itest::System s2 = integrate(nel, false);
        material(1, 1, mu, eps, sigma), material(1, 2, mu, eps, sigma);
        narvel::comega.OMEGA = omega;
        const itest::System ref = integrate(nel, false);
        Mod m = mod(nel, s.o);

        const zc ZCOEF2 = omega * (omega * eps - zc(0.0, sigma));
        const double rmu = (1.0 / mu).real();
        double scale = 0, dA = 0, dR = 0, asym = 0, dB = 0, opp = 0, bscale = 0;
        for (int i = 1; i <= NE; ++i) {
            for (int j = 1; j <= NE; ++j) {
                const double C = (2.0 * s1.a(i, j) - s2.a(i, j)).real(), M = (s1.a(i, j) - s2.a(i, j)).real();
                scale = std::max(scale, std::abs(C) + std::abs(M));
                dA = std::max(dA, std::abs(m.a(i, j) - ref.a(i, j)));
                dR = std::max(dR, std::abs(m.r(i, j) - (rmu * C + eps.real() * M)));
            }
            for (int k = 1; k <= c.np; ++k) {
                // The solve couples with ZEPS - i SIGMA / OMEGA = ZCOEF2 / OMEGA^2.
                const zc b = -ref.a(i, NE + k) / (ZCOEF2 / (omega * omega));
                bscale = std::max(bscale, std::abs(b));
                dB = std::max(dB, std::abs(m.a(i, NE + k) + ZCOEF2 * b) + std::abs(m.r(i, NE + k) + ZCOEF2.real() * b.real()));
                opp = std::max(opp, std::abs(m.a(i, NE + k) + m.a(NE + k, i)));
            }
        }
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j) asym = std::max(asym, std::abs(m.r(i, j) - m.r(j, i)));
        EXPECT_LT(dA, 1e-12 * scale);
        EXPECT_LT(dR, 1e-12 * scale);
        EXPECT_GT(bscale, 0.1);
        EXPECT_LT(dB, 1e-12 * bscale);
        EXPECT_EQ(opp, 0.0);
        EXPECT_EQ(asym, 0.0);
        for (int k = 1; k <= c.np; ++k)
            for (int l = 1; l <= c.np; ++l) EXPECT_EQ(m.r(NE + k, NE + l), 0.0);
        // The load: minus OMEGA times the source moments, as in the solve.
        double db = 0, fscale = 0;
        for (int i = 1; i <= NE; ++i) {
            db = std::max(db, std::abs(m.f(i) - ref.b[static_cast<std::size_t>(i - 1)]));
            fscale = std::max(fscale, std::abs(ref.b[static_cast<std::size_t>(i - 1)]));
        }
        EXPECT_GT(fscale, 0.1);
        EXPECT_LT(db, 1e-12 * fscale);
        // Positive definite E-E block of the real form: a Cholesky factorisation goes through.
        std::vector<double> L(static_cast<std::size_t>(NE * NE));
        auto l = [&](int i, int j) -> double& { return L[static_cast<std::size_t>((i - 1) * NE + (j - 1))]; };
        for (int j = 1; j <= NE; ++j) {
            double d = m.r(j, j);
            for (int k = 1; k < j; ++k) d -= l(j, k) * l(j, k);
            ASSERT_GT(d, 0.0) << j;
            l(j, j) = std::sqrt(d);
            for (int i = j + 1; i <= NE; ++i) {
                double t = m.r(i, j);
                for (int k = 1; k < j; ++k) t -= l(i, k) * l(j, k);
                l(i, j) = t / l(j, j);
            }
        }
    }
}

// A side of flag 2 adds the natural load of the exact field (problem 9, whose curl is a cubic
// that the side rule integrates exactly): the side integral of curl E / ZMU times the
// tangential trace of each E function, which is the side's one-dimensional function along its
// parameter (other functions have none there). Flags 8 and 9 add nothing.
TEST_F(ElemEmMod, NaturalSidesLoadTheCurlAndFlags8And9AddNothing) {
    const zc mu(2.0, 0.0);
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        HpMesh hp(10, 40);
        const int nel = single(hp, s.type, s.v, s.o);
        material(1, 1, mu, 1.0, 0.0), material(1, 2, mu, 1.0, 0.0);
        narvel::cexactem.IPROB = 9;
        narvel::comega.OMEGA = 1.3;
        const Mod free = mod(nel, s.o);
        for (int flag : {8, 9}) {
            HpMesh::E(nel).bcond = flag * 10;
            Mod m = mod(nel, s.o);
            EXPECT_EQ(m.A, free.A) << flag;
            EXPECT_EQ(m.b, free.b) << flag;
            EXPECT_EQ(m.R, free.R) << flag;
        }
        HpMesh::E(nel).bcond = 20;  // side 2
        Mod m = mod(nel, s.o);
        EXPECT_EQ(m.A, free.A);
        const int p = s.o[1];
        const int off = s.o[0] + 1;
        const auto rule = itest::gauss01(10);
        const auto [a, b] = hp.side_ends(nel, 2);
        for (int i = 1; i <= etest::counts(s.o).ne; ++i) {
            zc expect = 0.0;
            if (i > off && i <= off + p + 1) {
                for (const auto& [t, w] : rule) {
                    const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
                    const double u = x + 2.0, v = y + 2.0, q = 4.0 / 3.0;
                    const double curl = -(12.0 * u * u + q * v * v) * v - 4.0 * v * (u * u + v * v);
                    expect += w * curl / mu * etest::side_functions(p, t)[static_cast<std::size_t>(i - off - 1)];
                }
            }
            EXPECT_LT(std::abs(m.f(i) - free.b[static_cast<std::size_t>(i - 1)] - expect), 1e-11 * (1.0 + std::abs(expect))) << i;
        }
    }
}

// Dirichlet sides: unit rows and columns in the real form for the side's E and P dofs; their
// prescribed values are the side node's values turned to the element's direction (on a
// reversed side the first two swap and change sign, the odd higher ones change sign). The
// triangle puts unit rows into its equations, the quadrilateral unit rows and columns with
// the values moved to the load.
TEST_F(ElemEmMod, DirichletSidesHoldTheNodeValuesInTheElementsDirection) {
    for (const Shape& s : kShapes) {
        const bool tri = s.type == "trian";
        for (int side = 1; side <= (tri ? 3 : 4); ++side) {
            SCOPED_TRACE(std::string(s.name) + " side " + std::to_string(side));
            HpMesh hp(10, 40);
            std::vector<int> o = s.o;
            o[static_cast<std::size_t>(side - 1)] = 4;  // values up to the fifth, both parities
            const int nel = single(hp, s.type, s.v, o);
            narvel::cexactem.IPROB = 7;
            narvel::comega.OMEGA = 1.1;
            const Mod free = mod(nel, o);
            HpMesh::E(nel).bcond = static_cast<int>(std::pow(10, side - 1));
            stest::mark_dirichlet();
            const int n = tri ? 3 : 4;
            const int nod = HpMesh::E(nel).nodes(n + side);
            auto& z = narvel::data_structure2D.NODES(nod).zdofs;
            std::mt19937 gen(side);
            std::uniform_real_distribution<double> d(-1.0, 1.0);
            for (int j = 1; j <= z.cols(); ++j) z(1, j) = zc(d(gen), d(gen));
            // The node runs from its lower-numbered end vertex to the higher.
            const int va = HpMesh::E(nel).nodes(side), vb = HpMesh::E(nel).nodes(side % n + 1);
            const bool reversed = va > vb;
            Mod m = mod(nel, o);

            const etest::Counts c = etest::counts(o);
            const int p = 4;
            int eoff = 0, poff = c.ne + n;
            for (int k = 1; k < side; ++k) eoff += o[static_cast<std::size_t>(k - 1)] + 1, poff += o[static_cast<std::size_t>(k - 1)];
            std::vector<int> fixedE, fixedP = {c.ne + side, c.ne + side % n + 1};
            for (int k = 1; k <= p + 1; ++k) fixedE.push_back(eoff + k);
            for (int k = 1; k <= p; ++k) fixedP.push_back(poff + k);
            std::vector<int> all = fixedE;
            all.insert(all.end(), fixedP.begin(), fixedP.end());
            for (int dof : all)
                for (int j = 1; j <= LD; ++j) {
                    EXPECT_EQ(m.r(dof, j), j == dof ? 1.0 : 0.0) << dof << " " << j;
                    EXPECT_EQ(m.r(j, dof), j == dof ? 1.0 : 0.0) << dof << " " << j;
                }
            std::vector<zc> g;
            for (int k = 1; k <= p + 1; ++k) {
                zc v = z(1, k);
                if (reversed) v = k == 1 ? -z(1, 2) : k == 2 ? -z(1, 1) : (k % 2 == 0 ? z(1, k) : -z(1, k));
                g.push_back(v);
                EXPECT_EQ(m.f(eoff + k), v) << k;
            }
            for (int dof : fixedP) EXPECT_EQ(m.f(dof), 0.0);
            if (tri) {
                for (int dof : fixedE)
                    for (int j = 1; j <= c.n(); ++j) EXPECT_EQ(m.a(dof, j), j == dof ? zc(1.0) : zc(0.0));
                continue;
            }
            // Quadrilateral: the values moved to the other rows' loads.
            for (int r = 1; r <= c.n(); ++r) {
                if (std::find(all.begin(), all.end(), r) != all.end()) continue;
                zc expect = free.b[static_cast<std::size_t>(r - 1)];
                for (int k = 1; k <= p + 1; ++k) expect -= free.A[static_cast<std::size_t>((r - 1) + (eoff + k - 1) * LD)] * g[static_cast<std::size_t>(k - 1)];
                EXPECT_LT(std::abs(m.f(r) - expect), 1e-13 * (1 + std::abs(expect))) << r;
                for (int dof : all) EXPECT_EQ(m.a(r, dof), 0.0);
            }
        }
    }
}

// At OMEGA = 0 a quadrilateral says "ELEM_EM_MOD_Q: STATIC CASE !!!" and pauses once per run;
// its real form keeps the couplings with ZEPS. A triangle says nothing and does the same, so
// its local problems stay solvable.
TEST_F(ElemEmMod, StaticCaseIsAnnouncedOncePerRun) {
    const zc eps(2.5, 0.0);
    HpMesh hp(10, 40);
    const int q = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    const int t = hp.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}}, 1);
    hp.link();
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    material(1, 1, 1.0, eps, 0.0), material(1, 2, 1.0, eps, 0.0);
    narvel::comega.OMEGA = 0.0;
    const std::vector<int> oq = {2, 2, 2, 2, 22}, ot = {2, 2, 2, 2};
    std::string out;
    {
        rt::TerminalRedirect term("\n\n\n");
        Mod m1 = mod(q, oq);
        Mod m2 = mod(q, oq);
        Mod m3 = mod(t, ot);
        out = term.output();
        for (Mod* m : {&m1, &m3}) {
            const etest::Counts c = etest::counts(m == &m1 ? oq : ot);
            double coupling = 0;
            for (int i = 1; i <= c.ne; ++i)
                for (int k = 1; k <= c.np; ++k) {
                    coupling = std::max(coupling, std::abs(m->r(i, c.ne + k)));
                    EXPECT_EQ(m->a(i, c.ne + k), zc(m->r(i, c.ne + k)));
                }
            EXPECT_GT(coupling, 0.1);
        }
    }
    const std::string msg = "ELEM_EM_MOD_Q: STATIC CASE !!!";
    ASSERT_NE(out.find(msg), std::string::npos) << out;
    EXPECT_EQ(out.find(msg, out.find(msg) + 1), std::string::npos) << out;
    // A new run says it again.
    narvel::cerrest = {};
    rt::TerminalRedirect term("\n");
    mod(q, oq);
    EXPECT_NE(term.output().find(msg), std::string::npos);
}

// On an affine element the matrices at raised orders, restricted to the functions of the lower
// orders, are the matrices at the lower orders. Which raised function is which lower one is
// found by comparing the shape functions' values.
TEST_F(ElemEmMod, RaisedOrdersContainTheLowerOnes) {
    struct Case {
        const char* name;
        std::string type;
        std::vector<Pt> v;
        std::vector<int> low, high;
    };
    const Case cases[] = {
        {"triangle", "trian", {{0.1, 0.0}, {1.2, 0.3}, {0.4, 0.9}}, {1, 2, 1, 2}, {2, 3, 2, 4}},
        {"parallelogram", "quadr", {{0.0, 0.0}, {1.0, 0.2}, {1.3, 1.2}, {0.3, 1.0}}, {1, 2, 1, 2, 12}, {2, 3, 2, 3, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(10, 40);
        const int nel = single(hp, c.type, c.v, c.low);
        material(1, 1, zc(1.5, 0.2), zc(2.0, 0.3), 0.1), material(1, 2, zc(1.5, 0.2), zc(2.0, 0.3), 0.1);
        narvel::comega.OMEGA = 1.4;
        Mod lo = mod(nel, c.low), hi = mod(nel, c.high);
        const etest::Counts cl = etest::counts(c.low);
        const std::vector<int> map = raised_map(c.low, c.high);
        ASSERT_EQ(static_cast<int>(map.size()), cl.n());
        double scale = 0, d = 0;
        for (int i = 1; i <= cl.n(); ++i) {
            const int I = map[static_cast<std::size_t>(i - 1)];
            for (int j = 1; j <= cl.n(); ++j) {
                const int J = map[static_cast<std::size_t>(j - 1)];
                scale = std::max(scale, std::abs(lo.a(i, j)));
                d = std::max(d, std::abs(hi.a(I, J) - lo.a(i, j)) + std::abs(hi.r(I, J) - lo.r(i, j)));
            }
            d = std::max(d, std::abs(hi.f(I) - lo.f(i)));
        }
        EXPECT_GT(scale, 0.1);
        EXPECT_LT(d, 1e-12 * scale);
    }
}

// At raised orders the element keeps its map: its geometry (curved sides and interior, at its
// own orders) is re-laid into the numbering of the raised orders with the new columns zero.
// The restricted matrices then agree with those at the own orders up to the difference of the
// quadrature rules on the curved element.
TEST_F(ElemEmMod, RaisedOrdersKeepTheCurvedMap) {
    struct Case {
        const char* name;
        std::string type;
        std::vector<Pt> v;
        std::vector<int> low, high;
    };
    const Case cases[] = {
        {"triangle", "trian", {{0.1, 0.0}, {1.2, 0.3}, {0.4, 0.9}}, {3, 3, 3, 4}, {4, 4, 4, 5}},
        {"quadrilateral", "quadr", {{0.0, 0.0}, {1.0, 0.1}, {1.1, 1.0}, {0.1, 0.9}}, {3, 3, 3, 3, 33}, {4, 4, 4, 4, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(10, 40);
        const int nel = single(hp, c.type, c.v, c.low);
        HpMesh::bend_sides(3, 0.05);
        auto& mid = narvel::data_structure2D.NODES(HpMesh::E(nel).nodes(c.low.size() == 4 ? 7 : 9)).coord;
        std::mt19937 gen(4);
        std::uniform_real_distribution<double> u(-0.05, 0.05);
        for (int j = 1; j <= mid.cols(); ++j)
            for (int i = 1; i <= 2; ++i) mid(i, j) = u(gen);
        ASSERT_GE(mid.cols(), 3);
        narvel::comega.OMEGA = 1.4;
        Mod lo = mod(nel, c.low), hi = mod(nel, c.high);
        const std::vector<int> map = raised_map(c.low, c.high);
        const etest::Counts cl = etest::counts(c.low);
        ASSERT_EQ(static_cast<int>(map.size()), cl.n());
        double scale = 0, d = 0;
        for (int i = 1; i <= cl.n(); ++i)
            for (int j = 1; j <= cl.n(); ++j) {
                const int I = map[static_cast<std::size_t>(i - 1)], J = map[static_cast<std::size_t>(j - 1)];
                scale = std::max(scale, std::abs(lo.r(i, j)));
                d = std::max(d, std::abs(hi.r(I, J) - lo.r(i, j)));
            }
        EXPECT_LT(d, 1e-5 * scale);
    }
}

}  // namespace
