// melemem and bcelemem run once per element of every solve: after the first call of a run
// (the material pass, the message, the trace registrations) they allocate nothing, also at
// the largest orders with natural and port sides (every operator new of this program is
// counted).
#include <gtest/gtest.h>

#include "narvel/elements/integrals_fixture.hpp"
#include "support/alloc_count.hpp"

namespace {

using Integrals = itest::Integrals;

TEST_F(Integrals, ElementsAtTheLargestOrdersAllocateNothing) {
    narvel::comega.OMEGA = 2.0;
    narvel::cwavenum.WAVENUM = 4.5;
    narvel::cexactem.IPROB = 9;
    const int tri = add("trian", {{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {7, 7, 7, 7}, 542);
    const int quad = add("quadr", {{0.0, 0.0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {5, 5, 5, 5, 55}, 8452);
    itest::System s;
    rt::TerminalRedirect quiet;
    narvel::melemem(tri, s.maxdof, s.mat(), s.vec());
    narvel::bcelemem(tri, s.maxdof, s.mat(), s.vec());
    const long before = test::allocations();
    for (int k = 0; k < 3; ++k) {
        for (int nel : {tri, quad}) {
            narvel::melemem(nel, s.maxdof, s.mat(), s.vec());
            narvel::bcelemem(nel, s.maxdof, s.mat(), s.vec());
        }
    }
    EXPECT_EQ(test::allocations() - before, 0);
    EXPECT_NE(s.a(84, 84), 0.0);  // the last E function of the quadrilateral
}

}  // namespace
