// quadr1 and quadr2: the part of a triangle or a quadrilateral that lies in one band of
// values, and the pieces of the band's lower isoline inside it.
#include "narvel/graphics/frame.hpp"

namespace narvel {

namespace {

void cut(int n, rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
         rt::fmat<double> XY, int& NL, rt::fmat<double> XYL) {
    NP = 0;
    NL = 0;
    bool below = true, above = true;
    for (int k = 1; k <= n; ++k) {
        below = below && W(k) < A;
        above = above && W(k) > B;
    }
    if (below || above) return;
    // A corner value on a level is moved into the band below it (above it for the lowest).
    const double eps = (B - A) * f32(0.001f);
    for (int k = 1; k <= n; ++k) {
        if (W(k) == A) W(k) += eps;
        if (W(k) == B) W(k) -= eps;
    }
    double px = 0, py = 0;
    auto cross = [&](int k, int m, double L) {
        const double t = (L - W(k)) / (W(m) - W(k));
        px = X(k) + (X(m) - X(k)) * t;
        py = Y(k) + (Y(m) - Y(k)) * t;
    };
    auto append = [&]() {
        ++NP;
        XY(1, NP) = px;
        XY(2, NP) = py;
    };
    int E = 0;
    bool in = A <= W(1) && W(1) < B;
    for (int k = 1; k <= n; ++k) {
        const int m = k == n ? 1 : k + 1;
        if (in) {
            px = X(k), py = Y(k);
            append();
            if (W(m) >= B) {
                cross(k, m, B), append();
                in = false;
            } else if (W(m) < A) {
                cross(k, m, A), append();
                ++E;
                XYL(1, E) = px, XYL(2, E) = py;
                in = false;
            }
        } else if (W(k) >= B) {
            if (W(m) >= B) continue;
            cross(k, m, B), append();
            if (W(m) >= A) {
                in = true;
            } else {
                cross(k, m, A), append();
                ++E;
                XYL(1, E) = px, XYL(2, E) = py;
            }
        } else {
            if (W(m) < A) continue;
            if (NP == 0) E = 1;
            cross(k, m, A), append();
            ++NL;
            XYL(3, NL) = px, XYL(4, NL) = py;
            if (W(m) >= B)
                cross(k, m, B), append();
            else
                in = true;
        }
    }
    if (E > NL) XYL(1, 1) = XYL(1, E), XYL(2, 1) = XYL(2, E);
}

}  // namespace

void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL) {
    cut(3, X, Y, W, A, B, NP, XY, NL, XYL);
}

void quadr2(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL) {
    cut(4, X, Y, W, A, B, NP, XY, NL, XYL);
}

}  // namespace narvel
