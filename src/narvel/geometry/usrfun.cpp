// The equation sets of the Newton solver in the three coordinates of a point: residual and
// Jacobian of three functions G1, G2, G3 built from the surfaces of the model.
#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The point sphere of radius 0 at sphepoint.
void point_sphere(const double* X, double& S, double* DS) {
    // The centre is read afresh from sphepoint on each call, so the caller must store the corner
    // there before the solve, as on_surface does. With radius 0, S is the squared distance to that
    // corner and is zero only there.
    double c[3] = {sphepoint.X(1), sphepoint.X(2), sphepoint.X(3)};
    sphere1(X, c, 0.0, S, DS);
}

}  // namespace

// Fills the linear system of one Newton step at X: solving ALPHA dX = BETA gives the correction to
// X. The weights made from Xi and XIF do not depend on X, so each gradient is the same weighted
// sum as its function. Xi is read for each Nusf, while XIF needs three entries for set 3 and four
// for set 4.
void usrfun(int Nusf, const int* Nsu, const double* Xi, const double* XIF, const double* X, double* ALPHA,
            double* BETA) {
    if (Nusf > 4) {
        rt::fail_run(rt::fmt::free("USRFUN: Nusf NUMBER=", Nusf, " NO EXIST"));
    }
    // G(i) and its gradient row i, ALPHA(i, j) at ALPHA[(i - 1) + 3 (j - 1)].
    double G[3];
    double D[3][3];
    auto set = [&](int row, double g, const double* grad) {
        G[row] = g;
        for (int j = 0; j < 3; ++j) D[row][j] = grad[j];
    };
    double F1, F2, F3, F4, F5, S;
    double D1[3], D2[3], D3[3], D4[3], D5[3], DS[3];
    const double xi1 = Xi[0], xi2 = Xi[1];
    switch (Nusf) {
        case 2: {
            // Xi(1) slides the third function from surface Nsu[2] at 0 to Nsu[3] at 1; at 0.25 it
            // is 0.75 F3 + 0.25 F4.
            surf(Nsu[0], X, F1, D1);
            surf(Nsu[1], X, F2, D2);
            surf(Nsu[2], X, F3, D3);
            surf(Nsu[3], X, F4, D4);
            set(0, F1, D1);
            set(1, F2, D2);
            double g[3];
            for (int j = 0; j < 3; ++j) g[j] = (1.0 - xi1) * D3[j] + xi1 * D4[j];
            set(2, (1.0 - xi1) * F3 + xi1 * F4, g);
            break;
        }
        case 3: {
            surf(Nsu[0], X, F1, D1);
            surf(Nsu[1], X, F2, D2);
            surf(Nsu[3], X, F4, D4);
            surf(Nsu[2], X, F3, D3);
            point_sphere(X, S, DS);
            // on_surface picks these so that each blend vanishes at its side's point: with V3 = F2
            // / (F2 - F4), (1 - V3) F2 + V3 F4 is zero there.
            const double V1 = XIF[0], V2 = XIF[1], V3 = XIF[2];
            set(0, F1, D1);
            double g2[3], g3[3];
            // The two weights add up to xi1 + xi2. For xi1 = 0.5, xi2 = 0.25, V1 = 0.2 and V2 =
            // 0.6, wS is 0.4 + 0.1 = 0.5 and w3 is 0.1 + 0.15 = 0.25.
            const double wS = (1.0 - V1) * xi1 + (1.0 - V2) * xi2;
            const double w3 = V1 * xi1 + V2 * xi2;
            for (int j = 0; j < 3; ++j) {
                g2[j] = (1.0 - V3) * D2[j] + V3 * D4[j];
                g3[j] = wS * DS[j] + w3 * D3[j];
            }
            set(1, (1.0 - V3) * F2 + V3 * F4, g2);
            set(2, xi1 * (V1 * F3 + (1.0 - V1) * S) + xi2 * (V2 * F3 + (1.0 - V2) * S), g3);
            break;
        }
        case 4: {
            // This set alone reads Nsu[4], so the caller's list must hold five surfaces.
            surf(Nsu[0], X, F1, D1);
            surf(Nsu[4], X, F5, D5);
            surf(Nsu[2], X, F3, D3);
            surf(Nsu[1], X, F2, D2);
            surf(Nsu[3], X, F4, D4);
            const double V1 = XIF[0], V2 = XIF[1], V3 = XIF[2], V4 = XIF[3];
            set(0, F1, D1);
            // G2 = c5 F5 + c3 F3, G3 = c2 F2 + c4 F4.
            const double c5 = (1.0 - xi2) * (1.0 - V1) + xi2 * (1.0 - V3);
            // c5 and c3 add up to 1, as do c2 and c4. With xi2 = 0.25, V1 = 0.2 and V3 = 0.6, c3
            // is 0.15 + 0.15 = 0.3 and c5 is 0.7.
            const double c3 = (1.0 - xi2) * V1 + xi2 * V3;
            const double c2 = (1.0 - xi1) * (1.0 - V2) + xi1 * (1.0 - V4);
            const double c4 = (1.0 - xi1) * V2 + xi1 * V4;
            double g2[3], g3[3];
            for (int j = 0; j < 3; ++j) {
                g2[j] = c5 * D5[j] + c3 * D3[j];
                g3[j] = c2 * D2[j] + c4 * D4[j];
            }
            set(1, (1.0 - xi2) * ((1.0 - V1) * F5 + V1 * F3) + xi2 * ((1.0 - V3) * F5 + V3 * F3), g2);
            set(2, (1.0 - xi1) * ((1.0 - V2) * F2 + V2 * F4) + xi1 * ((1.0 - V4) * F2 + V4 * F4), g3);
            break;
        }
        default:  // 1, 0 and negative: the intersection of three surfaces
            surf(Nsu[0], X, F1, D1);
            surf(Nsu[1], X, F2, D2);
            surf(Nsu[2], X, F3, D3);
            set(0, F1, D1);
            set(1, F2, D2);
            set(2, F3, D3);
            break;
    }
    for (int i = 0; i < 3; ++i) {
        // The sign is turned here once, so the cases above set plain function values.
        BETA[i] = -G[i];
        for (int j = 0; j < 3; ++j) ALPHA[i + 3 * j] = D[i][j];
    }
}

}  // namespace narvel
