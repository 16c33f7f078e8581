// mat3prod: the product of two 3 x 3 matrices.
#include <array>

#include "narvel/graphics/picture3d.hpp"

namespace narvel {

void mat3prod(rt::fmat<const double> A, rt::fmat<const double> B, rt::fmat<double> C) {
    // Into a local first, so that C may be A or B.
    std::array<double, 9> P{};
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            double s = 0.0;
            for (int k = 1; k <= 3; ++k) s += A(i, k) * B(k, j);
            P[static_cast<std::size_t>((i - 1) + 3 * (j - 1))] = s;
        }
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) C(i, j) = P[static_cast<std::size_t>((i - 1) + 3 * (j - 1))];
}

}  // namespace narvel
