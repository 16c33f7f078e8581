// interp: the solution of one element at one master point.
#include <array>
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/elements/work.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// Turns an element's local solution into one real number at a master point. Shape functions give
// the physical point first, because the cylinder field, the plane wave and the infinite-element
// routine all take it. The component code then picks the path: the cylinder field returns at once,
// an infinite element hands the sum to interpinf, and a finite element maps its E functions and
// sums them here. Arrays live in the shared interp_work and are overwritten from call to call, so
// calls must not overlap.
constexpr std::string_view kRout = "INTERP";


// The entry values and the shape functions (printed once the number of geometry dofs is
// known; nothing is printed in between).
void trace_shapes(const gutil::Trace& t, const std::array<double, 2>& XI, rt::fmat<const double> XNOD, int NRDOFG,
                  int NRDOFP, int NRDOFE, bool finite) {
    t.array("XI", XI, 1, 2).matrix("XNOD", XNOD, 1, 2, 1, NRDOFG).array("VSHAP", interp_work.VSHAP, 1, NRDOFG);
    // The infinite-element branch fills VSHAP alone; the P and E arrays may still hold an earlier
    // finite element's values.
    if (!finite) return;
    t.array("VSHAPP", interp_work.VSHAPP, 1, NRDOFP).matrix("VSHAPE", interp_work.VSHAPE.view(), 1, 2, 1, NRDOFE);
}

// The component of the incident plane wave that codes 6, -6, 7 and -7 add.
double addend(int ICOMP, zc ZE1, zc ZE2) {
    // Code 8 falls to the default because there the incident field is added as a complex number
    // before the modulus is taken.
    switch (ICOMP) {
        case 6: return ZE1.real();
        case -6: return ZE1.imag();
        case 7: return ZE2.real();
        case -7: return ZE2.imag();
        default: return 0.0;
    }
}

}  // namespace

void interp(int NEL, int& ICOMP, const std::array<double, 2>& XI, rt::fvec<const int> NORDER,
            rt::fmat<const double> XNOD, rt::fvec<const zc> ZSOL, std::array<double, 2>& XY, double& VALUE) {
    const gutil::Trace trace(gutil::routine<"interp">, kRout);
    InterpWork& w = interp_work;
    const bool finite = NEL > 0;

    // 1. The shape functions at XI.
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NINFEL = 0;
    if (finite) {
        const rt::FText<5>& type = data_structure2D.ELEMS(NEL).type;
        // Must come before the shape functions, which write into work arrays of fixed size.
        check_orders(type.view(), NORDER, "INTERP: ELEMENT", NEL);
        int NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
        const rt::farr3<double> DVSHAPE = w.DVSHAPE.view();
        if (type == "trian")
            shape2tem(XI, NORDER, NRDOFG, w.VSHAP.view(), w.DVSHAP.view(), NRDOFP, w.VSHAPP.view(), w.DVSHAPP.view(),
                      NRDOFE, NRDOFET, NRDOFEN, NRDOFEB, w.VSHAPE.view(), DVSHAPE);
        else
            shape2qem(XI, NORDER, NRDOFG, w.VSHAP.view(), w.DVSHAP.view(), NRDOFP, w.VSHAPP.view(), w.DVSHAPP.view(),
                      NRDOFE, NRDOFET, NRDOFEN, NRDOFEB, w.VSHAPE.view(), DVSHAPE);
    } else {
        auto& inf = infinite_services();
        // The ring position is kept for the interpinf calls further down. A side order of 2 gives
        // NRDOFG = 5 geometry functions.
        NINFEL = inf.infelnum(NEL);
        inf.shapeinf(XI, infelm.INFINF(1, NINFEL), NRDOFG, w.VSHAP.view());
    }
    if (trace) trace_shapes(trace, XI, XNOD, NRDOFG, NRDOFP, NRDOFE, finite);

    // 2. The physical point.
    XY = {0.0, 0.0};
    for (int k = 1; k <= NRDOFG; ++k) {
        XY[0] += w.VSHAP(k) * XNOD(1, k);
        XY[1] += w.VSHAP(k) * XNOD(2, k);
    }
    trace.array("XY", XY, 1, 2);

    // 3. The component: the cylinder field alone, or the plane-wave addend.
    const int m = ICOMP < 0 ? -ICOMP : ICOMP;
    // These codes need nothing but XY, and ICOMP has not been changed yet, so there is nothing to
    // restore.
    if (m == 4 || m == 5) {
        exactcyl(ICOMP, XY, VALUE);
        return;
    }
    zc ZE1 = 0.0, ZE2 = 0.0;
    // Codes 1 to 3 skip the plane wave, and so do not trigger its question about the direction of
    // propagation.
    if (m >= 6 && m <= 8) {
        zc ZH, ZE1X, ZE1Y, ZE2X, ZE2Y;
        infinite_services().planew(XY[0], XY[1], ZH, ZE1, ZE2, ZE1X, ZE1Y, ZE2X, ZE2Y);
    }
    // Must be taken before the code is shifted: after 6 has become 1, addend would return 0 and
    // the incident wave would be lost.
    const double UIMPOS = addend(ICOMP, ZE1, ZE2);
    const int ISAVE = ICOMP;
    // Maps the total-field codes to the plain components and keeps the sign, which selects the
    // real or imaginary part: 6 becomes 1, -7 becomes -2.
    if (m == 6 || m == 7) ICOMP = ICOMP > 0 ? ICOMP - 5 : ICOMP + 5;
    trace.value("ICOMP", ICOMP).value("ISAVE", ISAVE).value("UIMPOS", UIMPOS);
    if (!finite) trace.stop();
    // ICOMP is the caller's variable. If it stayed shifted, the next point evaluated with it would
    // lack the incident wave.
    const auto restore = [&] {
        if (m == 6 || m == 7) ICOMP = ISAVE;
    };

    if (!finite) {
        auto& inf = infinite_services();
        // The modulus needs both complex components, so interpinf is asked twice. Code 8 was not
        // shifted, hence the return without restore. Totals of 3 and 4i give 5.
        if (ICOMP == 8) {
            zc Z1, Z2;
            inf.interpinf(NINFEL, 1, XI, ZSOL, XY, Z1);
            inf.interpinf(NINFEL, 2, XI, ZSOL, XY, Z2);
            VALUE = std::sqrt(std::norm(Z1 + ZE1) + std::norm(Z2 + ZE2));
            return;
        }
        zc Z;
        inf.interpinf(NINFEL, ICOMP, XI, ZSOL, XY, Z);
        VALUE = (ICOMP > 0 ? Z.real() : Z.imag()) + UIMPOS;
        restore();
        return;
    }

    // 4. The multiplier.
    zc p = 0.0;
    // The P dofs follow the E dofs in ZSOL, hence the offset NRDOFE. The sum is formed for every
    // code that gets here but used for 3 and -3 alone.
    for (int k = 1; k <= NRDOFP; ++k) p += w.VSHAPP(k) * ZSOL(NRDOFE + k);

    // 5. The Jacobian and its inverse (the determinant is not tested).
    auto& J = w.DXDXI;
    auto& Ji = w.DXIDX;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            double s = 0.0;
            // The first index of DVSHAP is the master direction, so J(i, j) is dx_i/dxi_j.
            for (int k = 1; k <= NRDOFG; ++k) s += XNOD(i, k) * w.DVSHAP(j, k);
            J(i, j) = s;
        }
    // The inverse formula holds for either sign, so a clockwise element is evaluated here, while
    // map_at ends the run on one.
    const double det = J(1, 1) * J(2, 2) - J(2, 1) * J(1, 2);
    Ji(1, 1) = J(2, 2) / det;
    Ji(1, 2) = -J(1, 2) / det;
    Ji(2, 1) = -J(2, 1) / det;
    Ji(2, 2) = J(1, 1) / det;

    // 6. The E functions mapped covariantly.
    for (int k = 1; k <= NRDOFE; ++k)
        for (int i = 1; i <= 2; ++i) w.VSHAPEA(i, k) = Ji(1, i) * w.VSHAPE(1, k) + Ji(2, i) * w.VSHAPE(2, k);
    trace.matrix("DXDXI", J.view(), 1, 2, 1, 2).matrix("DXIDX", Ji.view(), 1, 2, 1, 2);
    if (NRDOFE >= 1) {
        trace.matrix("VSHAPEA", w.VSHAPEA.view(), 1, 2, 1, NRDOFE);
        if (ICOMP == 8) trace.stop();
    }

    // 7. The field.
    if (ICOMP == 8) {
        // The incident wave is added to the complex sums, not to their moduli, so that phases
        // count.
        zc E1 = 0.0, E2 = 0.0;
        for (int k = 1; k <= NRDOFE; ++k) {
            E1 += ZSOL(k) * w.VSHAPEA(1, k);
            E2 += ZSOL(k) * w.VSHAPEA(2, k);
        }
        VALUE = std::sqrt(std::norm(E1 + ZE1) + std::norm(E2 + ZE2));
        return;
    }
    // Codes 6 and -6 arrive here as 1 and -1 and take the first row. Codes 3 and -3 also form a
    // second-row sum, which the last step ignores in favour of p.
    const int row = (ICOMP == 1 || ICOMP == -1) ? 1 : 2;
    zc Z = 0.0;
    for (int k = 1; k <= NRDOFE; ++k) Z += ZSOL(k) * w.VSHAPEA(row, k);
    if (trace) {
        rt::term_write(rt::fmt::free("IN 1", XY[0], XY[1]));
        trace.value("XS", Z).stop();
    }

    // 8. The number.
    if (ICOMP == 3)
        VALUE = p.real();
    else if (ICOMP == -3)
        VALUE = p.imag();
    else
        VALUE = ICOMP > 0 ? Z.real() : Z.imag();
    // UIMPOS is 0 unless the call came in with code 6, -6, 7 or -7. The code is restored last
    // because the choices above rely on the shifted value.
    VALUE += UIMPOS;
    restore();
}

}  // namespace narvel
