// affelem: element matrices of affine elements from master matrices.
#include <algorithm>
#include <array>
#include <complex>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/retired/affine.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/retired/work.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace integrals_detail;

constexpr std::string_view kAffelemRout = "AFFELEM";


// Adds the integrands at master point XI with weight W to the tables of KIND (the map is the
// identity: the E functions and P gradients are the master ones, the determinant 1).
void add_point(int kind, const std::array<double, 2>& XI, double W, const gutil::Trace& t) {
    // Evaluates the shape functions into the shared work area from the element data that masters
    // has put in w.D, and accumulates. The tables must therefore be cleared before the first point
    // of a kind.
    AffelemWork& w = affelem_work;
    evaluate(w.D, XI, w.S);
    const Shapes& S = w.S;
    AffineMasters& T = caffine.KIND[static_cast<std::size_t>(kind - 1)];
    auto& G = caffine1.AGRAD[static_cast<std::size_t>(kind - 1)];
    if (t) {
        t.array("VSHAPG", S.VSHAPG, 1, S.NRDOFG);
        t.matrix("DVSHAPG", S.DVSHAPG.view(), 1, 2, 1, S.NRDOFG);
        t.array("VSHAPP", S.VSHAPP, 1, S.NRDOFP);
        t.matrix("DVSHAPP", S.DVSHAPP.view(), 1, 2, 1, S.NRDOFP);
        t.matrix("VSHAPE", S.VSHAPE.view(), 1, 2, 1, S.NRDOFE).stop();
    }
    const int NE = S.NRDOFE, NP = S.NRDOFP;
    for (int j = 1; j <= NE; ++j) {
        // The weight goes into the factor of function j, so each curl product carries it exactly
        // once.
        const double cj = (S.DVSHAPE(1, 2, j) - S.DVSHAPE(2, 1, j)) * W;
        for (int i = 1; i <= NE; ++i) {
            T.ACURL(i, j) += (S.DVSHAPE(1, 2, i) - S.DVSHAPE(2, 1, i)) * cj;
            for (int n = 1; n <= 2; ++n)
                for (int m = 1; m <= 2; ++m) T.AMASS(m, n, i, j) += S.VSHAPE(m, i) * S.VSHAPE(n, j) * W;
        }
    }
    for (int j = 1; j <= NP; ++j) {
        for (int i = 1; i <= NE; ++i)
            for (int n = 1; n <= 2; ++n)
                for (int m = 1; m <= 2; ++m) T.ACOUP(m, n, i, j) += S.VSHAPE(m, i) * S.DVSHAPP(n, j) * W;
        for (int i = 1; i <= NP; ++i)
            for (int n = 1; n <= 2; ++n)
                for (int m = 1; m <= 2; ++m) G(m, n, i, j) += S.DVSHAPP(m, i) * S.DVSHAPP(n, j) * W;
    }
}

// The master tables of one kind: 1 the quadrilateral (6 x 6 Gauss points), 2 the triangle
// (the rule that melemem takes for order 4).
void masters(int kind, const gutil::Trace& t) {
    // Describes the master element in w.D as if it were a mesh element of order 4 everywhere, then
    // sums add_point over a quadrature rule. It shares w.D with the element branch of affelem,
    // which sets its own values again on each call.
    AffelemWork& w = affelem_work;
    ElementData& D = w.D;
    const bool quad = kind == 1;
    const char* name = quad ? "QUADRILATERAL" : "TRIANGLE";
    rt::term_write(std::string("   MASTER ELEMENT CALCULATIONS...") + name);
    D.triangle = !quad;
    // A quadrilateral's middle order 44 means 4 in both directions; a triangle's middle order is
    // the fourth entry, and its fifth is unused.
    D.NORDER = quad ? std::array<int, 5>{4, 4, 4, 4, 44} : std::array<int, 5>{4, 4, 4, 4, 0};
    celndofem(quad ? "quadr" : "trian", D.NORDER, D.NRDOFG, D.NRDOFP, D.NRDOFE);
    D.NRDOF = D.NRDOFE + D.NRDOFP;
    // Only the vertices get coordinates. The columns of higher order must be zero, or values left
    // by an earlier element would bend the identity map.
    D.XNOD.fill(0.0);
    const double vq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, vt[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int k = 1; k <= (quad ? 4 : 3); ++k) {
        D.XNOD(1, k) = quad ? vq[k - 1][0] : vt[k - 1][0];
        D.XNOD(2, k) = quad ? vq[k - 1][1] : vt[k - 1][1];
    }
    // add_point only adds, so without this a second IFLAG = 1 call would double the integrals.
    caffine.KIND[static_cast<std::size_t>(kind - 1)] = {};
    caffine1.AGRAD[static_cast<std::size_t>(kind - 1)] = {};
    if (t) {
        t.array("NORDER", D.NORDER, 1, quad ? 5 : 4);
        t.value("NRDOF", D.NRDOF);
        t.matrix("XNOD", D.XNOD.view(), 1, 2, 1, quad ? 4 : 3);
    }
    if (quad) {
        int NORDH = 0, NORDV = 0;
        decode(D.NORDER[4], NORDH, NORDV);
        // Two points more than the largest order in the direction: max(1, 4, 4, 4) + 2 = 6. Sides
        // 1 and 3 go with the horizontal order, sides 2 and 4 with the vertical one.
        const int NINTH = std::max({1, NORDH, D.NORDER[0], D.NORDER[2]}) + 2;
        const int NINTV = std::max({1, NORDV, D.NORDER[1], D.NORDER[3]}) + 2;
        if (t) {
            t.value("NORDH", NORDH);
            t.value("NORDV", NORDV);
            t.value("NINTH", NINTH);
            t.value("NINTV", NINTV);
        }
        for (int L1 = 1; L1 <= NINTH; ++L1)
            for (int L2 = 1; L2 <= NINTV; ++L2) {
                const std::array<double, 2> XI = {cint.XIGAUS(L1, NINTH), cint.XIGAUS(L2, NINTV)};
                const double WA1 = cint.WAGAUS(L1, NINTH), WA2 = cint.WAGAUS(L2, NINTV);
                if (t) {
                    t.value("L1", L1);
                    t.value("L2", L2);
                    t.array("XI", XI, 1, 2);
                    t.value("WA1", WA1);
                    t.value("WA2", WA2);
                }
                add_point(kind, XI, WA1 * WA2, t);
            }
    } else {
        const int rule = cintr.IRULTRI(kMaxpAffine + 1);
        for (int l = 1; l <= cintr.NPTRI(rule); ++l) {
            // Entries 2 and 3 of a point serve as its two master coordinates.
            const std::array<double, 2> XI = {cintr.XIGAUSS(2, l, rule), cintr.XIGAUSS(3, l, rule)};
            // The factor 0.5 is the area of the master triangle (0,0), (1,0), (0,1).
            const double WA = 0.5 * cintr.WAGAUSS(l, rule);
            if (t) {
                t.value("L", l);
                t.array("XI", XI, 1, 2);
                t.value("WA", WA);
            }
            add_point(kind, XI, WA, t);
        }
    }
    rt::term_write(std::string("...MASTER ELEMENT CALCULATIONS...") + name);
}

}  // namespace

// Works in two phases that share static tables: a call with IFLAG = 1 fills them and must come
// before any element call, which only reads them. NEL and ZALOC are not touched in the first
// phase. The work area is global too, so two calls must not overlap.
void affelem(int IFLAG, int NEL, int MAXDOF, rt::fmat<zc> ZALOC) {
    AffelemWork& w = affelem_work;
    if (IFLAG == 1) {
        const gutil::Trace t(gutil::routine<"affelem">, kAffelemRout);
        if (t) {
            t.value("NREQNS", data_structure2D.NREQNS);
            t.value("MAXDOF", MAXDOF);
        }
        // Only kinds that occur in the geometry model are computed, so an element of the other
        // kind would find no integrals in its tables.
        if (cgeom.NRRECTA > 0) masters(1, t);
        if (cgeom.NRTRIAN > 0) masters(2, t);
        return;
    }

    constexpr std::string_view R1 = "AFFELEM1";
    const gutil::Trace t(gutil::routine<"affelem1">, R1);
    ElementData& D = w.D;
    const auto type = data_structure2D.ELEMS(NEL).type.view();
    D.triangle = type.substr(0, 5) != "quadr";
    // Clears the fifth order, which would otherwise keep a previous quadrilateral's value when the
    // element is a triangle.
    D.NORDER.fill(0);
    findap(NEL, D.NORDER);
    if (D.triangle) {
        // Every order indexes the tables: a side above 4 would reach past them as well.
        const int top = std::max({D.NORDER[0], D.NORDER[1], D.NORDER[2], D.NORDER[3]});
        if (top > kMaxpAffine) rt::fail_run(rt::fmt::free("AFFELEM: MAXP TOO SMALL: ", kMaxpAffine, top));
    } else {
        int h = 0, v = 0;
        decode(D.NORDER[4], h, v);
        // Each direction is checked with the sides that run along it: a middle order of 34 with
        // sides 2, 4, 2, 4 gives MH = 3 and MV = 4 and passes, while 35 gives MV = 5 and stops.
        const int MH = std::max({1, h, D.NORDER[0], D.NORDER[2]}), MV = std::max({1, v, D.NORDER[1], D.NORDER[3]});
        if (MH > kMaxpAffine || MV > kMaxpAffine)
            rt::fail_run(rt::fmt::free("AFFELEM: MAXP TOO SMALL: ", kMaxpAffine, MH, MV));
    }
    const rt::fvec<const int> nord(D.NORDER.data(), D.triangle ? 4 : 5);
    // IE and IP map the element's local functions to their places in the order 4 tables. The order
    // check above must come first, since a larger order would give places outside the blocks.
    affselec(D.triangle ? "trian" : "quadr", kMaxpAffine, nord, w.IE.view(), w.IP.view());
    celndofem(D.triangle ? "trian" : "quadr", nord, D.NRDOFG, D.NRDOFP, D.NRDOFE);
    const int NE = D.NRDOFE, NP = D.NRDOFP, NRDOF = NE + NP;
    // Checked before anything is written to ZALOC, because the loops below fill NRDOF rows and
    // columns.
    if (NRDOF > MAXDOF || ZALOC.ld() < MAXDOF)
        rt::fail_run(rt::fmt::free("AFFELEM: ELEMENT", NEL, " HAS", NRDOF, " DEGREES OF FREEDOM, MAXDOF =", MAXDOF));
    constraint_services().nodcor(NEL, D.XNOD.view());

    // The Jacobian from the vertices.
    const int third = D.triangle ? 3 : 4;
    // The columns are the edges that leave vertex 1. A quadrilateral's vertex 3 is not read, so
    // the element must be a parallelogram. Vertices (0,0), (2,0), (2,1), (0,1) give the diagonal
    // matrix (2, 1).
    for (int i = 1; i <= 2; ++i) {
        w.DXDXI(i, 1) = D.XNOD(i, 2) - D.XNOD(i, 1);
        w.DXDXI(i, 2) = D.XNOD(i, third) - D.XNOD(i, 1);
    }
    // Twice a triangle's signed area, or a parallelogram's whole one; 2 in the example above. The
    // negated test below also stops on a NaN.
    const double RJAC = w.DXDXI(1, 1) * w.DXDXI(2, 2) - w.DXDXI(2, 1) * w.DXDXI(1, 2);
    if (t) {
        t.value("NREQNS", data_structure2D.NREQNS);
        t.value("MAXDOF", MAXDOF);
        t.array("NORDER", D.NORDER, 1, D.triangle ? 4 : 5);
        t.value("NRDOF", NRDOF);
        t.matrix("XNOD", D.XNOD.view(), 1, 2, 1, third);
        t.matrix("DXDXI", w.DXDXI.view(), 1, 2, 1, 2);
    }
    // A clockwise element would give every integral the wrong sign, a degenerate one no inverse.
    if (!(RJAC > 0.0))
        rt::fail_run(rt::fmt::free("AFFELEM: ELEMENT", NEL, " IS CLOCKWISE OR DEGENERATE: JACOBIAN DETERMINANT", RJAC));
    // The 2 x 2 inverse by cofactors; for the example it is the diagonal matrix (0.5, 1).
    w.DXIDX(1, 1) = w.DXDXI(2, 2) / RJAC;
    w.DXIDX(1, 2) = -w.DXDXI(1, 2) / RJAC;
    w.DXIDX(2, 1) = -w.DXDXI(2, 1) / RJAC;
    w.DXIDX(2, 2) = w.DXDXI(1, 1) / RJAC;
    // The inverse Jacobian times its transpose, the diagonal matrix (0.25, 1) in the example.
    // Mapped E functions and P gradients both carry the inverse Jacobian, so this one matrix
    // serves the mass, coupling and gradient tables alike.
    for (int k = 1; k <= 2; ++k)
        for (int l = 1; l <= 2; ++l) w.DXIDX2(k, l) = w.DXIDX(k, 1) * w.DXIDX(l, 1) + w.DXIDX(k, 2) * w.DXIDX(l, 2);

    zc ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    const double OMEGA = comega.OMEGA;
    const zc ZCOEF1 = zc(1.0, 0.0) / ZMU;
    const zc ZCOEF2 = OMEGA * (OMEGA * ZEPS - ZSIGMA);
    if (t) {
        t.value("ZMU", ZMU);
        t.value("ZEPS", ZEPS);
        t.value("ZSIGMA", ZSIGMA);
        t.value("ZCOEF1", ZCOEF1);
        t.value("ZCOEF2", ZCOEF2);
    }

    const int kind = D.triangle ? 2 : 1;
    const AffineMasters& T = caffine.KIND[static_cast<std::size_t>(kind - 1)];
    const auto& AG = caffine1.AGRAD[static_cast<std::size_t>(kind - 1)];
    const auto& X2 = w.DXIDX2;
    // Replaces the quadrature: a physical dot product is the four master component products
    // weighted with DXIDX2. With (0.25, 1) on the diagonal this is 0.25 * entry(1,1) + entry(2,2).
    auto contract = [&](auto&& entry) {
        return X2(1, 1) * entry(1, 1) + X2(2, 1) * entry(2, 1) + X2(1, 2) * entry(1, 2) + X2(2, 2) * entry(2, 2);
    };
    const bool second = cidot.IDOT(2) == 1;
    const auto& F = cprecon.FACT;
    // Each mapped curl carries 1 / RJAC and the area element RJAC, which leaves the curl term
    // divided by RJAC once, while the mass term is multiplied by it. The second mode takes only
    // the real part of ZEPS in its mass term and does not use ZCOEF2.
    for (int j = 1; j <= NE; ++j) {
        const int J = w.IE(j);
        for (int i = 1; i <= NE; ++i) {
            const int I = w.IE(i);
            const double M = contract([&](int k, int l) { return T.AMASS(k, l, I, J); });
            const double K = T.ACURL(I, J);
            ZALOC(i, j) = second ? ZCOEF1 * K / RJAC + F(4) * OMEGA * OMEGA * ZEPS.real() * RJAC * M
                                 : ZCOEF1 * K / RJAC - ZCOEF2 * RJAC * M;
        }
    }
    for (int m = 1; m <= NP; ++m) {
        const int Pm = w.IP(m);
        for (int i = 1; i <= NE; ++i) {
            const double C = contract([&](int k, int l) { return T.ACOUP(k, l, w.IE(i), Pm); });
            const zc ep = second ? zc(0.0) : F(1) * ZEPS * RJAC * C;
            // In the second mode the coupling blocks are set to zero explicitly, so that nothing
            // left in ZALOC couples E and p. Otherwise the lower block is F(3) times the upper
            // one, which already contains F(1).
            ZALOC(i, NE + m) = ep;
            ZALOC(NE + m, i) = second ? zc(0.0) : F(3) * ep;
        }
        const double fpp = second ? F(5) : F(2);
        for (int n = 1; n <= NP; ++n) {
            const double G = contract([&](int k, int l) { return AG(k, l, Pm, w.IP(n)); });
            // Added, unlike the other blocks, so the caller must have put zero or a term of its
            // own here before the call.
            ZALOC(NE + m, NE + n) += fpp * ZEPS * RJAC * G;
        }
    }

    if (t) {
        rt::term_write("E x E");
        t.matrix("ZALOC", ZALOC, 1, NE, 1, NE);
        rt::term_write("E x p");
        t.matrix("ZALOC", ZALOC, 1, NE, NE + 1, NRDOF);
        rt::term_write("p x E");
        t.matrix("ZALOC", ZALOC, NE + 1, NRDOF, 1, NE);
        rt::term_write("p x p");
        t.matrix("ZALOC", ZALOC, NE + 1, NRDOF, NE + 1, NRDOF).stop();
    }
}

}  // namespace narvel
