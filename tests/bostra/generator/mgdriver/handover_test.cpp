// The mesh handed to the data base (by MESH or END, or read by FILE=) and the grid file written
// at END: what the data base holds afterwards, checked with the data-base checker, and what the
// .grid file records, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <filesystem>
#include <map>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_gencheck.hpp"
#include "support/bostra_gridfile.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::csetgeom;

// Fixture whose SetUp puts the generator and data-base blocks back to their starting values,
// because the tests read these globals directly and a value left by an earlier test would pass for
// a result. The reset runs once per test, so a test that loops over cases or calls geometry twice
// carries the state on unless it resets it itself.
struct Handover : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::idfc = {};
        bostra::locals = {};
        bostra::cbcons2 = {};
        bostra::celem0 = {};
        bostra::trans = {};
        csetgeom = {};
        bostra::plot_services() = {};
    }
    struct Run {
        std::string terminal, listing, log;
        int status;
        std::map<std::string, std::string> files;  // the .grid files and those of data/ after the run
        bool has(const std::string& name) const { return files.count(name) == 1; }
        // Gives an empty text for a file the run did not write, so that a missing grid file fails
        // the expectations on its contents instead of throwing from at(). The reference points
        // into this Run, or to the static, and must not outlive it.
        const std::string& file(const std::string& name) const {
            static const std::string none;
            return has(name) ? files.at(name) : none;
        }
    };
    // Runs GEOMETRY on DECK in a fresh project folder holding the files FIXTURES, the terminal
    // answering go.
    static Run geometry(const std::string& deck, int IFIRST = 0, const std::map<std::string, std::string>& FIXTURES = {}) {
        test::Project p("case1", deck);
        // The names are relative, so the files can be written only once the Project exists, and
        // the results below have to be read back before it goes out of scope.
        for (const auto& [name, text] : FIXTURES) test::write_file(name, text);
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(test::go_lines(20));
        // setgeom sets its argument to 1, so it gets a local variable and the caller's IFIRST
        // stays as it was. IFIRST 0 starts a new build and clears the counts; 1 carries on with
        // the state the test has set up.
        int first = IFIRST;
        const int status = test::stop_status([&first] { bostra::setgeom(first); });
        // Output still held in the units would be missing from the texts read next, so the flush
        // comes before the listing, the log and the grid files are read.
        rt::units().flush_all();
        Run r{term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out"), status, {}};
        for (const char* dir : {".", "data"})
            for (const auto& f : std::filesystem::directory_iterator(dir)) {
                // Normalising turns "./output.grid" into "output.grid", so the keys are the plain
                // names the tests ask for, while a file of the subfolder keeps its "data/" prefix.
                // Iterating over a folder that does not exist throws, so data/ must be there even
                // for a run without fixtures.
                const std::string name = std::filesystem::path(f.path()).lexically_normal().string();
                if (f.is_regular_file() && (name.ends_with(".grid") || std::string(dir) == "data"))
                    r.files[name] = test::read_file(name);
            }
        return r;
    }
};

// A lattice of 3 x 3 nodes over [0,2] x [0,2], its 2 x 2 LINEAR elements and the four sides
// on boundary 1.
const std::string kBlock =
    "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n";

TEST_F(Handover, ABlockEndsInTheDataBaseAndInOutputGrid) {
    const Run r = geometry(kBlock + "END\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ(csetgeom.ifl, 1);
    // The data base: an unrefined mesh of the generated elements.
    EXPECT_EQ((std::vector<int>{cdata.NRELEM, cdata.nrelin, cdata.NRNODE, cdata.nrdof, cdata.NRFAM}),
              (std::vector<int>{4, 4, 9, 9, 0}));
    // Each pointer stands one past what is in use: 9 degrees of freedom and 9 nodes give 10 and
    // 10, and no families give 1.
    EXPECT_EQ((std::vector<int>{bostra::cpoint.NPDOF, bostra::cpoint.NPNOD, bostra::cpoint.NPFAM}),
              (std::vector<int>{10, 10, 1}));
    for (int e = 1; e <= 4; ++e)
        for (int k = 1; k <= 9; ++k) {
            // A nickname is the node number times 100 plus a two-digit code, 01 for these
            // vertices: node 3 is stored as 301. A LINEAR element fills places 1 to 4 only, so the
            // mid-side places 5 to 8 and the middle place 9 must be zero.
            if (k <= 4) {
                EXPECT_EQ(celem.nick(k, e) % 100, 1);
                EXPECT_EQ(bostra::celem0.NICK0(k, e), celem.nick(k, e));
            } else {
                EXPECT_EQ(celem.nick(k, e), 0);
            }
        }
    EXPECT_EQ((std::vector<int>{bostra::ceqsys.icoupl(1, 1), bostra::ceqsys.icoupl(2, 1), bostra::ceqsys.icoupl(1, 2),
                                bostra::ceqsys.icoupl(2, 2), bostra::ceqsys.icoupl(3, 3)}),
              (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_TRUE(test::has(r.terminal, " SETCON: MAXNREQNS corrected to 4\n")) << r.terminal;
    // The checker answers with an empty text when it finds nothing to report. The area is that of
    // the square [0,2] x [0,2], 2 times 2.
    EXPECT_EQ(test::check_dbase({.area = 4.0}), "");

    // The grid file.
    const test::GridText g = test::parse_grid(r.file("output.grid"));
    EXPECT_EQ(g.nrnode, 9);
    EXPECT_EQ(g.nodes.size(), 9u);
    EXPECT_EQ(g.nrelem, 4);
    ASSERT_EQ(g.elements.size(), 4u);
    for (int e = 1; e <= 4; ++e) {
        const auto& row = g.elements[static_cast<std::size_t>(e - 1)];
        EXPECT_EQ(row[0], e);
        EXPECT_EQ(row[1], e);
        // A row of the file holds the element, its record and then the nine nicknames, so nickname
        // k stands at index k + 1, from 2 to 10.
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(row[static_cast<std::size_t>(k + 1)], celem.nick(k, e));
    }
    // The comparison is exact on purpose: the file must carry enough digits for a coordinate to
    // come back as the same double.
    for (const auto& [n, xy] : g.nodes) {
        EXPECT_EQ(std::stod(xy.first), bostra::cnode.XNODE(1, n));
        EXPECT_EQ(std::stod(xy.second), bostra::cnode.XNODE(2, n));
    }
    // The four zeros say that no element has sons, and "1 4" gives the first and last element of
    // the single block. The last line repeats the three pointers checked above.
    EXPECT_EQ(g.tail, (std::vector<std::string>{" THEIR FIRST-BORN SONS : ", "     0    0    0    0",
                                                " NUMBER OF FAMILES = ", " 0", " NUMBER OF BLOCKS", " 1", " 1 4",
                                                " NPDOF,NPNOD,NPFAM =", " 10 10 1"}));
    // No equations are defined in this run, so their number is 0 and the coupling array and the
    // symmetry list have no entries before the node section starts.
    const std::string head = r.file("output.grid").substr(0, 200);
    EXPECT_EQ(head.substr(0, head.find("  NUMBER OF NODES")),
              "   NUMBER OF EQUATIONS :\n 0\n   COUPLING ARRAY:\n  SYMMETRY :\n 0\n");
    EXPECT_EQ(ffld::cflnam.NAME(2), rt::Text80("output.grid"));
}

TEST_F(Handover, TheNamesOfTheGridFile) {
    struct Case {
        std::string end, file;
    };
    // The name is put in lower case, so Wing gives wing.grid. A number is not taken as a name, and
    // GRID=3 falls back to output.grid just as a plain END does.
    const Case cases[] = {{"END,GRID=Wing", "wing.grid"}, {"END,GRID=3", "output.grid"}, {"END", "output.grid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const Run r = geometry(c.end + "\n");
        EXPECT_EQ(r.status, -1) << r.terminal;
        // An empty mesh with no blocks.
        const test::GridText g = test::parse_grid(r.file(c.file));
        EXPECT_EQ(g.nrnode, 0);
        EXPECT_EQ(g.nrelem, 0);
        // With nothing in use the three pointers stand at 1, one past zero, and the sons' line is
        // left blank.
        EXPECT_EQ(g.tail, (std::vector<std::string>{" THEIR FIRST-BORN SONS : ", " ", " NUMBER OF FAMILES = ", " 0",
                                                    " NUMBER OF BLOCKS", " 0", " NPDOF,NPNOD,NPFAM =", " 1 1 1"}));
    }
}

TEST_F(Handover, ANameOverSeventyThreeCharactersStops) {
    test::Project p("case1");
    rt::TerminalRedirect term(test::go_lines(2));
    std::string stop;
    // Starts at a value the stop does not give, so a writf that returned normally would fail the
    // check for status 1. The exception is caught here, rather than through stop_status, because
    // its text is checked as well.
    int status = -1;
    try {
        bostra::writf(std::string(74, 'a'), 0);
    } catch (const rt::RunStop& s) {
        status = s.status();
        stop = s.what();
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(test::has(term.output(), "FILE NAME + PATH NAME EXCEED 80 CHARACTERS")) << term.output();
    EXPECT_TRUE(test::has(stop, "WRITF")) << stop;
    EXPECT_FALSE(std::filesystem::exists(std::string(74, 'a') + ".grid"));
    // 73 characters are a name; one ending in .grid keeps it.
    rt::TerminalRedirect quiet("");
    // 68 letters and the 5 characters of ".GRID" make exactly 73, the longest length accepted. The
    // file found afterwards has one extension, in lower case, and not a second one added.
    bostra::writf(std::string(68, 'b') + ".GRID", 0);
    EXPECT_TRUE(std::filesystem::exists(std::string(68, 'b') + ".grid")) << quiet.output();
}

// A LINEAR element (nodes 1 2 3 4 on [0,1]^2) beside a QUADR one on [1,2] x [0,1].
void linear_beside_quadr() {
    using bostra::ccon;
    const double X[11][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1},
                             {1.5, 0}, {2, 0.5}, {1.5, 1}, {1, 0.5}, {1.5, 0.5}};
    for (int n = 1; n <= 11; ++n) {
        bostra::cnodet.XNOD(n) = X[n - 1][0];
        bostra::cnodet.YNOD(n) = X[n - 1][1];
    }
    // A row lists the four vertices, the mid-side nodes of sides 1 to 4 and the middle node.
    // Element 2 has vertices 2 5 6 3, so its side 4 runs from 3 to 2 and carries node 10 at (1,
    // 0.5). That side is side 2 of element 1, whose own row has no node for it.
    const int rows[2][9] = {{1, 2, 3, 4, 0, 0, 0, 0, 0}, {2, 5, 6, 3, 7, 8, 9, 10, 11}};
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 9; ++k) celem.nick(k, e) = rows[e - 1][k - 1];
    bostra::ccon2.NPEL(1) = 4;
    bostra::ccon2.NPEL(2) = 9;
    // A positive entry is the element across that side and a negative one marks a boundary. Both
    // directions of the shared side have to be given: side 2 of element 1 leads to 2, and side 4
    // of element 2 leads back to 1.
    const int neigh[2][4] = {{-1, 2, -1, -1}, {-1, -1, -1, 1}};
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 4; ++k) bostra::idfc.NEIGH(k, e) = neigh[e - 1][k - 1];
    ccon.NGNOD = 11;
    ccon.NGELEM = 2;
}

TEST_F(Handover, ALinearElementTakesTheMiddleNodeOfItsQuadraticNeighbour) {
    linear_beside_quadr();
    celem.nick(7, 1) = 55;  // left over from an earlier mesh: a LINEAR row holds vertices only
    // Taken before transit, which rewrites the rows of celem in place from plain node numbers into
    // nicknames; afterwards the generator's rows could no longer be compared with the result.
    const test::GeneratorSnapshot closed = test::generator_snapshot();
    rt::TerminalRedirect term("");
    ASSERT_TRUE(bostra::transit());
    EXPECT_EQ(test::check_handed_over(closed), "");
    // Place 6 is the middle of side 2, where element 1 gets node 10 from its neighbour: 10 * 100 +
    // 2 = 1002, the same nickname element 2 has in place 8. Place 7 shows that the leftover 55 was
    // cleared.
    EXPECT_EQ((std::vector<int>{celem.nick(1, 1), celem.nick(4, 1), celem.nick(5, 1), celem.nick(6, 1),
                                celem.nick(7, 1), celem.nick(8, 1), celem.nick(9, 1)}),
              (std::vector<int>{101, 401, 0, 1002, 0, 0, 0}));
    EXPECT_EQ(celem.nick(8, 2), 1002);
    EXPECT_EQ(celem.nick(9, 2), 1102);
    EXPECT_EQ(bostra::cneig.NEIG(2, 1), 2);
    EXPECT_EQ(bostra::cnode.XNODE(1, 11), 1.5);
    EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
}

TEST_F(Handover, AMeshTheDataBaseCannotHoldIsRefused) {
    struct Case {
        int ngelem, ngnod;
        std::string message;
    };
    // Each case goes one over a single limit, 501 against 500 elements and 8000 against 7999
    // nodes, and keeps the other count within bounds so that just one message can appear.
    const Case cases[] = {{501, 600, "*** MESH TOO BIG:   501 ELEMENTS, AT MOST   500 ***"},
                          {500, 8000, "*** MESH TOO BIG:  8000 NODES, AT MOST  7999 ***"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        bostra::reset_run_state();
        rt::crunfail = {};
        // A marker value: finding 77 again after the run shows that the refusal came before
        // anything was written to the data base.
        cdata.NRNODE = 77;
        bostra::ccon.NGELEM = c.ngelem;
        bostra::ccon.NGNOD = c.ngnod;
        // MESH stays at the level, END ends it without a grid file.
        csetgeom = {1, 1, 0, 1};
        // IFIRST must be 1 here, since a new build would set the two counts back to zero. The
        // state has its boundaries defined because MESH is refused without them.
        const Run r = geometry("MESH\nEND\n", 1);
        EXPECT_EQ(r.status, -1) << r.terminal;
        // Both cards attempt the hand-over, so the message comes twice, each time placed at its
        // own card.
        EXPECT_EQ(r.listing, c.message + "\n LINE 1 OF decks/case1.com: MESH\n" + c.message + "\n LINE 2 OF decks/case1.com: END\n");
        EXPECT_EQ(csetgeom.ifl, 0);
        EXPECT_EQ(cdata.NRNODE, 77);
        EXPECT_EQ(bostra::ceqsys.MAXNREQNS, 0);
        EXPECT_FALSE(r.has("output.grid"));
        EXPECT_TRUE(rt::crunfail.FAILED);
        EXPECT_FALSE(test::has(r.terminal, "MESH COMMAND IS NOT BUILT YET"));
    }
    // Each refusal sets this global flag, so it is cleared before other tests run.
    rt::crunfail = {};
}

TEST_F(Handover, ABuildWithoutBoundaryHasNoNeighboursOfAnEarlierBuild) {
    geometry(kBlock + "END\n");
    // Makes sure the first build did leave neighbours behind; without them the zeros expected
    // after the second build would prove nothing. That build skips BOUNDARY, the step that would
    // have given its sides new values.
    ASSERT_NE(bostra::idfc.NEIGH(1, 1), 0);
    const Run r = geometry(
        "NODES\nGRID\nPOINT=4,IJ=1,1,2,2\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\nILOOP=1\nJLOOP=1\nLINEAR,1,1\nEND\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.nrelin, 1);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(bostra::cneig.NEIG(k, 1), 0);
}

// FILE=: one unit square from data/mesh1, items spread over lines and separated by commas.
const std::string kMesh1 = "4 1 0 0.0 extra words\n7 0. 0.\n8 1.,0.\n9,1.,1.\n10 0.\n 1.\n 9 1 2 3 4\n 9 -1 -2 -3 -4 0 0 0 0\n";

TEST_F(Handover, AGridFileFillsTheDataBase) {
    // An earlier ELEMENT of the same build left blocks behind; they describe another mesh.
    bostra::elemij.IELBLK(1, 1) = 1;
    bostra::elemij.IELBLK(2, 1) = 12;
    // One block of elements is on record and the call below uses IFIRST 1, so the build is
    // continued and the stale block range 1 to 12 is still there when the file is read.
    csetgeom = {2, 1, 0, 0};
    const Run r = geometry("FILE=Mesh1\nEND\n", 1, {{"data/mesh1", kMesh1}});
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ((std::vector<int>{cdata.NRNODE, cdata.nrelin, cdata.NRELEM}), (std::vector<int>{4, 1, 1}));
    EXPECT_EQ((std::vector<int>{csetgeom.ifl, csetgeom.ibound, csetgeom.iblocke}), (std::vector<int>{1, 1, 1}));
    // Nodes are numbered by their position in the file and not by their labels: the lines labelled
    // 7 to 10 become nodes 1 to 4, and the element row refers to them by those positions.
    EXPECT_EQ((std::vector<int>{celem.nick(1, 1), celem.nick(3, 1), celem.nick(5, 1), celem.nick(9, 1)}),
              (std::vector<int>{101, 301, 0, 0}));
    EXPECT_EQ(bostra::cneig.NEIG(4, 1), -4);
    EXPECT_EQ(bostra::cnode.XNODE(2, 4), 1.0);
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
    EXPECT_TRUE(test::has(r.log, "FILE=MESH1\n")) << r.log;
    const test::GridText g = test::parse_grid(r.file("output.grid"));
    EXPECT_EQ(g.tail[4], " NUMBER OF BLOCKS");
    // The block table still holds its range, as the last check shows, but the grid file must list
    // no blocks because that range does not belong to the mesh just read.
    EXPECT_EQ(g.tail[5], " 0");
    EXPECT_EQ(g.tail[6], " NPDOF,NPNOD,NPFAM =");
    EXPECT_EQ(bostra::elemij.IELBLK(2, 1), 12);
}

TEST_F(Handover, AGridFileWithAFaultLeavesEverythingAsItWas) {
    struct Case {
        std::string name, content, message;
    };
    // The faults follow the order of reading: the counts, the nodes, the rows, the neighbours. The
    // files with too large or negative counts end after their first line, so the counts must be
    // refused before any node is read. In "vertex" a row names node 5 of 4, in "neighbour" side 1
    // leads to element 2 of a one-element mesh, and the last file gives six of the eight neighbour
    // values.
    const Case cases[] = {
        {"missing", "", " GRID FILE NAME UNREADABLE"},
        {"empty", "", "the numbers of nodes and elements"},
        {"truncated", "4 1 0 0.0\n1 0. 0.\n2 1. 0.\n", "node 3"},
        {"letter", "4 1 0 0.0\n1 0. 0.\n2 1. x\n3 1. 1.\n4 0. 1.\n", "node 2"},
        {"elements", "4 501 0 0.0\n", "the number of elements"},
        {"nodes", "8000 1 0 0.0\n", "the number of nodes"},
        {"negative", "-1 1 0 0.0\n", "the number of nodes"},
        {"vertex", "4 1 0 0.0\n1 0. 0.\n2 1. 0.\n3 1. 1.\n4 0. 1.\n1 1 2 5 4\n", "node 5 is not 1 to 4"},
        {"neighbour", "4 1 0 0.0\n1 0. 0.\n2 1. 0.\n3 1. 1.\n4 0. 1.\n1 1 2 3 4\n1 2 -1 -1 -1 0 0 0 0\n",
         "neighbour 2 across side 1"},
        {"short neighbours", "4 1 0 0.0\n1 0. 0.\n2 1. 0.\n3 1. 1.\n4 0. 1.\n1 1 2 3 4\n1 -1 -1 -1 -1 0 0\n",
         "the neighbours of element 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bostra::reset_run_state();
        rt::crunfail = {};
        csetgeom = {};
        cdata.NRNODE = 77;
        // Marks the first element row. The empty mesh handed over at END has no elements to write,
        // so the 5 survives unless the faulty file got as far as storing its rows.
        celem.nick(1, 1) = 5;
        std::map<std::string, std::string> fixtures;
        if (c.name != "missing") fixtures["data/mesh1"] = c.content;
        const Run r = geometry("FILE=MESH1\nEND\n", 1, fixtures);
        EXPECT_EQ(r.status, -1);
        EXPECT_TRUE(test::has(r.listing, c.message)) << r.listing;
        if (c.name != "missing") {
            EXPECT_TRUE(test::has(r.listing, "data/mesh1")) << r.listing;
        }
        EXPECT_EQ(cdata.NRNODE, 0);  // END handed over the empty generated mesh instead
        EXPECT_EQ(celem.nick(1, 1), 5);
        EXPECT_EQ(csetgeom.ibound, 0);
        EXPECT_EQ(csetgeom.igrid, 0);
        EXPECT_TRUE(rt::crunfail.FAILED);
        // A failed read must neither create the file it looked for nor remove the one it found.
        EXPECT_EQ(r.has("data/mesh1"), c.name != "missing");
    }
    rt::crunfail = {};
}

// Random FILE= meshes: nx x ny quadrilaterals with jittered inner nodes.
std::string random_grid_file(std::mt19937& gen, int nx, int ny) {
    // Nodes one unit apart move towards each other by at most 0.6, so neighbours along a grid line
    // keep their order. The generator is passed by reference, so successive calls give different
    // meshes, in the same sequence for a given seed.
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int nn = (nx + 1) * (ny + 1), ne = nx * ny;
    std::string s = std::to_string(nn) + " " + std::to_string(ne) + " 0 0.0\n";
    // Numbers run along i first and start at 1: with nx = 2 the middle node (1,1) is 1 * 3 + 1 + 1
    // = 5.
    auto node = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
    char buf[80];
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const bool inner = i > 0 && i < nx && j > 0 && j < ny;
            // 17 significant digits are enough for a double to be read back unchanged, which the
            // exact comparisons of coordinates rely on. The small i * j term also shifts nodes on
            // the border, which get no jitter.
            std::snprintf(buf, sizeof buf, "%d %.17g %.17g\n", node(i, j), i + (inner ? jitter(gen) : 0.0) + 1e-3 * i * j,
                          j + (inner ? jitter(gen) : 0.0));
            s += buf;
        }
    auto el = [nx](int i, int j) { return j * nx + i + 1; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            s += std::to_string(el(i, j)) + " " + std::to_string(node(i, j)) + " " + std::to_string(node(i + 1, j)) +
                 " " + std::to_string(node(i + 1, j + 1)) + " " + std::to_string(node(i, j + 1)) + "\n";
    // Neighbours are listed below, right, above and left, in the order of the sides, with -1 to -4
    // on the border. In a 2 x 2 mesh element 1 gets -1 2 3 -4, and four zeros fill the rest of the
    // row.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            s += std::to_string(el(i, j)) + " " + std::to_string(j > 0 ? el(i, j - 1) : -1) + " " +
                 std::to_string(i < nx - 1 ? el(i + 1, j) : -2) + " " + std::to_string(j < ny - 1 ? el(i, j + 1) : -3) +
                 " " + std::to_string(i > 0 ? el(i - 1, j) : -4) + " 0 0 0 0\n";
    return s;
}

TEST_F(Handover, AGridFileReadBackWritesTheSameFile) {
    std::mt19937 gen(91);
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(trial);
        bostra::reset_run_state();
        // The four trials give meshes of 1 x 3, 2 x 2, 3 x 3 and 4 x 2 elements, so the first has
        // no inner nodes at all.
        const int nx = 1 + trial, ny = 3 - trial % 2;
        const std::string input = random_grid_file(gen, nx, ny);
        const Run one = geometry("FILE=MESH1\nEND,GRID=FIRST\n", 0, {{"data/mesh1", input}});
        ASSERT_EQ(one.listing, "");
        EXPECT_EQ(test::check_dbase({}), "");
        const std::string first = one.file("first.grid");
        const test::GridText g = test::parse_grid(first);
        // Coordinates bit for bit, rows and neighbours as read.
        std::istringstream in(input);
        std::string line;
        std::getline(in, line);
        for (int n = 1; n <= g.nrnode; ++n) {
            std::getline(in, line);
            std::istringstream s(line);
            int k = 0;
            double x = 0, y = 0;
            s >> k >> x >> y;
            ASSERT_EQ(g.nodes.count(n), 1u);
            EXPECT_EQ(std::stod(g.nodes.at(n).first), x);
            EXPECT_EQ(std::stod(g.nodes.at(n).second), y);
        }
        // The rows and the neighbours in the layout the file had.
        const std::string layout = test::grid_as_file_layout(g);
        // Cuts off the line of counts and the nrnode node lines, nrnode + 1 in all. Coordinates
        // may be printed differently in the two texts and were compared as numbers above; what
        // follows is whole numbers and must agree as text.
        auto after_nodes = [&g](const std::string& t) {
            std::size_t at = 0;
            for (int i = 0; i <= g.nrnode; ++i) at = t.find('\n', at) + 1;
            return t.substr(at);
        };
        EXPECT_EQ(after_nodes(layout), after_nodes(input));
        const Run two = geometry("FILE=BACK\nEND,GRID=SECOND\n", 0, {{"data/back", layout}});
        ASSERT_EQ(two.listing, "");
        // Reading the first file's mesh and writing it again must change nothing, so here the two
        // files are compared whole, character for character.
        EXPECT_EQ(two.file("second.grid"), first);
    }
}

TEST_F(Handover, AfterRefinementsTheActiveElementsAreWrittenInTreeOrder) {
    test::Project p("case1");
    std::mt19937 gen(5);
    test::write_file("data/mesh1", random_grid_file(gen, 2, 2));
    test::parse_card("FILE=MESH1");
    ASSERT_TRUE(bostra::logrid("MESH1"));
    bostra::ceqsys.NREQNS = 1;
    bostra::install_elem_services();
    const auto uold = bostra::cuold.UOLD.view();
    const auto unew = bostra::cunew.UNEW.view();
    // Walks the active elements: nelcon(0) gives the first and nelcon of an element the next, for
    // NRELEM steps. The result is a copy, so it does not follow later refinements.
    auto actives = [] {
        std::vector<int> v;
        int nel = 0;
        for (int k = 1; k <= cdata.NRELEM; ++k) v.push_back(nel = bostra::nelcon(nel));
        return v;
    };
    // The file lists the active elements in the walk's order with their rows, and the nodes
    // named by positive nicknames, each once, in the order first met; NADRES is as it was.
    auto check_file = [](const std::string& name) {
        // A copy made before the call, so that the comparison shows whether writf left NADRES as
        // it found it.
        const auto nadres = bostra::cnode.NADRES;
        bostra::writf(name, 0);
        EXPECT_TRUE(bostra::cnode.NADRES == nadres);
        const test::GridText g = test::parse_grid(test::read_file(name + ".grid"));
        EXPECT_EQ(g.nrelem, cdata.NRELEM);
        int nel = 0, negative = 0;
        std::vector<int> expected_nodes;
        for (const auto& row : g.elements) {
            nel = bostra::nelcon(nel);
            int r = 0;
            // Once elements are refined, the number of an element is no longer the index of its
            // row, so findno looks up the record r that celem is read with.
            bostra::findno(nel, r);
            EXPECT_EQ(row[0], nel);
            EXPECT_EQ(row[1], r);
            for (int k = 1; k <= 9; ++k) {
                const int nick = celem.nick(k, r);
                EXPECT_EQ(row[static_cast<std::size_t>(k + 1)], nick);
                negative += nick < 0;
                // A negative nickname names no node of its own to list, so it is counted but not
                // collected. The search keeps a node shared by several elements at the place where
                // it was first met.
                if (nick > 0 && std::find(expected_nodes.begin(), expected_nodes.end(), nick / 100) == expected_nodes.end())
                    expected_nodes.push_back(nick / 100);
            }
        }
        EXPECT_EQ(g.node_order, expected_nodes);
        return std::make_pair(g, negative);
    };
    // One element refined twice: hanging vertices and constrained mid-sides, negative in the
    // rows.
    bostra::refine(1, uold, unew, bostra::kMaxDofs);
    const auto sons = actives();
    // The initial elements are numbered 1 to nrelin, so the first active number above that is a
    // son of element 1. Refining it puts two levels of refinement beside unrefined elements.
    bostra::refine(*std::find_if(sons.begin(), sons.end(), [](int e) { return e > cdata.nrelin; }), uold, unew,
                   bostra::kMaxDofs);
    ASSERT_EQ(test::check_dbase({}), "");
    // The count must be positive, or the rows would have held no constrained nodes and the check
    // would not have covered them.
    EXPECT_GT(check_file("hanging").second, 0);
    // Three global passes: the families run beyond record 250.
    for (int pass = 0; pass < 3 && cdata.NRFAM <= 250; ++pass)
        for (int e : actives()) {
            if (cdata.NRFAM > 250) break;
            const auto now = actives();
            // The list for the pass was taken before its refinements, so an element may have
            // stopped being active in the meantime; it is looked up again and skipped if it has.
            if (std::find(now.begin(), now.end(), e) != now.end()) bostra::refine(e, uold, unew, bostra::kMaxDofs);
        }
    ASSERT_GT(cdata.NRFAM, 250);
    EXPECT_EQ(test::check_dbase({}), "");
    const test::GridText g = check_file("output").first;
    // Every family, those beyond record 250 included, with its five words.
    const auto at = std::find(g.tail.begin(), g.tail.end(), " FAMILY,FATHER,GRANDSONS = ");
    ASSERT_NE(at, g.tail.end());
    int f = 0;
    for (int k = 1; k <= cdata.NRFAM; ++k) {
        // Records whose first word is zero are unused and are passed over, so the k-th family
        // listed may stand in a record f greater than k. The lines follow the heading, which makes
        // at[k] the k-th family and at[NRFAM + 1] the next heading.
        do ++f;
        while (bostra::ctree.family(1, f) == 0);
        std::ostringstream want;
        want << " " << f;
        for (int w = 1; w <= 5; ++w) want << " " << bostra::ctree.family(w, f);
        EXPECT_EQ(at[k], want.str());
    }
    EXPECT_GT(f, 250);
    EXPECT_EQ(at[cdata.NRFAM + 1], " NUMBER OF BLOCKS");
}

// A grid file holds finite coordinates only: a node of an active element whose coordinate is
// not finite (an overflow of the generator's arithmetic) is named with the card, the file is
// not written (an old one is left as it was), and the run will end with status 1.
TEST_F(Handover, AGridFileIsNotWrittenWithACoordinateThatIsNotFinite) {
    test::Project p("case1", "END,GRID=OUT\n");
    std::mt19937 gen(7);
    test::write_file("data/mesh1", random_grid_file(gen, 2, 2));
    test::parse_card("FILE=MESH1");
    ASSERT_TRUE(bostra::logrid("MESH1"));
    test::write_file("out.grid", "old\n");
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(bad);
        rt::crunfail = {};
        // Node 3 is the lower right corner of the 2 x 2 mesh, and index 2 is its Y. The finite
        // value is put back at the end of the pass, since the next case and the final write need
        // it.
        const double kept = bostra::cnode.XNODE(2, 3);
        bostra::cnode.XNODE(2, 3) = bad;
        rt::TerminalRedirect term(test::go_lines(1));
        bostra::writf("OUT", 0);
        EXPECT_TRUE(test::has(term.output(), " *** THE GRID FILE out.grid IS NOT WRITTEN: NODE 3 AT X = ")) << term.output();
        EXPECT_TRUE(test::has(term.output(), std::isnan(bad) ? ", Y = NaN\n" : ", Y = Infinity\n")) << term.output();
        EXPECT_EQ(test::read_file("out.grid"), "old\n");
        EXPECT_TRUE(rt::crunfail.FAILED);
        bostra::cnode.XNODE(2, 3) = kept;
    }
    rt::TerminalRedirect quiet("");
    // The same call with the coordinate restored replaces the old file, which shows that the bad
    // value alone held the writing back.
    bostra::writf("OUT", 0);
    EXPECT_NE(test::read_file("out.grid"), "old\n");
}

}  // namespace
