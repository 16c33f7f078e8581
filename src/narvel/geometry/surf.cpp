// Value and gradient of a surface of the model, by its label.
#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

void surf(int NS, const double* X, double& F, double* DFDX) {
    const int i = cgeom.SURFPTR(1, NS);
    const int p = cgeom.SURFPTR(2, NS);
    int label = cgeom.IGEOM(i);
    if (label > 7 || label < 0) {
        rt::term_write(rt::fmt::free("SURF"));
        rt::term_write(rt::fmt::free("BAD LABEL OF SURFACE: LABEL=", label));
        label = 1;
    }
    // The parameters are copied: the kind routines may work on them in place.
    double a[3], b[3], c[3], r[2];
    auto copy3 = [](double* dst, int from) {
        for (int k = 0; k < 3; ++k) dst[k] = cgeomr.RGEOM(from + k);
    };
    switch (label) {
        case 2:
            copy3(a, p);
            copy3(b, p + 3);
            copy3(c, p + 6);
            plane2(X, a, b, c, F, DFDX);
            break;
        case 3:
            copy3(a, p);
            sphere1(X, a, cgeomr.RGEOM(p + 3), F, DFDX);
            break;
        case 4:
            copy3(a, p);
            copy3(b, p + 3);
            cylinder1(X, a, b, cgeomr.RGEOM(p + 6), F, DFDX);
            break;
        case 5:
            a[0] = a[1] = a[2] = 0.0;
            pointr(cgeom.IGEOM(i + 1), a);
            copy3(b, p);
            plane1(X, a, b, F, DFDX);
            break;
        case 6:
            a[0] = a[1] = a[2] = 0.0;
            pointr(cgeom.IGEOM(i + 1), a);
            copy3(b, p);
            copy3(c, p + 3);
            plane2(X, a, b, c, F, DFDX);
            break;
        case 7:
            copy3(a, p);
            copy3(b, p + 3);
            r[0] = cgeomr.RGEOM(p + 6);
            r[1] = cgeomr.RGEOM(p + 7);
            cone1(X, a, b, r, F, DFDX);
            break;
        default:  // 0 and 1: a plane through a point with a normal vector
            copy3(a, p);
            copy3(b, p + 3);
            plane1(X, a, b, F, DFDX);
            break;
    }
}

}  // namespace narvel
