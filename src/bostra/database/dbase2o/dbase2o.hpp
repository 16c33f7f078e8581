// The data base's node routines and the solution transfer to sons.
//
// Refinement, unrefinement and enrichment change the nodes only through genod1, genod2,
// split1, modnod and delete_: they take nodes and degree-of-freedom locations from the free
// lists and give them back, keep NRNODE and nrdof in step, place new nodes (on the curved
// boundary when cside names one) and fill the new locations of the solution arrays through
// the element library's value hooks (elem_services().user1 .. user5). The first solution
// array U1 is always filled, the second U2 too when cdec is 1. U1 and U2 are (ICOLU, 4).
//
// The transfer stages rewrite a father's solution exactly in the bases of its sons: a vertex
// stage (the bilinear part; it clears the transfer arrays and gathers the father's element
// vector into cpreso through solelm), a side stage (the father's side functions) and an
// interior stage (its interior functions), each per kind of break (isotropic; split type 1,
// the cut along eta = 0; split type 2, the cut along xi = 0). wrsons then writes a set of
// transfer arrays into the chains of the sons' nodes.
//
// Refinement breaks an active element into four sons (refine, break_) or cuts it into two
// (refinexy, breakxy), keeping the mesh 1-irregular: the larger neighbours that the rule
// requires are broken first. A break takes its families from the free list, builds the sons'
// nickname rows, creates or splits the nodes (the inner ones through split2 or split2xy),
// marks hanging positions next to unbroken neighbours of the father's size, gives the smaller
// neighbours their new nodes, and writes the father's solution exactly into the sons, each
// array from its own values.
#pragma once

#include <array>
#include <string>

#include "runtime/farray.hpp"

namespace bostra {

// Creates a node of order NORD on the side from node NODE1 to node NODE2 (order 1: one
// location, a vertex; order p >= 2: p - 1 locations, a mid-side node) at the side's midpoint,
// or on the curve of boundary cside unless the geometry is frozen. NICK = 100 x node + NORD.
// Registers as "GENOD1". When it has taken the last free location it reports "GENOD1 AT 6:
// NPDOF=" with the chains and waits for the operator.
void genod1(int NODE1, int NODE2, int NORD, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);

// Creates the node of order NORD in the middle of the element with the vertex nodes NODES(4)
// (order 1: one location; order p >= 2: (p - 1)^2), at the mean of the four vertices.
void genod2(rt::fvec<const int> NODES, int NORD, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);

// Splits the mid-side node NOD of the side from vertex node NOD1 to NOD2 (in the element's
// axis direction): NOD becomes the vertex in the middle (NODOF = 100 x NOD + 1) and two new
// nodes of order n + 1 (n the old chain length) take the halves NOD1-NOD (NODOF1) and NOD-NOD2
// (NODOF2), placed on the parabola through the three nodes or on the curve of boundary cside.
// Registers as "SPLIT1".
void split1(int NOD, int NOD1, int NOD2, int& NODOF, int& NODOF1, int& NODOF2, rt::fmat<double> U1,
            rt::fmat<double> U2, int ICOLU);

// Gives NODE the order NORD: a chain of NORD - 1 locations for a mid-side node (ITYPE = 1),
// (NORD - 1)^2 for an interior node (any other ITYPE), and at least the one location every node
// keeps. NICK = 100 x NODE + NORD, left as passed when the length the order asks for is the
// chain's length.
void modnod(int NODE, int NORD, int ITYPE, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);

// Returns NODE and its chain to the free lists. Its coordinates and values stay in place.
void delete_(int NODE);

// Puts node NEWNOD on the curve of boundary cside halfway between NODE1 and NODE2 (an ellipse
// arc at the mean angle, a spline at the mean parameter). Other curve kinds change nothing.
void gcoord(int NODE1, int NODE2, int NEWNOD);

// The places of new nodes, from the places of the nodes they are made from: the node routines
// place every new node through these, and a reader of a dump checks a node's place with them.
// A place is x, y.
using NodePlace = std::array<double, 2>;
// genod1 on a straight side (or a frozen geometry): the middle of its ends A and B.
NodePlace side_middle(const NodePlace& A, const NodePlace& B);
// genod2: the mean of the four vertices V, summed in their order.
NodePlace element_centre(const std::array<NodePlace, 4>& V);
// split1 on a side that follows no curve: the points at -1/2 and +1/2 of the parabola through
// FIRST (at -1), MIDDLE (at 0) and SECOND (at 1), the halves of FIRST-MIDDLE and MIDDLE-SECOND.
std::array<NodePlace, 2> side_halves(const NodePlace& FIRST, const NodePlace& MIDDLE, const NodePlace& SECOND);
// split2, split2xy: the father's biquadratic map through its nine points P (funsh2) at
// (XI, ETA).
NodePlace father_map(const std::array<NodePlace, 9>& P, double XI, double ETA);
// The kind of curve that boundary B follows for the node routines (gcoord's own test):
// none for a straight side, a boundary number out of range or a curve code gcoord ignores.
enum class BoundaryCurve { none, ellipse, spline };
BoundaryCurve boundary_curve(int B);
// gcoord: the point of the curve of boundary B halfway between A and C. False when B follows no
// curve, or when its curve record does not fit the record table (FAULT then says how; gcoord
// stops the run with it).
bool curve_middle(int B, const NodePlace& A, const NodePlace& C, NodePlace& OUT, std::string* FAULT = nullptr);

// The transfer arrays of one solution array: UCORN(point, component), UEDGE(dof, edge,
// component), UCENTR(dof along xi, dof along eta, interior, component). The anisotropic
// breaks use the first 6 points, 7 edges and 2 interiors.
using Ucorn = rt::Arr2<double, 9, 4>;
using Uedge = rt::Arr3<double, 7, 12, 4>;
using Ucentr = rt::Arr4<double, 7, 7, 4, 4>;

// The three stages of each break, called in the order vertex, side, interior for one father
// NEL (active, without larger neighbours) and one array U(LDIM, 4), with nothing in between.
// Traced under "BREAKIN1", "BREAKIN2" and "BREAKIN3".
void breakin1(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breakin2(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breakin3(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki01(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki02(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki03(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki11(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki12(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);
void breaki13(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR);

// Writes one set of transfer arrays into U(LDIM, 4) along the chains of the sons' nodes:
// ITYPE 0 the isotropic break with NSONS(1..4) the sons in the order (left, bottom), (right,
// bottom), (left, top), (right, top); ITYPE 1 or 2 the split of that type with NSONS(1..2) its
// son 1 and son 2. Every local node of a son whose nickname names a node receives, by the
// position of its grid point in the father, a point value (first location), the dofs of an
// edge (p - 1 locations) or of an interior ((p - 1)^2, the eta index outer); dofs beyond what
// the arrays hold are 0.
void wrsons(int ITYPE, rt::fvec<const int> NSONS, rt::fmat<double> U, int LDIM, const Ucorn& UCORN,
            const Uedge& UEDGE, const Ucentr& UCENTR);

// Breaks active element NEL into four sons, after every larger neighbour that the
// 1-irregularity rule requires (those wait on a stack of ten entries: a tenth stops the run,
// "ERROR IN REFINE! TOO LITTLE SPACE IN NEIGA"). UOLD and UNEW are (LDIM, 4).
void refine(int NEL, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// Breaks active element NEL, which has no larger neighbour, into four sons (three families:
// type 1 on NEL, type 2 on both its sons). Traced under "BREAK" and "BREAK1" (the check
// dialogues read NELP).
void break_(int NEL, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// The nodes inside a father that is broken into four: the centre vertex NODOF (the father's
// interior node when it has one, else a new vertex), the four inner half sides (node 6 of the
// son at vertex 1, 7 of the son at vertex 2, 8 of the son at vertex 3, 5 of the son at vertex
// 4) and the four son interiors, as nicknames (0 for a node of order below 2, which is not
// made). LNODES and LORDER are the father's nine node numbers and orders. Places the nodes
// by the father's biquadratic map; sets no values but the centre's. Traced under "SPLIT2".
void split2(rt::fvec<const int> LNODES, rt::fvec<const int> LORDER, int& NK6S1, int& NK7S2, int& NK8S3, int& NK5S4,
            int& NK9S1, int& NK9S2, int& NK9S3, int& NK9S4, int& NODOF, rt::fmat<double> UOLD, rt::fmat<double> UNEW,
            int LDIM);

// The biquadratic Lagrange function K (1 to 9, the local node numbering; any other K is 1) at
// the local point (X, Y).
double funsh2(int K, double X, double Y);

// Cuts active element NEL in direction IXY (1: along eta = 0, 2: along xi = 0) after every
// larger neighbour that the rule requires, each cut across the side that touches the smaller
// element. Traced under "REFINEXY".
void refinexy(int NEL, int IXY, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// Cuts active element |NELS| (without larger neighbours) into two sons: along eta = 0 for
// NELS > 0, along xi = 0 for NELS < 1. Traced under "BREAK2", "BREAK1" and "BREAK".
void breakxy(int NELS, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// The nodes inside a father cut by type IXY: the node of the cut line as son 1 sees it (NKCUT)
// and the interiors of sons 1 and 2, as nicknames (0 for a node of order below 2). Traced
// under "SPLIT2".
void split2xy(rt::fvec<const int> LNODES, rt::fvec<const int> LORDER, int IXY, int& NKCUT, int& NK9S1, int& NK9S2);

// Unrefinement. Error codes IER of unrefixy (and unrefi): 0 merged, orders unchanged;
// kUnrefOrdersChanged merged with some node orders changed (unrefi: also its refusal, see
// below); kUnrefNeighbour a neighbour of the father is refined, or a son has two neighbours on
// a side the cut halved (NEXELE that neighbour, or the refined element beside the son);
// kUnrefSon a son is refined (NEXELE the son); kUnrefOrders the sons' interior orders differ
// (NEXELE the father); kUnrefInterior the sons have interior nodes, a merge that is not
// supported (NEXELE the father). A refused call changes nothing.
inline constexpr int kUnrefOrdersChanged = 1;
inline constexpr int kUnrefNeighbour = -1;
inline constexpr int kUnrefSon = -2;
inline constexpr int kUnrefOrders = -3;
inline constexpr int kUnrefInterior = -4;

// Undoes the isotropic refinement of NEL (a type-1 family whose sons are both cut by type-2
// families): the lower pair, the upper pair, then the two halves. IER 1 when it refuses
// (a grandson has smaller neighbours, or the outer neighbours along a side are of different
// levels), else the code of its last unrefixy; a refused lower pair changes nothing, a refused
// upper pair or final merge pauses for the operator after what was merged. Writes "UNREFI:
// NEL = " and NEL; traced under "UNREFI".
void unrefi(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// unrefi with a plain answer: IER kUnrefOrdersChanged only when families were removed; a
// refusal that changed nothing answers kUnrefNeighbour. True when families were removed
// (also before a later refusal).
bool unrefi_checked(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// Merges the two sons of NEL back into NEL. Traced under "UNREFIXY".
void unrefixy(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// Whether family IFAM can be removed now: IRES -1 a free family, 0 not now, 1 the isotropic
// refinement of NEL (LIST(1..4) the grandsons: lower left, lower right, upper left, upper
// right; for unrefi), 2 and 3 a family of split type 1 or 2 with two unrefined sons without
// interior nodes (LIST(1..2); for unrefixy). NEL := the father (not set for -1). Not now: a
// son refined or with an interior node, smaller elements across a side the merge makes whole,
// neighbours of different levels along such a side, a son beside a larger neighbour across a
// side the cut did not halve, a cut of type 2 that is half of an isotropic refinement (it goes
// with code 1), and a merge that would put the father beside a neighbour whose own cut runs
// along the common side and is shorter than it (that neighbour's family could never go; it
// goes first). Removing the candidates sweep after sweep brings any mesh the refinement and
// unrefinement routines make back to its initial elements.
void checkun(int IFAM, int& IRES, int& NEL, rt::fvec<int> LIST);

// The merge itself: family F of NEL is freed, NEL made active with the nicknames of its sons'
// outer nodes, the halves of each cut side merged (clust1) or their middle vertex deleted, and
// the neighbours along the cut sides given the merged side. NROW the sons' rows, NSS the sides
// of son 1's neighbours across its cut sides that face it. The halves must have equal orders.
void unbrea(int NEL, int F, rt::fvec<const int> NROW, rt::fvec<const int> NSS, rt::fmat<double> UOLD,
            rt::fmat<double> UNEW, int LDIM);

// Merges the half-side nodes N1 (first half) and N2 of order LO and their middle vertex NM
// into one side node NM of order LO (NICKOUT), its values from user7, each array from its own.
void clust1(int N1, int N2, int NM, int LO, int& NICKOUT, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM);

// The father's interior nickname NK9 after a merge of sons without interior nodes (0); sons
// with interior nodes stop the run.
void clust2(rt::fvec<const int> NROW, int IXY, int& NK9);

// p-enrichment. enrich raises NEL to the five-digit order code NORDER (sides 1 to 4, interior;
// a code of 11110 or less is one order for the whole element, through enrichol); enrichol
// raises every node of NEL to NORD; unrich lowers NEL to NORD (below its interior order, else
// the run ends with "WRONG INPUT TO UNRICH!"). Shared sides take at least the interior orders
// of the elements that touch them. Orders above 8 are taken as 8. enrich is traced under
// "ENRICH".
void enrich(int NEL, int NORDER, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);
void enrichol(int NEL, int NORD, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);
void unrich(int NEL, int NORD, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU);

// Brings the side nodes of the four sons NR(4) (rows, counterclockwise from the father's
// vertex 1) along the father's sides with two neighbours (NEIG, facing sides NSN) up to the
// interior orders of son and neighbour.
void check(rt::fvec<const int> NR, rt::fvec<const int> NEIG, rt::fvec<const int> NSN, rt::fmat<double> U1,
           rt::fmat<double> U2, int ICOLU);

// The element-set commands' routines: the change of one element for REFINE, UNREFINE and
// ENRICH with the boundary filter IBOUND (0: none) and the current element set, the reasons
// of a refusal in IRET (the codes below, 0 when the change was made) with their messages,
// cflags words 1 and 2 cleared after a change.
inline constexpr int kElsetDone = 0;
// refel: NEL already refined; its family number above 7750; a free family; no side of NEL on
// boundary IBOUND; NEL not in the current element set.
inline constexpr int kRefelRefined = 1;
inline constexpr int kRefelFamilyTooBig = 2;
inline constexpr int kRefelFreeFamily = 3;
inline constexpr int kRefelOffBoundary = 4;
inline constexpr int kRefelNotInSet = 5;
// unrefel: NEL an initial element; its family number above 7750; a free family; NEL refined;
// no side of the father on boundary IBOUND; the father not in the set. Otherwise unrefi's code:
// kUnrefOrdersChanged (merged, some node orders changed), kUnrefOrders, kUnrefInterior, or
// kUnrefNeighbour / kUnrefSon (refused by the neighbours or a refined son; also when unrefi
// answers kUnrefOrdersChanged without merging).
inline constexpr int kUnrefelInitial = 2;
inline constexpr int kUnrefelFamilyTooBig = 3;
inline constexpr int kUnrefelFreeFamily = 4;
inline constexpr int kUnrefelRefined = 5;
inline constexpr int kUnrefelOffBoundary = 6;
inline constexpr int kUnrefelNotInSet = 7;
// enrichel: NEL refined; no such element (a free family, or a family number above 7750); the
// order asked for below 1 (1 used) or above 8 (8 used), both with the change made; NEL already
// of that order; no side on boundary IBOUND; NEL not in the set.
inline constexpr int kEnrichelRefined = 1;
inline constexpr int kEnrichelNoElement = 2;
inline constexpr int kEnrichelBelowOne = 3;
inline constexpr int kEnrichelAboveEight = 4;
inline constexpr int kEnrichelSameOrder = 5;
inline constexpr int kEnrichelOffBoundary = 6;
inline constexpr int kEnrichelNotInSet = 7;
void refel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int& IRET);
void unrefel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int& IRET);
void enrichel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int K, int IABS, int& IRET);

// Places the inner nodes of an isotropically refined element from its sides: the centre at the
// mean of the side midpoints, the sons' interiors and inner half sides halfway to it. R1..R4
// the sons' rows counterclockwise from the father's vertex 1.
void reproj(int R1, int R2, int R3, int R4);

}  // namespace bostra
