// ADAPT's estimate under uniform refinement on figures whose element maps are not affine:
// problem 7 solved on a quadrilateral that is no parallelogram and on a rectangle with a
// curved side, 2 x 2 elements of order 2 or 3 broken three times (4 to 256 elements), each
// mesh generated, solved, estimated and broken by the program's own routines (the residual
// estimator and the divergence indicator called as ADAPT calls them). The estimate and each
// of its three parts (the residual estimator, the divergence inside the elements, the normal
// jumps) fall at the rate they fall at on a parallelogram of the same size. Before the
// divergence of a mapped field took in the derivatives of the inverse Jacobian, the
// divergence part stopped falling on both figures (on the quadrilateral at 0.25 from 64
// elements on, at both orders).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "narvel/adaptivity/estimate_sequence.hpp"
#include "support/tempdir.hpp"

namespace {

using esttest::Row;

esttest::Sequence sequence(const std::string& input) {
    test::TempDir dir;
    return esttest::run_sequence(input, 4, true);
}

void expect_rates_as_on_the_parallelogram(int p) {
    struct Part {
        const char* name;
        double Row::*what;
    };
    const Part parts[] = {{"estimate", &Row::total}, {"ERRORS", &Row::S}, {"ERRORD", &Row::D}, {"ERRORB", &Row::B}};
    const esttest::Sequence par = sequence(esttest::quadrilateral_input({{{0, 0}, {2, 0}, {2.3, 1}, {0.3, 1}}}, p));
    ASSERT_EQ(par.failure, "");
    ASSERT_EQ(par.rows.size(), 4u);
    const struct {
        const char* name;
        esttest::Sequence q;
    } figures[] = {{"quadrilateral", sequence(esttest::quadrilateral_input({{{0, 0}, {2, 0}, {2.5, 1.2}, {0.3, 1}}}, p))},
                   {"arched rectangle", sequence(esttest::arched_input(p))}};
    for (const auto& f : figures) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.q.failure, "");
        ASSERT_EQ(f.q.rows.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(f.q.rows[k].elements, 4 << (2 * k));
        for (const Part& part : parts) {
            const double mine = esttest::rate(f.q.rows, 3, part.what), theirs = esttest::rate(par.rows, 3, part.what);
            std::printf("order %d, %-16s %-8s %.3e %.3e %.3e %.3e, last rate %.2f (parallelogram %.2f)\n", p, f.name, part.name,
                        f.q.rows[0].*part.what, f.q.rows[1].*part.what, f.q.rows[2].*part.what, f.q.rows[3].*part.what, mine,
                        theirs);
            EXPECT_NEAR(mine, theirs, 0.1) << part.name;
        }
        // The part that was wrong is the one that bounds the estimate here: from 16 elements
        // on it falls at nearly h^p at every step.
        for (std::size_t k = 2; k < 4; ++k) EXPECT_GT(esttest::rate(f.q.rows, k, &Row::D), 0.42 * p) << k;
    }
}

TEST(EstimateRates, OrderTwoOnBilinearAndCurvedElementsAsOnAParallelogram) { expect_rates_as_on_the_parallelogram(2); }

TEST(EstimateRates, OrderThreeOnBilinearAndCurvedElementsAsOnAParallelogram) { expect_rates_as_on_the_parallelogram(3); }

}  // namespace
