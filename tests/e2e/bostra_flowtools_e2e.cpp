// The flow run's hand-driven tools on the shipped flow example with its floor made a solid
// wall: a restart that adapts the mesh along the wall and stores it, a further restart from the
// stored mesh, and a fresh start that refines in a box and stores the mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flowtools_e2e {

namespace {

namespace fs = std::filesystem;
using test::has;

std::string bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The number of active elements in a flow dump: its 24th item.
int elements_in(const std::string& path) {
    const std::string b = bytes(path);
    double v = 0;
    if (b.size() < 24 * sizeof v) throw std::runtime_error(path + " is too short");
    std::memcpy(&v, b.data() + 23 * sizeof v, sizeof v);
    return static_cast<int>(v + 0.5);
}

// The shipped example in the current folder, its floor on boundary 2 (a solid wall), a short
// first block, binary dumps.
std::string shipped_example() {
    std::string deck = test::flow_example();
    test::replace_first(deck, "BOUNDARY=4\n", "BOUNDARY=2\n");
    test::replace_first(deck, "BOUNDARY=3\nREGION=2\n", "REGION=2\n");  // the ramp too
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=2\n");
    test::replace_first(deck, "IUNFOR=1\n", "IUNFOR=0\n");  // the dumps direct-access, so that they can be read here
    return deck;
}

// The cards of the flow dialogue from the restart choice on: a restart (IANS=1) and its step
// parameters.
const std::string kRestart =
    "IANS=1\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=2.0\nNOPENAL=0\nEPSPENAL=0.001\n";

test::RunResult run_deck(const std::string& deck) {
    test::write_file("decks/flow.com", deck);
    return test::run_program(test::bostra_exe(), test::read_file("answers.txt"), {}, 60);
}

}  // namespace

// A restart answers IADAPT=2 (every wall element in both directions): the wall elements are
// refined, the new mesh is stored in TAPE1
// and the run ends; a further restart reads the larger mesh and steps on it.
TEST(BostraFlowTools, BoundaryLayerAdaptationStoresTheAdaptedMesh) {
    test::TempDir dir;
    const std::string deck = shipped_example();
    const auto first = run_deck(deck);
    ASSERT_EQ(first.status, 0) << first.out;
    const int before = elements_in("TAPE1");
    ASSERT_EQ(before, 48);

    const std::string head = deck.substr(0, deck.find("IANS=0\n"));
    const std::string adapt = head + kRestart +
                              "IREFIN=0\nEND\nIADAPT=2\nEND\nTAUREF=0\nHFLUXREF=0\nIWD=1\nIWS=0\nA1=0\nA2=0\nB31=1E9\n"
                              "B32=1E9\nIWS=0\nIWS=2\nELSET=MESH\nEND\nIWS=0\nIWS=1\n";
    const auto r = run_deck(adapt);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" IADAPT = 2\n", " MESH BEFORE RE- UNREFINEMENTS...\n", " TAUMAX,HFLUXMAX = ",
                                       " ELEMENTS TO BE REFINED: irefi,irefh,irefv= 12 0 0\n",
                                       " EXCLUDE REFINEMENTS IN ELSET=?\n", " MESH AFTER RE- UNREFINEMENTS...\n",
                                       " FURTHER REFINEMENTS ? IWS=0/1\n", " STORE NEW MESH: IWS=(0/1)\n",
                                       " STORING IN TAPE1"}))
        << r.out;
    // The twelve floor elements, each into four, and whatever their neighbours needed.
    const int after = elements_in("TAPE1");
    EXPECT_GE(after, before + 12 * 3);

    const auto again = run_deck(head + kRestart + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=0\nMAXTIME=1\nEPSCON=1e-6\n"
                                                  "ISOLVER=1\nGMRESEPS=1e-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(has(again.out, "TIME STEP NUMBER")) << again.out;
    EXPECT_EQ(elements_in("TAPE1"), after);
}

// A fresh start with INIREF=1: the box menu breaks every element once (IACT=1), returns
// (IACT=0), and the mesh is stored.
TEST(BostraFlowTools, InitialRefinementInABoxStoresTheMesh) {
    test::TempDir dir;
    std::string deck = shipped_example();
    test::replace_first(deck, "INIREF=0\n",
            "INIREF=1\nEND\nELSET=MESH\nIACT=1\nLEVMIN=0\nIXY=0\nELSET=MESH\nIACT=0\nEND\n1\n");
    const auto r = run_deck(deck);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" INIREF = 1\n", " SET IACT:\n", " IACT = 1\n", " CURRENT BOUNDS OF SUBREGION ARE:\n",
                                       " DIRECTION OF BREAKING: IXY=? (0/1/2)\n", " REFINING NEL = 1\n",
                                       " IACT = 0\n", " STORE NEW MESH? 0/1\n", " STORING IN TAPE1"}))
        << r.out;
    EXPECT_EQ(elements_in("TAPE1"), 4 * 48);
}

}  // namespace bostra_flowtools_e2e
