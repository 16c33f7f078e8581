// gcoord: a new node on a curved boundary, halfway between two nodes along the curve.
#include <cmath>
#include <string>
#include <utility>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"

namespace bostra {

namespace {

// The tolerance and pi of the ellipse arithmetic are single-precision constants.
constexpr double kTol = static_cast<double>(1.0e-6F);
constexpr double kPi = static_cast<double>(3.14159265F);

// The fields stand in the order of the five values of an ellipse record, because curve_middle
// fills this struct by position; reordering them would silently swap values.
struct Ellipse {
    double A, B, XC, YC, ALPHA;
};

// The parametric angle of point (x, y) on the ellipse, from the ellipse's own axes.
double angle(const Ellipse& e, double x, double y) {
    const double c = std::cos(e.ALPHA), s = std::sin(e.ALPHA);
    // u and v are the point turned by -ALPHA about the centre, so the ellipse's axes lie along x
    // and y.
    const double u = e.XC + c * (x - e.XC) + s * (y - e.YC);
    double v = e.YC - s * (x - e.XC) + c * (y - e.YC);
    if (std::fabs(v - e.YC) < kTol) v = e.YC;
    // Handled before the division by u - XC below, which would otherwise be by nearly zero.
    if (std::fabs(u - e.XC) < kTol) return v > e.YC ? kPi / 2 : -kPi / 2;
    if (v == e.YC) return u > e.XC ? 0.0 : kPi;
    // The factor A / B makes this the parametric angle, not the polar one: with A = 2, B = 1 and
    // offsets (1.414, 0.707) the quotient is 1 and t is pi/4. The absolute value gives the first
    // quadrant; the branches below move t to the right one, within -pi to pi.
    double t = std::atan(std::fabs((v - e.YC) * e.A / (e.B * (u - e.XC))));
    if (u < e.XC && v > e.YC) {
        t = kPi - t;
    } else if (u < e.XC && v < e.YC) {
        t = t - kPi;
    } else if (u > e.XC && v < e.YC) {
        t = -t;
    }
    return t;
}

// Whether a curve record of COUNT values from FIRST lies within the record table; FAULT says
// how it does not.
bool record_fits(int first, int count, std::string* FAULT) {
    // The last entry used is first + count - 1, so five values may start at 996 but not at 997.
    if (first >= 1 && count >= 0 && first + count - 1 <= kMaxCurveValues) return true;
    if (FAULT)
        *FAULT = "ERROR IN GCOORD! CURVE RECORD OUTSIDE THE TABLE: " + std::to_string(first) + " " + std::to_string(count);
    return false;
}

}  // namespace

BoundaryCurve boundary_curve(int B) {
    if (B < 1 || B > kMaxCurves + 1) return BoundaryCurve::none;
    const int code = cgeomtyp.IBCURV(B);
    const int c = code / 100, kind = code - 100 * c;
    // c later indexes IPCURV and NPCURV, which have kMaxCurves entries.
    if (c < 1 || c > kMaxCurves) return BoundaryCurve::none;
    return kind == 1 ? BoundaryCurve::ellipse : kind == 2 ? BoundaryCurve::spline : BoundaryCurve::none;
}

// False with FAULT untouched means the boundary has no curve; false with FAULT filled means its
// record is unusable. gcoord relies on that difference.
bool curve_middle(int B, const NodePlace& A, const NodePlace& C, NodePlace& OUT, std::string* FAULT) {
    const BoundaryCurve kind = boundary_curve(B);
    if (kind == BoundaryCurve::none) return false;
    const int c = cgeomtyp.IBCURV(B) / 100;
    const int first = cgeomtyp.IPCURV(c);
    const double x1 = A[0], y1 = A[1];
    const double x2 = C[0], y2 = C[1];

    if (kind == BoundaryCurve::ellipse) {
        if (!record_fits(first, 5, FAULT)) return false;
        const auto& R = cgeomtyp.RCURV;
        const Ellipse e{R(first), R(first + 1), R(first + 2), R(first + 3), R(first + 4)};
        const double t1 = angle(e, x1, y1), t2 = angle(e, x2, y2);
        double t = 0.5 * (t1 + t2);
        // The angles jump at the negative u axis. For 3.0 and -3.0 the mean is 0, on the far side;
        // adding pi puts the point on the shorter arc.
        if (std::fabs(t1 - t2) > kPi) t += kPi;
        const double ca = std::cos(e.ALPHA), sa = std::sin(e.ALPHA);
        OUT = {e.XC + ca * e.A * std::cos(t) - sa * e.B * std::sin(t), e.YC + sa * e.A * std::cos(t) + ca * e.B * std::sin(t)};
        return true;
    }

    // The spline through the curve's points: its order, then x and y of each point.
    const int N = cgeomtyp.NPCURV(c);
    // This must precede the copy loop, since P and WORK hold kMaxSplinePoints rows.
    if (N < 2 || N > kMaxSplinePoints) {
        if (FAULT) *FAULT = "ERROR IN GCOORD! SPLINE OF " + std::to_string(N) + " POINTS";
        return false;
    }
    if (!record_fits(first, 2 * N + 1, FAULT)) return false;
    const int K = static_cast<int>(cgeomtyp.RCURV(first));
    rt::Arr2<double, kMaxSplinePoints, 2> P, WORK;
    for (int i = 1; i <= N; ++i) {
        // Entry first holds the order, so point 1 is at first + 1 and first + 2.
        P(i, 1) = cgeomtyp.RCURV(first + 2 * i - 1);
        P(i, 2) = cgeomtyp.RCURV(first + 2 * i);
    }
    auto& g = generator_services();
    const auto points = std::as_const(P).view();
    double TOT = 0.0;
    // prepare comes first: it fills the coefficients in WORK that pspline and bspline read.
    g.prepare(N, K, TOT, points, WORK.view());
    int I1 = 0, I2 = 0;
    g.fspoint(N, points, x1, y1, x2, y2, I1, I2);
    const double s1 = g.pspline(N, K, I1, points, x1, y1, std::as_const(WORK).view());
    const double s2 = g.pspline(N, K, I2, points, x2, y2, std::as_const(WORK).view());
    double X = 0.0, Y = 0.0;
    // Averaging the parameters instead of the coordinates keeps the new point on the spline.
    g.bspline(N, K, 0.5 * (s1 + s2), X, Y, std::as_const(WORK).view());
    OUT = {X, Y};
    return true;
}

// The boundary comes from cside.ISIDE, which must be set before the call. NEWNOD's coordinates are
// written only when a point was found.
void gcoord(int NODE1, int NODE2, int NEWNOD) {
    NodePlace P{};
    std::string fault;
    if (curve_middle(cside.ISIDE, {cnode.XNODE(1, NODE1), cnode.XNODE(2, NODE1)},
                     {cnode.XNODE(1, NODE2), cnode.XNODE(2, NODE2)}, P, &fault)) {
        cnode.XNODE(1, NEWNOD) = P[0];
        cnode.XNODE(2, NEWNOD) = P[1];
    } else if (!fault.empty()) {
        dbase_error("GCOORD", fault);
    }
}

}  // namespace bostra
