// residu1: the local problem of the equilibrated-flux estimator on one element: the
// symmetrised operator on the enriched space, and the residual of the current solution with
// the equilibrated normal fluxes of the element's interior sides.
#include <algorithm>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The rows of the work arrays, and the room of a neighbour's side load (a neighbour may have
// more enriched functions than the element).
constexpr int kResidu1Rows = 40;
constexpr int kResidu1SideRoom = 4 * kFluxFunctions;

// The position in the enriched set IDG0 of each own function of the orders IDG: the vertex
// functions keep theirs, the j-th function of a side stays the j-th of that side, an interior
// function keeps its pair of degrees.
void kResidu1Positions(const FluxOrders& O, rt::Arr1<int, kFluxFunctions>& POS) {
    for (int v = 1; v <= 4; ++v) POS(v) = v;
    int own = 4, enr = 4;
    for (int s = 1; s <= 4; ++s) {
        for (int j = 1; j <= O.IDG(4 + s) - 1; ++j) POS(own + j) = enr + j;
        own += O.IDG(4 + s) - 1;
        enr += O.IDG0(4 + s) - 1;
    }
    const int P = O.IDG(9), P0 = O.IDG0(9);
    for (int c = 1; c <= P - 1; ++c)
        for (int a = 1; a <= P - 1; ++a) POS(own + (c - 1) * (P - 1) + a) = enr + (c - 1) * (P0 - 1) + a;
}

}  // namespace

void residu1(int NEL, rt::farr4<const double> FSPLIT, rt::fmat<double> XK, rt::fvec<double> RH, int NC,
             int& NRDOFEXT, rt::fvec<int> NSF, rt::fmat<int> INLIST, int& IERR) {
    const gutil::Trace t(gutil::routine<"residu1">, "RESIDU1");
    IERR = kFluxDone;
    const int NRQ = ceqsys.NREQNS;
    t.say("CALLING MELEMP...");
    t.value("NEL", NEL);
    cpreso.NEL = NEL;
    const FluxOrders O = flux_orders(NEL);
    t.value("NDOF", O.NDOF).array("IDG", O.IDG);
    flux_gather(NEL);
    t.value("NDOF", cpreso.NDOF).matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, cpreso.NDOF, 1, NRQ);

    // Checked before any array is written: the enriched rows must fit the caller's matrix and
    // the work arrays.
    if (O.NRDOFEXT * NRQ > std::min(NC, kResidu1Rows) || !flux_enriched_fits(O)) {
        flux_say("RESIDU1: NC TOO SMALL...");
        flux_pause();
        IERR = kFluxAbandoned;
        return;
    }

    rt::Arr2<double, kResidu1Rows, kResidu1Rows> YK;
    rt::Arr1<double, kResidu1Rows> PH;
    melemp(NEL, NC, XK, kResidu1Rows, YK.view(), PH.view(), NRDOFEXT, IERR);
    if (IERR != kFluxDone) return;
    melemps(NEL, NC, XK, NRDOFEXT, IERR);
    if (IERR != kFluxDone) return;
    const int N = NRDOFEXT, NN = N * NRQ;
    t.say("AFTER MELEM...");
    t.value("NRDOFEXT", N).matrix("XK", rt::fmat<const double>(XK), 1, NN, 1, NN).array("RH", PH, 1, NN);
    bcelemp(NEL, kResidu1Rows, YK.view(), PH.view(), IERR);
    if (IERR != kFluxDone) return;
    t.say("AFTER BCELEM...");
    t.matrix("XK", std::as_const(YK).view(), 1, NN, 1, NN).array("RH", PH, 1, NN);

    // The current solution on the enriched functions.
    rt::Arr1<int, kFluxFunctions> POS;
    kResidu1Positions(O, POS);
    for (int k = 1; k <= NRQ; ++k) {
        for (int i = 1; i <= N; ++i) cpreso.UELOLD(i, k) = 0.0;
        for (int i = 1; i <= O.NDOF; ++i) cpreso.UELOLD(POS(i), k) = cpreso.uelnew(i, k);
    }
    for (int k = 1; k <= NRQ; ++k)
        for (int i = 1; i <= N; ++i) {
            const int row = (k - 1) * N + i;
            double s = PH(row);
            for (int l = 1; l <= NRQ; ++l)
                for (int j = 1; j <= N; ++j) s -= YK(row, (l - 1) * N + j) * cpreso.UELOLD(j, l);
            RH(row) = s;
        }
    t.say("RESIDU1 WITHOUTH FLUX JUMPS...");
    t.array("RESID", rt::fvec<const double>(RH.data(), NN));

    rt::Arr4<double, 2, 4, 4, 4> W0, WN;
    for (int k = 1; k <= NRQ; ++k)
        for (int J = 1; J <= 4; ++J)
            for (int IS = 1; IS <= 4; ++IS)
                for (int m = 1; m <= 2; ++m) W0(m, IS, J, k) = 1.0 - FSPLIT(m, IS, J, k);
    t.array("NSF", rt::fvec<const int>(NSF)).matrix("INLIST", rt::fmat<const int>(INLIST), 1, 11, 1, 4);

    rt::Arr2<int, 2, 4> NEIG, NEIG1;
    flux_neig(NEL, NEIG);
    t.matrix("NEIG", std::as_const(NEIG).view(), 1, 2, 1, 4);
    rt::Arr1<double, kResidu1SideRoom> RHS0, RHSN;
    rt::Arr1<int, 4> NSF0, NSFN;
    rt::Arr2<int, kFluxSideList, 4> INLIST0, INLISTN;
    const rt::farr4<const double> W0v(W0.data(), 2, 4, 4, 4);
    const rt::farr4<const double> WNv(WN.data(), 2, 4, 4, 4);

    // One pair of side loads: the element's over its part of side IS, the neighbour's over its
    // side ISN, and their sum on the element's side functions.
    const auto pair = [&](int IS, int NELN, int ISN, int IDOMN, int IFUNN, int IDOM0, int IFUN0) -> bool {
        int ierr = kFluxDone;
        bcelep01(NELN, ISN, WNv, IDOMN, IFUNN, RHSN.view(), INLISTN.view(), NSFN.view(), kResidu1Rows, ierr);
        if (ierr != kFluxDone) return false;
        bcelep01(NEL, IS, W0v, IDOM0, IFUN0, RHS0.view(), INLIST0.view(), NSF0.view(), kResidu1Rows, ierr);
        if (ierr != kFluxDone) return false;
        t.value("IDOM", IDOM0).value("IFUN", IFUN0).array("NSF0", NSF0).matrix("INLIST0", std::as_const(INLIST0).view(),
                                                                            1, kFluxSideList, 1, 4);
        const int NS = NSF0(IS), NSN = NSFN(ISN);
        for (int k = 1; k <= NRQ; ++k) {
            const int base = (k - 1) * N, o = (k - 1) * NS, on = (k - 1) * NSN;
            RH(base + INLIST0(1, IS)) += RHS0(o + 1) + RHSN(on + 2);
            RH(base + INLIST0(2, IS)) += RHS0(o + 2) + RHSN(on + 1);
            // Seen from the neighbour the side runs the other way: its j-th side function is the
            // element's of the same degree times (-1)^(j-1). Degrees only one side has add the
            // element's own term alone.
            for (int j = 3; j <= NS; ++j) {
                double s = RHS0(o + j);
                if (j <= NSN) s += (j % 2 == 1 ? 1.0 : -1.0) * RHSN(on + j);
                RH(base + INLIST0(j, IS)) += s;
            }
        }
        return true;
    };

    for (int IS = 1; IS <= 4; ++IS) {
        if (NEIG(1, IS) <= 0) continue;
        const int NELN = NEIG(1, IS);
        flux_neig(NELN, NEIG1);
        t.value("IS", IS).value("NELN", NELN).matrix("NEIG1", std::as_const(NEIG1).view(), 1, 2, 1, 4);
        const int ISN = flux_facing(NEIG1, NEL);
        if (ISN == 0) {
            flux_say("RESIDU1: side not found...");
            rt::term_write(rt::fmt::free("NEL=", NEL));
            rt::term_write(rt::fmt::free("NEIG1=", NEIG1(1, 1), NEIG1(2, 1), NEIG1(1, 2), NEIG1(2, 2), NEIG1(1, 3),
                                         NEIG1(2, 3), NEIG1(1, 4), NEIG1(2, 4)));
            flux_pause();
            continue;
        }
        t.value("IS", IS).value("ISN", ISN);
        for (int k = 1; k <= 4; ++k)
            for (int J = 1; J <= 4; ++J)
                for (int S = 1; S <= 4; ++S)
                    for (int m = 1; m <= 2; ++m) WN(m, S, J, k) = 0.0;
        const int J1 = IS, J2 = IS % 4 + 1, J1N = ISN, J2N = ISN % 4 + 1;
        for (int k = 1; k <= NRQ; ++k)
            for (int m = 1; m <= 2; ++m) {
                WN(m, ISN, J1N, k) = -FSPLIT(m, IS, J2, k);
                WN(m, ISN, J2N, k) = -FSPLIT(m, IS, J1, k);
            }
        bool ok = true;
        if (NEIG(2, IS) == 0 && NEIG1(2, ISN) == 0) {
            t.say("EQUAL NEIGHBOR CASE...");
            ok = pair(IS, NELN, ISN, 0, 0, 0, 0);
        } else if (NEIG(2, IS) == 0) {
            t.say("BIG NEIGHBOR CASE...");
            ok = pair(IS, NELN, ISN, NEIG1(1, ISN) == NEL ? 1 : 2, 0, 0, 0);
        } else {
            t.say("TWO SMALL NEIGHBORS CASE...");
            for (int IN = 1; IN <= 2 && ok; ++IN) ok = pair(IS, NEIG(IN, IS), ISN, 0, 3 - IN, IN, IN);
        }
        if (!ok) {
            IERR = kFluxAbandoned;
            return;
        }
    }
    t.array("RESID", rt::fvec<const double>(RH.data(), NN)).array("RHS0", RHS0, 1, NN);
    if (t) {
        double W1 = 0, W2 = 0;
        for (int v = 1; v <= 4; ++v) {
            W1 += RH(v);
            if (NRQ >= 2) W2 += RH(N + v);
        }
        t.value("W1", W1).value("W2", W2);
    }
}

}  // namespace bostra
