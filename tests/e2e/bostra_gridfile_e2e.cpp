// bostra's GEOMETRY module handing its mesh to the data base: the grid file written at END,
// the grid file read by FILE=, and a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/bostra_gridfile.hpp"
#include "support/run_program.hpp"
#include "support/x_session.hpp"
#include "support/text_search.hpp"

namespace {

using test::has;

// With ON_X the session runs on a private X server: the BOUNDARY level typed at the terminal
// draws the grid on the screen.
test::RunResult gridfile_session(const std::string& typed, bool ON_X = false) {
    const std::string input = "1\nSTANDARD\nHEAT\nGEOMETRY\n" + typed + "END\nEND\nEND\n";
    return ON_X ? test::run_program_on_x(test::bostra_exe(), input) : test::run_program(test::bostra_exe(), input);
}

TEST(BostraGridFile, ABlockIsWrittenToTheNamedGridFile) {
    test::BostraDir dir;
    const auto r = gridfile_session(
        "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nEND\nEND\n"
        "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n"
        "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n"
        "END,GRID=Wing\n",
        true);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, " SETCON: MAXNREQNS corrected to 4\n")) << r.out;
    ASSERT_TRUE(std::filesystem::exists("wing.grid"));
    EXPECT_FALSE(std::filesystem::exists("output.grid"));
    const test::GridText g = test::parse_grid(test::read_file("wing.grid"));
    EXPECT_EQ(g.nrnode, 9);
    EXPECT_EQ(g.nodes.size(), 9u);
    ASSERT_EQ(g.elements.size(), 4u);
    double area = 0;
    for (const auto& row : g.elements) {
        for (int k = 2; k < 6; ++k) EXPECT_EQ(row[static_cast<std::size_t>(k)] % 100, 1);
        for (int k = 6; k < 11; ++k) EXPECT_EQ(row[static_cast<std::size_t>(k)], 0);
        // Counter-clockwise, and the four cover the square.
        double a = 0;
        for (int k = 0; k < 4; ++k) {
            const auto& p = g.nodes.at(row[static_cast<std::size_t>(2 + k)] / 100);
            const auto& q = g.nodes.at(row[static_cast<std::size_t>(2 + (k + 1) % 4)] / 100);
            a += std::stod(p.first) * std::stod(q.second) - std::stod(q.first) * std::stod(p.second);
        }
        EXPECT_GT(a, 0);
        area += a / 2;
    }
    EXPECT_EQ(area, 4.0);
    EXPECT_EQ(g.tail, (std::vector<std::string>{" THEIR FIRST-BORN SONS : ", "     0    0    0    0",
                                                " NUMBER OF FAMILES = ", " 0", " NUMBER OF BLOCKS", " 1", " 1 4",
                                                " NPDOF,NPNOD,NPFAM =", " 10 10 1"}));
}

TEST(BostraGridFile, AGridFileIsReadAndWrittenAgain) {
    test::BostraDir dir;
    test::write_file("data/mesh1", "4 1 0 0.0\n1 0. 0.\n2 1.,0.\n3,1.,1.\n4 0.\n 1.\n 9 1 2 3 4\n 9 -1 -2 -3 -4 0 0 0 0\n");
    const auto r = gridfile_session("FILE=Mesh1\nNODES\ngo\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The mesh is the data base's now: no more nodes.
    EXPECT_TRUE(has(r.out, "***CANNOT GENERATE NODES WHEN MESH MODIFICATIONS HAVE BEEN PERFORMED\n")) << r.out;
    const test::GridText g = test::parse_grid(test::read_file("output.grid"));
    EXPECT_EQ(g.nrnode, 4);
    EXPECT_EQ(g.nodes.at(3), std::make_pair(std::string("1.0"), std::string("1.0")));
    ASSERT_EQ(g.elements.size(), 1u);
    EXPECT_EQ(g.elements[0], (std::array<int, 11>{1, 1, 101, 201, 301, 401, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.neig[0], (std::array<int, 4>{-1, -2, -3, -4}));
    EXPECT_EQ(g.tail[4], " NUMBER OF BLOCKS");
    EXPECT_EQ(g.tail[5], " 0");
    EXPECT_TRUE(has(test::read_file("decks/deck.out"), "FILE=MESH1\n"));
}

TEST(BostraGridFile, AFileThatCannotBeReadChangesNothingAndTheRunFails) {
    test::BostraDir dir;
    test::write_file("data/short", "4 1 0 0.0\n1 0. 0.\n");
    const auto r = gridfile_session("FILE=MISSING\ngo\nFILE\ngo\nFILE=SHORT\ngo\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " GRID FILE NAME UNREADABLE\n** CANNOT OPEN data/missing: No such file or directory\nFAKE HELP..."))
        << r.out;
    // FILE without a name reads no file either.
    EXPECT_TRUE(has(r.out, " GRID FILE NAME UNREADABLE\n** NO FILE NAME: FILE=NAME READS data/name\nFAKE HELP..."))
        << r.out;
    EXPECT_TRUE(has(r.out, "data/short (node 2)")) << r.out;
    EXPECT_FALSE(std::filesystem::exists("data/missing"));
    // END hands over the empty generated mesh instead.
    const test::GridText g = test::parse_grid(test::read_file("output.grid"));
    EXPECT_EQ(g.nrnode, 0);
    EXPECT_EQ(g.nrelem, 0);
}

}  // namespace
