// The GEOMETRY module: the mesh generator's command levels and its node commands.
#pragma once

#include <span>
#include <string_view>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The state of the mesh build, kept between GEOMETRY commands.
struct Csetgeom {
    int iblockn = 0;  // node definitions made in this mesh build
    int iblocke = 0;  // element blocks generated
    int ifl = 0;      // 1 once the mesh is in the mesh data base
    int ibound = 0;   // 1 once boundary numbers exist
    int igrid = 0;    // 1 once a grid file was read: the mesh has no element blocks then
};
inline Csetgeom csetgeom;

// GEOMETRY of the module menu. IFIRST 0 starts a new mesh build; the module sets it to 1.
void setgeom(int& IFIRST);
// The cards of the GEOMETRY level (menu 1): "?", H, END (GRID=name names the grid file it
// writes), FILE=name, NODES, ELEMENT, PLOT (whose options come from the line after it), SETS,
// BOUNDARY (with the options of the grid plot it draws at once at the terminal) and MESH.
// Reached from a problem's module menu by GEOMETRY: CUSTOM, FLOW, GEOMETRY (a customised
// problem) or STANDARD, HEAT, GEOMETRY. Its levels need their steps first: ELEMENT nodes (NODES,
// a node command with a card that makes a block, END, END), SETS and BOUNDARY elements
// (ELEMENT, LINEAR,1,1, END), MESH boundaries (BOUNDARY, a number for every outer side, END).
std::span<const ffld::CardShape> geometry_cards();

// The NODES level; IBLOCK is the build's count of node definitions.
void rnode(int& IBLOCK);
// The cards of NODES: "?", H, the seven node commands (nothing after their word), PLOT with the
// node plot's options (plotcards::kGraphnOptions) and END. A deck reaches NODES from the main
// menu by a problem's module menu and GEOMETRY: STANDARD, HEAT, GEOMETRY, NODES (or CUSTOM, a
// customised problem such as FLOW, GEOMETRY, NODES), before BOUNDARY has been given.
std::span<const ffld::CardShape> nodes_cards();

// The node commands. Each definition card that generates raises IBLOCK by 1.
void point(int& IBLOCK);
void arc(int& IBLOCK);
void ellips(int& IBLOCK);
void grid(int& IBLOCK);
void connect(int& IBLOCK);
// REFLECT and TIE leave the count alone.
void reflect();
void tie();
// The cards of each node command's level: "?", H, END and its definition card (options only,
// in any order). A deck reaches each from NODES (nodes_cards()) by the command's word on a line
// of its own: POINT, ARC, ELLIPSE, GRID, CONNECT, REFLECT, TIE. GRID's definition card is
// followed by its corner list and, for POINT=8, its mid-side list; ARC's (without FILE=) by its
// point list: frame::point_list_cards gives those. CONNECT, REFLECT and TIE need nodes made
// before them (a GRID block, say) to do more than refuse their cards.
std::span<const ffld::CardShape> point_cards();
std::span<const ffld::CardShape> arc_cards();
std::span<const ffld::CardShape> ellipse_cards();
std::span<const ffld::CardShape> grid_cards();
std::span<const ffld::CardShape> connect_cards();
std::span<const ffld::CardShape> reflect_cards();
std::span<const ffld::CardShape> tie_cards();

// The ELEMENT level; NBLOCK is the build's count of element blocks, raised by each card that
// generates.
void relem(int& NBLOCK);
// The cards of the ELEMENT level (menu 5), reached by ELEMENT in GEOMETRY once nodes exist (in
// a deck: GEOMETRY, NODES, GRID, POINT=4,IJ=1,1,2,2, 0,0,1,0,1,1,0,1, END, END, then ELEMENT):
// "?", H, END, ILOOP=n, JLOOP=m, IENDLOOP, JENDLOOP, ENDLOOPS, LINEAR,IMIN,JMIN and
// QUADR,IMIN,JMIN with STEP=ISTEP,JSTEP; REGION= on every card but END selects a region, and a
// REGION= card alone selects it and is refused as making no element.
std::span<const ffld::CardShape> element_cards();
// direct(NEL, IFLAG): IFLAG 1 when the first three vertices of generated element NEL run
// clockwise, else 0 (collinear vertices count as counter-clockwise).
void direct(int NEL, int& IFLAG);

// The BOUNDARY level: boundary numbers and names of lattice lines; its END merges coincident
// nodes, writes the neighbour table and renumbers the nodes, or stays open while a side has
// neither a neighbour nor a boundary number.
void bcons();
// The cards of the BOUNDARY level (menu 7), reached by BOUNDARY in GEOMETRY once elements exist
// (in a deck: the road to ELEMENT, LINEAR,1,1, END, then BOUNDARY), and left by an END once
// every outer side has a number (for that element: BOUNDARY=1, IJ=1,1,2,1, IJ=2,1,2,2,
// IJ=1,2,2,2, IJ=1,1,1,2, END): "?", H, END, PLOT (its options on the line after it), REGION=,
// BOUNDARY=n or name (with IJ= on the same card), and the line card IJ=IMIN,JMIN,IMAX,JMAX (IJ
// alone picks the line on the grid; BOUNDARY= may stand on it too). The BOUNDARY and IJ cards
// take the options of the grid plot they redraw at the terminal (NODE, ELEMENT, NO-LABEL,
// REGION, ELSET=, ZOOM, RESET, LASER=).
std::span<const ffld::CardShape> boundary_cards();

// writf(NAME, NBLOCK): the mesh of the data base written to the file NAME (lower case, ".grid"
// appended unless it ends so; GEOMETRY's END gives the name of its GRID= option, or "output"),
// with NBLOCK element blocks of the generator. A name over 73 characters stops the run.
void writf(std::string_view NAME, int NBLOCK);

// mesh(UOLD, UNEW, ICOLU): the MESH level on the mesh of the data base: REFINE, UNREFINE and
// ENRICH of typed or picked elements or in bulk (GLOBAL, ELSET=, BOUNDARY=), PLOT with labels
// and COMPONENT=. UOLD and UNEW (ICOLU x 4) are carried over to every changed node. Returns at
// END, or at once when a replay was requested.
void mesh(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU);

// rconst(): a level of data-constant lines (what they define is the card reader's business).
void rconst();
// rplot(): one line, the generator's grid plot; NODE on it plots with the options of that line.
void rplot();
// Their cards (no command reaches either): rconst's "?", H and END (any other line is a data
// line, which the reader defines); rplot's line of the grid plot's options.
std::span<const ffld::CardShape> constant_cards();
std::span<const ffld::CardShape> plot_line_cards();

}  // namespace bostra
