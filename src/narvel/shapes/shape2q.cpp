// shape2q: hierarchical shape functions of the master square.
#include <algorithm>

#include "narvel/blocks/utilities.hpp"
#include "narvel/shapes/shape.hpp"

namespace narvel {

// Forms each 2D function as a product of two 1D functions, tabulated once per direction by shape1.
// The calls to put fix the numbering: vertices, edges 1 to 4, then interior. With all edge orders
// 2 and middle order 22 that makes 4 + 4 + 1 = 9 functions.
void shape2q(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> VSHAP,
             rt::fmat<double> DVSHAP) {
    int nordh = 0, nordv = 0;
    decode(NORDER(5), nordh, nordv);
    // One table serves both horizontal edges and the interior, so it needs their highest order;
    // the floor of 1 keeps the two linear functions available.
    const int nx = std::max({NORDER(1), nordh, NORDER(3), 1});
    const int ny = std::max({NORDER(2), nordv, NORDER(4), 1});

    // The 1D family in x and in y (orders are 1 to 9).
    FE2D_CHECK_INDEX("shape2q order in x", nx, 1L, 9L);
    // Order 9 fills all ten entries of the tables below, so a higher one would overrun them.
    FE2D_CHECK_INDEX("shape2q order in y", ny, 1L, 9L);
    rt::Arr1<double, 10> fx, dfx, fy, dfy;
    shape1(X[0], nx, fx, dfx);
    shape1(X[1], ny, fy, dfy);

    int k = 0;
    auto put = [&](double v, double dx, double dy) {
        ++k;
        VSHAP(k) = v;
        DVSHAP(1, k) = dx;
        DVSHAP(2, k) = dy;
    };
    // phik(1 - t) = (-1)^(k-3) phik(t), and so is its derivative with respect to t.
    auto sign = [](int kk) { return (kk - 3) % 2 == 0 ? 1.0 : -1.0; };

    put(fx(1) * fy(1), dfx(1) * fy(1), fx(1) * dfy(1));
    put(fx(2) * fy(1), dfx(2) * fy(1), fx(2) * dfy(1));
    put(fx(2) * fy(2), dfx(2) * fy(2), fx(2) * dfy(2));
    put(fx(1) * fy(2), dfx(1) * fy(2), fx(1) * dfy(2));

    for (int kk = 3; kk <= NORDER(1) + 1; ++kk) put(fy(1) * fx(kk), fy(1) * dfx(kk), dfy(1) * fx(kk));
    for (int kk = 3; kk <= NORDER(2) + 1; ++kk) put(fx(2) * fy(kk), dfx(2) * fy(kk), fx(2) * dfy(kk));
    // Edge 3 runs from (1,1) to (0,1), against x; the sign turns phik(x) into phik(1-x), negating
    // k = 4, 6 and so on.
    for (int kk = 3; kk <= NORDER(3) + 1; ++kk) {
        const double s = sign(kk);
        put(s * fy(2) * fx(kk), s * fy(2) * dfx(kk), s * dfy(2) * fx(kk));
    }
    for (int kk = 3; kk <= NORDER(4) + 1; ++kk) {
        const double s = sign(kk);
        put(s * fx(1) * fy(kk), s * dfx(1) * fy(kk), s * fx(1) * dfy(kk));
    }

    if (nordh >= 2 && nordv >= 2) {
        for (int kk = 3; kk <= nordh + 1; ++kk) {
            for (int l = 3; l <= nordv + 1; ++l) put(fx(kk) * fy(l), dfx(kk) * fy(l), fx(kk) * dfy(l));
        }
    }
    NRDOF = k;
}

}  // namespace narvel
