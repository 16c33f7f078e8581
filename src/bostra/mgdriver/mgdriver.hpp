// The GEOMETRY module: the mesh generator's command levels and its node commands.
#pragma once

namespace bostra {

// The state of the mesh build, kept between GEOMETRY commands.
struct Csetgeom {
    int iblockn = 0;  // node definitions made in this mesh build
    int iblocke = 0;  // element blocks generated
    int ifl = 0;      // 1 once the mesh is in the mesh data base
    int ibound = 0;   // 1 once boundary numbers exist
};
inline Csetgeom csetgeom;

// GEOMETRY of the module menu. IFIRST 0 starts a new mesh build; the module sets it to 1.
void setgeom(int& IFIRST);

// The NODES level; IBLOCK is the build's count of node definitions.
void rnode(int& IBLOCK);

// The node commands. Each definition card that generates raises IBLOCK by 1.
void point(int& IBLOCK);
void arc(int& IBLOCK);
void ellips(int& IBLOCK);
void grid(int& IBLOCK);
void connect(int& IBLOCK);
// REFLECT and TIE leave the count alone.
void reflect();
void tie();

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

}  // namespace bostra
