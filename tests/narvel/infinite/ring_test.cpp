// The ring of infinite elements: the start-up (infeldat) on meshes built in the element table,
// its checks and its questions, the rebuild after a change of the tree (infring), the element
// walk (nelconinf), the ring lookup (infelnum), the drawing geometry (ncorinf) and the
// degree-of-freedom logic (logicinfem).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "runtime/units.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using meshfix::HpMesh;
using meshfix::NodeOrders;
using meshfix::Pt;

constexpr double kRingPi = std::numbers::pi;

Pt polar(double r, double degrees) {
    const double t = degrees * kRingPi / 180;
    return {r * std::cos(t), r * std::sin(t)};
}

void reset_ring() {
    narvel::infelm = {};
    narvel::rinfelm = {};
    narvel::cinfrun = {};
}

// An annulus between radii 1 and R cut into quadrilateral sectors from angle DEG[k] to
// DEG[k + 1] (degrees, counterclockwise), added to the element table in the order ORDER.
// A sector's vertices are (inner, outer, outer, inner): its side 2 lies on the outer circle
// and runs counterclockwise; it carries flag 9, the inner side 4 flag 1.
struct Annulus {
    HpMesh hp{400, 2000};
    std::vector<int> el;  // the element of each sector
    std::vector<double> deg;
    double R;

    Annulus(std::vector<double> degrees, std::vector<int> order, double r = 2.0, int p = 2)
        : deg(std::move(degrees)), R(r) {
        const std::size_t n = deg.size() - 1;
        el.assign(n, 0);
        for (int k : order) {
            const double a = deg[static_cast<std::size_t>(k)], b = deg[static_cast<std::size_t>(k) + 1];
            el[static_cast<std::size_t>(k)] =
                hp.add_initial("quadr", {polar(1, a), polar(R, a), polar(R, b), polar(1, b)}, 1);
        }
        hp.build_nodes(NodeOrders::uniform(p));
        for (int e : el) HpMesh::E(e).bcond = 1090;
    }
    // The vertex node of element E at position I.
    static narvel::Node& vertex(int e, int i) {
        return narvel::data_structure2D.NODES(HpMesh::E(e).nodes(i));
    }
};

class Ring : public ::testing::Test {
protected:
    void SetUp() override { reset_ring(); }
    void TearDown() override { reset_ring(); }

    // infeldat with TERMINAL as the terminal's input: the stop status (-1 when it returned).
    int startup(const std::string& terminal, std::string* out = nullptr, bool typed = false) {
        rt::TerminalRedirect term(terminal);
        term.typed(typed);
        const int status = test::stop_status([] { narvel::infeldat(); });
        if (out) *out = term.output();
        return status;
    }

    // The ring's invariants: chained vertex to vertex and closed, widths in [0, pi] adding up
    // to 2 pi, start angles in [0, 2 pi) at the first vertex of each side.
    static void expect_ring_invariants() {
        const auto& I = narvel::infelm.INFINF;
        const auto& R = narvel::rinfelm.RINFINF;
        const int n = narvel::infelm.NRINFELEM;
        ASSERT_GE(n, 1);
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(I(3, i), I(2, i % n + 1)) << "position " << i;
            EXPECT_GE(R(1, i), 0.0);
            EXPECT_LE(R(1, i), kRingPi * (1 + 1e-6));
            sum += R(1, i);
            const auto& c = narvel::data_structure2D.NODES(I(2, i)).coord;
            double a = std::atan2(c(2, 1), c(1, 1));
            if (a < 0) a += 2 * kRingPi;
            EXPECT_NEAR(R(2, i), a, 1e-6) << "position " << i;
        }
        EXPECT_NEAR(sum, 2 * kRingPi, 1e-5);
    }
};

TEST_F(Ring, NoFlagNineSideAsksNothing) {
    test::NarvelDir dir;
    HpMesh hp;
    hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    hp.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    hp.build_nodes();
    HpMesh::E(1).bcond = 1221;
    HpMesh::E(2).bcond = 812;
    std::string out;
    EXPECT_EQ(startup("3 1 1\n", &out), -1);
    EXPECT_EQ(out, " ... NRINFELEM = 0\n");
    EXPECT_EQ(narvel::infelm.NRINFELEM, 0);
    EXPECT_EQ(narvel::infelm.NINF, 0);
    EXPECT_EQ(narvel::rinfelm.XMIU, 0.0);
    EXPECT_EQ(narvel::rinfelm.EPSILON, 0.0);
}

// Four quarter-circle sides met as 1, 3, 2, 4 are reordered to 1, 2, 3, 4, each record moving
// whole; the answers are read in free format, over one or several lines.
TEST_F(Ring, QuarterSidesReorderedAndAnswersRead) {
    test::NarvelDir dir;
    const char* answers[] = {"2, 1., 1.\n", "2 1 1\n", "2\n1.0,\n1\n"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        reset_ring();
        Annulus a({0, 90, 180, 270, 360}, {0, 2, 1, 3}, 2.0, 3);
        std::string out;
        ASSERT_EQ(startup(answer, &out), -1) << out;
        EXPECT_TRUE(test::in_order(out, {" ... NRINFELEM = 4  Arad = 2.", "... Ninf,Xmiu,Epsilon = ? "})) << out;
        EXPECT_EQ(test::count_of(out, "Ninf,Xmiu,Epsilon"), 1);
        EXPECT_EQ(narvel::infelm.NINF, 2);
        EXPECT_EQ(narvel::rinfelm.XMIU, 1.0);
        EXPECT_EQ(narvel::rinfelm.EPSILON, 1.0);
        EXPECT_NEAR(narvel::rinfelm.ARAD, 2.0, 1e-14);
        ASSERT_EQ(narvel::infelm.NRINFELEM, 4);
        const auto& I = narvel::infelm.INFINF;
        for (int k = 0; k < 4; ++k) {
            const int pos = k + 1, e = a.el[static_cast<std::size_t>(k)];
            EXPECT_EQ(I(5, pos), -e) << pos;
            EXPECT_EQ(I(6, pos), 2);
            EXPECT_EQ(I(1, pos), 3);
            EXPECT_EQ(I(2, pos), HpMesh::E(e).nodes(2));
            EXPECT_EQ(I(3, pos), HpMesh::E(e).nodes(3));
            EXPECT_EQ(I(4, pos), HpMesh::E(e).nodes(6));
            EXPECT_NEAR(narvel::rinfelm.RINFINF(1, pos), kRingPi / 2, 1e-6);
            EXPECT_NEAR(narvel::rinfelm.RINFINF(2, pos), k * kRingPi / 2, 1e-6);
        }
        expect_ring_invariants();
    }
}

// A side across the positive x axis gets a small positive width; a ring of two half-circle
// sides is valid; an element with flag 9 on sides 1 and 3 has one infinite element, on side 3.
TEST_F(Ring, WidthsAndSides) {
    test::NarvelDir dir;
    {
        Annulus a({-30, 90, 210, 330}, {0, 1, 2});
        ASSERT_EQ(startup("1 1 1\n"), -1);
        ASSERT_EQ(narvel::infelm.NRINFELEM, 3);
        EXPECT_EQ(narvel::infelm.INFINF(5, 1), -a.el[0]);
        EXPECT_NEAR(narvel::rinfelm.RINFINF(1, 1), 2 * kRingPi / 3, 1e-6);
        EXPECT_NEAR(narvel::rinfelm.RINFINF(2, 1), 11 * kRingPi / 6, 1e-6);
        expect_ring_invariants();
    }
    for (double start : {0.0, 90.0}) {
        SCOPED_TRACE(start);
        reset_ring();
        Annulus a({start, start + 180, start + 360}, {0, 1});
        std::string out;
        ASSERT_EQ(startup("0 1 1\n", &out), -1) << out;
        EXPECT_EQ(narvel::infelm.NRINFELEM, 2);
        expect_ring_invariants();
    }
    {
        reset_ring();
        Annulus a({0, 120, 240, 360}, {0, 1, 2});
        // Sector 2 with its vertices renumbered so that the ring side is its side 3.
        const int e = a.el[1];
        auto& E = HpMesh::E(e);
        const std::array<int, 9> n0 = {E.nodes(1), E.nodes(2), E.nodes(3), E.nodes(4), E.nodes(5),
                                       E.nodes(6), E.nodes(7), E.nodes(8), E.nodes(9)};
        for (int i = 1; i <= 4; ++i) {
            E.nodes(i) = n0[static_cast<std::size_t>((i + 2) % 4)];
            E.nodes(4 + i) = n0[static_cast<std::size_t>(4 + (i + 2) % 4)];
        }
        E.bcond = 909;
        ASSERT_EQ(startup("1 1 1\n"), -1);
        ASSERT_EQ(narvel::infelm.NRINFELEM, 3);
        EXPECT_EQ(narvel::infelm.INFINF(5, 2), -e);
        EXPECT_EQ(narvel::infelm.INFINF(6, 2), 3);
        EXPECT_EQ(narvel::infelm.INFINF(4, 2), n0[5]);
        expect_ring_invariants();
    }
}

// Every inconsistency of the ring stops the start-up with its message and status 1.
TEST_F(Ring, InconsistentRings) {
    test::NarvelDir dir;
    struct Case {
        const char* name;
        std::vector<double> deg;
        std::vector<int> order;
        std::function<void(Annulus&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"a first vertex off the circle", {0, 90, 180, 270, 360}, {0, 2, 1, 3},
         [](Annulus& a) { Annulus::vertex(a.el[2], 2).coord(1, 1) -= 2e-5; }, ">> INFELDAT << dd/=arad . "},
        {"a second vertex off the circle", {0, 90, 180, 270, 360}, {0, 1, 2, 3},
         [](Annulus& a) { Annulus::vertex(a.el[2], 3).coord(2, 1) -= 2e-5; }, ">> INFELDAT << dd/=arad .. "},
        {"a side wider than pi", {0, 200, 360}, {0, 1}, nullptr, ">>INFELDAT<< wrong dtheta"},
        {"a side that runs clockwise", {0, 90, 180, 270, 360}, {0, 1, 2, 3},
         [](Annulus& a) {
             auto& E = HpMesh::E(a.el[1]);
             std::swap(E.nodes(2), E.nodes(3));
         },
         ">>INFELDAT<< wrong dtheta"},
        {"an open ring", {0, 90, 180, 270}, {0, 1, 2}, nullptr, ">>INFELDAT<< 2*Pi /= sumtheta "},
        {"a side beyond a closed ring", {0, 90, 180, 270, 360}, {0, 1, 2, 3},
         [](Annulus& a) {
             a.hp.add_initial("quadr", {polar(1, 0), polar(2, 0), polar(2, 90), polar(1, 90)}, 1);
             a.hp.build_nodes(NodeOrders::uniform(2));
             for (int e : HpMesh::active()) HpMesh::E(e).bcond = 1090;
         },
         ">>INFELDAT<< 2*Pi /= sumtheta "},
        {"sides that do not chain", {0, 90, 180, 270, 360}, {0, 1, 2, 3},
         [](Annulus& a) {
             // Sector 2 is laid over sector 4: the widths still add up to 2 pi.
             for (int i : {2, 3}) HpMesh::E(a.el[1]).nodes(i) = HpMesh::E(a.el[3]).nodes(i);
         },
         "INFELDAT: problem with order of inf. elements"},
        {"a last side that does not meet the first", {0, 90, 180, 270, 360}, {0, 1, 2, 3},
         [](Annulus& a) {
             // The last side ends at a second vertex node where the first side starts.
             auto& ds = narvel::data_structure2D;
             const int twin = ++ds.NRNODS;
             auto& node = ds.NODES(twin);
             node.type = "vert";
             node.order = 1;
             node.coord.allocate(ds.NDIMEN, 1);
             node.coord(1, 1) = 2.0;
             node.coord(2, 1) = 0.0;
             HpMesh::E(a.el[3]).nodes(3) = twin;
         },
         "INFELDAT: wrong last and/or first inf. elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_ring();
        Annulus a(c.deg, c.order);
        if (c.change) c.change(a);
        std::string out;
        EXPECT_EQ(startup("1 1 1\n", &out), 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("Ninf,Xmiu,Epsilon"), std::string::npos) << out;
    }
}

TEST_F(Ring, TooManyInfiniteElements) {
    test::NarvelDir dir;
    for (int n : {200, 201}) {
        SCOPED_TRACE(n);
        reset_ring();
        HpMesh hp(210, 1000);
        for (int k = 0; k < n; ++k) hp.add_initial("trian", {{0, 0}, polar(1, 360.0 * k / n), polar(1, 360.0 * (k + 1) / n)});
        hp.build_nodes(NodeOrders::uniform(1));
        for (int e : HpMesh::active()) HpMesh::E(e).bcond = 90;
        std::string out;
        EXPECT_EQ(startup("0 1 1\n", &out), n == 200 ? -1 : 1) << out;
        if (n == 201) {
            EXPECT_NE(out.find(">> Too many infinite elements >= 201"), std::string::npos) << out;
        } else {
            EXPECT_EQ(narvel::infelm.NRINFELEM, 200);
        }
    }
}

// Answers the ring cannot use are refused with a message and asked for again; end of input
// ends the run.
TEST_F(Ring, AnswersAskedAgain) {
    test::NarvelDir dir;
    struct Case {
        const char* name;
        int order;  // of every side
        const char* terminal;
        int status;
        const char* message;
        int prompts;
        int ninf;
        bool typed = true;  // else the answers come from a script
    };
    const Case cases[] = {
        {"a negative radial order", 2, "-1 1 1\n3 1 1\n", -1, "THE RADIAL ORDER MUST BE 0 OR ABOVE", 2, 3},
        {"no permeability", 2, "2 0 1\n2 1 1\n", -1, "XMIU MUST NOT BE 0", 2, 2},
        {"a negative product", 2, "2 1 -1\n2 -1 -2\n", -1, "XMIU*EPSILON MUST BE ABOVE 0", 2, 2},
        {"more than 200 local dofs", 2, "18 1 1\n17 1 1\n", -1, ">>infelemEM<< small declaration ", 2, 17},
        {"a group of 104 dofs", 5, "9 1 1\n8 1 1\n", -1, "HAS A GROUP OF 104 DOFS", 2, 8},
        {"end of input", 2, "", 1, "END OF TERMINAL INPUT", 1, 0},
        {"end of input after a bad answer", 2, "-1 1 1\n", 1, "END OF TERMINAL INPUT", 2, 0},
        {"not a number", 2, "two 1 1\n", 1, "*** ERROR READING the terminal (Ninf,Xmiu,Epsilon)", 1, 0},
        // A script cannot answer again: its refused answer ends the run, its next line unread.
        {"a script's negative radial order", 2, "-1 1 1\n3 1 1\n", 1,
         "THE RADIAL ORDER MUST BE 0 OR ABOVE\n LINE 1 OF THE TERMINAL INPUT: -1 1 1\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n",
         1, 0, false},
        {"a script's word", 2, "two 1 1\n3 1 1\n", 1, " LINE 1 OF THE TERMINAL INPUT: two 1 1\n *** A SCRIPT CANNOT ANSWER", 1,
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_ring();
        Annulus a({0, 120, 240, 360}, {0, 1, 2}, 2.0, c.order);
        std::string out;
        EXPECT_EQ(startup(c.terminal, &out, c.typed), c.status) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(test::count_of(out, "... Ninf,Xmiu,Epsilon = ? "), c.prompts) << out;
        EXPECT_EQ(narvel::infelm.NINF, c.ninf);
    }
}

// The walk: every active element in tree order, the initial elements in increasing number
// whatever the user order, and right after an element with a flag-9 side its key, once.
TEST_F(Ring, WalkOverARefinedElement) {
    test::NarvelDir dir;
    HpMesh hp(20, 100);
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    const int B = hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    const auto sons = hp.refine(A, 4);
    HpMesh::E(sons[0]).bcond = 9;
    HpMesh::E(sons[2]).bcond = 900;
    HpMesh::E(B).bcond = 90;
    narvel::cnelcon.NFLAG = 1;
    narvel::cnelcon.NLIST(1) = B;
    narvel::cnelcon.NLIST(2) = A;
    std::vector<int> order;
    int nel = 0;
    for (int k = 0; k < 8; ++k) {
        narvel::nelconinf(nel, nel);
        order.push_back(nel);
    }
    EXPECT_EQ(order, (std::vector<int>{sons[0], -sons[0], sons[1], sons[2], -sons[2], sons[3], B, -B}));
    rt::TerminalRedirect term;
    int next = -B;
    narvel::nelconinf(next, next);
    EXPECT_EQ(next, -B);
    EXPECT_EQ(term.output(), "WARNING FROM NELCONINF !! LAST ELEMENT ON INPUT\n");
}

// A ring built once no longer holds the sons of a broken ring element; the rebuild finds
// them, with the radius, order and material of the start-up, and asks nothing.
TEST_F(Ring, RebuildAfterABreak) {
    test::NarvelDir dir;
    Annulus a({0, 90, 180, 270, 360}, {0, 1, 2, 3});
    ASSERT_EQ(startup("2 1.5 2.5\n"), -1);
    const auto sons = a.hp.refine(a.el[1], 1);  // lower and upper halves of sector 2
    a.hp.build_nodes(NodeOrders::uniform(2));
    for (int e : HpMesh::active()) HpMesh::E(e).bcond = 1090;
    // The new vertex on the circle.
    auto& mid = Annulus::vertex(sons[0], 3);
    mid.coord(1, 1) = 2 * std::cos(3 * kRingPi / 4);
    mid.coord(2, 1) = 2 * std::sin(3 * kRingPi / 4);
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::infelnum(-sons[0]); }), 1);
        EXPECT_NE(term.output().find("INFELNUM: wrong, NEL"), std::string::npos);
    }
    std::string out;
    {
        rt::TerminalRedirect term("5 5 5\n");
        EXPECT_EQ(test::stop_status([] { narvel::infring(); }), -1);
        out = term.output();
    }
    EXPECT_EQ(out, "");
    EXPECT_EQ(narvel::infelm.NRINFELEM, 5);
    EXPECT_EQ(narvel::infelm.NINF, 2);
    EXPECT_EQ(narvel::rinfelm.XMIU, 1.5);
    EXPECT_EQ(narvel::rinfelm.EPSILON, 2.5);
    EXPECT_NEAR(narvel::rinfelm.ARAD, 2.0, 1e-14);
    const std::vector<int> keys = {-a.el[0], -sons[0], -sons[1], -a.el[2], -a.el[3]};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(narvel::infelm.INFINF(5, k + 1), keys[static_cast<std::size_t>(k)]);
    EXPECT_EQ(narvel::infelnum(-sons[1]), 3);
    EXPECT_NEAR(narvel::rinfelm.RINFINF(1, 2), kRingPi / 4, 1e-6);
    expect_ring_invariants();

    // The rebuild checks the new vertices against the radius of the start-up.
    mid.coord(1, 1) *= 1.0001;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { narvel::infring(); }), 1);
    EXPECT_NE(term.output().find(">> INFELDAT << dd/=arad "), std::string::npos) << term.output();
}

// Without flag-9 sides the rebuild leaves an empty ring and the answers of the start-up.
TEST_F(Ring, RebuildWithoutRing) {
    test::NarvelDir dir;
    HpMesh hp;
    hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    hp.build_nodes();
    narvel::infelm.NINF = 0;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { narvel::infring(); }), -1);
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(narvel::infelm.NRINFELEM, 0);
}

// The groups of an infinite element as the solver's nickname list takes them: node numbers and
// dof counts by the table of the element's nodes.
TEST_F(Ring, DegreeOfFreedomLogic) {
    test::NarvelDir dir;
    struct Case {
        int f, N;
        std::vector<int> e, p;  // E groups: mid-side, radial 1, radial 2, middle; p groups: vertices, mid-side, radial 1, radial 2, middle
    };
    const Case cases[] = {
        {1, 2, {2, 3, 3, 7}, {1, 1, 1, 2, 2, 2}},
        {2, 0, {3, 1, 1, 2}, {1, 1, 2, 0, 0, 0}},
        {1, 0, {2, 1, 1, 1}, {1, 1, 1, 0, 0, 0}},
        {3, 4, {4, 5, 5, 31}, {1, 1, 3, 4, 4, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " " + std::to_string(c.N));
        reset_ring();
        Annulus a({0, 90, 180, 270, 360}, {0, 1, 2, 3}, 2.0, c.f);
        ASSERT_EQ(startup(std::to_string(c.N) + " 1 1\n"), -1);
        const int NRNODS = narvel::data_structure2D.NRNODS;
        for (int pos = 1; pos <= 4; ++pos) {
            std::array<int, 9> nod1{}, nod2{}, e2{}, p2{};
            int nvert = 0, nmsid = 0, nod3 = 0, e3 = 0, p3 = 0, nrdofp = 0, nrdofe = 0;
            narvel::logicinfem(narvel::infelm.INFINF(5, pos), rt::fvec<int>(nod1), nvert, rt::fvec<int>(nod2),
                               rt::fvec<int>(e2), rt::fvec<int>(p2), nmsid, nod3, e3, p3, nrdofp, nrdofe);
            const auto& I = narvel::infelm.INFINF;
            ASSERT_EQ(nvert, 2);
            ASSERT_EQ(nmsid, 3);
            EXPECT_EQ(nod1[0], I(2, pos));
            EXPECT_EQ(nod1[1], I(3, pos));
            EXPECT_EQ(nod2[0], I(4, pos));
            EXPECT_EQ(nod2[1], NRNODS + pos);
            EXPECT_EQ(nod2[2], pos == 4 ? NRNODS + 1 : NRNODS + pos + 1);
            EXPECT_EQ(nod3, NRNODS + 4 + pos);
            EXPECT_EQ((std::vector<int>{e2[0], e2[1], e2[2], e3}), c.e);
            EXPECT_EQ((std::vector<int>{1, 1, p2[0], p2[1], p2[2], p3}), c.p);
            int se = 0, sp = 0;
            for (int v : c.e) se += v;
            for (int v : c.p) sp += v;
            EXPECT_EQ(nrdofe, se);
            EXPECT_EQ(nrdofp, sp);
            EXPECT_EQ(nrdofe, (2 * c.f + 3) * (c.N + 1));
            EXPECT_EQ(nrdofp, (c.f + 2) * (c.N + 1));
        }
    }
    rt::TerminalRedirect term;
    std::array<int, 9> v{};
    int i = 0;
    EXPECT_EQ(test::stop_status([&] {
                  narvel::logicinfem(-99, rt::fvec<int>(v), i, rt::fvec<int>(v), rt::fvec<int>(v), rt::fvec<int>(v), i,
                                     i, i, i, i, i);
              }),
              1);
    EXPECT_NE(term.output().find("INFELNUM: wrong, NEL -99"), std::string::npos) << term.output();
}

// The drawing geometry: corners on the circle and at 1.3 ARAD, then the bubbles of the ring
// side's mid-side node.
TEST_F(Ring, DrawingGeometry) {
    test::NarvelDir dir;
    Annulus a({0, 90, 180, 270, 360}, {0, 1, 2, 3}, 2.0, 3);
    ASSERT_EQ(startup("1 1 1\n"), -1);
    const int e = a.el[1];
    auto& side = narvel::data_structure2D.NODES(HpMesh::E(e).nodes(6)).coord;
    side(1, 1) = 0.25, side(2, 1) = -0.5, side(1, 2) = 0.125, side(2, 2) = 0.75;
    std::array<double, 3 * 8> x{};
    narvel::ncorinf(-e, rt::fmat<double>(x.data(), 3, 8));
    const double r1 = 2 * 1.2999999523162842;
    const std::vector<Pt> corners = {polar(2, 90), polar(r1, 90), polar(r1, 180), polar(2, 180)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(x[static_cast<std::size_t>(3 * k)], corners[static_cast<std::size_t>(k)].x, 1e-6) << k;
        EXPECT_NEAR(x[static_cast<std::size_t>(3 * k + 1)], corners[static_cast<std::size_t>(k)].y, 1e-6) << k;
    }
    EXPECT_EQ((std::vector<double>{x[12], x[13], x[15], x[16]}), (std::vector<double>{0.25, -0.5, 0.125, 0.75}));
    EXPECT_EQ(x[18], 0.0);
}

}  // namespace
