// Test support: the invariant checker of bostra's mesh data base. It reads the blocks only
// (plus the walk of nelcon, whose order it compares with its own walk of the tree) and lists
// every fault it finds; it is cheap enough to run after every step of a long sequence (the
// tables once, the sides in n log n).
//
//   EXPECT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
//
// What it checks:
// - tree: every family in use hangs below one initial element, its father's first-born-son
//   entry names its son 1, split types are 1 or 2; the walk of nelcon from 0 meets every
//   active element once, in tree order; the nickname rows of the active elements (son 1 its
//   father's row, son 2 of family F the row nrelin + F) are unique and within the table;
// - nodes: a positive nickname names a node with order 1 at a vertex and 1 to 8 elsewhere;
//   -1 only at vertices, -p (2 to 8) only at mid-side positions; a node is of one kind and one
//   order wherever it is named, an interior node belongs to one element; its chain has the
//   length its kind and order require (vertex 1, mid-side p - 1, interior (p - 1)^2, at least
//   1) and shares no location with another chain;
// - free lists: the free nodes, locations and families each form one chain from their head,
//   and with the items in use cover their table exactly;
// - counters: NRELEM, NRNODE, nrdof, NRFAM equal what the tables hold, NRELEM = nrelin + NRFAM;
// - sides: the initial elements face each other with opposite sides; every side of an active
//   element lies on the boundary, is shared with one equal side (same end and mid-side
//   nicknames), or is one half of a larger side (-1 at the hanging vertex, -p at the mid-side
//   position with p the larger side's order, 0 when p is at most 1), or is shared with two
//   halves; every -1 is such a hanging vertex; at most two hanging vertices per element;
// - side orders (when asked): a side shared with one equal side is of an order at least the
//   interior orders of both elements (a missing node counts as order 1);
// - curves (when asked): every node of a side on a boundary that follows an ellipse arc
//   (cgeomtyp) lies on the ellipse;
// - area (when asked): the areas of the active elements, from their corners (a hanging vertex
//   at the middle of the larger side), sum to the domain's area.
#pragma once

#include <string>

namespace test {

struct DbCheckOptions {
    double area = -1;    // the domain's area; below 0 the areas are not checked
    double tol = 1e-9;   // relative tolerance of the area check
    bool curves = false;      // check the nodes of elliptic boundaries
    double curve_tol = 1e-12; // tolerance of (u/A)^2 + (v/B)^2 = 1
    bool side_orders = false; // every side shared with one equal side has at least the
                              // interior orders of both elements (no node: order 1)
};

// The faults found, one per line (at most 40 are listed); empty when the data base is whole.
std::string check_dbase(const DbCheckOptions& options = {});

}  // namespace test
