// getsoln: one solve of the SOLVE module: the frontal solver (choice 1) or the iterative method
// (choice 3, not available here); the solve time is kept in its own word.
#include "bostra/commons/solve_blocks.hpp"
#include "bostra/standard/standard.hpp"
#include "ffld/messages.hpp"
#include "gutil/utils.hpp"
#include "bostra/intfcfs/solve1.hpp"

namespace bostra {

void getsoln(int ICHOICE) {
    double T1 = 0.0, T2 = 0.0;
    gutil::zecond(T1);
    if (ICHOICE == 1) {
        cdec.IDEC = 0;
        solve1(csymet.ISYM);
    } else if (ICHOICE == 3) {
        // The block-Jacobi solver is reached only through the flow solver: nothing is solved,
        // so the solution flags stay as they are.
        ffld::ffldou(0, 2, " THE ITERATIVE SOLVER IS NOT AVAILABLE IN SOLVE: NOTHING WAS SOLVED");
    }
    gutil::zecond(T2);
    csoltime.TSOLVE = T2 - T1;
}

}  // namespace bostra
