// The nine vector kernels on 64-bit reals: exchange, copy, scaled add, scaling, index of the
// largest magnitude, two dot products and two Euclidean norms.
//
// Arrays are passed as a pointer to their first entry (X(1)); element i of a vector with
// stride INC lies at position 1 + (i-1)*INC when INC >= 0 and at 1 + (N-i)*|INC| when INC < 0,
// so a negative stride walks the array backwards and a zero stride repeats X(1).
// sscal, isamax and snrm2 take positive strides only (see each routine).
#pragma once

namespace linalg {

// Exchanges element i of X with element i of Y, i = 1..N.
void sswap(int N, double* X, int INCX, double* Y, int INCY);

// Element i of Y := element i of X.
void scopy(int N, const double* X, int INCX, double* Y, int INCY);

// Element i of Y := element i of Y + A * element i of X; nothing when A is exactly 0.
void saxpy(int N, double A, const double* X, int INCX, double* Y, int INCY);

// X(1 + (i-1)*INCX) := A * X(1 + (i-1)*INCX); nothing when INCX <= 0 or A = 1.
// A = 0 stores exact zeros, A = -1 flips signs.
void sscal(int N, double A, double* X, int INCX);

// The smallest i whose |X(1 + (i-1)*INCX)| is largest; 0 when N <= 0 or INCX <= 0.
int isamax(int N, const double* X, int INCX);

// Sum of element i of X times element i of Y.
double sdot(int N, const double* X, int INCX, const double* Y, int INCY);
// The same sum in one plain loop from the first element to the last.
double sdot1(int N, const double* X, int INCX, const double* Y, int INCY);

// Square root of the sum of squares of X(1 + (i-1)*INCX); 0 when N < 1 or INCX < 1.
// No scaling: entries near the overflow limit overflow.
double snrm2(int N, const double* X, int INCX);
// Square root of the sum of squares of element i of X, any stride.
double snrm21(int N, const double* X, int INCX);

namespace detail {
// Zero-based offset of element i (1..N) of a vector with stride INC.
inline long at(int i, int N, int INC) {
    return INC >= 0 ? static_cast<long>(i - 1) * INC : static_cast<long>(N - i) * (-static_cast<long>(INC));
}
}  // namespace detail

}  // namespace linalg
