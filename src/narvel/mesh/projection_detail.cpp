// The cores of the geometry projections: entity evaluation, the side projection and the
// interiors of triangles and quadrilaterals. Every work array lives in the call.
#include "narvel/mesh/projection_detail.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "gutil/dbg.hpp"
#include "mutil/dense.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/mesh/quadrature.hpp"
#include "narvel/mesh/shape.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel::projection_detail {

namespace {

// Factorises the N x N matrix A (leading dimension LDA) once and solves for each of the first
// NCOORD columns of B (leading dimension LDA), writing solution k of coordinate i into
// XOUT(i, k) (leading dimension 3).
void solve_columns(double* A, int LDA, int N, double* B, int NCOORD, double* XOUT) {
    // The factors replace A in place, so the caller's matrix is gone after this call, while each
    // right-hand side below reuses them.
    linalg::tri(rt::fmat<double>(A, LDA, N), N);
    std::array<double, kMaxQuadMiddle> U{};
    const rt::fmat<double> X(XOUT, 3);
    for (int i = 1; i <= NCOORD; ++i) {
        // Column i of B starts (i - 1) * LDA entries in, because the columns are spaced by the
        // full leading dimension and not by N.
        linalg::rhsub(rt::fmat<const double>(A, LDA, N), rt::fvec<double>(U),
                      rt::fvec<double>(B + static_cast<long>(i - 1) * LDA, LDA), N);
        // Each solution becomes a row of XOUT, which matches the coefficient arrays with one
        // column per function. Rows beyond NCOORD keep what they held.
        for (int k = 1; k <= N; ++k) X(i, k) = U[static_cast<std::size_t>(k - 1)];
    }
}

int max_order(int p, std::initializer_list<int> sides) {
    // Sides of order below 2 add no functions of their own and are ignored. With p = 3 and sides
    // 1, 5, 2 the result is 5.
    int m = p;
    for (int s : sides)
        if (s >= 2) m = std::max(m, s);
    return m;
}

}  // namespace

int nparams(int KIND) {
    // Counts the parameters of an entity kind: none for kind 1, one for a curve, two for kinds 3
    // and 4, three for kinds 5 and 6. An unknown kind gives -1, which makes the callers' loops
    // over parameters run zero times.
    switch (KIND) {
        case 1: return 0;
        case 2: return 1;
        case 3:
        case 4: return 2;
        case 5:
        case 6: return 3;
        default: return -1;
    }
}

// The clamp keeps coordinate loops within the three rows that the geometry arrays here provide.
int ndim() { return std::clamp(cgeom.NDIM, 0, 3); }

void evaluate(int KIND, int NO, const double* XIP, double* X, double* DXDXI) {
    // Both outputs are cleared first, so a kind without a case below yields zeros instead of
    // leftovers from the previous point.
    std::fill(X, X + 3, 0.0);
    std::fill(DXDXI, DXDXI + 9, 0.0);
    std::array<double, 3> xi = {0.0, 0.0, 0.0};
    // Reads just as many parameters as the kind has, so XIP may be shorter than three entries; the
    // max turns the -1 of an unknown kind into an empty copy.
    std::copy(XIP, XIP + std::max(nparams(KIND), 0), xi.begin());
    switch (KIND) {
        case 2: curve(NO, xi[0], X, DXDXI); break;
        case 3: trian(NO, xi.data(), X, DXDXI); break;
        case 4: recta(NO, xi.data(), X, DXDXI); break;
        case 5: btrian(NO, xi.data(), X, DXDXI); break;
        case 6: brecta(NO, xi.data(), X, DXDXI); break;
        default: break;
    }
}

void refuse(std::string_view TEXT, const int* values, int n) {
    rt::fmt::Free line;
    line << TEXT;
    // The values appear in the terminal line alone; stop_run is given the bare text.
    for (int k = 0; k < n; ++k) line << values[k];
    rt::term_write(line.str());
    rt::stop_run(rt::kStatusError, TEXT);
}

void check_orders(const int* NORD, int N, std::string_view ROUT) {
    // The last of the N entries is the middle order and those before it are side orders, so N is 4
    // for a triangle and 5 for a quadrilateral.
    const int nsides = N - 1;
    bool bad = false;
    for (int k = 0; k < nsides; ++k) bad = bad || NORD[k] > 9;
    if (N == 5) {
        int ph = 0, pv = 0;
        // A quadrilateral's middle entry is the code ph * 10 + pv, so it must be decoded before
        // comparison with 9. As pv is the last decimal digit, testing ph is enough.
        decode(NORD[4], ph, pv);
        bad = bad || NORD[4] < 0 || ph > 9;
    } else {
        bad = bad || NORD[nsides] > 9;
    }
    if (bad) refuse("ERROR IN " + std::string(ROUT) + " !!!, Norder = ", NORD, N);
}

void side(int KIND, int NO, int NORD, const double* XIP1, const double* XIP2, const double* X1, const double* X2,
          double* XEp, bool TRACE) {
    const int np = nparams(KIND);
    const int nd = ndim();
    // The two end points are already matched by the vertices, leaving NORD - 1 unknowns per
    // coordinate. Order 3 gives 2 unknowns and 4 integration points.
    const int NRDOF = NORD - 1;
    const int NINT = NORD + 1;
    if (TRACE) {
        gutil::dbgprint(1, "PROJ1", "NINT", &NINT, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "PROJ1", "NRDOF", &NRDOF, nullptr, 1, 1, 1, 1, 1, 1);
    }
    std::array<double, kMaxSideDofs * kMaxSideDofs> Aw{};
    std::array<double, kMaxSideDofs * 3> Bw{};
    const rt::fmat<double> A(Aw.data(), kMaxSideDofs), B(Bw.data(), kMaxSideDofs);
    std::array<double, 3> XIP{}, X{}, DXDXIP{};
    std::array<double, 9> DXDXIw{};
    const rt::fmat<double> DXDXI(DXDXIw.data(), 3);
    std::array<double, kMaxSideDofs> VSHAP{}, DVSHAP{};
    for (int l = 1; l <= NINT; ++l) {
        const double xi = cint.XIGAUS(l, NINT), w = cint.WAGAUS(l, NINT);
        // The parameters run linearly from XIP1 at xi = 0 to XIP2 at xi = 1, so the side is
        // straight in parameter space even when its image is curved.
        for (int j = 0; j < np; ++j) XIP[static_cast<std::size_t>(j)] = (1.0 - xi) * XIP1[j] + xi * XIP2[j];
        evaluate(KIND, NO, XIP.data(), X.data(), DXDXIw.data());
        for (int i = 1; i <= nd; ++i) {
            double s = 0.0;
            // Chain rule: the parameters change at the constant rate XIP2 - XIP1, which turns the
            // entity's derivatives into the derivative along the side.
            for (int j = 1; j <= np; ++j) s += DXDXI(i, j) * (XIP2[j - 1] - XIP1[j - 1]);
            DXDXIP[static_cast<std::size_t>(i - 1)] = s;
        }
        shmedg(xi, NORD, VSHAP.data(), DVSHAP.data());
        for (int k = 1; k <= NRDOF; ++k) {
            const double dk = DVSHAP[static_cast<std::size_t>(k - 1)];
            for (int m = 1; m <= NRDOF; ++m) A(k, m) += w * dk * DVSHAP[static_cast<std::size_t>(m - 1)];
            // X2 - X1 is the slope of the straight interpolant between the vertices, so the fit
            // covers what they leave over. For x = xi * xi from 0 to 1, the slope at xi = 0.75 is
            // 1.5 and 0.5 enters the load.
            for (int i = 1; i <= nd; ++i) B(k, i) += w * dk * (DXDXIP[static_cast<std::size_t>(i - 1)] - (X2[i - 1] - X1[i - 1]));
        }
    }
    // The matrix must be printed before the solve, which overwrites it with its factors.
    if (TRACE) gutil::dbgprint(2, "PROJ1", "A", nullptr, Aw.data(), kMaxSideDofs, 1, NRDOF, 1, NRDOF, 1);
    solve_columns(Aw.data(), kMaxSideDofs, NRDOF, Bw.data(), nd, XEp);
    if (TRACE) {
        const rt::fmat<const double> XE(XEp, 3);
        std::array<double, kMaxSideDofs> U{};
        // The trace shows the coefficients of the last coordinate, nd, and not those of the
        // others.
        for (int k = 1; k <= NRDOF; ++k) U[static_cast<std::size_t>(k - 1)] = XE(nd, k);
        gutil::dbgprint(2, "PROJ1", "U", nullptr, U.data(), 1, 1, 1, 1, NRDOF, 1);
    }
}

void triangle_interior(int KIND, int NO, const int* NORD, const double* XIP1, const double* XIP2,
                       const double* XIP3, double* XNODp, std::string_view ROUT) {
    const int p = NORD[3];
    // A middle node has (p - 1)(p - 2) / 2 functions, which is zero for p = 1 and 2. Returning
    // here also skips the order check.
    if (p < 3) return;
    check_orders(NORD, 4, ROUT);
    const int np = nparams(KIND);
    const int nd = ndim();
    // Columns of XNOD that the caller must have filled: vertices, then sides. Orders 3, 2, 4 with
    // p = 5 give 3 + 2 + 1 + 3 = 9, and the 6 middle columns become 10 to 15.
    const int NKNOWN = 3 + std::max(NORD[0] - 1, 0) + std::max(NORD[1] - 1, 0) + std::max(NORD[2] - 1, 0);
    const int NB = (p - 1) * (p - 2) / 2;
    const int MAXORD = max_order(p, {NORD[0], NORD[1], NORD[2]});
    // The rule follows the highest order present, since side functions of higher order than p also
    // enter the load through DXDETA.
    const int rule = cintr.IRULTRI(MAXORD);
    const int npts = cintr.NPTRI(rule);

    constexpr int LDA = kMaxTriangleMiddle;
    std::array<double, LDA * LDA> Aw{};
    std::array<double, LDA * 3> Bw{};
    const rt::fmat<double> A(Aw.data(), LDA), B(Bw.data(), LDA);
    const rt::fmat<double> XNOD(XNODp, 3);
    std::array<double, kMaxShapeFunctions> VSHAP{};
    std::array<double, 2 * kMaxShapeFunctions> DVw{};
    const rt::fmat<double> DVSHAP(DVw.data(), 2);
    std::array<double, 3> XIP{}, X{};
    std::array<double, 9> DXDXIw{};
    const rt::fmat<double> DXDXI(DXDXIw.data(), 3);
    double DXDET[3][2] = {}, DXDETA[3][2] = {};
    for (int k = 1; k <= npts; ++k) {
        const double eta[2] = {cintr.XIGAUSS(2, k, rule), cintr.XIGAUSS(3, k, rule)};
        // The weight multiplies A and B alike, so the factor 0.5 scales both sides of the system
        // and does not change the coefficients.
        const double w = cintr.WAGAUSS(k, rule) * 0.5;
        int NSHAPE = 0;
        shape2t(eta, NORD, NSHAPE, VSHAP.data(), DVw.data());
        // Affine parameter map: eta = (0,0), (1,0) and (0,1) give XIP1, XIP2 and XIP3.
        for (int j = 0; j < np; ++j)
            XIP[static_cast<std::size_t>(j)] = XIP1[j] + eta[0] * (XIP2[j] - XIP1[j]) + eta[1] * (XIP3[j] - XIP1[j]);
        evaluate(KIND, NO, XIP.data(), X.data(), DXDXIw.data());
        for (int i = 1; i <= nd; ++i) {
            double d1 = 0.0, d2 = 0.0;
            for (int j = 1; j <= np; ++j) {
                d1 += DXDXI(i, j) * (XIP2[j - 1] - XIP1[j - 1]);
                d2 += DXDXI(i, j) * (XIP3[j - 1] - XIP1[j - 1]);
            }
            DXDET[i - 1][0] = d1;
            DXDET[i - 1][1] = d2;
            double a1 = 0.0, a2 = 0.0;
            // Gradient of the map built from vertex and side columns alone. The middle functions
            // have to make up its difference from the exact gradient.
            for (int j = 1; j <= NKNOWN; ++j) {
                a1 += XNOD(i, j) * DVSHAP(1, j);
                a2 += XNOD(i, j) * DVSHAP(2, j);
            }
            DXDETA[i - 1][0] = a1;
            DXDETA[i - 1][1] = a2;
        }
        for (int m = 1; m <= NB; ++m) {
            const int jm = NKNOWN + m;
            for (int n = 1; n <= NB; ++n) {
                const int jn = NKNOWN + n;
                // Inner product of the gradients of two middle functions. Their shape functions
                // follow the known ones, hence the offset NKNOWN in jm and jn.
                A(m, n) += w * (DVSHAP(1, jm) * DVSHAP(1, jn) + DVSHAP(2, jm) * DVSHAP(2, jn));
            }
            for (int i = 1; i <= nd; ++i)
                B(m, i) += w * (DVSHAP(1, jm) * (DXDET[i - 1][0] - DXDETA[i - 1][0]) +
                                DVSHAP(2, jm) * (DXDET[i - 1][1] - DXDETA[i - 1][1]));
        }
    }
    // The solution goes straight into XNOD behind the known columns, which stay as they were.
    solve_columns(Aw.data(), LDA, NB, Bw.data(), nd, &XNOD(1, NKNOWN + 1));
}

void quadrilateral_interior(int KIND, int NO, const int* NORD, const double* XIP1, const double* XIP2,
                            const double* XIP3, const double* XIP4, double* XNODp, int ROOM,
                            std::string_view ROOM_MESSAGE, std::string_view ROUT, bool TRACE, bool TRACE1) {
    int ph = 0, pv = 0;
    decode(NORD[4], ph, pv);
    // Middle functions exist when both directions have order 2 or more; otherwise XNOD is left
    // untouched.
    if (ph < 2 || pv < 2) return;
    const int NB = (ph - 1) * (pv - 1);
    if (NB > ROOM) {
        rt::term_write(rt::fmt::free(ROOM_MESSAGE));
        rt::stop_run(rt::kStatusError, ROOM_MESSAGE);
    }
    check_orders(NORD, 5, ROUT);
    const int np = nparams(KIND);
    const int nd = ndim();
    int NKNOWN = 4;
    for (int s = 0; s < 4; ++s) NKNOWN += std::max(NORD[s] - 1, 0);
    // Sides 1 and 3 share the direction of ph, sides 2 and 4 that of pv, so each direction gets
    // its own integration order. With ph = 2 and sides 1 and 3 of orders 4 and 3, MAXORDH is 4 and
    // nh is 5.
    const int MAXORDH = max_order(ph, {NORD[0], NORD[2]});
    const int MAXORDV = max_order(pv, {NORD[1], NORD[3]});
    const int NRDOF = NKNOWN + NB;
    if (TRACE) {
        gutil::dbgprint(1, "HPMSID", "NA", &NKNOWN, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "HPMSID", "NMDOF", &NB, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "HPMSID", "MAXORDH", &MAXORDH, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "HPMSID", "MAXORDV", &MAXORDV, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "HPMSID", "NRDOF", &NRDOF, nullptr, 1, 1, 1, 1, 1, 1);
    }
    const bool trace1 = TRACE1;

    constexpr int LDA = kMaxQuadMiddle;
    std::array<double, LDA * LDA> Aw{};
    std::array<double, LDA * 3> Bw{};
    const rt::fmat<double> A(Aw.data(), LDA), B(Bw.data(), LDA);
    const rt::fmat<double> XNOD(XNODp, 3);
    std::array<double, kMaxShapeFunctions> VSHAP{};
    std::array<double, 2 * kMaxShapeFunctions> DVw{};
    const rt::fmat<double> DVSHAP(DVw.data(), 2);
    std::array<double, 3> XIP{}, X{};
    std::array<double, 9> DXDXIw{}, DXIPw{}, DXDETw{}, DXDETAw{};
    const rt::fmat<double> DXDXI(DXDXIw.data(), 3), DXIPDXI(DXIPw.data(), 3), DXDET(DXDETw.data(), 3),
        DXDETA(DXDETAw.data(), 3);
    const int nh = MAXORDH + 1, nv = MAXORDV + 1;
    for (int L1 = 1; L1 <= nv; ++L1) {
        const double eta = cint.XIGAUS(L1, nv), weta = cint.WAGAUS(L1, nv);
        for (int L2 = 1; L2 <= nh; ++L2) {
            const double xi = cint.XIGAUS(L2, nh);
            const double WA = cint.WAGAUS(L2, nh) * weta;
            const double pt[2] = {xi, eta};
            int NSHAPE = 0;
            shape2q(pt, NORD, NSHAPE, VSHAP.data(), DVw.data());
            for (int j = 1; j <= np; ++j) {
                const double a = XIP1[j - 1], b = XIP2[j - 1], c = XIP3[j - 1], d = XIP4[j - 1];
                // C measures how far the four parameter points are from a parallelogram; at zero
                // the map is affine. For a = 0, b = 1, c = 3, d = 1 it is 1, and xi = eta = 1
                // gives 0 + 1 + 1 + 1 = c.
                const double C = a - b + c - d;
                XIP[static_cast<std::size_t>(j - 1)] = a + xi * (b - a) + eta * (d - a) + xi * eta * C;
                // Derivatives of the bilinear map vary with the other coordinate through C, so
                // they are recomputed at each integration point.
                DXIPDXI(j, 1) = (b - a) + eta * C;
                DXIPDXI(j, 2) = (d - a) + xi * C;
            }
            evaluate(KIND, NO, XIP.data(), X.data(), DXDXIw.data());
            for (int i = 1; i <= nd; ++i)
                for (int d = 1; d <= 2; ++d) {
                    double s = 0.0;
                    for (int j = 1; j <= np; ++j) s += DXDXI(i, j) * DXIPDXI(j, d);
                    DXDET(i, d) = s;
                    double a = 0.0;
                    // Sums the vertex and side columns, which must be final by now, as the middle
                    // coefficients correct exactly this gradient.
                    for (int j = 1; j <= NKNOWN; ++j) a += XNOD(i, j) * DVSHAP(d, j);
                    DXDETA(i, d) = a;
                }
            if (trace1) {
                gutil::dbgprint(1, "HPMSID1", "L1", &L1, nullptr, 1, 1, 1, 1, 1, 0);
                gutil::dbgprint(1, "HPMSID1", "L2", &L2, nullptr, 1, 1, 1, 1, 1, 0);
                gutil::dbgprint(2, "HPMSID1", "DVSHAP", nullptr, DVw.data(), 2, 1, 2, 1, NSHAPE, 0);
                gutil::dbgprint(2, "HPMSID1", "DXDETA", nullptr, DXDETAw.data(), 3, 1, nd, 1, 2, 0);
                gutil::dbgprint(2, "HPMSID1", "DXIPDXI", nullptr, DXIPw.data(), 3, 1, np, 1, 2, 0);
                gutil::dbgprint(2, "HPMSID1", "DXDET", nullptr, DXDETw.data(), 3, 1, nd, 1, 2, 0);
                gutil::dbgprint(2, "HPMSID1", "WA", nullptr, &WA, 1, 1, 1, 1, 1, 0);
                rt::term_write(" BEFORE...");
                // B is printed here and again after the loops below, so the trace shows what this
                // one point added.
                gutil::dbgprint(2, "HPMSID1", "B", nullptr, Bw.data(), LDA, 1, NB, 1, nd, 0);
            }
            for (int m = 1; m <= NB; ++m) {
                const int jm = NKNOWN + m;
                for (int n = 1; n <= NB; ++n) {
                    const int jn = NKNOWN + n;
                    A(m, n) += WA * (DVSHAP(1, jm) * DVSHAP(1, jn) + DVSHAP(2, jm) * DVSHAP(2, jn));
                }
                for (int i = 1; i <= nd; ++i)
                    B(m, i) += WA * (DVSHAP(1, jm) * (DXDET(i, 1) - DXDETA(i, 1)) +
                                     DVSHAP(2, jm) * (DXDET(i, 2) - DXDETA(i, 2)));
            }
            if (trace1) {
                rt::term_write(" AFTER...");
                gutil::dbgprint(2, "HPMSID1", "B", nullptr, Bw.data(), LDA, 1, NB, 1, nd, 1);
            }
        }
    }
    // The first middle column is NKNOWN + 1, so the finished array keeps the order vertices,
    // sides, middle.
    solve_columns(Aw.data(), LDA, NB, Bw.data(), nd, &XNOD(1, NKNOWN + 1));
}

}  // namespace narvel::projection_detail
