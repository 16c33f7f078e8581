// bcelem0: the normal flux of an element's solution along a list of its sides, against every
// function of the element that does not vanish on the side.
#include <utility>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "bostra/elem/elem_point.hpp"
#include "bostra/errest/errest.hpp"
#include "bostra/errest/flux_element.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Sums, side by side and point by point, quadrature weight times normal flux times side function
// into the load vector F. Data passes partly through arguments and partly through shared blocks:
// cpreso holds the element and its solution coefficients, cbelem the current side, point and shape
// functions. The gather and the orders therefore come before the loops, and elem_point fills
// cbelem before the flux is formed. F is cleared first, so an empty side list leaves zeros, and a
// side listed twice counts twice.
void bcelem0(int NEL, rt::fvec<const int> ISIDE, int NSIDE, rt::fvec<double> F, int /*NC*/) {
    const gutil::Trace t("bcelem0", "BCELEM0");
    cpreso.NEL = NEL;
    flux_gather(NEL);
    const FluxOrders O = flux_orders(NEL);
    const int NDOF = O.NDOF, NRQ = ceqsys.NREQNS;
    cpreso.NDOF = NDOF;
    t.value("NEL", NEL).value("NDOF", NDOF).matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, NRQ);
    t.array("IDG", O.IDG);

    // F holds one block of NDOF entries per equation, and the sides add into it, so a function
    // that is nonzero on two listed sides collects both contributions.
    for (int i = 1; i <= NRQ * NDOF; ++i) F(i) = 0.0;
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());
    rt::Arr1<int, 8> KINDBC;
    decod2(NEL, 4, KINDBC.view());
    t.matrix("XY", std::as_const(XNOD).view(), 1, 2, 1, 9).array("KINDBC", KINDBC);

    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view();
    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    rt::Arr1<int, kFluxSideList> IN;
    rt::Arr1<double, kFluxSideList> VV;
    rt::Arr1<double, kMaxEquations> FLUXN;
    for (int m = 1; m <= NSIDE; ++m) {
        const int IS = ISIDE(m);
        // A nonzero kind marks a side with a boundary condition; it adds nothing here.
        if (KINDBC(IS) != 0) continue;
        cbelem.IS = IS;
        const int NSF = flux_side_list(IDG, IS, IN);
        // Side orders sit in entries 5 to 8 of IDG, so side 2 takes its rule from IDG(6).
        const int IGA = flux_rule("BCELEM0", O.IDG(IS + 4), 0, XILOC.view(), WALOC.view());
        t.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);
        t.value("NSF", NSF).array("IN", IN, 1, NSF);
        for (int IINT = 1; IINT <= IGA; ++IINT) {
            double xi = 0, eta = 0;
            flux_point_master(IS, XILOC(IINT), xi, eta);
            cbelem.IINT = IINT;
            cbelem.XI = xi;
            cbelem.ETA = eta;
            double XS = 0, YS = 0, DETJ = 0;
            elem_point(IDG, NDOF, XN, xi, eta, XS, YS, DETJ, cbelem.PHI.view(), cbelem.PHIX.view(), cbelem.PHIY.view());
            double TX = 0, TY = 0, DS = 0, ANX = 0, ANY = 0;
            flux_frame(IS, TX, TY, DS, ANX, ANY);
            // VV packs the side's functions in the order of IN; the sum below uses the same IN to
            // scatter them back.
            for (int j = 1; j <= NSF; ++j) VV(j) = cbelem.PHI(IN(j));
            bcoeff0(NEL, ANX, ANY, TX, TY, FLUXN.view(), XS, YS);
            if (t) {
                t.value("IINT", IINT).value("XS", XS).value("YS", YS);
                t.array("VX", cbelem.PHIX, 1, NDOF).array("VY", cbelem.PHIY, 1, NDOF);
                t.value("TX", TX).value("TY", TY).array("FLUXN", FLUXN, 1, NRQ).array("VV", VV, 1, NSF);
            }
            for (int k = 1; k <= NRQ; ++k) {
                const double G = WALOC(IINT) * FLUXN(k) * DS;
                // With NDOF = 9, equation 2 and IN(j) = 3 the term lands in F(12).
                for (int j = 1; j <= NSF; ++j) F((k - 1) * NDOF + IN(j)) += VV(j) * G;
            }
        }
    }
    t.array("RHS", F, 1, NRQ * NDOF);
}

}  // namespace bostra
