// The interactive driver of the iterative solver.
#include <algorithm>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/iterative/userbj/userbj.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The accuracy asked of the solve: 1e-10 in single precision.
constexpr double kSolve4Eps = static_cast<double>(1.0e-10f);

void solve4_say(const char* text) { rt::term_write(rt::fmt::free(text)); }

// Hands over both solution arrays, so the old state and the current iterate can be looked at
// together; before the first solve UNEW is all zeros.
void solve4_menu() { flow_services().postldem(cuold.UOLD.view(), cunew.UNEW.view()); }

}  // namespace

void solve4() {
    // Clears the full allocated block, not just the part in use; the cast makes the size product a
    // long. This runs once, ahead of both loops, so a later solve is handed whatever UNEW holds by
    // then.
    std::fill(cunew.UNEW.data(), cunew.UNEW.data() + static_cast<long>(kMaxDofs) * kMaxEquations, 0.0);
    for (;;) {
        solve4_menu();
        solve4_say("SOLVE4: SET K2,L2=1,2,4...");
        int K2 = 0, L2 = 0;
        ffld::readi("K2", K2);
        ffld::readi("L2", L2);
        submesh0(K2, L2);
        // Each pass is one solve on the same subdomains, since submesh0 is called only in the
        // outer loop; solver and iteration limit can thus be varied without a new K2, L2.
        for (;;) {
            solve4_say("CALLIN BLOCK-JACOBI...MAXITER=?");
            int MAXITER = 0;
            ffld::readi("MAXITER", MAXITER);
            if (MAXITER == 0) break;
            solve4_say("JACOBI - CG - GMRES,  IACCEL=0,1,2 ?");
            int IACCEL = 0;
            ffld::readi("IACCEL", IACCEL);
            // With IACCEL = 1, NREQNS = 2 halts here for the operator, while NREQNS = 1 goes
            // straight on.
            if (IACCEL == 1 && ceqsys.NREQNS > 1) {
                solve4_say("CG for scalar case only...");
                rt::halt_go(" PAUSE - type go to continue, anything else ends the run");
            }
            double RATE = 0;
            int ICONV = 0, ITER = 0, NWRITE = 0;
            // UOLD goes in as a read-only view and UNEW as a writable one.
            solve2(IACCEL, 1, MAXITER, kSolve4Eps, 1, std::as_const(cuold.UOLD).view(), cunew.UNEW.view(), RATE, ICONV,
                   ITER, NWRITE);
            solve4_menu();
        }
    }
}

}  // namespace bostra
