// Vector product and scalar product of 3-vectors.
#include "narvel/geometry/geometry.hpp"

namespace narvel {

void cross(const double* A, const double* B, double* C) {
    const double c1 = A[1] * B[2] - A[2] * B[1];
    const double c2 = A[2] * B[0] - A[0] * B[2];
    const double c3 = A[0] * B[1] - A[1] * B[0];
    C[0] = c1;
    C[1] = c2;
    C[2] = c3;
}

double dip(const double* A, const double* B) { return A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

}  // namespace narvel
