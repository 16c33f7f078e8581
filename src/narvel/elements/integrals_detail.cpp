// The element data, shape functions, element map and material factors of the element and
// boundary integrals.
#include "narvel/elements/integrals_detail.hpp"

#include <string>

#include "narvel/elements/elements.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel::integrals_detail {

// Computes what one element's integrals need, in structs that the caller passes in. element_data
// comes first, since evaluate and map_at read its orders and geometry dofs. At a quadrature point
// evaluate must precede map_at, which sums the G functions, and covariant needs the inverse that
// map_at leaves in the Map. The material factors depend on the element alone and need no point.
void element_data(int NEL, int MAXDOF, std::string_view ROUT, std::string_view WHO, ElementData& D) {
    const auto& el = data_structure2D.ELEMS(NEL);
    D.triangle = el.type == "trian";
    D.NORDER.fill(0);
    findap(NEL, D.NORDER);
    // A triangle has three side orders and the middle order, a quadrilateral four side orders and
    // the middle code. For a triangle the fifth entry is not passed on.
    const int nord = D.triangle ? 4 : 5;
    check_orders(el.type.view(), rt::fvec<const int>(D.NORDER.data(), nord), WHO, NEL);
    celndofem(el.type.view(), D.NORDER, D.NRDOFG, D.NRDOFP, D.NRDOFE);
    D.NRDOF = D.NRDOFE + D.NRDOFP;
    // The G functions do not count, as they carry no unknowns. A quadrilateral with all orders 5
    // has 84 + 49 = 133.
    if (D.NRDOF > MAXDOF)
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " HAS", D.NRDOF, " DEGREES OF FREEDOM, MAXDOF =", MAXDOF));
    constraint_services().nodcor(NEL, D.XNOD.view());
}

void evaluate(const ElementData& D, const std::array<double, 2>& XI, Shapes& S) {
    const rt::fvec<const int> nord(D.NORDER.data(), D.triangle ? 4 : 5);
    auto* shape = D.triangle ? &shape2tem : &shape2qem;
    shape(XI, nord, S.NRDOFG, S.VSHAPG.view(), S.DVSHAPG.view(), S.NRDOFP, S.VSHAPP.view(), S.DVSHAPP.view(),
          S.NRDOFE, S.NRDOFET, S.NRDOFEN, S.NRDOFEB, S.VSHAPE.view(), S.DVSHAPE.view());
}

void map_at(int NEL, std::string_view ROUT, const ElementData& D, const Shapes& S, Map& M) {
    double x1 = 0, x2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int k = 1; k <= S.NRDOFG; ++k) {
        const double a = D.XNOD(1, k), b = D.XNOD(2, k);
        const double v = S.VSHAPG(k), d1 = S.DVSHAPG(1, k), d2 = S.DVSHAPG(2, k);
        x1 += a * v;
        x2 += b * v;
        j11 += a * d1;
        j12 += a * d2;
        j21 += b * d1;
        j22 += b * d2;
    }
    M.X = {x1, x2, 0.0};
    M.DXDXI(1, 1) = j11;
    M.DXDXI(1, 2) = j12;
    M.DXDXI(2, 1) = j21;
    M.DXDXI(2, 2) = j22;
    // For x1 = 2 xi1, x2 = 3 xi2 the determinant is 6 and the inverse is diagonal, 1/2 and 1/3.
    // The negated test below also stops on a NaN.
    M.RJAC = j11 * j22 - j21 * j12;
    // A clockwise element would give every integral the wrong sign and a degenerate one no
    // inverse: neither can be integrated.
    if (!(M.RJAC > 0.0))
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " IS CLOCKWISE OR DEGENERATE: JACOBIAN DETERMINANT", M.RJAC,
                                   " AT THE POINT", x1, x2));
    M.DXIDX(1, 1) = j22 / M.RJAC;
    M.DXIDX(1, 2) = -j12 / M.RJAC;
    M.DXIDX(2, 1) = -j21 / M.RJAC;
    M.DXIDX(2, 2) = j11 / M.RJAC;
}

void covariant(const Shapes& S, const Map& M, rt::Arr2<double, 2, kMaxElementE>& VSHAPEA) {
    const double a11 = M.DXIDX(1, 1), a12 = M.DXIDX(1, 2), a21 = M.DXIDX(2, 1), a22 = M.DXIDX(2, 2);
    for (int k = 1; k <= S.NRDOFE; ++k) {
        const double e1 = S.VSHAPE(1, k), e2 = S.VSHAPE(2, k);
        // The transposed inverse is applied, which preserves tangential components along mapped
        // edges. With the diagonal inverse 1/2, 1/3, the master vector (1, 1) becomes (1/2, 1/3).
        VSHAPEA(1, k) = a11 * e1 + a21 * e2;
        VSHAPEA(2, k) = a12 * e1 + a22 * e2;
    }
}

void material(int NEL, std::string_view ROUT, Material& m) {
    getmat(NEL, m.ZMU, m.ZEPS, m.ZSIGMA);
    const double OMEGA = comega.OMEGA;
    m.ZCOEF1 = std::complex<double>(1.0, 0.0) / m.ZMU;
    // ZSIGMA already holds i SIGMA from getmat, so no factor i appears here.
    m.ZCOEF2 = OMEGA * (OMEGA * m.ZEPS - m.ZSIGMA);
    if (m.ZSIGMA == 0.0) {
        m.ZCOUP = m.ZEPS;
    } else {
        if (OMEGA == 0.0)
            rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " CONDUCTS (SIGMA =", m.ZSIGMA.imag(),
                                       "), WHICH A STATIC RUN (OMEGA = 0) CANNOT INTEGRATE"));
        // With ZEPS = 1, SIGMA = 2 and OMEGA = 4 this gives 1 - 0.5i, which equals ZCOEF2 /
        // OMEGA^2 = (16 - 8i) / 16.
        m.ZCOUP = m.ZEPS - m.ZSIGMA / OMEGA;
    }
}

}  // namespace narvel::integrals_detail
