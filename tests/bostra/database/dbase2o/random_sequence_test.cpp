// Seeded random sequences of node creations, order changes (through order 1 too), deletions
// and splits of a side's node with its element, on a strip of elements whose nicknames are kept
// in step by the test: after every step the data base's invariants hold (chains disjoint, the
// free lists whole, NRNODE and nrdof exact).
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "nodes.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cpoint;
using bostra::ctree;
using test::kIcolu;
using test::uold;
using test::unew;

struct Strip {
    std::mt19937 rng;
    int counts[6] = {0, 0, 0, 0, 0, 0};  // side, interior, order change, to order 1, delete, split

    explicit Strip(unsigned seed) : rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int order() { return 1 + pick(8); }

    std::vector<int> active() const {
        std::vector<int> v;
        int NEL = 0;
        for (int k = 1; k <= cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
        return v;
    }
    static int row(int NEL) {
        int r = 0;
        bostra::findno(NEL, r);
        return r;
    }
    // Every nickname of an active element that names NODE becomes NICK.
    void rename(int NODE, int NICK) const {
        for (int e : active())
            for (int j = 5; j <= 9; ++j)
                if (celem.nick(j, row(e)) > 0 && celem.nick(j, row(e)) / 100 == NODE) celem.nick(j, row(e)) = NICK;
    }
    static bool room(int locations) {
        return bostra::kMaxDofs - cdata.nrdof > locations + 2 && bostra::kMaxNodes - cdata.NRNODE > 4;
    }

    // A new node on a side or in the interior of a random element without one.
    bool create() {
        const auto elems = active();
        const int E = elems[static_cast<std::size_t>(pick(static_cast<int>(elems.size())))];
        const int R = row(E);
        const int pos = 5 + pick(5);
        if (celem.nick(pos, R) != 0 || !room(49)) return false;
        const int p = order();
        int NICK = 0;
        if (pos == 9) {
            std::array<int, 4> v{};
            for (int k = 1; k <= 4; ++k) v[static_cast<std::size_t>(k - 1)] = celem.nick(k, R) / 100;
            bostra::genod2(v, p, NICK, uold(), unew(), kIcolu);
            celem.nick(9, R) = NICK;
            ++counts[1];
            return true;
        }
        const int s = pos - 4, s1 = s % 4 + 1;
        bostra::genod1(celem.nick(s, R) / 100, celem.nick(s1, R) / 100, p, NICK, uold(), unew(), kIcolu);
        celem.nick(pos, R) = NICK;
        rt::Arr1<int, 8> NEIG;
        bostra::neigbr(E, NEIG.view());
        if (NEIG(s) != 0) celem.nick((s + 1) % 4 + 5, row(NEIG(s))) = NICK;
        ++counts[0];
        return true;
    }

    // A random side or interior node of a random element: a new order, or deleted.
    bool change(bool remove) {
        const auto elems = active();
        const int E = elems[static_cast<std::size_t>(pick(static_cast<int>(elems.size())))];
        const int pos = 5 + pick(5);
        const int nick = celem.nick(pos, row(E));
        if (nick <= 0) return false;
        const int node = nick / 100;
        if (remove) {
            bostra::delete_(node);
            rename(node, 0);
            ++counts[4];
            return true;
        }
        if (!room(49)) return false;
        const int p = order();
        int NICK = nick;
        bostra::modnod(node, p, pos == 9 ? 2 : 1, NICK, uold(), unew(), kIcolu);
        rename(node, NICK);
        ++counts[p == 1 ? 3 : 2];
        return true;
    }

    // A random element cut along xi = 0: its bottom and top nodes split (or new midpoints),
    // its interior node deleted, a family taken.
    bool split() {
        if (cpoint.NPFAM == 0 || ctree.family(2, cpoint.NPFAM) == 0 || !room(20)) return false;
        const auto elems = active();
        const int E = elems[static_cast<std::size_t>(pick(static_cast<int>(elems.size())))];
        const int R = row(E);
        std::array<int, 10> k{};
        for (int j = 1; j <= 9; ++j) k[static_cast<std::size_t>(j)] = celem.nick(j, R);
        // Side 1 from vertex 1 to 2, side 3 from vertex 4 to 3: the smaller coordinate first.
        auto halve = [&](int mid, int from, int to, int& M, int& left, int& right) {
            if (mid > 0) {
                bostra::split1(mid / 100, from / 100, to / 100, M, left, right, uold(), unew(), kIcolu);
            } else {
                bostra::genod1(from / 100, to / 100, 1, M, uold(), unew(), kIcolu);
                left = right = mid;
            }
        };
        int Mb = 0, b1 = 0, b2 = 0, Mt = 0, t1 = 0, t2 = 0;
        halve(k[5], k[1], k[2], Mb, b1, b2);
        halve(k[7], k[4], k[3], Mt, t1, t2);
        if (k[9] > 0) bostra::delete_(k[9] / 100);

        const int nrelin = cdata.nrelin, F = cpoint.NPFAM;
        cpoint.NPFAM = ctree.family(2, F);
        for (int w = 1; w <= 5; ++w) ctree.family(w, F) = 0;
        ctree.family(1, F) = E;
        ctree.family(4, F) = 2;
        cdata.NRFAM += 1;
        cdata.NRELEM += 1;
        const int son1 = nrelin + 2 * F - 1;
        if (E <= nrelin) {
            ctree.nrson(E) = son1;
        } else {
            int FE = 0, SE = 0;
            bostra::faminf(E, FE, SE);
            ctree.family(SE + 1, FE) = son1;
        }
        const int left[9] = {k[1], Mb, Mt, k[4], b1, 0, t1, k[8], 0};
        const int right[9] = {Mb, k[2], k[3], Mt, b2, k[6], t2, 0, 0};
        for (int j = 1; j <= 9; ++j) {
            celem.nick(j, R) = left[j - 1];
            celem.nick(j, nrelin + F) = right[j - 1];
        }
        ++counts[5];
        return true;
    }
};

TEST(NodeSequences, RandomCreationsSplitsOrderChangesAndDeletionsKeepTheInvariants) {
    for (const unsigned seed : {1U, 7U, 2024U}) {
        SCOPED_TRACE(seed);
        test::reset_nodes();
        bostra::cdec.IDEC = 1;
        auto m = test::BostraMesh::rectangle(5, 1, {.side = 0, .interior = 0, .random_max = 0, .seed = seed});
        m.hand_over();
        ASSERT_EQ(test::check_dbase(), "");
        Strip s(seed);
        int done = 0;
        for (int step = 0; done < 300 && step < 3000; ++step) {
            const int what = s.pick(10);
            const bool did = what < 4 ? s.create() : what < 7 ? s.change(false) : what < 9 ? s.change(true) : s.split();
            if (!did) continue;
            ++done;
            const std::string faults = test::check_dbase();
            ASSERT_EQ(faults, "") << "after step " << done << " (kind " << what << ")";
        }
        EXPECT_EQ(done, 300);
        for (int c : s.counts) EXPECT_GT(c, 5);
    }
}

}  // namespace
