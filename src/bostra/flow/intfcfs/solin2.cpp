// solin2: the element matrix and load of one element in the solver's order.
#include <algorithm>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "surfs/surfs.hpp"

namespace bostra {

namespace {

// The element with sequence number IEL: from the sequence solve1 built, or by walking the
// active elements when no such sequence is at hand.
int element_of(int IEL) {
    if (IEL >= 1 && IEL <= celseq.NSEQ) return celseq.NELSEQ(IEL);
    int NEL = 0;
    for (int k = 1; k <= IEL; ++k) NEL = dbase_services().nelcon(NEL);
    return NEL;
}

}  // namespace

void solin2(int IEL, int /*MODE*/, int /*NDOFM*/, int /*NRHS*/, rt::fvec<const double> /*LDEST*/,
            rt::fvec<double> ELEMA, rt::fmat<double> ELEMB, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW) {
    gutil::dbgslot(gutil::routine<"solin2">, "SOLIN2");  // registers the routine (its switch has no trace here)

    int NDOF = 0;
    for (int j = 1; j <= 9; ++j) {
        int node = 0, n = 0;
        gutil::decode(ciaele.IAELE(j, IEL), node, n);
        cpreso.LOC(j) = n;
        NDOF += n;
    }
    const int NEL = element_of(IEL);
    cpreso.NEL = NEL;
    cpreso.NDOF = NDOF;
    const int NRQ = ceqsys.NREQNS;
    const long ND = static_cast<long>(NDOF) * NRQ;
    if (ND > kElementSystemOrder || NDOF > kMaxElementDofs) {
        rt::fail_run("TOO LITTLE SPACE _ SOLIN2. STOP");
    }
    const bool sym = surfs::surfc1.ISYM == 1;  // the mode of the solve in progress
    const long NA = sym ? ND * (ND + 1) / 2 : ND * ND;
    for (long i = 1; i <= ND; ++i) ELEMB(i, 1) = 0.0;
    for (long i = 1; i <= NA; ++i) ELEMA(i) = 0.0;

    auto& X = cxkyk;
    dbase_services().melmcon(NEL, UOLD, UNEW, kElementSystemOrder, X.XK.view(), X.F.view(), kMaxElementDofs,
                             X.W1.view(), X.W2.view());

    // Equation-major (e - 1) * NDOF + u to unit-major (u - 1) * NREQNS + e.
    auto o = [NRQ](long u, long e) { return (u - 1) * NRQ + e; };
    for (long e = 1; e <= NRQ; ++e)
        for (long u = 1; u <= NDOF; ++u) ELEMB(o(u, e), 1) = X.F((e - 1) * NDOF + u);
    for (long e = 1; e <= NRQ; ++e)
        for (long f = 1; f <= NRQ; ++f)
            for (long u = 1; u <= NDOF; ++u)
                for (long v = 1; v <= NDOF; ++v) {
                    const long r = o(u, e), c = o(v, f);
                    const double val = X.XK((e - 1) * NDOF + u, (f - 1) * NDOF + v);
                    if (sym) {
                        if (c <= r) ELEMA(r * (r - 1) / 2 + c) = val;
                    } else {
                        ELEMA((r - 1) * ND + c) = val;
                    }
                }

    // SOLIN21: melmcon's blocks (numbered within the block) and loads; SOLIN22: the arrays
    // handed to the solver.
    if (const auto t = gutil::Trace::word(1, "SOLIN2", NEL)) {
        for (int e = 1; e <= NRQ; ++e)
            for (int f = 1; f <= NRQ; ++f) {
                const rt::fmat<const double> block(&X.XK((e - 1) * NDOF + 1, (f - 1) * NDOF + 1), kElementSystemOrder);
                t.value("NEL", NEL)
                    .value("IVAR1", e)
                    .value("IVAR2", f)
                    .matrix("XK", block, 1, NDOF, 1, NDOF)
                    .array("RH", X.F.view().from((e - 1) * NDOF + 1), 1, NDOF);
            }
    }
    gutil::Trace::word(2, "SOLIN2", NEL)
        .value("NEL", NEL)
        .array("ALHS", ELEMA, 1, static_cast<int>(NA))
        .array("ARHS", ELEMB.col(1), 1, static_cast<int>(ND));
}

}  // namespace bostra
