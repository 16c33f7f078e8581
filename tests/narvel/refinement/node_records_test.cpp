// nodgen, nodmod, noddel: nodes taken from and given back to the free node chain, their records
// and coefficient arrays.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <functional>
#include <string>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;

// A node table of MAXNODS slots chained in slot order, NDIMEN 2, one equation.
void fresh_table(int maxnods, int ndimen = 2) {
    narvel::install_profile();
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.NDIMEN = ndimen;
    ds.MAXNODS = maxnods;
    ds.MAXEQNS = ds.NREQNS = 1;
    narvel::allocds();
    for (int k = 1; k <= maxnods; ++k) ds.NODES(k).order = k < maxnods ? k + 1 : 0;
    ds.NPNODS = maxnods > 0 ? 1 : 0;
}

// XNOD(i, j) = 10 j + i, ZDOF(1, j) = (j, -j).
struct Buffers {
    std::array<double, 3 * 64> XNOD{};
    std::array<zc, 64> ZDOF{};
    rt::fmat<const double> xnod() const { return {XNOD.data(), 3, 64}; }
    rt::fmat<const zc> zdof() const { return {ZDOF.data(), 1, 64}; }
    Buffers() {
        for (int j = 1; j <= 64; ++j) {
            for (int i = 1; i <= 3; ++i) XNOD[static_cast<std::size_t>(3 * (j - 1) + i - 1)] = 10.0 * j + i;
            ZDOF[static_cast<std::size_t>(j - 1)] = zc(j, -j);
        }
    }
};

// The stop status of F (-1 when it returns) and what it wrote on the terminal.
int stop_status(const std::function<void()>& f, std::string* out) {
    rt::TerminalRedirect term;
    const int status = test::stop_status(f);
    *out = term.output();
    return status;
}

TEST(Nodgen, CountsAndCopiesOfEveryType) {
    struct Case {
        const char* type;
        int order, ndofg, ndof;
    };
    const Case cases[] = {
        {"vert", 1, 1, 1},   {"msid", 1, 0, 3},   {"msid", 2, 1, 5},   {"msid", 3, 2, 7},  {"msid", 4, 3, 9},
        {"mdlt", 1, 0, 0},   {"mdlt", 2, 0, 4},   {"mdlt", 3, 1, 11},  {"mdlt", 4, 3, 21}, {"mdlq", 11, 0, 5},
        {"mdlq", 22, 1, 16}, {"mdlq", 44, 9, 56}, {"mdlq", 23, 2, 23}, {"mdlq", 32, 2, 23},
    };
    Buffers b;
    fresh_table(static_cast<int>(std::size(cases)));
    int expected = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.order));
        int nod = 0;
        narvel::nodgen(c.type, 7, c.order, b.xnod(), b.zdof(), nod);
        EXPECT_EQ(nod, expected++);
        const narvel::Node& n = narvel::data_structure2D.NODES(nod);
        EXPECT_EQ(n.type, c.type);
        EXPECT_EQ(n.order, c.order);
        EXPECT_EQ(n.bcond, 7);
        EXPECT_EQ(n.coord.cols(), c.ndofg);
        EXPECT_EQ(n.zdofs.cols(), c.ndof);
        if (c.ndof == 0 && c.ndofg == 0) {
            EXPECT_FALSE(n.coord.allocated());  // a node without arrays
            EXPECT_FALSE(n.zdofs.allocated());
        } else {
            // Rows 1..NDIMEN of the first NDOFG columns; the third row of XNOD is left out.
            EXPECT_EQ(n.coord.rows(), 2);
            for (int j = 1; j <= c.ndofg; ++j)
                for (int i = 1; i <= 2; ++i) EXPECT_EQ(n.coord(i, j), 10.0 * j + i);
            EXPECT_EQ(n.zdofs.rows(), 1);
            for (int j = 1; j <= c.ndof; ++j) EXPECT_EQ(n.zdofs(1, j), zc(j, -j));
        }
    }
    EXPECT_EQ(narvel::data_structure2D.NRNODS, static_cast<int>(std::size(cases)));
    EXPECT_EQ(narvel::data_structure2D.NPNODS, 0);

    // nodmod gives the same counts to a node made as something else; its flag stays.
    fresh_table(2);
    Buffers other;
    for (auto& z : other.ZDOF) z *= 3.0;
    int nod = 0;
    narvel::nodgen("msid", 5, 4, b.xnod(), b.zdof(), nod);
    for (const auto& c : cases) {
        if (std::string(c.type) == "vert") continue;
        SCOPED_TRACE(std::string("nodmod ") + c.type + " " + std::to_string(c.order));
        narvel::nodmod(c.type, nod, c.order, other.xnod(), other.zdof());
        const narvel::Node& n = narvel::data_structure2D.NODES(nod);
        EXPECT_EQ(n.type, c.type);
        EXPECT_EQ(n.order, c.order);
        EXPECT_EQ(n.bcond, 5);
        EXPECT_EQ(n.coord.cols(), c.ndofg);
        EXPECT_EQ(n.zdofs.cols(), c.ndof);
        EXPECT_EQ(n.zdofs.allocated(), c.ndof > 0);
        for (int j = 1; j <= c.ndofg; ++j)
            for (int i = 1; i <= 2; ++i) EXPECT_EQ(n.coord(i, j), 10.0 * j + i);
        for (int j = 1; j <= c.ndof; ++j) EXPECT_EQ(n.zdofs(1, j), 3.0 * zc(j, -j));
    }
    EXPECT_EQ(narvel::data_structure2D.NRNODS, 1);
}

TEST(Nodmod, MiddleNodeOfOrderOneHasNoArrays) {
    // "mdlt" 1 -> 2 -> 1: no arrays, then 4 solution columns and no geometry column, then none.
    Buffers b;
    fresh_table(1);
    int nod = 0;
    narvel::nodgen("mdlt", 0, 1, b.xnod(), b.zdof(), nod);
    const narvel::Node& n = narvel::data_structure2D.NODES(nod);
    EXPECT_FALSE(n.coord.allocated());
    EXPECT_FALSE(n.zdofs.allocated());
    narvel::nodmod("mdlt", nod, 2, b.xnod(), b.zdof());
    EXPECT_TRUE(n.coord.allocated());
    EXPECT_EQ(n.coord.cols(), 0);
    EXPECT_EQ(n.zdofs.cols(), 4);
    EXPECT_EQ(n.zdofs(1, 4), zc(4, -4));
    narvel::nodmod("mdlt", nod, 1, b.xnod(), b.zdof());
    EXPECT_FALSE(n.coord.allocated());
    EXPECT_FALSE(n.zdofs.allocated());
    EXPECT_EQ(n.order, 1);
}

TEST(Nodmod, ValuesMayComeFromTheNodesOwnArrays) {
    // Lowering a side from order 3 to 2 keeps its first columns: the caller may hand over views
    // of the node's own arrays.
    Buffers b;
    fresh_table(1, 3);
    int nod = 0;
    narvel::nodgen("msid", 1, 3, b.xnod(), b.zdof(), nod);
    narvel::Node& n = narvel::data_structure2D.NODES(nod);
    narvel::nodmod("msid", nod, 2, rt::fmat<const double>(n.coord.data(), 3, 2),
                   rt::fmat<const zc>(n.zdofs.data(), 1, 7));
    ASSERT_EQ(n.coord.cols(), 1);
    ASSERT_EQ(n.zdofs.cols(), 5);
    EXPECT_EQ(n.coord(3, 1), 13.0);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(n.zdofs(1, j), zc(j, -j));
}

TEST(Noddel, SlotsComeBackLastInFirstOut) {
    Buffers b;
    fresh_table(5);
    auto& ds = narvel::data_structure2D;
    int nod = 0;
    for (int k = 0; k < 3; ++k) narvel::nodgen("msid", 0, 2, b.xnod(), b.zdof(), nod);
    narvel::noddel(2);
    EXPECT_EQ(ds.NODES(2).type, "    ");
    EXPECT_FALSE(ds.NODES(2).coord.allocated());
    EXPECT_FALSE(ds.NODES(2).zdofs.allocated());
    EXPECT_EQ(ds.NRNODS, 3);  // not lowered
    narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod);
    EXPECT_EQ(nod, 2);
    EXPECT_EQ(ds.NRNODS, 4);
    narvel::noddel(1);
    narvel::noddel(3);
    int got[3] = {};
    for (int& g : got) narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), g);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[2], 4);  // then the rest of the chain
}

TEST(Nodgen, SlotsComeFromTheChainHead) {
    Buffers b;
    fresh_table(3, 3);
    auto& ds = narvel::data_structure2D;
    // A chain 3 -> 1 -> 2.
    ds.NPNODS = 3;
    ds.NODES(3).order = 1;
    ds.NODES(1).order = 2;
    ds.NODES(2).order = 0;
    int got[3] = {};
    for (int& g : got) narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), g);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[2], 2);
    EXPECT_EQ(ds.NODES(1).coord.rows(), 3);  // NDIMEN 3: all three rows
    EXPECT_EQ(ds.NODES(1).coord(3, 1), 13.0);
}

TEST(Nodgen, Failures) {
    Buffers b;
    std::string out;
    // A full table: MAXNODS nodes fit, the next one does not.
    fresh_table(2);
    int nod = 0;
    narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod);
    narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod);
    EXPECT_EQ(stop_status([&] { narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod); }, &out), 1);
    EXPECT_EQ(out, " ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!! 3\n");

    fresh_table(2);
    EXPECT_EQ(stop_status([&] { narvel::nodgen("mdlx", 0, 1, b.xnod(), b.zdof(), nod); }, &out), 1);
    EXPECT_EQ(out, " ERROR IN NODGEN!!! Type = mdlx\n");

    // nodmod changes no vertex and knows no other type.
    fresh_table(3);
    narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod);
    EXPECT_EQ(stop_status([&] { narvel::nodmod("vert", 1, 1, b.xnod(), b.zdof()); }, &out), 1);
    EXPECT_EQ(out, " ERROR IN NODMOD!!! Type = vert\n");
    EXPECT_EQ(stop_status([&] { narvel::nodmod("side", 1, 2, b.xnod(), b.zdof()); }, &out), 1);
    EXPECT_EQ(out, " ERROR IN NODMOD!!! Type = side\n");
    EXPECT_EQ(narvel::data_structure2D.NODES(1).type, "vert");

    // A slot that holds no node can be neither changed nor given back (given back twice, it
    // would chain to itself).
    narvel::noddel(1);
    for (int bad : {1, 2, 0, 4}) {
        EXPECT_EQ(stop_status([&] { narvel::noddel(bad); }, &out), 1) << bad;
        EXPECT_EQ(out, " ERROR IN NODDEL!!! NO NODE, nod = " + std::to_string(bad) + "\n");
        EXPECT_EQ(stop_status([&] { narvel::nodmod("msid", bad, 2, b.xnod(), b.zdof()); }, &out), 1) << bad;
        EXPECT_EQ(out, " ERROR IN NODMOD!!! NO NODE, nod = " + std::to_string(bad) + "\n");
    }
    EXPECT_EQ(narvel::data_structure2D.NPNODS, 1);
    EXPECT_EQ(narvel::data_structure2D.NODES(1).order, 2);
}

TEST(Nodgen, Traces) {
    // The switch of NODGEN: word 13 once it is registered as the first breakpoint name, word
    // 32 when it was registered before the name was listed (the tests share one process).
    fresh_table(2);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "NODGEN";
    gutil::cdbg.IPRINT(13) = 1;
    gutil::cdbg.IPRINT(32) = 1;
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    Buffers b;
    int nod = 0;
    rt::TerminalRedirect term("G\nG\n");
    narvel::nodgen("msid", 1, 2, b.xnod(), b.zdof(), nod);
    EXPECT_TRUE(test::in_order(term.output(), {"NODGEN  :NBCOND", "NODGEN  :NORDER", "NODGEN  :NOD", "NODGEN  :NDOF",
                                               "NODGEN  :NDOFG", "NODGEN  :XNOD", "NODGEN  :ZDOF", "GENERATED:",
                                               "NODGEN  :NOD", "NODGEN  :ZDOFS", "NODGEN  :COORD"}));
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

void trace_setup() {
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
}

TEST(Nodgen, TracesUnderTheSwitchMelmcon3) {
    fresh_table(2);
    trace_setup();
    Buffers b;
    int nod = 0;
    {
        rt::TerminalRedirect term;
        narvel::nodgen("vert", 0, 1, b.xnod(), b.zdof(), nod);  // every switch off: silent
        EXPECT_EQ(term.output().find("NODGEN  :"), std::string::npos) << term.output();
    }
    gutil::cdbg.IPRINT(5) = 1;  // MELMCON3
    rt::TerminalRedirect term("G\nG\n");
    narvel::nodgen("msid", 1, 2, b.xnod(), b.zdof(), nod);
    EXPECT_TRUE(test::in_order(term.output(), {"NODGEN  :NBCOND", "NODGEN  :NORDER", "GENERATED:", "NODGEN  :ZDOFS",
                                               "NODGEN  :COORD"}));
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

TEST(Nodmod, Traces) {
    fresh_table(2);
    trace_setup();
    Buffers b;
    int nod = 0;
    narvel::nodgen("mdlq", 0, 22, b.xnod(), b.zdof(), nod);
    gutil::cdbg1.NRBREAKS = 20;
    gutil::cdbg1.LPRNAME(20) = "NODMOD";
    gutil::cdbg.IPRINT(32) = 1;
    rt::TerminalRedirect term("G\nG\nG\n");
    narvel::nodmod("mdlq", nod, 32, b.xnod(), b.zdof());
    EXPECT_TRUE(test::in_order(term.output(), {"NODMOD  :NOD", "NODMOD  :NORDER", "NODMOD  :NORDH",
                                               "NODMOD  :NORDV", "NODMOD  :NORDH_O", "NODMOD  :NORDV_O",
                                               "NODMOD  :XNOD", "NODMOD  :NOD", "NODMOD  :COORD"}));
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

}  // namespace
