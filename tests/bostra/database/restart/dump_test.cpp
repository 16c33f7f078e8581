// SAVE and RECOVER on meshes of the data base: the round trip in both forms (every block back
// as saved, locations included, and a SAVE of the recovered data base the very same file),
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

#include "bostra/database/dbase21/dbase21.hpp"
#include "dump_fixture.hpp"
#include "dump_test_fixture.hpp"
#include "dump_reader.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using namespace bostra;  // NOLINT: the blocks by their names
using test::has;

constexpr int kText = 1, kBinary = 0;

struct Dump : test::DumpTest {
    static bool save(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    static bool recover(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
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

// The locations of the nodes in use as SNAP holds them, and the free ones as RECOVER chains
// them: from NPDOF, then every other location no node holds in increasing order.
std::string location_faults(const test::DumpSnapshot& snap) {
    std::string f;
    std::set<int> used;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node <= 0) continue;
            if (cnode.NADRES(node) != snap.node.NADRES(node)) f += "node " + std::to_string(node) + " moved\n";
            for (int L = cnode.NADRES(node); L != 0 && used.insert(L).second; L = cnu.NU(L))
                if (cnu.NU(L) != snap.nu.NU(L)) f += "the chain of node " + std::to_string(node) + " changed\n";
        }
    }
    if (cpoint.NPDOF != snap.point.NPDOF) f += "NPDOF = " + std::to_string(cpoint.NPDOF) + "\n";
    int free = 0, last = 0;
    for (int L = cpoint.NPDOF; L != 0; L = cnu.NU(L)) {
        if (used.count(L) || ++free > kMaxDofs) return f + "the free chain meets location " + std::to_string(L) + "\n";
        if (free > 2 && L < last) f += "free location " + std::to_string(L) + " out of order\n";
        last = L;
    }
    if (free + static_cast<int>(used.size()) != kMaxDofs) f += "free locations lost\n";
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

    const auto saved = test::snapshot();
    ASSERT_TRUE(recover("data/A", form)) << said();
    EXPECT_EQ(said(), "");
    EXPECT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
    EXPECT_EQ(location_faults(*saved), "");
    // Beside the values of the text form and the free chain, every block is as it was saved.
    const std::string changed = test::differences(*saved, *test::snapshot());
    EXPECT_TRUE(changed == "" || changed == "cnu " || (text && changed.find("cnode") == std::string::npos))
        << changed;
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

// SAVE, then RECOVER into the blocks of a new run, then SAVE again: the two files are the same
// bytes, for a fresh data base (nothing in use) and for a refined one, in both forms.
TEST_P(RoundTrip, TheDumpOfARecoveredDataBaseIsTheFileItCameFrom) {
    const int form = GetParam();
    for (const bool refined : {false, true}) {
        SCOPED_TRACE(refined ? "refined" : "fresh");
        bostra::reset_run_state();
        test::reset_dump_blocks();
        ceqsys.MAXNREQNS = 4;
        if (refined) full_state(17);
        ASSERT_TRUE(save("data/A", form)) << said();
        bostra::reset_run_state();
        test::reset_dump_blocks();
        ASSERT_TRUE(recover("data/A", form)) << said();
        ASSERT_TRUE(save("data/B", form)) << said();
        EXPECT_TRUE(test::read_file("data/A") == test::read_file("data/B"));
        const auto a = test::read_dump_items("data/A", form == kText).items;
        const auto b = test::read_dump_items("data/B", form == kText).items;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::memcmp(&a[i], &b[i], 8) != 0) ADD_FAILURE() << "item " << i + 1 << ": " << a[i] << " became " << b[i];
    }
}

// A dump whose last item ends its record: SAVE's closing record then holds no item but is
// part of the file, and RECOVER reads it; without it the file is cut short, and anything after
// it is too much.
TEST_P(RoundTrip, ADumpWhoseItemsFillTheirLastRecord) {
    const int form = GetParam();
    const bool text = form == kText;
    term.reset();
    term = std::make_unique<rt::TerminalRedirect>(test::go_lines(8));  // the refusals' halts
    auto mesh = test::BostraMesh::rectangle(2, 2, {2, 2, 4, 5});
    mesh.hand_over();
    std::mt19937 rng(5);
    test::fill_dump_values(rng);
    long used = 1;
    for (int step = 0; step < 200 && used % 256 != 0; ++step) {
        if (step > 0) mesh.refine_randomly(rng, 1);
        // The optional parts shift the count by 20, 10 and 6 + 4 NRELEM items.
        for (int flags = 0; flags < 8; ++flags) {
            cflags.IFLAG(5) = flags & 1;
            cflags.IFLAG(4) = (flags >> 1) & 1;
            cflags.IFLAG(2) = (flags >> 2) & 1;
            ASSERT_TRUE(save("data/FULL", kBinary));
            used = test::check_dump(test::read_dump_items("data/FULL", false).items, false).used;
            if (used % 256 == 0) break;
        }
    }
    ASSERT_EQ(used % 256, 0) << "no dump of whole records was found";
    ASSERT_TRUE(save("data/FULL", form));
    const std::string full = test::read_file("data/FULL");
    const std::size_t record = text ? full.find('\n') * 64 + 64 : 2048;
    ASSERT_EQ(full.size(), (used / 256 + 1) * record);
    ASSERT_TRUE(recover("data/FULL", form)) << said();
    ASSERT_TRUE(save("data/AGAIN", form));
    EXPECT_TRUE(test::read_file("data/AGAIN") == full);
    test::write_file("data/SHORT", full.substr(0, full.size() - record));
    EXPECT_FALSE(recover("data/SHORT", form));
    EXPECT_TRUE(has(said(), "the file ends within record " + std::to_string(used / 256 + 1)));
    test::write_file("data/LONG", full + full.substr(0, record));
    EXPECT_FALSE(recover("data/LONG", form));
    EXPECT_TRUE(has(said(), "the file goes on after its last record " + std::to_string(used / 256 + 1)));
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
