// isamax: the index of the entry of largest magnitude of a strided vector.
#include "blas/blas1.hpp"

#include <cmath>

namespace linalg {

int isamax(int N, const double* X, int INCX) {
    if (N <= 0 || INCX <= 0) return 0;
    int best = 1;
    double big = std::fabs(X[0]);
    for (int i = 2; i <= N; ++i) {
        double v = std::fabs(X[static_cast<long>(i - 1) * INCX]);
        if (v > big) {  // ties keep the earlier index
            big = v;
            best = i;
        }
    }
    return best;
}

}  // namespace linalg
