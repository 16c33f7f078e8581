// Position of an element inside its geometric figure.
#include <cstdlib>

#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/farray.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// Places an element in its figure in two stages. The root's nfather encodes the figure and the
// initial element's number in it, which give that element's vertices on a regular grid; locatel
// then accounts for the refinements between root and element. Quadrilateral vertices are updated
// in place, while triangle vertices are combined with the barycentric matrix that locatel returns.
[[noreturn]] void refel_error() { rt::fail_run("Error in REFEL!!!"); }

}  // namespace

void refel(int NEL, int& NICK, rt::fmat<double> XS) {
    const auto& E = data_structure2D.ELEMS;
    int nela = 0, nlev = 0;
    findan(NEL, nela, nlev);
    const int code = std::abs(E(nela).nfather);
    // The root's nfather is negative: -20007 gives figure 2 and initial element 7.
    const int f = code / 10000;
    const int k = code % 10000;
    const bool quad = E(NEL).type == "quadr";
    NICK = f * 10 + (quad ? 2 : 1);
    rt::Arr2<double, 3, 4> XL;
    if (quad) {
        if (f < 1 || f > 300) refel_error();
        const int n1 = cnsubf.NSUBR(1, f), n2 = cnsubf.NSUBR(2, f);
        if (n1 < 1 || n2 < 1 || k < 1 || k > n1 * n2) refel_error();
        // With n1 = 3, n2 = 2 and k = 5, j = 1 and i = 2, so the box spans x from 1/3 to 2/3 and y
        // from 1/2 to 1.
        const int j = (k - 1) / n1;  // row, from 0
        const int i = k - n1 * j;    // column, from 1
        const double x0 = double(i - 1) / n1, x1 = double(i) / n1;
        const double y0 = double(j) / n2, y1 = double(j + 1) / n2;
        XL(1, 1) = x0, XL(2, 1) = y0;
        XL(1, 2) = x1, XL(2, 2) = y0;
        XL(1, 3) = x1, XL(2, 3) = y1;
        XL(1, 4) = x0, XL(2, 4) = y1;
        locatel(NEL, XL.view());
        for (int v = 1; v <= 4; ++v) {
            XS(1, v) = XL(1, v);
            XS(2, v) = XL(2, v);
        }
        return;
    }
    // Triangle: the initial triangles of a figure with n subdivisions are numbered row by row
    // from the bottom; row r holds 2(n - r) + 1 of them, upward and downward in turn.
    if (f < 1 || f > 100) refel_error();
    const int n = cnsubf.NSUBT(f);
    if (n < 1) refel_error();
    int r = 0;
    for (int q = 1; q <= n; ++q) {
        // Rows 1 to q hold q(2n - q) triangles: 5, 8 and 9 for n = 3. So k = 7 falls in row 2 with
        // p = 2, a downward triangle with c = 1.
        if (k <= q * (2 * n - q)) {
            r = q;
            break;
        }
    }
    if (r == 0) refel_error();
    const int p = k - (r - 1) * (2 * n - r + 1);
    // A k below 1 passes the search with r = 1 and is caught here by p < 1.
    if (p < 1 || p > 2 * (n - r) + 1 || k != (r - 1) * (2 * n - r + 1) + p) refel_error();
    const int c = (p + 1) / 2;
    const double h = 1.0 / n;
    double v[6];
    rt::fmat<double> V(v, 2, 3);
    if (p % 2 == 1) {
        V(1, 1) = (c - 1) * h, V(2, 1) = (r - 1) * h;
        V(1, 2) = c * h, V(2, 2) = (r - 1) * h;
        V(1, 3) = (c - 1) * h, V(2, 3) = r * h;
    } else {
        V(1, 1) = (c - 1) * h, V(2, 1) = r * h;
        V(1, 2) = c * h, V(2, 2) = (r - 1) * h;
        V(1, 3) = c * h, V(2, 3) = r * h;
    }
    locatel(NEL, XL.view());
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 2; ++i) {
            double s = 0;
            for (int m = 1; m <= 3; ++m) s += V(i, m) * XL(m, j);
            XS(i, j) = s;
        }
}

}  // namespace narvel
