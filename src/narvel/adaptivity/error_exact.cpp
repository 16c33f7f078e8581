// error_, error_t, error_q: the error of the discrete solution against the exact solution (or
// its norm) over one element; soleval_em_t, soleval_em_q: the discrete solution at a master
// point; cal_err_q: a weighted norm of coefficients given at other orders on a quadrilateral.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;


// The quadrature tables bound the orders that can be integrated: ends the run naming the
// element and its orders when an order lies outside 1..MAXORDER.
void check_reach(std::string_view ROUT, int NEL, bool tri, rt::fvec<const int> NORDER, int MAXORDER) {
    // A triangle carries three side orders and one middle order, a quadrilateral four side orders
    // and one middle entry, so the middle entry is the last of nn.
    const int nn = tri ? 4 : 5;
    bool ok = true;
    for (int k = 1; k <= nn - 1; ++k) ok = ok && NORDER(k) >= 1 && NORDER(k) <= MAXORDER;
    if (tri) {
        ok = ok && NORDER(4) >= 1 && NORDER(4) <= MAXORDER;
    } else {
        // The quadrilateral's middle entry packs two orders into one integer, so it has to be
        // split before either can be held against MAXORDER.
        int h = 0, v = 0;
        decode(NORDER(5), h, v);
        ok = ok && NORDER(5) > 0 && h >= 1 && h <= MAXORDER && v >= 1 && v <= MAXORDER;
    }
    if (ok) return;
    std::string orders;
    for (int k = 1; k <= nn; ++k) orders += " " + std::to_string(NORDER(k));
    rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " OF ORDERS" + orders + " IS BEYOND THE QUADRATURE TABLES"));
}

// Maps master point XI to X with the geometry shape functions, then evaluates the field there.
// With IFLAG 0 only X is set, and RJAC, ZSOLAP and ZCURL keep the caller's values. ZDOF must list
// the E coefficients first and the P coefficients after them, in the numbering of NORDER. The
// shape functions land in the shared error_exact_work, so each call overwrites those of the one
// before.
template <bool TRI>
void soleval(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
             rt::fvec<const zc> ZDOF, int IFLAG, std::array<double, 3>& X, double& RJAC, std::array<zc, 3>& ZSOLAP,
             zc& ZCURL) {
    ErrorExactWork& w = error_exact_work;
    auto* f = TRI ? &shape2tem : &shape2qem;
    f(XI, NORDER, w.NRDOFG, w.VSHAPG.view(), w.DVSHAPG.view(), w.NRDOFP, w.VSHAPP.view(), w.DVSHAPP.view(), w.NRDOFE,
      w.NRDOFET, w.NRDOFEN, w.NRDOFEB, w.VSHAPE.view(), rt::farr3<double>(w.DVSHAPE.data(), 2, 2, kMaxShapeE));
    // The Jacobian entry jmn is d x_m / d xi_n, summed over the same geometry functions that give
    // the point itself.
    double x1 = 0, x2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int k = 1; k <= w.NRDOFG; ++k) {
        const double a = XNOD(1, k), b = XNOD(2, k);
        x1 += a * w.VSHAPG(k), x2 += b * w.VSHAPG(k);
        j11 += a * w.DVSHAPG(1, k), j12 += a * w.DVSHAPG(2, k);
        j21 += b * w.DVSHAPG(1, k), j22 += b * w.DVSHAPG(2, k);
    }
    X = {x1, x2, 0.0};
    if (IFLAG == 0) return;
    // RJAC is a divisor below, so a degenerate element with a zero determinant gives no finite
    // field. Example: x1 = 2 xi1, x2 = 3 xi2 gives RJAC = 6, d11 = 1/2, d22 = 1/3.
    RJAC = j11 * j22 - j12 * j21;
    // DXIDX(n, m) = d xi_n / d x_m.
    const double d11 = j22 / RJAC, d12 = -j12 / RJAC, d21 = -j21 / RJAC, d22 = j11 / RJAC;
    // E functions transform with the transposed inverse Jacobian, which keeps tangential
    // components continuous across sides. Their curl only needs division by RJAC, done once after
    // the sum, and the scalar P part needs no factor.
    zc e1 = 0.0, e2 = 0.0, curl = 0.0, p = 0.0;
    for (int i = 1; i <= w.NRDOFE; ++i) {
        const zc z = ZDOF(i);
        const double a = w.VSHAPE(1, i), b = w.VSHAPE(2, i);
        e1 += (d11 * a + d21 * b) * z;
        e2 += (d12 * a + d22 * b) * z;
        curl += (w.DVSHAPE(1, 2, i) - w.DVSHAPE(2, 1, i)) * z;
    }
    for (int j = 1; j <= w.NRDOFP; ++j) p += w.VSHAPP(j) * ZDOF(w.NRDOFE + j);
    ZSOLAP = {e1, e2, p};
    ZCURL = curl / RJAC;
}

// One quadrature point of error_t / error_q: the weight W (without the Jacobian) at the master
// point XI, added into ERRE and ERRCURL.
template <bool TRI>
void add_point(const std::array<double, 2>& XI, double W, int NP, double& ERRE, double& ERRCURL) {
    // NORDER, XNOD and ZDOF are read from the shared work, so gather must have run for this
    // element first.
    ErrorExactWork& w = error_exact_work;
    std::array<double, 3> X{};
    double RJAC = 0;
    std::array<zc, 3> ZSOLAP{};
    zc ZCURL = 0.0;
    soleval<TRI>(XI, rt::fvec<const int>(w.NORDER.data(), TRI ? 4 : 5), std::as_const(w.XNOD).view(),
                 rt::fvec<const zc>(w.ZDOF.data(), kMaxElementDofs), 1, X, RJAC, ZSOLAP, ZCURL);
    auto& D = cder1.ZDER;
    // With ICNORM 1 the exact values are zeroed, which turns the error into the norm of the
    // discrete solution itself.
    if (cnorm.ICNORM == 1) {
        for (int k = 1; k <= 8; ++k) D(k) = 0.0;
    } else {
        // The call is made for the derivatives it leaves in cder1.ZDER, which D refers to; its
        // four output arguments are dropped.
        const std::array<double, 2> RT = {1.0, 0.0};
        zc ZET, ZDETDS, ZC, ZEN;
        exactem(rt::fvec<const double>(X.data(), 3), rt::fvec<const double>(RT.data(), 2), ZET, ZDETDS, ZC, ZEN);
    }
    // D(1) and D(2) are compared with the E components, D(4) - D(6) with the discrete curl. The P
    // component does not enter.
    const double D1 = std::abs(D(1) - ZSOLAP[0]), D2 = std::abs(D(2) - ZSOLAP[1]);
    const double DC = std::abs(ZCURL - (D(4) - D(6)));
    const double wt = W * RJAC;
    // The sums hold NP-th powers and no root is taken, so element contributions can be added up.
    // Example: D1 = 3, D2 = 4, NP = 2 adds 25 times wt.
    ERRE += wt * (ipow(D1, NP) + ipow(D2, NP));
    ERRCURL += wt * ipow(DC, NP);
}

// NORDER, geometry and local solution of element NEL into the working arrays.
void gather(int NEL) {
    // The arrays are shared by successive elements and cleared first, so entries beyond this
    // element's own counts cannot carry over from the previous one.
    ErrorExactWork& w = error_exact_work;
    w.NORDER.fill(0);
    findap(NEL, w.NORDER);
    w.XNOD.fill(0.0);
    constraint_services().nodcor(NEL, w.XNOD.view());
    w.ZDOF.fill(0.0);
    solelmem(NEL, rt::fvec<zc>(w.ZDOF.data(), kMaxElementDofs));
}

}  // namespace

void soleval_em_t(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                  rt::fvec<const zc> ZDOF, int IFLAG, std::array<double, 3>& X, double& RJAC, std::array<zc, 3>& ZSOLAP,
                  zc& ZCURL) {
    soleval<true>(XI, NORDER, XNOD, ZDOF, IFLAG, X, RJAC, ZSOLAP, ZCURL);
}

void soleval_em_q(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                  rt::fvec<const zc> ZDOF, int IFLAG, std::array<double, 3>& X, double& RJAC, std::array<zc, 3>& ZSOLAP,
                  zc& ZCURL) {
    soleval<false>(XI, NORDER, XNOD, ZDOF, IFLAG, X, RJAC, ZSOLAP, ZCURL);
}

void error_t(int NEL, int NP, double& ERRE, double& ERRCURL) {
    gather(NEL);
    const rt::fvec<const int> NORDER(error_exact_work.NORDER.data(), 4);
    // The rule follows the middle node's order only; IRULTRI holds orders up to 9.
    check_reach("error_t", NEL, true, NORDER, 7);
    // The order limit of 7 keeps this index at 9 or below, so check_reach has to come before the
    // lookup.
    const int r = cintr.IRULTRI(NORDER(4) + 2);
    ERRE = 0.0;
    ERRCURL = 0.0;
    for (int l = 1; l <= cintr.NPTRI(r); ++l) {
        const std::array<double, 2> XI = {cintr.XIGAUSS(2, l, r), cintr.XIGAUSS(3, l, r)};
        // The factor 0.5 is the area of the master triangle; add_point supplies the Jacobian.
        add_point<true>(XI, 0.5 * cintr.WAGAUSS(l, r), NP, ERRE, ERRCURL);
    }
}

void error_q(int NEL, int NP, double& ERRE, double& ERRCURL) {
    gather(NEL);
    const rt::fvec<const int> NORDER(error_exact_work.NORDER.data(), 5);
    // NORDH + 3 and NORDV + 3 Gauss points: the tables hold rules of up to 10.
    check_reach("error_q", NEL, false, NORDER, 7);
    int NORDH = 0, NORDV = 0;
    decode(NORDER(5), NORDH, NORDV);
    // The rule may differ by direction: orders 2 and 4 give 5 by 7 points, and the limit of 7
    // gives 10.
    const int n1 = NORDH + 3, n2 = NORDV + 3;
    ERRE = 0.0;
    ERRCURL = 0.0;
    for (int l1 = 1; l1 <= n1; ++l1)
        for (int l2 = 1; l2 <= n2; ++l2) {
            const std::array<double, 2> XI = {cint.XIGAUS(l1, n1), cint.XIGAUS(l2, n2)};
            add_point<false>(XI, cint.WAGAUS(l1, n1) * cint.WAGAUS(l2, n2), NP, ERRE, ERRCURL);
        }
}

void error_(int NEL, int NP, double& ERRE, double& ERRCURL) {
    const auto& ds = data_structure2D;
    // The range is tested before ELEMS is indexed for the type.
    if (NEL < 1 || NEL > ds.ELEMS.size()) rt::fail_run(rt::fmt::free("error: THERE IS NO ELEMENT", NEL));
    const auto& type = ds.ELEMS(NEL).type;
    if (type == "trian") return error_t(NEL, NP, ERRE, ERRCURL);
    if (type == "quadr") return error_q(NEL, NP, ERRE, ERRCURL);
    rt::fail_run(rt::fmt::free("error: ELEMENT", NEL, " OF TYPE '" + type.str() + "' IS NEITHER A TRIANGLE NOR A QUADRILATERAL"));
}

// Integrates caller-supplied coefficients ZDOFM, numbered for NORDERM, over the geometry of
// element NEL. The stored solution is not read, so gather is not used. ERRM is returned as a sum
// of NP-th powers, without a root.
void cal_err_q(int NP, int NEL, rt::fvec<const int> NORDERM, rt::fvec<const zc> ZDOFM, double& ERRM) {
    ErrorExactWork& w = error_exact_work;
    w.NORDER.fill(0);
    findap(NEL, w.NORDER);
    w.XNOD.fill(0.0);
    constraint_services().nodcor(NEL, w.XNOD.view());
    // NORDHM + 2 Gauss points (at most 10) and the shape functions (orders up to 8).
    check_reach("cal_err_q", NEL, false, NORDERM, kMaxOrderQem);

    // The geometry laid out for the orders NORDERM: vertices, the sides' first columns, the
    // middle node's rows; every other column zero.
    w.XNODM.fill(0.0);
    auto copy = [&](int from, int to) {
        for (int i = 1; i <= 3; ++i) w.XNODM(i, to) = w.XNOD(i, from);
    };
    for (int k = 1; k <= 4; ++k) copy(k, k);
    // Both offsets start after the four vertices and then run separately through the two layouts.
    int from = 4, to = 4;
    for (int k = 1; k <= 4; ++k) {
        // A side of order p owns p - 1 columns. Going from order 3 to 4 on the first side copies
        // columns 5 and 6, leaves 7 zero, and moves from to 6 and to to 7. Each offset advances by
        // its own full count, even where fewer columns were copied, or later sides would be
        // misplaced.
        const int na = std::max(w.NORDER[static_cast<std::size_t>(k - 1)] - 1, 0), nm = std::max(NORDERM(k) - 1, 0);
        for (int j = 1; j <= std::min(na, nm); ++j) copy(from + j, to + j);
        from += na, to += nm;
    }
    int NORDH = 0, NORDV = 0, NORDHM = 0, NORDVM = 0;
    decode(w.NORDER[4], NORDH, NORDV);
    decode(NORDERM(5), NORDHM, NORDVM);
    // Middle columns run fastest in the vertical index, so the strides differ. With NORDV 3 and
    // NORDVM 4, the pair i = 2, j = 1 goes from offset 3 to offset 4. An order of 1 in either
    // direction leaves nothing to copy.
    for (int i = 1; i < std::min(NORDH, NORDHM); ++i)
        for (int j = 1; j < std::min(NORDV, NORDVM); ++j)
            copy(from + (i - 1) * (NORDV - 1) + j, to + (i - 1) * (NORDVM - 1) + j);

    zc ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    const double CMU = 1.0 / ZMU.real(), CEPS = ZEPS.real();

    ERRM = 0.0;
    const int n1 = NORDHM + 2, n2 = NORDVM + 2;
    for (int l1 = 1; l1 <= n1; ++l1)
        for (int l2 = 1; l2 <= n2; ++l2) {
            const std::array<double, 2> XI = {cint.XIGAUS(l1, n1), cint.XIGAUS(l2, n2)};
            std::array<double, 3> X{};
            double RJAC = 0;
            std::array<zc, 3> ZSOLVAL{};
            zc ZCURL = 0.0;
            // One order list drives both geometry and field here, which is why XNODM had to be
            // renumbered to NORDERM. IFLAG must be nonzero to get RJAC and the field.
            soleval_em_q(XI, NORDERM, std::as_const(w.XNODM).view(), ZDOFM, 1, X, RJAC, ZSOLVAL, ZCURL);
            const double WA1 = cint.WAGAUS(l1, n1), WA2 = cint.WAGAUS(l2, n2);
            ERRM += WA1 * WA2 * RJAC *
                    ((ipow(std::abs(ZSOLVAL[0]), NP) + ipow(std::abs(ZSOLVAL[1]), NP)) * CMU +
                     ipow(std::abs(ZCURL), NP) * CEPS);
        }
}

}  // namespace narvel
