// melemb: the interior integrals of the local enriched problem: the load minus the form applied
// to the current solution against each enriched function, and the form on the enriched
// functions.
#include <algorithm>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"

namespace bostra {

// Integrates over the master square by a tensor Gauss rule, adding each point's share to the load
// and the matrix. At a point the functions come first, then the current solution from them, then
// the coefficients, and last the sums over equations and functions. The element must already be in
// cpreso, and since A and RHS are only added to, the caller clears them beforehand, as reserest
// does.
void melemb(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int /*LDA*/, rt::fmat<double> A,
            rt::fvec<double> RHS) {
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    // Side orders 1, 3, 2, 4 give 6 points each way; the middle order does not count. Side order 8
    // gives 10, the most that the blocks of kSquarePoints hold.
    const int NG = std::max({1, NORD(5), NORD(6), NORD(7), NORD(8)}) + 2;
    const rt::fmat<const double> UEL = cpreso.uelnew.view();
    auto& S = cmelemb;
    InteriorCoefficients k;
    for (int IJNT = 1; IJNT <= NG; ++IJNT)
        for (int IINT = 1; IINT <= NG; ++IINT) {
            // IINT runs fastest: with NG = 4, IINT = 3 and IJNT = 2 give p = 7.
            const int p = (IJNT - 1) * NG + IINT;
            const double xi = cint.XG(IINT, NG), eta = cint.XG(IJNT, NG);
            const rt::fvec<double> PHI = S.PHI.view().col(p), PHIX = S.PHIX.view().col(p), PHIY = S.PHIY.view().col(p);
            const rt::fvec<double> PSI = S.PSI.view().col(p), PSIX = S.PSIX.view().col(p), PSIY = S.PSIY.view().col(p);
            const rt::fvec<double> U = S.U.view().col(p), UX = S.UX.view().col(p), UY = S.UY.view().col(p);
            estimator_point(NORD, NDOF, XYEL, xi, eta, S.X(p), S.Y(p), S.DETJ(p), PHI, PHIX, PHIY, PSI, PSIX, PSIY);
            solution_at(UEL, NRQ, NDOF, PHI, PHIX, PHIY, U, UX, UY);
            // interior_point leaves IJNT alone, so it is set here, before the coefficients are
            // evaluated for this point.
            cmelem.IJNT = IJNT;
            interior_point(IINT, xi, eta, NDOF, PHI, PHIX, PHIY);
            k.call(S.X(p), S.Y(p));
            const double WDET = S.DETJ(p) * cint.WG2(IINT, IJNT, NG);

            for (int I = 1; I <= NRQ; ++I) {
                // The flux of the current solution against psi, psi_x and psi_y, for equation I.
                double f0 = k.RH(I), fx = k.RHX(I), fy = k.RHY(I);
                for (int L = 1; L <= NRQ; ++L) {
                    // The whole sum on the right is subtracted, so f0, fx and fy end as load minus
                    // form, the residual that drives the local problem.
                    f0 -= k.C(I, L) * U(L) + k.B1(I, L) * UX(L) + k.B2(I, L) * UY(L);
                    fx -= k.D1(I, L) * U(L) + k.A11(I, L) * UX(L) + k.A12(I, L) * UY(L);
                    fy -= k.D2(I, L) * U(L) + k.A21(I, L) * UX(L) + k.A22(I, L) * UY(L);
                }
                // Unknowns are grouped by equation: with NB = 5, function 3 of equation 2 is row
                // 8.
                for (int K = 1; K <= NB; ++K) RHS((I - 1) * NB + K) += WDET * (f0 * PSI(K) + fx * PSIX(K) + fy * PSIY(K));
                for (int L = 1; L <= NRQ; ++L) {
                    const double c = k.C(I, L), b1 = k.B1(I, L), b2 = k.B2(I, L), d1 = k.D1(I, L), d2 = k.D2(I, L);
                    const double a11 = k.A11(I, L), a12 = k.A12(I, L), a21 = k.A21(I, L), a22 = k.A22(I, L);
                    for (int M = 1; M <= NB; ++M) {
                        // g0, gx and gy hold all that depends on the trial function M, weight
                        // included, so the loop over K must not apply WDET again.
                        const double g0 = WDET * (c * PSI(M) + b1 * PSIX(M) + b2 * PSIY(M));
                        const double gx = WDET * (d1 * PSI(M) + a11 * PSIX(M) + a12 * PSIY(M));
                        const double gy = WDET * (d2 * PSI(M) + a21 * PSIX(M) + a22 * PSIY(M));
                        // The column belongs to the trial pair (L, M) and the row to the test pair
                        // (I, K); swapping them would transpose the matrix, which need not be
                        // symmetric.
                        const int col = (L - 1) * NB + M;
                        for (int K = 1; K <= NB; ++K) A((I - 1) * NB + K, col) += PSI(K) * g0 + PSIX(K) * gx + PSIY(K) * gy;
                    }
                }
            }
        }
}

}  // namespace bostra
