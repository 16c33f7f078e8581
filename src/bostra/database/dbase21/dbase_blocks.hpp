// Global data blocks of bostra's mesh data base (counters, free-list heads, nicknames, the
// refinement tree, the neighbours of the initial elements, nodes with their degree-of-freedom
// chains, the solutions), the element blocks of the solve driver, and the data-base routines
// the solve driver calls. The data base owns and fills them; a routine it has not installed
// ends the run with a message when called.
#pragma once

#include "bostra/database/dbase21/ceqsys.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

inline constexpr int kMaxElements = 8000;  // nickname rows, and elements handed to the solvers
inline constexpr int kMaxIel = 500;        // initial elements (MAXIEL)
inline constexpr int kMaxTre = 7750;       // families (MAXTRE)
inline constexpr int kMaxNodes = 8000;     // nodes (MAXNOD)
inline constexpr int kMaxDofs = 8000;      // degree-of-freedom locations (ICOLU)

// The largest element vector of one component: 4 vertices, 4 sides and the interior of order
// 8 (the shape-function tables of an element hold as many functions).
inline constexpr int kMaxElementDofs = 81;
// The order of the element matrix area: the element vectors of all the equations.
inline constexpr int kElementSystemOrder = kMaxElementDofs * kMaxEquations;

// Data-base counters.
struct Cdata {
    int NRELEM = 0;  // active (unrefined) elements
    int nrelin = 0;  // initial elements, numbered 1 to nrelin
    int NRNODE = 0;  // nodes in use
    int nrdof = 0;   // degree-of-freedom locations in use (the sum of all chain lengths)
    int NRFAM = 0;   // families in use
};
inline Cdata cdata;

// The heads of the three free lists (0: the list is exhausted).
struct Cpoint {
    int NPDOF = 0;  // first free location, chained through NU
    int NPNOD = 0;  // first free node, chained through NADRES
    int NPFAM = 0;  // first free family, chained through word 2 of the family record
};
inline Cpoint cpoint;

// The nine nicknames of the active element of each row: 100 x node + order; 0 no node;
// -1 the hanging vertex and -p the mid-side position of a constrained half side.
struct Celem {
    rt::Arr2<int, 9, kMaxElements> nick;
};
inline Celem celem;

// The refinement tree. Family F splits element family(1, F) into the sons nrelin + 2F - 1
// and nrelin + 2F; words 2 and 3 are the first-born sons of those two sons (0 while a son is
// unrefined; word 2 of a free family is the next free family), word 4 the split type (1: cut
// parallel to sides 1 and 3, 2: parallel to sides 2 and 4), word 5 spare. nrson(k) is the
// first-born son of initial element k.
struct Ctree {
    rt::Arr2<int, 5, kMaxTre> family;
    rt::Arr1<int, kMaxIel> nrson;
};
inline Ctree ctree;

// The neighbours of the initial elements across their four sides: an initial element (> 0),
// or -b for a side on boundary number b.
struct Cneig {
    rt::Arr2<int, 4, kMaxIel> NEIG;
};
inline Cneig cneig;

// The current element, as the constrained element gathered it for the element library: its
// element vectors of UOLD and UNEW for the four components, the element, its number of
// degrees of freedom, the number of degrees of freedom of each of its nine nodes, one spare.
struct Cpreso {
    rt::Arr2<double, kMaxElementDofs, kMaxEquations> UELOLD;
    rt::Arr2<double, kMaxElementDofs, kMaxEquations> uelnew;
    int NEL = 0;
    int NDOF = 0;
    rt::Arr1<int, 9> LOC;
    int ISPARE = 0;
};
inline Cpreso cpreso;

// The size of the current element: its longest side (straight distance between consecutive
// vertices).
struct Celsize {
    double H = 0;
};
inline Celsize celsize;

// Element matrix XK (leading dimension kElementSystemOrder), load F, and the work arrays of the
// constrained element's condensation: a block and a vector of the element vector's length.
struct Cxkyk {
    rt::Arr2<double, kElementSystemOrder, kElementSystemOrder> XK;
    rt::Arr1<double, kElementSystemOrder> F;
    rt::Arr2<double, kMaxElementDofs, kMaxElementDofs> W1;
    rt::Arr1<double, kMaxElementDofs> W2;
};
inline Cxkyk cxkyk;

// Node coordinates, and the first degree-of-freedom location of each node in use (the next
// free node for a free one).
struct Cnode {
    rt::Arr2<double, 2, kMaxNodes> XNODE;
    rt::Arr1<int, kMaxNodes> NADRES;
};
inline Cnode cnode;

// The next degree-of-freedom location of the same node (0 = last); for a free location the
// next free one.
struct Cnu {
    rt::Arr1<int, kMaxDofs> NU;
};
inline Cnu cnu;

// Leading dimension of the solution arrays.
struct Icolu {
    int ICOLU = kMaxDofs;
};
inline Icolu icolu;

// The old and the new solution: four components per degree-of-freedom location.
struct Cuold {
    rt::Arr2<double, kMaxDofs, kMaxEquations> UOLD;
};
inline Cuold cuold;

struct Cunew {
    rt::Arr2<double, kMaxDofs, kMaxEquations> UNEW;
};
inline Cunew cunew;

// A third solution array of the same layout: the test step and the two-grid indicator step
// keep their copy of the new solution there.
struct Cuold2 {
    rt::Arr2<double, kMaxDofs, kMaxEquations> UOLD2;
};
inline Cuold2 cuold2;

// Solution-state flags: 1 solution current, 2 error data present, 3 default solver (0 none,
// 1 frontal, 3 iterative), 4 estimator defaults present, 5 iterative defaults present, 6 spare.
struct Cflags {
    rt::Arr1<int, 6> IFLAG;
};
inline Cflags cflags;

// The frontal solver's destination codes: 17 per element sequence number, then the counts.
struct Cdesve {
    rt::Arr2<int, 17, kMaxElements> IDESVE;
    rt::Arr1<int, kMaxElements> NDESVE;
};
inline Cdesve cdesve;

// Nine nicknames per element (4 vertex, 4 mid-side, middle node), 0 for a missing node.
struct Ciaele {
    rt::Arr2<int, 9, kMaxElements> IAELE;
};
inline Ciaele ciaele;

// Shared integer work array: words 1..144009 the prefront's array, then IN (groups per element).
inline constexpr int kPrefrontWords = 144009;
struct Ciwork {
    rt::Arr1<int, kPrefrontWords + kMaxElements> IWORK;
};
inline Ciwork ciwork;

// Shared work array of values: the frontal solution's work array.
inline constexpr int kWorkWords = 160000;
struct Cwrksp {
    rt::Arr1<double, kWorkWords> WRKSP;
};
inline Cwrksp cwrksp;

// The data-base routines the solve driver calls.
struct DbaseServices {
    // The active element after NEL in depth-first order of the refinement trees (0: the first).
    rt::Service<int(int NEL)> nelcon{"bostra::dbase_services().nelcon"};
    // The nine modified nicknames of element NEL: 100 x node + the node's number of degrees of
    // freedom in the element (a position without degrees of freedom: 100 x node + 0, or -1).
    rt::Service<void(int NEL, rt::fvec<int> NICKS)> infnick{"bostra::dbase_services().infnick"};
    // Element matrix XK (leading dimension NRDIM) and load RH of element NEL, equation-major,
    // for the step from UOLD to UNEW (both only read), with the work block WK (NDIM x NDIM) and
    // vector WV (NDIM).
    rt::Service<void(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NRDIM, rt::fmat<double> XK,
                     rt::fvec<double> RH, int NDIM, rt::fmat<double> WK, rt::fvec<double> WV)>
        melmcon{"bostra::dbase_services().melmcon"};

    template <class F>
    void each(F&& f) {
        f(nelcon), f(infnick), f(melmcon);
    }
};
inline DbaseServices cdbase_services;
inline DbaseServices& dbase_services() { return cdbase_services; }

}  // namespace bostra
