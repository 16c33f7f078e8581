// solve2: the iterative solve of a flow step. It sizes the Krylov space to the shared work
// array and runs gmres on the UNEW it is handed with the block-Jacobi sweep as the operator.
#include <algorithm>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Sized from the largest location in use rather than from the count of locations: after
// refinement, unrefinement or a recovered mesh the locations in use scatter up to the table's
// end, and every one of them must lie inside each Krylov vector.
void gmres_sizes(int LMAX, int NREQNS, int& MVECT, int& ICOLV) {
    MVECT = std::min(kGmresMaxVect, kWorkWords / (NREQNS * std::max(LMAX, 1)) - 1);
    ICOLV = kWorkWords / ((MVECT + 1) * NREQNS);
}

void solve2(int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, rt::fmat<const double> UOLD, rt::fmat<double> UNEW,
            double& RATE, int& ICONV, int& ITER, int& NWRITE) {
    namespace fmt = rt::fmt;
    (void)gutil::dbgslot(gutil::routine<"solve2">, "SOLVE2");
    erinfo = Erinfo{};
    if (IACCEL != 2) return;
    rt::term_write(fmt::free("CALLING GMRES...IFGS=", IFGS));

    const int NREQNS = ceqsys.NREQNS;
    const int LMAX = gmres_last_location();
    double ERROR = 0;
    if (LMAX == 0) {
        // No degree of freedom in use: nothing to solve.
        RATE = 0;
        ICONV = 1;
        ITER = 0;
        NWRITE = 0;
    } else {
        int MVECT = 0, ICOLV = 0;
        gmres_sizes(LMAX, NREQNS, MVECT, ICOLV);
        rt::term_write(fmt::free("SPACE FOR KRYLOV BASE, MVECT= ", MVECT));
        rt::term_write(fmt::free("SPACE FOR BUFFERING         = ", kGmresBuffering));
        const GmresSweep sweep = [IFGS, UOLD, UNEW](rt::fmat<double> U1, rt::fmat<double> U2, int IFIRST, int INHOM,
                                                    int& NW) {
            int SWEEPS = 0;
            bjacobi(U1, U2, kBjMaxNodBj, IFIRST, INHOM, 0, IFGS, 1, 0, UOLD, UNEW, SWEEPS, NW);
        };
        gmres(UNEW, rt::fvec<double>(cwrksp.WRKSP), ICOLV, MVECT, sweep, MAXIT, EPS, IPRINT, ERROR, RATE, ICONV, ITER,
              NWRITE);
    }
    rt::term_write(fmt::free("ERROR  = ", ERROR));
    rt::term_write(fmt::free("RATE   = ", RATE));
    rt::term_write(fmt::free("ICONV  = ", ICONV));
    rt::term_write(fmt::free("ITER   = ", ITER));
    rt::term_write(fmt::free("NWRITE = ", NWRITE));
    rt::term_write(fmt::free("**********************************************"));
}

}  // namespace bostra
