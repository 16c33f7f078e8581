// errdiv, errdiv_t, errdiv_q: the divergence indicator of one active element. ERRORD from
// the residual div(ZEPS E_h) at the points of an interior rule, ERRORB from the jumps of the
// normal component of ZEPS E_h across the interior sides (flag 0), each side weighted with
// the permittivities of its two elements; both normalised with the element's own |ZEPS|.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

constexpr std::string_view kErrdivRout = "ERRDIV";
constexpr std::string_view kBcelem2 = "BCELEM2";
constexpr int kBcelem2Switch = 9;  // the debug switch BCELEM2 in cdbg

using Point = ErrdivWork::Point;
using Work = ErrdivWork;

std::size_t errdiv_z(int i) { return static_cast<std::size_t>(i - 1); }

bool errdiv_is_tri(int NEL) { return data_structure2D.ELEMS(NEL).type == "trian"; }

// The shape functions at a point, as the traces show them.
void tshapes(const gutil::Trace& t, const Point& P) {
    t.array("VSHAPG", P.VSHAPG, 1, P.NRDOFG);
    t.matrix("DVSHAPG", P.DVSHAPG.view(), 1, 2, 1, P.NRDOFG);
    t.array("VSHAPP", P.VSHAPP, 1, P.NRDOFP);
    t.matrix("DVSHAPP", P.DVSHAPP.view(), 1, 2, 1, P.NRDOFP);
    t.matrix("VSHAPE", P.VSHAPE.view(), 1, 2, 1, P.NRDOFE);
    for (int i = 1; i <= P.NRDOFE; ++i) {
        t.value("I", i);
        t.matrix("DVSHAPE", rt::fmat<const double>(&P.DVSHAPE(1, 1, i), 2, 2), 1, 2, 1, 2);
    }
}

// The orders NORDER of an element of kind TRI as the indicator reads them: the interior
// rule's order p (triangle) or the Gauss point counts of both directions (quadrilateral),
// and the side rule's count.
struct Rule {
    int p = 1, NORDH = 0, NORDV = 0, NINTH = 0, NINTV = 0, NINTE = 1;
};
Rule rule_of(bool tri, const int* NORDER) {
    Rule r;
    if (tri) {
        r.p = std::max({NORDER[0], NORDER[1], NORDER[2], NORDER[3], 1});
        r.NINTE = r.p;
        return r;
    }
    decode(NORDER[4], r.NORDH, r.NORDV);
    const int PH = std::max({r.NORDH, NORDER[0], NORDER[2], 1});
    const int PV = std::max({r.NORDV, NORDER[1], NORDER[3], 1});
    r.NINTH = PH + 2;
    r.NINTV = PV + 2;
    r.p = std::max(PH, PV);
    r.NINTE = r.p;
    return r;
}

// Why element NEL cannot be treated (as the element itself, or as the neighbour it is for
// another element), or "".
std::string errdiv_refusal(int NEL) {
    const Element& el = data_structure2D.ELEMS(NEL);
    const bool tri = el.type == "trian";
    if (!tri && !(el.type == "quadr"))
        return " errdiv: ELEMENT " + std::to_string(NEL) + " OF TYPE " + std::string(el.type.view()) +
               " IS NEITHER A TRIANGLE NOR A QUADRILATERAL";
    std::array<int, 5> o{};
    findap(NEL, o);
    const int nn = tri ? 4 : 5;
    std::string text;
    for (int k = 0; k < nn; ++k) text += " " + std::to_string(o[static_cast<std::size_t>(k)]);
    const std::string why = " errdiv: ELEMENT " + std::to_string(NEL) + " OF ORDERS" + text;
    // Orders within the shape routines' reach (a quadrilateral's code as two digits).
    const int top = tri ? kMaxOrderTem : kMaxOrderQem;
    bool ok = true;
    // A triangle's three sides and middle, a quadrilateral's four sides.
    for (int k = 0; k < 4; ++k) ok = ok && o[static_cast<std::size_t>(k)] >= 1 && o[static_cast<std::size_t>(k)] <= top;
    if (!tri) {
        int h = 0, v = 0;
        decode(o[4], h, v);
        ok = ok && o[4] >= 0 && h >= 1 && h <= top && v >= 1 && v <= top;
    }
    if (!ok) return why + " IS BEYOND THE SHAPE FUNCTIONS";
    int g = 0, p = 0, e = 0;
    celndofem(tri ? "trian" : "quadr", rt::fvec<const int>(o.data(), nn), g, p, e);
    if (g > kDivMaxG || e > kDivMaxE || p > kDivMaxP)
        return why + " HAS " + std::to_string(g) + " GEOMETRY, " + std::to_string(e) + " E AND " + std::to_string(p) +
               " P SHAPE FUNCTIONS: THE DIVERGENCE INDICATOR HOLDS AT MOST " + std::to_string(kDivMaxG) + ", " +
               std::to_string(kDivMaxE) + " AND " + std::to_string(kDivMaxP);
    const Rule r = rule_of(tri, o.data());
    const bool rules = tri ? r.p + 1 <= 9 : (r.NINTH <= 10 && r.NINTV <= 10);
    if (!rules || r.NINTE > 10) return why + " IS BEYOND THE QUADRATURE TABLES OF THE DIVERGENCE INDICATOR";
    return {};
}

// A second derivative within the rounding bound of its own sum (N terms, the moduli of the
// terms summing to S) is taken as 0: a parallelogram whose corners are no binary fractions
// (2.3, 0.3) is affine, and so it stays.
double beyond_rounding(double H, int N, double S) {
    return std::abs(H) <= N * std::numeric_limits<double>::epsilon() * S ? 0.0 : H;
}

// The second derivatives of an element's map (H[p][c] of x_p, c = xi1 xi1, xi1 xi2, xi2 xi2):
// none where the map is affine (straight sides, a triangle or a parallelogram), the same at
// every point on a quadrilateral of straight sides (only d2x/dxi1 dxi2, from the corners),
// varying on curved sides (every geometry function of the element). The sides' and the
// middle's coefficients of a straight element are 0, or the rounding left by the breaks that
// made it (1e-33 where the corners are 1): such a coefficient, within the rounding bound of
// the corners' coordinates, bends nothing.
struct MapSecond {
    enum { affine, constant, varying } kind = affine;
    double H[2][3] = {};
};
MapSecond map_second(bool tri, int NRDOFG, const rt::Arr2<double, 3, kMaxGeometryDofs>& XNOD) {
    MapSecond M;
    const int nv = tri ? 3 : 4;
    for (int p = 1; p <= 2; ++p) {
        double s = 0;
        for (int k = 1; k <= nv; ++k) s += std::abs(XNOD(p, k));
        for (int k = nv + 1; k <= NRDOFG; ++k)
            if (beyond_rounding(XNOD(p, k), NRDOFG, s) != 0.0) M.kind = MapSecond::varying;
    }
    if (M.kind == MapSecond::varying || tri) return M;
    // The bilinear corner functions' mixed derivatives are 1, -1, 1, -1.
    for (int p = 1; p <= 2; ++p) {
        const double h = XNOD(p, 1) - XNOD(p, 2) + XNOD(p, 3) - XNOD(p, 4);
        double s = 0;
        for (int k = 1; k <= 4; ++k) s += std::abs(XNOD(p, k));
        M.H[p - 1][1] = beyond_rounding(h, 4, s);
        if (M.H[p - 1][1] != 0.0) M.kind = MapSecond::constant;
    }
    return M;
}

// Shape functions of an element of kind TRI with orders NORDER at master point XI, and the
// map from its geometry XNOD: the point, its Jacobian and inverse, the covariant E functions
// and, given the map's second derivatives SECOND, their divergences (the side points need
// none).
//
// A covariant function is E = J^-T e of the master function e, E_k = sum_m dxi_m/dx_k e_m, so
//   div E = sum_k sum_m sum_n dxi_m/dx_k dxi_n/dx_k de_m/dxi_n + sum_m e_m lap(xi_m),
// the second term from the derivatives of the inverse Jacobian. It vanishes where the map
// is affine, and only there: on a quadrilateral that is no parallelogram or a curved element
// it is of the size of the field, and an indicator without it would not fall under
// refinement. With G = J^-1, d G/dxi_n = -G (dJ/dxi_n) G gives
//   lap(xi_m) = -sum_p G(m, p) sum_q sum_n d2x_p/dxi_q dxi_n (G G^T)(q, n),
// the map's second derivatives d2x_p/dxi_q dxi_n taken from the geometry functions.
void evaluate(Point& P, bool tri, const int* NORDER, const std::array<double, 2>& XI,
              const rt::Arr2<double, 3, kMaxGeometryDofs>& XNOD, const MapSecond* SECOND) {
    const rt::fvec<const int> nord(NORDER, tri ? 4 : 5);
    auto* f = tri ? &shape2tem : &shape2qem;
    f(XI, nord, P.NRDOFG, P.VSHAPG.view(), P.DVSHAPG.view(), P.NRDOFP, P.VSHAPP.view(), P.DVSHAPP.view(), P.NRDOFE,
      P.NRDOFET, P.NRDOFEN, P.NRDOFEB, P.VSHAPE.view(), P.DVSHAPE.view());
    double x1 = 0, x2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int k = 1; k <= P.NRDOFG; ++k) {
        const double a = XNOD(1, k), b = XNOD(2, k);
        const double v = P.VSHAPG(k), d1 = P.DVSHAPG(1, k), d2 = P.DVSHAPG(2, k);
        x1 += a * v, x2 += b * v;
        j11 += a * d1, j12 += a * d2, j21 += b * d1, j22 += b * d2;
    }
    P.X = {x1, x2};
    P.DXDXI(1, 1) = j11, P.DXDXI(1, 2) = j12, P.DXDXI(2, 1) = j21, P.DXDXI(2, 2) = j22;
    P.RJAC = j11 * j22 - j12 * j21;
    P.DXIDX(1, 1) = j22 / P.RJAC, P.DXIDX(1, 2) = -j12 / P.RJAC;
    P.DXIDX(2, 1) = -j21 / P.RJAC, P.DXIDX(2, 2) = j11 / P.RJAC;

    // The map's second derivatives at XI, and lap(xi_m).
    const bool DIV = SECOND != nullptr;
    double H[2][3] = {};
    if (DIV && SECOND->kind == MapSecond::constant) {
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 3; ++c) H[p][c] = SECOND->H[p][c];
    } else if (DIV && SECOND->kind == MapSecond::varying) {
        // The geometry functions are those of shape2t / shape2q at the same orders.
        int ng = 0;
        (tri ? &shape2t_d2 : &shape2q_d2)(XI, nord, ng, P.D2SHAPG.view());
        double S[2][3] = {};
        for (int k = 1; k <= P.NRDOFG; ++k)
            for (int c = 0; c < 3; ++c) {
                const double a = XNOD(1, k) * P.D2SHAPG(c + 1, k), b = XNOD(2, k) * P.D2SHAPG(c + 1, k);
                H[0][c] += a, H[1][c] += b;
                S[0][c] += std::abs(a), S[1][c] += std::abs(b);
            }
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 3; ++c) H[p][c] = beyond_rounding(H[p][c], P.NRDOFG, S[p][c]);
    }
    std::array<double, 2> LAP{};
    if (H[0][0] != 0.0 || H[0][1] != 0.0 || H[0][2] != 0.0 || H[1][0] != 0.0 || H[1][1] != 0.0 || H[1][2] != 0.0) {
        const auto& G = P.DXIDX;
        const double A11 = G(1, 1) * G(1, 1) + G(1, 2) * G(1, 2);
        const double A12 = G(1, 1) * G(2, 1) + G(1, 2) * G(2, 2);
        const double A22 = G(2, 1) * G(2, 1) + G(2, 2) * G(2, 2);
        const double T1 = H[0][0] * A11 + 2.0 * H[0][1] * A12 + H[0][2] * A22;
        const double T2 = H[1][0] * A11 + 2.0 * H[1][1] * A12 + H[1][2] * A22;
        LAP = {-(G(1, 1) * T1 + G(1, 2) * T2), -(G(2, 1) * T1 + G(2, 2) * T2)};
    }
    for (int i = 1; i <= P.NRDOFE; ++i) {
        double div = 0;
        for (int k = 1; k <= 2; ++k) {
            double a = 0;
            for (int m = 1; m <= 2; ++m) {
                a += P.DXIDX(m, k) * P.VSHAPE(m, i);
                for (int n = 1; DIV && n <= 2; ++n) div += P.DXIDX(m, k) * P.DXIDX(n, k) * P.DVSHAPE(n, m, i);
            }
            P.VSHAPEA(k, i) = a;
        }
        if (LAP[0] != 0.0 || LAP[1] != 0.0) div += LAP[0] * P.VSHAPE(1, i) + LAP[1] * P.VSHAPE(2, i);
        P.DIVSHAPE(i) = div;
    }
}

// The tangent of side K at the last evaluated point, run in the side's direction, from the
// columns c1 = dx/dxi1, c2 = dx/dxi2.
std::array<double, 2> tangent(const Point& P, bool tri, int K) {
    const std::array<double, 2> c1 = {P.DXDXI(1, 1), P.DXDXI(2, 1)}, c2 = {P.DXDXI(1, 2), P.DXDXI(2, 2)};
    if (tri) {
        if (K == 1) return c1;
        if (K == 2) return {c2[0] - c1[0], c2[1] - c1[1]};
        return {-c2[0], -c2[1]};
    }
    if (K == 1) return c1;
    if (K == 2) return c2;
    if (K == 3) return {-c1[0], -c1[1]};
    return {-c2[0], -c2[1]};
}

// sum over the E functions of (mapped function . RN) ZSOL(i).
zc normal_component(const Point& P, const std::array<double, 2>& RN, const rt::Arr1<zc, kDivMaxDofs>& ZSOL) {
    zc s = 0.0;
    for (int i = 1; i <= P.NRDOFE; ++i) s += (P.VSHAPEA(1, i) * RN[0] + P.VSHAPEA(2, i) * RN[1]) * ZSOL(i);
    return s;
}

void indicator(Work& w, bool tri, int NEL, double& ERRORD, double& ERRORB) {
    const int ns = tri ? 3 : 4;
    const int nn = tri ? 4 : 5;
    const gutil::Trace tr(tri ? gutil::routine<"errdiv_t"> : gutil::routine<"errdiv_q">, kErrdivRout, NEL);
    // The side points of a triangle are traced under BCELEM2 as well.
    const auto trb = gutil::Trace::when(kBcelem2, tri && gutil::Trace::word(kBcelem2Switch, kBcelem2).on());

    // The arrays and tables hold elements up to the supported orders; anything beyond is
    // refused before it is touched, the element and every neighbour read below.
    if (std::string why = errdiv_refusal(NEL); !why.empty()) rt::fail_run(why);
    neigbr(NEL, w.NEIG.view(), w.NSIDE.view());
    for (int k = 1; k <= ns; ++k)
        for (int i = 1; i <= 2; ++i)
            if (const int m = std::abs(w.NEIG(i, k)); m != 0)
                if (std::string why = errdiv_refusal(m); !why.empty()) rt::fail_run(why + ", A NEIGHBOUR OF " + std::to_string(NEL));

    // 1. Orders, counts, geometry and solution.
    w.NORDER.fill(0);
    findap(NEL, w.NORDER);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(tri ? "trian" : "quadr", rt::fvec<const int>(w.NORDER.data(), nn), NRDOFG, NRDOFP, NRDOFE);
    const auto& nodcor = constraint_services().nodcor;
    nodcor(NEL, w.XNOD.view());
    solelmem(NEL, w.ZSOL.view());
    if (tr) {
        tr.value("NEL", NEL);
        tr.array("NORDER", w.NORDER, 1, nn);
        const int NRDOF = NRDOFP + NRDOFE;
        tr.value("NRDOF", NRDOF);
        tr.matrix("XNOD", w.XNOD.view(), 1, 2, 1, NRDOFG);
    }

    // 2. The interior rule.
    const Rule r = rule_of(tri, w.NORDER.data());
    if (tr && !tri) {
        tr.value("NORDH", r.NORDH);
        tr.value("NORDV", r.NORDV);
        tr.value("NINTH", r.NINTH);
        tr.value("NINTV", r.NINTV);
    }

    // 3. The interior residual.
    zc ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    const double aeps = std::abs(ZEPS);
    const MapSecond second = map_second(tri, NRDOFG, w.XNOD);
    double ERROR2 = 0;
    auto interior_point = [&](const std::array<double, 2>& XI, double W) {
        Point& P = w.el;
        evaluate(P, tri, w.NORDER.data(), XI, w.XNOD, &second);
        zc ZDIV = 0.0;
        for (int i = 1; i <= P.NRDOFE; ++i) ZDIV += P.DIVSHAPE(i) * w.ZSOL(i);
        ERROR2 += W * P.RJAC * std::norm(ZEPS * ZDIV);
        if (tr) {
            tshapes(tr, P);
            tr.array("X", P.X, 1, 2);
            tr.matrix("DXDXI", P.DXDXI.view(), 1, 2, 1, 2);
            tr.array("DIVSHAPE", P.DIVSHAPE, 1, P.NRDOFE);
            tr.value("ZDIV", ZDIV);
        }
    };
    if (tri) {
        const int rule = cintr.IRULTRI(r.p + 1);
        for (int L = 1; L <= cintr.NPTRI(rule); ++L) {
            tr.value("L", L);
            interior_point({cintr.XIGAUSS(2, L, rule), cintr.XIGAUSS(3, L, rule)}, 0.5 * cintr.WAGAUSS(L, rule));
        }
    } else {
        for (int L1 = 1; L1 <= r.NINTH; ++L1)
            for (int L2 = 1; L2 <= r.NINTV; ++L2) {
                const std::array<double, 2> XI = {cint.XIGAUS(L1, r.NINTH), cint.XIGAUS(L2, r.NINTV)};
                const double WA1 = cint.WAGAUS(L1, r.NINTH), WA2 = cint.WAGAUS(L2, r.NINTV);
                if (tr) {
                    tr.value("L1", L1);
                    tr.value("L2", L2);
                    tr.array("XI", XI, 1, 2);
                    tr.value("WA1", WA1);
                    tr.value("WA2", WA2);
                }
                interior_point(XI, WA1 * WA2);
            }
    }

    // 4. The interior indicator.
    ERRORD = std::sqrt(ERROR2 / aeps);

    // 5. The interior sides.
    w.DL.fill(0.0);
    double ERRORB2 = 0;
    w.IBC.fill(0);
    const Element& el = data_structure2D.ELEMS(NEL);
    if (tri) decod3(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3));
    else decod4(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3), w.IBC(4));
    if (tr) {
        tr.value("ERROR2", ERROR2);
        tr.array("IBC", w.IBC, 1, ns);
        tr.matrix("NEIG", w.NEIG.view(), 1, 2, 1, ns);
        tr.array("NSIDE", w.NSIDE, 1, ns);
    }
    const int NINTE = r.NINTE;
    for (int IEDGE = 1; IEDGE <= ns; ++IEDGE) {
        if (w.IBC(IEDGE) != 0) continue;
        int NELNEI = std::abs(w.NEIG(1, IEDGE));
        // A side of flag 0 with no element across has no jump to measure.
        if (NELNEI == 0) continue;
        // 5.2 The kind of neighbour.
        int IWHICHEL = 0;
        bool larger = false;
        if (std::abs(w.NEIG(2, IEDGE)) == NELNEI) larger = w.NEIG(1, IEDGE) <= 0;
        else if (w.NEIG(1, IEDGE) >= 0) IWHICHEL = -1;
        else larger = true;
        if (larger) {
            neigbr(NELNEI, w.NEIGN.view(), w.NSIDEN.view());
            const int s = w.NSIDE(IEDGE);
            if (s >= 1 && s <= 4 && w.NEIGN(1, s) == NEL) IWHICHEL = 1;
            else if (s >= 1 && s <= 4 && w.NEIGN(2, s) == NEL) IWHICHEL = 2;
            else {
                // The neighbour does not list the element: the side is still integrated, with
                // the neighbour's points held at the start of its side.
                rt::term_write(rt::fmt::free("ERRESTB: neighbor not found ?"));
                rt::halt_any(" errdiv: type a line to go on");
                IWHICHEL = 3;
            }
        }
        const int ISIDNEI = w.NSIDE(IEDGE);
        if (tr) {
            tr.value("IEDGE", IEDGE);
            tr.value("NELNEI", NELNEI);
            tr.value("IWHICHEL", IWHICHEL);
        }
        // 5.3 The sub-sides.
        const int nsub = IWHICHEL == -1 ? 2 : 1;
        for (int ISUB = 1; ISUB <= nsub; ++ISUB) {
            NELNEI = std::abs(w.NEIG(ISUB, IEDGE));
            const bool trin = errdiv_is_tri(NELNEI);
            const int NSN = trin ? 3 : 4;
            w.NORDERNEI.fill(0);
            findap(NELNEI, w.NORDERNEI);
            zc ZMUN, ZEPSN, ZSIGMAN;
            getmat(NELNEI, ZMUN, ZEPSN, ZSIGMAN);
            solelmem(NELNEI, w.ZSOLNEIG.view());
            nodcor(NELNEI, w.XNODNEI.view());
            if (tr) {
                tr.value("ISUB", ISUB);
                tr.value("NELNEI", NELNEI);
                int nd = 0, ng = 0, np = 0;
                celndofem(trin ? "trian" : "quadr", rt::fvec<const int>(w.NORDERNEI.data(), NSN + 1), ng, np, nd);
                tr.array("ZSOLNEIG", w.ZSOLNEIG, 1, nd + np);
            }
            for (int L = 1; L <= NINTE; ++L) {
                const double T = cint.XIGAUS(L, NINTE), W = cint.WAGAUS(L, NINTE);
                std::array<double, 2> XIL{}, XILNEI{};
                if (IWHICHEL == 0) transco0(ns, NSN, IEDGE, ISIDNEI, ISUB, T, XIL, XILNEI);
                else if (IWHICHEL == -1) transco1(ns, NSN, IEDGE, ISIDNEI, ISUB, T, XIL, XILNEI);
                else transco2(ns, NSN, IEDGE, ISIDNEI, IWHICHEL, T, XIL, XILNEI);
                // The element's side.
                Point& P = w.el;
                evaluate(P, tri, w.NORDER.data(), XIL, w.XNOD, nullptr);
                const std::array<double, 2> t = tangent(P, tri, IEDGE);
                const double len = std::hypot(t[0], t[1]);
                const double RJAC = IWHICHEL == -1 ? 0.5 * len : len;
                const std::array<double, 2> RN = {t[1] / len, -t[0] / len};
                const zc ZE1 = normal_component(P, RN, w.ZSOL);
                // The neighbour's side.
                Point& Q = w.nei;
                evaluate(Q, trin, w.NORDERNEI.data(), XILNEI, w.XNODNEI, nullptr);
                const std::array<double, 2> tn = tangent(Q, trin, ISIDNEI);
                const double RJACNEI = std::hypot(tn[0], tn[1]);
                const std::array<double, 2> RNN = {tn[1] / RJACNEI, -tn[0] / RJACNEI};
                const zc ZE2 = normal_component(Q, RNN, w.ZSOLNEIG);

                ERRORB2 += W * RJAC * std::norm(ZEPS * ZE1 + ZEPSN * ZE2);
                w.DL[errdiv_z(IEDGE)] += W * RJAC;
                if (tr) {
                    tr.value("L", L);
                    tr.array("XIL", XIL, 1, 2);
                    tr.array("XILNEI", XILNEI, 1, 2);
                    tr.matrix("VSHAPEA", P.VSHAPEA.view(), 1, 2, 1, P.NRDOFE);
                    tr.value("ZE1", ZE1);
                    tr.value("ZE2", ZE2);
                }
                const std::array<double, 2> TXY = {-RN[1], RN[0]};
                if (tr && !tri) {
                    tr.value("RJAC", RJAC);
                    tr.value("TX", TXY[0]);
                    tr.value("TY", TXY[1]);
                    tr.array("RN", RN, 1, 2);
                }
                if (trb) {
                    tshapes(trb, P);
                    trb.array("X", P.X, 1, 2);
                    trb.matrix("DXDXI", P.DXDXI.view(), 1, 2, 1, 2);
                    trb.value("RJAC", RJAC);
                    trb.value("TX", TXY[0]);
                    trb.value("TY", TXY[1]);
                    trb.array("RN", RN, 1, 2);
                    trb.value("RJACNEI", RJACNEI);
                }
            }
        }
    }

    // 6. Normalised by the longest interior side. Without an interior side there is nothing
    // to measure: the quotient 0/0 would be NaN, so ERRORB is 0.
    const double DLMAX = *std::max_element(w.DL.begin(), w.DL.begin() + ns);
    ERRORB = DLMAX > 0.0 ? std::sqrt(ERRORB2 / DLMAX / aeps) : 0.0;
    tr.value("ERRORB2", ERRORB2).stop();
}

}  // namespace

void errdiv_t(int NEL, double& ERRORD, double& ERRORB) { indicator(errdiv_t_work, true, NEL, ERRORD, ERRORB); }

void errdiv_q(int NEL, double& ERRORD, double& ERRORB) { indicator(errdiv_q_work, false, NEL, ERRORD, ERRORB); }

void errdiv(int NEL, double& ERRORD, double& ERRORB) {
    if (errdiv_is_tri(NEL)) errdiv_t(NEL, ERRORD, ERRORB);
    else errdiv_q(NEL, ERRORD, ERRORB);
}

std::string errdiv_beyond(int NEL) {
    if (std::string why = errdiv_refusal(NEL); !why.empty()) return why;
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NSIDE;
    neigbr(NEL, NEIG.view(), NSIDE.view());
    for (int k = 1; k <= (errdiv_is_tri(NEL) ? 3 : 4); ++k)
        for (int i = 1; i <= 2; ++i)
            if (const int m = std::abs(NEIG(i, k)); m != 0)
                if (std::string why = errdiv_refusal(m); !why.empty()) return why + ", A NEIGHBOUR OF " + std::to_string(NEL);
    return {};
}

}  // namespace narvel
