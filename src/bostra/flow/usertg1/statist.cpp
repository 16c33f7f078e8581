// statist: how the largest values of a per-element array make up its sum of squares.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The fractions of the sum of squares (single-precision constants, widened): from 0.9 by 0.01,
// and by 0.001 beyond 0.989.
constexpr double kStatistFirst = static_cast<double>(0.9f);
constexpr double kStatistFine = static_cast<double>(0.989f);
constexpr double kStatistFineStep = static_cast<double>(0.001f);
constexpr double kStatistStep = static_cast<double>(0.01f);
// The line whose pair is handed back: the one of the fraction 0.99.
constexpr double kStatistHandBack = 0.99;
constexpr double kStatistHandBackTolerance = 1e-6;

}  // namespace

void statist(rt::fvec<const double> VAL, double& A1, double& A2) {
    std::vector<double> sorted;
    double S2 = 0;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM && k <= kMaxElements; ++k) {
        NEL = nelcon(NEL);
        int NELNO = 0;
        findno(NEL, NELNO);
        const double v = VAL(NELNO);
        S2 += v * v;
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v), v);
    }
    rt::term_write(rt::fmt::free("ANALYSIS OF THE PARAMETER A2:"));
    double P = kStatistFirst;
    double limit = P * S2;
    double R = 0;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const double w = *it;
        R += w * w;
        if (!(R > limit)) continue;
        const double A2P = w / sorted.back();
        const double A1P = A2P / 16;
        rt::term_write(" P1, A1, A2 =  " + rt::fmt::F(P, 10, 3) + rt::fmt::F(A1P, 10, 4) + rt::fmt::F(A2P, 10, 4));
        if (std::fabs(P - kStatistHandBack) < kStatistHandBackTolerance) {
            A1 = A1P;
            A2 = A2P;
        }
        P += P > kStatistFine ? kStatistFineStep : kStatistStep;
        limit = P * S2;
    }
    rt::term_write(rt::fmt::free("END OF THE ANALYSIS OF THE PARAMETER A2"));
}

}  // namespace bostra
