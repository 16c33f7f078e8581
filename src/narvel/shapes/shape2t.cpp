// shape2t: hierarchical shape functions of the master triangle.
#include "narvel/shapes/shape.hpp"

namespace narvel {

void shape2t(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> VSHAP,
             rt::fmat<double> DVSHAP) {
    const double x = X[0], y = X[1];
    // Barycentric coordinates and their constant gradients.
    const double lam[3] = {1.0 - x - y, x, y};
    const double dlam[3][2] = {{-1.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};

    int k = 0;
    auto put = [&](double v, double dx, double dy) {
        ++k;
        VSHAP(k) = v;
        DVSHAP(1, k) = dx;
        DVSHAP(2, k) = dy;
    };

    for (int i = 0; i < 3; ++i) put(lam[i], dlam[i][0], dlam[i][1]);

    // Edge i from vertex a to vertex b: la lb, then each next one times (lb - la)/2.
    for (int i = 0; i < 3; ++i) {
        const int p = NORDER(i + 1);
        if (p < 2) continue;
        const int a = i, b = (i + 1) % 3;
        const double m = 0.5 * (lam[b] - lam[a]);
        const double dm[2] = {0.5 * (dlam[b][0] - dlam[a][0]), 0.5 * (dlam[b][1] - dlam[a][1])};
        double f = lam[a] * lam[b];
        double df[2] = {dlam[a][0] * lam[b] + lam[a] * dlam[b][0], dlam[a][1] * lam[b] + lam[a] * dlam[b][1]};
        put(f, df[0], df[1]);
        for (int j = 1; j <= p - 2; ++j) {
            df[0] = df[0] * m + f * dm[0];
            df[1] = df[1] * m + f * dm[1];
            f *= m;
            put(f, df[0], df[1]);
        }
    }

    // Bubbles: B = l1 l2 l3; each level is the previous level's first function times l2
    // followed by every function of the previous level times l3.
    const int p = NORDER(4);
    if (p >= 3) {
        const double B = lam[0] * lam[1] * lam[2];
        const double dB[2] = {
            dlam[0][0] * lam[1] * lam[2] + lam[0] * dlam[1][0] * lam[2] + lam[0] * lam[1] * dlam[2][0],
            dlam[0][1] * lam[1] * lam[2] + lam[0] * dlam[1][1] * lam[2] + lam[0] * lam[1] * dlam[2][1]};
        put(B, dB[0], dB[1]);
        int first = k;  // first function of the previous level
        for (int level = 1; level <= p - 3; ++level) {
            const int count = level;  // functions of the previous level
            const int start = k + 1;
            put(VSHAP(first) * lam[1], DVSHAP(1, first) * lam[1] + VSHAP(first) * dlam[1][0],
                DVSHAP(2, first) * lam[1] + VSHAP(first) * dlam[1][1]);
            for (int j = first; j < first + count; ++j) {
                put(VSHAP(j) * lam[2], DVSHAP(1, j) * lam[2] + VSHAP(j) * dlam[2][0],
                    DVSHAP(2, j) * lam[2] + VSHAP(j) * dlam[2][1]);
            }
            first = start;
        }
    }
    NRDOF = k;
}

}  // namespace narvel
