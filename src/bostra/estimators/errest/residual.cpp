// residual: the residual of an element's new solution tested with one of its vertex functions,
// with the averaged normal fluxes of its interior sides.
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The rows of the element arrays.
constexpr int kResidualRows = 30;

// Half of the side moments F on the vertex values RESV of side IS: the element's own added
// straight, a neighbour's subtracted crossed.
void kResidualHalf(rt::Arr2<double, 4, 4>& RESV, int IS, const rt::Arr2<double, 2, 4>& F, bool own) {
    // Side IS runs from vertex IS to the next one, and the remainder closes the loop: side 4 joins
    // vertices 4 and 1.
    const int V1 = IS, V2 = IS % 4 + 1;
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        if (own) {
            RESV(V1, k) += 0.5 * F(1, k);
            RESV(V2, k) += 0.5 * F(2, k);
        } else {
            // The neighbour runs along the shared side the other way, so its first moment belongs
            // to this element's second vertex. The sign is reversed because its outward normal is
            // opposite; together with the element's own half this gives the average of the two
            // fluxes.
            RESV(V1, k) -= 0.5 * F(2, k);
            RESV(V2, k) -= 0.5 * F(1, k);
        }
    }
}

}  // namespace

// The residual is formed as load minus matrix times solution, reduced to its vertex rows,
// completed with the side moments and finally condensed for vertex IVERT into R, one value per
// equation.
void residual(int NEL0, int IVERT, rt::fvec<double> R, int& IERR) {
    const gutil::Trace t(gutil::routine<"residual">, "RESIDUAL");
    t.say("E N T E R   R E S I D U A L");
    t.value("NEL0", NEL0);
    IERR = kFluxDone;
    const int NRQ = ceqsys.NREQNS;
    // Cleared before the size check, so an abandoned call returns zeros.
    for (int k = 1; k <= NRQ; ++k) R(k) = 0.0;

    cpreso.NEL = NEL0;
    flux_gather(NEL0);
    t.value("NDOF", cpreso.NDOF).matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, cpreso.NDOF, 1, NRQ);

    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL0, XNOD.view());
    FluxRecord C = flux_record(NEL0);
    const rt::Arr1<int, 9>& NICK = C.NICK;
    rt::Arr1<int, 9>& IDEGR = C.IDGS;
    // IDEGR refers to the orders inside C, so the record itself is changed. Without the lower
    // bound of 1 an order of 0 would make the count below wrong.
    for (int i = 1; i <= 9; ++i)
        if (IDEGR(i) < 1) IDEGR(i) = 1;
    // Four vertices plus p - 1 functions per side reduce to the plain sum of the side orders. With
    // all orders 2 this gives 1 + 8 = 9, with all orders 1 it gives 0 + 4 = 4.
    const int NDOF = (IDEGR(9) - 1) * (IDEGR(9) - 1) + IDEGR(5) + IDEGR(6) + IDEGR(7) + IDEGR(8);
    cpreso.NDOF = NDOF;
    // With 9 functions, three equations need 27 rows and fit, while four need 36 and are
    // abandoned.
    if (NDOF * NRQ > kResidualRows) {
        flux_say("RESIDUAL: NC TOO SMALL...");
        flux_pause();
        IERR = kFluxAbandoned;
        return;
    }
    t.array("NICK", NICK).array("IDEGR", IDEGR).value("NDOF", NDOF);
    t.matrix("XNODL", std::as_const(XNOD).view(), 1, 2, 1, 9);

    rt::Arr2<double, kResidualRows, kResidualRows> XK;
    rt::Arr1<double, kResidualRows> RH, RESID;
    melem(NEL0, std::as_const(IDEGR).view(), NDOF, std::as_const(XNOD).view(), kResidualRows, XK.view(), RH.view());
    t.say("AFTER MELEM...");
    t.matrix("XK", std::as_const(XK).view(), 1, NDOF * NRQ, 1, NDOF * NRQ).array("RH", RH, 1, NDOF * NRQ);
    // Works on the arrays melem has just filled, so the two calls must keep this order.
    bcelem(NEL0, IDEGR.view(), NDOF, std::as_const(XNOD).view(), kResidualRows, XK.view(), RH.view());
    t.say("AFTER BCELEM...");
    t.matrix("XK", std::as_const(XK).view(), 1, NDOF * NRQ, 1, NDOF * NRQ).array("RH", RH, 1, NDOF * NRQ);

    for (int k = 1; k <= NRQ; ++k)
        for (int i = 1; i <= NDOF; ++i) {
            const int row = i + NDOF * (k - 1);
            double s = RH(row);
            for (int l = 1; l <= NRQ; ++l)
                for (int j = 1; j <= NDOF; ++j) s -= cpreso.uelnew(j, l) * XK(row, j + NDOF * (l - 1));
            RESID(row) = s;
        }
    t.say("RESIDUAL WITHOUTH FLUX JUMPS...");
    t.array("RESID", RESID, 1, NDOF * NRQ);

    rt::Arr2<double, 4, 4> RESV;
    // Only the first four rows of each equation's block, the vertex functions, go on; the rows of
    // side and interior functions are dropped.
    for (int k = 1; k <= NRQ; ++k)
        for (int v = 1; v <= 4; ++v) RESV(v, k) = RESID(v + NDOF * (k - 1));
    t.matrix("res", std::as_const(RESV).view(), 1, 4, 1, NRQ);

    rt::Arr2<int, 2, 4> NEIG, NEIG1;
    flux_neig(NEL0, NEIG);
    t.matrix("NEIG", std::as_const(NEIG).view(), 1, 2, 1, 4);
    rt::Arr2<double, 2, 4> F;
    // The calls share the one array F, so each must be followed by its kResidualHalf before the
    // next call.
    const auto side = [&](const char* text, int NEL, int S, int IDOM, int IFUN) {
        t.say(text);
        t.value("IDOM", IDOM).value("IFUN", IFUN);
        bcelem01(NEL, S, IDOM, IFUN, F.view(), kResidualRows);
    };
    for (int IS = 1; IS <= 4; ++IS) {
        t.value("IS", IS).value("NEIG1", NEIG(1, IS)).value("NEIG2", NEIG(2, IS));
        if (NEIG(1, IS) <= 0) continue;
        const int NELN = NEIG(1, IS);
        flux_neig(NELN, NEIG1);
        const int ISN = flux_facing(NEIG1, NEL0);
        // The side is skipped without its flux terms, but the remaining sides are still treated
        // and IERR stays kFluxDone.
        if (ISN == 0) {
            rt::term_write(rt::fmt::free("RESIDUAL: side not found...,nel0,neln=", NEL0, NELN));
            flux_pause();
            continue;
        }
        t.matrix("NEIG1", std::as_const(NEIG1).view(), 1, 2, 1, 4).value("ISN", ISN);
        if (NEIG(2, IS) == 0) {
            if (NEIG1(2, ISN) == 0) {
                side("EQUAL NEIGHBOR...", NELN, ISN, 0, 0);
            } else {
                // The neighbour's side is split and this element lies on one part of it. H is 1
                // when NEL0 is the first element listed there and 2 otherwise.
                const int H = NEIG1(1, ISN) == NEL0 ? 1 : 2;
                side("BIG NEIGHBOR...", NELN, ISN, H, 0);
            }
            kResidualHalf(RESV, IS, F, false);
            side("ELEMENT ITSELF...", NEL0, IS, 0, 0);
            kResidualHalf(RESV, IS, F, true);
        } else {
            // The part numbers are crossed as well: the first small neighbour is paired with
            // function 2 and the second with function 1, while the element's own parts below use 1
            // and 2 straight. ISN was found from the first neighbour and is used for both, so both
            // must face this element with the same side number.
            side("FIRST SMALL NEIGHBOR...", NEIG(1, IS), ISN, 0, 2);
            kResidualHalf(RESV, IS, F, false);
            side("SECOND SMALL NEIGHBOR...", NEIG(2, IS), ISN, 0, 1);
            kResidualHalf(RESV, IS, F, false);
            side("ELEMENT ITSELF 1...", NEL0, IS, 1, 1);
            kResidualHalf(RESV, IS, F, true);
            side("ELEMENT ITSELF...2", NEL0, IS, 2, 2);
            kResidualHalf(RESV, IS, F, true);
        }
    }
    t.say("FINAL RESIDUAL");
    t.matrix("RESV", std::as_const(RESV).view(), 1, 4, 1, NRQ);
    // Must come after the side loop, as it takes the vertex values of all four vertices and not
    // just those of IVERT.
    flux_condense(NEL0, RESV, IVERT, R);
    t.say("E X I T   R E S I D U A L");
    t.array("R1", rt::fvec<const double>(R.data(), NRQ));
}

}  // namespace bostra
