// estimator_point, side_point, side_frame, solution_at: the point work of the estimator.
#include "bostra/estimators/hpint2/estimator_point.hpp"

#include <cmath>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

// Evaluates what an integral needs at one point, so that the assembly only has to weight and sum.
// The enriched derivatives are turned from xi, eta into x, y with celsize2, and side_frame reads
// celsize1, so elem_point has to map the same point before either block is used. The functions
// found here then feed solution_at, and interior_point or boundary_point copies them into the
// block of the current point.
void estimator_point(rt::fvec<const int> NORD, int NDOF, rt::fmat<const double> XYEL, double xi, double eta, double& X,
                     double& Y, double& DETJ, rt::fvec<double> PHI, rt::fvec<double> PHIX, rt::fvec<double> PHIY,
                     rt::fvec<double> PSI, rt::fvec<double> PSIX, rt::fvec<double> PSIY) {
    elem_point(NORD, NDOF, XYEL, xi, eta, X, Y, DETJ, PHI, PHIX, PHIY);
    rt::Arr1<double, 20> DXI, DETA;
    dshapb(NORD, xi, eta, DXI.view(), DETA.view());
    shapeb(NORD, xi, eta, PSI);
    // The scratch arrays of 20 suffice: dshapb stops the run for a middle order above 8, and order
    // 8 gives 2 * 8 + 3 = 19 functions.
    const int n = nrdofb(NORD(9));
    for (int k = 1; k <= n; ++k) {
        PSIX(k) = celsize2.XIX * DXI(k) + celsize2.ETAX * DETA(k);
        PSIY(k) = celsize2.XIY * DXI(k) + celsize2.ETAY * DETA(k);
    }
}

void side_point(int IS, double t, double& xi, double& eta) {
    // t grows with the free master coordinate on each side, so on sides 3 and 4 it runs against
    // the tangent of side_frame.
    xi = IS == 1 || IS == 3 ? t : (IS == 2 ? 1.0 : -1.0);
    eta = IS == 2 || IS == 4 ? t : (IS == 1 ? -1.0 : 1.0);
}

void side_frame(int IS, double& TX, double& TY, double& DS, double& NX, double& NY) {
    double tx = IS == 1 || IS == 3 ? celsize1.BXX : celsize1.BXY;
    double ty = IS == 1 || IS == 3 ? celsize1.BYX : celsize1.BYY;
    // Counter-clockwise travel goes towards falling xi on side 3 and falling eta on side 4. With
    // an identity map, side 3 turns (1, 0) into (-1, 0), and the normal becomes (0, 1), which
    // points out of the element.
    if (IS >= 3) {
        tx = -tx;
        ty = -ty;
    }
    DS = std::hypot(tx, ty);
    TX = tx / DS;
    TY = ty / DS;
    NX = TY;
    NY = -TX;
}

void solution_at(rt::fmat<const double> UEL, int NEQ, int NDOF, rt::fvec<const double> PHI,
                 rt::fvec<const double> PHIX, rt::fvec<const double> PHIY, rt::fvec<double> U, rt::fvec<double> UX,
                 rt::fvec<double> UY) {
    for (int L = 1; L <= 4; ++L) {
        double u = 0, ux = 0, uy = 0;
        // Columns of UEL past NEQ are not read, yet their results are still written as 0.
        if (L <= NEQ) {
            for (int k = 1; k <= NDOF; ++k) {
                u += UEL(k, L) * PHI(k);
                ux += UEL(k, L) * PHIX(k);
                uy += UEL(k, L) * PHIY(k);
            }
        }
        U(L) = u;
        UX(L) = ux;
        UY(L) = uy;
    }
}

namespace {

template <class Block>
void estimator_point_into(Block& b, int IINT, double xi, double eta, int NDOF, rt::fvec<const double> PHI,
                          rt::fvec<const double> PHIX, rt::fvec<const double> PHIY) {
    b.IINT = IINT;
    b.XI = xi;
    b.ETA = eta;
    // Entries past NDOF keep the values of an earlier point, so a reader of the block must stop at
    // NDOF.
    for (int l = 1; l <= NDOF; ++l) {
        b.PHI(l) = PHI(l);
        b.PHIX(l) = PHIX(l);
        b.PHIY(l) = PHIY(l);
    }
}

}  // namespace

void interior_point(int IINT, double xi, double eta, int NDOF, rt::fvec<const double> PHI, rt::fvec<const double> PHIX,
                    rt::fvec<const double> PHIY) {
    estimator_point_into(cmelem, IINT, xi, eta, NDOF, PHI, PHIX, PHIY);
}

void boundary_point(int IS, int IINT, double xi, double eta, int NDOF, rt::fvec<const double> PHI,
                    rt::fvec<const double> PHIX, rt::fvec<const double> PHIY) {
    cbelem.IS = IS;
    estimator_point_into(cbelem, IINT, xi, eta, NDOF, PHI, PHIX, PHIY);
}

void estimator_rule(std::string_view NAME, int NINTB) {
    if (NINTB > kSidePoints || NINTB < 1)
        rt::fail_in(NAME, {rt::fmt::free(NAME, ": A RULE OF", NINTB, " POINTS ALONG A SIDE, NOT 1 TO", kSidePoints)});
}

}  // namespace bostra
