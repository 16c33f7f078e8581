// reserest: the residual error estimate of one element: the local problem on the element's
// enriched space, its solution, and the error form of that solution.
#include <cmath>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The load of the local problem under the heading TITLE, when the trace is on.
void reserest_rhs(const gutil::Trace& t, const char* TITLE, int N) {
    if (!t) return;
    rt::term_write(TITLE);
    t.array("RHS", std::as_const(creserest.RHS).view(), 1, N);
}

}  // namespace

double error_root(int NEL, double ERROR) {
    if (ERROR > 0) return std::sqrt(ERROR);
    if (ERROR < 0) {
        rt::term_write(rt::fmt::free("*** NEGATIVE ERROR IN NEL ***", ERROR, NEL));
        return std::sqrt(-ERROR);
    }
    return ERROR;
}

void reserest(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int /*LDIM*/, double& ERROR) {
    const gutil::Trace t(gutil::routine<"reserest">, "RESEREST", NEL);
    const int NRQ = ceqsys.NREQNS;
    t.line(" RESEREST: 1");
    t.value("NREQNS", NRQ);

    cboint.IBOINT = 0;
    rt::Arr1<int, 9> NORD;
    estimator_orders(NEL, NORD.view());
    const rt::fvec<const int> nord = std::as_const(NORD).view();
    const int NB = nrdofb(NORD(9));
    const int N = NRQ * NB;
    auto& L = creserest;
    for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= N; ++i) L.A(i, j) = 0;
        L.RHS(j) = 0;
    }

    rt::Arr2<double, 2, 9> XYEL;
    const auto xyel = std::as_const(XYEL).view();
    estimator_load(NEL, UOLD, UNEW, XYEL.view());
    t.line(" RESEREST: 2");
    t.value("NREQNS", NRQ);

    const int LDIM = static_cast<int>(UNEW.ld());
    melemb(nord, xyel, kLocalDim, L.A.view(), L.RHS.view());
    reserest_rhs(t, " AFTER MELEMB", N);
    belemb(NEL, nord, xyel, kLocalDim, L.A.view(), L.RHS.view());
    reserest_rhs(t, " AFTER BELEMB", N);
    delemb1(NEL, nord, xyel, kLocalDim, L.A.view(), L.RHS.view(), UOLD, UNEW, LDIM);
    reserest_rhs(t, " AFTER DELEMB1", N);
    delemb2(NEL, nord, xyel, kLocalDim, L.A.view(), L.RHS.view(), UOLD, UNEW, LDIM);
    if (t) {
        const int LPRINTS = gutil::cdbg.IPRINT(gutil::dbgslot(gutil::routine<"reserest">, "RESEREST") + 12);
        rt::term_write(rt::fmt::free("NEL,LPRINTS = ", NEL, LPRINTS));
    }
    reserest_rhs(t, " AFTER DELEMB2", N);

    const bool symmetric = csymet.ISYM == 1;
    if (symmetric)
        for (int i = 1; i <= N; ++i) L.RHSC(i) = L.RHS(i);

    // Elimination without pivoting; the last pivot is tested too, so that a singular local
    // problem stops the run instead of giving an error that is not a number.
    linalg::tri(L.A.view(), N);
    if (N > 0 && std::fabs(L.A(N, N)) < linalg::kTriSmallPivot) linalg::tri_small_pivot(N, L.A(N, N));
    linalg::rhsub(std::as_const(L.A).view(), L.FIERR.view(), L.RHS.view(), N);
    t.array("FIERR", std::as_const(L.FIERR).view(), 1, N);

    cboint.IBOINT = 1;
    if (symmetric) {
        // FIERR^T A FIERR, as the load against the solution.
        ERROR = 0;
        for (int i = 1; i <= N; ++i) ERROR += L.RHSC(i) * L.FIERR(i);
    } else {
        // The error form needs the element's own data in the current-element blocks again
        // (delemb2 leaves a neighbour's there).
        estimator_load(NEL, UOLD, UNEW, XYEL.view());
        t.line(" RESEREST: 2");
        t.value("NREQNS", NRQ);
        errcon(nord, xyel, std::as_const(L.FIERR).view(), ERROR);
    }
    // Both forms can come out negative (round-off on a vanishing error, or a form that is not
    // positive): the magnitude is used, and said.
    ERROR = error_root(NEL, ERROR);
    gutil::Trace::when("ERREST", t.on()).value("AFTER ERRCON", ERROR);
    cboint.IBOINT = 0;
}

}  // namespace bostra
