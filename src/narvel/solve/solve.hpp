// The solve driver (SOLVE) and the call-backs through which the frontal solver pulls the
// element systems of the Maxwell problem and hands back their solutions.
//
// Element order: the solver's element IEL = 1..NUMEL is the IEL-th element of nelconinf's
// walk (every active element in tree order, each followed by its infinite element when it has
// one, -NEL), or of a sweep across the mesh where that makes the elimination markedly cheaper
// (the walk follows the figures one after another, and several figures side by side make its
// front wider than a line across the mesh); NELIEL says which. Every element is described to
// the solver by its list of dof groups, one nickname per group:
//   E dofs of a mid-side or middle node n        n * 100 + its E count
//   P dof of a vertex node n                     n * 100 + 100000001
//   P dofs of a mid-side or middle node n        n * 100 + its P count + 100000000
// An active element lists its middle node's groups first, the E group and then the P group,
// which leave the front with the element and are eliminated before its other unknowns: their
// updates reach the element's own positions only. The rest follow in the order of the
// modified numbering (assembly.hpp): the E groups of the mid-side nodes, then the P groups of
// the vertices and mid-side nodes. An infinite element lists its groups in the order of the
// modified numbering: the E groups of the mid-side nodes and of the middle node, then the P
// groups of the vertices, mid-side nodes, middle node. solin2 hands the element system over,
// and solout takes its solution back, in the order of the list.
#pragma once

#include <complex>
#include <functional>
#include <vector>

#include "narvel/constraints/logicem.hpp"
#include "runtime/farray.hpp"
#include "surfs/callbacks.hpp"

namespace narvel {

using zcomplex = std::complex<double>;

// Assembles and solves the Maxwell system of the current mesh (keyword SOLVE); the solution
// goes to the zdofs of every actual node. Stops the run (status 1) with a message when the
// multiplier would be free (no Dirichlet vertex node and no infinite element), when a
// nickname cannot hold a group, when the prefront has too little room (MFRSOL), when the
// elimination fails, and when an array cannot be allocated or released.
void solve1();

// Whether every element system of a solve of the current mesh is symmetric, so that the
// solver may run in its symmetric mode (ISYM 1, half the operations): no infinite element
// and no port side (flags 4 and 5, whose terms couple the multiplier rows alone), and a
// time-harmonic problem (OMEGA above 1.0e-4; toward the static limit the system is so badly
// conditioned that either mode's solution differs from a pivoting solve in the fourth digit,
// and the unsymmetric mode is kept).
bool symmetric_solve();

// The factor of every element matrix and load that the symmetric solver receives. Its
// elimination skips the update of an entry of the pivot's column at or below 1e-15 in
// modulus, whatever the pivot, where the unsymmetric one tests the entry divided by the
// pivot; the small pivots of the multiplier's equations on fine meshes and at low frequencies
// made that skip cost digits. A power of two leaves the solution as it is and every operation
// exact in the scale, and lowers the skip to entries of about 1e-30 of the system's own scale.
inline constexpr double kSymmetricScale = 0x1p50;

// The nickname of a group of NDOF dofs of node NOD, of the multiplier P (PGROUP) or of the
// field E. Stops the run when NDOF is not 1 to 99 or NOD not 1 to 999999: the code would
// not say the group's dof count, or would collide with another group's.
int nickname(int NOD, int NDOF, bool PGROUP);

// The solver's order of the dofs of modified element M of an active element (see above):
// ORDER(k) is the modified number of the solver's k-th dof (1-based), N of them in all.
void solver_order(const MaxwellModifiedElement& M, std::vector<int>& ORDER);

// The call-backs of the solve, by their names (views over the solver's work array, see
// surfs::Callbacks).
void preout(int IEL, int NDV, rt::fvec<const int> IDV);
void solin1(int IEL, int& NDV, rt::fvec<zcomplex> DV);
void solin2(int IEL, int MODE, int IFG, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fvec<zcomplex> ZALHS,
            rt::fmat<zcomplex> ZARHS);
void solin20(int IEL, int MODE, int IFG, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fvec<zcomplex> ZALHS,
             rt::fmat<zcomplex> ZARHS);
void solin21(int IEL, int MODE, int IFG, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fvec<zcomplex> ZALHS,
             rt::fmat<zcomplex> ZARHS);
void solout(int IEL, int NDOF, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fmat<const zcomplex> ZELE);
void solout0(int IEL, int NDOF, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fmat<const zcomplex> ZELE);
void solout1(int IEL, int NDOF, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fmat<const zcomplex> ZELE);

// The four call-backs as the solver takes them.
surfs::Callbacks<zcomplex> solve_callbacks();

// Where the solve lets a test or a benchmark in (run state; tests reset the block):
// - wrap, when set, receives the call-backs before the prefront and may wrap them (timers,
//   recorders, injected faults);
// - clock, when set, is called with true as the solve starts and with false when a solve that
//   ran to its end has released its arrays (a benchmark's clock);
// - isym, when 1 or 2, imposes the solver's symmetry mode instead of symmetric_solve();
// - order, when 1 or 2, imposes the element order: the walk's, or the sweep's;
// - fail_allocation, when not kNone, makes that allocation or release of the solve fail.
struct SolveHooks {
    enum Step { kNone, kInIawork, kAlocBloc, kDesve, kInIaworkRelease, kWorkfrs, kRelease };
    std::function<void(surfs::Callbacks<zcomplex>&)> wrap;
    std::function<void(bool)> clock;
    int isym = 0;
    int order = 0;
    Step fail_allocation = kNone;
};
inline SolveHooks solve_hooks;

}  // namespace narvel
