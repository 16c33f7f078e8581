// bcoeff0: the normal flux of the current solution at the current point of a side.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// Receives the whole output of mcoeff. Only the A arrays, RHX and RHY enter the flux; the others
// are there because the call fills them too.
struct Bcoeff0Coefficients {
    rt::Arr2<double, kMxeqns, kMxeqns> A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, kMxeqns> RH, RHX, RHY;
};

}  // namespace

// Sums the solution and its derivatives from cpreso.uelnew and the functions in cbelem, gets the
// coefficients at (X, Y), and projects the flux on the normal (ANX, ANY). The caller must have set
// cbelem and cpreso.NDOF for this point.
void bcoeff0(int /*NEL*/, double ANX, double ANY, double /*TX*/, double /*TY*/, rt::fvec<double> FLUXN, double X,
             double Y) {
    const gutil::Trace t(gutil::routine<"bcoeff0">, "BCOEFF0");
    t.value("NEL0", cpreso.NEL);
    const int NRQ = ceqsys.NREQNS;
    const int NDOF = cpreso.NDOF;
    for (int i = 1; i <= NDOF; ++i) {
        // Copied ahead of the mcoeff call, since element_point_of_blocks takes no arguments and
        // can learn of the point only through shared blocks.
        cmelem.PHI(i) = cbelem.PHI(i);
        cmelem.PHIX(i) = cbelem.PHIX(i);
        cmelem.PHIY(i) = cbelem.PHIY(i);
    }
    rt::Arr1<double, kMxeqns> U, UX, UY;
    for (int k = 1; k <= NRQ; ++k)
        for (int i = 1; i <= NDOF; ++i) {
            // The sums rely on U, UX and UY starting at zero.
            U(k) += cpreso.uelnew(i, k) * cbelem.PHI(i);
            UX(k) += cpreso.uelnew(i, k) * cbelem.PHIX(i);
            UY(k) += cpreso.uelnew(i, k) * cbelem.PHIY(i);
        }
    t.array("CVECT", U, 1, NRQ).array("CVECTX", UX, 1, NRQ).array("CVECTY", UY, 1, NRQ);

    Bcoeff0Coefficients c;
    coeff_services().mcoeff(kMxeqns, X, Y, element_point_of_blocks(), c.A11.view(), c.A12.view(), c.A21.view(),
                            c.A22.view(), c.B1.view(), c.B2.view(), c.D1.view(), c.D2.view(), c.C.view(), c.RH.view(),
                            c.RHX.view(), c.RHY.view());
    for (int k = 1; k <= NRQ; ++k) {
        // With A11 = 2, UX = 3, RHX = 1 and the rest zero, fx is 5, and the normal (1, 0) gives a
        // flux of 5.
        double fx = -c.RHX(k), fy = -c.RHY(k);
        for (int l = 1; l <= NRQ; ++l) {
            fx += c.A11(k, l) * UX(l) + c.A12(k, l) * UY(l);
            fy += c.A21(k, l) * UX(l) + c.A22(k, l) * UY(l);
        }
        FLUXN(k) = ANX * fx + ANY * fy;
    }
    t.array("FLUXN", FLUXN, 1, NRQ);
}

}  // namespace bostra
