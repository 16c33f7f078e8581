// Profiles in the flow run as a user meets them: the shipped flow example with a profile along
// its wall, drawn into a plot file and dumped into a named file from the post-processing menu
// after a few steps, and x-y curves drawn from data/xyplot, all from the deck.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/ghostscript.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_profile_e2e {

namespace {

namespace fs = std::filesystem;

// The shipped example in the current folder, with the deck changed by SWAPS (from, to).
void shipped_example(const std::vector<std::pair<std::string, std::string>>& swaps) {
    std::string deck = test::flow_example();
    for (const auto& [from, to] : swaps) test::replace_first(deck, from, to);
    test::write_file("decks/flow.com", deck);
}

// The wall of the example: the bottom sides of the lowest four elements of the inlet block and
// of the lowest eight of the ramp block (the blocks number their elements column by column,
// four to a column).
const std::string kWallProfile = "SETS\nPROFILE=WALL\nADD,1,SIDE=1,LOOP=4,STEP=4\nADD,17,SIDE=1,LOOP=8,STEP=4\nEND\nBOUNDARY\n";

}  // namespace

TEST(BostraProfile, WallProfilePlotDumpAndCurves) {
    test::TempDir dir;
    shipped_example({{"END\nBOUNDARY\n", "END\n" + kWallProfile},
                     {"MAXTIME=30\n", "MAXTIME=2\n"},
                     {"IAVE=0\nEND\n", "IAVE=0\nPROFILE=WALL,COMP=8,LASER=WALLP\nDUMPPROF,PROFILE=WALL,COMP=8\n"
                                       "NFILE=WALLDUMP\nDRPLOT,LASER=XY\nEND\n"}});
    test::write_file("data/xyplot", "2\n0\n4\n1 2 4 3\n0 1 2 3\n1\n3\n2 3 1\n0.5 1.5 2.5\n");
    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt") + "\n\n\n", {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" SET NFILE = ?\n", " NFILE = WALLDUMP\n"})) << r.out;
    // One pause after each of the two curves.
    EXPECT_EQ(test::count_of(r.out, "pause - type anything"), 2) << r.out;

    // The dump reads back: one curve of 12 x 16 + 1 points along the wall, from the inlet (a
    // side of length 1) up the ramp (from (1, 0) to (3, 0.35265396)).
    std::ifstream in("WALLDUMP");
    int ncurv = 0, n = 0;
    in >> ncurv >> n;
    ASSERT_EQ(ncurv, 1);
    ASSERT_EQ(n, 12 * 16 + 1);
    std::vector<double> s(static_cast<std::size_t>(n)), v(s.size());
    for (double& x : s) in >> x;
    for (double& x : v) in >> x;
    ASSERT_TRUE(in);
    EXPECT_EQ(s.front(), 0);
    EXPECT_NEAR(s[16], 0.25, 1e-6);
    EXPECT_NEAR(s.back(), 1 + std::hypot(2.0, 0.35265396), 1e-5);
    for (std::size_t k = 1; k < s.size(); ++k) EXPECT_GT(s[k], s[k - 1]);
    for (double x : v) EXPECT_TRUE(std::isfinite(x) && x > 0);  // a pressure

    for (const char* name : {"print/wallp", "print/xy"}) {
        SCOPED_TRACE(name);
        const test::GsRun g = test::gs_nullpage(name);
        EXPECT_EQ(g.status, 0) << g.out << g.err;
        EXPECT_TRUE(g.err.empty()) << g.err;
        EXPECT_TRUE(test::gs_bbox(name).has_value());
    }
}

// The NFILE cards as a user writes them. DUMPPROF's asks for the name of the file it writes: the
// word after NFILE=, upper-cased and cut to 8 characters as every word is, names a file in the
// run's folder (no folder of its own, no extension). IMPSHOCK=2's names a file that the run only
// reads, cut to 7 characters. The profile along the floor of a square of 2 x 2 elements holds
// the free stream's pressure in the initial state, 1 / (GAMMA RMACH^2). A card without the
// keyword NFILE is no answer, and in a deck it ends the run.
TEST(BostraProfile, TheNfileCardsAndTheirFiles) {
    const std::string config =
        "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
        "FLOW                                    compressible flow, four equations\n"
        "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
    auto deck = [](const std::string& impshock, const std::string& name_card) {
        return "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\n"
               "ILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\nSETS\nPROFILE=FLOOR\nADD,1,SIDE=1,LOOP=2,STEP=2\nEND\nBOUNDARY\n"
               "BOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\nEND\n"
               "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=BOX\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\n" +
               impshock +
               "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=1\nBETA=0.5\nIVISCFL=1\n"
               "VISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=1\nNOPENAL=0\nEPSPENAL=0.001\n"
               "DUMPPROF,PROFILE=FLOOR,COMP=8\n" +
               name_card + "END\nMAXTIME=0\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
    };
    {
        test::BostraDir dir(config);
        test::write_file("SHOCKFI", "17\n");
        test::write_file("decks/c.com", deck("IMPSHOCK=2\nNFILE=shockfile\n", "NFILE=walldumpfile\n"));
        const auto r = test::run_program(test::bostra_exe(), "c\n", {}, 60);
        ASSERT_EQ(r.status, 0) << r.out;
        // The shock file was found and read.
        EXPECT_FALSE(test::has(r.out, "THE RUN GOES ON WITHOUT IT")) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" SET NFILE = ?\n", " NFILE = WALLDUMP\n"})) << r.out;
        for (const char* other : {"walldumpfile", "WALLDUMPFILE", "walldump", "data/WALLDUMP"})
            EXPECT_FALSE(fs::exists(other)) << other;
        std::ifstream in("WALLDUMP");
        int ncurv = 0, n = 0;
        in >> ncurv >> n;
        EXPECT_EQ(ncurv, 1);
        ASSERT_EQ(n, 2 * 16 + 1);
        std::vector<double> s(static_cast<std::size_t>(n)), v(s.size());
        for (double& x : s) in >> x;
        for (double& x : v) in >> x;
        ASSERT_TRUE(in);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(s[static_cast<std::size_t>(k)], k / 32.0, 1e-6) << k;
        const double p_inf = 1 / (1.399999976158142 * 4);
        // Six digits, as the file writes them.
        for (double x : v) EXPECT_NEAR(x, p_inf, 5e-7);
    }
    {
        test::BostraDir dir(config);
        test::write_file("decks/c.com", deck("IMPSHOCK=0\n", "WALLDUMP\n"));
        // The word is named first, then the name missing, then its line (an error: the help
        // halt, answered go).
        const auto r = test::run_program(test::bostra_exe(), "c\ngo\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" SET NFILE = ?\n", "*** UNKNOWN NAME WALLDUMP ***\nMISSING DATA, NAME: NFILE\n LINE "}))
            << r.out;
        EXPECT_FALSE(fs::exists("WALLDUMP"));
    }
}

}  // namespace bostra_profile_e2e
