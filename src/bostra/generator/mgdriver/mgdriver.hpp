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
// direct(NEL, IFLAG): IFLAG 1 when the first three vertices of generated element NEL run
// clockwise, else 0 (collinear vertices count as counter-clockwise).
void direct(int NEL, int& IFLAG);

// The BOUNDARY level: boundary numbers and names of lattice lines; its END merges coincident
// nodes, writes the neighbour table and renumbers the nodes, or stays open while a side has
// neither a neighbour nor a boundary number.
void bcons();

// writf(NBLOCK): the mesh of the data base written to <name>.grid, the name from GRID= of the
// current card (END), "output" without it; NBLOCK element blocks of the generator.
void writf(int NBLOCK);
// The same to the file NAME (lower case, ".grid" appended unless it ends so). A name over 73
// characters stops the run.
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

}  // namespace bostra
