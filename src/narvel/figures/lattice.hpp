// The lattice of subdivision points of a figure of the initial mesh, and how it ties lattice
// points and segments to elements and node numbers.
//
// Triangle figure with n subdivisions: lattice point (i, j), i, j >= 0, i + j <= n, at (i/n,
// j/n) of the reference triangle; row j (1..n) holds the upward triangles U(k, j), k = 1..n-j+1,
// and the downward triangles D(k, j), k = 1..n-j, in the order U(1, j), D(1, j), U(2, j), ...;
// U(k, j) has the vertices (k-1, j-1), (k, j-1), (k-1, j) and D(k, j) the vertices (k-1, j),
// (k, j-1), (k, j). Rectangle figure with N1 x N2 subdivisions: lattice point (i, j) at (i/N1,
// j/N2), element E(i, j) with the vertices (i-1, j-1), (i, j-1), (i, j), (i-1, j), numbered row
// by row along side 1. F is the figure's first element.
//
// A curve with s subdivisions has the points 0..s from its first endpoint and the segments 1..s;
// on a figure side that it runs along, curve point k is side point q = k and segment k side
// segment q = k; when it runs against the side, q = s - k and q = s - k + 1.
//
// The tables NSUBT (100), NSUBR (2 x 300), NEL1T (100), NEL1R (300), NOD1C (300), NOD1T (100),
// NOD1R (300) are those of the initial mesh generator (cnsubf, chp2gen), passed by the caller as
// views that carry their extents.
#pragma once

#include <array>
#include <span>

#include "runtime/farray.hpp"

namespace narvel {

// ---- Element numbers ---------------------------------------------------------------------

int lattice_up(int F, int n, int k, int j);      // U(k, j)
int lattice_down(int F, int n, int k, int j);    // D(k, j)
int lattice_rect(int F, int N1, int i, int j);   // E(i, j)

// An element and one of its local vertices or sides.
struct LatticeEntry {
    int el = 0;
    int local = 0;
};

// The elements having lattice point (i, j) as a vertex, with that vertex's local number: up to 6
// for a triangle figure, 4 for a rectangle figure (OUT must have that room). Returns their
// number (0 outside the lattice).
int lattice_tri_point(int F, int n, int i, int j, std::span<LatticeEntry> out);
int lattice_rect_point(int F, int N1, int N2, int i, int j, std::span<LatticeEntry> out);

// Lattice coordinates (i, j) of point q of figure side SIDE, counted from the side's first
// vertex. False for a side number outside the figure's.
bool lattice_tri_side_point(int n, int SIDE, int q, int& i, int& j);
bool lattice_rect_side_point(int N1, int N2, int SIDE, int q, int& i, int& j);

// The element owning segment q of figure side SIDE (its side of the same number); 0 when the
// side or the segment is outside the figure.
int lattice_tri_side_segment(int F, int n, int SIDE, int q);
int lattice_rect_side_segment(int F, int N1, int N2, int SIDE, int q);

// The two elements and their sides across an inner lattice edge:
// triangle KIND 1 (k, j-1)-(k, j): D(k, j) side 2 and U(k+1, j) side 3;
//          KIND 2 (k, j-1)-(k-1, j): U(k, j) side 2 and D(k, j) side 1;
//          KIND 3 (k-1, j)-(k, j), j < n: D(k, j) side 3 and U(k, j+1) side 1;
// rectangle KIND 1 (i, j-1)-(i, j), i < N1: E(i, j) side 2 and E(i+1, j) side 4;
//           KIND 2 (i-1, j)-(i, j), j < N2: E(i, j) side 3 and E(i, j+1) side 1.
// False (and nothing set) when the edge is not an inner edge of the figure.
bool lattice_tri_inner_edge(int F, int n, int KIND, int k, int j, std::array<LatticeEntry, 2>& pair);
bool lattice_rect_inner_edge(int F, int N1, int N2, int KIND, int i, int j, std::array<LatticeEntry, 2>& pair);

// ---- Node numbers and entries into elements --------------------------------------------------

// NOD = the node number of lattice point (I, J) of entity NO of KIND (1 curve: I the point index,
// J unused; 2 triangle figure; 3 rectangle figure). A point outside the lattice leaves NOD alone.
void nodno(int KIND, int NO, int I, int J, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR,
           rt::fvec<const int> NOD1C, rt::fvec<const int> NOD1T, rt::fvec<const int> NOD1R, int& NOD);

// For each figure i of a curve (NEIG, NSID from fcneig): NOD becomes the vertex of every element at
// curve point K (store1), the mid-side node of the element side on curve segment K (store2); store3
// links the elements on either side of segment K through neig (0 for a curve with one figure).
// Elements outside their figure are never written: such entries are skipped.
void store1(int NOD, int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R);
void store2(int NOD, int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R);
void store3(int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R);

}  // namespace narvel
