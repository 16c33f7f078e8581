// old_new, old_new_1d, cnst_solve: the coefficients of the new shape-function families in
// the element technology's families, by L2 projection on the reference interval or square.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ffld/messages.hpp"
#include "mutil/dense.hpp"
#include "narvel/adaptivity/change_basis.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr double kSmall = 1.0e-10;
constexpr int kTape40 = 40;
constexpr int kPerLine = 6;

// The orders of the old and of the new quadrilateral families.
constexpr std::array<int, 5> kNorder{2, 2, 2, 2, 22};
constexpr std::array<int, 5> kNorderNew{3, 3, 3, 3, 33};

// One family at a quadrature point: its functions' values, NCOMP components each.
using Family = std::function<void(const std::array<double, 2>& x, rt::fmat<double> v)>;

struct OldNewPoint {
    std::array<double, 2> x;
    double w;
};

// The Gauss points of the interval (ND = 1) or the square (ND = 2), first coordinate outer.
std::vector<OldNewPoint> gauss(int ND, int N1, int N2) {
    std::vector<OldNewPoint> pts;
    const auto& G = cint;
    // In one dimension N2 is not used and the second coordinate is 0. The rule of N1 points stands
    // in column N1 of the cint tables.
    if (ND == 1) {
        for (int i = 1; i <= N1; ++i) pts.push_back({{G.XIGAUS(i, N1), 0.0}, G.WAGAUS(i, N1)});
        return pts;
    }
    for (int i = 1; i <= N1; ++i)
        for (int j = 1; j <= N2; ++j)
            pts.push_back({{G.XIGAUS(i, N1), G.XIGAUS(j, N2)}, G.WAGAUS(i, N1) * G.WAGAUS(j, N2)});
    return pts;
}

// The Gram matrices of the old (N functions) and new (M functions) families of NCOMP
// components, then the coefficients.
void project(int N, int M, int NCOMP, const std::vector<OldNewPoint>& pts, const Family& old_f, const Family& new_f,
             rt::fmat<double> ATEMP, rt::fmat<double> BLOAD, rt::fmat<double> R, rt::fvec<int> IP) {
    for (int k = 1; k <= N; ++k)
        for (int i = 1; i <= N; ++i) ATEMP(i, k) = 0.0;
    for (int j = 1; j <= M; ++j)
        for (int i = 1; i <= N; ++i) BLOAD(i, j) = 0.0;
    // Both buffers have two rows whatever NCOMP is; a family of one component fills row 1, and dot
    // stops there. They are not cleared between points, so a family must write each of its
    // functions at each call.
    std::vector<double> po(static_cast<std::size_t>(2 * N)), pn(static_cast<std::size_t>(2 * M));
    const rt::fmat<double> P(po.data(), 2, N), Q(pn.data(), 2, M);
    for (const OldNewPoint& q : pts) {
        old_f(q.x, P);
        new_f(q.x, Q);
        auto dot = [&](rt::fmat<double> A, int a, rt::fmat<double> B, int b) {
            double s = 0.0;
            for (int c = 1; c <= NCOMP; ++c) s += A(c, a) * B(c, b);
            return s;
        };
        // ATEMP(i, k) gathers the integral of old_i . old_k, and BLOAD(i, j) below that of old_i .
        // new_j. Both are sums over the same points, so the rule has to be fine enough for the
        // products of either kind.
        for (int k = 1; k <= N; ++k)
            for (int i = 1; i <= N; ++i) ATEMP(i, k) += q.w * dot(P, i, P, k);
        for (int j = 1; j <= M; ++j)
            for (int i = 1; i <= N; ++i) BLOAD(i, j) += q.w * dot(P, i, Q, j);
    }
    // Solving ATEMP R = BLOAD makes column j of R the coefficients of new function j in the old
    // family: new_j is the sum over i of R(i, j) old_i. On return ATEMP no longer holds the Gram
    // matrix, because cnst_solve factors it in place.
    cnst_solve(N, M, ATEMP, BLOAD, R, IP);
}

std::string heading(int j) { return " i=" + rt::fmt::I(j, 12); }

// Column J of R in lines of six values, each of width W with D mantissa digits.
std::vector<std::string> column(rt::fmat<double> R, int N, int j, int W, int D) {
    std::vector<std::string> lines;
    std::string line;
    for (int i = 1; i <= N; ++i) {
        line += rt::fmt::E(R(i, j), W, D);
        // The last line may be short: N = 8 gives a line of six values and one of two.
        if (i % kPerLine == 0 || i == N) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

// The table of R (N x M) on the terminal.
void print_table(rt::fmat<double> R, int N, int M) {
    for (int j = 1; j <= M; ++j) {
        rt::term_write(heading(j));
        for (const std::string& l : column(R, N, j, 12, 4)) rt::term_write(l);
    }
}

// The old and new 1D families of orders NOLD and NNEW (one component).
Family old_1d(int NOLD) {
    // Order NOLD has NOLD + 1 functions, so the ten entries of V allow orders up to 9.
    return [NOLD](const std::array<double, 2>& x, rt::fmat<double> v) {
        std::array<double, 10> V{}, DV{};
        shape1(x[0], NOLD, V, DV);
        for (int k = 1; k <= NOLD + 1; ++k) v(1, k) = V[static_cast<std::size_t>(k - 1)];
    };
}
Family new_1d(int NNEW) {
    // Order NNEW has NNEW functions, one fewer than shape1 has at the same order. A pair of equal
    // size therefore takes NNEW = NOLD + 1, as in the calls with 3 and 4 and with 7 and 8.
    return [NNEW](const std::array<double, 2>& x, rt::fmat<double> v) {
        std::array<double, 10> V{}, DV{};
        shape1e(x[0], NNEW, V, DV);
        for (int k = 1; k <= NNEW; ++k) v(1, k) = V[static_cast<std::size_t>(k - 1)];
    };
}

// The work arrays of one shape2qem call.
struct QemWork {
    rt::Arr1<double, kMaxShapeG> VG;
    rt::Arr2<double, 2, kMaxShapeG> DVG;
    rt::Arr1<double, kMaxShapeP> VP;
    rt::Arr2<double, 2, kMaxShapeP> DVP;
    rt::Arr2<double, 2, kMaxShapeE> VE;
    rt::Arr3<double, 2, 2, kMaxShapeE> DVE;
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
    void eval(const std::array<double, 2>& x) {
        shape2qem(x, kNorder, NRDOFG, VG.view(), DVG.view(), NRDOFP, VP.view(), DVP.view(), NRDOFE, NRDOFET, NRDOFEN,
                  NRDOFEB, VE.view(), DVE.view());
    }
};

// Number of quadrature points of the quadrilateral pairs in each direction.
void quad_points(int& NINTH, int& NINTV) {
    int NORDH = 0, NORDV = 0;
    decode(kNorder[4], NORDH, NORDV);
    // Two points more than the highest order in the direction: the orders of kNorder give 4 by 4,
    // 16 points in all.
    NINTH = std::max({kNorder[0], kNorder[2], NORDH, 1}) + 2;
    NINTV = std::max({kNorder[1], kNorder[3], NORDV, 1}) + 2;
}

}  // namespace

void cnst_solve(int N, int M, rt::fmat<double> ATEMP, rt::fmat<double> BLOAD, rt::fmat<double> R, rt::fvec<int> IP) {
    int IFLAG = 0;
    // The factors replace ATEMP and the pivots go to IP; both then serve all M right-hand sides.
    linalg::decomp(N, ATEMP, IP, IFLAG);
    // After the message and the typed line the solves go on with the factors as decomp left them.
    if (IFLAG == 1) {
        rt::term_write(rt::fmt::free("CNST: IFLAG=", IFLAG));
        rt::halt_any(" CNST: type a line to go on");
    }
    const rt::fmat<const double> factors(ATEMP.data(), ATEMP.ld(), ATEMP.ncol());
    for (int j = 1; j <= M; ++j) linalg::gauss2(N, factors, IP, BLOAD.col(j), R.col(j));
    // The bound is absolute, not relative to the column: rounding residue is cleared so that the
    // tables show true zeros, and a genuine coefficient below 1e-10 would go too.
    for (int j = 1; j <= M; ++j)
        for (int i = 1; i <= N; ++i)
            if (std::abs(R(i, j)) < kSmall) R(i, j) = 0.0;  // also a -0.0
}

void old_new() {
    // The three projections share the work arrays of cold_new, so R must be printed and copied to
    // CR before the next call of project overwrites it.
    ColdNew& w = cold_new;
    const auto A = w.ATEMP.view(), B = w.BLOAD.view(), R = w.R.view();
    const auto IP = w.IP.view();
    auto& CR = cr.CR;

    // 1. The 1D pair.
    project(4, 4, 1, gauss(1, 5, 0), old_1d(3), new_1d(4), A, B, R, IP);
    rt::term_write(" for 1D shape functions:");
    print_table(R, 4, 4);
    ffld::pause_();
    CR = {};
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) CR(i, j) = R(i, j);

    // 2. The quadrilateral E pair.
    int NINTH = 0, NINTV = 0;
    quad_points(NINTH, NINTV);
    const auto pts = gauss(2, NINTH, NINTV);
    QemWork q;
    // Evaluated at the centre only to learn the numbers of functions, which project needs
    // beforehand to size its matrices; the values are not used.
    q.eval({0.5, 0.5});
    const int NE = q.NRDOFE, NP = q.NRDOFP;
    int NE_NEW = 0, NP_NEW = 0;
    {
        rt::Arr2<double, 2, 40> v;
        rt::Arr3<double, 2, 2, 40> dv;
        shape2qe({0.5, 0.5}, kNorderNew, NE_NEW, v.view(), dv.view());
        rt::Arr1<double, 40> p;
        rt::Arr2<double, 2, 40> dp;
        shape2q_new({0.5, 0.5}, kNorderNew, NP_NEW, p.view(), dp.view());
    }
    // q is captured by reference and is evaluated afresh at each quadrature point, so it must
    // outlive the projection. NRDOFE stays at NE because the orders are fixed.
    const Family old_e = [&q](const std::array<double, 2>& x, rt::fmat<double> v) {
        q.eval(x);
        for (int k = 1; k <= q.NRDOFE; ++k)
            for (int c = 1; c <= 2; ++c) v(c, k) = q.VE(c, k);
    };
    const Family new_e = [](const std::array<double, 2>& x, rt::fmat<double> v) {
        // The local arrays need their 40 columns because shape2qe clears that many; only the n
        // real ones are copied, since v has room for NE_NEW columns and no more.
        rt::Arr2<double, 2, 40> V;
        rt::Arr3<double, 2, 2, 40> DV;
        int n = 0;
        shape2qe(x, kNorderNew, n, V.view(), DV.view());
        for (int k = 1; k <= n; ++k)
            for (int c = 1; c <= 2; ++c) v(c, k) = V(c, k);
    };
    project(NE, NE_NEW, 2, pts, old_e, new_e, A, B, R, IP);
    print_table(R, NE, NE_NEW);
    ffld::pause_();
    // Drops the 1D coefficients of step 1: from here on CR is built for the quadrilateral, the E
    // block in its upper left corner.
    CR = {};
    for (int j = 1; j <= NE_NEW; ++j)
        for (int i = 1; i <= NE; ++i) CR(i, j) = R(i, j);

    // 3. The multiplier pair.
    rt::term_write(rt::fmt::free("start for P, nrdofP,nrdofP_new=", NP, NP_NEW));
    for (int k = 1; k <= NP; ++k)
        for (int i = 1; i <= NP; ++i) A(i, k) = 0.0;
    rt::term_write(" at 1");
    for (int j = 1; j <= NP_NEW; ++j)
        for (int i = 1; i <= NP; ++i) B(i, j) = 0.0;
    rt::term_write(" at 2");
    rt::term_write(" at 3");
    const Family old_p = [&q](const std::array<double, 2>& x, rt::fmat<double> v) {
        q.eval(x);
        for (int k = 1; k <= q.NRDOFP; ++k) v(1, k) = q.VP(k);
    };
    const Family new_p = [](const std::array<double, 2>& x, rt::fmat<double> v) {
        rt::Arr1<double, 40> V;
        rt::Arr2<double, 2, 40> DV;
        int n = 0;
        shape2q_new(x, kNorderNew, n, V.view(), DV.view());
        for (int k = 1; k <= n; ++k) v(1, k) = V(k);
    };
    project(NP, NP_NEW, 1, pts, old_p, new_p, A, B, R, IP);
    print_table(R, NP, NP_NEW);
    ffld::pause_();
    // The multiplier block is added without clearing CR, beginning after row NE and column NE. It
    // follows the E block diagonally when both E families have the same number of functions.
    for (int j = 1; j <= NP_NEW; ++j)
        for (int i = 1; i <= NP; ++i) CR(NE + i, NE + j) = R(i, j);
}

void old_new_1d() {
    ColdNew& w = cold_new;
    const auto R = w.R1.view();
    constexpr int N = 8, M = 8;
    // Eight functions of degree 7 at most on each side; nine points are exact to degree 17, above
    // the 14 of their products. The arrays are the separate 1D set of cold_new, and CR is not
    // touched.
    project(N, M, 1, gauss(1, 9, 0), old_1d(7), new_1d(8), w.ATEMP1.view(), w.BLOAD1.view(), R, w.IP1.view());

    std::string err;
    // An existing TAPE40 is replaced, and failing to open it ends the run before the table is
    // shown.
    if (!rt::units().open(kTape40, rt::OpenSpec{.path = "TAPE40", .status = rt::Status::replace}, &err))
        rt::fail_run(" old_new_1d: CANNOT OPEN TAPE40: " + err);
    rt::term_write(" for 1D shape functions:");
    for (int j = 1; j <= M; ++j) {
        rt::term_write(heading(j));
        for (const std::string& l : column(R, N, j, 12, 4)) rt::term_write(l);
        rt::units().write_line(kTape40, heading(j));
        // The file gets the same columns as the terminal with eight digits instead of four.
        for (const std::string& l : column(R, N, j, 16, 8)) rt::units().write_line(kTape40, l);
    }
    rt::units().close(kTape40);
    ffld::pause_();
}

}  // namespace narvel
