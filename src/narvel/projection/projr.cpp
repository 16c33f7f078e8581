// projr, proj2r, hpmsid: the geometry coefficients of a quadrilateral.
#include <algorithm>
#include <array>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace pd = projection_detail;

namespace {

// Columns ahead of the middle ones: side orders 3, 2, 1, 4 give 4 + 2 + 1 + 0 + 3 = 10, so the
// middle starts in column 11. It must count as quadrilateral_interior does for NKNOWN, or proj2r
// would copy the wrong columns.
int projr_known_columns(rt::fvec<const int> NORD) {
    int n = 4;
    for (int s = 1; s <= 4; ++s) n += std::max(NORD(s) - 1, 0);
    return n;
}

// Enough for ph = pv = 9, which has 8 * 8 middle functions.
constexpr int kProjrRoom = 64;
// A tighter limit than projr's: ph = 7 with pv = 6 needs 30 and passes, ph = pv = 7 needs 36 and
// stops the run.
constexpr int kHpmsidRoom = 32;

}  // namespace

void projr(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
           const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& XIP4,
           rt::fmat<double> XNOD) {
    // The range is that of element coding; adding 2 below turns it into node coding 3 to 6.
    if (IFLAG < 1 || IFLAG > 4) pd::refuse("ERROR IN PROJR !!!, Iflag = ", IFLAG);
    const std::array<const std::array<double, 3>*, 4> XIP = {&XIP1, &XIP2, &XIP3, &XIP4};
    // Has to come first: the interior projection reads the vertex and side columns from XNOD and
    // holds them fixed.
    pd::vertices_and_sides(IFLAG, NO, NORD, XIP, XNOD);
    pd::quadrilateral_interior(IFLAG + 2, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNOD, kProjrRoom, "TOO LITTLE ROOM IN PROJR",
                               "PROJR", gutil::Trace::when("HPMSID", false), gutil::Trace::when("HPMSID1", false));
}

void proj2r(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& XIP4,
            rt::fmat<double> XNOD) {
    int ph = 0, pv = 0;
    decode(NORD(5), ph, pv);
    pd::ElementColumns XNODL;
    // The middle coefficients depend on the vertices and sides, so the whole element is built in a
    // local array and the caller's XNOD receives just the middle part.
    projr(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNODL.view());
    const int NB = std::max(ph - 1, 0) * std::max(pv - 1, 0);
    // Reached after projr has run, so projr's own refusals come first. A middle code of 31 has pv
    // = 1 and ends here.
    if (NB == 0) pd::refuse("ERROR IN PROJ2R !! Norder = ", NORD, 5);
    pd::copy_columns(pd::const_view(XNODL.view()), projr_known_columns(NORD) + 1, XNOD, NB);
}

void hpmsid(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, int NORD5,
            const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3,
            const std::array<double, 3>& XIP4, const std::array<double, 3>& X1, const std::array<double, 3>& X2,
            const std::array<double, 3>& X3, const std::array<double, 3>& X4, rt::fmat<const double> XE1,
            rt::fmat<const double> XE2, rt::fmat<const double> XE3, rt::fmat<const double> XE4, rt::fmat<double> XM) {
    const gutil::Trace trace(gutil::routine<"hpmsid">, "HPMSID"), trace1(gutil::routine<"hpmsid1">, "HPMSID1");
    if (IFLAG < 3 || IFLAG > 6) pd::refuse("ERROR IN hpmsid !!!, Iflag = ", IFLAG);
    const std::array<int, 5> NORD = {NORD1, NORD2, NORD3, NORD4, NORD5};
    int ph = 0, pv = 0;
    decode(NORD5, ph, pv);
    if (ph < 2 || pv < 2) return;
    if ((ph - 1) * (pv - 1) > kHpmsidRoom) rt::fail_run(rt::fmt::free("TOO LITTLE ROOM IN hpmsid"));
    // Done before the columns are gathered: with orders up to 9 the vertices and sides take at
    // most 36 columns of XNODL, leaving space for the 32 middle ones.
    pd::check_orders(NORD, 5, "hpmsid");
    // The element array: vertices, then the sides' coefficients in order.
    pd::ElementColumns XNODL;
    const std::array<const std::array<double, 3>*, 4> X = {&X1, &X2, &X3, &X4};
    const std::array<rt::fmat<const double>, 4> XE = {XE1, XE2, XE3, XE4};
    const int col = pd::gather_columns(X, XE, NORD, XNODL);
    // The middle columns land in XNODL right behind the gathered ones, at the column
    // gather_columns returned.
    pd::quadrilateral_interior(IFLAG, NO, NORD, XIP1, XIP2, XIP3, XIP4, XNODL.view(), kHpmsidRoom,
                               "TOO LITTLE ROOM IN hpmsid", "hpmsid", trace, trace1);
    pd::copy_columns(pd::const_view(XNODL.view()), col, XM, (ph - 1) * (pv - 1));
}

}  // namespace narvel
