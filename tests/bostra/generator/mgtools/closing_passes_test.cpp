// The record sort and the closing passes of the BOUNDARY command (merge of coincident nodes,
// boundary sides, neighbours, renumbering): the sort's own cases and order of equal keys, the
// merge tolerance, and every pass against a literal search on small meshes of several regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace {

using bostra::ccon;
using bostra::celem;
using bostra::idfc;
using bostra::locals;

// Records of two values (key, item) in a column-major array.
std::vector<double> records(const std::vector<double>& keys) {
    std::vector<double> a;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        a.push_back(keys[k]);
        // The item is the record's original place counted from 1, so the items after the sort show
        // the permutation, ties included: keys 3, 1, 2 become (3,1) (1,2) (2,3) and sort to items
        // 2, 3, 1.
        a.push_back(static_cast<double>(k + 1));
    }
    return a;
}

// Derives the record count from the array length, so the length must be a multiple of ncol. Each
// record is one column of the view, and key is the 1-based row to sort by.
void gnsort(std::vector<double>& a, int ncol = 2, int key = 1) {
    const int n = static_cast<int>(a.size()) / ncol;
    bostra::gnsort(rt::fmat<double>(a.data(), ncol, n), ncol, key, n);
}

TEST(Gnsort, SmallCases) {
    struct Case {
        std::vector<double> keys;
        std::vector<double> items;  // in sorted order
    };
    const Case cases[] = {
        {{5}, {1}},
        {{3, 1, 2}, {2, 3, 1}},
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},  // nothing exchanged
        // Hand-traced: the pivot is record 1 (2, a); record 3 (1, c) changes place with it and is
        // not exchanged with record 2 of the same key, so c comes before b.
        {{2, 1, 1}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        auto a = records(c.keys);
        gnsort(a);
        std::vector<double> items;
        for (std::size_t k = 1; k < a.size(); k += 2) items.push_back(a[k]);
        EXPECT_EQ(items, c.items);
    }
    // With zero records there is nothing to compare afterwards; the case passes if the call
    // returns without touching the empty array.
    std::vector<double> none;
    bostra::gnsort(rt::fmat<double>(none.data(), 2, 0), 2, 1, 0);
}

TEST(Gnsort, RandomRecordsWithManyTiesKeepTheirMultisetAndTheStackBound) {
    std::mt19937 rng(90);
    for (int n : {2, 11, 12, 13, 40, 1000, 20000}) {
        // A spread of 1 leaves only the keys 0 and 1, so nearly every record of a large array is
        // tied, while a spread of 1000000 leaves few ties.
        for (int spread : {1, 3, 50, 1000000}) {
            SCOPED_TRACE(std::to_string(n) + " " + std::to_string(spread));
            std::uniform_int_distribution<int> key(0, spread);
            std::vector<double> keys;
            for (int k = 0; k < n; ++k) keys.push_back(key(rng));
            auto a = records(keys);
            // The item is stored on both sides of the key, negated on the far side, so a record
            // that was moved only in part shows up as a pair that no longer cancels.
            std::vector<double> c(3 * static_cast<std::size_t>(n));  // (item, key, item) with the key second
            for (int k = 0; k < n; ++k) {
                c[static_cast<std::size_t>(3 * k)] = k + 1;
                c[static_cast<std::size_t>(3 * k + 1)] = keys[static_cast<std::size_t>(k)];
                c[static_cast<std::size_t>(3 * k + 2)] = -(k + 1);
            }
            // Cleared for each size and spread, so that the depth checked below comes from these
            // two sorts and not from an earlier round.
            bostra::cgnsort = {};
            gnsort(a);
            gnsort(c, 3, 2);
            EXPECT_LE(bostra::cgnsort.MAXDEPTH, 24);
            std::vector<std::pair<double, double>> got, want;
            for (int k = 0; k < n; ++k) {
                got.emplace_back(a[static_cast<std::size_t>(2 * k)], a[static_cast<std::size_t>(2 * k + 1)]);
                want.emplace_back(keys[static_cast<std::size_t>(k)], k + 1);
                if (k > 0) {
                    ASSERT_LE(got[static_cast<std::size_t>(k - 1)].first, got[static_cast<std::size_t>(k)].first);
                }
                EXPECT_EQ(c[static_cast<std::size_t>(3 * k)], -c[static_cast<std::size_t>(3 * k + 2)]);  // whole records
            }
            // The order of the keys was checked in the loop above. Sorting both lists by key and
            // item removes the order among ties, so this comparison only asks that no record was
            // lost, doubled or altered.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want);
            // The three-value records end in the same order as the two-value ones.
            for (int k = 0; k < n; ++k) EXPECT_EQ(c[static_cast<std::size_t>(3 * k)], a[static_cast<std::size_t>(2 * k + 1)]);
        }
    }
}

// The passes hand their results to each other through global tables, so each test has to start
// from cleared ones. The mesh test also calls SetUp itself before every trial.
struct ClosingPasses : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        idfc = {};
        locals = {};
        bostra::init_node_store();
        bostra::cregion();
    }
};

TEST_F(ClosingPasses, TheNodeThatSurvivesFollowsTheSortAndTheToleranceIsInclusive) {
    test::Project p("case1");
    rt::TerminalRedirect term("");
    // Nodes 2 and 3 coincide; the sort puts 3 first, so 2 is merged into 3. Nodes 4 and 5 lie
    // the tolerance apart, 6 and 7 a little more.
    const double tol = static_cast<double>(1.0E-6F);
    const double xs[] = {2, 1, 1, 5, 5, 7, 7};
    // Nodes 4 and 6 have y = 0, so the differences are exactly tol and the next double above it.
    // The pair 4, 5 must merge and the pair 6, 7 must not, which pins the comparison to "at most
    // tol".
    const double ys[] = {0, 0, 0, 0, tol, 0, std::nextafter(tol, 1.0)};
    ccon.NGNOD = 7;
    for (int n = 1; n <= 7; ++n) {
        bostra::cnodet.XNOD(n) = xs[n - 1];
        bostra::cnodet.YNOD(n) = ys[n - 1];
    }
    // One element that names two nodes to be merged (2 and 5) and two that stay (1 and 7), so the
    // pass has to replace some corners and leave the others.
    ccon.NGELEM = 1;
    bostra::ccon2.NPEL(1) = 4;
    celem.nick(1, 1) = 2;
    celem.nick(2, 1) = 1;
    celem.nick(3, 1) = 5;
    celem.nick(4, 1) = 7;
    bostra::ovrlap();
    ASSERT_EQ(locals.NMATCH, 2);
    // Row 1 of MATCH holds the node that is dropped, row 2 the node that takes its place.
    EXPECT_EQ(locals.MATCH(1, 1), 2);
    EXPECT_EQ(locals.MATCH(2, 1), 3);
    EXPECT_EQ(locals.MATCH(1, 2), 5);  // y apart by exactly the tolerance
    EXPECT_EQ(locals.MATCH(2, 2), 4);
    EXPECT_EQ(celem.nick(1, 1), 3);
    EXPECT_EQ(celem.nick(3, 1), 4);
    // The element is reported once although two of its corners changed.
    EXPECT_EQ(term.output(), " MATCHING NODE NUMBERS : 2 3\n MATCHING NODE NUMBERS : 5 4\n ELEMENT 1 NODE NUMBERS ADJUSTED\n");
}

// ---- The literal passes ----

void literal_ovrlap() {
    // Writes into the same global tables as the real pass, because literal_setbc and capture read
    // the matches from there.
    auto& w = locals;
    const int n = ccon.NGNOD;
    for (int r = 1; r <= n; ++r) {
        w.XYSORT(1, r) = r;
        w.XYSORT(2, r) = bostra::cnodet.XNOD(r);
        w.XYSORT(3, r) = bostra::cnodet.YNOD(r);
    }
    // Sorts by row 2, the x coordinate. Of coinciding nodes the first in sorted order survives, so
    // the order this sort gives to equal x decides which number is kept; another sort could keep a
    // different one.
    bostra::sort(w.XYSORT.view(), 3, 2, n);
    const double tol = static_cast<double>(1.0E-6F);
    w.NMATCH = 0;
    for (int r = 1; r <= n; ++r) {
        // A zero in row 1 marks a record already merged into an earlier one, and it may not become
        // a survivor itself. As s stays above r, a survivor is never dropped by a later match.
        if (w.XYSORT(1, r) == 0) continue;
        // The records ascend in x, so the first one farther than the tolerance ends the search. A
        // difference in y only skips the record, since a later one may still coincide.
        for (int s = r + 1; s <= n && std::fabs(w.XYSORT(2, s) - w.XYSORT(2, r)) <= tol; ++s) {
            if (std::fabs(w.XYSORT(3, s) - w.XYSORT(3, r)) > tol) continue;
            ++w.NMATCH;
            w.MATCH(1, w.NMATCH) = static_cast<int>(w.XYSORT(1, s));
            w.MATCH(2, w.NMATCH) = static_cast<int>(w.XYSORT(1, r));
            w.XYSORT(1, s) = 0;
        }
    }
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int p = 1; p <= bostra::ccon2.NPEL(e); ++p)
            for (int m = 1; m <= w.NMATCH; ++m)
                if (celem.nick(p, e) != 0 && celem.nick(p, e) == w.MATCH(1, m)) celem.nick(p, e) = w.MATCH(2, m);
}

struct LiteralPlace {
    int i = 0, j = 0, k = 0;
};
LiteralPlace literal_place(int node) {
    LiteralPlace p;
    int kc = 0;
    bostra::fnref(node, p.i, p.j, p.k, kc);
    return p;
}
// Returns the lowest-numbered boundary line whose region and index ranges contain both nodes, or
// 0. A line with I 1 to 4 and J 1 to 1 takes the side (1,1)-(2,1) but not (1,1)-(1,2), whose
// second node fails on J.
int literal_line(int a, int b) {
    const auto pa = literal_place(a), pb = literal_place(b);
    const auto& c = bostra::cbcons;
    for (int l = 1; l <= c.NBLINE; ++l)
        if (c.IBREG(l) == pa.k && c.IBREG(l) == pb.k && pa.i >= c.IBMIN(l) && pa.i <= c.IBMAX(l) && pb.i >= c.IBMIN(l) &&
            pb.i <= c.IBMAX(l) && pa.j >= c.JBMIN(l) && pa.j <= c.JBMAX(l) && pb.j >= c.JBMIN(l) && pb.j <= c.JBMAX(l))
            return l;
    return 0;
}

void literal_setbc() {
    idfc.NEIGH.fill(0);
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int k = 1; k <= 4; ++k) {
            // Side k runs from corner k to the next one, and k % 4 + 1 closes the ring: side 4
            // goes from corner 4 back to corner 1.
            int a = celem.nick(k, e), b = celem.nick(k % 4 + 1, e);
            int l = literal_line(a, b);
            // After the merge a corner may carry the number of a survivor from the neighbouring
            // region, where this region's lines do not reach it. The second try puts the dropped
            // numbers back and looks again.
            if (l == 0 && locals.NMATCH != 0) {
                for (int m = 1; m <= locals.NMATCH; ++m) {
                    if (a == locals.MATCH(2, m)) a = locals.MATCH(1, m);
                    if (b == locals.MATCH(2, m)) b = locals.MATCH(1, m);
                }
                l = literal_line(a, b);
            }
            // The line numbers in these meshes are negative, which keeps them apart from the
            // positive element numbers that literal_frefac writes. A side on no line stays 0.
            if (l != 0) idfc.NEIGH(k, e) = bostra::cbcons.NBLN(l);
        }
}

// Pairs sides that have the same two nodes. It must run after literal_setbc, which clears NEIGH,
// and a shared side overwrites a boundary number found there. The result is 1 if some side ends
// with neither a neighbour nor a boundary.
int literal_frefac() {
    int ierr = 0;
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int k = 1; k <= 4; ++k) {
            const int a = celem.nick(k, e), b = celem.nick(k % 4 + 1, e);
            bool found = false;
            // Starting at e + 1 is enough because a match fills in both elements at once, so pairs
            // with earlier elements are already recorded.
            for (int f = e + 1; f <= ccon.NGELEM && !found; ++f)
                for (int l = 1; l <= 4 && !found; ++l) {
                    const int c = celem.nick(l, f), d = celem.nick(l % 4 + 1, f);
                    // Two elements numbered in the same sense run along their common side in
                    // opposite directions; both directions are accepted.
                    if ((c == a && d == b) || (c == b && d == a)) {
                        idfc.NEIGH(k, e) = f;
                        idfc.NEIGH(l, f) = e;
                        found = true;
                    }
                }
        }
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int k = 1; k <= 4; ++k)
            if (idfc.NEIGH(k, e) == 0) ierr = 1;
    return ierr;
}

// A mesh of several regions: blocks of lattice cells side by side (sharing their edges, so that
// their nodes coincide), some nodes defined twice in one place by hand, elements over every
// cell, and boundary lines of random numbers in random regions.
void random_mesh(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 4), coin(0, 3);
    const int blocks = 2 + coin(rng);
    double x0 = 0;
    for (int k = 1; k <= blocks; ++k) {
        const int ni = size(rng), nj = size(rng);
        const int region = k;
        if (k > 1) {
            ++bostra::cregio.NREG;
            bostra::cregio.REGNUM(k) = k;
        }
        // define is given no region while find is, so the current region has to be set before the
        // nodes of the block are defined.
        bostra::cregio.IREG = region;
        // Column 1 of a block lies on the last column of the block before.
        const double h = 1.0 / nj;
        // Odd blocks divide the height 1 into nj rows; even blocks have rows of 0.5 whatever nj
        // is. With nj = 2 beside nj = 3 the common column has y = 0, 0.5, 1 against 0, 0.5, 1,
        // 1.5, so three nodes coincide and one stays single.
        for (int j = 1; j <= nj + 1; ++j)
            for (int i = 1; i <= ni + 1; ++i) bostra::frame::define(i, j, x0 + (i - 1), (j - 1) * (k % 2 == 0 ? h * nj / 2 : h));
        for (int i = 1; i <= ni; ++i)
            for (int j = 1; j <= nj; ++j) {
                // The corners go counter-clockwise from the lower left, which makes sides 1 to 4
                // the bottom, right, top and left of the cell.
                const int e = ++ccon.NGELEM;
                bostra::ccon2.NPEL(e) = 4;
                celem.nick(1, e) = bostra::frame::find(i, j, region);
                celem.nick(2, e) = bostra::frame::find(i + 1, j, region);
                celem.nick(3, e) = bostra::frame::find(i + 1, j + 1, region);
                celem.nick(4, e) = bostra::frame::find(i, j + 1, region);
            }
        auto& c = bostra::cbcons;
        for (int t = 0; t < 3; ++t) {
            const int l = ++c.NBLINE;
            c.NBLN(l) = -(1 + coin(rng));
            c.IBREG(l) = region;
            const bool along_i = coin(rng) < 2;
            // The fixed index is the far edge in one draw of four and index 1 otherwise. With ni =
            // 3 and nj = 2, a line along i at the far edge covers I 1 to 4 at J = 3. The same edge
            // can be drawn twice, and then the lower line number counts.
            const int at = along_i ? 1 + (coin(rng) == 0 ? nj : 0) : 1 + (coin(rng) == 0 ? ni : 0);
            c.IBMIN(l) = along_i ? 1 : at;
            c.IBMAX(l) = along_i ? ni + 1 : at;
            c.JBMIN(l) = along_i ? at : 1;
            c.JBMAX(l) = along_i ? at : nj + 1;
        }
        x0 += ni;
    }
}

// The generated comparison is exact for the coordinates too, which works because both runs start
// from the same copies and no rounding difference is expected.
struct PassResult {
    std::vector<int> match, rows, neigh;
    std::vector<double> xy;
    int ierr, ngnod;
    bool operator==(const PassResult&) const = default;
};

PassResult capture(int ierr) {
    PassResult r;
    for (int m = 1; m <= locals.NMATCH; ++m) {
        r.match.push_back(locals.MATCH(1, m));
        r.match.push_back(locals.MATCH(2, m));
    }
    for (int e = 1; e <= ccon.NGELEM; ++e) {
        // All nine slots of a row are kept, not just the four corners, so a stray write beyond the
        // corners would also be noticed.
        for (int p = 1; p <= 9; ++p) r.rows.push_back(celem.nick(p, e));
        for (int k = 1; k <= 4; ++k) r.neigh.push_back(idfc.NEIGH(k, e));
    }
    for (int n = 1; n <= ccon.NGNOD; ++n) {
        r.xy.push_back(bostra::cnodet.XNOD(n));
        r.xy.push_back(bostra::cnodet.YNOD(n));
    }
    r.ierr = ierr;
    r.ngnod = ccon.NGNOD;
    return r;
}

TEST_F(ClosingPasses, EveryPassAgreesWithTheLiteralSearchOnSmallMeshes) {
    std::mt19937 rng(912);
    test::Project p("case1");
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        SetUp();
        // random_mesh counts elements and boundary lines upward from what it finds, so both blocks
        // are emptied first.
        bostra::ccon = {};
        bostra::cbcons = {};
        random_mesh(rng);
        // Copied after the mesh is built and before any pass runs, since the passes rewrite node
        // numbers, element rows and counts in place.
        const auto nodes = bostra::cnodet;
        const auto rows = celem;
        const auto counts = ccon;
        rt::TerminalRedirect term(test::go_lines(200));
        // The order matters: setbc needs the matches of ovrlap, frefac fills in the sides setbc
        // left, and adjust comes last because it renumbers the nodes that the matches refer to.
        bostra::ovrlap();
        bostra::setbc();
        int ierr = 0;
        bostra::frefac(ierr);
        bostra::adjust();
        const PassResult fast = capture(ierr);
        bostra::cnodet = nodes;
        celem = rows;
        ccon = counts;
        // Cleared so that the literal run cannot agree merely by finding the matches and
        // neighbours of the first run.
        locals = {};
        idfc = {};
        literal_ovrlap();
        literal_setbc();
        const int lierr = literal_frefac();
        // The same adjust closes both runs, so that the two captures are taken in the same final
        // numbering.
        bostra::adjust();
        EXPECT_TRUE(fast == capture(lierr));
        // Neighbouring blocks always share at least the node at y = 0 of their common column, so a
        // trial without any match would mean that the merge was not exercised.
        EXPECT_GT(locals.NMATCH, 0);
    }
}

}  // namespace
