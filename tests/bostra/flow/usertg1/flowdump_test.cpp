// The flow dumps TAPE1 and TAPE2: round trips in both forms on refined meshes of every order
// (checked item by item by the tests' own checker), the renumbering of the locations, nodes
// without locations, two dumps of one mesh read side by side, the conversion between the
// forms, and the files a reader must refuse without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg1/flowdump.hpp"
#include "dump_fixture.hpp"
#include "dump_test_fixture.hpp"
#include "dump_reader.hpp"
#include "flow_dump_reader.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/e_format_reference.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace flowdump_test {

using namespace bostra;  // NOLINT: the blocks by their names

constexpr int kText = 1, kBinary = 0;
const char* const kWarning = "   *** WARNING ***  NEW VERSION OF DUMPIN !!!";
const char* const kTooLarge = " THE STORED DATA TOO LARGE - STOP IN DUMPIN";

struct FlowDump : test::DumpTest {
    static void out(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        dumpout3(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    static void in(const std::string& name, int form, int ICU = kMaxDofs) {
        ciunfor.IUNFOR = form;
        dumpin3(cuold.UOLD.view(), cunew.UNEW.view(), ICU, name);
    }
};

// Makes the random values of fill_dump_values a state a flow run can write: TIME and DT not
// negative, the densities at the vertices (their first locations) those of a gas. The other
// values keep their extremes.
void physical_state() {
    ctime_.TIME = std::fabs(ctime_.TIME);
    ctime_.DT = std::fabs(ctime_.DT);
    int NEL = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 4; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node < 1 || cnode.NADRES(node) == 0) continue;
            for (double* rho : {&cuold.UOLD(cnode.NADRES(node), 1), &cunew.UNEW(cnode.NADRES(node), 1)})
                if (!(*rho >= 1.0e-30)) *rho = 1 + std::fabs(*rho);
        }
    }
}

// A data base without a mesh, as a conversion run may have it: the reader has nothing to compare
// the dump with, and everything it holds afterwards comes from the file.
void forget_mesh() {
    cdata = {};
    ctree = {};
    celem = {};
    cnode = {};
    cnu = {};
    cpoint = {};
}

// An L refined at random, node orders up to 8: hanging vertices, constrained mid-sides of
// every order, anisotropic families; different random values in UOLD and UNEW everywhere.
test::BostraMesh flow_state(std::uint32_t seed) {
    auto mesh = test::BostraMesh::lshape(2, {2, 2, 8, seed});
    mesh.hand_over();
    std::mt19937 rng(seed);
    mesh.refine_randomly(rng, 30);
    test::fill_dump_values(rng);
    physical_state();
    return mesh;
}

// What each node in use holds, by node number: coordinates, then per location of its chain
// the four components of U (UOLD when OLD, else UNEW).
std::map<int, std::vector<double>> node_values(bool old) {
    std::map<int, std::vector<double>> m;
    walk_nodes([&](int node) {
        auto& v = m[node];
        v = {cnode.XNODE(1, node), cnode.XNODE(2, node)};
        for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L))
            for (int c = 1; c <= 4; ++c) v.push_back(old ? cuold.UOLD(L, c) : cunew.UNEW(L, c));
    });
    return m;
}

bool same_values(const std::map<int, std::vector<double>>& a, const std::map<int, std::vector<double>>& b, bool text) {
    if (a.size() != b.size()) return false;
    for (const auto& [node, va] : a) {
        const auto it = b.find(node);
        if (it == b.end() || it->second.size() != va.size()) return false;
        for (std::size_t i = 0; i < va.size(); ++i) {
            const double x = va[i], y = it->second[i];
            if (text ? !(std::fabs(x - y) <= 1e-13 * std::fabs(y)) : std::memcmp(&x, &y, sizeof x) != 0) return false;
        }
    }
    return true;
}

// Locations numbered 1, 2, ... in the order of the walk (elements, slots, chains), the rest
// chained free in increasing order from NPDOF up to 8000.
std::string numbering_faults() {
    std::string f;
    int next = 1;
    std::vector<char> seen(kMaxNodes + 1, 0);
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node <= 0 || seen[static_cast<std::size_t>(node)]) continue;
            seen[static_cast<std::size_t>(node)] = 1;
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L))
                if (L != next++) f += "node " + std::to_string(node) + " has location " + std::to_string(L) + "\n";
        }
    }
    if (cpoint.NPDOF != next) f += "NPDOF = " + std::to_string(cpoint.NPDOF) + ", not " + std::to_string(next) + "\n";
    for (int L = next; L < kMaxDofs; ++L)
        if (cnu.NU(L) != L + 1) return f + "free location " + std::to_string(L) + " is not chained to the next\n";
    if (cnu.NU(kMaxDofs) != 0) f += "the free chain does not end at 8000\n";
    return f;
}

// The items of a direct-access dump, and writing them back as one.
std::vector<double> items_of(const std::string& path) { return test::read_dump_items(path, false).items; }
void write_items(const std::string& path, std::vector<double> v) {
    v.resize((v.size() + 255) / 256 * 256, 0.0);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
}

// Item numbers (0-based) of the table for the data base in memory.
long item_nrelem() { return 4 + 2 + 16 + 1; }
long item_nrelin() { return item_nrelem() + 1; }
long item_neig() { return item_nrelem() + 5 + cdata.nrelin + 5L * kMaxTre; }
long item_first_element() { return item_neig() + 4L * cdata.nrelin + 3 + kMaxNodes; }

class FlowRoundTrip : public FlowDump, public ::testing::WithParamInterface<int> {};

TEST_P(FlowRoundTrip, TheStateComesBackRenumberedAndASecondPassIsCanonical) {
    const int form = GetParam();
    const bool text = form == kText;
    flow_state(7);
    out("TAPE1", form);
    {
        const auto items = test::read_dump_items("TAPE1", text);
        ASSERT_EQ(items.faults, "");
        const auto r = test::check_flow_dump(items.items, text, cuold.UOLD.view(), cunew.UNEW.view());
        EXPECT_EQ(r.faults, "");
    }
    const auto old_values = node_values(true), new_values = node_values(false);
    ASSERT_NE(numbering_faults(), "");  // the builder's numbering is not the reader's
    const test::DumpSnapshot before;
    cuold = {};
    cunew = {};
    ctime_ = {};
    forget_mesh();
    in("TAPE1", form);
    EXPECT_NE(said().find(kWarning), std::string::npos);
    EXPECT_EQ(std::memcmp(&cdata, &before.data, sizeof cdata), 0);
    EXPECT_EQ(std::memcmp(&ctree, &before.tree, sizeof ctree), 0);
    EXPECT_EQ(std::memcmp(&celem, &before.elem, sizeof celem), 0);
    EXPECT_EQ(cpoint.NPNOD, before.point.NPNOD);
    EXPECT_EQ(cpoint.NPFAM, before.point.NPFAM);
    EXPECT_TRUE(same_values(node_values(true), old_values, text));
    EXPECT_TRUE(same_values(node_values(false), new_values, text));
    if (text) {
        EXPECT_NEAR(ctime_.TIME, before.time, 1e-13 * std::fabs(before.time));
    } else {
        EXPECT_EQ(ctime_.TIME, before.time);
        EXPECT_EQ(ctime_.DT, before.dt);
    }
    EXPECT_EQ(numbering_faults(), "");
    // Write, read, write, read, write: after the first read the files are the same.
    out("TAPE2", form);
    in("TAPE2", form);
    out("TAPE1", form);
    in("TAPE1", form);
    out("TAPE2", form);
    EXPECT_EQ(test::file_bytes("TAPE1"), test::file_bytes("TAPE2"));
    const auto r = test::check_flow_dump(test::read_dump_items("TAPE2", text).items, text, cuold.UOLD.view(),
                                         cunew.UNEW.view());
    EXPECT_EQ(r.faults, "");
}

INSTANTIATE_TEST_SUITE_P(BothForms, FlowRoundTrip, ::testing::Values(kBinary, kText),
                         [](const auto& p) { return p.param == kText ? std::string("Text") : std::string("Binary"); });

TEST_F(FlowDump, ASharedNodeIsWrittenOnceANodeWithoutLocationsAtEverySlot) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {2, 2});
    mesh.hand_over();
    std::mt19937 rng(3);
    test::fill_dump_values(rng);
    physical_state();
    // The vertex node shared by both elements: slot 2 of element 1, slot 1 of element 2.
    int row = 0;
    findno(1, row);
    const int shared = celem.nick(2, row) / 100;
    findno(1, row);
    const int lonely = celem.nick(3, row) / 100;  // also shared: top middle vertex
    cnode.NADRES(lonely) = 0;
    cdata.nrdof -= 1;  // its location is no longer counted
    out("TAPE1", kBinary);
    const auto r = test::check_flow_dump(items_of("TAPE1"), false, cuold.UOLD.view(), cunew.UNEW.view());
    EXPECT_EQ(r.faults, "");
    int shared_writes = 0, lonely_writes = 0;
    for (const auto& [el, node] : r.writes) shared_writes += node == shared, lonely_writes += node == lonely;
    EXPECT_EQ(shared_writes, 1);
    EXPECT_EQ(lonely_writes, 2);
    const double x = cnode.XNODE(1, lonely), y = cnode.XNODE(2, lonely);
    forget_mesh();
    in("TAPE1", kBinary);
    EXPECT_EQ(cnode.NADRES(lonely), 0);
    EXPECT_EQ(cnode.XNODE(1, lonely), x);
    EXPECT_EQ(cnode.XNODE(2, lonely), y);
    EXPECT_EQ(numbering_faults(), "");
}

// Mode 4: TAPE1 written in the builder's numbering, TAPE2 after a read (another numbering)
// with other values; both read into one numbering.
TEST_F(FlowDump, TwoDumpsOfOneMeshReadIntoOneNumbering) {
    flow_state(11);
    out("TAPE1", kBinary);
    const auto first = node_values(false);
    in("TAPE1", kBinary);
    std::mt19937 rng(99);
    for (int L = 1; L <= kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) cunew.UNEW(L, c) = test::wide(rng, 5);
    physical_state();
    const auto second = node_values(false);
    out("TAPE2", kBinary);
    cuold = {};
    cunew = {};
    ciunfor.IUNFOR = kBinary;
    dumpin4(cunew.UNEW.view(), icolu.ICOLU, "TAPE1");
    dumpin4(cuold.UOLD.view(), icolu.ICOLU, "TAPE2");
    EXPECT_TRUE(same_values(node_values(false), first, false));
    EXPECT_TRUE(same_values(node_values(true), second, false));
    EXPECT_EQ(numbering_faults(), "");
}

TEST_F(FlowDump, DirectToTextToDirectReadsIntoTheSameDataBase) {
    flow_state(5);
    out("TAPE1", kBinary);
    in("TAPE1", kBinary);
    const auto values = node_values(true), news = node_values(false);
    const test::DumpSnapshot canonical;
    out("TAPE2", kText);  // IUNFOR 2: direct access in, text out
    std::filesystem::rename("TAPE2", "TAPE1");
    in("TAPE1", kText);  // IUNFOR 1: text in, direct access out
    out("TAPE2", kBinary);
    in("TAPE2", kBinary);
    EXPECT_EQ(std::memcmp(&cnu, &canonical.nu, sizeof cnu), 0);
    EXPECT_EQ(std::memcmp(&cnode.NADRES, &canonical.node.NADRES, sizeof cnode.NADRES), 0);
    EXPECT_TRUE(same_values(node_values(true), values, true));
    EXPECT_TRUE(same_values(node_values(false), news, true));
}

// The text dump of a step is, byte for byte, the reference formatter's lines (printf's
// "%.*e", as the dumps were written before) of the items of the direct-access dump of the same
// state; a restart from it writes the same bytes again.
TEST_F(FlowDump, ATextDumpIsTheReferenceLinesOfItsItemsAndARestartWritesItAgain) {
    flow_state(11);
    out("TAPE1", kBinary);
    in("TAPE1", kBinary);  // the numbering a restart gives
    out("TAPE1", kBinary);
    out("TAPE2", kText);
    const std::string text = test::read_file("TAPE2");
    const std::string bytes = test::read_file("TAPE1");
    std::vector<double> items(bytes.size() / sizeof(double));
    std::memcpy(items.data(), bytes.data(), items.size() * sizeof(double));
    EXPECT_EQ(text, test::reference::dump_text(items));
    in("TAPE2", kText);
    out("TAPE1", kText);
    EXPECT_TRUE(test::read_file("TAPE1") == text);
}

TEST_F(FlowDump, NeighbourItemsHaveNoEffect) {
    flow_state(9);
    out("TAPE1", kBinary);
    auto items = items_of("TAPE1");
    for (long k = 0; k < 4L * cdata.nrelin; ++k) items[static_cast<std::size_t>(item_neig() + k)] = 1000.0 + k;
    write_items("TAPE2", items);
    in("TAPE1", kBinary);
    const test::DumpSnapshot a;
    in("TAPE2", kBinary);
    EXPECT_EQ(test::differences(a, test::DumpSnapshot()), "");
}

// The last record's tail holds zeros whatever the buffer held before.
TEST_F(FlowDump, EqualStatesGiveEqualFilesAfterALargerDump) {
    auto fresh = [] {
        bostra::reset_run_state();
        ctime_ = {};
        ceqsys.MAXNREQNS = 4;
        auto mesh = test::BostraMesh::rectangle(1, 1, {2, 2});
        mesh.hand_over();
    };
    for (const int form : {kBinary, kText}) {
        fresh();
        out("TAPE1", form);
        const std::string alone = test::file_bytes("TAPE1");
        flow_state(4);
        out("TAPE2", form);
        fresh();
        out("TAPE1", form);
        EXPECT_EQ(test::file_bytes("TAPE1"), alone) << "form " << form;
    }
}

// A dump of a program with smaller tables whose last family and last node are in use: the
// entries beyond them join the tails of the stored free chains, and refinement draws on them.
TEST_F(FlowDump, SmallerTablesAppendToTheStoredFreeChains) {
    auto mesh = test::BostraMesh::rectangle(2, 2, {2, 2});
    mesh.hand_over();
    std::mt19937 rng(21);
    mesh.refine_randomly(rng, 6);
    test::fill_dump_values(rng);
    physical_state();
    const int K = cdata.NRFAM;  // families 1..K are in use, taken in order
    ASSERT_GT(K, 0);
    ASSERT_NE(ctree.family(1, K), 0);
    std::vector<char> used(kMaxNodes + 1, 0);
    int N = 0;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = std::abs(celem.nick(k, row)) / 100;
            used[static_cast<std::size_t>(node)] = 1;
            N = std::max(N, node);
        }
    }
    out("TAPE1", kBinary);
    const auto items = items_of("TAPE1");
    // The same dump as a program of K families and N nodes writes it.
    const long fam = item_nrelin() + 4 + cdata.nrelin, heads = item_neig() + 4L * cdata.nrelin;
    std::vector<double> small(items.begin(), items.begin() + fam + 5L * K);
    small[0] = K;
    small[1] = N;
    small.insert(small.end(), items.begin() + item_neig(), items.begin() + heads + 3);
    std::vector<int> free_nodes;
    for (int n = 1; n <= N; ++n)
        if (!used[static_cast<std::size_t>(n)]) free_nodes.push_back(n);
    small[static_cast<std::size_t>(heads - 5L * (kMaxTre - K)) + 1] = free_nodes.empty() ? 0 : free_nodes[0];
    small[static_cast<std::size_t>(heads - 5L * (kMaxTre - K)) + 2] = 0;  // every family in use
    for (int n = 1; n <= N; ++n) {
        double v = items[static_cast<std::size_t>(heads + 3 + n - 1)];
        if (!used[static_cast<std::size_t>(n)]) {
            const auto it = std::find(free_nodes.begin(), free_nodes.end(), n);
            v = it + 1 == free_nodes.end() ? 0 : *(it + 1);
        }
        small.push_back(v);
    }
    small.insert(small.end(), items.begin() + item_first_element(), items.end());
    // The tail of the last record: exactly the elements' items, then zeros.
    const auto last = test::check_flow_dump(items, false, cuold.UOLD.view(), cunew.UNEW.view()).used;
    small.resize(small.size() - (items.size() - static_cast<std::size_t>(last)));
    write_items("TAPE2", small);
    const auto values = node_values(true);
    const test::DumpSnapshot before;
    in("TAPE2", kBinary);
    for (int w = 1; w <= 5; ++w) EXPECT_EQ(ctree.family(w, K), before.tree.family(w, K));
    EXPECT_TRUE(same_values(node_values(true), values, false));
    EXPECT_NE(cnode.NADRES(N), 0);
    EXPECT_EQ(cpoint.NPFAM, K + 1);
    for (int k = K + 1; k < kMaxTre; ++k) ASSERT_EQ(ctree.family(2, k), k + 1) << k;
    EXPECT_EQ(ctree.family(2, kMaxTre), 0);
    std::vector<int> chain;
    for (int n = cpoint.NPNOD; n != 0 && static_cast<int>(chain.size()) <= kMaxNodes; n = cnode.NADRES(n)) chain.push_back(n);
    std::vector<int> want = free_nodes;
    for (int n = N + 1; n <= kMaxNodes; ++n) want.push_back(n);
    EXPECT_EQ(chain, want);
    // A refinement takes family K + 1.
    int split = 0;
    for (const int e : mesh.active())
        if (mesh.split(e, 1)) {
            split = e;
            break;
        }
    ASSERT_NE(split, 0);
    EXPECT_EQ(ctree.family(1, K + 1), split);
}

// Files a reader refuses: the run stops with status 1 and the data base stays as it was.
TEST_F(FlowDump, BadFilesStopTheRunAndChangeNothing) {
    flow_state(13);
    out("TAPE1", kBinary);
    out("TAPE3", kText);
    const auto good = items_of("TAPE1");
    const std::string bytes = test::file_bytes("TAPE1"), text = test::file_bytes("TAPE3");
    std::mt19937 rng(1);
    std::string noise(bytes.size(), '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    auto patched = [&](long at, double v) {
        auto items = good;
        items[static_cast<std::size_t>(at)] = v;
        return items;
    };
    // A chain of 8001 nodes: the first element's first node named as node 8001.
    const long nick1 = item_first_element();
    struct Case {
        const char* what;
        std::function<void()> make;  // writes TAPE2
        int form;
        int ICU;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"7751 families", [&] { write_items("TAPE2", patched(0, 7751)); }, kBinary, kMaxDofs, kTooLarge},
        {"8001 nodes", [&] { write_items("TAPE2", patched(1, 8001)); }, kBinary, kMaxDofs, kTooLarge},
        {"NRELEM 8001", [&] { write_items("TAPE2", patched(item_nrelem(), 8001)); }, kBinary, kMaxDofs, kTooLarge},
        {"nrelin 501", [&] { write_items("TAPE2", patched(item_nrelin(), 501)); }, kBinary, kMaxDofs, kTooLarge},
        {"node 8001", [&] { write_items("TAPE2", patched(nick1, 800101)); }, kBinary, kMaxDofs, kTooLarge},
        {"more locations than ICU", [&] { write_items("TAPE2", good); }, kBinary, 10, kTooLarge},
        {"cut in the header", [&] { test::write_file("TAPE2", bytes.substr(0, 100)); }, kBinary, kMaxDofs, "TAPE2"},
        {"cut mid-record", [&] { test::write_file("TAPE2", bytes.substr(0, 2048 * 5 + 17)); }, kBinary, kMaxDofs, "TAPE2"},
        {"last record missing", [&] { test::write_file("TAPE2", bytes.substr(0, bytes.size() - 2048)); }, kBinary, kMaxDofs, "TAPE2"},
        {"text cut mid-line", [&] { test::write_file("TAPE2", text.substr(0, text.size() / 2 + 5)); }, kText, kMaxDofs, "TAPE2"},
        {"random bytes", [&] { test::write_file("TAPE2", noise); }, kBinary, kMaxDofs, "TAPE2"},
        {"random bytes as text", [&] { test::write_file("TAPE2", noise); }, kText, kMaxDofs, "TAPE2"},
        {"text read as direct access", [&] { test::write_file("TAPE2", text); }, kBinary, kMaxDofs, "TAPE2"},
        {"direct access read as text", [&] { test::write_file("TAPE2", bytes); }, kText, kMaxDofs, "TAPE2"},
        // A DT whose rate of change is not finite: of a unit change, of the stored change.
        {"DT 5E-324", [&] { write_items("TAPE2", patched(5, 5e-324)); }, kBinary, kMaxDofs,
         "REFUSED: DT = 5.0E-324 is too small to give a finite rate of change"},
        {"DT 1E-308 for the stored change", [&] { write_items("TAPE2", patched(5, 1e-308)); }, kBinary, kMaxDofs,
         "REFUSED: DT = 1.0E-308 is too small to give a finite rate of change"},
        {"a change that overflows", [&] {
             auto items = patched(nick1 + 14, 1.7e308);  // UOLD(L, 2), UNEW(L, 2) of the first node
             items[static_cast<std::size_t>(nick1 + 15)] = -1.7e308;
             write_items("TAPE2", items);
         }, kBinary, kMaxDofs, "REFUSED: the change between its two solutions is not a finite number"},
        {"missing", [&] { std::filesystem::remove("TAPE2"); }, kBinary, kMaxDofs, "TAPE2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        said();
        const test::DumpSnapshot before;
        EXPECT_EQ(test::stop_status([&] { in("TAPE2", c.form, c.ICU); }), 1);
        EXPECT_EQ(test::differences(before, test::DumpSnapshot()), "");
        EXPECT_NE(said().find(c.message), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists("TAPE2"));  // a reader creates nothing
}

// With a mesh in the data base a dump is read only when it is built on that mesh's initial
// elements: the same node at every corner, at the same place to the 14 digits of the text form.
// A dump of a refined mesh (cuts of both kinds) is read over the initial mesh it came from.
TEST_F(FlowDump, ADumpMustBeBuiltOnTheInitialMeshInMemory) {
    auto mesh = test::BostraMesh::lshape(2, {2, 2, 8, 21});
    mesh.hand_over();
    const auto initial = std::make_unique<test::DumpSnapshot>();  // what a restart run builds again
    std::mt19937 rng(21);
    mesh.refine_randomly(rng, 30);
    bool cut[3] = {false, false, false};
    for (int F = 1; F <= kMaxTre; ++F)
        if (ctree.family(1, F) != 0) cut[ctree.family(4, F) == 2 ? 2 : 1] = true;
    ASSERT_TRUE(cut[1] && cut[2]);
    test::fill_dump_values(rng);
    physical_state();
    out("TAPE1", kBinary);
    out("TAPE2", kText);
    const int NRELEM = cdata.NRELEM;
    ASSERT_GT(NRELEM, initial->data.NRELEM);
    auto restore = [&] {
        cdata = initial->data;
        ctree = initial->tree;
        celem = initial->elem;
        cnode = initial->node;
        cnu = initial->nu;
        cpoint = initial->point;
    };
    // A corner away from the axes: initial element 4, vertex 3.
    const int corner = initial->elem.nick(3, 4) / 100, other = initial->elem.nick(1, 4) / 100;
    const double x = initial->node.XNODE(1, corner), y = initial->node.XNODE(2, corner);
    ASSERT_TRUE(x != 0 && y != 0 && other != corner);
    const std::string moved = "REFUSED: node " + std::to_string(corner) + " lies at ";
    struct Case {
        const char* what;
        std::function<void()> change;  // of the mesh in memory
        std::string said;              // empty: the dump is read
    };
    const Case cases[] = {
        {"the initial mesh", [] {}, ""},
        {"a corner within the digits", [&] { cnode.XNODE(1, corner) = x * (1 + 3e-15); }, ""},
        {"a corner moved along x", [&] { cnode.XNODE(1, corner) = x * (1 + 1e-12); }, moved},
        {"a corner moved along y", [&] { cnode.XNODE(2, corner) = y + 0.25; }, moved},
        {"another node at a corner", [&] { celem.nick(3, 4) = 100 * other + 1; },
         "REFUSED: initial element 4 has node " + std::to_string(corner) + " at vertex 3, the mesh in memory node " +
             std::to_string(other)},
    };
    for (const int form : {kBinary, kText})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (form == kText ? ", text" : ", direct access"));
            restore();
            c.change();
            said();
            const std::string name = form == kText ? "TAPE2" : "TAPE1";
            if (c.said.empty()) {
                EXPECT_EQ(test::stop_status([&] { in(name, form); }), -1) << said();
                EXPECT_EQ(cdata.NRELEM, NRELEM);
                continue;
            }
            const test::DumpSnapshot before;
            EXPECT_EQ(test::stop_status([&] { in(name, form); }), 1);
            EXPECT_EQ(test::differences(before, test::DumpSnapshot()), "");
            EXPECT_NE(said().find(c.said), std::string::npos) << said();
        }
}

TEST_F(FlowDump, AFailedWriteKeepsTheEarlierFile) {
    flow_state(2);
    out("TAPE1", kBinary);
    const std::string earlier = test::file_bytes("TAPE1");
    std::filesystem::create_directory("TAPE1.tmp");  // the file beside the target cannot be made
    EXPECT_EQ(test::stop_status([] { out("TAPE1", kBinary); }), 1);
    EXPECT_NE(said().find("TAPE1"), std::string::npos);
    EXPECT_EQ(test::file_bytes("TAPE1"), earlier);
}

}  // namespace flowdump_test
