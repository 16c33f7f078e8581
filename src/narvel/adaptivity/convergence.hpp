// The reference mesh and convergence tools: overkill refines the current mesh into a much
// finer reference mesh; convrate measures element by element the difference between a
// solution and the reference copy (errtrue, with the Duffy rule of duffy at a singular
// vertex). Developer tools: nothing in the program calls them.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Entries of the refinement list of overkill, coded 1000 NEL + 10 NOGEN + NBREAK.
inline constexpr int kMaxiref = 10000;
// Points of the Duffy rule: 2 N^2 for N up to 10.
inline constexpr int kMaxDuffyN = 10;
inline constexpr int kMaxDuffyPoints = 2 * kMaxDuffyN * kMaxDuffyN;
// Highest order errtrue integrates (its coefficient arrays hold a quadrilateral of orders 4).
inline constexpr int kMaxOrderErrtrue = 4;

// The singular point of errtrue, asked once per run.
struct Cerrtrue {
    double XC = 0.0, YC = 0.0;
    bool asked = false;
};
inline Cerrtrue cerrtrue;

// Asks RED, IA and ISTR, lists every active element with the number of breaks it needs and
// breaks them generation by generation (ISTR 3: every element once after raising order 1 to
// 2, then the first four elements at a tip point once more).
void overkill();

// The element errors against the reference copy (csolv1), their totals and displays.
void convrate();

// The L2 norms over quadrilateral NEL of the difference of the fields (ERR1) and of their
// curls (ERR2) between the current solution (MODE 2: the exact solution) and the reference
// copy. An element that touches the singular point at a vertex is integrated with the Duffy
// rule. A triangle, an order above 4 or a rule beyond the Gauss tables ends the run.
void errtrue(int MODE, int NEL, double& ERR1, double& ERR2);

// The Duffy rule of 2 N^2 points on the unit square collapsed at vertex IVERT (1 (0,0),
// 2 (1,0), 3 (1,1), 4 (0,1)): XS(1..2, k) the points, WA(k) the weights. N outside 1..10 ends
// the run.
void duffy(int N, int IVERT, int& NPTS, rt::fmat<double> XS, rt::fvec<double> WA);

}  // namespace narvel
