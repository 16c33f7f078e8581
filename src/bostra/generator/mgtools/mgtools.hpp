// The mesh generator's tools: the node store and its regions (fref, fnref, fregion, cregion),
// the curve records (geomtyp), the element sets' reset, the services the generator installs,
// and the transition codes of the generated elements.
#pragma once

#include "ffld/cards.hpp"

#include <array>
#include <span>
#include <string_view>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kMaxGeneratorElements = 7200;

// One transition code per generated element (0: an ordinary element). The GEOMETRY level
// clears the block at every entry.
struct Trans {
    rt::Arr1<int, kMaxGeneratorElements> ITRANS;
};
inline Trans trans;

// The lookups of the node store: for each region, the first slot of its list holding each
// (i, j) and each global number, and the last slot of the list. A lookup then answers what a
// walk along the region's list would answer, without the walk. fref keeps the index as it
// defines; a store that was changed otherwise (initialised, or written by a test) is noticed by
// its list heads and free chain, which differ from the ones the index saw last, and the index
// is rebuilt from the lists.
inline constexpr int kNodeIndexSize = 32768;  // a power of two, above three times the slots
struct Cnodix {
    rt::Arr1<int, kNodeIndexSize> KEYK;  // region of the entry; 0 for an empty entry
    rt::Arr1<int, kNodeIndexSize> KEYI;
    rt::Arr1<int, kNodeIndexSize> KEYJ;
    rt::Arr1<int, kNodeIndexSize> SLOT;                       // first slot holding (i, j)
    rt::Arr2<int, kMaxGeneratorNodes, kMaxRegions> FIRST;     // first slot of number n in region k
    rt::Arr1<int, kMaxRegions> TAIL;                          // last slot of each region's list
    int MIXED = 0;  // 1 when some (i, j) of a region holds two numbers (a store written by hand)
    rt::Arr1<int, kMaxRegions> LHEAD;  // the list heads and free chain the index saw last
    int LFREE = -1;
};
inline Cnodix cnodix;

// The store initialisation of the first NODES command of a mesh build: every slot free and
// chained, every region list empty, no curved line recorded (NEXTR = 1).
void init_node_store();

// fref(I, J, K, NODE, MODE): MODE 1 finds node (I, J) of region K (NODE = its number, 0 when
// absent); MODE 2 defines (I, J) of region K with number NODE, giving it the curve code of the
// line being recorded. A define that finds (I, J) under another number warns and defines
// nothing; one that finds no free slot ends the run.
void fref(int I, int J, int K, int& NODE, int MODE);
// The node store is full: "INSUFFICIENT NUMBER OF NODES" with the place of the definition card
// whose nodes were being made (from a script), the help halt, and the run ends in FREF.
[[noreturn]] void out_of_nodes();

// fnref(NODE, I, J, K, KC): (i, j), region and curve code of the first slot holding NODE,
// searching regions 1 to 10 in turn; I = J = K = 0 and KC unchanged when no slot holds it.
void fnref(int NODE, int& I, int& J, int& K, int& KC);

// Region look-up modes of fregion.
inline constexpr int kRegionDefine = 0;
inline constexpr int kRegionCurrent = -1;  // look up the current region IREG
inline constexpr int kRegionSource = -2;   // look up the source region IREGF
// fregion(V, MODE): defines (MODE >= 0) or looks up the region named or numbered by the value V
// of a card's REGION option (a number or a name, as the reader took it). MODE comes back 0 on
// success and 1 on failure (after a message).
void fregion(const ffld::Value& V, int& MODE);
// The declaration of that value (REGION=name or REGION=n, n from 0 to 20) and of the option,
// with fregion's own refusals of a value that is no name or number and of a number outside 0
// to 20.
inline constexpr ffld::Field kRegionValue[] = {
    {"REGION", ffld::Declared{ffld::ValueKind::integer_or_word, ffld::between(0, 20), ffld::Empty::refused, {}, false}}};
inline constexpr ffld::Option kRegionOption{"REGION",
                                            kRegionValue,
                                            -1,
                                            ffld::Repeat::once,
                                            {},
                                            ffld::Refusal{"** EXPECTING NAME OR NUMBER AFTER \"REGION\" **", 130},
                                            ffld::Refusal{"** INVALID REGION NUMBER **", 128}};

// cregion(): one region, "ONE" with number 1, current. IREGF is left as it is.
void cregion();

// geomtyp(N, LD, V): records the curve of the line being recorded (ICTYPE, ILINE): for an
// ellipse V(1..5) = a, b, centre x, centre y, rotation; for a spline the N points, x in
// V(1..N) and y in V(LD + 1..LD + N).
void geomtyp(int N, int LD, rt::fvec<const double> V);
// Whether one more curved line of NVALUES values fits into the curve records.
bool curve_fits(int NVALUES);

// The shape-function values that shape writes: N(1..4) bilinear, or N(1..8) serendipity.
struct Shp {
    rt::Arr1<double, 8> N;
};
inline Shp shp;

// shape(N, XI, ETA): the 4 (N = 4) or 8 (any other N) shape functions of the master square at
// (XI, ETA): corners (-1, -1), (1, -1), (1, 1), (-1, 1), then the midpoints of the sides
// between them.
void shape(int N, double XI, double ETA);

// cercle(K, P, XC, YC, PTS): the mid-side point K + 4 of the GRID points PTS (x in column 1, y
// in column 2): with P = 1 the point (XC, YC) itself; otherwise the point of the circle about
// (XC, YC) through corner K that lies toward the middle of the side from corner K to the next
// corner. False (nothing set) when the centre lies at the middle of the side.
bool cercle(int K, int P, double XC, double YC, rt::fmat<double> PTS);

// symet(X1, Y1, X2, Y2, XS, YS, XR, YR): (XR, YR) the mirror image of (XS, YS) about the line
// through (X1, Y1) and (X2, Y2). When the two points coincide there is no line: the messages
// say so, XR and YR are left as they are and the result is false.
bool symet(double X1, double Y1, double X2, double Y2, double XS, double YS, double& XR, double& YR);

// splinef(NAME, N, XY, ORIGIN, ANGLE, IOK): the points of the file data/<NAME> (the word of the
// card's FILE=, lower case): a count, then the pairs U, V, free format. Each point goes to XY (x
// in column 1, y in column 2) turned by ANGLE and moved to ORIGIN; N the count and IOK = 1 when
// the whole file was read. A file that cannot be read, or holds more than 100 points, is
// reported and leaves N and IOK as they were.
void splinef(const ffld::Value& NAME, int& N, rt::fmat<double> XY, const std::array<double, 2>& ORIGIN, double ANGLE,
             int& IOK);

// csets(): the set store with the one set "MESH" (set 1, current) and every entry free.
void csets();
// cprofs(): the profile store with no profile and every entry free.
void cprofs();

// Modes of fset and fprof.
inline constexpr int kSetLookup = -1;
inline constexpr int kSetCreate = 0;
// fset(V, MODE): with MODE kSetLookup the set named or numbered by the value V of a card's
// option (a number or a name, as the reader took it) becomes current; with MODE >= 0 a new set
// of that name (or unnamed, for a number) is created and becomes current. MODE comes back 0 on
// success, 1 after a message.
void fset(const ffld::Value& V, int& MODE);
// fprof(V, MODE): the same for profiles; the number 0 selects no profile.
void fprof(const ffld::Value& V, int& MODE);
// addset(NEL): NEL appended to the current set (nothing without a current set with a chain).
void addset(int NEL);
// addprof(NEL, ISIDE): the side appended to the current profile.
void addprof(int NEL, int ISIDE);
// Whether COUNT more entries fit into the set store (the profile store).
bool set_room(int COUNT);
bool profile_room(int COUNT);
// gnsort(A, NCOL, KEY, N): the N records A(1..NCOL, j) (NCOL at most 6) in ascending order of
// their KEY-th value; whole records move, equal keys are not exchanged (the order of equal
// records is the partition's, not the input's). sort is the same sort.
void gnsort(rt::fmat<double> A, int NCOL, int KEY, int N);
void sort(rt::fmat<double> A, int NCOL, int KEY, int N);
// The deepest stack of pending segments a sort has used since the block was reset.
struct Cgnsort {
    int MAXDEPTH = 0;
};
inline Cgnsort cgnsort;

// The closing passes of the BOUNDARY command. ovrlap: coincident nodes (within 1.0E-6 in x and
// y) merged, the merges in locals, the element rows rewritten. setbc: NEIGH cleared, then the
// boundary number of every side on a boundary line. frefac(IERR): the element across every
// shared side; each side left undefined is reported and sets IERR to 1. adjust: the used nodes
// renumbered 1, 2, ... in their order, with their coordinates.
void ovrlap();
void setbc();
void frefac(int& IERR);
void adjust();
// defgeom(NB, IMIN, IMAX, JMIN, JMAX, K, ITYPE): the common curve code of the interior nodes of
// the line of region K (0 for a line of fewer than two steps or one with a lattice point
// without a node); when they agree it becomes IBCURV(NB).
void defgeom(int NB, int IMIN, int IMAX, int JMIN, int JMAX, int K, int& ITYPE);

// The SETS level of GEOMETRY.
void genset();
// A level that defines profiles only.
void genprof();
// The cards of the SETS level (menu 34), reached by SETS in GEOMETRY once elements exist (in
// a deck: GEOMETRY, NODES with a node command that makes a block, END, END, ELEMENT with a
// LINEAR card, END, then SETS): "?", H, END, ELSET=name or number (a new set; set mode),
// PROFILE=name or number (a new profile; profile mode), and the addition card of the mode:
// ADD,I,LOOP=L,STEP=S in set mode, ADD,I,SIDE=J,LOOP=L,STEP=S in profile mode (SIDE required).
// The level starts in set mode.
std::span<const ffld::CardShape> sets_cards(bool PROFILE_MODE);
// The cards of the profile level (menu 35; no command reaches it): "?", H, END, PROFILE= and
// ADD,I,LOOP=L,SIDE=J,STEP=S.
std::span<const ffld::CardShape> profile_cards();

// Puts the generator's own routines into generator_services().
void install_generator_services();

}  // namespace bostra

namespace bostra {

// Whether an initial mesh of NRELIN elements and NRNODE nodes fits the mesh data base; if not,
// a "TOO BIG" message naming the count and its limit.
bool mesh_fits(int NRELIN, int NRNODE);

// The set-up of an initial mesh in the data base: its counts, the terminal units, with COUPLE
// the coupling of the first two equations, then setcon and setvec.
void handover_setup(int NRELIN, int NRNODE, bool COUPLE);

// transit(): the generated mesh (nodes, element rows, neighbour table) becomes the initial
// mesh of the data base; a LINEAR element takes the middle node of a QUADR neighbour on their
// common side. A mesh the data base cannot hold is refused with a message, the data base
// untouched, and the result is false.
bool transit();

// The unit of the grid files: the include unit, unless an include or EVAL file is being read on
// it.
inline constexpr int kGridFileSpareUnit = 72;
int grid_file_unit();

// Cyclic boundaries. revise(NCYC, SHIFT, IERR, B): the nodes of boundary 10 replaced by their
// partners on boundary 9 (the same x, y shifted by SHIFT), the elements along the two made
// neighbours, the node numbers (and coordinates, and NGNOD) compacted; NCYC raised by the
// elements marked as transition elements (|trans| > 99). IERR 1 (nothing changed, after the
// message "CYCLIC ELEMENTS DO NOT MATCH") when the two boundaries have different numbers of
// sides or of nodes. Nodes whose shift differs, or a side without a partner element, stop the
// run. B (2 x 2000) is work: the nodes of boundary 10 with their x.
void revise(int& NCYC, double& SHIFT, int& IERR, rt::fmat<double> B);
// setitr(N10, LIST10, NOUT, OUT): the transition codes along the sides LIST10 (element, side)
// of boundary 10; OUT(1..3, r) = element, node, corner of each corner recorded.
void setitr(int N10, rt::fmat<const int> LIST10, int& NOUT, rt::fmat<int> OUT);
// chgidf(NEWNUM): new element numbers, the transition elements (|trans| >= 100) last, applied
// to NEIGH; the rows stay where they are.
void chgidf(rt::fvec<int> NEWNUM);
// Range tools: the smallest and largest of A(1..N); FACTOR = R / largest value (AMAX 0 stops
// the run); A shifted so that its smallest value is 0.
void minmax(rt::fvec<const double> A, int N, double& AMIN, double& AMAX);
void scale(rt::fvec<const double> A, int N, double R, double& FACTOR);
void transl(rt::fvec<double> A, int N);

// logrid(NAME): the grid file data/<NAME, lower case> (the name of GEOMETRY's FILE= card)
// read into the data base as an initial mesh of 4-node elements. The whole file is read and
// checked first: a file that cannot be opened or holds a fault is reported, the data base is
// left as it was and the result is false.
bool logrid(std::string_view NAME);

}  // namespace bostra
