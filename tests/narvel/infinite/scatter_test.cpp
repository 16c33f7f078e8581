// The cylinder-scattering example solved with its ring of infinite elements, the program run
// in-process (each run from narvel's blocks reset to their start): the tangential trace of E and the multiplier agree on the circle whether taken from the finite
// or the infinite elements, the error against the exact scattered field falls as the orders
// and the radial order rise, radial order 0 solves, and a ring element broken in two is solved again with the ring that follows it.
// The tables of the error under h, p, radial order and ring radius are bench/narvel_scatter_bench's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scatter_case.hpp"

namespace {

using scattercase::Measures;
using scattercase::run;

TEST(Scatter, TracesAgreeOnTheCircle) {
    for (const char* ninf : {"2, 1., 1.", "0 1 1"}) {
        SCOPED_TRACE(ninf);
        const Measures m = run("33", ninf);
        ASSERT_EQ(m.status, 0) << m.output;
        EXPECT_EQ(m.rings, 4);
        EXPECT_GT(m.scale, 1e-3);
        EXPECT_LT(m.trace, 1e-12 * m.scale) << m.trace << " of " << m.scale;
        EXPECT_LT(m.ptrace, 1e-12 * m.scale) << m.ptrace;
        EXPECT_LT(m.error, 0.5) << "the solution is the scattered field";
        EXPECT_GE(m.viainterp, 0.0);
        EXPECT_LT(m.viainterp, 1e-12);
    }
}

// The error against the exact field falls at the rate of the orders under h refinement (an
// L2 error of order h^p: a factor near 2^p per halving), falls with the order p on a fixed
// mesh, and falls with the radial order on a fine mesh down to the error of the finite
// elements, reached from radial order 2 on. The radial functions carry the r^(-1/2) decay of a
// cylindrical wave: without it the error stayed near 3 per cent whatever the refinement.
TEST(Scatter, ErrorConvergesUnderRefinementAndRadialOrder) {
    const struct {
        const char* cells;
        const char* order;
        double factor;  // least fall from the case before
    } hp[] = {{"1 1", "22", 0}, {"2 2", "22", 3.0}, {"4 4", "22", 3.0}, {"2 2", "33", 0}, {"2 2", "44", 3.0}};
    double last = 0;
    for (const auto& c : hp) {
        const Measures m = run(c.order, "4 1 1", 0, c.cells);
        ASSERT_EQ(m.status, 0) << c.cells << " " << c.order << "\n" << m.output;
        if (c.factor > 0) {
            EXPECT_LT(m.error * c.factor, last) << c.cells << " " << c.order << ": " << m.error;
        }
        last = m.error;
    }
    EXPECT_LT(last, 1e-3) << "2 x 2 cells of order 4";

    // Radial order on 2 x 2 cells of order 4: each of 0, 1, 2 gains a factor 5 or more, then
    // the error of the finite elements remains.
    std::vector<double> e;
    for (const char* ninf : {"0 1 1", "1 1 1", "2 1 1", "6 1 1"}) {
        const Measures m = run("44", ninf, 0, "2 2");
        ASSERT_EQ(m.status, 0) << ninf << "\n" << m.output;
        e.push_back(m.error);
    }
    EXPECT_LT(5 * e[1], e[0]);
    EXPECT_LT(5 * e[2], e[1]);
    EXPECT_NEAR(e[3], e[2], 0.2 * e[2]);
    EXPECT_LT(e[3], 5e-4);

    // At radial order 1 the ring's own error dominates; it falls as the ring moves out (the
    // annulus then has cells of the same size).
    const Measures near = run("44", "1 1 1", 0, "2 2", "1.5"), far = run("44", "1 1 1", 0, "4 4", "2.5");
    ASSERT_EQ(near.status, 0) << near.output;
    ASSERT_EQ(far.status, 0) << far.output;
    EXPECT_LT(2 * far.error, near.error) << far.error << " " << near.error;
}

TEST(Scatter, BrokenRingElementSolvesAgain) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const Measures m = run("33", "2 1 1", kind);
        ASSERT_EQ(m.status, 0) << m.output;
        EXPECT_EQ(m.solves_after_break, 1);
        EXPECT_EQ(m.rings, kind == 1 ? 5 : 4) << "a horizontal break halves the ring side";
        EXPECT_LT(m.trace, 1e-12 * m.scale);
        EXPECT_LT(m.ptrace, 1e-12 * m.scale);
        EXPECT_LT(m.error, 0.5);
    }
}

// A conductor next to the ring would turn its outgoing wave into an incoming one: refused.
TEST(Scatter, LossyMediumNextToTheRingIsRefused) {
    const Measures m = run("22", "2 1 1", 0, "1 1", "1.5", true);
    EXPECT_EQ(m.status, 1);
    const std::string& out = m.output;
    EXPECT_NE(out.find("next to the ring has conductivity"), std::string::npos) << out;
    EXPECT_NE(out.find("MUST BE LOSSLESS"), std::string::npos) << out;
}

}  // namespace
