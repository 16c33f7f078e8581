// narvel's SOLVE from the keyword loop, headless: the shipped examples solve; the SOLOUT trace
// of a field of the element space; too little room for the prefront; a mesh whose multiplier
// would be free; infinite-element sides off any circle about the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_solve_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;
using test::example;
using test::edit_input;

// The shipped example NAME in the working directory, headless; its answers.

TEST(NarvelSolve, ShippedExamplesSolve) {
    for (const char* name : {"narvel-square", "narvel-strip"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string answers = example(name);
        ASSERT_NE(answers.find("SOLVE\nEND"), std::string::npos);
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {"S E L E C T   P R O B L E M:", "MORVIK: GENERATION OF INITIAL COARSE MESH...",
                                           "SOLVE the problem", " BCELEM: 0 edges with jump of material constant(s)"}))
            << r.out;
        EXPECT_NE(r.err.find("COMPLETED PREFRONT"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists("tape21"));
    }
}

// Problem 6, the constant field E = (1, 0), lies in the space of the square's eight triangles of
// order 3 (the two triangles of the input, each cut into four: legs of 0.5 along x and y, the
// third side along a diagonal). Every dof of the solve is the exact field's: the SOLOUT trace
// shows each element's 35 values (20 E, then 15 P: 3 sides of 4 E dofs, the middle node's 8 E
// dofs, then the P dofs of the 3 vertices, the 3 sides and the middle node). Both end dofs of a
// side are its tangential moment E . (x2 - x1): 0 on the leg along y, 0.5 in size on the leg
// along x and on the diagonal side. The higher side dofs, the middle node's and the multiplier's
// are 0.
TEST(NarvelSolve, SoloutTraceOfAFieldOfTheElementSpace) {
    test::TempDir dir;
    example("narvel-square");
    std::string debug = "NRBREAKS=1\nLPRNAME=SOLVE1\nSOLOUT=1,G\n";
    for (int k = 0; k < 20; ++k) debug += "G\n";
    test::write_file("files/debug", debug);
    auto r = test::run_program(test::narvel_exe(), "4.0\n6\nSOLVE\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::regex value(R"(SOLOUT  :ZELE    \(\s*(\d+)\)= \(([-0-9.E+]+),([-0-9.E+]+)\))");
    std::vector<std::vector<std::complex<double>>> elements;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), value); it != std::sregex_iterator(); ++it) {
        const int k = std::stoi((*it)[1]);
        if (k == 1) elements.emplace_back();
        ASSERT_FALSE(elements.empty());
        ASSERT_EQ(static_cast<int>(elements.back().size()), k - 1);
        elements.back().emplace_back(std::stod((*it)[2]), std::stod((*it)[3]));
    }
    ASSERT_EQ(elements.size(), 8u) << r.out;
    constexpr double tol = 1e-9;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        SCOPED_TRACE(e);
        const auto& z = elements[e];
        ASSERT_EQ(z.size(), 35u);
        int across = 0, along = 0;  // sides with moment 0, with moment of size 0.5
        for (std::size_t side = 0; side < 3; ++side) {
            const std::complex<double> a = z[4 * side], b = z[4 * side + 1];
            EXPECT_NEAR(std::abs(a - b), 0.0, tol) << side;
            EXPECT_NEAR(a.imag(), 0.0, tol) << side;
            if (std::abs(a) < tol) ++across;
            if (std::abs(std::abs(a) - 0.5) < tol) ++along;
            EXPECT_NEAR(std::abs(z[4 * side + 2]), 0.0, tol) << side;
            EXPECT_NEAR(std::abs(z[4 * side + 3]), 0.0, tol) << side;
        }
        EXPECT_EQ(across, 1);
        EXPECT_EQ(along, 2);
        for (std::size_t k = 12; k < 35; ++k) EXPECT_NEAR(std::abs(z[k]), 0.0, tol) << k + 1;
    }
    EXPECT_EQ(test::count_of(r.out, "SOLOUT  :NDOF           = 35"), 8);
}

// The trace that docs/narvel.md shows under "files/debug", run as it stands on the square:
// one element printed, its card of the breakpoint loop there, and the run goes on to its END.
TEST(NarvelSolve, TheTraceOfTheDocsPrintsOneElementAndTheRunGoesOn) {
    const std::string page = test::read_file(fs::path(FE2D_SOURCE_DIR) / "docs/narvel.md");
    const std::size_t section = page.find("\n## files/debug\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t begin = page.find("```plain\n", section);
    ASSERT_NE(begin, std::string::npos);
    const std::size_t body = begin + 9, end = page.find("```", body);
    const std::string debug = page.substr(body, end - body);
    ASSERT_NE(debug.find("SOLOUT="), std::string::npos) << debug;
    test::TempDir dir;
    const std::string answers = example("narvel-square");
    test::write_file("files/debug", debug);
    auto r = test::run_program(test::narvel_exe(), answers);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(test::count_of(r.out, "SOLOUT  :IEL            ="), 1) << r.out;
    EXPECT_TRUE(test::has(r.out, "SOLOUT  :IEL            = 3\n")) << r.out;
    EXPECT_EQ(test::count_of(r.out, "SOLOUT  :ZELE    ("), 35) << r.out;
    EXPECT_FALSE(test::has(r.out, "END OF")) << r.out;
}

// What docs/narvel.md says of the static case: NOD names a mid-side node (16 is the first of the
// rectangle of narvel-exact, 15 a vertex), and SOLVE meets a zero pivot whatever NOD.
TEST(NarvelSolve, AStaticSolveMeetsAZeroPivotWhateverTheNodePinned) {
    for (const char* nod : {"0", "15", "16", "-16"}) {
        SCOPED_TRACE(nod);
        test::TempDir dir;
        example("narvel-exact");
        test::write_file("files/debug", std::string("NRBREAKS=0\nNOD=") + nod + "\nEVAL=0.0\n");
        auto r = test::run_program(test::narvel_exe(), "0\n8\nSOLVE\n\n\nEND\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {"BCMOD: SET NOD,EVAL=?\n", "A ZERO PIVOT: THE SYSTEM IS SINGULAR"})) << r.out;
        const bool midside = std::string(nod) == "16" || std::string(nod) == "-16";
        EXPECT_EQ(test::has(r.out, " BCMOD: modify NEL,NR= 1 1\n"), midside) << r.out;
        EXPECT_EQ(test::has(r.out, "BCMOD: modify"), midside) << r.out;
    }
}

TEST(NarvelSolve, RefusedSolves) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> edits;
        const char* answers;
        const char* out;  // on standard output
        const char* err;  // on standard error
    };
    const Case cases[] = {
        {"too little room for the prefront", {{"100000          MFRSOL", "60"}}, "", "",
         "ERROR IN SURFSP: NOT ENOUGH ROOM IN ARRAY IA"},
        {"every side natural", {{"21              boundary flags", "22"}}, "4.0\nSOLVE\n7\nEND\n",
         "SOLVE1: NO VERTEX NODE CARRIES A DIRICHLET CONDITION AND THERE ARE NO INFINITE ELEMENTS", ""},
        {"an infinite-element side off any circle about the origin", {{"21              boundary flags", "91"}}, "",
         ">> INFELDAT << dd/=arad .. ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string answers = example("narvel-square");
        if (*c.answers) answers = c.answers;
        for (const auto& [line, replacement] : c.edits) edit_input(line, replacement);
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("COMPLETED PREFRONT"), std::string::npos) << r.err;
    }
}

}  // namespace

}  // namespace narvel_solve_e2e
