// Seeded random sequences of refinements (REFINE, REFINEH, REFINEV, REF-GLO) and order changes
// (raise, lowering and the two round trips) on mixed meshes of triangles and quadrilaterals,
// straight and curved, with the mesh checker after every step. A failure names the seed and
// the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mesh_checker.hpp"
#include "refine_fixture.hpp"
#include "narvel/adaptivity/adapt.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/services/constraint_services.hpp"
#include "support/text_search.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace random_refinement_test {

namespace {

using namespace refinefix;
using checker::E;
using checker::N;
using zc = std::complex<double>;

// The quarter disc r <= 1 as a curved triangle and the quarter annulus 1 <= r <= 2 as a curved
// rectangle, sharing the arc r = 1.
geomtest::Model disc_and_annulus() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({0.0, 1.0});
    m.add_point({2.0, 0.0});
    m.add_point({0.0, 2.0});
    const int c1 = m.add_curve(1, 2), arc = m.add_curve(2, 3, -1, {0.0, 0.0}), c3 = m.add_curve(3, 1);
    const int c4 = m.add_curve(2, 4), outer = m.add_curve(4, 5, -1, {0.0, 0.0}), c6 = m.add_curve(5, 3);
    m.add_triangle({c1, arc, c3}, 2);
    m.add_rectangle({c4, outer, c6, -arc}, 2);
    return m;
}

struct Fixture {
    const char* name;
    std::function<geomtest::Model()> model;
    gentest::Section section;
    bool straight;
    double area;  // < 0: not checked (the curved area is approximated)
};

std::vector<Fixture> setups() {
    gentest::Section straight;
    straight.rect = {{2, 2, 32, 2202}};
    straight.tri = {{2, 2, 220}};
    straight.order = {12, 11};
    gentest::Section curved;
    curved.tri = {{2, 3, 202}};
    curved.rect = {{2, 2, 23, 222}};
    std::vector<Fixture> s;
    s.push_back({"straight", square_and_triangle, straight, true, 1.5});
    s.push_back({"curved", disc_and_annulus, curved, false, -1.0});
    for (Fixture& x : s) x.section.maxnods = 20000, x.section.maxeles = 4000;
    return s;
}

std::array<int, 5> orders(int nel) {
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    return o;
}

// The element's middle order code after a raise (UP) or lowering, each direction on its own.
int new_order(int nel, bool up, std::mt19937& gen) {
    auto pick = [&](int p) {
        std::uniform_int_distribution<int> d(up ? p : 1, up ? narvel::kMaxOrderBreak : p);
        return d(gen);
    };
    const std::array<int, 5> o = orders(nel);
    if (E(nel).type == "trian") return pick(o[3]);
    return 10 * pick(o[4] / 10) + pick(o[4] % 10);
}

int level(int nel) {
    int a = 0, l = 0;
    narvel::findan(nel, a, l);
    return l;
}

void check_all(const Fixture& s) {
    checker::check_mesh(s.area);
    checker::check_minimum_rule();
    checker::check_dimensions();
}

// One random step on the mesh; its description in WHAT.
void step(const Fixture& s, std::mt19937& gen, std::string& what) {
    const std::vector<int> act = checker::leaves();
    std::uniform_int_distribution<std::size_t> pick_el(0, act.size() - 1);
    std::vector<int> young;  // elements that may still be broken (a bounded depth keeps chains short)
    for (int nel : act)
        if (level(nel) < 4) young.push_back(nel);
    const bool room = narvel::data_structure2D.NRELES < 120 && !young.empty();
    std::uniform_int_distribution<int> kind(0, 9);
    const int k = kind(gen);
    if (room && k <= 2) {
        const int nel = young[std::uniform_int_distribution<std::size_t>(0, young.size() - 1)(gen)];
        if (E(nel).type == "quadr" && k > 0) {
            what = (k == 1 ? "REFINEH " : "REFINEV ") + std::to_string(nel);
            narvel::refine(nel, k);
        } else {
            what = "REFINE " + std::to_string(nel);
            narvel::refine4(nel);
        }
        return;
    }
    if (k == 3 && narvel::data_structure2D.NRELES < 30) {
        what = "REF-GLO";
        std::vector<int> list;
        int nel = 0;
        for (int i = 1; i <= narvel::data_structure2D.NRELES; ++i) {
            narvel::nelcon(nel, nel);
            list.push_back(nel);
        }
        for (int e : list)
            if (E(e).kindrf == 0) narvel::refine4(e);
        return;
    }
    const int nel = act[pick_el(gen)];
    const int original = orders(nel)[E(nel).type == "trian" ? 3 : 4];
    if (k <= 5) {
        // A raise keeps the field on straight figures; a lowering truncates it.
        const bool up = k != 5;
        const int p = new_order(nel, up, gen);
        what = std::string(up ? "ENRICH (raise) " : "ENRICH (lower) ") + std::to_string(nel) + " " + std::to_string(p);
        const checker::Before b = checker::before();
        narvel::enrich(nel, p);
        if (up && s.straight) checker::check_same_fields(b);
        return;
    }
    if (k <= 7) {
        // A raise and the lowering back give back every node's order and values.
        const int p = new_order(nel, true, gen);
        what = "ENRICH " + std::to_string(nel) + " " + std::to_string(p) + " and back to " + std::to_string(original);
        const checker::NodeState before = checker::node_state();
        narvel::enrich(nel, p);
        check_all(s);
        narvel::enrich(nel, original);
        EXPECT_TRUE(checker::node_state() == before) << "values not restored";
        return;
    }
    // A lowering and the raise back: every value is kept or, where the lowering dropped it,
    // zero; the field is the lowered one.
    const int p = new_order(nel, false, gen);
    what = "ENRICH " + std::to_string(nel) + " " + std::to_string(p) + " and up to " + std::to_string(original);
    const checker::NodeState before = checker::node_state();
    narvel::enrich(nel, p);
    check_all(s);
    const checker::Before lowered = checker::before();
    narvel::enrich(nel, original);
    const checker::NodeState after = checker::node_state();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [nod, st] : before) {
        const auto& now = after.at(nod);
        EXPECT_EQ(now.first, st.first) << "order of node " << nod;
        ASSERT_EQ(now.second.size(), st.second.size()) << "node " << nod;
        for (std::size_t j = 0; j < st.second.size(); ++j)
            EXPECT_TRUE(now.second[j] == st.second[j] || now.second[j] == zc(0.0)) << "node " << nod << " value " << j + 1;
    }
    if (s.straight) checker::check_same_fields(lowered);
}

TEST(RandomRefinement, SequencesKeepEveryInvariant) {
    for (const Fixture& s : setups()) {
        for (unsigned seed : {1u, 2u, 3u}) {
            Mesh mesh(s.model(), s.section, seed);
            {
                SCOPED_TRACE(std::string(s.name) + " seed " + std::to_string(seed) + " initial mesh");
                check_all(s);
            }
            std::mt19937 gen(seed);
            for (int k = 1; k <= 30; ++k) {
                SCOPED_TRACE(std::string(s.name) + " seed " + std::to_string(seed) + " step " + std::to_string(k));
                std::string what = "?";
                int status = 0;
                {
                    rt::TerminalRedirect quiet;
                    status = test::stop_status([&] { step(s, gen, what); });
                }
                SCOPED_TRACE("step: " + what);
                ASSERT_EQ(status, -1) << "the run stopped";
                check_all(s);
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// What the estimators read besides the mesh: materials, frequency, a problem without its
// menu, and the element geometry.
void estimator_setup() {
    for (int f = 1; f <= 4; ++f)
        for (int k = 1; k <= 2; ++k) {
            narvel::cphysics.ZMU(f, k) = 1.0;
            narvel::cphysics.ZEPS(f, k) = zc(2.0, 0.5);
            narvel::cphysics.SIGMA(f, k) = 0.0;
        }
    narvel::comega.OMEGA = 1.0;
    narvel::cexactem.IROUT1 = 100;
    narvel::cexactem.IPROB = 7;
    narvel::constraint_services().nodcor = narvel::nodcor;
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
}

// One ADAPT on the mesh's random node values, the display question answered 0.
void adapt_step(std::string& what) {
    what = "ADAPT with " + std::to_string(narvel::data_structure2D.NRELES) + " elements";
    rt::TerminalRedirect term("IWS=0\n");
    narvel::csolution.SOLVED = 1;
    const int status = test::stop_status([] { narvel::adapt(); });
    ASSERT_EQ(status, -1) << term.output();
    EXPECT_TRUE(test::has(term.output(), " NRELES,IREF=")) << term.output();
}

// The random sequences with ADAPT steps among the others, on random node values: the
// estimators read every kind of neighbour the sequences make, the breaks of the marked
// elements keep every invariant.
TEST(RandomRefinement, SequencesWithAdaptSteps) {
    for (const Fixture& s : setups()) {
        for (unsigned seed : {4u, 5u}) {
            Mesh mesh(s.model(), s.section, seed);
            estimator_setup();
            std::mt19937 gen(seed);
            int adapts = 0, broke = 0;
            for (int k = 1; k <= 16; ++k) {
                SCOPED_TRACE(std::string(s.name) + " seed " + std::to_string(seed) + " step " + std::to_string(k));
                std::string what = "?";
                if (narvel::data_structure2D.NRELES < 60 && std::uniform_int_distribution<int>(0, 2)(gen) == 0) {
                    const int before = narvel::data_structure2D.NRELES;
                    adapt_step(what);
                    ++adapts;
                    broke += narvel::data_structure2D.NRELES > before;
                    checker::fill_random(seed + static_cast<unsigned>(k));
                } else {
                    int status = 0;
                    {
                        rt::TerminalRedirect quiet;
                        status = test::stop_status([&] { step(s, gen, what); });
                    }
                    ASSERT_EQ(status, -1) << "the run stopped at " << what;
                }
                SCOPED_TRACE("step: " + what);
                check_all(s);
                if (::testing::Test::HasFailure()) return;
            }
            EXPECT_GE(adapts, 2);
            EXPECT_GE(broke, 1);
        }
    }
    narvel::constraint_services() = {};
}

// A marked element that the break of an earlier marked one has already broken (a larger
// neighbour broken first under the 1-irregularity rule) is named and skipped.
TEST(RandomRefinement, AdaptSkipsAnElementBrokenEarlierInItsLoop) {
    Mesh mesh(two_triangles(), tris({{1, 2, 0}, {1, 2, 0}}));
    {
        rt::TerminalRedirect quiet;
        narvel::refine4(1);
    }
    ASSERT_EQ(narvel::data_structure2D.NRELES, 5);
    // A son of element 1 on the diagonal, beside the larger element 2.
    int son = 0;
    for (int k = 1; k <= 4; ++k)
        for (int side = 1; side <= 3; ++side)
            if (E(E(1).sons(k)).neig(side) == -2) son = E(1).sons(k);
    ASSERT_NE(son, 0);
    auto& a = narvel::cadapt;
    a.IREF = 2;
    a.LISTRE(1) = son;
    a.LISTRE(2) = 2;
    rt::TerminalRedirect term;
    ASSERT_EQ(test::stop_status([] { narvel::adapt_refine(); }), -1) << term.output();
    EXPECT_TRUE(test::in_order(term.output(), {" NEL= " + std::to_string(son) + "\n", " NEL= 2\n"})) << term.output();
    // Element 2 broken once, for the son: 5 - 1 + 4 - 1 + 4 elements.
    EXPECT_EQ(narvel::data_structure2D.NRELES, 11);
    EXPECT_NE(E(2).kindrf, 0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(E(E(2).sons(k)).kindrf, 0);
    checker::check_mesh(1.0);
    checker::check_minimum_rule();
    checker::check_dimensions();
}

}  // namespace

}  // namespace random_refinement_test
