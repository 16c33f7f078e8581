// view_ and arrow: the visible faces of the box round a surface, and the arrow of a vector.
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/bands.hpp"

namespace bostra {

namespace {

// The six faces of the box, each a closed loop of four of its eight corners.
constexpr int kViewFaces[6][5] = {{1, 2, 6, 5, 1}, {2, 3, 7, 6, 2}, {1, 5, 8, 4, 1},
                                  {4, 8, 7, 3, 4}, {4, 3, 2, 1, 4}, {5, 6, 7, 8, 5}};

}  // namespace

void view_(int ISIGN, int IFACE, rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> Z,
           rt::fvec<const double> XP, rt::fvec<const double> YP, double VX, double VY, double VZ) {
    const int* f = kViewFaces[IFACE - 1];
    const double ax = X(f[1]) - X(f[0]), ay = Y(f[1]) - Y(f[0]), az = Z(f[1]) - Z(f[0]);
    const double bx = X(f[2]) - X(f[1]), by = Y(f[2]) - Y(f[1]), bz = Z(f[2]) - Z(f[1]);
    const double NX = ay * bz - az * by, NY = az * bx - ax * bz, NZ = ax * by - ay * bx;
    const double D = static_cast<float>(ISIGN) * (VX * NX + VY * NY + VZ * NZ);
    if (D <= 0) return;
    for (int k = 0; k < 4; ++k) {
        int IC = 0;
        mline(XP(f[k]), YP(f[k]), XP(f[k + 1]), YP(f[k + 1]), IC);
    }
}

void arrow(double X1, double Y1, double X2, double Y2, int ICOL) {
    const double DX = X2 - X1, DY = Y2 - Y1;
    const double B1X = X1 - DY / 2, B1Y = Y1 + DX / 2;
    const double B2X = X1 + DY / 2, B2Y = Y1 - DX / 2;
    const double c = 0.1f;
    int IC = ICOL;
    mline(X2 - c * (X2 - B1X), Y2 - c * (Y2 - B1Y), X2, Y2, IC);
    IC = ICOL;
    mline(X2 - c * (X2 - B2X), Y2 - c * (Y2 - B2Y), X2, Y2, IC);
    IC = ICOL;
    mline(X1, Y1, X2, Y2, IC);
}

}  // namespace bostra
