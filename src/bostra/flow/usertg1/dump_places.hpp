// Where the nodes of a flow dump lie, against the places that the refinement of the mesh in
// memory gives them. A restart keeps the mesh's initial elements and their neighbours and takes
// the rest from the dump, so every node of the dump must lie where the mesh's own refinement,
// unrefinement and enrichment put it: a corner of an initial element where the mesh in memory
// has it, any other node where the node routines place it from the nodes it was made from (the
// middle of a side, or the side's curve on a curved boundary; the mean of an element's corners;
// the parabola through a side's node when the side is halved; the father's biquadratic map for
// the nodes inside it).
#pragma once

#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"

namespace bostra {

// Two coordinates of a dump are one place when they agree to this part of the larger of them
// (and of the coordinates a place is computed from): the text form keeps 14 significant digits,
// half a unit of the 14th is at most 5E-14 of the value; a direct-access dump may come from a
// text one through a conversion, so the same holds for both forms.
inline constexpr double kDumpPlaceDigits = 1e-13;

// A mesh in the data base's form: the number of initial elements, the refinement tree, the
// nickname rows and the node coordinates.
struct PlacedMesh {
    int nrelin = 0;
    const Ctree& tree;
    const Celem& elem;
    const Cnode& node;
};

// The first node named by the active elements ORDER of the mesh DUMP (in the walk order of
// the dump, with their nickname rows ROWS; each node at the first position that names it)
// that does not lie at a place the refinement of the mesh in memory (the data base's initial
// elements, their neighbours and the boundary curves) gives it: a message naming the node, the
// element, its place in the dump and the place the mesh gives it. Empty when every node lies
// where it belongs. The corners of the initial elements are not looked at (the caller compares
// them with the mesh in memory); a node whose place cannot be told (made from a curve the node
// routines do not follow, or more than 60 families down) is taken, and one whose places are
// too many to list (near a curved boundary, made from nodes of a high order that have gone
// since) is refused only outside the box that holds them.
std::string misplaced_dump_node(const PlacedMesh& DUMP, const std::vector<int>& ORDER, const std::vector<int>& ROWS);

}  // namespace bostra
