// equiflux: the split factors of an element's sides from the balance of residuals and flux
// jumps over the patches of its four vertex nodes.
#include <cmath>
#include <utility>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Sizes the patch arrays: at most 30 elements around one vertex node. A larger patch makes
// equiflux give up.
constexpr int kEquifluxMaxr = 30;
constexpr int kEquifluxSlots = 27;
constexpr int kEquifluxNodes = 200;
// Single-precision constants widened: the smallest jump divided by, and the factor of a
// smaller one.
constexpr double kEquifluxTiny = static_cast<double>(1.0E-12F);
constexpr double kEquifluxHuge = static_cast<double>(1.0E12F);

// Position of an element in the patch, or 0 when it is not there; callers use 0 to mean "outside
// the patch".
int kEquifluxFind(const rt::Arr1<int, kEquifluxMaxr>& NELS0, int NREL0, int NELX) {
    for (int j = 1; j <= NREL0; ++j)
        if (NELS0(j) == NELX) return j;
    return 0;
}

}  // namespace

// For each vertex node it collects the surrounding patch, computes every member's residual and the
// flux jumps between neighbours, and solves a small system for one multiplier per element and
// equation. The difference of two multipliers divided by the jump moves the split away from one
// half. FSPLIT is filled only at the end, after all four vertices, so an abandoned call leaves it
// untouched.
void equiflux(int NEL, rt::farr4<double> FSPLIT, int& IERR) {
    const gutil::Trace t(gutil::routine<"equiflux">, "EQUI");
    const gutil::Trace t1(gutil::routine<"equiflux1">, "EQUI1");
    IERR = kFluxDone;
    // Zero matches no vertex, as NRCORN is already 1 when first compared.
    int NRCORN0 = 0;
    if (t) {
        rt::term_write(rt::fmt::free("SET NRCORN0=?"));
        ffld::readi("NRCORN0", NRCORN0);
    }
    cflux.IFLUX = 0;
    int NRCORN = 0;
    const int NRQ = ceqsys.NREQNS;

    FluxRecord C = flux_record(NEL);
    rt::Arr1<int, 4> NDPAT;
    // The node number is the nickname without its last two digits: 1203 gives node 12.
    for (int IV = 1; IV <= 4; ++IV) NDPAT(IV) = C.NICK(IV) / 100;
    const int NUMNDPAT = 4;
    if (t) {
        rt::Arr1<int, kEquifluxSlots> LNOD0, LOC0;
        nickbj(NEL, LNOD0.view(), LOC0.view(), kEquifluxSlots);
        t.value("NEL", NEL).value("NUMNDPAT", NUMNDPAT).array("NDPAT", NDPAT).array("LNOD0", LNOD0, 1, 9);
    }

    // The factors of each vertex before the constraint mapping: FAC(K, IS, IV, IEQ).
    rt::Arr4<double, 2, 4, 4, 4> FAC;
    rt::Arr1<int, kEquifluxMaxr> NELS0;
    rt::Arr2<int, kEquifluxSlots, kEquifluxMaxr> LNODS, LOCS, IALOC, INLOC;
    rt::Arr1<int, kEquifluxNodes> IANOD, INNOD;
    rt::Arr2<double, kEquifluxMaxr, 4> RES, RLAM;
    rt::Arr3<double, kEquifluxMaxr, kEquifluxMaxr, 4> FJ;
    rt::Arr2<double, kEquifluxMaxr, kEquifluxMaxr> TA;
    rt::Arr2<int, 2, 4> NEIG, NEIGNR;
    rt::Arr1<double, 4> AUX;
    for (int IV = 1; IV <= NUMNDPAT; ++IV) {
        NRCORN += 1;
        if (t || NRCORN == NRCORN0) {
            NRCORN0 = 0;
            const gutil::Trace tc = gutil::Trace::when("EQUI", true);
            // Each line waits in the breakpoint command loop: the vertex chosen by NRCORN0 is
            // where the run halts for inspection.
            tc.value("NRCORN", NRCORN).stop().value("NUMNDPAT", NUMNDPAT).stop();
        }
        const int NOD0 = NDPAT(IV);
        int NREL0 = 0, NRNODAC = 0, NRNODIN = 0, NDOFAC = 0, NDOFIN = 0;
        findpat_err(NOD0, NEL, 9, kEquifluxSlots, kEquifluxMaxr, NREL0, NELS0.view(), LNODS.view(), LOCS.view(), 1,
                    IANOD.view(), kEquifluxNodes, NRNODAC, IALOC.view(), INNOD.view(), kEquifluxNodes, NRNODIN,
                    INLOC.view(), NDOFAC, NDOFIN);
        // The count can exceed the arrays' capacity, so it is tested before NELS0 or the matrices
        // are used with it.
        if (NREL0 > kEquifluxMaxr) {
            rt::term_write(rt::fmt::free("EQUIX: MAXR TOO SMALL: ", NREL0, kEquifluxMaxr));
            rt::term_write(rt::fmt::free("NEL,KIND=", NEL));
            flux_pause();
            IERR = kFluxAbandoned;
            return;
        }
        t.say("PATCH CONSISTS OF:");
        t.value("NOD0", NOD0).value("NREL0", NREL0).array("NELS0", NELS0, 1, NREL0);

        // The arrays serve all four vertices, and TA still holds the previous patch's factors, so
        // the part in use is reset.
        for (int j = 1; j <= NREL0; ++j)
            for (int i = 1; i <= NREL0; ++i) {
                TA(i, j) = 0.0;
                for (int k = 1; k <= NRQ; ++k) FJ(i, j, k) = 0.0;
            }
        for (int i = 1; i <= NREL0; ++i) {
            for (int k = 1; k <= NRQ; ++k) RES(i, k) = 0.0;
            const int NEL1 = NELS0(i);
            int IVERT = 0;
            // Compares absolute values, so a node listed with a negative sign still matches; the
            // search ends at the first hit.
            for (int v = 1; v <= 4 && IVERT == 0; ++v)
                if (std::abs(LNODS(v, i)) == NOD0) IVERT = v;
            if (IVERT == 0) {
                // Left out of the balance: none of its vertex functions belongs to the centre.
                flux_say("EQUI: wrong ivert !!!");
                flux_pause();
                continue;
            }
            int ierr = kFluxDone;
            residual(NEL1, IVERT, AUX.view(), ierr);
            // Only kFluxAbandoned stops the estimate; with another code the residual is still
            // used.
            if (ierr == kFluxAbandoned) {
                IERR = kFluxAbandoned;
                return;
            }
            for (int k = 1; k <= NRQ; ++k) RES(i, k) = AUX(k);
            t.value("NEL1", NEL1).value("IVERT", IVERT).array("RESAUX", AUX, 1, NRQ);
            flux_neig(NEL1, NEIG);
            for (int IS = 1; IS <= 4; ++IS)
                for (int K = 1; K <= 2; ++K) {
                    if (NEIG(K, IS) <= 0) continue;
                    const int NEL2 = NEIG(K, IS);
                    const int j = kEquifluxFind(NELS0, NREL0, NEL2);
                    // A neighbour outside the patch has no row in the system, so that side plays
                    // no part at this vertex.
                    if (j == 0) continue;
                    fluxjump(NEL1, NEL2, IS, IVERT, AUX.view(), ierr);
                    // FJ(i, j, k) then stays zero, which the factor loop below treats as a jump
                    // too small to divide by.
                    if (ierr != kFluxDone) continue;  // the pair is left out of the balance
                    // The diagonal counts an element's links and each link puts -1 off the
                    // diagonal. In a ring of four elements every row has 2, two entries of -1 and
                    // a 0, and sums to zero.
                    TA(i, i) += 1;
                    TA(i, j) = -1;
                    TA(j, i) = -1;
                    for (int k = 1; k <= NRQ; ++k) FJ(i, j, k) = AUX(k);
                    t.value("NEL2", NEL2).value("j", j).array("FJ", AUX, 1, NRQ);
                }
        }
        t.say("FINAL RESIDUALS...");
        t.matrix("RES", std::as_const(RES).view(), 1, NREL0, 1, NRQ);
        t.matrix("TA", std::as_const(TA).view(), 1, NREL0, 1, NREL0);

        // Rows that sum to zero make the matrix singular, since adding a constant to all
        // multipliers changes nothing. Adding 1 to every entry removes that freedom. For two
        // elements, rows (1, -1) and (-1, 1) become (2, 0) and (0, 2); residuals 3 and -3 then
        // give 1.5 and -1.5, whose difference is the 3 to be moved.
        for (int j = 1; j <= NREL0; ++j)
            for (int i = 1; i <= NREL0; ++i) TA(i, j) += 1;
        // tri and rhsub work on the leading NREL0 x NREL0 block of the 30 x 30 matrix.
        linalg::tri(TA.view(), NREL0);
        // The matrix does not depend on the equation, so one factorization serves all right-hand
        // sides.
        for (int k = 1; k <= NRQ; ++k) {
            rt::Arr1<double, kEquifluxMaxr> B, X;
            for (int i = 1; i <= NREL0; ++i) B(i) = RES(i, k);
            linalg::rhsub(std::as_const(TA).view(), X.view(), B.view(), NREL0);
            for (int i = 1; i <= NREL0; ++i) RLAM(i, k) = X(i);
        }
        t.matrix("RLAM", std::as_const(RLAM).view(), 1, NREL0, 1, NRQ);

        int INEL = kEquifluxFind(NELS0, NREL0, NEL);
        // One past the end marks an element missing from its own patch; the factor loop tests for
        // it and leaves zeros.
        if (INEL == 0) INEL = NREL0 + 1;
        if (INEL != 1) {
            rt::term_write(rt::fmt::free("INEL = ", INEL));
            flux_pause();
        }
        t1.value("INEL", INEL);
        // Fetched again because the patch loop has overwritten NEIG with the neighbours of other
        // elements.
        flux_neig(NEL, NEIG);
        for (int IS = 1; IS <= 4; ++IS) {
            NEIGNR(1, IS) = NEIGNR(2, IS) = 0;
            if (NEIG(1, IS) > 0)
                for (int K = 1; K <= 2; ++K) NEIGNR(K, IS) = kEquifluxFind(NELS0, NREL0, NEIG(K, IS));
        }
        t1.value("INEL", INEL).matrix("NEIGNR", std::as_const(NEIGNR).view(), 1, 2, 1, 4);

        for (int k = 1; k <= NRQ; ++k)
            for (int IS = 1; IS <= 4; ++IS)
                for (int K = 1; K <= 2; ++K) {
                    // Stays zero where the side has no neighbour or the neighbour does not belong
                    // to this vertex's patch.
                    FAC(K, IS, IV, k) = 0.0;
                    const int j = NEIGNR(K, IS);
                    if (NEIG(1, IS) <= 0 || j <= 0 || INEL > NREL0) continue;
                    const double D = FJ(INEL, j, k);
                    // With a multiplier difference of 0.3 and a jump of 2, A is 0.5 + 0.15 = 0.65.
                    const double A = std::abs(D) > kEquifluxTiny ? 0.5 + (RLAM(INEL, k) - RLAM(j, k)) / D : kEquifluxHuge;
                    // ALPHAMX limits the distance from an even split: 0.65 is kept if the limit is
                    // 0.15 or more, and otherwise replaced by 0.5. The huge value set for a tiny
                    // jump falls back to 0.5 in the same way, for any ordinary limit.
                    FAC(K, IS, IV, k) = std::abs(A - 0.5) <= calphamx.ALPHAMX ? A : 0.5;
                }
    }

    for (int k = 1; k <= NRQ; ++k)
        for (int K = 1; K <= 2; ++K)
            for (int IS = 1; IS <= 4; ++IS) {
                // solelm0 reads U while writing UC, so they are separate arrays. It maps the four
                // vertex values of one side and neighbour slot through the element's constraints;
                // with KCONS 0 they pass unchanged.
                rt::Arr1<double, 4> U, UC;
                for (int IV = 1; IV <= 4; ++IV) U(IV) = FAC(K, IS, IV, k);
                solelm0(std::as_const(U).view(), 4, C.KCONS, C.LCORN.view(), C.LH1, C.LH2, C.LFREE.view(), C.NFR,
                        C.L1.view(), C.NC1, C.L2.view(), C.NC2, UC.view());
                for (int IV = 1; IV <= 4; ++IV) FSPLIT(K, IS, IV, k) = UC(IV);
            }
}

}  // namespace bostra
