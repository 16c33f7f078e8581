// proj, proj2, projmd, hpmbas: the geometry coefficients of a triangle.
#include <algorithm>
#include <array>

#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"
#include "runtime/farray.hpp"

namespace narvel {

namespace pd = projection_detail;

namespace {

int known_columns(const int* NORD) {
    return 3 + std::max(NORD[0] - 1, 0) + std::max(NORD[1] - 1, 0) + std::max(NORD[2] - 1, 0);
}

// Copies rows 1..NDIM of N columns of FROM (leading dimension 3) to TO.
void copy_columns(const double* FROM, double* TO, int N) {
    const int nd = pd::ndim();
    for (int k = 0; k < N; ++k)
        for (int i = 0; i < nd; ++i) TO[3 * k + i] = FROM[3 * k + i];
}

}  // namespace

void proj(int IFLAG, int NO, const int* NORD, const double* XIP1, const double* XIP2, const double* XIP3,
          double* XNODp) {
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJ !!!, Iflag = ", &IFLAG, 1);
    const int kind = IFLAG + 2;
    const double* XIP[4] = {XIP1, XIP2, XIP3, XIP1};
    const rt::fmat<double> XNOD(XNODp, 3);
    std::array<double, 9> D{};
    for (int v = 1; v <= 3; ++v) pd::evaluate(kind, NO, XIP[v - 1], &XNOD(1, v), D.data());
    int col = 4;
    for (int s = 1; s <= 3; ++s) {
        const int p = NORD[s - 1];
        if (p < 2) continue;
        proj1(IFLAG + 1, NO, p, XIP[s - 1], XIP[s], &XNOD(1, col));
        col += p - 1;
    }
    pd::triangle_interior(kind, NO, NORD, XIP1, XIP2, XIP3, XNODp, "PROJ");
}

void proj2(int IFLAG, int NO, const int* NORD, const double* XIP1, const double* XIP2, const double* XIP3,
           double* XNOD) {
    const int p = NORD[3];
    if (p < 3 || p > 9) pd::refuse("WRONG INPUT TO PROJ2 !! Norder = ", NORD, 4);
    std::array<double, 3 * pd::kMaxElementColumns> XNODL{};
    proj(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XNODL.data());
    copy_columns(XNODL.data() + 3 * known_columns(NORD), XNOD, (p - 1) * (p - 2) / 2);
}

void projmd(int IFLAG, int NO, const int* NORD, const double* XIP1, const double* XIP2, const double* XIP3,
            double* XNOD) {
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJMD !!!, Iflag = ", &IFLAG, 1);
    pd::triangle_interior(IFLAG + 2, NO, NORD, XIP1, XIP2, XIP3, XNOD, "PROJMD");
}

void hpmbas(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, const double* XIP1, const double* XIP2,
            const double* XIP3, const double* X1, const double* X2, const double* X3, const double* XE1,
            const double* XE2, const double* XE3, double* XM) {
    if (IFLAG < 3 || IFLAG > 6) pd::refuse("ERROR IN HPMBAS !!!, Iflag = ", &IFLAG, 1);
    const int NORD[4] = {NORD1, NORD2, NORD3, NORD4};
    if (NORD4 < 3) return;
    pd::check_orders(NORD, 4, "HPMBAS");
    // The element array: vertices, then the sides' coefficients in order.
    std::array<double, 3 * pd::kMaxElementColumns> XNODL{};
    copy_columns(X1, &XNODL[0], 1);
    copy_columns(X2, &XNODL[3], 1);
    copy_columns(X3, &XNODL[6], 1);
    int col = 3;
    const double* XE[3] = {XE1, XE2, XE3};
    for (int s = 0; s < 3; ++s) {
        const int n = std::max(NORD[s] - 1, 0);
        copy_columns(XE[s], &XNODL[static_cast<std::size_t>(3 * col)], n);
        col += n;
    }
    pd::triangle_interior(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XNODL.data(), "HPMBAS");
    copy_columns(&XNODL[static_cast<std::size_t>(3 * col)], XM, (NORD4 - 1) * (NORD4 - 2) / 2);
}

}  // namespace narvel
