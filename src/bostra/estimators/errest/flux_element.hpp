// What the flux estimator's element routines share: the element's own and enriched orders,
// the gather of its coefficients, the side lists, the points and frames of its sides, the
// side rules and the operator pause.
#pragma once

#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace gutil {
class Trace;
}

namespace bostra {

// The largest side list: two vertices and the functions of a side of order 9.
inline constexpr int kFluxSideList = 11;
// The longest rule of the Gauss tables.
inline constexpr int kFluxPoints = 10;
// The largest set of functions the shape-function arrays hold, and the highest order of the
// one-dimensional tables.
inline constexpr int kFluxFunctions = kMaxElementDofs;
inline constexpr int kFluxMaxOrder = 8;

// The orders of an element (see errest.hpp): IDG own, IDG0 enriched, their counts NDOF and
// NRDOFEXT, and MAXORD, the largest enriched order of nodes 5 .. 9.
struct FluxOrders {
    rt::Arr1<int, 9> IDG;
    rt::Arr1<int, 9> IDG0;
    int NDOF = 0;
    int NRDOFEXT = 0;
    int MAXORD = 0;
};

// The orders of element NEL from its nicknames (infnick).
FluxOrders flux_orders(int NEL);

// True when the enriched space of O fits the shape-function tables (orders up to 8, at most
// kFluxFunctions functions).
bool flux_enriched_fits(const FluxOrders& O);

// UELOLD and UELNEW of cpreso (and its LOC and NDOF) from cuold and cunew, one solelm call per
// equation and array.
void flux_gather(int NEL);

// The side list of side IS for the orders ORD: IN(1) = IS, IN(2) = the next vertex, then the
// functions of the side. Returns its length NSF = ORD(4 + IS) + 1.
int flux_side_list(rt::fvec<const int> ORD, int IS, rt::Arr1<int, kFluxSideList>& IN);

// Element NEL loaded for the flux integrals of its own functions: cpreso's NEL, its
// coefficients and own count; traced as NEL, NDOF, UELNEW, IDG. Returns its orders.
FluxOrders flux_load(int NEL, const gutil::Trace& t);

// The node coordinates XNOD of NEL and the boundary codes KINDBC of its four sides (nodcor,
// decod2), traced as XY and KINDBC.
void flux_sides(int NEL, rt::Arr2<double, 2, 9>& XNOD, rt::Arr1<int, 8>& KINDBC, const gutil::Trace& t);

// The point (xi, eta), number IINT, of a side integral: placed in cbelem with the NDOF own
// functions of the orders IDG (XN the node coordinates), the point (X, Y) and the frame of
// side IS there (flux_frame).
struct FluxSidePoint {
    double X = 0, Y = 0, TX = 0, TY = 0, DS = 0, ANX = 0, ANY = 0;
};
FluxSidePoint flux_side_point(int IS, int IINT, double xi, double eta, rt::fvec<const int> IDG, int NDOF,
                              rt::fmat<const double> XN);

// The master point of side coordinate t on side IS: counter-clockwise (side 3 (-t, 1), side 4
// (-1, -t)) or along the master coordinate (side 3 (t, 1), side 4 (-1, t)).
void flux_point_ccw(int IS, double t, double& xi, double& eta);
void flux_point_master(int IS, double t, double& xi, double& eta);

// The counter-clockwise tangent of side IS at the current point (celsize1): its length DS, the
// unit tangent (TX, TY) and the outward normal (ANX, ANY) = (TY, -TX).
void flux_frame(int IS, double& TX, double& TY, double& DS, double& ANX, double& ANY);

// The coordinate of a point t of the interval chosen by ID: t for 0, (t - 1)/2 for 1,
// (t + 1)/2 otherwise.
double flux_half(int ID, double t);

// The rule of bointg for ORDER and KIND into XI, WA; more points than the tables hold end the
// run in routine NAME. Returns the number of points.
int flux_rule(std::string_view NAME, int ORDER, int KIND, rt::fvec<double> XI, rt::fvec<double> WA);

// The enriched functions VE and their x and y derivatives at (xi, eta) for the orders IDG0 and
// the map in celsize2 (the point must have been placed by bjcbian first).
void flux_enriched(rt::fvec<const int> IDG0, int N, double xi, double eta, rt::fvec<double> VE, rt::fvec<double> VXE,
                   rt::fvec<double> VYE);

// The neighbours of element NEL as NEIG(K, IS): the absolute values of entry IS + 4 (K - 1) of
// its neighbour list (neigbr).
void flux_neig(int NEL, rt::Arr2<int, 2, 4>& NEIG);

// The first side ISN of an element with the neighbours NEIG that has NEL across it; 0 when
// none has.
int flux_facing(const rt::Arr2<int, 2, 4>& NEIG, int NEL);

// The constraint record, modified nicknames and orders of element NEL (infelm).
struct FluxRecord {
    int KCONS = 0, LH1 = 0, LH2 = 0, NFR = 0, NC1 = 0, NC2 = 0;
    rt::Arr1<int, 2> LCORN;
    rt::Arr1<int, kMaxElementDofs> LFREE;
    rt::Arr1<int, 8> L1, L2;
    rt::Arr1<int, 9> NICK, IDGS;
};
FluxRecord flux_record(int NEL);

// The value at vertex IVERT of the four vertex values FV(·, k) of element NEL after the
// transposed vertex constraint mapping of its constraint record, for each equation k; NDOF of
// cpreso becomes 4.
void flux_condense(int NEL, const rt::Arr2<double, 4, 4>& FV, int IVERT, rt::fvec<double> R);

// The operator pause: the run goes on when the user answers go.
void flux_pause();

// A message line on the terminal.
void flux_say(std::string_view TEXT);

}  // namespace bostra
