// getsoln: one solve of the SOLVE module: the frontal solver (choice 1) or the iterative method
// (choice 3) with its report; the solve time is kept in its own word.
#include <string>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "ffld/messages.hpp"
#include "gutil/utils.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// The iterative method with the stored options: BLOCK-JAC adds the corrections of the patches
// (block Jacobi), GAUSS takes the patches in turn (block Gauss-Seidel). ACCEL and FREQ are kept
// with the options; the one accelerator is GMRES.
void getsoln_iterative() {
    int ORDER = 0;
    if (subdomain_order_fault(ORDER) != 0) {
        ffld::ffldou(0, 2, " THE ITERATIVE SOLVER TAKES ELEMENTS OF ORDER 1 ONLY: NOTHING WAS SOLVED");
        rt::note_failure();
        return;
    }
    const int IFGS = cslvdefs.ISLV(2) == 2 ? 1 : 0;
    Solve3Result R;
    solve3(IFGS, cslvdefs.ISLV(3), cslvdefs.RSLV(1), cslvdefs.ISLV(6) == 1 ? 1 : 0, R);
    if (R.ICONV == 1) {
        ffld::ffldou(0, 5, "iterative solver converged in " + rt::fmt::I(R.ITER, 3) + " iterations");
        cflags.IFLAG(1) = 1;
        cflags.IFLAG(2) = 0;
        cflags.IFLAG(3) = 3;
        return;
    }
    // The new solution array holds an iterate that is not the solution.
    cflags.IFLAG(1) = 0;
    cflags.IFLAG(2) = 0;
    // How far it got belongs to the error: the line of the four values is shown with it before
    // its help halt and kept in the error listing, also while the commands come from a deck.
    ffld::ffldou_at(21, " ** did not converge **",
                    " u-err =" + rt::fmt::E(R.UERR, 9, 3) + "  u-r =" + rt::fmt::E(R.UREL, 9, 3) +
                        " rsid =" + rt::fmt::E(R.RSID, 9, 3) + " rsid-r =" + rt::fmt::E(R.RSIDR, 9, 3));
    rt::note_failure();
}

}  // namespace

void getsoln(int ICHOICE) {
    double T1 = 0.0, T2 = 0.0;
    gutil::zecond(T1);
    if (ICHOICE == 1) {
        cdec.IDEC = 0;
        solve1(csymet.ISYM, std::as_const(cuold.UOLD).view(), cunew.UNEW.view());
    } else if (ICHOICE == 3) {
        getsoln_iterative();
    }
    gutil::zecond(T2);
    csoltime.TSOLVE = T2 - T1;
}

}  // namespace bostra
