// Global data blocks of bostra's mesh data base that the frontal solve driver reads and
// writes, and the data-base routines it calls. The data base owns and fills them; until it
// installs its routines, calling one ends the run with a message.
#pragma once

#include "bostra/commons/ceqsys.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

inline constexpr int kMaxElements = 8000;
inline constexpr int kMaxNodes = 8000;

// Data-base counters; word 1 is the number of active elements.
struct Cdata {
    int NACTEL = 0;
};
inline Cdata cdata;

// The current element record: two element blocks, then the element, its number of units and
// the units of each of its nine nodes.
struct Cpreso {
    rt::Arr1<double, 324> P1;
    rt::Arr1<double, 324> P2;
    int NEL = 0;
    int NDOF = 0;
    rt::Arr1<int, 9> LOC;
};
inline Cpreso cpreso;

// Element matrix XK (leading dimension 324), load F, and the element work arrays handed to
// melmcon.
struct Cxkyk {
    rt::Arr2<double, 324, 324> XK;
    rt::Arr1<double, 324> F;
    rt::Arr1<double, 324> W1;
    rt::Arr1<double, 324> W2;
};
inline Cxkyk cxkyk;

// Node coordinates and the first degree-of-freedom location of each node.
struct Cnode {
    rt::Arr2<double, 2, kMaxNodes> XNODE;
    rt::Arr1<int, kMaxNodes> NADRES;
};
inline Cnode cnode;

// The next degree-of-freedom location of the same node (0 = last).
struct Cnu {
    rt::Arr1<int, kMaxNodes> NU;
};
inline Cnu cnu;

// Leading dimension of the solution arrays.
struct Icolu {
    int ICOLU = 8000;
};
inline Icolu icolu;

// The new solution: four components per degree-of-freedom location.
struct Cunew {
    rt::Arr2<double, 8000, 4> UNEW;
};
inline Cunew cunew;

// Solution-state flags: 1 solution current, 2 error data present, 3 solver in use (1 frontal).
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
    // The nine modified nicknames of element NEL (-1: no unknowns).
    rt::Service<void(int NEL, int* NICK)> infnick{"bostra::dbase_services().infnick"};
    // Element matrix XK (leading dimension LDXK) and load F of element NEL, equation-major.
    rt::Service<void(int NEL, int LDXK, double* XK, double* F, int MAXU, double* W1, double* W2)> melmcon{
        "bostra::dbase_services().melmcon"};

    template <class F>
    void each(F&& f) {
        f(nelcon), f(infnick), f(melmcon);
    }
};
inline DbaseServices cdbase_services;
inline DbaseServices& dbase_services() { return cdbase_services; }

}  // namespace bostra
