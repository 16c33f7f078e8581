// The map of a rectangular prism: between the maps of its two bases (curved prism, label below
// 1) or the trilinear map of its eight corners.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

using geomio::V3;

// Takes the two base rectangles from the prism's record and evaluates the point X and its
// derivatives at Xi, with DXDXI[i + 3 * j] the derivative of coordinate i by Xi[j]. Labels below 1
// blend two recta results; other labels use the corners alone, so curved sides have no effect.
// Coordinates from NDIM on are left untouched.
void brecta(int NB, const double* Xi, double* X, double* DXDXI) {
    const int ib = cgeom.BRECTPTR(1, NB);
    const int label = cgeom.IGEOM(ib);
    int nr[2], type = 0;
    geomio::split_nick(cgeom.IGEOM(ib + 1), nr[0], type);
    geomio::split_nick(cgeom.IGEOM(ib + 2), nr[1], type);
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    const double xi1 = Xi[0], xi2 = Xi[1], xi3 = Xi[2];
    if (label < 1) {
        double X1[3] = {}, X2[3] = {}, DX1DXI[6] = {}, DX2DXI[6] = {};
        recta(nr[0], Xi, X1, DX1DXI);
        recta(nr[1], Xi, X2, DX2DXI);
        for (int i = 0; i < ndim; ++i) {
            X[i] = (1.0 - xi3) * X1[i] + xi3 * X2[i];
            for (int j = 0; j < 2; ++j) DXDXI[i + 3 * j] = (1.0 - xi3) * DX1DXI[i + 3 * j] + xi3 * DX2DXI[i + 3 * j];
            // The blend is linear in xi3, so this derivative does not depend on xi3.
            DXDXI[i + 6] = X2[i] - X1[i];
        }
        return;
    }
    V3 V[8];
    geomio::figure_corners(cgeom.RECTAPTR(1, nr[0]), 4, V);
    geomio::figure_corners(cgeom.RECTAPTR(1, nr[1]), 4, V + 4);
    // Corners run around each base, V[k + 4] opposite V[k]: at Xi = (1, 1, 0) the sum V[0] + B1 +
    // B2 + B3 leaves V[2].
    const V3 B1 = V[1] - V[0], B2 = V[3] - V[0], B3 = V[0] - V[1] + V[2] - V[3], B4 = V[4] - V[0];
    const V3 B5 = V[0] - V[1] - V[4] + V[5], B6 = V[0] - V[3] - V[4] + V[7];
    const V3 B7 = (V[1] - V[0]) - V[2] + V[3] + V[4] - V[5] + V[6] - V[7];
    for (int i = 0; i < ndim; ++i) {
        X[i] = V[0][i] + xi1 * B1[i] + xi2 * B2[i] + xi1 * xi2 * B3[i] + xi3 * B4[i] + xi1 * xi3 * B5[i] +
               xi2 * xi3 * B6[i] + xi1 * xi2 * xi3 * B7[i];
        DXDXI[i] = B1[i] + xi2 * B3[i] + xi3 * B5[i] + xi2 * xi3 * B7[i];
        DXDXI[i + 3] = B2[i] + xi1 * B3[i] + xi3 * B6[i] + xi1 * xi3 * B7[i];
        DXDXI[i + 6] = B4[i] + xi1 * B5[i] + xi2 * B6[i] + xi1 * xi2 * B7[i];
    }
}

}  // namespace narvel
