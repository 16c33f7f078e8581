// shape1, dshap1, ddshap1, shape2, dshap2, ddshap2: the hierarchical shape functions of the
// element library and their derivatives, from the coefficient tables that setshape filled.
#include <algorithm>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"

namespace bostra {

namespace {

// Row I of a coefficient table (the coefficient of x^e in column e + 1) as the polynomial of
// degree DEG at x, by Horner's rule in x^2 with an odd polynomial's factor x applied once.
double shp_horner(rt::fmat<const double> c, int I, int DEG, double x, double x2) {
    double s = c(I, DEG + 1);
    for (int e = DEG - 2; e >= 0; e -= 2) s = s * x2 + c(I, e + 1);
    return DEG % 2 == 1 ? s * x : s;
}

// The one-dimensional values of one direction, up to position 10.
using ShpValues = rt::Arr1<double, 10>;

// The orders of an element in the form the tensor products need: a side or middle order
// below 1 gives no functions.
struct ShpOrders {
    int p1, p2, p3, p4, pm;
    int px, py;  // the highest one-dimensional order needed in xi and in eta
};

ShpOrders shp_orders(rt::fvec<const int> NORD) {
    ShpOrders o{};
    o.p1 = NORD(5), o.p2 = NORD(6), o.p3 = NORD(7), o.p4 = NORD(8), o.pm = NORD(9);
    // The middle node's functions read the one-dimensional values up to its own order too,
    // should it exceed the orders of the sides.
    o.px = std::max({1, o.p1, o.p3, o.pm});
    o.py = std::max({1, o.p2, o.p4, o.pm});
    return o;
}

// OUT = the tensor products Y(j) X(n) in the element's function order: the four vertices,
// sides 1 to 4, then the middle node (eta index outer).
void shp_products(const ShpOrders& o, const ShpValues& X, const ShpValues& Y, rt::fvec<double> OUT) {
    int c = 0;
    OUT(++c) = Y(1) * X(1);
    OUT(++c) = Y(1) * X(2);
    OUT(++c) = Y(2) * X(2);
    OUT(++c) = Y(2) * X(1);
    for (int n = 3; n <= o.p1 + 1; ++n) OUT(++c) = Y(1) * X(n);
    for (int n = 3; n <= o.p2 + 1; ++n) OUT(++c) = Y(n) * X(2);
    for (int n = 3; n <= o.p3 + 1; ++n) OUT(++c) = Y(2) * X(n);
    for (int n = 3; n <= o.p4 + 1; ++n) OUT(++c) = Y(n) * X(1);
    for (int j = 3; j <= o.pm + 1; ++j)
        for (int n = 3; n <= o.pm + 1; ++n) OUT(++c) = Y(j) * X(n);
}

}  // namespace

void shape1(int p, double x, rt::fvec<double> F) {
    F(1) = (1 - x) / 2;
    F(2) = (1 + x) / 2;
    const double x2 = x * x;
    for (int i = 3; i <= p + 1; ++i) F(i) = shp_horner(clagr.CLAGR.view(), i, i - 1, x, x2);
}

void dshap1(int p, double x, rt::fvec<double> DF) {
    DF(1) = -0.5;
    DF(2) = 0.5;
    DF(3) = x;
    const double x2 = x * x;
    for (int i = 4; i <= p + 1; ++i) DF(i) = shp_horner(dlagr.DLAGR.view(), i, i - 2, x, x2);
}

void ddshap1(int p, double x, rt::fvec<double> DDF) {
    DDF(1) = 0;
    DDF(2) = 0;
    DDF(3) = 1;
    DDF(4) = 3 * x;
    const double x2 = x * x;
    for (int i = 5; i <= p + 1; ++i) DDF(i) = shp_horner(elagr.ELAGR.view(), i, i - 3, x, x2);
}

void shape2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHI) {
    const ShpOrders o = shp_orders(NORD);
    ShpValues X, Y;
    shape1(o.px, xi, X);
    shape1(o.py, eta, Y);
    shp_products(o, X, Y, PHI);
}

void dshap2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHIXI, rt::fvec<double> PHIETA) {
    const ShpOrders o = shp_orders(NORD);
    ShpValues X, Y, DX, DY;
    shape1(o.px, xi, X);
    shape1(o.py, eta, Y);
    dshap1(o.px, xi, DX);
    dshap1(o.py, eta, DY);
    shp_products(o, DX, Y, PHIXI);
    shp_products(o, X, DY, PHIETA);
}

void ddshap2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHIXIXI, rt::fvec<double> PHIXIETA,
             rt::fvec<double> PHIETAXI, rt::fvec<double> PHIETAETA) {
    const ShpOrders o = shp_orders(NORD);
    ShpValues X, Y, DX, DY, DDX, DDY;
    shape1(o.px, xi, X);
    shape1(o.py, eta, Y);
    dshap1(o.px, xi, DX);
    dshap1(o.py, eta, DY);
    ddshap1(o.px, xi, DDX);
    ddshap1(o.py, eta, DDY);
    shp_products(o, DDX, Y, PHIXIXI);
    shp_products(o, DX, DY, PHIXIETA);
    shp_products(o, DX, DY, PHIETAXI);
    shp_products(o, X, DDY, PHIETAETA);
}

}  // namespace bostra
