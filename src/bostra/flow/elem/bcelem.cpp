// bcelem: the boundary terms of an element's sides on the boundary of the domain, from the
// rule and the coefficients that the problem's hooks give along each side.
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Adds an element's boundary integrals to its matrix and load, side by side and point by point.
// For each side with a nonzero kind, one hook gives the quadrature rule. At each point the shape
// functions and the map are evaluated, the unit tangent and normal are formed, and a second hook
// turns them into coefficients. The current side and point travel to that hook through the shared
// block cbelem, so they must be stored before it is called. Only functions belonging to the side
// receive terms. The optional rewriting of the wall rows comes last, on the finished sums.
inline constexpr int kBcelemPoints = 10;  // the longest rule of a side

// The coefficient arrays of one boundary point, as the hook writes them.
struct BcelemCoefficients {
    rt::Arr2<double, kMxeqns, kMxeqns> ATT, BT, PT, C;
    rt::Arr1<double, kMxeqns> GT, G;
};

// The local functions of side IS: its two vertices, then its own functions, which follow
// those of the sides before it. Returns their number.
int bcelem_side_functions(rt::fvec<const int> NORD, int IS, rt::Arr1<int, 11>& F) {
    // Side 4 closes the loop: 4 % 4 + 1 gives vertex 1.
    F(1) = IS;
    F(2) = IS % 4 + 1;
    // Functions 1 to 4 are the vertices, and a side of order p adds p - 1. With side orders 3, 2,
    // 4, 2, side 3 starts after 4 + 2 + 1 = 7, so its own functions are 8, 9 and 10. An order of 0
    // would count as -1 and shift every later side, so orders must be at least 1 here.
    int first = 4;
    for (int s = 1; s < IS; ++s) first += NORD(4 + s) - 1;
    const int nf = NORD(4 + IS) - 1;
    for (int m = 1; m <= nf; ++m) F(2 + m) = first + m;
    return 2 + nf;
}

// The rows of a wall side without penalty: for every side of kind 2, the rows of the side's
// functions become identity rows with load 0 in equations 2 and 3, and are scaled by EPSPENAL
// in equation 4.
void bcelem_wall_rows(rt::fvec<const int> NORD, rt::fvec<const int> KIND, int N, rt::fmat<double> XK,
                      rt::fvec<double> RHS) {
    const int NRQ = ceqsys.NREQNS;
    const int n = NRQ * N;
    rt::Arr1<int, 11> F;
    for (int IS = 1; IS <= 4; ++IS) {
        if (KIND(IS) != 2) continue;
        const int nf = bcelem_side_functions(NORD, IS, F);
        // Equation 1 is left as integrated.
        for (int e = 2; e <= NRQ; ++e)
            for (int m = 1; m <= nf; ++m) {
                const int row = (e - 1) * N + F(m);
                if (e <= 3) {
                    // The whole row is cleared across all equations before the diagonal is set; in
                    // the reverse order the 1 would be lost.
                    for (int col = 1; col <= n; ++col) XK(row, col) = 0.0;
                    XK(row, row) = 1.0;
                    RHS(row) = 0.0;
                } else {
                    for (int col = 1; col <= n; ++col) XK(row, col) *= cpenal.EPSPENAL;
                    RHS(row) *= cpenal.EPSPENAL;
                }
            }
    }
}

}  // namespace

// The side terms are added to what XK and RHS already hold, so the caller must have set both
// beforehand.
void bcelem(int NEL, rt::fvec<int> NORD, int N, rt::fmat<const double> XNOD, int /*LDIM*/, rt::fmat<double> XK,
            rt::fvec<double> RHS) {
    rt::Arr1<int, 8> KIND;
    decod2(NEL, 4, KIND);
    // The raised orders are written back into the caller's array. They keep the p - 1 counts of
    // bcelem_side_functions from going negative.
    for (int k = 5; k <= 9; ++k)
        if (NORD(k) < 1) NORD(k) = 1;
    const rt::fvec<const int> ORD(NORD.data(), NORD.size());
    const int NRQ = ceqsys.NREQNS;

    BcelemCoefficients k;
    rt::Arr1<double, kBcelemPoints> XBND, WBND;
    rt::Arr1<double, kMaxElementDofs> VS;  // derivatives along the side, by local function
    rt::Arr1<int, 11> F;
    // These are references into cbelem, so elem_point writes straight into the arrays that
    // side_point_of_blocks hands to the hook.
    auto& PHI = cbelem.PHI;
    auto& PHIX = cbelem.PHIX;
    auto& PHIY = cbelem.PHIY;
    const gutil::Trace t1 = gutil::Trace::word(8, "BCELEM", NEL);
    const auto& hooks = coeff_services();
    for (int IS = 1; IS <= 4; ++IS) {
        cbelem.IS = IS;
        if (KIND(IS) == 0) continue;
        int NINTB = 0;
        hooks.bointg(ORD(IS + 4), KIND(IS), XBND.view(), WBND.view(), NINTB);
        if (NINTB > kBcelemPoints)
            rt::fail_in("BCELEM", {rt::fmt::free("BCELEM: A RULE OF", NINTB, " POINTS ALONG A SIDE, MORE THAN",
                                                 kBcelemPoints)});
        const int nf = bcelem_side_functions(ORD, IS, F);
        for (int IINT = 1; IINT <= NINTB; ++IINT) {
            const double t = XBND(IINT);
            // The rule's coordinate t runs along increasing xi on sides 1 and 3 and increasing eta
            // on sides 2 and 4; the other coordinate is fixed at -1 or 1.
            const double xi = IS == 1 || IS == 3 ? t : (IS == 2 ? 1.0 : -1.0);
            const double eta = IS == 2 || IS == 4 ? t : (IS == 1 ? -1.0 : 1.0);
            cbelem.IINT = IINT;
            cbelem.XI = xi;
            cbelem.ETA = eta;
            double XA = 0, YA = 0, DETJ = 0;
            elem_point(ORD, N, XNOD, xi, eta, XA, YA, DETJ, PHI, PHIX, PHIY);
            // The tangent runs counter-clockwise round the element.
            double tx = IS == 1 || IS == 3 ? celsize1.BXX : celsize1.BXY;
            double ty = IS == 1 || IS == 3 ? celsize1.BYX : celsize1.BYY;
            // On sides 3 and 4 increasing t runs clockwise, so the tangent is reversed. Without
            // this the normal formed from it would point inward there.
            if (IS >= 3) {
                tx = -tx;
                ty = -ty;
            }
            // Length of side per unit of t: a straight side of length 3 with evenly spaced nodes
            // gives 1.5, as t spans 2.
            const double DS = std::hypot(tx, ty);
            const double XTANG = tx / DS, YTANG = ty / DS;
            // The tangent turned clockwise by a right angle: along the bottom of an upright
            // element (1, 0) gives (0, -1).
            const double XNORM = YTANG, YNORM = -XTANG;
            // VS is indexed by position m in F, whereas PHI, PHIX and PHIY are indexed by the
            // function number F(m).
            for (int m = 1; m <= nf; ++m) VS(m) = XTANG * PHIX(F(m)) + YTANG * PHIY(F(m));

            // The coefficient arrays are not cleared between points, so an entry the hook leaves
            // unwritten keeps its value from the point before.
            hooks.bcoeff(NEL, kMxeqns, KIND(IS), KIND(IS + 4), XA, YA, XNORM, YNORM, XTANG, YTANG,
                         side_point_of_blocks(), k.ATT.view(), k.BT.view(), k.PT.view(), k.C.view(), k.GT.view(),
                         k.G.view());
            if (t1) {
                t1.value("NEL", NEL).value("IS", IS).value("IINT", IINT).array("KIND", std::as_const(KIND).view(), 1, 8);
                t1.value("XA", XA).value("YA", YA);
                t1.matrix("ATT", k.ATT.view(), 1, NRQ, 1, NRQ).matrix("BT", k.BT.view(), 1, NRQ, 1, NRQ);
                t1.matrix("PT", k.PT.view(), 1, NRQ, 1, NRQ).matrix("C", k.C.view(), 1, NRQ, 1, NRQ);
                t1.array("GT", k.GT.view(), 1, NRQ).array("G", k.G.view(), 1, NRQ);
            }
            const double W = WBND(IINT) * DS;
            for (int j = 1; j <= NRQ; ++j)
                for (int i = 1; i <= NRQ; ++i) {
                    const double att = k.ATT(i, j), bt = k.BT(i, j), pt = k.PT(i, j), c = k.C(i, j);
                    if (att == 0.0 && bt == 0.0 && pt == 0.0 && c == 0.0) continue;
                    // Unknowns are grouped by equation: with N = 9, function 2 of equation 3 is
                    // row 18 + 2 = 20.
                    const int r0 = (i - 1) * N, c0 = (j - 1) * N;
                    for (int l = 1; l <= nf; ++l) {
                        const double u = PHI(F(l)), us = VS(l);
                        // The trial function's share is gathered once per column, split by whether
                        // it multiplies the test function's tangential derivative or its value.
                        const double cs = W * (att * us + bt * u);  // against v_s
                        const double cv = W * (pt * us + c * u);    // against v
                        for (int m = 1; m <= nf; ++m) XK(r0 + F(m), c0 + F(l)) += cs * VS(m) + cv * PHI(F(m));
                    }
                }
            for (int i = 1; i <= NRQ; ++i) {
                const double gt = W * k.GT(i), g = W * k.G(i);
                if (gt == 0.0 && g == 0.0) continue;
                const int r0 = (i - 1) * N;
                for (int m = 1; m <= nf; ++m) RHS(r0 + F(m)) += gt * VS(m) + g * PHI(F(m));
            }
        }
    }

    // This must follow the loop over all sides: a neighbouring side shares a corner function with
    // the wall, and its terms would otherwise be added to a finished identity row.
    if (cpenal.NOPENAL == 1) {
        if (cbcelem.NOPENAL_SAID == 0) {
            rt::term_write(rt::fmt::free("BCELEM: N O   P E N A L T Y !!!"));
            cbcelem.NOPENAL_SAID = 1;
        }
        bcelem_wall_rows(ORD, KIND, N, XK, RHS);
    }
    const gutil::Trace t2 = gutil::Trace::word(9, "BCELEM", NEL);
    if (t2) {
        for (int i = 1; i <= NRQ; ++i)
            for (int j = 1; j <= NRQ; ++j) {
                t2.value("NEL", NEL).value("IVAR1", i).value("IVAR2", j);
                // A view of the N x N block coupling equation i to component j, taken in place by
                // keeping XK's full leading dimension.
                t2.matrix("XK", rt::fmat<const double>(&XK((i - 1) * N + 1, (j - 1) * N + 1), XK.ld()), 1, N, 1, N);
                t2.array("RHS", RHS.from((i - 1) * N + 1), 1, N);
            }
    }
}

}  // namespace bostra
