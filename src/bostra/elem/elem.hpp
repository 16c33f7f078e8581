// The element library's start-up: the shape-function, constraint-coefficient and quadrature
// tables, filled once before "config.sys" is read; its entries for the constrained element;
// and the value hooks of the node routines.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

void cnst();
void cnsti();
void cnsti1d();

// The value hooks of the node routines, for one component column U of a solution array
// (indexed by degree-of-freedom location):
// user1: a node of order NORD between NODE1 and NODE2: for NORD = 1, V(1) = the mean of U at
//        the first locations of the two nodes; otherwise V(1 .. NORD - 1) = 0.
// user2: a node of order NORD in the middle of the element with the vertex nodes NODES(4): for
//        NORD = 1, V(1) = the mean at the four nodes; otherwise V(1 .. (NORD - 1)^2) = 0.
// user3: a mid-side node whose chain changes from NOLD to NNEW locations: V(1 .. NOLD) = its
//        values in chain order, V(NOLD + 1 .. NNEW) = 0.
// user4: the same for an interior node, its values read as a square of side
//        int(sqrt(NOLD + 0.01)) column by column and returned as the square of side
//        int(sqrt(NNEW + 0.01)): the common part keeps its values, new entries are 0.
// user5: the split of the mid-side node NOD (N values W) of the side NOD1-NOD2: UM = the mean
//        of the end values + sum RRR(i + 1, 1, 1) W(i), the value at the middle; V1(i) = sum
//        over j >= i of RRR(j + 1, i + 1, 1) W(j) and V2(i) the same with half 2, the values
//        of the halves NOD1-NOD and NOD-NOD2.
void user1(int NODE1, int NODE2, int NORD, rt::fvec<double> V, rt::fvec<const double> U);
void user2(rt::fvec<const int> NODES, int NORD, rt::fvec<double> V, rt::fvec<const double> U);
void user3(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U);
void user4(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U);
void user5(int NOD, int N, int NOD1, int NOD2, double& UM, rt::fvec<double> V1, rt::fvec<double> V2,
           rt::fvec<const double> U);
// user7: the inverse of user5 for the merge of two halves: the NDOF values of N1 (half 1) and
//        of N2 (half 2) are each solved back from the restriction relations (k = NDOF down to
//        1, each half with its own values already solved for the higher degrees), and W(k) is
//        the mean of the two solutions. The middle vertex NM is not read.
void user7(int NM, int N1, int N2, int NDOF, rt::fvec<double> W, rt::fvec<const double> U);

// Installs the library's entries in elem_services(): the value hooks user1 .. user5 and user7, and the
// element-matrix entries (melem, bcelem), which end the run with a message saying that the
// library is not built yet (status 1).
void install_elem_services();

}  // namespace bostra
