// The components of a source tree and the includes between them, and the layering rules they
// must keep. A component is a folder under the tree's root that holds a CMakeLists.txt; a file
// belongs to the deepest component that holds it, and a quoted include names a file by its path
// under the root.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layers {

struct Tree {
    std::set<std::string> components;                        // folder paths under the root
    std::map<std::string, std::vector<std::string>> libraries;    // component -> library targets
    std::map<std::string, std::vector<std::string>> executables;  // component -> executables
    // (from, to) -> the includes that make the edge, as "file -> included path".
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> edges;
};

// Reads the tree under ROOT (the src/ folder).
Tree read_tree(const std::filesystem::path& ROOT);

// The programs whose folders are grouped by role (src/bostra/flow/usertg1, ...): for each, its
// groups from the top down. A folder of a group includes folders of its own group and of the
// groups below it, never of a group above.
using GroupOrder = std::map<std::string, std::vector<std::string>>;
const GroupOrder& program_groups();

// What the tree breaks, one line per fault (empty when the layers hold):
// - two components that include each other, and any longer cycle of includes;
// - a shared component that includes a header of a program component;
// - a numerical kernel (blas, mutil, surfs) that includes anything but the runtime and the
//   kernels below it;
// - in a grouped program (GROUPS), a folder that includes a folder of a group above its own, a
//   folder outside the declared groups, and a group folder that is a component itself;
// - a component that is not exactly one library named after its folder ("narvel/mesh_data" is
//   narvel_mesh_data; in a grouped program the program and the leaf, "bostra/flow/usertg1" is
//   bostra_usertg1), or, for a program's own folder, exactly one executable of its name.
std::vector<std::string> faults(const Tree& T, const GroupOrder& GROUPS = program_groups());

// The shared components: the folders below the programs.
const std::set<std::string>& shared_components();

}  // namespace layers
