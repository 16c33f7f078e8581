// convrate with a new solve (MODE 1) and the display of the difference: the mesh and its
// solution come back from "files/dump", the post-processing menu shows them, and the run
// ends normally.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "narvel/adaptivity/convergence.hpp"
#include "narvel/solve/solve_fixture.hpp"
#include "narvel/generator/generator.hpp"
#include "support/text_search.hpp"

namespace {

using stest::HpMesh;
using stest::Pt;
using stest::zc;

class ConvrateSolve : public stest::Solve {
protected:
    // dumpsout, convrate's MODE and display answers, dumpsin.
    std::string debug_cards() const override { return "IWS=0\nIWS=1\nIWS=1\nIWS=0\n"; }
};

std::vector<zc> all_values() {
    std::vector<zc> v;
    const auto& ds = narvel::data_structure2D;
    for (int n = 1; n <= ds.NRNODS; ++n) {
        const auto& z = ds.NODES(n).zdofs;
        for (int j = 1; j <= z.cols(); ++j) v.push_back(z(1, j));
    }
    return v;
}

TEST_F(ConvrateSolve, DisplayOfTheDifferenceRestoresTheDumpAndEndsTheRun) {
    HpMesh hp(40, 400);
    hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    material(1, 1, 1.0, 1.0, 0.0);
    material(1, 2, 1.0, 1.0, 0.0);
    narvel::comega.OMEGA = 1.7;
    narvel::cexactem.IPROB = 8;
    stest::set_flags(hp, [](Pt a, Pt b) { return std::abs(a.y) < 1e-12 && std::abs(b.y) < 1e-12 ? 1 : 2; });
    stest::mark_dirichlet();
    std::map<std::pair<int, int>, zc> exact;
    ASSERT_LT(stest::exact_node_values(hp, exact), 1e-11);
    stest::fill_zdofs(exact, zc(123.0, -45.0));
    // The dumped solution differs from the one the solve gives.
    for (auto& [key, v] : exact) narvel::data_structure2D.NODES(key.first).zdofs(1, key.second) = v + zc(0.5, 0.25);
    const std::vector<zc> dumped = all_values();
    {
        rt::TerminalRedirect quiet;
        narvel::dumpsout();
    }
    test::write_file("T4014", "");
    rt::TerminalRedirect term("END\n");
    int status = -2;
    try {
        narvel::convrate();
    } catch (const rt::RunStop& s) {
        status = s.status();
    }
    const std::string out = term.output();
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(test::in_order(out, {" EXACT SOLUTION BY: SET 0, SOLVE, exactEM, IWS=0/1/2", " DISPLAY ZWORK-DS, IWS=0/1 ?",
                                     "OLD or NEW DUMPSIN, IWS=0/1 !!!", "****** I N   R O U T I N E   P O S T ******"}))
        << out;
    EXPECT_FALSE(test::has(out, "IEL,NEL,ERR1,ERR2="));
    // The empty copy takes nothing away: the dumped solution is what the menu showed.
    EXPECT_EQ(all_values(), dumped);
}

}  // namespace
