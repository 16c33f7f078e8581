// jcbian, bjcbian, lagr1d, lagr2d: the element map, the biquadratic interpolation of the nine
// nodes of an element, with its Jacobian and inverse Jacobian.
#include "bostra/flow/elem/elem.hpp"

namespace bostra {

namespace {

// The lagr1d factors (1 = node -1, 2 = node 0, 3 = node +1) of the nine nodes in xi and eta.
constexpr int kLagrXi[9] = {1, 3, 3, 1, 2, 3, 2, 1, 2};
constexpr int kLagrEta[9] = {1, 1, 3, 3, 1, 2, 3, 2, 2};

}  // namespace

void lagr1d(double x, rt::fvec<double> F, rt::fvec<double> DF) {
    F(1) = x * (x - 1) / 2;
    F(2) = 1 - x * x;
    F(3) = x * (x + 1) / 2;
    DF(1) = x - 0.5;
    DF(2) = -2 * x;
    DF(3) = x + 0.5;
}

void lagr2d(double xi, double eta, rt::fvec<double> F, rt::fvec<double> FXI, rt::fvec<double> FETA) {
    rt::Arr1<double, 3> FX, DFX, FE, DFE;
    lagr1d(xi, FX, DFX);
    lagr1d(eta, FE, DFE);
    for (int i = 1; i <= 9; ++i) {
        const int a = kLagrXi[i - 1], b = kLagrEta[i - 1];
        F(i) = FE(b) * FX(a);
        FXI(i) = FE(b) * DFX(a);
        FETA(i) = DFE(b) * FX(a);
    }
}

void bjcbian(rt::fmat<const double> XNOD, double xi, double eta, double& XXI, double& XETA, double& YXI, double& YETA,
             double& X, double& Y, double& XIX, double& XIY, double& ETAX, double& ETAY, double& DETJ) {
    rt::Arr1<double, 9> F, FXI, FETA;
    lagr2d(xi, eta, F, FXI, FETA);
    double x = 0, y = 0, xxi = 0, xeta = 0, yxi = 0, yeta = 0;
    for (int i = 1; i <= 9; ++i) {
        x += F(i) * XNOD(1, i);
        y += F(i) * XNOD(2, i);
        xxi += FXI(i) * XNOD(1, i);
        xeta += FETA(i) * XNOD(1, i);
        yxi += FXI(i) * XNOD(2, i);
        yeta += FETA(i) * XNOD(2, i);
    }
    const double det = xxi * yeta - xeta * yxi;
    X = x;
    Y = y;
    XXI = xxi;
    XETA = xeta;
    YXI = yxi;
    YETA = yeta;
    DETJ = det;
    XIX = yeta / det;
    XIY = -xeta / det;
    ETAX = -yxi / det;
    ETAY = xxi / det;
}

void jcbian(rt::fmat<const double> XNOD, double xi, double eta, double& X, double& Y, double& XIX, double& XIY,
            double& ETAX, double& ETAY, double& DETJ) {
    double XXI = 0, XETA = 0, YXI = 0, YETA = 0;
    bjcbian(XNOD, xi, eta, XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
}

}  // namespace bostra
