// The GEOMETRY and NODES levels: the order in which a mesh build's steps may be taken, the
// state of a build, what the levels call, and their answers to unknown lines in MENU mode.
// Commands come from a project deck.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::csetgeom;

struct GeometryLevels : ::testing::Test {
    std::vector<std::string> plots;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        csetgeom = {};
        bostra::trans = {};
        bostra::plot_services() = {};
        bostra::plot_services().graphm = [this](int mode) { plots.push_back("graphm " + std::to_string(mode)); };
        bostra::plot_services().graphn = [this](int flag) { plots.push_back("graphn " + std::to_string(flag)); };
    }
    void TearDown() override { bostra::plot_services() = {}; }
};

struct LevelRun {
    std::string terminal, listing, log;
    int status;
};

// Runs GEOMETRY (IFIRST as given) on DECK, the terminal answering TYPED.
LevelRun geometry(const std::string& deck, const std::string& typed, int IFIRST = 1) {
    test::Project p("case1", deck);
    ffld::iodati.INDENT = 1;
    rt::TerminalRedirect term(typed);
    int first = IFIRST;
    const int status = test::stop_status([&first] { bostra::setgeom(first); });
    EXPECT_EQ(first, 1);
    rt::units().flush_all();
    return {term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out"), status};
}

TEST_F(GeometryLevels, EachStateRefusesTheStepsItDoesNotAllow) {
    struct Case {
        std::string name;
        bostra::Csetgeom state;
        std::string command;
        std::vector<std::string> errors;  // the kind-2 lines, in order
        int topic;                        // the help topic left by the last of them
    };
    const Case cases[] = {
        {"start", {}, "ELEMENT", {"***CANNOT GENERATE ELEMENTS BEFORE NODES***"}, 107},
        {"file read", {1, 0, 1, 1}, "ELEMENT", {"***CANNOT GENERATE ELEMENTS WHEN MESH MODIFICATIONS HAVE BEEN PERFORMED"}, 108},
        {"nodes", {1, 0, 0, 0}, "PLOT", {"*** CANNOT PLOT THE GRID UNTIL ELEMENTS ARE DEFINED"}, 109},
        {"handed over", {1, 1, 1, 1}, "PLOT",
         {"*** MESH MODIFICATIONS HAVE BEEN PERFORMED", "*** USE PLOT IN \"MESH\" TO SEE THE MESH"}, 110},
        {"nodes", {1, 0, 0, 0}, "SETS", {"*** CANNOT DEFINE SETS UNTIL ELEMENTS ARE DEFINED"}, 111},
        {"nodes", {1, 0, 0, 0}, "BOUNDARY", {"***CANNOT DEFINE BOUNDARIES UNTIL ELEMENTS ARE DEFINED", "***"}, 3},
        {"boundaries", {1, 1, 0, 1}, "BOUNDARY", {"*** BOUNDARIES ARE ALREADY DEFINED"}, 114},
        {"elements", {1, 1, 0, 0}, "MESH",
         {"***CANNOT PERFORM MESH MODIFICATIONS UNTIL BOUNDARIES ARE DEFINED"}, 115},
        {"handed over", {1, 1, 1, 1}, "NODES", {"***CANNOT GENERATE NODES WHEN MESH MODIFICATIONS HAVE BEEN PERFORMED"}, 106},
        {"boundaries", {1, 1, 0, 1}, "NODES",
         {"*** INITIAL MESH HAS ALREADY BEENDEFINED ***", "NO MORE NODES MAY BE GENERATED"}, 178},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.command);
        csetgeom = c.state;
        const LevelRun r = geometry(c.command + "\nEND\n", test::go_lines(static_cast<int>(c.errors.size())));
        EXPECT_EQ(r.status, -1) << r.terminal;
        // The first error of the card places it (a card of a file), and the run will end with
        // status 1.
        std::string lines;
        std::vector<std::string> shown;
        for (const std::string& e : c.errors) {
            const std::string place = lines.empty() ? " LINE 1 OF decks/case1.com: " + c.command + "\n" : "";
            lines += e + "\n" + place;
            shown.push_back(e + "\n" + place + "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n");
        }
        EXPECT_EQ(r.listing, lines);
        EXPECT_TRUE(rt::crunfail.FAILED);
        EXPECT_TRUE(test::in_order(r.terminal, shown));
        EXPECT_EQ(ffld::chelp.ITOPIC, c.topic);
        EXPECT_EQ(test::count_of(r.terminal, "FAKE HELP..."), static_cast<int>(c.errors.size()));
        // Nothing changed but the hand-over at END; only the level's own lines were logged.
        EXPECT_EQ((std::vector<int>{csetgeom.iblockn, csetgeom.iblocke, csetgeom.ifl, csetgeom.ibound}),
                  (std::vector<int>{c.state.iblockn, c.state.iblocke, 1, c.state.ibound}));
        EXPECT_EQ(r.log, "END\n");
        EXPECT_TRUE(plots.empty());
    }
}

TEST_F(GeometryLevels, TheLinesAfterARefusalAreShownOnlyAtTheTerminal) {
    // From the deck: the error alone. Typed: the error, its halt, then "***".
    const LevelRun deck = geometry("SETS\nEND\n", "go\n");
    EXPECT_FALSE(test::has(deck.terminal, "***\n")) << deck.terminal;
    const LevelRun typed = geometry("", "SETS\ngo\nEND\n");
    EXPECT_TRUE(test::has(typed.terminal, "*** CANNOT DEFINE SETS UNTIL ELEMENTS ARE DEFINED\nFAKE HELP...\n"
                                          " HELP - type go to continue, anything else ends the run\n***\n"))
        << typed.terminal;
    // The options list: at entry and for an unknown line, typed only.
    EXPECT_FALSE(test::has(deck.terminal, "CURRENT OPTIONS ARE:"));
    const std::string list =
        "CURRENT OPTIONS ARE:\n \n   NODES      GENERATE A BLOCK OF NODES\n   ELEMENT    GENERATE A BLOCK OF ELEMENTS\n"
        "   PLOT       PLOT EXISTING GRID\n   BOUNDARY   DEFINE BOUNDARY NUMBERS\n"
        "   MESH       ADAPT MESH AND DUMP DATA\n";
    const LevelRun unknown = geometry("", "FOO\nEND\n");
    // The deck's end and FOO: at entry the input was still the deck.
    EXPECT_EQ(test::count_of(unknown.terminal, list), 2);
}

TEST_F(GeometryLevels, AFirstCallStartsANewBuildAndLaterCallsContinueIt) {
    csetgeom = {3, 2, 0, 0};
    bostra::ccon = {40, 12, 4, 0};
    bostra::cbcons.NBLINE = 5;
    bostra::trans.ITRANS(7) = 100;
    // PLOT is allowed with elements and calls the grid plot.
    geometry("PLOT\nEND\n", "", 1);
    EXPECT_EQ(plots, (std::vector<std::string>{"graphm 0"}));
    EXPECT_EQ(csetgeom.iblockn, 3);
    EXPECT_EQ(bostra::ccon.NGNOD, 40);
    EXPECT_EQ(bostra::cbcons.NBLINE, 5);
    EXPECT_EQ(bostra::trans.ITRANS(7), 0);  // cleared at every entry
    // That END handed the mesh over: the next call keeps the build as it is.
    EXPECT_EQ(csetgeom.ifl, 1);
    geometry("END\n", "", 1);
    EXPECT_EQ((std::vector<int>{csetgeom.iblockn, csetgeom.iblocke, csetgeom.ifl, bostra::ccon.NGNOD}),
              (std::vector<int>{3, 2, 1, 40}));
    geometry("END\n", "", 0);
    EXPECT_EQ((std::vector<int>{csetgeom.iblockn, csetgeom.iblocke, bostra::ccon.NGNOD, bostra::ccon.NGELEM,
                                bostra::cbcons.NBLINE}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(bostra::ccon.NODPEL, 4);
}

TEST_F(GeometryLevels, TheFirstNodesOfABuildStartFromAnEmptyStore) {
    // A store holding a node of region 2 and a set table in use.
    bostra::init_node_store();
    bostra::cregion();
    bostra::cregio.NREG = 2;
    bostra::cregio.IREG = 2;
    int n = 7;
    bostra::fref(1, 1, 2, n, 2);
    bostra::csetf.NSETS = 4;
    bostra::cgeomtyp.ILINE = 3;
    // NODES with node definitions made keeps them; PLOT there plots the nodes.
    csetgeom.iblockn = 1;
    geometry("NODES\nPLOT\nEND\nEND\n", "");
    n = 0;
    bostra::fref(1, 1, 2, n, 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(bostra::cregio.IREG, 2);
    EXPECT_EQ(plots, (std::vector<std::string>{"graphn 0"}));
    // Without any, the store, the regions, the sets and the curve records start again.
    csetgeom = {};
    geometry("NODES\nEND\nEND\n", "");
    bostra::fref(1, 1, 2, n, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(bostra::cregio.NREG, 1);
    EXPECT_EQ(bostra::cregio.IREG, 1);
    EXPECT_EQ(bostra::cregio.REGNAM(1), "ONE");
    EXPECT_EQ(bostra::csetf.NSETS, 1);
    EXPECT_EQ(bostra::csetf.SETNAM(1), "MESH");
    EXPECT_EQ(bostra::csetf.ISETC, 1);
    EXPECT_EQ(bostra::cgeomtyp.ILINE, 0);
}

// Lines typed into the window; the same lines as cards of the deck are named with their lines
// instead, and the faulty card, which the reader reported, gets no second message either way.
TEST_F(GeometryLevels, MenuModeAnswersAnUnknownLineWithAnErrorUnlessTheReaderDid) {
    const std::vector<std::string> lines = {"FOO", "NODES", "BAR", "1..5", "END", "END"};
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "deck");
        SetUp();
        std::string deck;
        for (const std::string& l : lines) deck += l + "\n";
        test::Project p("case1", typed ? "" : deck);
        bostra::cmode.MODE = 1;
        const test::WindowLines window(typed ? lines : std::vector<std::string>{});
        ffld::window_services().drmenu = [](int) {};
        rt::TerminalRedirect term(test::go_lines(3));
        int first = 1;
        EXPECT_EQ(test::stop_status([&first] { bostra::setgeom(first); }), -1) << term.output();
        rt::units().flush_all();
        const std::string listing = test::read_file("decks/case1.err");
        EXPECT_EQ(test::count_of(listing, "*** UNKNOWN OPTION ***"), typed ? 2 : 0) << listing;
        if (!typed) {
            EXPECT_TRUE(test::in_order(listing, {"*** UNKNOWN COMMAND FOO ***\n LINE 1 OF decks/case1.com: FOO\n",
                                                 "*** UNKNOWN COMMAND BAR ***\n LINE 3 OF decks/case1.com: BAR\n"}))
                << listing;
        }
        EXPECT_TRUE(test::has(listing, "EXTRA DECIMAL POINT")) << listing;
        EXPECT_FALSE(test::has(term.output(), "OPTIONS ARE"));
    }
}

// The calls of the menu reader in TEXT that do not declare finite numbers.
std::vector<std::string> undeclared_reads(const std::string& TEXT) {
    std::vector<std::string> found;
    const std::regex read(R"(\bmenu::read\s*\(([^;]*)\))");
    for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), read); it != std::sregex_iterator(); ++it)
        if ((*it)[1].str().find("Numbers::finite") == std::string::npos) found.push_back((*it)[0].str());
    for (const char* direct : {"ffldin(", "read_answer_card("})
        if (TEXT.find(direct) != std::string::npos) found.push_back(direct);
    return found;
}

// Every level of the mesh generator reads its cards declaring that their numbers build a mesh:
// a card with a number that is not finite is refused before any level sees it.
TEST(GeneratorCards, EveryLevelDeclaresFiniteNumbers) {
    int reads = 0;
    const std::regex kRead(R"(\bmenu::read\s*\()");
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(FE2D_SOURCE_DIR) /
                                                                        "src/bostra/generator")) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = std::regex_replace(text.str(), std::regex(R"(//[^\n]*)"), "");
        EXPECT_EQ(undeclared_reads(code), std::vector<std::string>{}) << e.path();
        reads += static_cast<int>(std::distance(std::sregex_iterator(code.begin(), code.end(), kRead), std::sregex_iterator()));
    }
    EXPECT_GE(reads, 12);
    // The scan catches a read without the declaration, and a card reader called directly.
    EXPECT_EQ(undeclared_reads("(void)menu::read(kSetsMenu);").size(), 1u);
    EXPECT_EQ(undeclared_reads("ffld::ffldin(ffld::cinout.IN, 6, 4, ierr);").size(), 1u);
    EXPECT_TRUE(undeclared_reads("menu::read(kSetsMenu, menu::Numbers::finite);").empty());
}

}  // namespace
