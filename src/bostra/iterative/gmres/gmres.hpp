// The iterative solve of a flow step: restarted GMRES accelerating the block-Jacobi sweep, an
// affine map u -> M u + c whose fixed point is the solution, so that GMRES solves (I - M) u = c
// on the degree-of-freedom locations of the active nodes. The vector kernels compute over the
// chains of those nodes only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "bostra/database/dbutil2/node_walk.hpp"
#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kGmresMaxVect = 9;           // Krylov vectors per cycle
inline constexpr int kGmresBuffering = 10000;     // words of the element store, as reported

// The operator: one application U1 -> U2. IFIRST 1 is the first application of a solve (the
// sweep factors its patches then); INHOM 1 applies the affine map, otherwise its linear part.
// NWRITE: records the application spilled to its scratch file.
using GmresSweep = std::function<void(rt::fmat<double> U1, rt::fmat<double> U2, int IFIRST, int INHOM, int& NWRITE)>;

// Restarted GMRES on U (the starting guess on entry) with the Krylov vectors in W, each an
// (ICOLV, NREQNS) array, MVECT of them per cycle (at most 9, or the run stops). At most MAXIT
// cycles; converged (ICONV 1) when the residual is reduced by EPS; IPRINT 1 prints a line per
// cycle. ERROR: the last residual estimate; RATE: the reduction per Krylov step of the last
// cycle; ITER: the cycles done.
void gmres(rt::fmat<double> U, rt::fvec<double> W, int ICOLV, int MVECT, const GmresSweep& SWEEP, int MAXIT,
           double EPS, int IPRINT, double& ERROR, double& RATE, int& ICONV, int& ITER, int& NWRITE);

// MVECT and ICOLV for locations up to LMAX with NREQNS components: as many Krylov vectors
// (at most 9) as fit in the work array with one more, and their leading dimension.
void gmres_sizes(int LMAX, int NREQNS, int& MVECT, int& ICOLV);

// The iterative solve of the step from UOLD into UNEW (the starting guess, and the solution on
// return) with the block-Jacobi sweep in ordering IFGS; the element matrices are those of the
// step from UOLD to UNEW as UNEW stands when the sweep factors its patches. Only IACCEL = 2
// solves; any other value leaves UNEW as it is. The sixth argument of the solver's calling
// sequence is not read and is not kept.
void solve2(int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, rt::fmat<const double> UOLD, rt::fmat<double> UNEW,
            double& RATE, int& ICONV, int& ITER, int& NWRITE);

// The largest degree-of-freedom location on the chains of the active nodes (0 for none).
int gmres_last_location();

// Vector kernels over the chains of the active nodes, all NREQNS components of every location:
// X = A X + B Y; D = sum X Y; X = A X; S = sum X X.
void saxpyds(rt::fmat<double> X, rt::fmat<const double> Y, double A, double B);
void sdotds(rt::fmat<const double> X, rt::fmat<const double> Y, double& D);
void smultds(rt::fmat<double> X, double A);
void snrm2ds(rt::fmat<const double> X, double& S);

// The same over the locations as ranges (location_runs, found once per solve): along each
// component's column, the sums taken component by component, range by range.
void saxpyds(const LocationRuns& R, rt::fmat<double> X, rt::fmat<const double> Y, double A, double B);
void sdotds(const LocationRuns& R, rt::fmat<const double> X, rt::fmat<const double> Y, double& D);
void smultds(const LocationRuns& R, rt::fmat<double> X, double A);
void snrm2ds(const LocationRuns& R, rt::fmat<const double> X, double& S);

}  // namespace bostra
