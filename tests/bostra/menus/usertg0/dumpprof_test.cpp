// The profile dump on small meshes of the data base: the records of the file, the name card,
// the smoothing, and the cases in which no file is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/dumpprof.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/profile_fixture.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace dumpprof_test {

// The flow menu's plot line carries the component (COMP,5) beside the profile's options.
constexpr ffld::Field kComponent[] = {{"COMP", bostra::plotcards::kAnyInteger}};
constexpr ffld::Option kComponentOption[] = {{"COMP", kComponent}};
constexpr auto kFlowDumpOptions = bostra::plotcards::joined<bostra::plotcards::kDrprofOptions, kComponentOption>();

using bostra::cunew;
using Field = std::function<double(double, double)>;

rt::fmat<const double> unew() { return std::as_const(cunew).UNEW.view(); }

// What a dump file holds, read back in free format.
struct Dump {
    int ncurv = 0, n = 0;
    std::vector<double> s, v;
};
Dump read_dump(const std::string& path) {
    std::ifstream in(path);
    Dump d;
    in >> d.ncurv >> d.n;
    d.s.resize(static_cast<std::size_t>(std::max(d.n, 0)));
    d.v.resize(d.s.size());
    for (double& x : d.s) in >> x;
    for (double& x : d.v) in >> x;
    EXPECT_TRUE(in) << path;
    return d;
}

class Dumpprof : public ::testing::Test {
protected:
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;

    // A project whose deck holds the name cards DECK.
    void open(const std::string& deck) {
        term.reset();
        project.reset();
        bostra::reset_run_state();
        project = std::make_unique<test::Project>("case1", deck);
        bostra::csets();
        bostra::cprofs();
        bostra::cdumpprof = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        cunew = {};
        test::fill_crrr();
        term = std::make_unique<rt::TerminalRedirect>(test::go_lines(4));
    }
    void SetUp() override { open(""); }
    void TearDown() override {
        term.reset();
        project.reset();
        bostra::reset_run_state();
    }
    static test::BostraMesh mesh_with(int NX, int NY, const Field& F, test::PointMap MAP = {}) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over(MAP);
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        return mesh;
    }
    static void dump(const std::string& card) {
        EXPECT_TRUE(test::take_declared(card, bostra::plotcards::kDrprofOptions)) << card;
        bostra::dumpprof(unew(), bostra::kMaxDofs, -1);
    }
    bool said(const std::string& text) const { return term->output().find(text) != std::string::npos; }
};

// One element of side length 2 gives 17 points from 0 to 2; two elements 33 (the shared
// corner once); the name is asked for and echoed; the file is closed when the dump returns.
TEST_F(Dumpprof, PointsOfOneAndTwoElements) {
    open("NFILE=ONE\nNFILE=TWO\n");
    // The field is given in the mesh's own unit squares: at arc length s it is 3 - s / 4.
    const auto f = [](double s) { return 3 - s / 4; };
    mesh_with(2, 1, [](double x, double) { return 3 - x / 2; }, test::maps::stretched(2, 1));
    test::make_profile("", {{1, 1}});
    dump("DUMPPROF");
    EXPECT_TRUE(test::in_order(term->output(), {" DUMPPROF: NELCOUNT= 1\n", " SET NFILE = ?\n", "NFILE = ONE"}))
        << term->output();
    EXPECT_FALSE(rt::units().is_open(27));
    Dump d = read_dump("ONE");
    EXPECT_EQ(d.ncurv, 1);
    ASSERT_EQ(d.n, 17);
    for (int k = 0; k < 17; ++k) {
        EXPECT_NEAR(d.s[static_cast<std::size_t>(k)], k / 8.0, 1e-6);
        EXPECT_NEAR(d.v[static_cast<std::size_t>(k)], f(k / 8.0), 1e-6);
    }
    test::make_profile("", {{1, 1}, {2, 1}});
    dump("DUMPPROF");
    d = read_dump("TWO");
    ASSERT_EQ(d.n, 33);
    EXPECT_NEAR(d.s.back(), 4, 1e-6);
    EXPECT_NEAR(d.v.back(), 2, 1e-6);
}

// Seven points: the arc lengths five to a line in E14.6, then the values from a new line.
TEST_F(Dumpprof, RecordsFiveToALine) {
    open("NFILE=SEVEN\n");
    mesh_with(3, 1, [](double x, double) { return 1 + x; });
    test::make_profile("", {{1, 1}, {2, 1}, {3, 1}});
    dump("DUMPPROF,POINT=1");
    const auto lines = test::file_lines("SEVEN");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(std::stoi(lines[0]), 1);
    EXPECT_EQ(std::stoi(lines[1]), 7);
    EXPECT_EQ(lines[2], "   0.000000E+00  0.500000E+00  0.100000E+01  0.150000E+01  0.200000E+01");
    EXPECT_EQ(lines[3], "   0.250000E+01  0.300000E+01");
    EXPECT_EQ(lines[4], "   0.100000E+01  0.150000E+01  0.200000E+01  0.250000E+01  0.300000E+01");
    EXPECT_EQ(lines[5], "   0.350000E+01  0.400000E+01");
}

// Refining the elements along the profile leaves the arc lengths (and a linear field's
// values) as they were.
TEST_F(Dumpprof, RefinementKeepsTheArcLengths) {
    open("NFILE=COARSE\nNFILE=FINE\n");
    const Field f = [](double x, double y) { return 2 * x - y; };
    auto mesh = mesh_with(2, 1, f);
    test::make_profile("", {{1, 1}, {2, 1}, {2, 2}});
    dump("DUMPPROF");
    ASSERT_TRUE(mesh.split4(1));
    int corner = 0;
    for (int e : mesh.active())
        if (mesh.rect(e).x0 == 0 && mesh.rect(e).y0 == 0) corner = e;
    ASSERT_TRUE(mesh.split4(corner));
    test::set_field(mesh, cunew.UNEW.view().col(1), f);
    dump("DUMPPROF");
    const auto coarse = test::file_lines("COARSE"), fine = test::file_lines("FINE");
    EXPECT_EQ(coarse, fine);
    const Dump d = read_dump("FINE");
    ASSERT_EQ(d.n, 49);
    for (std::size_t k = 0; k < d.s.size(); ++k) {
        const double s = d.s[k];
        EXPECT_NEAR(d.v[k], s <= 2 ? 2 * s : 4 - (s - 2), 1e-6) << s;
    }
}

// SMOOTH: the first and last points and all within twice the scale of either end keep their
// values; the kink of |s - 2| is lifted by H times 5/18.
TEST_F(Dumpprof, SmoothingKeepsTheEnds) {
    open("NFILE=SMOOTH\n");
    mesh_with(4, 1, [](double x, double) { return std::abs(x - 2); });
    test::make_profile("", {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    dump("DUMPPROF,SMOOTH=0.5");
    EXPECT_TRUE(said(" SMOOTHING ..."));
    const Dump d = read_dump("SMOOTH");
    ASSERT_EQ(d.n, 65);
    for (std::size_t k = 0; k < d.s.size(); ++k) {
        const double s = d.s[k];
        if (s < 1 || s > 3) {
            EXPECT_NEAR(d.v[k], std::abs(s - 2), 1e-6) << s;
        }
        if (std::abs(s - 2) < 1e-9) {
            EXPECT_NEAR(d.v[k], 0.5 * 5 / 18, 0.01);
        }
    }
}

// A NO-RESET dump keeps the point count of the previous one; the first dump of a run starts
// from 17 whatever its card says.
TEST_F(Dumpprof, NoResetKeepsThePointCount) {
    open("NFILE=A\nNFILE=B\nNFILE=C\n");
    mesh_with(1, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}});
    bostra::cdumpprof.s.numpnt = 3;
    dump("DUMPPROF,NO-RESET");
    EXPECT_EQ(read_dump("A").n, 17);
    dump("DUMPPROF,POINT=2");
    dump("DUMPPROF,NO-RESET");
    EXPECT_EQ(read_dump("C").n, 5);
}

// No file without a profile, with an empty chain, after a failing element walk, beyond 300
// elements or beyond 1000 points; the name card is then not read.
TEST_F(Dumpprof, NoFileWhenTheProfileCannotBeWalked) {
    open("NFILE=GOOD\n");
    mesh_with(151, 1, [](double x, double) { return x; });
    std::vector<std::pair<int, int>> many, wide;
    for (int e = 1; e <= 151; ++e) many.push_back({e, 1});
    for (int e = 1; e <= 151; ++e) many.push_back({e, 3});
    for (int e = 1; e <= 70; ++e) wide.push_back({e, 1});
    struct Case {
        std::string name;
        std::function<void()> profile;
        std::string card, said;
    };
    const std::vector<Case> cases{
        {"none", [] { bostra::cprofs(); }, "DUMPPROF", "** NO CURRENT PROFILE **"},
        {"empty chain", [] { test::make_profile("", {}); }, "DUMPPROF", "** NO CURRENT PROFILE **"},
        {"bad side", [] { test::make_profile("", {{1, 1}, {2, 0}}); }, "DUMPPROF",
         "WRONG SIDE NUMBER ON INPUT TO SEARCH1"},
        {"302 elements", [&] { test::make_profile("", many); }, "DUMPPROF,POINT=1", " DUMPPROF: nelcount too big"},
        {"over 1000 points", [&] { test::make_profile("", wide); }, "DUMPPROF", "MORE THAN 1000 POINTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.profile();
        term->clear_output();
        term->feed(test::go_lines(2));
        dump(c.card);
        EXPECT_TRUE(said(c.said)) << term->output();
        EXPECT_FALSE(said("SET NFILE"));
    }
    // The name card is still there for a dump that works.
    test::make_profile("", {{1, 1}});
    dump("DUMPPROF");
    EXPECT_EQ(read_dump("GOOD").n, 17);
}

// Names of the run's own files, and names that are not plain file names, are refused.
TEST_F(Dumpprof, RefusedNames) {
    const std::vector<std::string> names{"TAPE1", "TAPE2", "FOR50", "for50"};
    std::string deck;
    for (const auto& n : names) deck += "NFILE=" + n + "\n";
    open(deck);
    mesh_with(1, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}});
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        term->clear_output();
        term->feed("go\n");
        dump("DUMPPROF");
        EXPECT_TRUE(said("IS A FILE OF THE RUN - NO FILE WRITTEN")) << term->output();
    }
    EXPECT_FALSE(std::filesystem::exists("TAPE1"));
    EXPECT_FALSE(std::filesystem::exists("TAPE2"));
    EXPECT_FALSE(std::filesystem::exists("FOR50"));
    struct Case {
        std::string name;
        bool allowed;
    };
    for (const Case& c : {Case{".", false}, Case{"..", false}, Case{"A/B", false}, Case{"", false},
                          Case{"config.sys", false}, Case{"Tape2", false}, Case{"PROF1", true}}) {
        term->feed("go\n");
        EXPECT_EQ(bostra::dump_name_allowed(c.name), c.allowed) << c.name;
    }
}

// A deck card without NFILE ends the run (the reader's rule for decks), writing no file.
TEST_F(Dumpprof, MissingNameCardInADeck) {
    open("NAME=X\n");
    mesh_with(1, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}});
    EXPECT_EQ(test::stop_status([] { dump("DUMPPROF"); }), 1);
    EXPECT_TRUE(said("MISSING DATA, NAME: ")) << term->output();
    EXPECT_FALSE(std::filesystem::exists("X"));
}

// The flow run's services reach the dump.
TEST_F(Dumpprof, InstalledInTheFlowServices) {
    open("NFILE=FLOW\n");
    mesh_with(1, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}});
    bostra::flow_services() = {};
    bostra::install_usertg0_services();
    ASSERT_TRUE(test::take_declared("DUMPPROF,COMP,5", kFlowDumpOptions));
    bostra::flow_services().dumpprof(unew(), -1);
    EXPECT_EQ(read_dump("FLOW").n, 17);
    bostra::flow_services() = {};
}

}  // namespace dumpprof_test
