// wrtsol: the element vectors of the solution in the error listing, six values a line, the new
// solution only while the node routines fill both arrays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::celem;
using bostra::cnode;
using bostra::cnu;
using rt::fmt::E;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The chain values of the node at position K of element NEL (its own row), for component k.
std::vector<double> chain(int NEL, int K, int k, bool old) {
    const int nick = celem.nick(K, NEL);
    std::vector<double> v;
    for (int L = cnode.NADRES(nick / 100); L != 0; L = cnu.NU(L))
        v.push_back(old ? bostra::cuold.UOLD(L, k) : bostra::cunew.UNEW(L, k));
    return v;
}

// One write of "(1x,(6e15.6))".
std::vector<std::string> write6(const std::vector<double>& v) {
    std::vector<std::string> out;
    std::string l = " ";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0 && i % 6 == 0) out.push_back(l), l.clear();
        l += E(v[i], 15, 6);
    }
    out.push_back(l);
    return out;
}

TEST(Wrtsol, WritesEachElementVectorNodeByNode) {
    bostra::reset_run_state();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    test::fill_crrr();
    test::Project p("case1", "");
    // 1 | 2 with element 2 cut across: element 1 is whole, elements 3 and 4 hang on it.
    auto mesh = test::BostraMesh::rectangle(2, 1, {3, 4});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(2, 1));
    bostra::ceqsys.NREQNS = 2;
    for (int L = 1; L <= 8000; ++L)
        for (int k = 1; k <= 4; ++k) {
            bostra::cuold.UOLD(L, k) = 0.25 * L + k;
            bostra::cunew.UNEW(L, k) = -0.5 * L - k;
        }
    for (int idec : {0, 1}) {
        SCOPED_TRACE(idec);
        bostra::cdec.IDEC = idec;
        rt::units().flush_all();
        const std::size_t before = test::read_file("decks/case1.err").size();
        bostra::wrtsol(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        rt::units().flush_all();
        const std::string text = test::read_file("decks/case1.err").substr(before);
        const std::vector<std::string> got = lines_of(text);
        // Element 1, in full: vertices, then the four sides (two values each), then the
        // interior (nine values: six and three).
        std::vector<std::string> want = {"", "", "   SOLUTION IN ELEMENT #   1"};
        for (bool old : {true, false}) {
            if (!old && idec == 0) break;
            want.push_back(old ? "     THE OLD SOLUTION = " : "     THE NEW SOLUTION = ");
            for (int k = 1; k <= 2; ++k) {
                want.push_back("   " + std::to_string(k) + " COMPONENT :");
                std::vector<double> vertices;
                for (int K = 1; K <= 4; ++K) vertices.push_back(chain(1, K, k, old)[0]);
                for (const auto& l : write6(vertices)) want.push_back(l);
                for (int K = 5; K <= 9; ++K)
                    for (const auto& l : write6(chain(1, K, k, old))) want.push_back(l);
            }
        }
        ASSERT_GE(got.size(), want.size());
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(want.size())), want);
        // The elements in tree order, each two components of a vertex line, a line per side and
        // two interior lines.
        EXPECT_TRUE(test::in_order(text, {"#   1\n", "#   3\n", "#   4\n"}));
        EXPECT_EQ(test::count_of(text, "THE NEW SOLUTION"), idec == 1 ? 3 : 0);
        EXPECT_EQ(got.size(), 3u * (3 + static_cast<std::size_t>(idec + 1) * (1 + 2 * (1 + 1 + 4 + 2))));
    }
}

}  // namespace
