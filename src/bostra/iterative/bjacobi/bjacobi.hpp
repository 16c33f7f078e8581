// The block-Jacobi sweep over the patches of the subdomain corner nodes: the patch finder and
// the patch assembly from constrained element matrices, the sweep that factors every patch once
// per solve and applies the stored factors afterwards, and the chain operations that copy,
// clear, gather and scatter values along the degree-of-freedom chains of the nodes.
#pragma once

#include <utility>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kBjMaxDof = 208;           // active degrees of freedom of a patch
inline constexpr int kBjMaxDofIn = 375;         // inactive degrees of freedom of a patch
inline constexpr int kBjMaxElNod = 27;          // rows of the slot tables (MAXELNOD)
inline constexpr int kBjMaxNodBj = 9;           // slots per element read by the assembly
inline constexpr int kBjMaxRel = 100;           // elements of a patch
inline constexpr int kBjMaxNodes = 200;         // active or inactive nodes of a patch
inline constexpr int kBjNcxk0 = 16;             // order of the element matrix area
inline constexpr int kBjRecord = 272;           // words of an element store record
inline constexpr int kBjSlots = 4000;           // slots of the element store
inline constexpr int kBjStorage = 10000;        // words of the element store

// Patch matrices and vectors: XK (NDOFTOT x NDOFTOT packed), RH, UNEWP, UNEWP1, pivots.
struct Csolve2 {
    rt::Arr1<double, kBjMaxDof * kBjMaxDof> XK;
    rt::Arr1<double, kBjMaxDof> RH;
    rt::Arr1<double, kBjMaxDof> UNEWP;
    rt::Arr1<double, kBjMaxDof> UNEWP1;
    rt::Arr1<int, kBjMaxDof> IP;
    rt::Arr1<int, kBjMaxDof> IPW;
};
inline Csolve2 csolve2;

// The coupling block (NDOFTOT x NDOFINTOT packed), the gathered boundary values, the element
// matrix and load with the work areas of the constrained element, and the element store.
struct Csolve21 {
    rt::Arr1<double, kBjMaxDof * kBjMaxDofIn> XKRHUIJ;
    rt::Arr1<double, kBjMaxDof * kBjMaxDofIn> WP;  // XK^-1 XKRHUIJ as it is solved; a patch read back
    rt::Arr1<double, kBjMaxDofIn> UIJ;
    rt::Arr2<double, kBjNcxk0, kBjNcxk0> XKEL;
    rt::Arr1<double, kBjNcxk0> RHEL;
    rt::Arr2<double, kMaxElementDofs, kMaxElementDofs> W1;
    rt::Arr1<double, kMaxElementDofs> W2;
    rt::Arr1<int, kBjSlots> IKEY;
    rt::Arr1<int, kBjSlots> INEXT;
    rt::Arr1<int, kBjSlots> ISTART;
    rt::Arr1<double, kBjRecord> ANEL;
    rt::Arr1<double, kBjStorage> STORAGE;
};
inline Csolve21 csolve21;

// One patch as findpat builds it.
struct Bjpatch {
    int NREL0 = 0;
    rt::Arr1<int, kBjMaxRel> NELS0;
    rt::Arr2<int, 4, kBjMaxRel> IACTEL;
    rt::Arr2<int, kBjMaxElNod, kBjMaxRel> LNODS;
    rt::Arr2<int, kBjMaxElNod, kBjMaxRel> LOCS;
    rt::Arr2<int, kBjMaxElNod, kBjMaxRel> IANODLOC;
    rt::Arr2<int, kBjMaxElNod, kBjMaxRel> INNODLOC;
    rt::Arr1<int, kBjMaxNodes> IANOD;
    int NRNODAC = 0;
    rt::Arr1<int, kBjMaxNodes> INNOD;
    int NRNODIN = 0;
    int NDOFAC = 0;
    int NDOFIN = 0;
};

// Run state of the sweep: the patch being worked on, the patches of the last factorisation
// pass, whether one was made in this run, and the node marks of a nelconbj walk.
struct Cbjrun {
    Bjpatch patch;
    int NRCORN = 0;
    int factored = 0;
    rt::Arr1<int, 8000> MARK;
    Subrec rec;  // the subdomain record a factorisation pass reads
    std::vector<std::pair<int, int>> runs;  // the locations of the last factorisation pass (location_runs)
    long runs_stream = -1;                  // the stream (cbuffmem.STREAMS) they belong to
};
inline Cbjrun cbjrun;

// The capacities findpat is handed (the sweep passes 9, 27, 100, 200, 200).
struct Bjcaps {
    int MAXNODBJ = kBjMaxNodBj;
    int MAXELNOD = kBjMaxElNod;
    int MAXNREL1 = kBjMaxRel;
    int MAXIANO0 = kBjMaxNodes;
    int MAXINNO0 = kBjMaxNodes;
};

// The lists of the subdomain record of one initial element that findpat reads.
struct Bjrecord {
    rt::fvec<const int> IPELSUB, NRELSUB, LELSUB, LSUBNOD, IPSUBNOD, NRSUBNOD, IACTPK;
};

// Builds in P the patch of the local node N of the record R (NODTOT nodes); NEL ends holding
// the last element found. An element listed twice in one patch stops the run.
void findpat(int NODTOT, const Bjrecord& R, int N, int& NEL, const Bjcaps& C, Bjpatch& P);
// LNOD(i), LOC(i), i = 1..9: node and count of the slots of element NEL's constrained element.
void nickbj1(int NEL, rt::fvec<int> LNOD, rt::fvec<int> LOC, int MAXNICEL, int MAXNODCO);
// The same from the element's nicknames in the data base.
void nickbj(int NEL, rt::fvec<int> LNOD, rt::fvec<int> LOC, int MAXNICEL);
// The non-zero neighbour slots of NEL in slot order: NEIG(1..NUMNEIG).
void neigbj(int NEL, rt::fvec<int> NEIG, int& NUMNEIG, int MAXNUMNE);
// The next active element of a walk (NEL = 0 starts one; IEL counts its calls), with the nodes
// carrying degrees of freedom met first in it: NDPAT(1..NUMNDPAT).
int nelconbj(int IEL, int NEL, int MAXELNOD, int IKIND, rt::fvec<int> NDPAT, int MAXNDPAT, int& NUMNDPAT);

// The constrained element matrix XKEL and load RHEL of element NEL (order NCXK0 at most kMaxElementDofs)
// for the step from UOLD to UNEW (both only read); an element with degrees of freedom beyond
// its vertices, or more than NCXK0 in all, stops.
void bjelem(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NCXK0, rt::fmat<double> XKEL,
            rt::fvec<double> RHEL);
// Assembles the patch P into XK (NDOFTOT x NDOFTOT), RH and XKRHUIJ (NDOFTOT x NDOFINTOT,
// minus the coupling to the inactive degrees of freedom), both packed with leading dimension
// NDOFTOT, computing each element matrix (of the step from UOLD to UNEW, see bjelem) once per
// pass through the element store.
void asse(const Bjpatch& P, int MAXNODBJ, int MAXELNOD, int NREQNS, int NDOFTOT, int NDOFINTOT,
          rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, rt::fvec<double> XK, rt::fvec<double> RH,
          rt::fvec<double> XKRHUIJ);

// One call of the operator: NSWEEP sweeps U1 -> U2 (leading dimensions ICOL1, ICOL2).
// IFIRST 1: the factorisation pass; INHOM 1: affine, otherwise the linear part; ICOPY 1: U2
// back into U1 after each sweep; IFGS 1 multiplicative, 0 additive. ITER: sweeps done; NWRITE:
// records spilled to unit 13 by the factorisation pass. The factorisation pass assembles the
// element matrices of the step from UOLD to UNEW (both only read; later sweeps do not read them).
void bjacobi(rt::fmat<double> U1, rt::fmat<double> U2, int MAXNODBJ, int IFIRST, int INHOM, int ICOPY, int IFGS,
             int NSWEEP, int IPRINT, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int& ITER, int& NWRITE);

// Chain operations over the NREQNS components.
void scopybj(rt::fmat<const double> U1, rt::fmat<double> U2);
void setzbj(rt::fmat<double> U);
void solrecov(rt::fvec<double> X, rt::fvec<const int> NODES, int N, rt::fmat<const double> U);
void solstore(rt::fvec<const double> X, rt::fvec<const int> NODES, int N, rt::fmat<double> U);
void solstor2(rt::fvec<const double> X, rt::fvec<const int> NODES, int N, rt::fmat<double> U);

}  // namespace bostra
