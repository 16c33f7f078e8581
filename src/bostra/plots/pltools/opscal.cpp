// opscal: a round value range for a scale.
#include <array>
#include <cmath>

#include "bostra/plots/pltools/pltools.hpp"

namespace bostra {

namespace {

// The mantissas of a round step, in thousandths.
constexpr std::array<int, 11> kMantissas = {100, 125, 150, 175, 200, 250, 300, 375, 500, 625, 750};

// The table mantissa for the trial mantissa M: M itself when it is in the table, else the
// nearer of its neighbours (the larger on a tie), 100 below the table, 1000 above it.
int opscal_mantissa(int M) {
    int below = 100;
    for (int t : kMantissas) {
        if (M == t) return t;
        if (t > M) return (M - below < t - M) ? below : t;
        below = t;
    }
    return 1000;
}

}  // namespace

void opscal(double& XMIN, double& XMAX, int& N) {
    if (XMIN == 0 && XMAX == 0) XMAX = 1;
    // At least one interval.
    if (N < 1) N = 1;
    double D = (XMAX - XMIN) / static_cast<double>(static_cast<float>(N));
    // A range too narrow for a scale (or none at all) is left as it is.
    if (!(D / (std::fabs(XMIN) + std::fabs(XMAX)) >= static_cast<double>(1.0E-6F)) || !std::isfinite(D)) return;
    const double L = std::log10(D);
    const int P = L >= 0 ? static_cast<int>(1 + L) : -static_cast<int>(-L);
    D = D / std::pow(10.0, P);
    const int M = opscal_mantissa(static_cast<int>(1000 * D));
    const double S = static_cast<double>(static_cast<float>(M)) / 1000 * std::pow(10.0, P);
    if (XMIN < 0 && XMAX > 0) {
        const int K1 = static_cast<int>(1 - XMIN / S);
        const int K2 = static_cast<int>(1 + XMAX / S);
        XMIN = -K1 * S;
        XMAX = K2 * S;
        N = K1 + K2;
    } else if (XMIN >= 0) {
        const int K2 = static_cast<int>(1 + XMAX / S);
        const int K1 = static_cast<int>(XMIN / S);
        N = K2 - K1;
        XMAX = K2 * S;
        XMIN = K1 * S;
    } else {
        const int K1 = static_cast<int>(1 - XMIN / S);
        const int K2 = static_cast<int>(-XMAX / S);
        N = K1 - K2;
        XMIN = -K1 * S;
        XMAX = -K2 * S;
    }
}

}  // namespace bostra
