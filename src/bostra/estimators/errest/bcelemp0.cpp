// bcelemp0: the normal flux of an element's solution times a split weight that varies linearly
// between the vertices of each side, along a list of its sides, against the element's enriched
// functions; with the list of functions used on each side. The flux is formed with the
// enriched functions in the boundary point's block, as for a bilinear element.
#include <string_view>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The watch on the caller's list: while IN3(1, 1) is not 1, a numbered line with it and a pause.
void kBcelemp0Watch(rt::fmat<const int> IN3, std::string_view LINE) {
    if (IN3(1, 1) == 1) return;
    rt::term_write(rt::fmt::free(LINE, IN3(1, 1)));
    flux_pause();
}

}  // namespace

// Works side by side: it writes the side's function list to IN3 and NSF, then adds the side's
// quadrature sum to F if its KINDBC is 0. Each point goes through shared blocks: the position and
// enriched functions are left in cbelem, and bcoeff0 takes them from there to form the flux. F
// holds one block of N entries per equation. ISIDE gives side numbers from 1 to 4.
void bcelemp0(int NEL, rt::fvec<const int> ISIDE, int NSIDE, rt::farr4<const double> W, rt::fvec<double> F,
              rt::fmat<int> IN3, rt::fvec<int> NSF, int /*NC*/, int& IERR) {
    IERR = kFluxDone;
    const gutil::Trace t(gutil::routine<"bcelemp0">, "BCELEMP0");
    const rt::fmat<const int> WATCH(IN3);
    cpreso.NEL = NEL;
    flux_gather(NEL);
    const FluxOrders O = flux_orders(NEL);
    const int NRQ = ceqsys.NREQNS, N = O.NRDOFEXT;
    // F needs NRQ * N entries, so 2 equations and 9 functions ask for 18. A negative size skips
    // the length test. The refusal comes before F, IN3 or NSF is written.
    if (!flux_enriched_fits(O) || (F.size() >= 0 && F.size() < long{NRQ} * N)) {
        flux_say("BCELEMP0: ENRICHED SPACE TOO LARGE...");
        IERR = kFluxAbandoned;
        return;
    }
    t.value("NEL", NEL).value("NRDOF", N).matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, O.NDOF, 1, NRQ);
    t.array("IDG", O.IDG0);

    // Cleared once, ahead of the side loop, because sides add into the same entries: a vertex
    // function belongs to two sides and collects from both.
    for (int i = 1; i <= NRQ * N; ++i) F(i) = 0.0;
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr1<int, 8> KINDBC;
    flux_sides(NEL, XNOD, KINDBC, t);

    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG0 = std::as_const(O.IDG0).view();
    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    rt::Arr1<int, kFluxSideList> IN;
    rt::Arr1<double, kFluxSideList> VV;
    rt::Arr1<double, kMaxEquations> FLUXN, AVEF;
    for (int m = 1; m <= NSIDE; ++m) {
        const int IS = ISIDE(m);
        cbelem.IS = IS;
        // Positions 5 to 8 of IDG0 go with sides 1 to 4, so side 3 reads position 7.
        const int ORD = IDG0(4 + IS);
        kBcelemp0Watch(WATCH, "-1 BCELEMP0: in3=");
        // With IFLOWER at 1, as errest sets it, the rule is requested for one order less than the
        // side's own.
        const int IGA = flux_rule("BCELEMP0", ciflower.IFLOWER == 1 ? ORD - 1 : ORD, 0, XILOC.view(), WALOC.view());
        kBcelemp0Watch(WATCH, "0 BCELEMP0: in3=");
        t.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);
        kBcelemp0Watch(WATCH, "01 BCELEMP0: in3=");
        const int NS = flux_side_list(IDG0, IS, IN);
        kBcelemp0Watch(WATCH, "02 BCELEMP0: in3=");
        // Indexed by the side number and not by the position m in the list, so the entries of
        // sides not listed keep what the caller had there.
        NSF(IS) = NS;
        kBcelemp0Watch(WATCH, "021 BCELEMP0: in3=");
        for (int j = 1; j <= NS; ++j) {
            IN3(j, IS) = IN(j);
            if (IN3(1, 1) != 1) {
                rt::term_write(rt::fmt::free("022 BCELEMP0: i,in3=", j, IN3(1, 1)));
                flux_pause();
            }
        }
        kBcelemp0Watch(WATCH, "03 BCELEMP0: in3=");
        t.value("NSF", NS).array("IN", IN, 1, NS).matrix("IN3", WATCH, 1, kFluxSideList, 1, 4);
        kBcelemp0Watch(WATCH, "1 BCELEMP0: in3=");
        // The test stands after the list has been stored: a side with a nonzero KINDBC still gets
        // its NSF and IN3 entries but adds nothing to F.
        if (KINDBC(IS) != 0) continue;
        // The side's end vertices: side 3 joins 3 and 4, and the remainder wraps side 4 round to
        // vertex 1.
        const int J1 = IS, J2 = IS % 4 + 1;
        for (int IINT = 1; IINT <= IGA; ++IINT) {
            double xi = 0, eta = 0;
            flux_point_master(IS, XILOC(IINT), xi, eta);
            cbelem.IINT = IINT;
            cbelem.XI = xi;
            cbelem.ETA = eta;
            kBcelemp0Watch(WATCH, "2 BCELEMP0: in3=");
            double XS = 0, YS = 0, DETJ = 0;
            bjcbian(XN, xi, eta, celsize1.BXX, celsize1.BXY, celsize1.BYX, celsize1.BYY, XS, YS, celsize2.XIX,
                    celsize2.XIY, celsize2.ETAX, celsize2.ETAY, DETJ);
            // The functions go into cbelem because bcoeff0 has no argument for them; this call
            // must stay ahead of it, or the flux would use the previous point's values.
            flux_enriched(IDG0, N, xi, eta, cbelem.PHI.view(), cbelem.PHIX.view(), cbelem.PHIY.view());
            kBcelemp0Watch(WATCH, "3 BCELEMP0: in3=");
            double TX = 0, TY = 0, DS = 0, ANX = 0, ANY = 0;
            flux_frame(IS, TX, TY, DS, ANX, ANY);
            kBcelemp0Watch(WATCH, "4 BCELEMP0: in3=");
            bcoeff0(NEL, ANX, ANY, TX, TY, FLUXN.view(), XS, YS);
            kBcelemp0Watch(WATCH, "5 BCELEMP0: in3=");
            // Packs the side's functions in list order, so that VV(j) and IN(j) speak of the same
            // function when F is filled.
            for (int j = 1; j <= NS; ++j) VV(j) = cbelem.PHI(IN(j));
            kBcelemp0Watch(WATCH, "6 BCELEMP0: in3=");
            // The weight at the point, blended from the two end vertices. If both vertex functions
            // are 0.5, weights 0.4 and 0.8 give 0.6. Only the first slot of W is read here.
            for (int k = 1; k <= NRQ; ++k)
                AVEF(k) = W(1, IS, J1, k) * cbelem.PHI(J1) + W(1, IS, J2, k) * cbelem.PHI(J2);
            kBcelemp0Watch(WATCH, "7 BCELEMP0: in3=");
            for (int k = 1; k <= NRQ; ++k) {
                // DS turns the master-coordinate quadrature weight into a length on the real side.
                const double G = WALOC(IINT) * AVEF(k) * FLUXN(k) * DS;
                // Equation k starts after k - 1 blocks of N: with N = 9, function 3 of equation 2
                // lands in F(12).
                for (int j = 1; j <= NS; ++j) F((k - 1) * N + IN(j)) += VV(j) * G;
            }
            kBcelemp0Watch(WATCH, "8 BCELEMP0: in3=");
            if (t) {
                t.value("TX", TX).value("TY", TY).array("FLUXN", FLUXN, 1, NRQ).array("VV", VV, 1, NS);
                t.array("AVEF", AVEF, 1, NRQ).array("RHS", F, 1, NRQ * N);
                rt::term_write(rt::fmt::free("DURING IS, AT IINT=", IS, IINT));
            }
        }
        kBcelemp0Watch(WATCH, "9 BCELEMP0: in3=");
        t.say("AFTER SIDE IS=", IS);
    }
    t.matrix("IN3", WATCH, 1, kFluxSideList, 1, 4).array("RHS", F, 1, NRQ * N);
    t.say("LEAVING...");
}

}  // namespace bostra
