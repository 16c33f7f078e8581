// The source tree keeps its layers: no two folders include each other, shared components
// include no program header, the numerical kernels only the runtime and the kernels below
// them, bostra's groups include only their own group and the groups below, and every folder
// is one library named after it. The checker itself is tried on small
// trees that break one rule each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "layers/include_graph.hpp"
#include "support/tempdir.hpp"

namespace {

// Puts a newline after each string, so an empty list gives an empty text. The tests stream the
// result into their failure messages to show every fault that was found, not just the one that was
// looked for.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
}

// Runs the checker on the real src folder, so a new include or a renamed library there can fail
// this test without any change to the test itself. FE2D_SOURCE_DIR must be defined for the build
// and name the folder that holds src.
TEST(IncludeLayers, TheSourceTreeKeepsItsLayers) {
    const std::filesystem::path src = std::filesystem::path(FE2D_SOURCE_DIR) / "src";
    // Stops here when the folder is absent, so that a wrong path is reported as such and not as a
    // list of absent components.
    ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
    const layers::Tree T = layers::read_tree(src);
    // The reader sees the tree: the components and the includes between them.
    EXPECT_TRUE(T.components.count("runtime"));
    EXPECT_TRUE(T.components.count("narvel/mesh_data"));
    EXPECT_TRUE(T.edges.count({"narvel/mesh_data", "runtime"}));
    // The group order is left to its default, program_groups(), so the real programs are checked
    // against their declared groups. The three checks before this show that an empty fault list
    // does not come from a tree in which nothing was read.
    const std::vector<std::string> f = layers::faults(T);
    EXPECT_TRUE(f.empty()) << joined(f);
}

// Adds the forbidden edge to the tree in memory, after reading, so no source file is touched. The
// result rests on program_groups() placing flow above database for bostra.
TEST(IncludeLayers, AnIncludeOfAHigherGroupOfBostraFails) {
    const std::filesystem::path src = std::filesystem::path(FE2D_SOURCE_DIR) / "src";
    layers::Tree T = layers::read_tree(src);
    // Both ends of the added edge must be real components. If either folder is moved or renamed,
    // the test stops here, and the paths below have to follow.
    ASSERT_TRUE(T.components.count("bostra/flow/usertg1"));
    ASSERT_TRUE(T.components.count("bostra/database/dbase21"));
    // The data base reading the flow driver's header (one include, as a file would add it).
    T.edges[{"bostra/database/dbase21", "bostra/flow/usertg1"}].push_back(
        "bostra/database/dbase21/x.cpp -> bostra/flow/usertg1/usertg1.hpp");
    const std::vector<std::string> f = layers::faults(T);
    // The text must match to the letter. Folders carry the src/ prefix in the message, while the
    // include in parentheses is the edge's own string, without it.
    const std::string fault =
        "src/bostra/database/dbase21 of group database includes src/bostra/flow/usertg1 of group flow, which is above "
        "it (bostra/database/dbase21/x.cpp -> bostra/flow/usertg1/usertg1.hpp)";
    // Looks for one fault among possibly several, because the added edge can also close a cycle
    // with includes that run from flow down to database.
    EXPECT_NE(std::find(f.begin(), f.end(), fault), f.end()) << joined(f);
}

// A small tree: a healthy base (runtime, ffld above it, mutil, a program folder with its main
// and two components) plus the files of one case.
using Files = std::vector<std::pair<std::string, std::string>>;

// Each pair is a path under the root and the text of that file. Some texts are there to try the
// reader: prog/high reaches prog/low only through a directive with spaces around its #, the
// include after // names a header that does not exist, and prog/low/deep has no CMakeLists.txt, so
// it is no component.
Files base() {
    return {
        {"runtime/CMakeLists.txt", "fe2d_library(runtime SOURCES a.cpp)\n"},
        {"runtime/a.hpp", "#pragma once\n"},
        {"ffld/CMakeLists.txt", "# the reader\nfe2d_library(ffld SOURCES r.cpp DEPS runtime)\n"},
        {"ffld/r.hpp", "#include \"runtime/a.hpp\"\n"},
        {"mutil/CMakeLists.txt", "fe2d_library(mutil SOURCES m.cpp DEPS runtime)\n"},
        {"mutil/m.cpp", "#include \"runtime/a.hpp\"\n"},
        {"prog/CMakeLists.txt", "add_executable(prog main.cpp)\n"},
        {"prog/main.cpp", "#include \"prog/low/l.hpp\"\n"},
        {"prog/low/CMakeLists.txt", "fe2d_library(prog_low SOURCES l.cpp DEPS ffld)\n"},
        {"prog/low/l.hpp", "#include \"ffld/r.hpp\"\n#include \"prog/low/deep/d.hpp\"\n"},
        {"prog/low/deep/d.hpp", "// a plain subfolder belongs to its component\n"},
        {"prog/high/CMakeLists.txt", "fe2d_library(prog_high SOURCES h.cpp DEPS prog_low)\n"},
        {"prog/high/h.cpp", "  #  include \"prog/low/l.hpp\"\n// #include \"prog/high/none.hpp\"\n"},
    };
}

// A grouped program beside it: gp with the groups top, mid and bottom (top first), a folder
// in each, and a group folder that holds nothing but folders.
const layers::GroupOrder kGroups = {{"gp", {"top", "mid", "bottom"}}};

// Needs base() beside it, since gp/bottom/c includes ffld/r.hpp. The includes cover the allowed
// directions: top to mid, top straight to bottom, mid to bottom, and b2 to b within mid. Library
// names leave out the group, so gp/top/a builds gp_a.
Files grouped() {
    return {
        {"gp/CMakeLists.txt", "add_executable(gp main.cpp)\n"},
        {"gp/main.cpp", "#include \"gp/top/a/a.hpp\"\n"},
        {"gp/top/a/CMakeLists.txt", "fe2d_library(gp_a SOURCES a.cpp DEPS gp_b gp_c)\n"},
        {"gp/top/a/a.hpp", "#include \"gp/mid/b/b.hpp\"\n#include \"gp/bottom/c/c.hpp\"\n"},
        {"gp/mid/b/CMakeLists.txt", "fe2d_library(gp_b SOURCES b.cpp DEPS gp_c)\n"},
        {"gp/mid/b/b.hpp", "#include \"gp/bottom/c/c.hpp\"\n"},
        {"gp/mid/b2/CMakeLists.txt", "fe2d_library(gp_b2 SOURCES b2.cpp)\n"},
        {"gp/mid/b2/b2.hpp", "#include \"gp/mid/b/b.hpp\"\n"},
        {"gp/bottom/c/CMakeLists.txt", "fe2d_library(gp_c SOURCES c.cpp DEPS ffld)\n"},
        {"gp/bottom/c/c.hpp", "#include \"ffld/r.hpp\"\n"},
    };
}

// Writes the healthy trees first and the case's files last. The order matters: a case that gives a
// path already in use, such as prog/low/CMakeLists.txt, counts on its text replacing the healthy
// one.
std::vector<std::string> faults_of(const Files& extra) {
    test::TempDir dir;
    for (const auto& [path, text] : base()) test::write_file(dir.path() / path, text);
    for (const auto& [path, text] : grouped()) test::write_file(dir.path() / path, text);
    for (const auto& [path, text] : extra) test::write_file(dir.path() / path, text);
    // Passes kGroups in place of the default so that gp is checked as a grouped program. prog is
    // not a key there, so its libraries are named after the whole path, as in prog_low. The tree
    // is read before dir goes out of scope.
    return layers::faults(layers::read_tree(dir.path()), kGroups);
}

TEST(IncludeLayers, AHealthyTreeHasNoFaults) {
    test::TempDir dir;
    for (const auto& [path, text] : base()) test::write_file(dir.path() / path, text);
    const layers::Tree T = layers::read_tree(dir.path());
    // The six are runtime, ffld, mutil, prog, prog/low and prog/high.
    EXPECT_EQ(T.components.size(), 6u);
    EXPECT_TRUE(T.edges.count({"prog/high", "prog/low"}));
    // main.cpp lies directly in prog, so its include counts as an edge from the program folder to
    // one of its own components.
    EXPECT_TRUE(T.edges.count({"prog", "prog/low"}));
    // l.hpp includes prog/low/deep/d.hpp, but both files belong to prog/low, so the include stays
    // inside one component and makes no edge.
    EXPECT_FALSE(T.edges.count({"prog/low", "prog/low/deep"}));
    EXPECT_EQ(layers::faults(T), std::vector<std::string>{});
    // A grouped program whose folders include their own group and the groups below.
    EXPECT_EQ(faults_of({}), std::vector<std::string>{});
    // A program folder may keep the object library of the routines in which its program differs.
    EXPECT_EQ(faults_of({{"prog/CMakeLists.txt",
                          "add_executable(prog main.cpp)\nadd_library(prog_variants OBJECT low/o.cpp high/p.cpp)\n"}}),
              std::vector<std::string>{});
}

// Each case lays a few files over the healthy trees and gives the full text of the fault they must
// cause. A change to the wording of a message in the checker has to be made here as well.
TEST(IncludeLayers, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        Files files;
        const char* fault;
    };
    // Several cases lean on includes already in the base. In the three-folder cycle, high to low
    // comes from prog/high/h.cpp, and the case adds low to mid and mid to high. prog/mid/x.hpp is
    // never written, so that edge has to follow from the included path alone.
    const Case cases[] = {
        {"a back-include between two folders",
         {{"prog/low/back.cpp", "#include \"prog/high/h.hpp\"\n"}, {"prog/high/h.hpp", ""}},
         "src/prog/high and src/prog/low include each other (prog/high/h.cpp -> prog/low/l.hpp; prog/low/back.cpp -> "
         "prog/high/h.hpp)"},
        {"a cycle through three folders",
         {{"prog/mid/CMakeLists.txt", "fe2d_library(prog_mid SOURCES x.cpp)\n"},
          {"prog/mid/x.cpp", "#include \"prog/high/h.hpp\"\n"},
          {"prog/low/y.cpp", "#include \"prog/mid/x.hpp\"\n"},
          {"prog/high/h.hpp", ""}},
         "a cycle of includes runs through src/prog/high, src/prog/low, src/prog/mid"},
        {"a shared component reading a program header",
         {{"ffld/up.cpp", "#include \"prog/low/l.hpp\"\n"}},
         "shared component src/ffld includes a header of program folder src/prog/low (ffld/up.cpp -> prog/low/l.hpp)"},
        {"a kernel reading the command reader",
         {{"mutil/cards.cpp", "#include \"ffld/r.hpp\"\n"}},
         "numerical kernel src/mutil includes src/ffld (mutil/cards.cpp -> ffld/r.hpp)"},
        {"a folder cut into two libraries",
         {{"prog/low/CMakeLists.txt", "fe2d_library(prog_low SOURCES l.cpp)\nfe2d_library(prog_low_more SOURCES m.cpp)\n"}},
         "src/prog/low must be one library named prog_low; it defines prog_low prog_low_more"},
        {"a library not named after its folder",
         {{"prog/high/CMakeLists.txt", "add_library(high STATIC h.cpp)\n"}},
         "src/prog/high must be one library named prog_high; it defines high"},
        {"a folder with no library",
         {{"prog/high/CMakeLists.txt", "# nothing yet\n"}},
         "src/prog/high must be one library named prog_high; it defines none"},
        {"a component folder with a variants library",
         {{"prog/low/CMakeLists.txt", "fe2d_library(prog_low SOURCES l.cpp)\nadd_library(prog_low_variants OBJECT o.cpp)\n"}},
         "src/prog/low must be one library named prog_low; it defines prog_low prog_low_variants"},
        {"a folder including a folder of a higher group",
         {{"gp/bottom/c/up.cpp", "#include \"gp/mid/b2/b2.hpp\"\n"}},
         "src/gp/bottom/c of group bottom includes src/gp/mid/b2 of group mid, which is above it (gp/bottom/c/up.cpp -> "
         "gp/mid/b2/b2.hpp)"},
        {"a folder including the top group from the middle",
         {{"gp/mid/b2/up.cpp", "#include \"gp/top/a/a.hpp\"\n"}},
         "src/gp/mid/b2 of group mid includes src/gp/top/a of group top, which is above it (gp/mid/b2/up.cpp -> "
         "gp/top/a/a.hpp)"},
        {"a folder outside the declared groups",
         {{"gp/misc/d/CMakeLists.txt", "fe2d_library(gp_d SOURCES d.cpp)\n"}},
         "src/gp/misc/d is not in one of gp's groups"},
        {"a folder of a grouped program that is in no group",
         {{"gp/e/CMakeLists.txt", "fe2d_library(gp_e SOURCES e.cpp)\n"}},
         "src/gp/e is not in one of gp's groups"},
        {"a group folder that builds a library",
         {{"gp/mid/CMakeLists.txt", "fe2d_library(gp_mid SOURCES m.cpp)\n"}},
         "src/gp/mid is a group of gp and builds nothing itself"},
        {"a grouped library named after its whole path",
         {{"gp/mid/b2/CMakeLists.txt", "fe2d_library(gp_mid_b2 SOURCES b2.cpp)\n"}},
         "src/gp/mid/b2 must be one library named gp_b2; it defines gp_mid_b2"},
        {"a program folder that also builds a library",
         {{"prog/CMakeLists.txt", "add_executable(prog main.cpp)\nfe2d_library(prog_extra SOURCES e.cpp)\n"}},
         "program folder src/prog must build one executable prog and no library; it builds prog and libraries prog_extra"},
    };
    // Every case gets a tree of its own from faults_of, so none sees the files of another, and a
    // failed check does not keep the later cases from running.
    for (const Case& c : cases) {
        const std::vector<std::string> f = faults_of(c.files);
        // Asks that the fault be present, not that it be the only one, since one file can break
        // two rules. With gp/bottom/c/up.cpp, c includes b2, b2 includes b and b includes c, which
        // is a cycle as well as a step up to a higher group.
        EXPECT_NE(std::find(f.begin(), f.end(), std::string(c.fault)), f.end()) << c.what << ":\n" << joined(f);
    }
}

}  // namespace
