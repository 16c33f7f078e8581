// The map of a triangular prism: between the maps of its two triangle bases (curved prism,
// label below 1) or the map of its six corners, affine in (xi1, xi2) and linear in xi3.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

using geomio::V3;

void btrian(int NB, const double* Xi, double* X, double* DXDXI) {
    const int ib = cgeom.BTRIAPTR(1, NB);
    const int label = cgeom.IGEOM(ib);
    int nt[2], type = 0;
    geomio::split_nick(cgeom.IGEOM(ib + 1), nt[0], type);
    geomio::split_nick(cgeom.IGEOM(ib + 2), nt[1], type);
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    const double xi1 = Xi[0], xi2 = Xi[1], xi3 = Xi[2];
    if (label < 1) {
        // Each base map gets its own copy of the reference point: a triangle map may move it.
        double X1[3] = {}, X2[3] = {}, DX1DXI[6] = {}, DX2DXI[6] = {};
        double xiA[2] = {xi1, xi2}, xiB[2] = {xi1, xi2};
        trian(nt[0], xiA, X1, DX1DXI);
        trian(nt[1], xiB, X2, DX2DXI);
        for (int i = 0; i < ndim; ++i) {
            X[i] = (1.0 - xi3) * X1[i] + xi3 * X2[i];
            for (int j = 0; j < 2; ++j) DXDXI[i + 3 * j] = (1.0 - xi3) * DX1DXI[i + 3 * j] + xi3 * DX2DXI[i + 3 * j];
            DXDXI[i + 6] = X2[i] - X1[i];
        }
        return;
    }
    V3 V[6];
    geomio::figure_corners(cgeom.TRIANPTR(1, nt[0]), 3, V);
    geomio::figure_corners(cgeom.TRIANPTR(1, nt[1]), 3, V + 3);
    const V3 D1 = V[1] - V[0], D2 = V[2] - V[0], D3 = V[3] - V[0];
    const V3 D4 = V[0] - V[1] - V[3] + V[4], D5 = V[0] - V[2] - V[3] + V[5];
    for (int i = 0; i < ndim; ++i) {
        X[i] = V[0][i] + xi1 * D1[i] + xi2 * D2[i] + xi3 * D3[i] + xi1 * xi3 * D4[i] + xi2 * xi3 * D5[i];
        DXDXI[i] = D1[i] + xi3 * D4[i];
        DXDXI[i + 3] = D2[i] + xi3 * D5[i];
        DXDXI[i + 6] = D3[i] + xi1 * D4[i] + xi2 * D5[i];
    }
}

}  // namespace narvel
