// The estimate of a smooth field under uniform refinement: problem 7 solved on meshes of
// n x n squares and of 2 n^2 triangles of the unit square, every side Dirichlet;
// sqrt(sum of the element estimates squared) falls at the rate of the energy error of each
// element space (triangles of order p: h^p, the curl error's rate; squares of orders p:
// h^(p+1), as both of their errors).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "errest_fixture.hpp"

namespace {

using etest::HpMesh;
using etest::Pt;

// N x N cells of the unit square, as squares or each cut into two triangles along
// alternating diagonals.
void grid(HpMesh& hp, int N, bool triangles) {
    const double H = 1.0 / N;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const Pt a{i * H, j * H}, b{(i + 1) * H, j * H}, c{(i + 1) * H, (j + 1) * H}, d{i * H, (j + 1) * H};
            if (!triangles) {
                hp.add_initial("quadr", {a, b, c, d}, 1);
            } else if ((i + j) % 2 == 0) {
                hp.add_initial("trian", {a, b, c}, 1);
                hp.add_initial("trian", {a, c, d}, 1);
            } else {
                hp.add_initial("trian", {a, b, d}, 1);
                hp.add_initial("trian", {b, c, d}, 1);
            }
        }
    hp.link();
}

class ErrestConvergence : public etest::Estimator {
protected:
    // The total estimate of problem 7 solved on N x N cells at orders P.
    double total(int N, int P, bool triangles) {
        HpMesh hp(2 * N * N + 10, 8 * (N + 1) * (N + 1) + 10);
        grid(hp, N, triangles);
        hp.build_nodes(meshfix::NodeOrders::uniform(P));
        reset();
        narvel::comega.OMEGA = 2.0;
        narvel::cexactem.IPROB = 7;
        narvel::frsolmod.MFRSOL = 2000000;
        stest::set_flags(hp, [](Pt, Pt) { return 1; });
        stest::mark_dirichlet();
        std::string out;
        EXPECT_EQ(solve(&out), -1) << out;
        double sum = 0;
        for (int e : HpMesh::active()) {
            double err = 0;
            EXPECT_EQ(estimate(e, err, &out), -1) << out;
            sum += err * err;
        }
        return std::sqrt(sum);
    }
};

TEST_F(ErrestConvergence, TotalEstimateFallsAtTheRateOfEachSpace) {
    struct Case {
        bool triangles;
        int p;
        double rate;
    };
    const Case cases[] = {{true, 1, 1}, {true, 2, 2}, {true, 3, 3}, {false, 1, 2}, {false, 2, 3}, {false, 3, 4}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.triangles ? "triangles" : "squares") + " of order " + std::to_string(c.p);
        SCOPED_TRACE(name);
        const double coarse = total(4, c.p, c.triangles), fine = total(8, c.p, c.triangles);
        const double rate = std::log2(coarse / fine);
        std::printf("%s: estimate %.3e %.3e rate %.2f\n", name.c_str(), coarse, fine, rate);
        EXPECT_GT(rate, c.rate - 0.3);
        EXPECT_LT(rate, c.rate + 0.6);
    }
}

}  // namespace
