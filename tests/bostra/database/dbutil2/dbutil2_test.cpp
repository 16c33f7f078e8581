// The data base's service routines: the exchange of the solution arrays, the print-out into
// the error listing, and the reader of an initial mesh (with its refusals).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "support/project.hpp"
#include "gutil/dbg.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cneig;
using bostra::cnode;
using bostra::cnu;
using bostra::cuold;
using bostra::cunew;

// Runs the data base's service routines on small built meshes and compares the shared blocks, the
// terminal output and the listing with known results. Most tests follow one path: a builder makes
// a mesh, hand_over puts it into the global blocks, a routine works on them, and check_dbase or a
// saved copy judges what is left. The reader tests first write the blocks out as a grid file and
// then read it back through a deck line. Since the blocks are global, SetUp resets them and the
// debug switches before each test, so no mesh or trace setting leaks from one test into the next.
struct Dbutil : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

// Gives each cell a value that names its place: UOLD(12, 3) becomes 12003 and UNEW(12, 3) becomes
// -12003. After an exchange the sign tells which array a value came from and the digits tell which
// location and column, and whole numbers of this size are exact in a double, so the tests can
// compare with ==.
void fill_solutions() {
    for (int L = 1; L <= 8000; ++L)
        for (int k = 1; k <= 4; ++k) {
            cuold.UOLD(L, k) = 1000.0 * L + k;
            cunew.UNEW(L, k) = -(1000.0 * L + k);
        }
}

// The locations of the chains of all nodes named by the active elements.
std::vector<char> used_locations(const test::BostraMesh& m) {
    std::vector<char> used(8001, 0);
    for (int e : m.active())
        for (int j = 1; j <= 9; ++j) {
            // A nickname is 100 times the node number plus the order, so 502 is node 5 with order
            // 2. Zero and negative entries own no location here and are skipped; dividing them by
            // 100 would give no usable node number.
            const int n = celem.nick(j, m.row(e));
            if (n <= 0) continue;
            // NADRES holds the first location of the node's chain and NU the next one, with 0 as
            // the end. A node shared by several elements sets the same flags again, so the result
            // does not depend on how often it is named.
            for (int L = cnode.NADRES(n / 100); L != 0; L = cnu.NU(L)) used[static_cast<std::size_t>(L)] = 1;
        }
    return used;
}

// Guards against an exchange made once per element instead of once per location: the middle vertex
// of the 2 x 2 mesh would then be swapped four times and end up with its old values, as if nothing
// had been done.
TEST_F(Dbutil, TransferExchangesEveryLocationOfTheMeshOnce) {
    // A 2 x 2 mesh (its middle vertex belongs to four elements), then refined at random.
    auto m = test::BostraMesh::rectangle(2, 2, {.side = 4, .interior = 3});
    m.hand_over();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "initial mesh" : "refined mesh");
        if (round == 1) {
            std::mt19937 rng(5);
            m.refine_randomly(rng, 25);
        }
        ASSERT_EQ(test::check_dbase({.area = 4}), "");
        // Three equations out of four columns, so that column 4 shows whether the exchange keeps
        // to the columns in use.
        bostra::ceqsys.NREQNS = 3;
        fill_solutions();
        // Copied before the call because the routine has to leave the chain heads as it found
        // them; a changed NADRES would cut nodes off from their values.
        const auto adres = cnode.NADRES;
        const auto used = used_locations(m);
        bostra::transfer(cuold.UOLD.view(), cunew.UNEW.view());
        EXPECT_TRUE(cnode.NADRES == adres);
        int swapped = 0;
        for (int L = 1; L <= 8000; ++L)
            for (int k = 1; k <= 4; ++k) {
                const double v = 1000.0 * L + k;
                // A cell changes sign only if its location belongs to an active element's node and
                // its column is one of the three in use. The remaining cells, free locations and
                // column 4 included, must keep their own values.
                const bool swap = used[static_cast<std::size_t>(L)] && k <= 3;
                ASSERT_EQ(cuold.UOLD(L, k), swap ? -v : v) << L << " " << k;
                ASSERT_EQ(cunew.UNEW(L, k), swap ? v : -v) << L << " " << k;
                swapped += swap;
            }
        // Ties the count to the data base's own counter: each used location adds three swapped
        // cells, so the sum equals 3 * nrdof only if the chains hold exactly nrdof distinct
        // locations.
        EXPECT_EQ(swapped, 3 * cdata.nrdof);
        // A second exchange must undo the first, which also puts the whole pattern back.
        bostra::transfer(cuold.UOLD.view(), cunew.UNEW.view());
        for (int L = 1; L <= 8000; ++L)
            for (int k = 1; k <= 4; ++k) {
                ASSERT_EQ(cuold.UOLD(L, k), 1000.0 * L + k);
                ASSERT_EQ(cunew.UNEW(L, k), -(1000.0 * L + k));
            }
    }
}

// The walk of the locations: every location of the active nodes once, each reached first from
// the element that gives it; a visit that ends the run (a stop, or any throw) leaves every
// NADRES as it was.
TEST_F(Dbutil, LocationWalkVisitsEachLocationOnceAndUnmarksOnEveryWayOut) {
    auto m = test::BostraMesh::rectangle(2, 2, {.side = 3, .interior = 2});
    m.hand_over();
    std::mt19937 rng(11);
    m.refine_randomly(rng, 6);
    const auto adres = cnode.NADRES;
    const auto used = used_locations(m);
    std::vector<int> seen(8001, 0);
    std::vector<int> entered;
    int last = 0;
    // The second callback runs on entry to an element, before the locations that element gives, so
    // last already holds the right number when the first callback compares it with NEL.
    bostra::walk_locations(
        [&](int L, int NEL) {
            ++seen[static_cast<std::size_t>(L)];
            EXPECT_EQ(NEL, last);  // the element being walked
        },
        [&](int NEL) {
            entered.push_back(NEL);
            last = NEL;
        });
    EXPECT_EQ(entered, m.active());
    // seen is a count and used is a flag of 0 or 1, so a location visited twice fails here just as
    // one that was missed.
    for (int L = 1; L <= 8000; ++L) ASSERT_EQ(seen[static_cast<std::size_t>(L)], used[static_cast<std::size_t>(L)]) << L;
    EXPECT_TRUE(cnode.NADRES == adres);

    rt::TerminalRedirect term;
    // Ends the run at the first visit, halfway and at the very last location, so the restoring is
    // tried with few and with many nodes already passed. Status 1 at the last value also proves
    // that the walk makes at least nrdof visits; with fewer, the stop would never be reached.
    for (int stop_at : {1, cdata.nrdof / 2, cdata.nrdof}) {
        SCOPED_TRACE(stop_at);
        int n = 0;
        const int status = test::stop_status([&] {
            bostra::walk_locations([&](int) {
                if (++n == stop_at) rt::fail_run(" STOPPED IN A VISIT");
            });
        });
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(cnode.NADRES == adres);
    }
    // An ordinary exception, not the run's own stop, has to pass through to the caller unchanged
    // and still leave NADRES restored.
    EXPECT_THROW(bostra::walk_nodes([](int) { throw std::runtime_error("visit"); }), std::runtime_error);
    EXPECT_TRUE(cnode.NADRES == adres);
}

std::string listing() {
    // The error listing is written through buffered units, so without the flush the file could
    // lack the last lines. The caller needs a live Project named case1, because the path is fixed.
    rt::units().flush_all();
    return test::read_file("decks/case1.err");
}

TEST_F(Dbutil, ResultOfAnUnrefinedMesh) {
    // One square, vertices and an interior node of order 2 (nodes numbered by the builder:
    // 1 (0,0), 2 (0,1), 3 (1,0), 4 (1,1), 5 the interior).
    test::BostraMesh::rectangle(1, 1, {.side = 0, .interior = 2}).hand_over();
    // Two equations coupled as a lower triangle. icoupl(1, 2) is left unset, and the listing shows
    // the array by rows as 1 0 and 1 1, so rows and columns printed the wrong way round would be
    // noticed.
    bostra::ceqsys.NREQNS = 2;
    bostra::ceqsys.icoupl(1, 1) = 1;
    bostra::ceqsys.icoupl(2, 1) = 1;
    bostra::ceqsys.icoupl(2, 2) = 1;
    bostra::csymet.ISYM = 1;
    // Each of the five nodes has one degree of freedom, so location and node number agree.
    // Location 4 holds 4, -1, 0.5 and 1234.5, printed as two UOLD columns followed by two UNEW
    // columns; the negative values fill their fields, which is why no blank stands before them.
    for (int L = 1; L <= 5; ++L) {
        cuold.UOLD(L, 1) = L;
        cuold.UOLD(L, 2) = -L / 4.0;
        cunew.UNEW(L, 1) = 0.5;
        cunew.UNEW(L, 2) = 1234.5;
    }
    test::Project p("case1");
    bostra::result(cuold.UOLD.view(), cunew.UNEW.view());
    // The nodes appear in the order in which the element names them, 101 301 401 201 502, hence 1,
    // 3, 4, 2, 5 and not by number. The free pointers on the last line are one past what is in
    // use: 6 after five locations and five nodes, 1 with no family.
    const std::string want =
        " \n"
        "\n"
        "   NUMBER OF EQUATIONS =         2\n"
        "   MAXIMUM NUMBER OF EQUATIONS = 4\n"
        "\n"
        "\n"
        "   COUPLING ARRAY : \n"
        "                   1   0\n"
        "                   1   1\n"
        "\n"
        "   SYMMETRIC CASE\n"
        "\n"
        "\n"
        "   NUMBER OF NODES =   5 NUMBER OF DOF =     5\n"
        " \n\n   NODE =    1  COORDS =  0.000 0.000\n\n\n"
        "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES\n"
        "           1        0.10000E+01-0.25000E+00 0.50000E+00 0.12345E+04\n"
        " \n\n   NODE =    3  COORDS =  1.000 0.000\n\n\n"
        "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES\n"
        "           3        0.30000E+01-0.75000E+00 0.50000E+00 0.12345E+04\n"
        " \n\n   NODE =    4  COORDS =  1.000 1.000\n\n\n"
        "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES\n"
        "           4        0.40000E+01-0.10000E+01 0.50000E+00 0.12345E+04\n"
        " \n\n   NODE =    2  COORDS =  0.000 1.000\n\n\n"
        "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES\n"
        "           2        0.20000E+01-0.50000E+00 0.50000E+00 0.12345E+04\n"
        " \n\n   NODE =    5  COORDS =  0.500 0.500\n\n\n"
        "   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES\n"
        "           5        0.50000E+01-0.12500E+01 0.50000E+00 0.12345E+04\n"
        " NUMBER OF ELEMENTS =   1\n"
        "\n"
        "   ELEMENT =    1\n"
        "   NICKNAMES  =     101    301    401    201      0      0      0      0    502\n"
        "   NEIGHBOURS =       0      0      0      0      0      0      0      0\n"
        " INITIAL NUMBER OF ELEMENTS =    1\n"
        "\n"
        "\n"
        "   THEIR FIRST-BORN SONS : \n"
        "     0\n"
        "   NUMBER OF FAMILES =    0\n"
        "\n"
        "   FAMILY,FATHER,GRANDSONS = \n"
        "   NPDOF,NPNOD,NPFAM =    6   6   1\n";
    EXPECT_EQ(listing(), want);
}

TEST_F(Dbutil, ResultListsTheFamiliesInUse) {
    // Twelve squares (two lines of first-born sons), the ninth broken into four.
    auto m = test::BostraMesh::rectangle(4, 3, {.side = 0, .interior = 0});
    m.hand_over();
    // The split takes three families: element 9 is cut into 13 and 14, then each of these is cut
    // the other way, giving 15 to 18.
    ASSERT_TRUE(m.split4(9));
    bostra::ceqsys.NREQNS = 1;
    test::Project p("case1");
    bostra::result(cuold.UOLD.view(), cunew.UNEW.view());
    const std::string out = listing();
    // First-born sons are printed ten to a line, so twelve elements need two lines, with 13 in the
    // ninth place. The text stops before the free pointers' values, which this test does not fix.
    const std::string tail =
        "   THEIR FIRST-BORN SONS : \n"
        "     0    0    0    0    0    0    0    0   13    0\n"
        "     0    0\n"
        "   NUMBER OF FAMILES =    3\n"
        "\n"
        "   FAMILY,FATHER,GRANDSONS = \n"
        "     1        9      15   17    1    0\n"
        "     2       13       0    0    2    0\n"
        "     3       14       0    0    2    0\n"
        "   NPDOF,NPNOD,NPFAM = ";
    EXPECT_TRUE(test::has(out, tail)) << out;
    EXPECT_TRUE(test::has(out, " NUMBER OF ELEMENTS =  15\n")) << out;
    // Only active elements are listed: 12 initial ones, less the broken ninth, plus its four
    // grandsons make 15.
    EXPECT_EQ(test::count_of(out, "   ELEMENT = "), 15);
    // The sons of square 9 and its right neighbour 10, with the constrained half sides.
    EXPECT_TRUE(test::has(out, "   ELEMENT =   16\n")) << out;
}

// An initial-mesh file written from the data base as it stands.
std::string grid_file(int nrelin, int nrnode) {
    // The header gives two equations, a maximum of 2 and symmetry flag 1, then the two rows of the
    // coupling array and the counts. Commas and blanks are mixed on purpose in the separators, so
    // the reader meets both. Coordinates go out with the stream's six significant digits, so an
    // exact comparison after reading back needs values such as 0.5 that fit in them.
    std::ostringstream f;
    f << "2, 2, 1\n1 1\n1 0\n" << nrelin << " " << nrnode << "\n";
    for (int e = 1; e <= nrelin; ++e) {
        for (int j = 1; j <= 9; ++j) f << " " << celem.nick(j, e);
        f << "\n";
    }
    for (int e = 1; e <= nrelin; ++e) f << cneig.NEIG(1, e) << "," << cneig.NEIG(2, e) << "," << cneig.NEIG(3, e) << "," << cneig.NEIG(4, e) << "\n";
    for (int n = 1; n <= nrnode; ++n) f << cnode.XNODE(1, n) << " " << cnode.XNODE(2, n) << "\n";
    return f.str();
}

// The mesh blocks, to see that a refused file leaves them as they were.
struct Snapshot {
    // The copies are taken when a Snapshot is constructed, so it must be made before the step
    // under test. The tests put it on the heap because the blocks are large arrays.
    bostra::Cdata cdata = bostra::cdata;
    bostra::Cpoint cpoint = bostra::cpoint;
    bostra::Celem celem = bostra::celem;
    bostra::Cneig cneig = bostra::cneig;
    bostra::Cnode cnode = bostra::cnode;
    bostra::Cnu cnu = bostra::cnu;
    bostra::Ceqsys ceqsys = bostra::ceqsys;
    bool same() const {
        // Inside the struct the plain names mean the saved members, so the live blocks have to be
        // named with bostra::; without the prefix the copy would be compared with itself.
        const auto& d = bostra::cdata;
        const auto& p = bostra::cpoint;
        return d.NRELEM == cdata.NRELEM && d.nrelin == cdata.nrelin && d.NRNODE == cdata.NRNODE && d.nrdof == cdata.nrdof &&
               d.NRFAM == cdata.NRFAM && p.NPDOF == cpoint.NPDOF && p.NPNOD == cpoint.NPNOD && p.NPFAM == cpoint.NPFAM &&
               bostra::celem.nick == celem.nick && bostra::cneig.NEIG == cneig.NEIG &&
               bostra::cnode.XNODE == cnode.XNODE && bostra::cnode.NADRES == cnode.NADRES && bostra::cnu.NU == cnu.NU &&
               bostra::ceqsys.NREQNS == ceqsys.NREQNS && bostra::ceqsys.icoupl == ceqsys.icoupl;
    }
};

// Reads the next deck line (LINE) and runs data on it with the argument ICOLU; returns the exit
// status (-1 when it returns).
int run_data(const std::string& line, int& ICOLU) {
    // The command comes from the deck of the current Project, and the argument line serves only as
    // the text of a failure. Calls must therefore follow the order of the deck's lines, or a
    // different file is read than the caller names.
    EXPECT_EQ(test::read_command(0, "DATA"), 0) << line;
    return test::stop_status([&ICOLU] { bostra::data(cuold.UOLD.view(), cunew.UNEW.view(), ICOLU); });
}

int run_data(const std::string& line) {
    int ICOLU = -1;
    return run_data(line, ICOLU);
}

TEST_F(Dbutil, DataLoadsAnInitialMesh) {
    auto m = test::BostraMesh::rectangle(3, 2, {.side = 2, .interior = 2});
    m.hand_over();
    const auto before = std::make_unique<Snapshot>();
    test::Project p("case1", "DATA,MESH1\n");
    // The file is made from the live blocks, so it has to be written before the reset below, as
    // does the copy in before.
    test::write_file("data/MESH1", grid_file(cdata.nrelin, cdata.NRNODE));
    // Another mesh and solution values in the blocks, to be replaced.
    bostra::reset_run_state();
    auto other = test::BostraMesh::lshape(2);
    other.hand_over();
    std::mt19937 rng(1);
    other.refine_randomly(rng, 10);
    fill_solutions();
    // Set to a value other than the expected 8000, so that the check below proves the reader
    // changes it.
    bostra::icolu.ICOLU = 1;

    rt::TerminalRedirect term;
    int ICOLU = 0;
    EXPECT_EQ(run_data("DATA,MESH1", ICOLU), -1);
    EXPECT_EQ(ICOLU, 8000);
    // The file asks for a maximum of 2 equations, and the reader raises it to 4 with this message.
    EXPECT_EQ(term.output(), " SETCON: MAXNREQNS corrected to 4\n");
    EXPECT_TRUE(celem.nick == before->celem.nick);
    EXPECT_TRUE(cneig.NEIG == before->cneig.NEIG);
    EXPECT_TRUE(cnode.XNODE == before->cnode.XNODE);
    EXPECT_EQ(cdata.nrelin, 6);
    EXPECT_EQ(cdata.NRELEM, 6);
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(bostra::ceqsys.NREQNS, 2);
    EXPECT_EQ(bostra::ceqsys.MAXNREQNS, 4);
    EXPECT_EQ(bostra::csymet.ISYM, 1);
    EXPECT_EQ(bostra::ceqsys.icoupl(2, 1), 1);
    EXPECT_EQ(bostra::ceqsys.icoupl(2, 2), 0);
    EXPECT_EQ(bostra::icolu.ICOLU, 8000);
    EXPECT_EQ(test::check_dbase({.area = 6}), "");
    // Goes over all four columns although the file has two equations: old values in unused columns
    // must go as well.
    for (int L = 1; L <= 8000; ++L)
        for (int k = 1; k <= 4; ++k) {
            ASSERT_EQ(cuold.UOLD(L, k), 0.0);
            ASSERT_EQ(cunew.UNEW(L, k), 0.0);
        }
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "DATA,MESH1\n");
}

// The file's lines may end in CR LF or in a CR alone, and it may begin with a byte order mark:
// the same mesh is read.
TEST_F(Dbutil, DataReadsAnyLineEndsAndAByteOrderMark) {
    auto m = test::BostraMesh::rectangle(3, 2, {.side = 2, .interior = 2});
    m.hand_over();
    const auto before = std::make_unique<Snapshot>();
    const std::string lf = grid_file(cdata.nrelin, cdata.NRNODE);
    // Replaces each line feed of the good file by the given ending, so the forms differ in nothing
    // but their line ends and the mark.
    const auto ending = [&lf](const char* end) {
        std::string s;
        for (const char c : lf) s += c == '\n' ? std::string(end) : std::string(1, c);
        return s;
    };
    const std::string mark = "\xEF\xBB\xBF";
    struct Form {
        const char* file;
        std::string text;
    };
    const Form forms[] = {{"MARK", mark + lf}, {"CR", ending("\r")}, {"MARKCR", mark + ending("\r")}, {"CRLF", ending("\r\n")}};
    std::string deck;
    for (const Form& f : forms) deck += std::string("DATA,") + f.file + "\n";
    test::Project p("case1", deck);
    for (const Form& f : forms) test::write_file(std::string("data/") + f.file, f.text);
    for (const Form& f : forms) {
        SCOPED_TRACE(f.file);
        // Every form starts from a fresh L-shaped mesh; otherwise the mesh read in the previous
        // turn would still be there and a reader that did nothing would pass.
        bostra::reset_run_state();
        auto other = test::BostraMesh::lshape(2);
        other.hand_over();
        rt::TerminalRedirect term;
        EXPECT_EQ(run_data(std::string("DATA,") + f.file), -1);
        EXPECT_EQ(term.output(), " SETCON: MAXNREQNS corrected to 4\n");
        EXPECT_EQ(cdata.nrelin, 6);
        EXPECT_TRUE(celem.nick == before->celem.nick);
        EXPECT_TRUE(cneig.NEIG == before->cneig.NEIG);
        EXPECT_TRUE(cnode.XNODE == before->cnode.XNODE);
        EXPECT_EQ(bostra::ceqsys.icoupl(2, 1), 1);
        EXPECT_EQ(bostra::ceqsys.icoupl(2, 2), 0);
        EXPECT_EQ(test::check_dbase({.area = 6}), "");
    }
}

TEST_F(Dbutil, DataTakesAtMost500ElementsAnd7999Nodes) {
    auto m = test::BostraMesh::rectangle(20, 25, {.side = 0, .interior = 0});
    m.hand_over();
    const int nodes = cdata.NRNODE;
    ASSERT_EQ(nodes, 21 * 26);
    // Nodes nobody names fill the file up to 7999.
    for (int n = nodes + 1; n <= 7999; ++n) cnode.XNODE(1, n) = cnode.XNODE(2, n) = 0.25;
    const std::string full = grid_file(500, 7999);
    bostra::reset_run_state();
    test::Project p("case1", "DATA,BIG\nDATA,MANY\nDATA,TOOMANY\n");
    test::write_file("data/BIG", full);
    // Both files end right after the counts. The exact message expected below shows that the
    // limits are checked before any element is read; otherwise the reader would complain of
    // missing data.
    test::write_file("data/MANY", "1,1,0\n1\n501,100\n");
    test::write_file("data/TOOMANY", "1,1,0\n1\n500,8000\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(run_data("DATA,BIG"), -1);
    EXPECT_EQ(cdata.nrelin, 500);
    EXPECT_EQ(cdata.NRNODE, 7999);
    // With 7999 nodes taken, node 8000 is the only free one, and its link of 0 ends the free list.
    EXPECT_EQ(bostra::cpoint.NPNOD, 8000);
    EXPECT_EQ(cnode.NADRES(8000), 0);
    // nelcon steps from one active element to the next, starting from 0, so 500 steps must end at
    // element 500.
    int NEL = 0;
    for (int k = 1; k <= 500; ++k) NEL = bostra::nelcon(NEL);
    EXPECT_EQ(NEL, 500);

    const auto loaded = std::make_unique<Snapshot>();
    struct Case {
        std::string line, message;
    };
    // Counts over the limits end the run with status 1, unlike an unreadable file, after which
    // data returns. In both cases the blocks must be as they were.
    for (const Case& c : {Case{"DATA,MANY", " PARAMETER MAXIEL TOO SMALL!\n"}, Case{"DATA,TOOMANY", " PARAMETER MAXNOD TOO SMALL!\n"}}) {
        term.clear_output();
        EXPECT_EQ(run_data(c.line), 1) << c.line;
        EXPECT_EQ(term.output(), c.message);
        EXPECT_TRUE(loaded->same()) << c.line;
    }
}

// The file is read whole before anything is cleared: a file that cannot be read leaves the
// mesh as it was and is named in the message.
TEST_F(Dbutil, RefusedFilesLeaveTheMeshUntouched) {
    auto m = test::BostraMesh::rectangle(2, 2);
    m.hand_over();
    // Taken before the refinement, so the file differs from the mesh in the blocks and even a
    // partial load would show in the comparison.
    const std::string good = grid_file(4, cdata.NRNODE);  // 4 elements, 25 nodes
    std::mt19937 rng(2);
    m.refine_randomly(rng, 6);
    fill_solutions();
    const auto loaded = std::make_unique<Snapshot>();
    const auto uold = std::make_unique<bostra::Cuold>(cuold);

    // Changes the first match only, which places the fault in element 1. The text sought must
    // occur in the good file: otherwise find gives npos and the replace throws.
    auto replace = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The search starts before the final line feed, so it finds the end of the last line but one;
    // keeping everything up to there drops just the coordinates of node 25.
    const std::string short_file = good.substr(0, good.rfind('\n', good.size() - 2) + 1);  // without node 25
    struct Case {
        std::string file, text, message;
    };
    // The first three messages stop at the colon, as the detail after it is left open; the others
    // are checked to the end of the line. 2601 names node 26 of 25, 102 gives a vertex order 2,
    // and neighbour 5 exceeds the four elements.
    const std::vector<Case> cases = {
        {"EMPTY", "", "*** ERROR READING data/EMPTY (the number of equations, their maximum and the symmetry flag): "},
        {"SHORT", short_file, "*** ERROR READING data/SHORT (the coordinates of node 25): "},
        {"WORD", replace("\n-1,2,", "\nfour,2,"), "*** ERROR READING data/WORD (the neighbours of initial element 1): "},
        {"NODE", replace(" 101", " 2601"), "*** ERROR READING data/NODE (the nicknames of initial element 1): nickname 2601 at position 1: node 26 is not 1 to 25\n"},
        {"ORDER", replace(" 101", " 102"), "*** ERROR READING data/ORDER (the nicknames of initial element 1): nickname 102 at position 1: a vertex has order 1\n"},
        {"NEIGH", replace("\n-1,2,", "\n-1,5,"), "*** ERROR READING data/NEIGH (the neighbours of initial element 1): neighbour 5 across side 2 is out of range\n"},
        {"EQNS", replace("2, 2, 1\n", "5, 2, 1\n"), "*** ERROR READING data/EQNS (the number of equations): 5 is not 1 to 4\n"},
    };
    std::string deck;
    for (const Case& c : cases) deck += "DATA," + c.file + "\n";
    deck += "DATA,NOSUCH\nDATA\nDATA,SUB\n";
    test::Project p("case1", deck);
    for (const Case& c : cases) test::write_file("data/" + c.file, c.text);
    rt::TerminalRedirect term(test::go_lines(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        term.clear_output();
        EXPECT_EQ(run_data("DATA," + c.file), -1);
        // The line feed put in front lets a message on the first line match too, while still
        // demanding that it begins a line.
        EXPECT_TRUE(test::has("\n" + term.output(), "\n" + c.message)) << term.output();
        EXPECT_TRUE(loaded->same());
        EXPECT_TRUE(cuold.UOLD == uold->UOLD);
        EXPECT_EQ(test::check_dbase({.area = 4}), "");
    }
    // A name that names no file: the message, and no file made.
    term.clear_output();
    EXPECT_EQ(run_data("DATA,NOSUCH"), -1);
    EXPECT_EQ(term.output().find(" GRID FILE NAME UNREADABLE (data/NOSUCH: No such file or directory)\n"), 0u)
        << term.output();
    EXPECT_FALSE(std::filesystem::exists("data/NOSUCH"));
    EXPECT_TRUE(loaded->same());
    EXPECT_TRUE(test::has(listing(), " GRID FILE NAME UNREADABLE (data/NOSUCH: No such file or directory)\n"));
    // No name (the folder data/ itself), and the name of a folder: no grid file either.
    std::filesystem::create_directory("data/SUB");
    // A folder can often be opened like a file and fails only when read, so it needs its own
    // answer: the message must say it is a directory and must not be the one for bad contents.
    for (const char* line : {"DATA", "DATA,SUB"}) {
        term.clear_output();
        EXPECT_EQ(run_data(line), -1) << line;
        EXPECT_EQ(term.output().find(" GRID FILE NAME UNREADABLE (data/"), 0u) << line << term.output();
        EXPECT_TRUE(test::has(term.output(), ": is a directory)\n")) << line << term.output();
        EXPECT_FALSE(test::has(term.output(), "ERROR READING")) << line;
        EXPECT_TRUE(loaded->same()) << line;
    }
}

TEST_F(Dbutil, AGridFileThatNeverEndsIsRefused) {
    test::Project p("case1", "DATA,ZERO\n");
    // One line of 70000 characters without an end, above the limit of 65536. The reader gives up
    // on the line and then reports the first item it could not get.
    test::write_file("data/ZERO", std::string(70000, 'x'));
    rt::TerminalRedirect term(test::go_lines(2));
    EXPECT_EQ(run_data("DATA,ZERO"), -1);
    EXPECT_TRUE(test::has(term.output(), " *** UNABLE TO READ FILE data/ZERO: A LINE LONGER THAN 65536 CHARACTERS\n"))
        << term.output();
    EXPECT_TRUE(test::has(term.output(), "*** ERROR READING data/ZERO (the number of equations")) << term.output();
}

TEST_F(Dbutil, InitilzClearsTheMeshAndBothSolutions) {
    auto m = test::BostraMesh::rectangle(2, 1);
    m.hand_over();
    // The split fills the family tree; without it family and nrson would already equal a fresh
    // block and their checks below would prove nothing.
    ASSERT_TRUE(m.split4(1));
    fill_solutions();
    bostra::initilz(cuold.UOLD.view(), cunew.UNEW.view());
    EXPECT_TRUE(celem.nick == bostra::Celem{}.nick);
    EXPECT_TRUE(cneig.NEIG == bostra::Cneig{}.NEIG);
    EXPECT_TRUE(bostra::ctree.family == bostra::Ctree{}.family);
    EXPECT_TRUE(bostra::ctree.nrson == bostra::Ctree{}.nrson);
    EXPECT_TRUE(cnode.XNODE == bostra::Cnode{}.XNODE);
    EXPECT_EQ(cuold.UOLD(8000, 4), 0.0);
    EXPECT_EQ(cunew.UNEW(1, 1), 0.0);
}

TEST_F(Dbutil, NelbacStops) {
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { bostra::nelbac(3); }), 1);
    EXPECT_EQ(term.output(), " NELBAC - ROUTINE NOT TESTED YET - STOP\n");
}

}  // namespace
