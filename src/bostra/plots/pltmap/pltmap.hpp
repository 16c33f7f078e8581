// The maps of a scalar field over the mesh of the data base and the vector plot: the contour
// map of a solution component or derived quantity (mapcnc), the contour map on the displaced
// mesh (mapcsd), the outline of the displaced mesh (mapcnd), the element-wise map of the error
// estimates (mapcne), and the vectors of a two-component field (mapvec).
//
// Each is one plot: it reads its options from the current card, sets the world window and the
// scale mode, draws between start1 and endpl, and keeps some settings for the later plots of
// the run (blocks cmapcnc, cmapcsd, cmapvec in bostra/plots/pltmap/pltmap_blocks.hpp).
#pragma once

#include <span>
#include <string_view>

#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "ffld/cards.hpp"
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

// The options of the card that draws a map, as the reader took them against the card's
// declaration (ffld::taken(); a level that draws the map declares the map's options among the
// card's, see bostra/display/window/plot_cards.hpp). A card the reader refused, or no card
// taken, holds none.
//
// Whether the card holds option KEY.
bool map_has(std::string_view KEY);
// Whether the card holds KEY followed by a number, which goes to V.
bool map_real(std::string_view KEY, double& V);
// Value K (1 ..) after KEY when the card holds KEY and that value is a number, else DEFAULT.
double map_value(std::string_view KEY, int K, double DEFAULT);
// Whether the value after KEY is the word WORD.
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
// the contour lines of the levels (IFCOL 0); in colour, after the bands, the part of each cell
// from the top band's lower end LEV(NLEVEL) up to FTOP (the largest value of the map) once
// more in the top colour, so that values above the top level take it too (kMapNoTopFill: no
// such fill); the pieces of the sides without a neighbour NEIG(side) (every side with IMESH 1).
inline constexpr double kMapNoTopFill = -1.0E300;
void map_draw_cells(rt::fmat<const double> X, rt::fmat<const double> Y, rt::fmat<const double> F, int N,
                    rt::fvec<const double> LEV, int NLEVEL, int IFCOL, double FTOP, rt::fvec<const int> NEIG,
                    int IMESH);

}  // namespace bostra

namespace bostra {

// ---- The mesh plots ----

// The mesh of the data base: every active element of the current set filled in the colours of
// its node orders (on a colour display) and outlined; with ICOMP not 0 the contour lines of
// that component code (as usfnxy takes it) of U(ICOLU, *); INODE 1 the node numbers, IELEM 1
// the element numbers. IDUM is not used. Options: ZOOM (from the second plot of the run on),
// DIVISION n, LEVEL n, RESET (which also sets ICOMP to 0), and LASER= of the plot frame.
void graph(int IDUM, int INODE, int IELEM, rt::fmat<const double> U, int ICOLU, int& ICOMP);
// The deformed-mesh display of the displacements (U1, U2). Options: SCALE n (the kept scale of
// cdefor, 0.02 at first), ELSET=set, MESH ON|OFF. It cannot draw: it reports the failure, which
// the run remembers (the run then ends with status 1), and returns.
void graphd(rt::fvec<const double> U1, rt::fvec<const double> U2);
// The generator's grid: every generated element of the current set filled in colour 1 (linear)
// or 2 (quadratic) and outlined, its nodes marked, the boundary lines marked, and labels. IMODE
// 0 reads a line of options first (menu 61) and starts without labels; otherwise the current
// card holds the options and the label mode starts at IMODE. Options: NODE, ELEMENT, NO-LABEL,
// IJ, REGION, ELSET=set, ZOOM (second call on), RESET, LASER (plotcards::kGraphmOptions).
void graphm(int IMODE);
// The cards of graphm's own line (IMODE 0): "?", H, and the line of the plot's options. A deck
// reaches it with GEOMETRY's PLOT (STANDARD, a problem, GEOMETRY, PLOT, then the line), or with
// BOUNDARY's PLOT (GEOMETRY, BOUNDARY, PLOT, then the line).
std::span<const ffld::CardShape> graphm_line_cards();
// The generator's nodes, marked, with the (i, j) or region labels of the kept label mode (ILAB
// on the first call of the run). Options: IJ, REGION, ZOOM (second call on), RESET.
void graphn(int ILAB);

// Installs graph, graphm and graphn in the generator's plot services.
void install_pltmap_plot_services();

// ---- Shared by the mesh plots ----

// The node numbers NODE(1..9) and orders ORD(1..9) of element NEL's nicknames (the order keeps
// the sign of a constrained node's nickname; 0 where there is no node).
void graph_nicks(int NEL, rt::fvec<int> NODE, rt::fvec<int> ORD);
// One element of a mesh plot at the nine points XY(1..2, 1..9): on a colour display a uniform
// element is filled in the colour of its side order, a mixed one gets a band along each side in
// the colour of that side's order and a core in the colour of its middle node's order; the
// outline (sides of order above 1 through quaint) is drawn in black.
void graph_element(int NEL, rt::fmat<const double> XY);
// The contour lines of the levels LEV(1..NLEVEL) across the N x N cells of the grids X, Y, F.
void graph_contours(rt::fmat<const double> X, rt::fmat<const double> Y, rt::fmat<const double> F, int N,
                    rt::fvec<const double> LEV, int NLEVEL);
// ZOOM and RESET of the current card for a mesh plot's kept window: from the second plot of the
// run on (FIRST false), ZOOM reads a window with getzoom into XMIN..YMAX (ordered) and sets
// IZOOM to 1, also when getzoom could not read one (the last window stays); RESET sets IZOOM
// to 0. Returns whether RESET was given.
bool graph_zoom(bool FIRST, int& IZOOM, double& XMIN, double& YMIN, double& XMAX, double& YMAX);
// LEVEL n of the current card for the mesh plots: 13 without it; a value outside 1..259 is
// reported and 13 taken.
int graph_levels();
// The room of a mesh plot's level table: LEV(1..kGraphLevels + 1).
inline constexpr int kGraphLevels = 263;
// The levels of a mesh plot's contour lines: FMIN..FMAX rounded by opscal into about NLEVEL
// steps (NLEVEL becomes their number, at most kGraphLevels), LEV(1..NLEVEL + 1) the levels.
void graph_level_table(double FMIN, double FMAX, int& NLEVEL, rt::fvec<double> LEV);
// Opens a mesh plot of state S: marks its first plot done; for a component (ICOMP not 0) the
// level table over S's range (graph_level_table, LEV of kGraphLevels + 1 entries); the window
// cxmin (S's area widened by 1.1 about its centre), scale mode 0, start1, colour map 1 with
// eight grey levels, the key of the order colours, the title "MESH", clipping on.
void graph_open(MeshPlotState& S, int ICOMP, int& NLEVEL, rt::fvec<double> LEV);
// The numbers of element NEL at its points XY(1..2, 1..9): with IELEM 1 the element number at
// the middle, with INODE 1 the number of each node whose order is positive.
void graph_labels(int NEL, rt::fmat<const double> XY, int INODE, int IELEM);
// Closes a mesh plot: clipping off, the legend lines "D.O.F=" (the degree-of-freedom
// locations) and of the current set, the legend, endpl.
void graph_close();

}  // namespace bostra
