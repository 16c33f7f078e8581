// proj, proj2, projmd, hpmbas: the geometry coefficients of a triangle.
#include <algorithm>
#include <array>

#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"
#include "runtime/farray.hpp"

namespace narvel {

namespace pd = projection_detail;

namespace {

// Computes the geometry coefficients of a triangle, kept as columns: three vertices, then p - 1
// per side of order p, then the interior. The full projection fills vertices and sides before the
// interior, in the caller's array. The variants that return interior columns alone work in a local
// element array and copy just that tail out. The count here clamps at 0, so a side of order 0 or 1
// adds no column.
int known_columns(rt::fvec<const int> NORD) {
    return 3 + std::max(NORD(1) - 1, 0) + std::max(NORD(2) - 1, 0) + std::max(NORD(3) - 1, 0);
}

}  // namespace

void proj(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
          const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD) {
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJ !!!, Iflag = ", IFLAG);
    const std::array<const std::array<double, 3>*, 3> XIP = {&XIP1, &XIP2, &XIP3};
    pd::vertices_and_sides(IFLAG, NO, NORD, XIP, XNOD);
    // The shift by 2 turns flags 1 to 4 into 3 to 6, the range hpmbas accepts and passes on
    // unshifted.
    pd::triangle_interior(IFLAG + 2, NO, NORD, XIP1, XIP2, XIP3, XNOD, "PROJ");
}

void proj2(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
           const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD) {
    const int p = NORD(4);
    if (p < 3 || p > 9) pd::refuse("WRONG INPUT TO PROJ2 !! Norder = ", NORD, 4);
    pd::ElementColumns XNODL;
    proj(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XNODL.view());
    // With side orders 3, 2, 1 and p = 4, the known columns number 3 + 2 + 1 + 0 = 6, so the
    // interior is the 3 columns starting at 7.
    pd::copy_columns(pd::const_view(XNODL.view()), known_columns(NORD) + 1, XNOD, (p - 1) * (p - 2) / 2);
}

void projmd(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD) {
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJMD !!!, Iflag = ", IFLAG);
    // No vertex or side step runs here, unlike in proj: XNOD is handed over just as the caller
    // filled it.
    pd::triangle_interior(IFLAG + 2, NO, NORD, XIP1, XIP2, XIP3, XNOD, "PROJMD");
}

void hpmbas(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& X1,
            const std::array<double, 3>& X2, const std::array<double, 3>& X3, rt::fmat<const double> XE1,
            rt::fmat<const double> XE2, rt::fmat<const double> XE3, rt::fmat<double> XM) {
    if (IFLAG < 3 || IFLAG > 6) pd::refuse("ERROR IN HPMBAS !!!, Iflag = ", IFLAG);
    const std::array<int, 4> NORD = {NORD1, NORD2, NORD3, NORD4};
    // Order 2 gives (2 - 1)(2 - 2)/2 = 0 interior columns, so XM is left untouched and the orders
    // go unchecked; proj2 refuses such an order instead.
    if (NORD4 < 3) return;
    pd::check_orders(NORD, 4, "HPMBAS");
    // The element array: vertices, then the sides' coefficients in order.
    pd::ElementColumns XNODL;
    const std::array<const std::array<double, 3>*, 3> X = {&X1, &X2, &X3};
    const std::array<rt::fmat<const double>, 3> XE = {XE1, XE2, XE3};
    // col is the first column after the gathered ones, where the interior starts; the copy below
    // depends on it.
    const int col = pd::gather_columns(X, XE, NORD, XNODL);
    pd::triangle_interior(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XNODL.view(), "HPMBAS");
    pd::copy_columns(pd::const_view(XNODL.view()), col, XM, (NORD4 - 1) * (NORD4 - 2) / 2);
}

}  // namespace narvel
