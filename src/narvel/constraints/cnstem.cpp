// cnstem_collocate: the father's E shape functions in terms of a son's, by collocation.
//
// Both sides of  father function j at F(s) = sum_m R(m, j) (son function m at s, component k
// scaled by 1/SCALE(k))  are polynomials of the son's E space, so the identity holds for every
// s once it holds at a unisolvent set of conditions: one per point and component.
#include <algorithm>

#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "narvel/constraints/cnstem.hpp"
#include "narvel/elements/shapeem.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Output arrays of the shape routines whose contents the collocation does not use.
struct Unused {
    std::array<double, kMaxShapeG> VSHAPG;
    std::array<double, 2 * kMaxShapeG> DVSHAPG;
    std::array<double, kMaxShapeP> VSHAPP;
    std::array<double, 2 * kMaxShapeP> DVSHAPP;
    std::array<double, 4 * kMaxShapeE> DVSHAPE;
    int NRDOFG = 0, NRDOFP = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
};

}  // namespace

void cnstem_shape_t(const std::array<double, 2>& XI, rt::fvec<const int> NORD, rt::fmat<double> VSHAPE, int& NRDOFE) {
    Unused u;
    shape2tem(XI, NORD, u.NRDOFG, u.VSHAPG, rt::fmat<double>(u.DVSHAPG.data(), 2, kMaxShapeG), u.NRDOFP, u.VSHAPP,
              rt::fmat<double>(u.DVSHAPP.data(), 2, kMaxShapeP), NRDOFE, u.NRDOFET, u.NRDOFEN, u.NRDOFEB, VSHAPE,
              rt::farr3<double>(u.DVSHAPE.data(), 2, 2, kMaxShapeE));
}

void cnstem_shape_q(const std::array<double, 2>& XI, rt::fvec<const int> NORD, rt::fmat<double> VSHAPE, int& NRDOFE) {
    Unused u;
    shape2qem(XI, NORD, u.NRDOFG, u.VSHAPG, rt::fmat<double>(u.DVSHAPG.data(), 2, kMaxShapeG), u.NRDOFP, u.VSHAPP,
              rt::fmat<double>(u.DVSHAPP.data(), 2, kMaxShapeP), NRDOFE, u.NRDOFET, u.NRDOFEN, u.NRDOFEB, VSHAPE,
              rt::farr3<double>(u.DVSHAPE.data(), 2, 2, kMaxShapeE));
}

void cnstem_check_flag(std::string_view NAME, int IFLAG) {
    if (IFLAG == 0) return;
    rt::term_write(rt::fmt::free(std::string(NAME) + ": IFLAG=", IFLAG));
    ffld::pause_();
}

void cnstem_collocate(const CnstemSon& SON, std::span<const CnstemPoint> POINTS, CnstemShape SHAPE,
                      rt::fvec<const int> NORD, const CnstemTrace& TRACE, CnstemWork& W) {
    constexpr int LD = kMaxCollocation;
    std::array<double, 2 * kMaxCollocation> VSHAPE{};
    const rt::fmat<double> vshape(VSHAPE.data(), 2, kMaxCollocation);
    std::array<double, 2> XISMA{}, XIBIG{};

    int N = 0;    // E functions of the element
    int ICL = 0;  // points done
    int NC = 0;   // conditions filled
    for (const CnstemPoint& pt : POINTS) {
        ++ICL;
        XISMA = pt.XISMA;
        for (int k = 0; k < 2; ++k) XIBIG[k] = SON.ORIGIN[k] + SON.SCALE[k] * XISMA[k];
        TRACE.points.array("XISMA", XISMA, 1, 2).array("XIBIG", XIBIG, 1, 2);
        if (!TRACE.point_matrices) TRACE.points.stop();
        // One column per condition, the function index as row: son values scaled, then father values.
        SHAPE(XISMA, NORD, vshape, N);
        if (N > LD || NC + pt.K2 - pt.K1 + 1 > LD)
            rt::fail_run(rt::fmt::free("CNSTEM: TOO MANY FUNCTIONS OR CONDITIONS", N, NC));
        for (int k = pt.K1; k <= pt.K2; ++k)
            for (int m = 1; m <= N; ++m) W.VSHAPSMA(m, NC + k - pt.K1 + 1) = vshape(k, m) / SON.SCALE[k - 1];
        SHAPE(XIBIG, NORD, vshape, N);
        for (int k = pt.K1; k <= pt.K2; ++k)
            for (int m = 1; m <= N; ++m) W.VSHAPBIG(m, NC + k - pt.K1 + 1) = vshape(k, m);
        NC += pt.K2 - pt.K1 + 1;
        if (TRACE.point_matrices) {
            TRACE.points.value("N", N).value("ICL", ICL);
            TRACE.points.matrix("VSHAPSMA", W.VSHAPSMA.view(), 1, N, 1, NC).matrix("VSHAPBIG", W.VSHAPBIG.view(), 1, N, 1, NC).stop();
        }
    }
    if (NC != N) rt::fail_run(rt::fmt::free("CNSTEM: CONDITIONS, FUNCTIONS =", NC, N));

    if (const auto& t = TRACE.on) {
        rt::term_write(rt::fmt::free("BEFORE TRANSPOSING..."));
        if (TRACE.icl_before) t.value("ICL", ICL);
        t.matrix("VSHAPSMA", W.VSHAPSMA.view(), 1, N, 1, N).matrix("VSHAPBIG", W.VSHAPBIG.view(), 1, N, 1, N).stop();
    }
    for (int i = 1; i <= N; ++i) {
        for (int j = i + 1; j <= N; ++j) {
            std::swap(W.VSHAPSMA(i, j), W.VSHAPSMA(j, i));
            std::swap(W.VSHAPBIG(i, j), W.VSHAPBIG(j, i));
        }
    }
    if (const auto& t = TRACE.on) {
        rt::term_write(rt::fmt::free("AFTER TRANSPOSING..."));
        t.matrix("VSHAPSMA", W.VSHAPSMA.view(), 1, N, 1, N).matrix("VSHAPBIG", W.VSHAPBIG.view(), 1, N, 1, N).stop();
    }

    int IFLAG = 0;
    linalg::decomp(N, rt::fmat<double>(W.VSHAPSMA.data(), LD, LD), W.IP.view(), IFLAG);
    cnstem_check_flag(TRACE.NAME, IFLAG);
    if (IFLAG != 0) {
        // The factorisation stopped at the zero pivot: its later pivot rows were never set, and
        // solving with them would index outside the matrix. The son keeps no coefficients.
        W.R.fill(0.0);
        return;
    }
    const rt::fmat<const double> LU(W.VSHAPSMA.data(), LD, LD);
    const rt::fvec<const int> IP(W.IP.data(), static_cast<long>(W.IP.size()));
    for (int j = 1; j <= N; ++j) linalg::gauss2(N, LU, IP, W.VSHAPBIG.view().col(j), W.R.view().col(j));
    TRACE.on.matrix("R", W.R.view(), 1, N, 1, N).stop();
}

}  // namespace narvel
