// projr, proj2r, hpmsid: the geometry coefficients of a quadrilateral.
#include <algorithm>
#include <array>

#include "gutil/dbg.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh/projection.hpp"
#include "narvel/mesh/projection_detail.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace pd = projection_detail;

namespace {

// Builds a quadrilateral's coefficients in one array of three-row columns: vertices, then sides 1
// to 4, then the middle. Each stage depends on the one before, because quadrilateral_interior fits
// the middle to what the vertex and side columns leave over. projr computes all stages, proj2r
// runs projr on a local array and hands back the middle columns, and hpmsid takes vertices and
// sides from its caller and computes the middle alone.
int known_columns(const int* NORD) {
    int n = 4;
    for (int s = 0; s < 4; ++s) n += std::max(NORD[s] - 1, 0);
    return n;
}

void copy_columns(const double* FROM, double* TO, int N) {
    const int nd = pd::ndim();
    // The stride is 3 whatever the space dimension; rows beyond nd keep the destination's old
    // values.
    for (int k = 0; k < N; ++k)
        for (int i = 0; i < nd; ++i) TO[3 * k + i] = FROM[3 * k + i];
}

// Limit on (ph - 1)(pv - 1); orders 9 and 9 give exactly 64.
constexpr int kProjrRoom = 64;
// Orders 6 and 6 need 25 columns and fit, while 7 and 7 need 36 and stop the run.
constexpr int kHpmsidRoom = 32;

}  // namespace

void projr(int IFLAG, int NO, const int* NORD, const double* XIP1, const double* XIP2, const double* XIP3,
           const double* XIP4, double* XNODp) {
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJR !!!, Iflag = ", &IFLAG, 1);
    const int kind = IFLAG + 2;
    // The first vertex is repeated so that side 4 runs from vertex 4 back to vertex 1.
    const double* XIP[5] = {XIP1, XIP2, XIP3, XIP4, XIP1};
    const rt::fmat<double> XNOD(XNODp, 3);
    std::array<double, 9> D{};
    for (int v = 1; v <= 4; ++v) pd::evaluate(kind, NO, XIP[v - 1], &XNOD(1, v), D.data());
    int col = 5;
    for (int s = 1; s <= 4; ++s) {
        const int p = NORD[s - 1];
        // A side of order 1 owns no column. Side orders 3, 1, 2 put side 1 in columns 5 and 6 and
        // side 3 in column 7.
        if (p < 2) continue;
        proj1(IFLAG + 1, NO, p, XIP[s - 1], XIP[s], &XNOD(1, col));
        col += p - 1;
    }
    pd::quadrilateral_interior(kind, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNODp, kProjrRoom,
                               "TOO LITTLE ROOM IN PROJR", "PROJR", false, false);
}

void proj2r(int IFLAG, int NO, const int* NORD, const double* XIP1, const double* XIP2, const double* XIP3,
            const double* XIP4, double* XNOD) {
    int ph = 0, pv = 0;
    decode(NORD[4], ph, pv);
    std::array<double, 3 * pd::kMaxElementColumns> XNODL{};
    projr(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNODL.data());
    const int NB = std::max(ph - 1, 0) * std::max(pv - 1, 0);
    if (NB == 0) pd::refuse("ERROR IN PROJ2R !! Norder = ", NORD, 5);
    // Skips the vertex and side columns: four sides of order 2 make 8 of them, so copying starts
    // 24 doubles in.
    copy_columns(XNODL.data() + 3 * known_columns(NORD), XNOD, NB);
}

void hpmsid(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, int NORD5, const double* XIP1,
            const double* XIP2, const double* XIP3, const double* XIP4, const double* X1, const double* X2,
            const double* X3, const double* X4, const double* XE1, const double* XE2, const double* XE3,
            const double* XE4, double* XM) {
    const int IDBG = gutil::dbgslot("hpmsid", "HPMSID");
    const int IDBG1 = gutil::dbgslot("hpmsid1", "HPMSID1");
    // Here IFLAG is already the entity kind and is passed on unshifted, whereas projr adds 2 to
    // its own.
    if (IFLAG < 3 || IFLAG > 6) pd::refuse("ERROR IN hpmsid !!!, Iflag = ", &IFLAG, 1);
    const int NORD[5] = {NORD1, NORD2, NORD3, NORD4, NORD5};
    int ph = 0, pv = 0;
    decode(NORD5, ph, pv);
    if (ph < 2 || pv < 2) return;
    if ((ph - 1) * (pv - 1) > kHpmsidRoom) {
        rt::term_write(rt::fmt::free("TOO LITTLE ROOM IN hpmsid"));
        rt::stop_run(rt::kStatusError, "TOO LITTLE ROOM IN hpmsid");
    }
    // The orders are checked before the copies below, whose lengths come from them.
    pd::check_orders(NORD, 5, "hpmsid");
    // The element array: vertices, then the sides' coefficients in order.
    std::array<double, 3 * pd::kMaxElementColumns> XNODL{};
    const double* X[4] = {X1, X2, X3, X4};
    for (int v = 0; v < 4; ++v) copy_columns(X[v], &XNODL[static_cast<std::size_t>(3 * v)], 1);
    int col = 4;
    const double* XE[4] = {XE1, XE2, XE3, XE4};
    for (int s = 0; s < 4; ++s) {
        const int n = std::max(NORD[s] - 1, 0);
        copy_columns(XE[s], &XNODL[static_cast<std::size_t>(3 * col)], n);
        col += n;
    }
    const bool trace = gutil::cdbg.IPRINT(IDBG + 12) == 1;
    const bool trace1 = gutil::cdbg.IPRINT(IDBG1 + 12) == 1;
    pd::quadrilateral_interior(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNODL.data(), kHpmsidRoom,
                               "TOO LITTLE ROOM IN hpmsid", "hpmsid", trace, trace1);
    // After the side loop col counts the vertex and side columns, so it is the zero-based index of
    // the first middle column.
    copy_columns(&XNODL[static_cast<std::size_t>(3 * col)], XM, (ph - 1) * (pv - 1));
}

}  // namespace narvel
