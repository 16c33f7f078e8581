// Test support: the checker of a mesh closed by the generator's BOUNDARY command. Take a
// snapshot of the generator's stores before the command (after ELEMENT); after its END,
// check_generated_mesh lists every fault it finds:
//
//   const auto before = test::generator_snapshot();
//   ... BOUNDARY ... END ...
//   EXPECT_EQ(test::check_generated_mesh(before, 1), "");
//
// What it checks:
// - neighbours: f is across side k of e exactly when e is across a side of f whose vertices
//   are those of side k in the opposite order; a side whose two vertices another element
//   shares has that element as neighbour;
// - boundary sides: every other side holds minus a boundary number, and a boundary line of
//   that number holds both of its vertices (in the region of one of the nodes merged into
//   them);
// - orientation: the vertices of every element run counter-clockwise;
// - renumbering: the nodes the rows used (after the merges) are numbered 1 to NGNOD in their
//   old order, keep their coordinates, and no other node is left; positions 5 to 9 of LINEAR
//   elements are 0;
// - V - E + F (vertices, sides, elements) equals EULER: 1 for a simply connected mesh, 0 for a
//   ring.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace test {

struct GeneratorSnapshot {
    int ngnod = 0, ngelem = 0;
    std::vector<std::array<int, 9>> rows;  // element rows, from element 1
    std::vector<int> npel;
    std::vector<double> x, y;  // node coordinates, from node 1
};

GeneratorSnapshot generator_snapshot();
std::string check_generated_mesh(const GeneratorSnapshot& before, int euler);

}  // namespace test
