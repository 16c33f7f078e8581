// SAVE and RECOVER on meshes of the data base: the round trip in both forms (locations
// renumbered in order of first appearance, every block back bit for bit after one pass),
// the parts of the file checked by the tests' own reader, the small cases (one element, a node
// of four elements, no optional blocks, components above MAXNREQNS), the refusals of RECOVER
// and the failures of SAVE that must leave everything as it was, the text layout of a value,
// and the ring store.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "bostra/dbase21/dbase21.hpp"
#include "dump_fixture.hpp"
#include "dump_reader.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "support/bostra_blocks.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using namespace bostra;  // NOLINT: the blocks by their names
using test::has;

constexpr int kText = 1, kBinary = 0;

struct Dump : ::testing::Test {
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;
    void SetUp() override {
        project = std::make_unique<test::Project>("case1");
        term = std::make_unique<rt::TerminalRedirect>();
        test::reset_bostra_blocks();
        test::reset_dump_blocks();
        ceqsys.MAXNREQNS = 4;
    }
    void TearDown() override {
        term.reset();
        project.reset();
    }
    static bool save(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    static bool recover(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    std::string said() {
        const std::string s = term->output();
        term->clear_output();
        return s;
    }
};

// The mesh of the round trips: an L refined at random, node orders 1 to 8, so that it has
// hanging vertices, constrained mid-sides of orders 2 to 8 and of order 1 (0), and anisotropic
// families; values in everything.
test::BostraMesh full_state(std::uint32_t seed) {
    auto mesh = test::BostraMesh::lshape(2, {2, 2, 8, seed});
    mesh.hand_over();
    std::mt19937 rng(seed);
    mesh.refine_randomly(rng, 30);
    test::fill_dump_values(rng);
    return mesh;
}

// What a node holds, by node number: its coordinates and its values in chain order.
std::map<int, std::vector<double>> nodes_in_use() {
    std::map<int, std::vector<double>> m;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node <= 0 || m.count(node)) continue;
            auto& v = m[node];
            v = {cnode.XNODE(1, node), cnode.XNODE(2, node)};
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L))
                for (int c = 1; c <= ceqsys.MAXNREQNS; ++c) v.push_back(cuold.UOLD(L, c)), v.push_back(cunew.UNEW(L, c));
        }
    }
    return m;
}

// The active elements and their nicknames in walk order.
std::vector<std::vector<int>> elements() {
    std::vector<std::vector<int>> e;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        std::vector<int> r{NEL};
        for (int k = 1; k <= 9; ++k) r.push_back(celem.nick(k, row));
        e.push_back(r);
    }
    return e;
}

// The locations as RECOVER must number them: 1, 2, 3, ... along the chains of the nodes in
// order of their first appearance in the walk, then the free ones chained in order to 8000.
std::string renumbering_faults() {
    std::string f;
    std::set<int> seen;
    int next = 1;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node <= 0 || !seen.insert(node).second) continue;
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L))
                if (L != next++) f += "node " + std::to_string(node) + " has location " + std::to_string(L) + "\n";
        }
    }
    if (cpoint.NPDOF != next) f += "NPDOF = " + std::to_string(cpoint.NPDOF) + ", expected " + std::to_string(next) + "\n";
    for (int L = next; L < kMaxDofs; ++L)
        if (cnu.NU(L) != L + 1) return f + "free location " + std::to_string(L) + " is not chained to the next\n";
    if (cnu.NU(kMaxDofs) != 0) f += "NU(8000) is not 0\n";
    return f;
}

bool near14(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-13 * std::fabs(b[i]))) return false;
    return true;
}

class RoundTrip : public Dump, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, EveryBlockComesBackAndASecondPassIsExact) {
    const int form = GetParam();
    const bool text = form == kText;
    auto mesh = full_state(11);
    ASSERT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
    // Hanging nodes of every kind are in the mesh.
    std::set<int> marks;
    for (const auto& e : elements())
        for (std::size_t k = 1; k < e.size(); ++k)
            if (e[k] < 0) marks.insert(e[k]);
    ASSERT_TRUE(marks.count(-1));
    ASSERT_GE(marks.size(), 3u);
    const auto nodes_before = nodes_in_use();
    const auto elements_before = elements();

    ASSERT_TRUE(save("data/A", form)) << said();
    auto a = test::read_dump_items("data/A", text);
    EXPECT_EQ(a.faults, "");
    const auto ra = test::check_dump(a.items, text);
    EXPECT_EQ(ra.faults, "");
    EXPECT_EQ(ra.elements, cdata.NRELEM);

    ASSERT_TRUE(recover("data/A", form)) << said();
    EXPECT_EQ(said(), "");
    EXPECT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
    EXPECT_EQ(renumbering_faults(), "");
    EXPECT_EQ(elements(), elements_before);
    const auto nodes_after = nodes_in_use();
    ASSERT_EQ(nodes_after.size(), nodes_before.size());
    for (const auto& [node, v] : nodes_before) {
        if (text) {
            EXPECT_TRUE(near14(nodes_after.at(node), v)) << "node " << node;
        } else {
            EXPECT_EQ(std::memcmp(nodes_after.at(node).data(), v.data(), v.size() * 8), 0) << "node " << node;
        }
    }
    const auto snap = test::snapshot();

    // The second pass: every table equal bit for bit, and the file a third save writes.
    ASSERT_TRUE(save("data/B", form));
    auto b = test::read_dump_items("data/B", text);
    EXPECT_EQ(b.faults, "");
    // Exact: the values in memory are the ones the text holds.
    EXPECT_EQ(test::check_dump(b.items, /*text=*/false).faults, "");
    ASSERT_TRUE(recover("data/B", form));
    EXPECT_EQ(test::differences(*snap, *test::snapshot()), "");
    ASSERT_TRUE(save("data/C", form));
    EXPECT_TRUE(test::read_file("data/B") == test::read_file("data/C"));
}

INSTANTIATE_TEST_SUITE_P(BothForms, RoundTrip, ::testing::Values(kBinary, kText),
                         [](const auto& i) { return i.param == kText ? std::string("Text") : std::string("Unformatted"); });

// One initial element: part 12 holds its nine nicknames and then each of its nine nodes once,
// in position order.
TEST_F(Dump, OneElementWritesItsNineNodesOnce) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {2, 2});
    mesh.hand_over();
    std::mt19937 rng(3);
    test::fill_dump_values(rng);
    ASSERT_TRUE(save("data/ONE", kBinary));
    const auto r = test::check_dump(test::read_dump_items("data/ONE", false).items, false);
    EXPECT_EQ(r.faults, "");
    EXPECT_EQ(r.elements, 1);
    std::vector<std::pair<int, int>> expected;
    for (int k = 1; k <= 9; ++k) expected.emplace_back(1, celem.nick(k, 1) / 100);
    EXPECT_EQ(r.writes, expected);
}

// The node in the middle of a 2 x 2 mesh belongs to four elements and is written once, with
// the first of them in the walk; every node is written once.
TEST_F(Dump, ANodeOfFourElementsIsWrittenOnceWithTheFirst) {
    auto mesh = test::BostraMesh::rectangle(2, 2, {3, 3});
    mesh.hand_over();
    std::mt19937 rng(4);
    test::fill_dump_values(rng);
    ASSERT_TRUE(save("data/FOUR", kBinary));
    const auto r = test::check_dump(test::read_dump_items("data/FOUR", false).items, false);
    EXPECT_EQ(r.faults, "");
    const int centre = mesh.vertex_node(1, 1);
    int times = 0, with = 0;
    std::set<int> nodes;
    for (const auto& [e, node] : r.writes) {
        nodes.insert(node);
        if (node == centre) ++times, with = e;
    }
    EXPECT_EQ(times, 1);
    EXPECT_EQ(with, 1);
    EXPECT_EQ(nodes.size(), r.writes.size());
    EXPECT_EQ(static_cast<int>(nodes.size()), cdata.NRNODE);
}

// With words 2, 4 and 5 of cflags 0 the file ends after the six flags (the reader checks
// that nothing follows them in the last record), and RECOVER reads it.
TEST_F(Dump, WithoutOptionalBlocksTheFileEndsAfterTheFlags) {
    for (int form : {kBinary, kText}) {
        auto mesh = test::BostraMesh::rectangle(2, 1, {2, 2});
        mesh.hand_over();
        std::mt19937 rng(5);
        test::fill_dump_values(rng);
        cflags.IFLAG = {};
        cflags.IFLAG(1) = 1, cflags.IFLAG(3) = 1, cflags.IFLAG(6) = 9;
        ASSERT_TRUE(save("data/F", form));
        const auto items = test::read_dump_items("data/F", form == kText).items;
        const auto r = test::check_dump(items, form == kText);
        EXPECT_EQ(r.faults, "");
        EXPECT_EQ(items[static_cast<std::size_t>(r.used - 1)], 9.0);  // cflags(6) is the last item
        ASSERT_TRUE(recover("data/F", form));
        EXPECT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
    }
}

// Components above MAXNREQNS are not in the file: RECOVER leaves them as they are.
TEST_F(Dump, ComponentsAboveMaxnreqnsStayAsTheyAre) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {2, 2});
    mesh.hand_over();
    std::mt19937 rng(6);
    test::fill_dump_values(rng);
    ceqsys.MAXNREQNS = 2;
    ASSERT_TRUE(save("data/M2", kBinary));
    EXPECT_EQ(test::check_dump(test::read_dump_items("data/M2", false).items, false).faults, "");
    for (int L = 1; L <= kMaxDofs; ++L) cuold.UOLD(L, 3) = 7.0, cunew.UNEW(L, 4) = -7.0;
    ASSERT_TRUE(recover("data/M2", kBinary));
    for (int L = 1; L <= kMaxDofs; L += 97) {
        EXPECT_EQ(cuold.UOLD(L, 3), 7.0);
        EXPECT_EQ(cunew.UNEW(L, 4), -7.0);
    }
}

// A value in the text form: E22.14, four to a line after one blank; a three-digit exponent
// keeps its E and gives up the leading zero, so fields never run together.
TEST(DumpText, ValuesInE22_14) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1.0, "  0.10000000000000E+01"},
        {-32000.0, " -0.32000000000000E+05"},
        {0.0, "  0.00000000000000E+00"},
        {-0.0, " -0.00000000000000E+00"},
        {1.0 / 3.0, "  0.33333333333333E+00"},
        {2.0 / 3.0, "  0.66666666666667E+00"},
        {9.999999999999999e99, " 0.10000000000000E+101"},
        {1e100, " 0.10000000000000E+101"},
        {-2.5e250, " -.25000000000000E+251"},
        {1e-300, " 0.10000000000000E-299"},
        {-1e-100, " -0.10000000000000E-99"},
    };
    for (const auto& c : cases) EXPECT_EQ(bostra::dump_e22(c.v), c.text) << c.v;
}

}  // namespace
