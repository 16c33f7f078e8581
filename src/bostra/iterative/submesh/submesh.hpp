// Subdomains by recursive quartering. Every initial element is mapped onto the integer frame
// [0, 2^19]^2 (vertex 1 at the origin, x towards vertex 2, y towards vertex 4), and the frame
// is quartered recursively into square quarts until each holds elements of the size that the
// ratios K2 and L2 ask for, neighbouring quarts differing by at most one level. The points
// where final quarts meet on the sides of the initial elements are kept per element on
// scratch unit 14 and reconciled with the neighbouring element's points.
//
// Quart codes: decimal, read from the units digit (always 1, the root); each further digit
// names the son taken at the next level (1 lower-left, 2 lower-right, 3 upper-right, 4
// upper-left). Codes are 64-bit: at most 19 digits, so quarts go down to level 18.
#pragma once

#include <cstdint>
#include <vector>

#include <cstdint>
#include <string_view>

#include "gutil/routine_key.hpp"
#include "runtime/farray.hpp"

namespace bostra {

using Qcode = std::int64_t;

inline constexpr int kFrameLevels = 19;          // the frame is [0, 2^19]^2
inline constexpr int kFrameSize = 524288;        // 2^19
inline constexpr int kMaxQuartFamilies = 200;    // families of NTREEQ
inline constexpr int kMaxQuartLevel = 18;        // the deepest quart a 64-bit code names
inline constexpr int kMaxQuartRows = 4000;       // rows of IQUART
inline constexpr int kMaxWaiting = 598;          // the waiting list (199 breaks leave at most 598)
inline constexpr int kMaxSideElems = 1500;       // elements of one initial element (NELI, IXY)
inline constexpr int kMaxSideNodes = 1500;       // vertex nodes of one initial element (IXYNOD)
inline constexpr int kMaxSidePoints = 60;        // entries of a side-point list
inline constexpr int kSubdomainUnit = 14;        // the subdomain file
inline constexpr int kSubdomainRecl = 60000;     // its record length in bytes

// The quart tree of one initial element: families created, active quarts, first free family,
// roots (always 1); per family its father quart and the first sons of its broken sons (word 2
// of a free family: the next free family); the first son of the root.
struct Datasq {
    int NRFAMQ = 0;
    int NRELEMQ = 0;
    int NFREEQ = 0;
    int NRELINQ = 0;
    rt::Arr2<int, 5, kMaxQuartFamilies> NTREEQ;
    int NRSONQ = 0;
};
inline Datasq datasq;

// Powers of two: ITWO(k) = 2^(k-1), k = 1..20.
struct Itwo {
    rt::Arr1<int, 20> ITWO = [] {
        rt::Arr1<int, 20> t;
        for (int k = 1; k <= 20; ++k) t(k) = 1 << (k - 1);
        return t;
    }();
};
inline Itwo itwo;

// The side-point lists of the first quartering pass: for side s of the initial element, the
// ND0(s) coordinates along it where final quarts meet, increasing, from 0 to 2^19 (a negative
// entry -p: p is a forbidden point).
struct Csubme3 {
    rt::Arr1<int, 4> ND0;
    rt::Arr2<int, kMaxSidePoints, 4> LISTNOD0;
};
inline Csubme3 csubme3;

// The work lists of the quartering passes, valid during one initial element of one pass:
// the quart code of each storage row (negative: final); the waiting list (a stack, top last);
// the active elements of the initial element in tree order, the corners of their boxes
// IXY(c, i, j, e) (coordinate c of the corner at position (i, j)) and the frame coordinates
// of the vertex nodes by local number; the local number of each node already placed (0 for
// none); the second pass's old and new side-point lists.
struct Csubwk {
    rt::Arr1<Qcode, kMaxQuartRows> IQUART;
    rt::Arr1<int, kMaxWaiting> IWAIT;
    int NWAIT = 0;
    rt::Arr1<int, kMaxSideElems> NELI;
    int NRELEMI = 0;
    rt::Arr4<int, 2, 2, 2, kMaxSideElems> IXY;
    rt::Arr2<int, 2, kMaxSideNodes> IXYNOD;
    rt::Arr1<int, 8000> NODLOC;
    rt::Arr1<int, 4> ND0OLD;
    rt::Arr2<int, kMaxSidePoints, 4> LISTOLD;
    rt::Arr1<int, 4> ND0NEW;
    rt::Arr2<int, kMaxSidePoints, 4> LISTNEW;
};
inline Csubwk csubwk;

// ---- The quart tree ----

// The box of the quart with code ICODE in the frame [0, 2^N]^2; ISIZE = max(width, height).
void decquart(int N, Qcode ICODE, int& IXMIN, int& IXMAX, int& IYMIN, int& IYMAX, int& ISIZE);
// Breaks the active quart NQ of code ICODE; ICODES(1..4): the codes of its sons. Stops the run
// when the last free family would be taken, or when the sons would lie below level 18.
void brequart(int NQ, Qcode ICODE, rt::fvec<Qcode> ICODES);
// NO: the storage row of quart NQ.
void findnoq(int NQ, int& NO);
// The active quart after NQ in depth-first order (the first for NQ = 0); after the last one
// the run stops with "ERROR IN NELCONQ".
int nelconq(int NQ);
// The neighbours of quart NQ across its sides: NEIG(s) the equal-size quart or the smallest
// bigger one whose side holds side s (0 on the frame's boundary); when the equal-size quart is
// broken, NEIG(s) and NEIG(s + 4) are its sons along the side, at NQ's vertex s and vertex
// s mod 4 + 1.
void neigbrq(int NQ, rt::fvec<int> NEIG);
// Family and son position of a quart that is not a root.
void faminfq(int NQ, int& NFAM, int& NSON);

// ---- The integer frame ----

// Maps the active elements of initial element NELINIT into [0, 2^N]^2: NELI(1..NRELEMI) in
// tree order, their corners IXY, the vertex nodes' coordinates IXYNOD.
void artcoor4(int NELINIT, int N, rt::fmat<int> IXYNOD, int MAXNOD, rt::farr4<int> IXY, int MAXEL,
              rt::fvec<int> NELI, int& NRELEMI);
// The active element after NEL in tree order within initial element NELINIT (the first for
// NEL = 0; 0 after the last).
int nelcon0(int NEL, int NELINIT);

// ---- The passes (IUNIT = 14) ----

// Quarters initial element NELINIT from its root quart (the tree reset, the element mapped by
// artcoor4); the side points of the final quarts go to (ND, LIST). With the old lists OLDND,
// OLD, a break whose midpoint on the initial element's boundary is a forbidden point there is
// refused (the midpoint still joins the new list). Traces under NAME (routine ROUTINE).
void quarter_element(int NELINIT, int K2, int L2, rt::fvec<int> ND, rt::fmat<int> LIST, const int* OLDND,
                     rt::fmat<const int> OLD, gutil::RoutineKey ROUTINE, std::string_view NAME);

// First quartering pass: opens IUNIT and writes each initial element's side-point lists.
void submesh1(int K2, int L2, int IUNIT);
// Second quartering pass: as the first, refusing breaks at forbidden side points.
void submesh3(int K2, int L2, int IUNIT);
// Reconciliation: marks the side points that would break the one-level rule across a side
// shared with a neighbouring initial element.
void submesh2(int IUNIT);

// The side-point record of initial element NEL on IUNIT: ND(s) and LIST(1..ND(s), s).
void subrec_write(int IUNIT, int NEL, rt::fvec<const int> ND, rt::fmat<const int> LIST);
void subrec_read(int IUNIT, int NEL, rt::fvec<int> ND, rt::fmat<int> LIST);

// ---- The subdomain record ----

inline constexpr int kMaxRecNodes = 500;        // NODTOT
inline constexpr int kMaxRecSubdomains = 500;   // NRSUBT (own and imported)
inline constexpr int kMaxRecNodeLists = 2000;   // entries of LSUBNOD
inline constexpr int kMaxRecElements = 1500;    // NRELEMI (own and imported)
inline constexpr int kMaxRecItems = 7500;       // ISUM that the writers accept without a pause

// One record of the subdomain file, record number = initial element number. Every item is a
// 4-byte integer; every list follows its count:
//   A  ND0(s), LISTNOD0(1..ND0(s), s) for s = 1..4      side points (frame coordinates)
//   B  ND1(s), LISTNOD1(1..ND1(s), s) for s = 1..4      active boundary nodes of each side
//   C  NODTOT, IFBOUND, IPSUBNOD, NRSUBNOD, then each node's LSUBNOD run
//   D  NRSUBT, IPELSUB, NRELSUB                         runs of the subdomains in group E
//   E  NRELEMI, LELSUB, IACTPK                          elements and their activity words
//   F  NRELEMQ, ICODSUB, ISIDSUB, NODGLOB(1..4, m)      the element's own subdomains
struct Subrec {
    rt::Arr1<int, 4> ND0;
    rt::Arr2<int, kMaxSidePoints, 4> LISTNOD0;
    rt::Arr1<int, 4> ND1;
    rt::Arr2<int, kMaxSidePoints, 4> LISTNOD1;
    int NODTOT = 0;
    rt::Arr1<int, kMaxRecNodes> IFBOUND;
    rt::Arr1<int, kMaxRecNodes> IPSUBNOD;
    rt::Arr1<int, kMaxRecNodes> NRSUBNOD;
    rt::Arr1<int, kMaxRecNodeLists> LSUBNOD;
    int NRSUBT = 0;
    rt::Arr1<int, kMaxRecSubdomains> IPELSUB;
    rt::Arr1<int, kMaxRecSubdomains> NRELSUB;
    int NRELEMI = 0;
    rt::Arr1<int, kMaxRecElements> LELSUB;
    rt::Arr1<int, kMaxRecElements> IACTPK;
    int NRELEMQ = 0;
    rt::Arr1<int, kMaxRecSubdomains> ICODSUB;
    rt::Arr1<int, kMaxRecSubdomains> ISIDSUB;
    rt::Arr2<int, 4, kMaxRecSubdomains> NODGLOB;
};

// The number of items of record R: 9 + the side lists + 3*NODTOT + the node lists +
// (2*NRSUBT + 1) + (2*NRELEMI + 1) + (6*NRELEMQ + 1).
int subrec_isum(const Subrec& R);
// Writes the whole record NEL; returns its ISUM. The run stops when the record cannot be written
// or would not fit the record length.
int subrec_put(int IUNIT, int NEL, const Subrec& R);
// Reads the whole record NEL. The run stops, naming the record, when it cannot be read or its
// counts exceed the lists above.
void subrec_get(int IUNIT, int NEL, Subrec& R);

// IDIG(i) = bit i-1 of IVAL for i = 1..15; IDIG(16) holds the rest (bit 15 for IVAL < 65536).
void decode16(int IVAL, rt::fvec<int> IDIG);

// The fifth pass: the own record and the neighbour record in hand, the global number of each
// local node (0: none yet), the own index each neighbour subdomain was imported under, the
// last global number given and the widest spread of global numbers in one own subdomain.
struct Subm5 {
    Subrec own;
    Subrec neig;
    rt::Arr1<int, kMaxRecNodes> NADRES;
    rt::Arr1<int, kMaxRecSubdomains> MARK;
    int NRCORN = 0;
    int NHBAND = 0;
};
inline Subm5 subm5;

// ---- The fourth pass ----

// The position digit P of the last quart actsides4 looked at, and its hanging flags: A1 for
// vertex P mod 4 + 1, A2 for vertex (P + 2) mod 4 + 1.
struct Cactside4 {
    int P = 0;
    int A1 = 0;
    int A2 = 0;
};
inline Cactside4 cactside4;

// The work lists of the fourth pass for one initial element: the node of each vertex of each
// quart row and their count; the subdomain index of each element of NELI and the quart of each
// subdomain index; the own side points without the forbidden ones (constrained ones negated)
// and the facing neighbour's; the record being built.
struct Csubm4 {
    rt::Arr2<int, 4, kMaxRecNodes> NODSUB;
    int NODTOT = 0;
    rt::Arr1<int, kMaxSideElems> NELSQRT;
    rt::Arr1<int, kMaxRecSubdomains> LISTSUB;
    rt::Arr1<int, 4> NDB;
    rt::Arr2<int, kMaxSidePoints, 4> LISTNODB;
    int NDBI = 0;
    rt::Arr1<int, kMaxSidePoints> LISTNODI;
    Subrec rec;
};
inline Csubm4 csubm4;

// Fourth pass: rebuilds every initial element's final quarts (its subdomains), numbers their
// corner nodes, lists the active boundary nodes of its sides and the patch of every node, with
// the activity words of the patch's elements, and rewrites the element's record.
void submesh4(int K2, int L2, int IUNIT);
// Numbers the vertices of the NRELEMQ final quarts: NODSUB(j, row) for the rows cleared first
// (MAXNOD of them); a vertex at the middle of a bigger quart's side takes the node at the end of
// that side the small quart does not touch. NODTOT: the number of nodes.
void estabnodes(rt::fmat<int> NODSUB, int& NODTOT, int MAXNOD, int NRELEMQ, rt::fvec<const Qcode> IQUART);
// IACT(1..4): the vertices of quart ISUB (code ICODE) inside the patch around its vertex INOD0;
// sets cactside4.
void actsides4(int ISUB, Qcode ICODE, int INOD0, rt::fmat<const int> NODSUB, rt::fvec<int> IACT);
// IACTEL(1..4): the vertices of element IEL of NELI (corners IXY) inside the patch around vertex
// INOD0 of its subdomain (box IXMIN..IXMAX, IYMIN..IYMAX, vertex flags IACT); a hanging vertex
// of the element counts at the far end of the bigger neighbour's side.
void actnodes(int IEL, rt::fvec<const int> NELI, rt::farr4<const int> IXY, int IXMIN, int IXMAX, int IYMIN, int IYMAX,
              rt::fvec<const int> IACT, int INOD0, rt::fvec<int> IACTEL);

// ---- The fifth pass and the driver ----

// Fifth pass: numbers the subdomain corners of the whole mesh 1..NRCORN, element by element,
// and completes in the lowest holder's record the patch of every node that initial elements
// share; reports NRCORN and two band widths.
void submesh5(int IUNIT);

// The mesh the subdomains on unit 14 were made for: whether submesh0 completed in this run,
// the initial and active elements in tree order at that moment, and the corners it numbered.
struct Csubact {
    int made = 0;
    int nrelin = 0;
    int NRELEM = 0;
    rt::Arr1<int, 8000> LIST;
    int NRCORN = 0;
};
inline Csubact csubact;

// The whole records of the subdomain file as the solver read them since the subdomains were
// last made (REC(k): the items of record k, empty when not read yet): every factorisation pass
// reads them all, and they change only when submesh0 writes them anew, which empties the list.
struct Csubrec {
    std::vector<std::vector<std::int32_t>> REC;
};
inline Csubrec csubrec;

// True when no subdomains were made in this run or the active elements changed since.
bool subdomains_stale();

// Builds the subdomains of the current mesh on unit 14 (the five passes, with the subdomain
// display on request in between). Refuses K2 or L2 below 1 and a mesh with mid-side or middle
// nodes of order above 1.
void submesh0(int K2, int L2);

// The same generation without the question about the display: for a solve that asks nothing.
void make_subdomains(int K2, int L2);

// The first element (in the order of the initial elements' trees) with a mid-side or middle
// node of an order above 1, which the subdomains cannot take, and that order in ORDER; 0 (and
// ORDER 0) when every element has order 1.
int subdomain_order_fault(int& ORDER);

}  // namespace bostra
