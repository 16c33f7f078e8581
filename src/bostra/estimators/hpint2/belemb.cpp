// belemb: the boundary terms of the local enriched problem on the sides of the element that lie
// on the boundary of the domain, tested and varied by the side's own side function.
#include <algorithm>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"

namespace bostra {

namespace {

// The coefficient arrays of one boundary point, in the order the hook writes them.
struct BelembCoefficients {
    // The first letter after B belongs to the test function and the second to the solution: T is
    // the tangential derivative, U the value. BTU therefore pairs the derivative of the test
    // function with the value of the solution; GT and GU load its derivative and its value.
    rt::Arr2<double, kMxeqns, kMxeqns> BTT, BTU, BUT, BUU;
    rt::Arr1<double, kMxeqns> GT, GU;
};

// The sum of UEL(k, L) F(k), k = 1 .. NDOF, through the blank word.
double belemb_sum(rt::fmat<const double> UEL, int L, int NDOF, rt::fvec<const double> F) {
    // The block word is overwritten by the next call, so callers use the returned value.
    cblank.ACC = 0;
    for (int k = 1; k <= NDOF; ++k) cblank.ACC += UEL(k, L) * F(k);
    return cblank.ACC;
}

}  // namespace

// Adds to A and RHS without clearing them. NDOF and the solution coefficients come from cpreso,
// which must already hold element NEL.
void belemb(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int /*LDA*/, rt::fmat<double> A,
            rt::fvec<double> RHS) {
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    const rt::fmat<const double> UEL = cpreso.uelnew.view();
    rt::Arr1<int, 8> IBC;
    // Entries 5 to 8 tell the boundary sides from the shared ones: a zero at 4 + s leaves side s
    // to delemb1 and delemb2.
    decod2(NEL, 4, IBC.view());
    const auto& hooks = coeff_services();
    BelembCoefficients k;
    rt::Arr1<double, kSidePoints> XBND, WBND;
    rt::Arr1<double, kEnrichedFunctions> PSI, PSIX, PSIY;
    rt::Arr1<double, 4> U, UT;
    for (int s = 1; s <= 4; ++s) {
        if (IBC(4 + s) == 0) continue;
        int NINTB = 0;
        // The order is raised to at least 1 and then by one: order 0 asks for 2, order 3 for 4.
        // The hook sets NINTB, so it goes through estimator_rule before it bounds the loop.
        hooks.bointg(std::max(NORD(4 + s), 1) + 1, IBC(s), XBND.view(), WBND.view(), NINTB);
        estimator_rule("BELEMB", NINTB);
        for (int j = 1; j <= NINTB; ++j) {
            double xi = 0, eta = 0, X = 0, Y = 0, DETJ = 0;
            side_point(s, XBND(j), xi, eta);
            cbelem.IS = s;
            cbelem.IINT = j;
            cbelem.XI = xi;
            cbelem.ETA = eta;
            estimator_point(NORD, NDOF, XYEL, xi, eta, X, Y, DETJ, cbelem.PHI.view(), cbelem.PHIX.view(),
                            cbelem.PHIY.view(), PSI.view(), PSIX.view(), PSIY.view());
            double TX = 0, TY = 0, DS = 0, NX = 0, NY = 0;
            // side_frame receives the side number and no coordinates, so keep it after the
            // evaluation of the point.
            side_frame(s, TX, TY, DS, NX, NY);
            for (int L = 1; L <= NRQ; ++L) {
                U(L) = belemb_sum(UEL, L, NDOF, cbelem.PHI.view());
                UT(L) = TX * belemb_sum(UEL, L, NDOF, cbelem.PHIX.view()) + TY * belemb_sum(UEL, L, NDOF, cbelem.PHIY.view());
            }
            const double ps = PSI(s), pst = TX * PSIX(s) + TY * PSIY(s);
            hooks.bcoeff(NEL, kMxeqns, IBC(s), IBC(4 + s), X, Y, NX, NY, TX, TY, side_point_of_blocks(),
                         k.BTT.view(), k.BTU.view(), k.BUT.view(), k.BUU.view(), k.GT.view(), k.GU.view());
            const double W = WBND(j) * DS;
            for (int I = 1; I <= NRQ; ++I) {
                // Unknowns are grouped by equation in blocks of NB, and side s uses entry s of its
                // block: with NB = 5, equation 3 on side 2 is row 12.
                const int J = (I - 1) * NB + s;
                RHS(J) += W * (k.GU(I) * ps + k.GT(I) * pst);
                for (int L = 1; L <= NRQ; ++L) {
                    const double btt = k.BTT(I, L), btu = k.BTU(I, L), but = k.BUT(I, L), buu = k.BUU(I, L);
                    // The form at the current solution is moved to the right-hand side, so the
                    // local unknown is a correction to it. With W = 0.5, buu = 2, U = 3, ps = 1
                    // and pst = 0, RHS falls by 3 and A grows by 1.
                    RHS(J) -= W * (U(L) * (buu * ps + btu * pst) + UT(L) * (but * ps + btt * pst));
                    A(J, (L - 1) * NB + s) += W * (buu * ps * ps + (but + btu) * ps * pst + btt * pst * pst);
                }
            }
        }
    }
}

}  // namespace bostra
