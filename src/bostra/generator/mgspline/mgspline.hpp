// Spline curves through lists of points: the fit (prepare, by chord length, with the
// interpolating spline tb06a), the curve point of a parameter (bspline, with the B-spline
// evaluator tg04a), the parameter of a point (pspline), the data points nearest to two points
// (fspoint), and an evaluator of values and derivatives in single precision (tg03a).
//
// A fit is global state: bspline evaluates on the knots of the last prepare, and pspline and
// fspoint use its chord parameters. A caller that works on a curve calls prepare for it first.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kSplineRoom = 100;  // points of a list, coefficients of a fit
inline constexpr int kKnotRoom = 200;     // knots of an evaluation, orders of a B-spline
inline constexpr int kInteriorKnots = 105;  // the interior knots of a fit follow this position
// The knots of a fit and its interior knots again: up to 105 + 99 values (a fit of 100 points).
inline constexpr int kFitKnots = kInteriorKnots + kSplineRoom;

// The chord-length parameter of each point of the last list fitted: X1(1) = 0, then the
// distances along the polygon of the points added up.
struct x1_t {
    rt::Arr1<double, kSplineRoom> X1;
};
inline x1_t x1;

// The knots of the last fit: T(1..N+K); its interior knots again from position 106.
struct noeud_t {
    rt::Arr1<double, kFitKnots> T;
};
inline noeud_t noeud;

// The message unit (0: silent) and the failure code of the last call of a spline routine: one
// block each for tb06a, tg04a and tg03a.
struct SplineStatus {
    int LP = 6;
    int IFAIL = 0;
};
inline SplineStatus tb06b;
inline SplineStatus tg04b;
inline SplineStatus tg03b;

// Failure codes.
inline constexpr int kTb06aFewPoints = 1;
inline constexpr int kTb06aBadOrder = 2;
inline constexpr int kTb06aPointsOrder = 3;
inline constexpr int kTb06aKnotsOrder = 4;
inline constexpr int kTb06aSchoenbergWhitney = 5;
inline constexpr int kTg04aFewKnots = 1;
inline constexpr int kTg04aBadOrder = 2;
inline constexpr int kTg04aKnotsOrder = 3;
inline constexpr int kTg04aCoalesce = 4;
inline constexpr int kTg04aNormReset = 5;
inline constexpr int kTg03aBadOrder = 1;
inline constexpr int kTg03aFewCoefficients = 2;

// tb06a(N, X, F, K, M, XI, IW, W, ND, D, C): the spline of order K on the knots D that takes the
// value F(i) at X(i), i = 1..N: XI the N - K interior knots; IW (N) and W (N x K, by columns)
// work; D (ND values) gets the knots in D(1..N+K) and the spline's integral over
// [X(1), X(N)] in D(N+K+1), and needs 2N + 3K + 1 values; C the N coefficients. M (N - K) is not
// read. The failure code goes into tb06b.
void tb06a(int N, rt::fvec<const double> X, rt::fvec<const double> F, int K, int M, rt::fvec<const double> XI,
           rt::fvec<int> IW, rt::fvec<double> W, int ND, rt::fvec<double> D, rt::fvec<double> C);

// tg04a(NT, T, K, NORM, X, L, VAL, VINT): the K B-splines of order K on the knots T(1..NT) that
// may be non-zero at X (VAL(i) is B-spline L - K + i) and their integrals from the left end
// of their support to X (VINT). NORM 2: the B-splines that sum to 1; NORM 1: divided by the
// length of their support; any other NORM becomes 1 (with a warning). L: the knot interval
// with T(L) <= X < T(L + 1), used as given when it is one, else searched.
void tg04a(int NT, rt::fvec<const double> T, int K, int& NORM, double X, int& L, rt::fvec<double> VAL,
           rt::fvec<double> VINT);

// tg03a(K, MPK, C, T, NC, WORK, NW, X, ND, VAL): single precision; see the failure codes.
// WORK needs 2K + 2 values.
void tg03a(int K, int MPK, rt::fvec<const float> C, rt::fvec<const float> T, int NC, rt::fvec<float> WORK, int NW,
           float X, int ND, rt::fvec<float> VAL);

// prepare(N, K, S, XY, C): fits x(t) and y(t) of order K through the N points XY (x in column
// 1, y in column 2) with t the chord length; S the total chord length; C the coefficients,
// those of x(t) in column 1, of y(t) in column 2. A failed fit leaves its coefficients 0.
void prepare(int N, int K, double& S, rt::fmat<const double> XY, rt::fmat<double> C);

// bspline(N, K, T, X, Y, C): the point of the last fitted curve at parameter T.
void bspline(int N, int K, double T, double& X, double& Y, rt::fmat<const double> C);

// pspline(N, K, I, XY, X0, Y0, C): the parameter of the point (X0, Y0) on or near the curve,
// I the data point nearest to it.
double pspline(int N, int K, int I, rt::fmat<const double> XY, double X0, double Y0, rt::fmat<const double> C);

// fspoint(N, XY, X1, Y1, X2, Y2, I1, I2): the data points nearest to (X1, Y1) and (X2, Y2),
// taken across the joint of a closed curve when they lie more than three quarters of its
// length apart.
void fspoint(int N, rt::fmat<const double> XY, double X1, double Y1, double X2, double Y2, int& I1, int& I2);

}  // namespace bostra
