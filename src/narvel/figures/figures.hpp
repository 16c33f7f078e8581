// Who touches whom among the figures of the geometry model: the figures on a curve and their
// sides there, the figure across a side, the figures at a point and their vertices there, the
// subdivision count of a curve and the side orders of an element inside a figure. Read-only
// queries of cgeom; nicknames are figure * 10 + kind (kind 1 a triangle, any other kind digit a
// rectangle).
//
// The tables NSUBT (100 entries), NSUBR (2 x 300), NORDT (100) and NORDR (300) are those of the
// initial mesh generator (cnsubf, chp2gen), passed in by the caller. Arrays are views over the
// caller's storage that carry their extents.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Room of the figure list of a point (fpneig).
inline constexpr int kMaxPointFigures = 10;

// The figures on curve NC: NRFIG (at most 2), NEIG(i) the i-th signed nickname of the curve's
// list, NSID(i) the last side of that figure lying on NC (0 if none). Unused entries are 0.
// More than 2 figures: "WRONG DATA TO fcneig !!!" and "Nc,Nrfig = ", and the run stops.
void fcneig(int NC, int& NRFIG, rt::fvec<int> NEIG, rt::fvec<int> NSID);

// NSUB = the number of subdivisions of curve NC, from its first figure (0 for a curve without
// figures). When its two figures disagree, "INCONSISTENCY OF DATA IN fcnsub !!!" and
// "CURVE, nsub,nsub1 = " with the curve and both counts, and the run stops.
void fcnsub(int NC, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR, int& NSUB);

// The figure NEIGF across side ISIDE of figure NFIG (a positive nickname) and the number NSIDN of
// its side there; 0 and 0 on the boundary. Stops when the manifold is not two-dimensional or no
// other figure holds the curve.
void fneig(int NFIG, int ISIDE, int& NEIGF, int& NSIDN);

// The orders of the element at lattice position (I, J) of figure NFIG: NORDER(1..3) its sides and
// NORDER(4) = p, NORDER(5) = 0 for a triangle (I = k for the upward triangle U(k, J), I = -k for
// the downward D(k, J)); NORDER(1..4) its sides and NORDER(5) the figure's code for a rectangle
// E(I, J). A side on the figure's boundary gets the smaller of the two figures' orders there.
void forder(int NFIG, int I, int J, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR, rt::fvec<const int> NORDT,
            rt::fvec<const int> NORDR, rt::fvec<int> NORDER);

// The figures meeting at point NP, each once: NRFIG of them, NEIG(i) the unsigned nickname and
// NVERT(i) the figure's vertex at NP (0 when no side of the figure starts at NP). NEIG and NVERT
// have room for kMaxPointFigures entries; NRFIG counts every figure, only the first
// kMaxPointFigures are stored.
void fpneig(int NP, int& NRFIG, rt::fvec<int> NEIG, rt::fvec<int> NVERT);

namespace figure_data {

// The model's integer data (no checks; the model passed geomdat's checks).
int curve_end(int c, int which);          // point number of end 1 or 2 of curve c
int curve_nfig(int c);                     // figures stored with curve c
int curve_fig(int c, int i);               // i-th signed nickname of curve c
int figure_sides(int kind);                // 3 for a triangle (kind 1), else 4
int figure_edge(int f, int kind, int s);   // signed edge curve of side s of figure f
int figure_vertex(int f, int kind, int v); // point number of vertex v of figure f
int point_ncurves(int p);
int point_curve(int p, int k);

}  // namespace figure_data

}  // namespace narvel
