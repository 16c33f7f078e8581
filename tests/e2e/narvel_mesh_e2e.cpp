// narvel from "files/input" to its keyword loop: the shipped examples, the generator's
// breakpoint traces, a Dirichlet side and the problem menu, a faulty mesh section.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/text_search.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_mesh_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;

using test::in_order;

// The working directory of a shipped example: its files, and its terminal answers returned.
std::string copy_example(const std::string& name) {
    fs::copy(kExamples / name, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return test::read_file("answers.txt");
}

TEST(NarvelMesh, ShippedExamplesReachTheKeywordLoop) {
    struct Case {
        const char* name;
        const char* nreles;
    };
    const Case cases[] = {{"narvel-square", " HP2GEN: NRELES = 8\n"},
                          {"narvel-strip", " HP2GEN: NRELES = 8\n"},
                          {"narvel-annulus", " HP2GEN: NRELES = 6\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string answers = copy_example(c.name);
        ASSERT_EQ(test::read_file("program"), "narvel\n");
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, {"CONSISTENCY CHECK FOR GEOMETRY DATA PASSED!", " NDIMEN, NDIM 2 2\n",
                                     " SPACE FOR FRONTAL SOLVER, MFRSOL = 100000\n", " MAXIMUM NUMBER OF NODES     = ",
                                     c.nreles, "MORVIK: GENERATION OF INITIAL COARSE MESH...",
                                     "DISPLAY MESH               :    MESH"}));
        const std::string echo = test::read_file("files/output");
        EXPECT_TRUE(in_order(echo, {"INPUT ECHO FROM  hp2gen", "ORDER OF FIGURES :", "INPUT ECHO FROM PHYSIN"})) << echo;
    }
}

TEST(NarvelMesh, BreakpointTracesOfTheGenerator) {
    test::TempDir dir;
    const std::string answers = copy_example("narvel-strip");
    std::string debug = "NRBREAKS=1\nLPRNAME=HP2GEN\nHP2GEN=1,G\n";
    for (int k = 0; k < 80; ++k) debug += "G\n";
    test::write_file("files/debug", debug);
    auto r = test::run_program(test::narvel_exe(), answers);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {"INITIALIZE DBGPRINT  HP2GEN 1", "HP2GEN  :NRBREAKS", " HP2GEN: NRELES = 8",
                                 "HP2GEN  :NRPOINT", "HP2GEN  :NRCURVE", "HP2GEN  :NRTRIAN", "HP2GEN  :NRRECTA",
                                 "BEFORE MIDSIDE INF...", "HP2GEN  :NRBREAKS", "MIDSIDE NODES...", "HP2GEN  :NRCURVE",
                                 "HP2GEN  :NC", "HP2GEN  :NOD1", "HP2GEN  :NOD2", "HP2GEN  :XNOD", "HP2GEN  :NRTRIAN",
                                 "HP2GEN  :NRRECTA", "BEFORE MIDDLE INF...", "HP2GEN  :NRTRIAN", "HP2GEN  :NRRECTA",
                                 "EXIT...", "HP2GEN  :NRRECTA", "MORVIK: GENERATION OF INITIAL COARSE MESH..."}));
}

// Gives the rectangle of the strip example (copied into the working directory) the side flags
// FLAGS; false when its input has no such line.
bool set_strip_flags(const std::string& flags) {
    std::string input = test::read_file("files/input");
    const std::size_t at = input.find("            boundary flags");
    if (at == std::string::npos || at < 4) return false;
    input.replace(at - 4, 4, flags);
    test::write_file("files/input", input);
    return true;
}

// The strip example with side 1 of its rectangle a Dirichlet side (as shipped); no display
// needed.
std::string dirichlet_strip() {
    const std::string answers = copy_example("narvel-strip");
    if (!set_strip_flags("2221")) return {};
    test::write_file("T4014", "");
    return answers;
}

using test::count_of;

// The Dirichlet data of the initial mesh come from the exact solution: the problem menu is
// answered once, during mesh generation, right after OMEGA.
TEST(NarvelMesh, DirichletSideNeedsTheExactSolutions) {
    test::TempDir dir;
    ASSERT_FALSE(dirichlet_strip().empty());
    auto r = test::run_program(test::narvel_exe(), "4.0\n5\nMESH\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {"exinit: SET FREQUENCY OMEGA", " exinit: OMEGA = 4.0\n", " HP2GEN: NRELES = 8\n",
                                 " \n S E L E C T   P R O B L E M:\n", "         bench     1\n",
                                 "         benchq    1\n", "         guide     2\n", "         guide0    2\n",
                                 "       diffraction 3\n", "   dipole,cyl,cylq 4\n",
                                 "MORVIK: GENERATION OF INITIAL COARSE MESH...", "DISPLAY MESH"}));
    EXPECT_EQ(count_of(r.out, "S E L E C T   P R O B L E M:"), 1) << r.out;

    // Without a Dirichlet side nothing asks for the problem at start-up.
    test::TempDir plain;
    copy_example("narvel-strip");
    ASSERT_TRUE(set_strip_flags("2222"));
    test::write_file("T4014", "");
    auto p = test::run_program(test::narvel_exe(), "4.0\nMESH\nEND\n");
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    EXPECT_EQ(count_of(p.out, "S E L E C T"), 0) << p.out;
}

TEST(NarvelMesh, ProblemMenuAnswers) {
    struct Case {
        const char* name;
        const char* answers;
        int status;
        std::vector<std::string> texts;  // in this order
    };
    const Case cases[] = {
        {"a script's number outside 1 to 9 ends the run", "4.0\n0\n12\n5\nMESH\nEND\n", 1,
         {"S E L E C T", " exactem: THERE IS NO PROBLEM 0, ANSWER 1 TO 9\n LINE 2 OF THE TERMINAL INPUT: 0\n"
          " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
        {"not a number", "4.0\nfive\nMESH\nEND\n", 1, {"S E L E C T", "the problem number"}},
        {"end of input at the menu", "4.0\n", 1, {"S E L E C T", "END OF TERMINAL INPUT"}},
        {"the plane wave asks for its direction once", "4.0\n4\n30\nMESH\nEND\n", 0,
         {"S E L E C T", "set direction of propagation, 0<angle<360 deg", "MORVIK: GENERATION OF INITIAL COARSE MESH..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_FALSE(dirichlet_strip().empty());
        auto r = test::run_program(test::narvel_exe(), c.answers);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, c.texts));
        EXPECT_EQ(count_of(r.out, "S E L E C T"), 1) << r.out;
        EXPECT_LE(count_of(r.out, "set direction of propagation"), 1) << r.out;
        if (c.status != 0) {
            EXPECT_EQ(r.out.find("MORVIK"), std::string::npos) << r.out;
        }
    }
}

// Input found faulty by trying the program as a new user would: each is refused where it is
// read, before anything is built on it, with a message that names the value.
TEST(NarvelMesh, UnusableInputOfTheShippedExamples) {
    struct Case {
        const char* example;
        std::vector<std::pair<const char*, const char*>> edits;  // lines of "files/input" (their
                                                                  // start) and their replacements
        const char* answers;                                      // empty: the example's own
        const char* message;
    };
    const Case cases[] = {
        // Once read as no figure of the kind, then corrupting the generator's tables.
        {"narvel-strip", {{"0               NRTRIAN", "-1"}}, "",
         "*** ERROR IN files/input (the number of triangles): NRTRIAN = -1, MUST BE 0 TO 100\n"},
        {"narvel-square", {{"0               NRRECTA", "-1"}}, "",
         "*** ERROR IN files/input (the number of rectangles): NRRECTA = -1, MUST BE 0 TO 300\n"},
        {"narvel-annulus", {{"4               NRPOINT", "-4"}}, "",
         "*** ERROR IN files/input (the number of points): NRPOINT = -4, MUST BE 0 TO 200\n"},
        {"narvel-square", {{"3               curves at the point", "-3"}}, "",
         "*** ERROR IN files/input (the number of curves meeting at the point of POINT 1): NC = -3, MUST BE 0 TO 10\n"},
        {"narvel-strip", {{"1               figures along the curve", "-1"}}, "",
         "*** ERROR IN files/input (the number of figures meeting along the curve of CURVE 1): NF = -1, MUST BE 0 TO 10\n"},
        // The strip mirrored at the y axis: its sides run clockwise.
        {"narvel-strip", {{"2.0 0.0", "-2.0 0.0"}, {"2.0 1.0", "-2.0 1.0"}}, "",
         " INCONSISTENCY IN GEOMETRY DATA !\n RECTANGLE = 1\n AREA = -2.0: ITS SIDES RUN CLOCKWISE (A MIRRORED FIGURE)\n"},
        // Sides that do not run end to end: out of order, or a curve given the other way.
        {"narvel-strip", {{"1 2 3 4         edges", "1 3 2 4"}}, "",
         " INCONSISTENCY IN GEOMETRY DATA !\n RECTANGLE = 1\n SIDES 1 AND 2 DO NOT JOIN: SIDE 1 ENDS AT POINT 2, SIDE 2 "
         "BEGINS AT POINT 3\n"},
        {"narvel-strip", {{"3 4\n1\n12", "4 3"}}, "",
         " INCONSISTENCY IN GEOMETRY DATA !\n RECTANGLE = 1\n SIDES 2 AND 3 DO NOT JOIN: SIDE 2 ENDS AT POINT 3, SIDE 3 "
         "BEGINS AT POINT 4\n"},
        {"narvel-square", {{"5 3 4", "5 4 3"}}, "",
         " INCONSISTENCY IN GEOMETRY DATA !\n TRIANGLE = 2\n SIDES 1 AND 2 DO NOT JOIN: SIDE 1 ENDS AT POINT 3, SIDE 2 "
         "BEGINS AT POINT 4\n"},
        // Point 3 of the square on the line of points 1 and 2.
        {"narvel-square", {{"1.0 1.0", "2.0 0.0"}}, "",
         " INCONSISTENCY IN GEOMETRY DATA !\n TRIANGLE = 1\n AREA = 0.0: THE FIGURE HAS NO AREA\n"},
        {"narvel-strip", {{"100000          MFRSOL", "0"}}, "",
         "*** ERROR IN files/input (the space for the frontal solver): MFRSOL = 0, MUST BE POSITIVE\n"},
        {"narvel-strip", {{"2221            boundary flags", "2322"}}, "",
         " HP2GEN: RECTANGLE 1: BOUNDARY CONDITIONS FLAG 2322: SIDE 3 HAS FLAG 3, WHICH IS NONE OF 0, 1, 2, 4, 5, 8, 9\n"},
        {"narvel-annulus", {{"0               order flag", "2"}}, "",
         "*** ERROR IN files/input (the order flag of the initial elements): ORDER FLAG = 2, MUST BE 0"},
        // Refused: a script cannot answer again, and its next line is not read for it.
        {"narvel-strip", {{"0               order flag", "0"}}, "-4.0\nEND\n",
         "*** OMEGA = -4.0 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n LINE 1 OF THE TERMINAL INPUT: -4.0\n"
         " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
        // Orders one above the largest that the element routines accept.
        {"narvel-square", {{"2 3             triangle 1", "2 8"}}, "",
         " HP2GEN: TRIANGLE 1: ORDER 8 OF THE MIDDLE NODE IS ABOVE 7, THE LARGEST ORDER OF A TRIANGLE\n"},
        {"narvel-strip", {{"4 2 32          rectangle 1", "4 2 36"}}, "",
         " HP2GEN: RECTANGLE 1: ORDER 6 OF THE MIDDLE NODE (SECOND DIRECTION) IS ABOVE 5, THE LARGEST ORDER OF A "
         "QUADRILATERAL\n"},
        // A static run with a conducting figure.
        {"narvel-strip", {{"0.0 (1.0,0.0) (1.0,0.0)", "0.5 (1.0,0.0) (1.0,0.0)"}}, "0\n7\nEND\n",
         "*** ERROR IN files/input (the material of rectangle figure 1): SIGMA = 0.5 WITH OMEGA = 0: A STATIC RUN "
         "TAKES NO CONDUCTING FIGURE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + ": " + c.edits[0].first + " -> " + c.edits[0].second);
        test::TempDir dir;
        std::string answers = copy_example(c.example);
        if (*c.answers) answers = c.answers;
        std::string input = test::read_file("files/input");
        for (const auto& [line, replacement] : c.edits) {
            const std::size_t at = input.find(std::string("\n") + line);
            ASSERT_NE(at, std::string::npos) << line;
            input.replace(at + 1, input.find('\n', at + 1) - at - 1, replacement);
        }
        test::write_file("files/input", input);
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("DISPLAY MESH"), std::string::npos) << r.out;
    }
    // OMEGA = 0 is the static case.
    test::TempDir dir;
    copy_example("narvel-strip");
    auto r = test::run_program(test::narvel_exe(), "0\n7\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" exinit: OMEGA = 0.0\n"), std::string::npos) << r.out;
}

// The wave number of the port sides, OMEGA / (1 / sqrt(Re(ZEPS ZMU))) = OMEGA for the strip's
// material, must lie strictly between pi and 2 pi; outgoing ports (digit 5) alone need it too.
TEST(NarvelMesh, WaveNumberOfThePortSides) {
    struct Case {
        const char* flags;
        const char* omega;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"2225", "4.0", 0, " PHYSIN:  WAVENUM= 4.0\n"},
        {"2225", "3.0", 1, " PHYSIN:  WAVENUM= 3.0\n PHYSIN: WRONG WAVENUMBER= 3.0\n"},
        {"5224", "7.0", 1, " PHYSIN:  WAVENUM= 7.0\n PHYSIN: WRONG WAVENUMBER= 7.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " at OMEGA " + c.omega);
        test::TempDir dir;
        copy_example("narvel-strip");
        test::write_file("T4014", "");
        ASSERT_TRUE(set_strip_flags(c.flags));
        auto r = test::run_program(test::narvel_exe(), std::string(c.omega) + "\nMESH\nEND\n");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(count_of(r.out, "PHYSIN:  WAVENUM="), 1) << r.out;  // the first port quadrilateral decides
        EXPECT_EQ(count_of(r.out, "S E L E C T"), 0) << r.out;        // ports take no exact solution
        const std::string echo = test::read_file("files/output");
        EXPECT_EQ(echo.find("INPUT ECHO FROM PHYSIN") != std::string::npos, c.status == 0) << echo;
    }
}

TEST(NarvelMesh, FaultyMeshSection) {
    test::TempDir dir;
    const std::string answers = copy_example("narvel-square");
    std::string input = test::read_file("files/input");
    input = input.substr(0, input.find("2 3             triangle 1"));
    test::write_file("files/input", input);
    auto r = test::run_program(test::narvel_exe(), answers);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("files/input (the subdivisions and order of triangle figure 1)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MORVIK"), std::string::npos);
}

}  // namespace

}  // namespace narvel_mesh_e2e
