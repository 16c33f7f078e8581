// The adaptive step's own decisions: the marking against 0.05 of the largest error (strictly
// above, never an element with an infinite element), and the refusals that leave the mesh as
// it was (more than 3000 elements, an element beyond the estimators' arrays).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "errest_fixture.hpp"
#include "narvel/adaptivity/adapt.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "support/text_search.hpp"

namespace {

using etest::HpMesh;

// The element and node records that a step could change.
std::vector<std::string> records() {
    std::vector<std::string> r;
    const auto& ds = narvel::data_structure2D;
    for (int e = 1; e <= ds.MAXELES; ++e) {
        const narvel::Element& x = ds.ELEMS(e);
        std::string t = std::string(x.type.view()) + " " + std::to_string(x.kindrf) + " " + std::to_string(x.bcond);
        for (int k = 1; k <= 9; ++k) t += " " + std::to_string(x.nodes(k));
        r.push_back(t);
    }
    for (int n = 1; n <= ds.NRNODS; ++n) {
        std::string t = std::to_string(ds.NODES(n).order);
        for (int j = 1; j <= ds.NODES(n).zdofs.cols(); ++j) t += " " + std::to_string(ds.NODES(n).zdofs(1, j).real());
        r.push_back(t);
    }
    r.push_back(std::to_string(ds.NRELES) + " " + std::to_string(ds.NRNODS));
    return r;
}

// Two triangles and two squares in a row; the last square's outer side carries an infinite
// element (flag 9).
void four_elements(HpMesh& hp) {
    hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.add_initial("quadr", {{2, 0}, {3, 0}, {3, 1}, {2, 1}}, 1);
    hp.link();
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
}

class Adapt : public etest::Estimator {
protected:
    // One ADAPT on the fixture's nodes, which hold a solution.
    std::string run(const std::string& terminal) {
        narvel::csolution.SOLVED = 1;
        rt::TerminalRedirect term(terminal);
        EXPECT_EQ(test::stop_status([] { narvel::adapt(); }), -1);
        return term.output();
    }
};

// The marking: strictly above 0.05 (as a single-precision constant) of the largest error, in
// traversal order; all errors zero mark nothing; an element with a flag-9 side is never
// marked, though its error sets the threshold.
TEST_F(Adapt, MarksStrictlyAboveTheThresholdAndNeverTheRing) {
    HpMesh hp(10, 60);
    four_elements(hp);
    std::vector<int> walk;
    int nel = 0;
    for (int k = 1; k <= 4; ++k) {
        narvel::nelcon(nel, nel);
        walk.push_back(nel);
    }
    const double t = static_cast<double>(0.05f);
    ASSERT_EQ(t, 0.05000000074505806);
    struct Case {
        const char* name;
        std::vector<double> err;  // in traversal order
        int ring;                 // the traversal position (1-based) given a flag-9 side, or 0
        std::vector<int> marked;  // traversal positions
    };
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0}, 0, {}},
        {"equal to the threshold, and just above it", {t * 8.0, 8.0, std::nextafter(t * 8.0, 1.0), 0.0}, 0, {2, 3}},
        {"just below the threshold", {std::nextafter(t * 3.0, 0.0), 1.0, 3.0, 2.0}, 0, {2, 3, 4}},
        {"the largest on the ring", {1.0, 0.01, 0.2, 5.0}, 4, {1}},
        {"a ring element above the threshold", {1.0, 0.01, 2.0, 5.0}, 3, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int e : walk) HpMesh::E(e).bcond = 0;
        if (c.ring) HpMesh::E(walk[static_cast<std::size_t>(c.ring - 1)]).bcond = 9000 + 2;
        for (int j = 1; j <= 4; ++j) narvel::cadapt.ERRTOT(j) = c.err[static_cast<std::size_t>(j - 1)];
        narvel::cadapt.IREF = -1;
        narvel::adapt_mark(4);
        std::vector<int> got;
        for (int i = 1; i <= narvel::cadapt.IREF; ++i) got.push_back(narvel::cadapt.LISTRE(i));
        std::vector<int> want;
        for (int k : c.marked) want.push_back(walk[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(got, want);
    }
}

// More than 3000 active elements: the message, a pause, and nothing estimated or changed.
TEST_F(Adapt, MoreThan3000ElementsAreRefused) {
    HpMesh hp(10, 60);
    four_elements(hp);
    HpMesh::randomize_zdofs(1);
    auto& ds = narvel::data_structure2D;
    ds.NRELES = 3001;
    const auto before = records();
    const std::string out = run("x\n");
    EXPECT_EQ(out, " ADAPT: MAXERR too small\n ADAPT: type a line to go on\n");
    EXPECT_EQ(records(), before);
    ds.NRELES = 4;
}

// An element beyond the divergence indicator's arrays (a quadrilateral of orders 6) is named
// before anything is estimated; the step pauses and leaves the mesh as it was.
TEST_F(Adapt, ElementBeyondTheArraysIsNamedAndNothingChanges) {
    HpMesh hp(10, 80);
    hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.link();
    meshfix::NodeOrders orders;
    orders.side = [](int e, int, int) { return e == 2 ? 6 : 2; };
    orders.middle = [](int e) { return e == 2 ? 66 : 22; };
    hp.build_nodes(orders);
    HpMesh::randomize_zdofs(2);
    const auto before = records();
    const std::string out = run("x\n");
    EXPECT_TRUE(test::in_order(out, {" errdiv: ELEMENT 2 OF ORDERS 6 6 6 2 66 HAS 45 GEOMETRY, 108 E AND 60 P SHAPE FUNCTIONS",
                                     " ADAPT: NO ELEMENT IS ESTIMATED OR REFINED\n", " ADAPT: type a line to go on\n"}))
        << out;
    EXPECT_FALSE(test::has(out, "NEL,ERROR=")) << out;
    EXPECT_EQ(records(), before);
}

}  // namespace
