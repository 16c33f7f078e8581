// The cores of the geometry projections: entity evaluation, the side projection and the
// interiors of triangles and quadrilaterals. Every work array lives in the call.
#include "narvel/projection/projection_detail.hpp"

#include "narvel/projection/projection.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel::projection_detail {

namespace {

// Factorises the N x N matrix A once and solves for each of the first NCOORD columns of B (as
// many rows as A), writing solution k of coordinate i into X(i, FIRST - 1 + k).
void solve_columns(rt::fmat<double> A, int N, rt::fmat<double> B, int NCOORD, rt::fmat<double> X, int FIRST) {
    // tri replaces A by its factors, so the caller's matrix is gone afterwards; anything that
    // wants to show or reuse A has to do so before this call.
    linalg::tri(A, N);
    const rt::fmat<const double> factors(A.data(), A.ld(), A.ncol());
    // Sized for the largest system, the quadrilateral interior, because side and triangle systems
    // pass through here too.
    rt::Arr1<double, kMaxQuadMiddle> U;
    // The matrix is the same for each space coordinate and just the right-hand side differs, so
    // one factorisation serves them all.
    for (int i = 1; i <= NCOORD; ++i) {
        linalg::rhsub(factors, U.view(), B.col(i), N);
        // FIRST is the column of the first unknown: side passes 1, the interiors pass NKNOWN + 1.
        // A triangle with all orders 3 has 3 + 3 * 2 = 9 known columns, so its single middle
        // coefficient goes to column 10.
        for (int k = 1; k <= N; ++k) X(i, FIRST - 1 + k) = U(k);
    }
}

using Mat3 = rt::Arr2<double, 3, 3>;
using ShapeDerivatives = rt::Arr2<double, 2, kMaxShapeFunctions>;

// At one quadrature point of an element interior: DXDET(i, d), the derivative of the exact
// map along reference coordinate d (DXDXI the entity's map, DXIPDXI the derivative of the
// entity's parameters), and DXDETA(i, d), that of the known part of the interpolant (the
// first NKNOWN columns of XNOD).
void point_derivatives(const Mat3& DXDXI, const Mat3& DXIPDXI, int np, int nd, rt::fmat<double> XNOD, int NKNOWN,
                       const ShapeDerivatives& DVSHAP, Mat3& DXDET, Mat3& DXDETA) {
    for (int i = 1; i <= nd; ++i)
        for (int d = 1; d <= 2; ++d) {
            double s = 0.0;
            // Chain rule through the entity's parameters: dX(i)/dxi(d) is the sum over j of
            // dX(i)/dXIP(j) * dXIP(j)/dxi(d).
            for (int j = 1; j <= np; ++j) s += DXDXI(i, j) * DXIPDXI(j, d);
            DXDET(i, d) = s;
            double a = 0.0;
            // The sum has to stop at NKNOWN: the columns after it belong to the unknowns and hold
            // no result until solve_columns has run.
            for (int j = 1; j <= NKNOWN; ++j) a += XNOD(i, j) * DVSHAP(d, j);
            DXDETA(i, d) = a;
        }
}

// Adds the point's terms with weight W to the H1-seminorm system of the NB middle functions
// (the shape functions after the NKNOWN known ones): A(m, n) the products of their gradients,
// B(m, i) the product of function m's gradient with the part of coordinate i still to match.
void add_interior_terms(double W, int NKNOWN, int NB, int nd, const ShapeDerivatives& DVSHAP, const Mat3& DXDET,
                        const Mat3& DXDETA, rt::fmat<double> A, rt::fmat<double> B) {
    for (int m = 1; m <= NB; ++m) {
        const int jm = NKNOWN + m;
        // Both halves of the symmetric matrix are filled, not just one triangle of it.
        for (int n = 1; n <= NB; ++n) {
            const int jn = NKNOWN + n;
            A(m, n) += W * (DVSHAP(1, jm) * DVSHAP(1, jn) + DVSHAP(2, jm) * DVSHAP(2, jn));
        }
        // The unknown functions must reproduce what the vertices and sides leave over, hence the
        // exact derivative minus the known one. Where the known columns already match the map, the
        // term is 0 and so are the middle coefficients.
        for (int i = 1; i <= nd; ++i)
            B(m, i) += W * (DVSHAP(1, jm) * (DXDET(i, 1) - DXDETA(i, 1)) + DVSHAP(2, jm) * (DXDET(i, 2) - DXDETA(i, 2)));
    }
}

// The work arrays of one interior projection with room for LDA middle functions.
template <int LDA>
struct InteriorWork {
    // The interior routines unpack this struct with structured bindings, which go by position:
    // reordering, adding or removing a member means changing both binding lists. A and B are
    // accumulated with +=, so they must be zero when the quadrature loop starts.
    rt::Arr2<double, LDA, LDA> A;
    rt::Arr2<double, LDA, 3> B;
    rt::Arr1<double, kMaxShapeFunctions> VSHAP;
    ShapeDerivatives DVSHAP;
    std::array<double, 3> XIP{}, X{};
    Mat3 DXDXI, DXIPDXI, DXDET, DXDETA;
};

// Highest order that has to be integrated, used to pick the quadrature. A side may be of higher
// order than the middle: p = 3 with sides 2, 5, 1 gives 5. Sides below order 2 add no shape
// functions and are passed over.
int max_order(int p, std::initializer_list<int> sides) {
    int m = p;
    for (int s : sides)
        if (s >= 2) m = std::max(m, s);
    return m;
}

}  // namespace

int nparams(int KIND) {
    switch (KIND) {
        case 1: return 0;
        case 2: return 1;
        case 3:
        case 4: return 2;
        case 5:
        case 6: return 3;
        // A loop up to -1 does not run, and evaluate raises the count to 0 before using it.
        default: return -1;
    }
}

// The clamp keeps loops over coordinates inside the three rows of the work arrays, whatever NDIM
// holds. It is read anew at each call, so the geometry model must be loaded before a projection
// starts.
int ndim() { return std::clamp(cgeom.NDIM, 0, 3); }

void evaluate(int KIND, int NO, const std::array<double, 3>& XIP, std::array<double, 3>& X,
              rt::Arr2<double, 3, 3>& DXDXI) {
    X.fill(0.0);
    DXDXI.fill(0.0);
    // The parameters the entity does not have are 0.
    std::array<double, 3> xi = {0.0, 0.0, 0.0};
    // The copy drops whatever XIP holds beyond the entity's own parameters, so callers may leave
    // those entries unset in meaning.
    for (int j = 0; j < std::max(nparams(KIND), 0); ++j) xi[static_cast<std::size_t>(j)] = XIP[static_cast<std::size_t>(j)];
    // The entity routines get the bare storage of DXDXI, column by column with three rows: a
    // curve's derivatives are read back as column 1. A point or an unknown kind calls nothing and
    // leaves X and DXDXI at 0.
    switch (KIND) {
        case 2: curve(NO, xi[0], X.data(), DXDXI.data()); break;
        case 3: trian(NO, xi.data(), X.data(), DXDXI.data()); break;
        case 4: recta(NO, xi.data(), X.data(), DXDXI.data()); break;
        case 5: btrian(NO, xi.data(), X.data(), DXDXI.data()); break;
        case 6: brecta(NO, xi.data(), X.data(), DXDXI.data()); break;
        default: break;
    }
}

void refuse(std::string_view TEXT, rt::fvec<const int> VALUES, int N) {
    rt::fmt::Free line;
    line << TEXT;
    for (int k = 1; k <= N; ++k) line << VALUES(k);
    rt::fail_run(line.str());
}

void refuse(std::string_view TEXT, int VALUE) { refuse(TEXT, rt::fvec<const int>(&VALUE, 1), 1); }

void check_orders(rt::fvec<const int> NORD, int N, std::string_view ROUT) {
    // The last of the N entries is the middle order, the ones before it are the sides.
    const int nsides = N - 1;
    bool bad = false;
    for (int k = 1; k <= nsides; ++k) bad = bad || NORD(k) > 9;
    if (N == 5) {
        int ph = 0, pv = 0;
        // With the code ph * 10 + pv, 34 means ph = 3 and pv = 4, while 100 gives ph = 10 and is
        // refused. pv is a single decimal digit and needs no test of its own.
        decode(NORD(5), ph, pv);
        bad = bad || NORD(5) < 0 || ph > 9;
    } else {
        bad = bad || NORD(N) > 9;
    }
    if (bad) refuse("ERROR IN " + std::string(ROUT) + " !!!, Norder = ", NORD, N);
}

void copy_columns(rt::fmat<const double> FROM, int FIRST, rt::fmat<double> TO, int N) {
    const int nd = ndim();
    for (int k = 1; k <= N; ++k)
        for (int i = 1; i <= nd; ++i) TO(i, k) = FROM(i, FIRST - 1 + k);
}

void vertices_and_sides(int IFLAG, int NO, rt::fvec<const int> NORD, std::span<const std::array<double, 3>* const> XIP,
                        rt::fmat<double> XNOD) {
    const int n = static_cast<int>(XIP.size());
    // The modulo closes the loop of vertices: for a triangle, side 3 asks for vertex 4, and (4 -
    // 1) % 3 = 0 is the first one again.
    auto xip = [&](int v) -> const std::array<double, 3>& { return *XIP[static_cast<std::size_t>((v - 1) % n)]; };
    rt::Arr2<double, 3, 3> D;
    for (int v = 1; v <= n; ++v) {
        std::array<double, 3> X{};
        // Element coding to node coding: a triangle, 1 here, is kind 3 for evaluate.
        evaluate(IFLAG + 2, NO, xip(v), X, D);
        // Vertex columns get three rows, also when the model has fewer dimensions; evaluate has
        // set the unused ones to 0. Side and middle columns stop at ndim().
        for (int i = 1; i <= 3; ++i) XNOD(i, v) = X[static_cast<std::size_t>(i - 1)];
    }
    int col = n + 1;
    for (int s = 1; s <= n; ++s) {
        const int p = NORD(s);
        // A side of order 0 or 1 takes no columns, so the next side starts where this one would
        // have. A triangle with side orders 3, 1, 2 has side 1 in columns 4 and 5, nothing for
        // side 2, and side 3 in column 6.
        if (p < 2) continue;
        // The view lets proj1 write straight into XNOD, which therefore must have exactly three
        // rows of storage per column. The kind is shifted by one for proj1's coding, a triangle
        // becoming 2.
        proj1(IFLAG + 1, NO, p, xip(s), xip(s + 1), rt::fmat<double>(&XNOD(1, col), 3, p - 1));
        col += p - 1;
    }
}

int gather_columns(std::span<const std::array<double, 3>* const> X, std::span<const rt::fmat<const double>> XE,
                   rt::fvec<const int> NORD, ElementColumns& XNODL) {
    const int n = static_cast<int>(X.size());
    for (int v = 1; v <= n; ++v)
        copy_columns(rt::fmat<const double>(X[static_cast<std::size_t>(v - 1)]->data(), 3, 1), 1,
                     rt::fmat<double>(&XNODL(1, v), 3, 1), 1);
    int col = n + 1;
    for (int s = 1; s <= n; ++s) {
        // Orders 0 and 1 both give no columns; without the lower bound an order of 0 would move
        // col backwards.
        const int m = std::max(NORD(s) - 1, 0);
        if (m > 0) copy_columns(XE[static_cast<std::size_t>(s - 1)], 1, rt::fmat<double>(&XNODL(1, col), 3, m), m);
        col += m;
    }
    // This is NKNOWN + 1 of the interior routines for the same orders, the column where they put
    // the first middle coefficient. The two counts have to stay in step.
    return col;
}

void side(int KIND, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
          const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<double> XE,
          const gutil::Trace& TRACE) {
    const int np = nparams(KIND);
    const int nd = ndim();
    const int NRDOF = NORD - 1;
    // The point count also selects the rule in the tables, so order 9 reads the ten-point entries
    // of cint.
    const int NINT = NORD + 1;
    TRACE.value("NINT", NINT).value("NRDOF", NRDOF).stop();
    rt::Arr2<double, kMaxSideDofs, kMaxSideDofs> A;
    rt::Arr2<double, kMaxSideDofs, 3> B;
    std::array<double, 3> XIP{}, X{};
    rt::Arr1<double, 3> DXDXIP;
    rt::Arr2<double, 3, 3> DXDXI;
    rt::Arr1<double, kMaxSideDofs> VSHAP, DVSHAP;
    for (int l = 1; l <= NINT; ++l) {
        const double xi = cint.XIGAUS(l, NINT), w = cint.WAGAUS(l, NINT);
        // xi runs from 0 at XIP1 to 1 at XIP2, which fixes the direction of the side and with it
        // the sign of the even coefficients.
        for (std::size_t j = 0; j < static_cast<std::size_t>(np); ++j) XIP[j] = (1.0 - xi) * XIP1[j] + xi * XIP2[j];
        evaluate(KIND, NO, XIP, X, DXDXI);
        for (int i = 1; i <= nd; ++i) {
            // The parameters move along the segment at the constant rate XIP2 - XIP1, so this is
            // the derivative of the exact map with respect to xi.
            double s = 0.0;
            for (int j = 1; j <= np; ++j)
                s += DXDXI(i, j) * (XIP2[static_cast<std::size_t>(j - 1)] - XIP1[static_cast<std::size_t>(j - 1)]);
            DXDXIP(i) = s;
        }
        shmedg(xi, NORD, VSHAP, DVSHAP);
        for (int k = 1; k <= NRDOF; ++k) {
            const double dk = DVSHAP(k);
            // A depends on the order alone; the geometry enters through B.
            for (int m = 1; m <= NRDOF; ++m) A(k, m) += w * dk * DVSHAP(m);
            for (int i = 1; i <= nd; ++i) {
                const auto c = static_cast<std::size_t>(i - 1);
                // X2 - X1 is the slope of the straight interpolant between the ends. For order 2
                // and a coordinate xi * xi from 0 to 1, the rest is 2 xi - 1 and the bubble xi (1
                // - xi) has slope 1 - 2 xi: A = 1/3, B = -1/3, coefficient -1, and xi - xi (1 -
                // xi) is xi * xi again.
                B(k, i) += w * dk * (DXDXIP(i) - (X2[c] - X1[c]));
            }
        }
    }
    // Traced ahead of the solve, which overwrites A.
    TRACE.matrix("A", A.view(), 1, NRDOF, 1, NRDOF).stop();
    solve_columns(A.view(), NRDOF, B.view(), nd, XE, 1);
    if (TRACE) {
        rt::Arr1<double, kMaxSideDofs> U;
        // The trace shows the last computed coordinate only, the second row of XE in a plane
        // model.
        for (int k = 1; k <= NRDOF; ++k) U(k) = XE(nd, k);
        TRACE.array("U", U, 1, NRDOF).stop();
    }
}

void triangle_interior(int KIND, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
                       const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD,
                       std::string_view ROUT) {
    const int p = NORD(4);
    // Below order 3 a triangle has no middle functions, and the routine leaves before looking at
    // the side orders.
    if (p < 3) return;
    check_orders(NORD, 4, ROUT);
    const int np = nparams(KIND);
    const int nd = ndim();
    const int NKNOWN = 3 + std::max(NORD(1) - 1, 0) + std::max(NORD(2) - 1, 0) + std::max(NORD(3) - 1, 0);
    // Order 3 gives 1 function and order 9 gives 8 * 7 / 2 = 28, exactly kMaxTriangleMiddle; the
    // order check above is what keeps the work arrays large enough.
    const int NB = (p - 1) * (p - 2) / 2;
    // The sides count as well, because their shape functions enter DXDETA and may be of higher
    // order than the middle.
    const int MAXORD = max_order(p, {NORD(1), NORD(2), NORD(3)});
    const int rule = cintr.IRULTRI(MAXORD);
    const int npts = cintr.NPTRI(rule);

    InteriorWork<kMaxTriangleMiddle> work;
    auto& [A, B, VSHAP, DVSHAP, XIP, X, DXDXI, DXIPDXI, DXDET, DXDETA] = work;
    // The parameters are affine in the reference coordinates.
    for (int j = 1; j <= np; ++j) {
        const auto c = static_cast<std::size_t>(j - 1);
        // Constant over the triangle, so it is set once ahead of the loop, unlike in the
        // quadrilateral.
        DXIPDXI(j, 1) = XIP2[c] - XIP1[c];
        DXIPDXI(j, 2) = XIP3[c] - XIP1[c];
    }
    for (int k = 1; k <= npts; ++k) {
        const std::array<double, 2> eta = {cintr.XIGAUSS(2, k, rule), cintr.XIGAUSS(3, k, rule)};
        // The factor 0.5 is the area of the reference triangle. It scales A and B alike.
        const double w = cintr.WAGAUSS(k, rule) * 0.5;
        int NSHAPE = 0;
        shape2t(eta, NORD, NSHAPE, VSHAP, DVSHAP.view());
        for (std::size_t j = 0; j < static_cast<std::size_t>(np); ++j)
            XIP[j] = XIP1[j] + eta[0] * (XIP2[j] - XIP1[j]) + eta[1] * (XIP3[j] - XIP1[j]);
        evaluate(KIND, NO, XIP, X, DXDXI);
        point_derivatives(DXDXI, DXIPDXI, np, nd, XNOD, NKNOWN, DVSHAP, DXDET, DXDETA);
        add_interior_terms(w, NKNOWN, NB, nd, DVSHAP, DXDET, DXDETA, A.view(), B.view());
    }
    // XNOD is read up to column NKNOWN during the loop and written after it from the next column
    // on, so input and result do not overlap.
    solve_columns(A.view(), NB, B.view(), nd, XNOD, NKNOWN + 1);
}

void quadrilateral_interior(int KIND, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
                            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3,
                            const std::array<double, 3>& XIP4, rt::fmat<double> XNOD, int ROOM,
                            std::string_view ROOM_MESSAGE, std::string_view ROUT, const gutil::Trace& TRACE,
                            const gutil::Trace& TRACE1) {
    int ph = 0, pv = 0;
    decode(NORD(5), ph, pv);
    if (ph < 2 || pv < 2) return;
    const int NB = (ph - 1) * (pv - 1);
    // ROOM may not exceed kMaxQuadMiddle, the size of the work arrays. This test does not replace
    // the order check below: ph = 10 with pv = 8 makes 9 * 7 = 63 functions, which fits in 64 but
    // is refused there.
    if (NB > ROOM) rt::fail_run(rt::fmt::free(ROOM_MESSAGE));
    check_orders(NORD, 5, ROUT);
    const int np = nparams(KIND);
    const int nd = ndim();
    int NKNOWN = 4;
    // At order 9 throughout this is 4 + 4 * 8 = 36, and with 64 middle functions the element fills
    // the 100 columns of ElementColumns.
    for (int s = 1; s <= 4; ++s) NKNOWN += std::max(NORD(s) - 1, 0);
    // Sides 1 and 3 run along xi and share its order with ph; sides 2 and 4 run along eta and go
    // with pv. Each direction thus gets its own number of points.
    const int MAXORDH = max_order(ph, {NORD(1), NORD(3)});
    const int MAXORDV = max_order(pv, {NORD(2), NORD(4)});
    const int NRDOF = NKNOWN + NB;
    TRACE.value("NA", NKNOWN).value("NMDOF", NB).value("MAXORDH", MAXORDH).value("MAXORDV", MAXORDV);
    TRACE.value("NRDOF", NRDOF).stop();
    const gutil::Trace& trace1 = TRACE1;

    constexpr int LDA = kMaxQuadMiddle;
    InteriorWork<LDA> work;
    auto& [A, B, VSHAP, DVSHAP, XIP, X, DXDXI, DXIPDXI, DXDET, DXDETA] = work;
    // One point more than the highest order of the direction: ph = 3 with a side 1 of order 5
    // takes 6 points along xi.
    const int nh = MAXORDH + 1, nv = MAXORDV + 1;
    for (int L1 = 1; L1 <= nv; ++L1) {
        const double eta = cint.XIGAUS(L1, nv), weta = cint.WAGAUS(L1, nv);
        for (int L2 = 1; L2 <= nh; ++L2) {
            const double xi = cint.XIGAUS(L2, nh);
            const double WA = cint.WAGAUS(L2, nh) * weta;
            const std::array<double, 2> pt = {xi, eta};
            int NSHAPE = 0;
            shape2q(pt, NORD, NSHAPE, VSHAP, DVSHAP.view());
            for (int j = 1; j <= np; ++j) {
                const auto at = static_cast<std::size_t>(j - 1);
                const double a = XIP1[at], b = XIP2[at], c = XIP3[at], d = XIP4[at];
                // The coefficient of the xi * eta term of the bilinear map. At xi = eta = 1 the
                // sum below becomes a + (b - a) + (d - a) + C = c, the third vertex. C is 0 when
                // the four points form a parallelogram.
                const double C = a - b + c - d;
                XIP[at] = a + xi * (b - a) + eta * (d - a) + xi * eta * C;
                // Because of C the derivatives vary from point to point and are computed inside
                // the loop.
                DXIPDXI(j, 1) = (b - a) + eta * C;
                DXIPDXI(j, 2) = (d - a) + xi * C;
            }
            evaluate(KIND, NO, XIP, X, DXDXI);
            point_derivatives(DXDXI, DXIPDXI, np, nd, XNOD, NKNOWN, DVSHAP, DXDET, DXDETA);
            if (trace1) {
                trace1.value("L1", L1).value("L2", L2).matrix("DVSHAP", DVSHAP.view(), 1, 2, 1, NSHAPE);
                trace1.matrix("DXDETA", DXDETA.view(), 1, nd, 1, 2).matrix("DXIPDXI", DXIPDXI.view(), 1, np, 1, 2);
                trace1.matrix("DXDET", DXDET.view(), 1, nd, 1, 2).value("WA", WA);
                rt::term_write(" BEFORE...");
                // B is a running sum over the points, so the contribution of this point is the
                // difference between the two prints.
                trace1.matrix("B", B.view(), 1, NB, 1, nd);
            }
            add_interior_terms(WA, NKNOWN, NB, nd, DVSHAP, DXDET, DXDETA, A.view(), B.view());
            if (trace1) {
                rt::term_write(" AFTER...");
                trace1.matrix("B", B.view(), 1, NB, 1, nd).stop();
            }
        }
    }
    // Solved once, after the last point, since A and B are complete only then.
    solve_columns(A.view(), NB, B.view(), nd, XNOD, NKNOWN + 1);
}

}  // namespace narvel::projection_detail
