// soleval1, solevalu: the flow state at a point of an element.
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Interpolates the state, or the state and its gradient, from element coefficients and shape
// values. Each component is summed in a local before it is stored. With NDOF below 1 the
// components become zero; with NREQNS below 1 nothing is written.
void soleval1(int NREQNS, int NDOF, rt::fmat<const double> UEL, rt::fvec<const double> V, rt::fvec<double> CVECT) {
    for (int i = 1; i <= NREQNS; ++i) {
        double s = 0;
        for (int l = 1; l <= NDOF; ++l) s += V(l) * UEL(l, i);
        CVECT(i) = s;
    }
}

void solevalu(int NREQNS, int NDOF, rt::fmat<const double> UEL, rt::fvec<const double> V, rt::fvec<const double> VX,
              rt::fvec<const double> VY, rt::fvec<double> CVECT, rt::fvec<double> CVECTX, rt::fvec<double> CVECTY) {
    const gutil::Trace t(gutil::routine<"solevalu">, "SOLEVALU");
    t.value("NREQNS", NREQNS).value("NDOF", NDOF);
    // Traces the inputs only when both index ranges are non-empty.
    if (NDOF >= 1 && NREQNS >= 1) {
        t.matrix("UEL", UEL, 1, NDOF, 1, NREQNS).array("V", V, 1, NDOF).array("VX", VX, 1, NDOF);
        t.array("VY", VY, 1, NDOF);
    }
    // One pass over a column of UEL serves the value and both derivatives, so VX and VY must
    // already be derivatives in x and y, not in the element's own coordinates.
    for (int i = 1; i <= NREQNS; ++i) {
        double s = 0, sx = 0, sy = 0;
        for (int l = 1; l <= NDOF; ++l) {
            const double u = UEL(l, i);
            s += V(l) * u;
            sx += VX(l) * u;
            sy += VY(l) * u;
        }
        CVECT(i) = s;
        CVECTX(i) = sx;
        CVECTY(i) = sy;
    }
    if (NREQNS >= 1) {
        t.array("CVECT", CVECT, 1, NREQNS).array("CVECTX", CVECTX, 1, NREQNS).array("CVECTY", CVECTY, 1, NREQNS);
    }
}

}  // namespace bostra
