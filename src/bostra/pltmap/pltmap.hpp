// The maps of a scalar field over the mesh of the data base and the vector plot: the contour
// map of a solution component or derived quantity (mapcnc), the contour map on the displaced
// mesh (mapcsd), the outline of the displaced mesh (mapcnd), the element-wise map of the error
// estimates (mapcne), and the vectors of a two-component field (mapvec).
//
// Each is one plot: it reads its options from the current card, sets the world window and the
// scale mode, draws between start1 and endpl, and keeps some settings for the later plots of
// the run (blocks cmapcnc, cmapcsd, cmapvec in bostra/commons/pltmap_blocks.hpp).
#pragma once

#include <string_view>

#include "bostra/commons/pltmap_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The contour map of component code IFCASE (as usfnxy takes it) of the solution U(LDU, *).
// Options: ZOOM, COLOR, MONO, DIVISION=n, LEVEL=n, MIN=v, MAX=v, GRID=ON|OFF, ELSET=set,
// RESET, NO-RESET, NOSCALE (and LASER= of the plot frame).
void mapcnc(rt::fmat<const double> U, int LDU, int IFCASE);
// The contour map of the field Q on the mesh displaced by the factor times (UX, UY). Options:
// ZOOM, COLOR, MONO, SCALE=f, DIVISION, LEVEL, MIN, MAX, MESH=ON|OFF, ELSET, RESET, NO-RESET.
void mapcsd(rt::fvec<const double> Q, rt::fvec<const double> UX, rt::fvec<const double> UY);
// The outline of every element of the current set displaced by SCALE=f (0.02) times (UX, UY);
// MESH=ON adds the undisplaced outline.
void mapcnd(rt::fvec<const double> UX, rt::fvec<const double> UY);
// The element-wise colour map of the errors in cerrest (words 8001 on) with the settings of
// cestdisp and cestdisr.
void mapcne();
// The vectors (U1, U2) at sampling points of every active element, with the outline of the
// mesh. Options: ZOOM, DIVISION n, MESH ON|OFF, SCALE [n], ARROW, NORM, ELSET=set, RESET.
void mapvec(rt::fvec<const double> U1, rt::fvec<const double> U2);

// Installs mapcnc and mapvec in the flow run's services (the vector plot draws the momentum
// components 2 and 3).
void install_pltmap_flow_services();

// ---- Shared by the maps ----

// Whether the card holds KEY; NEXT the field after its first occurrence.
bool map_option(std::string_view KEY, int& NEXT);
// Whether the card holds KEY followed by a number, which goes to V.
bool map_number(std::string_view KEY, double& V);
// Whether the field after KEY is the word WORD.
bool map_option_is(std::string_view KEY, std::string_view WORD);
// Makes set 1 current, then the set of ELSET= when the card names one.
void map_elset();
// Whether element NEL belongs to the current set.
bool map_used(int NEL);
// The default subdivision exponent for the number of active elements.
int map_default_division();
// Widens XMIN..XMAX about its centre by FACTOR.
void map_widen(double& XMIN, double& XMAX, double FACTOR);
// Adds the legend line of the current set when it is not set 1.
void map_set_legend();
// Reads LEVEL=n; a value outside 1..17 is reported and 13 taken.
int map_levels();
// What the card says of the colours, subdivision and levels of a map (COLOR, MONO, DIVISION,
// LEVEL, MIN, MAX), read into S; on the first map the defaults are set first.
struct MapRange {
    bool hasmin = false, hasmax = false, haslevel = false;
    int kept_levels = 0;  // the bands of the previous map
    bool free() const { return !hasmin && !hasmax; }
};
MapRange map_range_options(MapSettings& S, bool FIRST);
// After the extents pass of an unzoomed map: NO-RESET, and the range from the data when it
// follows them (returns true then); one end given on the first map takes the other from them.
bool map_follow(MapSettings& S, bool FIRST, const MapRange& R);
// The number of bands: a range from the data is rounded (opscal, at most MAXLEV bands); a
// kept range keeps its bands unless the card gives LEVEL.
void map_round(MapSettings& S, bool FIRST, bool FOLLOWING, const MapRange& R, int MAXLEV);
// The level table LEV(1..NLEVEL+1) of NLEVEL equal bands between FMINL and FMAXL.
void map_level_table(double FMINL, double FMAXL, int NLEVEL, rt::fvec<double> LEV);
// Opens a level range of no width a little about its value.
void map_open_range(double& FMINL, double& FMAXL);
// Draws the N x N cells of an element's grids X, Y, F: band k of LEV in colour k (IFCOL 1) or
// the contour lines of the levels (IFCOL 0); with FTOP above the top level, the part from
// LEV(NLEVEL) up to FTOP once more in the top colour; the pieces of the sides without a
// neighbour NEIG(side) (every side with IMESH 1).
void map_draw_cells(rt::fmat<const double> X, rt::fmat<const double> Y, rt::fmat<const double> F, int N,
                    rt::fvec<const double> LEV, int NLEVEL, int IFCOL, double FTOP, rt::fvec<const int> NEIG,
                    int IMESH);

}  // namespace bostra
