// bcelem0: the normal flux of an element's solution along a list of its sides, against every
// function of the element that does not vanish on the side.
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Builds the flux load vector of one element by quadrature over the listed sides, leaving the
// shared set-up to helpers. flux_load supplies the orders that size F, flux_sides the node
// coordinates and side kinds, and flux_side_point the frame of each point together with the shape
// functions read from cbelem. bcoeff0 then turns point, normal and tangent into one flux per
// equation, which is spread over the side's functions. The calls must keep this order, because
// each point overwrites the values of the one before.
void bcelem0(int NEL, rt::fvec<const int> ISIDE, int NSIDE, rt::fvec<double> F, int /*NC*/) {
    const gutil::Trace t(gutil::routine<"bcelem0">, "BCELEM0");
    const FluxOrders O = flux_load(NEL, t);
    const int NDOF = O.NDOF, NRQ = ceqsys.NREQNS;
    for (int i = 1; i <= NRQ * NDOF; ++i) F(i) = 0.0;
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr1<int, 8> KINDBC;
    flux_sides(NEL, XNOD, KINDBC, t);

    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view();
    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    rt::Arr1<int, kFluxSideList> IN;
    rt::Arr1<double, kFluxSideList> VV;
    rt::Arr1<double, kMaxEquations> FLUXN;
    for (int m = 1; m <= NSIDE; ++m) {
        const int IS = ISIDE(m);
        // F is already cleared, so a side skipped for its boundary-condition kind simply
        // contributes zero.
        if (KINDBC(IS) != 0) continue;
        cbelem.IS = IS;
        const int NSF = flux_side_list(IDG, IS, IN);
        const int IGA = flux_rule("BCELEM0", O.IDG(IS + 4), 0, XILOC.view(), WALOC.view());
        t.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);
        t.value("NSF", NSF).array("IN", IN, 1, NSF);
        for (int IINT = 1; IINT <= IGA; ++IINT) {
            double xi = 0, eta = 0;
            flux_point_master(IS, XILOC(IINT), xi, eta);
            const FluxSidePoint P = flux_side_point(IS, IINT, xi, eta, IDG, NDOF, XN);
            // IN(j) is the element's number of the side's j-th function; copying through it keeps
            // the inner sum to NSF terms instead of NDOF.
            for (int j = 1; j <= NSF; ++j) VV(j) = cbelem.PHI(IN(j));
            bcoeff0(NEL, P.ANX, P.ANY, P.TX, P.TY, FLUXN.view(), P.X, P.Y);
            if (t) {
                t.value("IINT", IINT).value("XS", P.X).value("YS", P.Y);
                t.array("VX", cbelem.PHIX, 1, NDOF).array("VY", cbelem.PHIY, 1, NDOF);
                t.value("TX", P.TX).value("TY", P.TY).array("FLUXN", FLUXN, 1, NRQ).array("VV", VV, 1, NSF);
            }
            for (int k = 1; k <= NRQ; ++k) {
                // Weight, flux and length factor do not depend on the function, so they are
                // multiplied once per equation.
                const double G = WALOC(IINT) * FLUXN(k) * P.DS;
                for (int j = 1; j <= NSF; ++j) F((k - 1) * NDOF + IN(j)) += VV(j) * G;
            }
        }
    }
    t.array("RHS", F, 1, NRQ * NDOF);
}

}  // namespace bostra
