// fluxjump: the jump of the normal flux across the side two neighbouring elements share,
// tested with one vertex function of the first element.
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Adds the side moments F of an element to the vertex values FJE of side IS: straight for the
// element's own side, crossed for the neighbour's (its side runs the other way).
void kFjumpAdd(rt::Arr2<double, 4, 4>& FJE, int IS, const rt::Arr2<double, 2, 4>& F, bool crossed) {
    const int V1 = IS, V2 = IS % 4 + 1;
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        FJE(V1, k) += crossed ? F(2, k) : F(1, k);
        FJE(V2, k) += crossed ? F(1, k) : F(2, k);
    }
}

}  // namespace

void fluxjump(int NEL1, int NEL2, int IS, int IVERT, rt::fvec<double> FJUMP, int& IERR) {
    const gutil::Trace t(gutil::routine<"fluxjump">, "FLUXJUMP");
    t.value("NEL1", NEL1).value("NEL2", NEL2);
    IERR = kFluxDone;
    const int NRQ = ceqsys.NREQNS;
    rt::Arr2<int, 2, 4> NEIG1, NEIG2;
    flux_neig(NEL1, NEIG1);
    flux_neig(NEL2, NEIG2);
    const int ISN = flux_facing(NEIG2, NEL1);
    if (ISN == 0) {
        flux_say("FLUXJUMP: wrong isn !!!");
        flux_pause();
        for (int k = 1; k <= NRQ; ++k) FJUMP(k) = 0.0;
        IERR = kFluxSkipped;
        return;
    }
    t.matrix("NEIG1", std::as_const(NEIG1).view(), 1, 2, 1, 4).value("ISN", ISN);
    t.matrix("NEIGN", std::as_const(NEIG2).view(), 1, 2, 1, 4);

    rt::Arr2<double, 4, 4> FJE;
    rt::Arr2<double, 2, 4> F;
    const auto side = [&](const char* text, int NEL, int S, int IDOM, int IFUN, bool crossed) {
        t.say(text);
        t.value("IDOM", IDOM).value("IFUN", IFUN);
        bcelem01(NEL, S, IDOM, IFUN, F.view(), 20);
        kFjumpAdd(FJE, IS, F, crossed);
        t.matrix("RES", std::as_const(FJE).view(), 1, 4, 1, NRQ);
    };
    if (NEIG1(2, IS) != 0) {
        const int H = NEIG1(1, IS) == NEL2 ? 1 : 2;
        side("TWO SMALL NEIGHBORS CASE...ITSELF", NEL1, IS, H, H, false);
        side("TWO SMALL NEIGHBORS CASE...NEIGHBOR", NEL2, ISN, 0, 3 - H, true);
    } else if (NEIG2(2, ISN) != 0) {
        const int H = NEIG2(1, ISN) == NEL1 ? 1 : 2;
        side("BIG NEIGHBOR CASE...NEIGHBOR", NEL2, ISN, H, 0, true);
        side("BIG NEIGHBOR CASE...ITSELF", NEL1, IS, 0, 0, false);
    } else {
        side("EQUAL NEIGHBOR CASE...NEIGHBOR-ITSELF", NEL2, ISN, 0, 0, true);
        side("FLUXJ, EQUAL...2", NEL1, IS, 0, 0, false);
    }
    flux_condense(NEL1, FJE, IVERT, FJUMP);
    t.array("FJUMP", rt::fvec<const double>(FJUMP.data(), NRQ));
}

}  // namespace bostra
