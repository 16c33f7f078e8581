// The value hooks of new, changed, split and merged nodes: the hand-computed cases; merging
// after splitting gives the coefficients back; an element broken into four by user6 (with its
// sides halved by user5) is the same function on its sons, and user8 gives the father's middle
// coefficients back from the sons'.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_test_element.hpp"

namespace {

// Nodes with chains of values in one solution column, laid out one after the other.
struct Column {
    std::vector<double> u = std::vector<double>(bostra::kMaxDofs, 0.0);
    int next = 1;
    void node(int NODE, const std::vector<double>& values) {
        bostra::cnode.NADRES(NODE) = next;
        for (std::size_t i = 0; i < values.size(); ++i, ++next) {
            u[static_cast<std::size_t>(next - 1)] = values[i];
            bostra::cnu.NU(next) = i + 1 < values.size() ? next + 1 : 0;
        }
    }
    rt::fvec<const double> U() const { return rt::fvec<const double>(u.data(), bostra::kMaxDofs); }
};

struct Hooks : test::ElementTest {};

std::vector<double> random_values(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = u(rng);
    return v;
}

TEST_F(Hooks, HandComputedCases) {
    Column c;
    c.node(1, {2.0});
    c.node(2, {6.0});
    c.node(3, {1.0});
    c.node(4, {3.0});
    c.node(5, {1, 2, 3});              // a side node of order 4
    c.node(6, {11, 21, 12, 22});       // a middle node of order 3: T(b, a), b fastest
    c.node(7, {1, 2, 3, 4, 5, 6, 7, 8, 9});  // a middle node of order 4
    c.node(8, {0.8});                  // a side node of order 2
    c.node(9, {1, 1});                 // two halves of order 3 that disagree
    c.node(10, {1, 0});
    const std::array<int, 4> four = {1, 2, 3, 4};
    const rt::fvec<const int> NODES(four.data(), 4);
    struct Case {
        const char* name;
        std::function<void(rt::fvec<double>)> call;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"user1, order 1: the mean", [&](rt::fvec<double> V) { bostra::user1(1, 2, 1, V, c.U()); }, {4.0}},
        {"user1, order 3: zeros", [&](rt::fvec<double> V) { bostra::user1(1, 2, 3, V, c.U()); }, {0, 0}},
        {"user2, order 1: the mean of four", [&](rt::fvec<double> V) { bostra::user2(NODES, 1, V, c.U()); }, {3.0}},
        {"user2, order 4: nine zeros", [&](rt::fvec<double> V) { bostra::user2(NODES, 4, V, c.U()); },
         std::vector<double>(9, 0.0)},
        {"user3, up", [&](rt::fvec<double> V) { bostra::user3(5, 3, 5, V, c.U()); }, {1, 2, 3, 0, 0}},
        {"user3, down", [&](rt::fvec<double> V) { bostra::user3(5, 3, 1, V, c.U()); }, {1, 2, 3}},
        {"user4, 3 to 4", [&](rt::fvec<double> V) { bostra::user4(6, 4, 9, V, c.U()); }, {11, 21, 0, 12, 22, 0, 0, 0, 0}},
        {"user4, 4 to 3", [&](rt::fvec<double> V) { bostra::user4(7, 9, 4, V, c.U()); }, {1, 2, 4, 5}},
        // UMID, then the halves: the mean minus A/2, and A/4 on each half.
        {"user5, order 2",
         [&](rt::fvec<double> V) {
             bostra::user5(8, 1, 1, 2, V(1), V.from(2), V.from(3), c.U());
         },
         {4.0 - 0.4, 0.2, 0.2}},
        // Halves (1, 1) and (1, 0): W(2) = (1/(1/8) + 0/(1/8))/2 = 4, then
        // W(1) = ((1 + 3/8 W(2))/(1/4) + (1 - 3/8 W(2))/(1/4))/2 = 4.
        {"user7, halves that disagree", [&](rt::fvec<double> V) { bostra::user7(3, 9, 10, 2, V, c.U()); }, {4, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<double> V(12, 99.0);
        k.call(rt::fvec<double>(V.data(), 12));
        for (std::size_t i = 0; i < k.want.size(); ++i) EXPECT_NEAR(V[i], k.want[i], 1e-14) << i;
    }
}

TEST_F(Hooks, MergingTheHalvesOfASplitGivesTheSideBack) {
    std::mt19937 rng(3);
    for (int p = 2; p <= 8; ++p) {
        SCOPED_TRACE(p);
        SetUp();
        Column c;
        const auto A = random_values(rng, p - 1);
        c.node(1, {0.3});
        c.node(2, {-0.7});
        c.node(3, A);
        std::vector<double> V1(10), V2(10);
        double UM = 0;
        bostra::user5(3, p - 1, 1, 2, UM, rt::fvec<double>(V1.data(), 10), rt::fvec<double>(V2.data(), 10), c.U());
        // The value at the middle: the side's function at its midpoint.
        double mid = (0.3 - 0.7) / 2;
        for (int q = 2; q <= p; ++q) mid += A[static_cast<std::size_t>(q - 2)] * test::ref_phi(q + 1, 0.0);
        EXPECT_NEAR(UM, mid, 1e-14);
        V1.resize(static_cast<std::size_t>(p - 1));
        V2.resize(static_cast<std::size_t>(p - 1));
        c.node(4, V1);
        c.node(5, V2);
        std::vector<double> W(10);
        bostra::user7(6, 4, 5, p - 1, rt::fvec<double>(W.data(), 10), c.U());
        for (int m = 0; m < p - 1; ++m) EXPECT_NEAR(W[static_cast<std::size_t>(m)], A[static_cast<std::size_t>(m)], 1e-12) << m;
    }
}

// An element of order p everywhere (nodes 1 .. 9), broken into four: the sides halved by user5,
// the centre, interior half sides and the sons' middles from user6. Each son, with its nodes
// put together as the data base does, is the father's function on its quarter; user8 on the
// sons' middles gives the father's middle back.
TEST_F(Hooks, AnElementBrokenIntoFourIsTheSameFunctionOnItsSons) {
    test::LibraryBubbles library;  // the expansions below in the library's functions
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int p = 2; p <= 8; ++p) {
        SCOPED_TRACE(p);
        SetUp();
        const int n = p - 1;
        Column c;
        std::vector<double> fv;  // the father's element vector
        for (int v = 1; v <= 4; ++v) {
            const auto x = random_values(rng, 1);
            c.node(v, x);
            fv.push_back(x[0]);
        }
        std::array<std::vector<double>, 4> S;
        for (int s = 0; s < 4; ++s) {
            S[static_cast<std::size_t>(s)] = random_values(rng, n);
            c.node(5 + s, S[static_cast<std::size_t>(s)]);
            fv.insert(fv.end(), S[static_cast<std::size_t>(s)].begin(), S[static_cast<std::size_t>(s)].end());
        }
        const auto B = random_values(rng, n * n);
        c.node(9, B);
        fv.insert(fv.end(), B.begin(), B.end());
        const std::array<int, 9> nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::array<int, 9> NORD;
        NORD.fill(p);

        // The halves of the father's sides (side 3 runs from vertex 4 to 3, side 4 from 1 to 4).
        const int ends[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};
        std::array<double, 4> mid{};
        std::array<std::array<std::vector<double>, 2>, 4> half;
        for (int s = 0; s < 4; ++s) {
            std::vector<double> h1(10), h2(10);
            bostra::user5(5 + s, n, ends[s][0], ends[s][1], mid[static_cast<std::size_t>(s)], rt::fvec<double>(h1.data(), 10),
                          rt::fvec<double>(h2.data(), 10), c.U());
            h1.resize(static_cast<std::size_t>(n));
            h2.resize(static_cast<std::size_t>(n));
            half[static_cast<std::size_t>(s)] = {h1, h2};
        }
        double UMID = 0;
        rt::Arr2<double, 10, 4> USIDE;
        rt::Arr2<double, 100, 4> UINT;
        bostra::user6(rt::fvec<const int>(nodes.data(), 9), rt::fvec<const int>(NORD.data(), 9), UMID, USIDE.view(),
                      UINT.view(), c.U());
        auto inner = [&](int h) {
            std::vector<double> v;
            for (int m = 1; m <= n; ++m) v.push_back(USIDE(m, h));
            return v;
        };
        auto hf = [&](int side, int k) { return half[static_cast<std::size_t>(side - 1)][static_cast<std::size_t>(k - 1)]; };
        const double V1 = fv[0], V2 = fv[1], V3 = fv[2], V4 = fv[3];
        const double M1 = mid[0], M2 = mid[1], M3 = mid[2], M4 = mid[3];
        struct Son {
            int kx, ke;
            std::array<double, 4> vertices;
            std::array<std::vector<double>, 4> sides;
        };
        const Son sons[4] = {{1, 1, {V1, M1, UMID, M4}, {hf(1, 1), inner(1), inner(4), hf(4, 1)}},
                             {2, 1, {M1, V2, M2, UMID}, {hf(1, 2), hf(2, 1), inner(2), inner(1)}},
                             {2, 2, {UMID, M2, V3, M3}, {inner(2), hf(2, 2), hf(3, 2), inner(3)}},
                             {1, 2, {M4, UMID, M3, V4}, {inner(4), inner(3), hf(3, 1), hf(4, 2)}}};
        const std::array<int, 9> IDG = {1, 1, 1, 1, p, p, p, p, p};
        for (int k = 0; k < 4; ++k) {
            const Son& s = sons[k];
            std::vector<double> sv(s.vertices.begin(), s.vertices.end());
            for (const auto& side : s.sides) sv.insert(sv.end(), side.begin(), side.end());
            for (int m = 1; m <= n * n; ++m) sv.push_back(UINT(m, k + 1));
            for (int trial = 0; trial < 6; ++trial) {
                const double xs = unit(rng), ys = unit(rng);
                const double xf = (xs + (s.kx == 1 ? -1 : 1)) / 2, yf = (ys + (s.ke == 1 ? -1 : 1)) / 2;
                const double want = test::expansion(IDG, fv, xf, yf);
                EXPECT_NEAR(test::expansion(IDG, sv, xs, ys), want, 1e-12 * std::max(1.0, std::fabs(want)))
                    << "son " << k + 1;
            }
        }

        // user8 on the sons' middles.
        for (int k = 0; k < 4; ++k) {
            std::vector<double> v;
            for (int m = 1; m <= n * n; ++m) v.push_back(UINT(m, k + 1));
            c.node(10 + k, v);
        }
        const std::array<int, 4> middles = {10, 11, 12, 13};
        std::vector<double> back(100, 99.0);
        bostra::user8(rt::fvec<const int>(middles.data(), 4), p, rt::fvec<double>(back.data(), 100), c.U());
        for (int m = 0; m < n * n; ++m)
            EXPECT_NEAR(back[static_cast<std::size_t>(m)], B[static_cast<std::size_t>(m)], 1e-11) << m;
        EXPECT_EQ(back[static_cast<std::size_t>(n * n)], 99.0);
    }
}

}  // namespace
