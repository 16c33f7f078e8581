// elem_em_mod_t and elem_em_mod_q: one element's own Maxwell problem at given orders, taken
// alone (no constraints, no assembly): the complex element equations (ZAMOD, ZBMOD) whose
// residuals the estimator reads, and the real form (ARMOD) its local problems are solved with.
//
// The geometric integrals (curl-curl C, mass M, coupling B(i, k) = (E_i, grad q_k)) are
// summed in real work arrays at the quadrature points; the material coefficients, constant on
// the element, are applied once.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/estimator_detail.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace errest_detail;

// OMEGA at or below this (1e-4 in single precision) is the static case.
constexpr double kStatic = 9.999999747378752e-05;
constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;


// Shape functions at the master point XI for the orders NORDER.
void shapes(bool tri, rt::fvec<const int> NORDER, const std::array<double, 2>& XI) {
    ElemEmModWork& w = elem_em_mod_work;
    auto* f = tri ? &shape2tem : &shape2qem;
    f(XI, NORDER, w.NRDOFG, w.VSHAPG.view(), w.DVSHAPG.view(), w.NRDOFP, w.VSHAPP.view(), w.DVSHAPP.view(),
      w.NRDOFE, w.NRDOFET, w.NRDOFEN, w.NRDOFEB, w.VSHAPE.view(), w.DVSHAPE.view());
}

// The map at the point of the last shapes(), from the re-laid geometry; the covariant E
// functions and the physical gradients of the P functions.
void map_point(int NEL, std::string_view ROUT) {
    ElemEmModWork& w = elem_em_mod_work;
    double x1 = 0, x2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int k = 1; k <= w.NRDOFG; ++k) {
        const double a = w.XNODM(1, k), b = w.XNODM(2, k);
        const double v = w.VSHAPG(k), d1 = w.DVSHAPG(1, k), d2 = w.DVSHAPG(2, k);
        x1 += a * v, x2 += b * v;
        j11 += a * d1, j12 += a * d2, j21 += b * d1, j22 += b * d2;
    }
    w.X1 = x1, w.X2 = x2, w.J11 = j11, w.J12 = j12, w.J21 = j21, w.J22 = j22;
    w.RJAC = j11 * j22 - j21 * j12;
    // A clockwise or degenerate element has no inverse map to integrate with.
    if (!(w.RJAC > 0.0))
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " IS CLOCKWISE OR DEGENERATE: JACOBIAN DETERMINANT", w.RJAC,
                                   " AT THE POINT", x1, x2));
    const double a11 = j22 / w.RJAC, a12 = -j12 / w.RJAC, a21 = -j21 / w.RJAC, a22 = j11 / w.RJAC;
    for (int i = 1; i <= w.NRDOFE; ++i) {
        const double e1 = w.VSHAPE(1, i), e2 = w.VSHAPE(2, i);
        w.VSHAPEA(1, i) = a11 * e1 + a21 * e2;
        w.VSHAPEA(2, i) = a12 * e1 + a22 * e2;
    }
    for (int k = 1; k <= w.NRDOFP; ++k) {
        const double d1 = w.DVSHAPP(1, k), d2 = w.DVSHAPP(2, k);
        w.DVSPDX(1, k) = a11 * d1 + a21 * d2;
        w.DVSPDX(2, k) = a12 * d1 + a22 * d2;
    }
}

// The element's geometry at its actual orders, re-laid into the numbering at NORDER: the
// vertices, each side's bubbles, the interior (a quadrilateral's row by row with both indices
// kept, a triangle's as one block); the higher columns are zero, so the map is unchanged.
void geometry(int NEL, bool tri, rt::fvec<const int> NORDER) {
    ElemEmModWork& w = elem_em_mod_work;
    w.NORDA.fill(0);
    findap(NEL, w.NORDA);
    constraint_services().nodcor(NEL, w.XNOD.view());
    for (int j = 1; j <= kMaxGeometryDofs; ++j)
        for (int i = 1; i <= 3; ++i) w.XNODM(i, j) = 0.0;
    const int ns = tri ? 3 : 4;
    int from = 0, to = 0;
    auto copy = [&](int f, int t) {
        for (int i = 1; i <= 3; ++i) w.XNODM(i, t) = w.XNOD(i, f);
    };
    for (int v = 1; v <= ns; ++v) copy(++from, ++to);
    for (int k = 1; k <= ns; ++k) {
        const int na = std::max(w.NORDA[static_cast<std::size_t>(k - 1)] - 1, 0);
        const int nm = std::max(NORDER(k) - 1, 0);
        for (int j = 1; j <= na; ++j)
            if (j <= nm) copy(from + j, to + j);
        from += na, to += nm;
    }
    if (tri) {
        const int pa = w.NORDA[3], pm = NORDER(4);
        const int na = std::max((pa - 1) * (pa - 2) / 2, 0), nm = std::max((pm - 1) * (pm - 2) / 2, 0);
        for (int j = 1; j <= std::min(na, nm); ++j) copy(from + j, to + j);
        return;
    }
    int ha = 0, va = 0, hm = 0, vm = 0;
    decode(w.NORDA[4], ha, va);
    decode(NORDER(5), hm, vm);
    for (int i = 1; i <= std::min(ha, hm) - 1; ++i)
        for (int j = 1; j <= std::min(va, vm) - 1; ++j) copy(from + (i - 1) * (va - 1) + j, to + (i - 1) * (vm - 1) + j);
}

// The master point of side K at parameter T and the master direction of the side.
void side_point(bool tri, int K, double T, std::array<double, 2>& XI, std::array<double, 2>& D) {
    if (tri) {
        switch (K) {
            case 1: XI = {T, 0.0}, D = {1.0, 0.0}; return;
            case 2: XI = {1.0 - T, T}, D = {-1.0, 1.0}; return;
            default: XI = {0.0, 1.0 - T}, D = {0.0, -1.0}; return;
        }
    }
    switch (K) {
        case 1: XI = {T, 0.0}, D = {1.0, 0.0}; return;
        case 2: XI = {1.0, T}, D = {0.0, 1.0}; return;
        case 3: XI = {1.0 - T, 1.0}, D = {-1.0, 0.0}; return;
        default: XI = {0.0, 1.0 - T}, D = {0.0, -1.0}; return;
    }
}

// The prescribed value of E dof M of side K of NEL from the side's mid-side node NOD, turned
// to the element's direction along the side.
zc prescribed(int NEL, int K, int NOD, int M) {
    const auto& z = data_structure2D.NODES(NOD).zdofs;
    auto at = [&](int m) { return m <= z.cols() ? z(1, m) : zc(0.0); };
    int NORIENT = 1;
    findord(NEL, K, NORIENT);
    if (NORIENT == 1) return at(M);
    if (M == 1) return -at(2);
    if (M == 2) return -at(1);
    return M % 2 == 0 ? at(M) : -at(M);
}

void clear_real(rt::fmat<double> A, int d) {
    const long ld = A.ld();
    for (long r = 1; r <= ld; ++r) A(r, d) = A(d, r) = 0.0;
    A(d, d) = 1.0;
}

void elem_em_mod(bool tri, int NEL, rt::fvec<const int> NORDER, rt::fmat<zc> ZAMOD, rt::fvec<zc> ZBMOD,
                 rt::fmat<double> ARMOD) {
    ElemEmModWork& w = elem_em_mod_work;
    const std::string_view ROUT = tri ? "ELEM_EM_MOD_T" : "ELEM_EM_MOD_Q";
    const int ns = tri ? 3 : 4;
    const int LD = static_cast<int>(ZAMOD.ld());

    // 1. Counts; the problem must stay within the tables and the caller's arrays.
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(tri ? "trian" : "quadr", NORDER, NRDOFG, NRDOFP, NRDOFE);
    const int N = NRDOFE + NRDOFP;
    if (!orders_fit(tri, NORDER, kMaxOrderErrest + 1) || N > LD || N > ARMOD.ld() || N > ZBMOD.size())
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " AT ORDERS", orders_text(tri, NORDER), " HAS", N,
                                   " DEGREES OF FREEDOM: BEYOND THE TABLES OR THE LEADING DIMENSION", LD));
    for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= N; ++i) ZAMOD(i, j) = 0.0, ARMOD(i, j) = 0.0;
        ZBMOD(j) = 0.0;
    }
    for (int j = 1; j <= NRDOFE; ++j) {
        for (int i = 1; i <= j; ++i) w.CTEMP(i, j) = w.ATEMP(i, j) = 0.0;
        for (int k = 1; k <= NRDOFP; ++k) w.BTEMP(j, k) = 0.0;
    }

    // 2. Geometry.
    geometry(NEL, tri, NORDER);

    // 3. Volume integrals.
    auto add_point = [&](const std::array<double, 2>& XI, double W) {
        shapes(tri, NORDER, XI);
        map_point(NEL, ROUT);
        const std::array<double, 2> X = {w.X1, w.X2};
        std::array<zc, 2> F{};
        getf(NEL, X, F);
        const double dw = W * w.RJAC;
        const double dc = dw / (w.RJAC * w.RJAC);
        for (int i = 1; i <= NRDOFE; ++i) {
            ZBMOD(i) += dw * (F[0] * w.VSHAPEA(1, i) + F[1] * w.VSHAPEA(2, i));
            w.CURL[static_cast<std::size_t>(i - 1)] = w.DVSHAPE(1, 2, i) - w.DVSHAPE(2, 1, i);
        }
        for (int j = 1; j <= NRDOFE; ++j) {
            const double cj = w.CURL[static_cast<std::size_t>(j - 1)] * dc;
            const double e1 = w.VSHAPEA(1, j) * dw, e2 = w.VSHAPEA(2, j) * dw;
            for (int i = 1; i <= j; ++i) {
                w.CTEMP(i, j) += w.CURL[static_cast<std::size_t>(i - 1)] * cj;
                w.ATEMP(i, j) += w.VSHAPEA(1, i) * e1 + w.VSHAPEA(2, i) * e2;
            }
        }
        for (int k = 1; k <= NRDOFP; ++k) {
            const double g1 = w.DVSPDX(1, k) * dw, g2 = w.DVSPDX(2, k) * dw;
            for (int i = 1; i <= NRDOFE; ++i) w.BTEMP(i, k) += w.VSHAPEA(1, i) * g1 + w.VSHAPEA(2, i) * g2;
        }
    };
    if (tri) {
        const int rule = cintr.IRULTRI(NORDER(4) + 1);
        for (int l = 1; l <= cintr.NPTRI(rule); ++l)
            add_point({cintr.XIGAUSS(2, l, rule), cintr.XIGAUSS(3, l, rule)}, 0.5 * cintr.WAGAUSS(l, rule));
    } else {
        int nh = 0, nv = 0;
        decode(NORDER(5), nh, nv);
        const int NH = nh + 2, NV = nv + 2;
        for (int l1 = 1; l1 <= NH; ++l1)
            for (int l2 = 1; l2 <= NV; ++l2)
                add_point({cint.XIGAUS(l1, NH), cint.XIGAUS(l2, NV)}, cint.WAGAUS(l1, NH) * cint.WAGAUS(l2, NV));
    }

    // 4. Material.
    zc ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    const double OMEGA = comega.OMEGA;
    const zc ZCOEF1 = zc(1.0, 0.0) / ZMU;
    const zc ZCOEF2 = OMEGA * (OMEGA * ZEPS - ZSIGMA);

    // 5, 6. The coefficients. In the static case the couplings take ZEPS in place of ZCOEF2:
    // with ZCOEF2 (nearly) 0 the multiplier rows of the real form would be (nearly) empty and
    // every local problem singular. The quadrilateral also drops the mass term from its
    // equations, and says so once per run.
    const bool is_static = !(OMEGA > kStatic);
    if (is_static && !tri && cerrest.IRSTAT == 0) {
        cerrest.IRSTAT = 1;
        rt::term_write(rt::fmt::free("ELEM_EM_MOD_Q: STATIC CASE !!!"));
        rt::halt_any(" type a line to continue");
    }
    for (int i = 1; i <= NRDOFE; ++i) ZBMOD(i) *= -OMEGA;
    const double rmu = ZCOEF1.real(), reps = ZEPS.real();
    const zc zmass = is_static && !tri ? zc(0.0) : ZCOEF2;
    const zc zcoup = is_static ? ZEPS : ZCOEF2;
    const double rcoup = zcoup.real();
    for (int j = 1; j <= NRDOFE; ++j) {
        for (int i = 1; i <= j; ++i) {
            const double c = w.CTEMP(i, j), m = w.ATEMP(i, j);
            ZAMOD(i, j) = ZAMOD(j, i) = ZCOEF1 * c - zmass * m;
            ARMOD(i, j) = ARMOD(j, i) = rmu * c + reps * m;
        }
    }
    for (int k = 1; k <= NRDOFP; ++k) {
        for (int i = 1; i <= NRDOFE; ++i) {
            const double b = w.BTEMP(i, k);
            ZAMOD(i, NRDOFE + k) = -zcoup * b;
            ZAMOD(NRDOFE + k, i) = zcoup * b;
            ARMOD(i, NRDOFE + k) = ARMOD(NRDOFE + k, i) = -rcoup * b;
        }
    }

    // 7. Boundary terms.
    const Element& el = data_structure2D.ELEMS(NEL);
    w.IBC.fill(0);
    if (tri) decod3(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3));
    else decod4(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3), w.IBC(4));
    int eoff = 0, poff = NRDOFE + ns;
    for (int K = 1; K <= ns; ++K) {
        const int p = NORDER(K);
        const int flag = w.IBC(K);
        if (flag == 1) {
            const int K2 = K % ns + 1;
            for (int m = 1; m <= p + 1; ++m) clear_real(ARMOD, eoff + m);
            clear_real(ARMOD, NRDOFE + K);
            clear_real(ARMOD, NRDOFE + K2);
            for (int m = 1; m <= p; ++m) clear_real(ARMOD, poff + m);
            if (tri) {
                const int nod = el.nodes(3 + K);
                for (int m = 1; m <= p + 1; ++m) {
                    const int d = eoff + m;
                    for (int j = 1; j <= N; ++j) ZAMOD(d, j) = 0.0;
                    ZAMOD(d, d) = 1.0;
                    ZBMOD(d) = nod > 0 ? prescribed(NEL, K, nod, m) : zc(0.0);
                }
                ZBMOD(NRDOFE + K) = ZBMOD(NRDOFE + K2) = 0.0;
                for (int m = 1; m <= p; ++m) ZBMOD(poff + m) = 0.0;
            }
        } else if (flag == 2 || (!tri && (flag == 4 || flag == 5))) {
            const int NINT = p + 2;
            for (int l = 1; l <= NINT; ++l) {
                std::array<double, 2> XI{}, D{};
                side_point(tri, K, cint.XIGAUS(l, NINT), XI, D);
                shapes(tri, NORDER, XI);
                map_point(NEL, ROUT);
                const double dx1 = w.J11 * D[0] + w.J12 * D[1], dx2 = w.J21 * D[0] + w.J22 * D[1];
                const double s = std::hypot(dx1, dx2);
                const double ws = cint.WAGAUS(l, NINT) * s;
                const std::array<double, 2> RT = {dx1 / s, dx2 / s};
                if (flag == 2) {
                    zc ZET, ZDETDS, ZCURL, ZEN;
                    exactem(rt::fvec<const double>(std::array<double, 2>{w.X1, w.X2}.data(), 2), RT, ZET, ZDETDS,
                            ZCURL, ZEN);
                    // The natural datum of the E equations is curl E / ZMU, as in the solve.
                    const zc z3 = ws * ZCOEF1 * ZCURL;
                    for (int i = 1; i <= w.NRDOFET; ++i) ZBMOD(i) += z3 * (w.VSHAPEA(1, i) * RT[0] + w.VSHAPEA(2, i) * RT[1]);
                    const zc z4 = ws * ZCOEF2 * ZEN;
                    for (int k = 1; k <= NRDOFP; ++k) ZBMOD(NRDOFE + k) += z4 * w.VSHAPP(k);
                    continue;
                }
                const double k0 = cwavenum.WAVENUM;
                if (!(k0 * k0 - kPi2 > 0.0))
                    rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, ", SIDE", K,
                                               ": A PORT SIDE NEEDS A WAVE NUMBER ABOVE PI, WAVENUM =", k0));
                const double beta = std::sqrt(k0 * k0 - kPi2);
                const zc kc = ws * zc(0.0, k0 * k0) / (ZMU * beta);
                for (int j = 1; j <= NRDOFE; ++j) {
                    const zc ej = kc * w.VSHAPEA(2, j);
                    for (int i = 1; i <= NRDOFE; ++i) ZAMOD(i, j) += ej * w.VSHAPEA(2, i);
                }
                if (flag == 4) {
                    const zc g = 2.0 * kc * std::cos(kPi * w.X2) * std::exp(zc(0.0, -beta * w.X1));
                    for (int i = 1; i <= NRDOFE; ++i) ZBMOD(i) += g * w.VSHAPEA(2, i);
                }
            }
        }
        eoff += p + 1;
        poff += p;
    }

    // 8. Dirichlet values of the quadrilateral, by the nodes on the Dirichlet boundary: the E
    // values move to the load, every row and column of the node's dofs becomes a unit one.
    if (!tri) {
        const auto& nodes = data_structure2D.NODES;
        auto fix_e = [&](int d, zc g) {
            for (int r = 1; r <= N; ++r) {
                if (r == d) continue;
                ZBMOD(r) -= ZAMOD(r, d) * g;
                ZAMOD(r, d) = 0.0;
            }
            for (int j = 1; j <= N; ++j) ZAMOD(d, j) = 0.0;
            ZAMOD(d, d) = 1.0;
            ZBMOD(d) = g;
        };
        auto fix_p = [&](int d) {
            ZBMOD(d) = 0.0;
            for (int j = 1; j <= N; ++j) ZAMOD(d, j) = ZAMOD(j, d) = 0.0;
            ZAMOD(d, d) = 1.0;
        };
        for (int v = 1; v <= 4; ++v) {
            const int nod = el.nodes(v);
            if (nod > 0 && nodes(nod).bcond == 1) fix_p(NRDOFE + v);
        }
        int eo = 0, po = NRDOFE + 4;
        for (int K = 1; K <= 4; ++K) {
            const int p = NORDER(K);
            const int nod = el.nodes(4 + K);
            if (nod > 0 && nodes(nod).bcond == 1) {
                for (int m = 1; m <= p + 1; ++m) fix_e(eo + m, prescribed(NEL, K, nod, m));
                for (int m = 1; m <= p; ++m) fix_p(po + m);
            }
            eo += p + 1;
            po += p;
        }
    }
}

}  // namespace

void elem_em_mod_t(int NEL, rt::fvec<const int> NORDER, rt::fmat<zc> ZAMOD, rt::fvec<zc> ZBMOD,
                   rt::fmat<double> ARMOD) {
    elem_em_mod(true, NEL, NORDER, ZAMOD, ZBMOD, ARMOD);
}

void elem_em_mod_q(int NEL, rt::fvec<const int> NORDER, rt::fmat<zc> ZAMOD, rt::fvec<zc> ZBMOD,
                   rt::fmat<double> ARMOD) {
    elem_em_mod(false, NEL, NORDER, ZAMOD, ZBMOD, ARMOD);
}

}  // namespace narvel
