// Gauss-Legendre rules on [0, 1] for the tests, computed by Newton's method on the Legendre
// polynomials.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace gausstest {

// The N points and weights of the Gauss-Legendre rule on [0, 1].
inline std::vector<std::pair<double, double>> legendre01(int N) {
    std::vector<std::pair<double, double>> r;
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 1; i <= N; ++i) {
        // Starting guess for the i-th largest root, so the points come out in descending order.
        // For N = 1 it is cos(pi / 2), about 0, which gives the point 0.5 with weight 1.
        long double x = std::cos(pi * (i - 0.25L) / (N + 0.5L)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            long double p0 = 1, p1 = x;
            for (int k = 2; k <= N; ++k) {
                const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // P_N' from P_N (p1) and P_(N-1) (p0). The roots lie strictly inside (-1, 1), so the
            // divisor is not zero there.
            dp = N * (x * p1 - p0) / (x * x - 1);
            const long double dx = p1 / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-19L) break;
        }
        {
            // The last dp belongs to the x before the final step; the weight needs the derivative
            // at the accepted root.
            long double p0 = 1, p1 = x;
            for (int k = 2; k <= N; ++k) {
                const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = N * (x * p1 - p0) / (x * x - 1);
        }
        const long double w = 2 / ((1 - x * x) * dp * dp);
        r.emplace_back(static_cast<double>((x + 1) / 2), static_cast<double>(w / 2));
    }
    return r;
}

}  // namespace gausstest
