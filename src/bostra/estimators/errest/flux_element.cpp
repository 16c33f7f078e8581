// The flux estimator's shared element work.
#include "bostra/estimators/errest/flux_element.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Turns the nickname of each of the nine nodes into an order and counts the functions that follow.
// Vertices keep enriched order 1 while the other nodes gain one, so a uniform element of own order
// 2 has NDOF 9 and NRDOFEXT 16.
FluxOrders flux_orders(int NEL) {
    rt::Arr1<int, 9> NICKS;
    infnick(NEL, NICKS);
    FluxOrders O;
    for (int k = 1; k <= 9; ++k) {
        // The last two decimal digits hold the count; a nickname of 203 gives 3.
        const int count = NICKS(k) - 100 * (NICKS(k) / 100);
        int p = 1;
        if (k >= 5 && k <= 8) p = count + 1;
        // The 0.01 keeps truncation from losing a whole order when the root comes out just under
        // an integer: count 4 gives sqrt(4.01) = 2.002, so p = 3.
        if (k == 9) p = 1 + static_cast<int>(std::sqrt(std::max(count, 0) + 0.01));
        // A negative remainder would give an order below 1 and spoil the counts; order 1 simply
        // means that the node adds no functions.
        O.IDG(k) = std::max(p, 1);
        O.IDG0(k) = k <= 4 ? 1 : O.IDG(k) + 1;
    }
    // Four vertex functions plus P - 1 for each side add up to the plain sum of the side orders;
    // the middle adds (P - 1) squared.
    auto count = [](const rt::Arr1<int, 9>& P) { return P(5) + P(6) + P(7) + P(8) + (P(9) - 1) * (P(9) - 1); };
    O.NDOF = count(O.IDG);
    O.NRDOFEXT = count(O.IDG0);
    O.MAXORD = std::max({O.IDG0(5), O.IDG0(6), O.IDG0(7), O.IDG0(8), O.IDG0(9)});
    return O;
}

// Ask this before flux_enriched, whose local arrays hold kFluxFunctions entries and which does not
// check N itself.
bool flux_enriched_fits(const FluxOrders& O) { return O.MAXORD <= kFluxMaxOrder && O.NRDOFEXT <= kFluxFunctions; }

void flux_gather(int NEL) {
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.UELOLD.view().col(k), cuold.UOLD.view().col(k));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.uelnew.view().col(k), cunew.UNEW.view().col(k));
    }
}

FluxOrders flux_load(int NEL, const gutil::Trace& t) {
    cpreso.NEL = NEL;
    flux_gather(NEL);
    const FluxOrders O = flux_orders(NEL);
    // Set after the gather, because the solelm calls fill NDOF too.
    cpreso.NDOF = O.NDOF;
    t.value("NEL", NEL).value("NDOF", O.NDOF);
    t.matrix("UELNEW", rt::fmat<const double>(cpreso.uelnew.view()), 1, O.NDOF, 1, ceqsys.NREQNS).array("IDG", O.IDG);
    return O;
}

void flux_sides(int NEL, rt::Arr2<double, 2, 9>& XNOD, rt::Arr1<int, 8>& KINDBC, const gutil::Trace& t) {
    nodcor(NEL, XNOD.view());
    decod2(NEL, 4, KINDBC.view());
    t.matrix("XY", rt::fmat<const double>(XNOD.view()), 1, 2, 1, 9).array("KINDBC", KINDBC);
}

FluxSidePoint flux_side_point(int IS, int IINT, double xi, double eta, rt::fvec<const int> IDG, int NDOF,
                              rt::fmat<const double> XN) {
    cbelem.IINT = IINT;
    cbelem.XI = xi;
    cbelem.ETA = eta;
    FluxSidePoint P;
    double DETJ = 0;
    elem_point(IDG, NDOF, XN, xi, eta, P.X, P.Y, DETJ, cbelem.PHI.view(), cbelem.PHIX.view(), cbelem.PHIY.view());
    // Must follow elem_point: the frame is taken from the map derivatives of the current point.
    flux_frame(IS, P.TX, P.TY, P.DS, P.ANX, P.ANY);
    return P;
}

int flux_side_list(rt::fvec<const int> ORD, int IS, rt::Arr1<int, kFluxSideList>& IN) {
    IN(1) = IS;
    IN(2) = IS % 4 + 1;
    int NBEG = 4;
    // Skips the functions of the sides before IS. With all orders 3, side 3 starts after 4 + 2 + 2
    // = 8, so the list is 3, 4, 9, 10 and the length 4.
    for (int m = 1; m < IS; ++m) NBEG += ORD(4 + m) - 1;
    for (int j = 1; j <= ORD(4 + IS) - 1; ++j) IN(2 + j) = NBEG + j;
    return ORD(4 + IS) + 1;
}

// Here t = -1 is vertex IS and t = 1 the next vertex on every side, which matches the order of the
// first two entries of flux_side_list.
void flux_point_ccw(int IS, double t, double& xi, double& eta) {
    switch (IS) {
        case 2: xi = 1, eta = t; break;
        case 3: xi = -t, eta = 1; break;
        case 4: xi = -1, eta = -t; break;
        default: xi = t, eta = -1; break;
    }
}

// On sides 3 and 4 this runs against flux_point_ccw: t = -1 is the side's second vertex there.
void flux_point_master(int IS, double t, double& xi, double& eta) {
    switch (IS) {
        case 2: xi = 1, eta = t; break;
        case 3: xi = t, eta = 1; break;
        case 4: xi = -1, eta = t; break;
        default: xi = t, eta = -1; break;
    }
}

void flux_frame(int IS, double& TX, double& TY, double& DS, double& ANX, double& ANY) {
    double tx = IS == 2 || IS == 4 ? celsize1.BXY : celsize1.BXX;
    double ty = IS == 2 || IS == 4 ? celsize1.BYY : celsize1.BYX;
    // The map derivatives point along growing xi or eta, which is clockwise on sides 3 and 4. For
    // an identity map side 3 turns from (1, 0) to (-1, 0), and its normal becomes (0, 1), outward.
    if (IS == 3 || IS == 4) tx = -tx, ty = -ty;
    DS = std::hypot(tx, ty);
    TX = tx / DS;
    TY = ty / DS;
    ANX = TY;
    ANY = -TX;
}

// Both half maps have slope 1/2, a factor that an integral over half a side must include
// separately, since DS does not contain it.
double flux_half(int ID, double t) { return ID == 0 ? t : ID == 1 ? (t - 1) / 2 : (t + 1) / 2; }

int flux_rule(std::string_view NAME, int ORDER, int KIND, rt::fvec<double> XI, rt::fvec<double> WA) {
    int IGA = 0;
    rt::Arr1<double, kFluxPoints> X, W;
    coeff_services().bointg(ORDER, KIND, X.view(), W.view(), IGA);
    // Checked before the copy, so XI and WA need room for at most kFluxPoints values.
    if (IGA < 1 || IGA > kFluxPoints)
        rt::fail_in(NAME, {rt::fmt::free(NAME, ": A RULE OF", IGA, " POINTS ALONG A SIDE, NOT 1 TO", kFluxPoints)});
    for (int i = 1; i <= IGA; ++i) XI(i) = X(i), WA(i) = W(i);
    return IGA;
}

void flux_enriched(rt::fvec<const int> IDG0, int N, double xi, double eta, rt::fvec<double> VE, rt::fvec<double> VXE,
                   rt::fvec<double> VYE) {
    rt::Arr1<double, kFluxFunctions> DXI, DETA;
    dshap2(IDG0, xi, eta, DXI.view(), DETA.view());
    shape2(IDG0, xi, eta, VE);
    for (int i = 1; i <= N; ++i) {
        VXE(i) = DXI(i) * celsize2.XIX + DETA(i) * celsize2.ETAX;
        VYE(i) = DXI(i) * celsize2.XIY + DETA(i) * celsize2.ETAY;
    }
}

void flux_neig(int NEL, rt::Arr2<int, 2, 4>& NEIG) {
    rt::Arr1<int, 8> A;
    neigbr(NEL, A.view());
    // K = 2 is the second small neighbour of a divided side and 0 if there is none; side 3 reads
    // entries 3 and 7. The sign is lost here.
    for (int IS = 1; IS <= 4; ++IS)
        for (int K = 1; K <= 2; ++K) NEIG(K, IS) = std::abs(A(IS + 4 * (K - 1)));
}

// NEL must not be 0, which would match an empty second entry. Test the result before using it as a
// side number.
int flux_facing(const rt::Arr2<int, 2, 4>& NEIG, int NEL) {
    for (int ISN = 1; ISN <= 4; ++ISN)
        if (NEIG(1, ISN) == NEL || NEIG(2, ISN) == NEL) return ISN;
    return 0;
}

FluxRecord flux_record(int NEL) {
    FluxRecord C;
    infelm(NEL, C.KCONS, C.LCORN.view(), C.LH1, C.LH2, C.LFREE.view(), C.NFR, C.L1.view(), C.NC1, C.L2.view(), C.NC2,
           C.NICK.view(), C.IDGS.view());
    return C;
}

void flux_condense(int NEL, const rt::Arr2<double, 4, 4>& FV, int IVERT, rt::fvec<double> R) {
    FluxRecord C = flux_record(NEL);
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        // This overwrites the shared count, so reload the element before using its own functions
        // again.
        cpreso.NDOF = 4;
        rt::Arr1<double, 4> F, FC;
        for (int v = 1; v <= 4; ++v) F(v) = FV(v, k);
        const rt::fvec<const double> CF = std::as_const(F).view();
        const auto map = C.KCONS < 3 ? elmcon0 : elmcon20;
        // With a count of 4 the mapping passes over the record's side and interior positions,
        // leaving only vertex values to be combined.
        map(4, CF, FC.view(), C.KCONS, C.LCORN.view(), C.LH1, C.LH2, C.LFREE.view(), C.NFR, C.L1.view(), C.NC1,
            C.L2.view(), C.NC2);
        R(k) = FC(IVERT);
    }
}

void flux_pause() { rt::halt_go(" PAUSE - type go to continue, anything else ends the run"); }

void flux_say(std::string_view TEXT) { rt::term_write(rt::fmt::free(TEXT)); }

}  // namespace bostra
