// What the element indicators share: an element's geometry, node orders and Gauss rule, its
// degrees of freedom of a solution, and the shape functions and directions at a point.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

struct IndicatorElement {
    int NEL = 0;
    int ROW = 0;
    int NINT = 2;                  // Gauss points per direction
    rt::Arr2<double, 2, 9> XNOD;   // the nine nodes
    rt::Arr1<int, 9> NORD;         // the nine node orders (0 where there is no node)
    double H1 = 0, H2 = 0, HMAX = 0;  // |v2 - v1|, |v4 - v1|, the longest straight side
};

// Geometry, orders and rule of element NEL.
void indicator_element(int NEL, IndicatorElement& E);

// The element's degrees of freedom of columns 1 .. NCOL of U into the columns of UEL; NDOF
// their number, LOC the count of each node.
void indicator_gather(int NEL, rt::fmat<const double> U, int NCOL, rt::fmat<double> UEL, int& NDOF,
                      rt::fvec<int> LOC);

struct IndicatorPoint {
    double X = 0, Y = 0;
    double XXI = 0, XETA = 0, YXI = 0, YETA = 0;  // the Jacobian
    double XIX = 0, XIY = 0, ETAX = 0, ETAY = 0;  // its inverse
    double DET = 0;
    double T1[2] = {0, 0}, T2[2] = {0, 0};        // unit tangents of the master directions
    rt::Arr1<double, kMaxElementDofs> PHI, PHIX, PHIY;  // shape values and x, y derivatives
};

// The map, the directions and the shape functions at (XI, ETA).
void indicator_point(const IndicatorElement& E, double XI, double ETA, IndicatorPoint& P);

// The Gauss weight of point (I, J) of the element's rule.
double indicator_weight(const IndicatorElement& E, int I, int J);
// The Gauss abscissa I of the element's rule.
double indicator_abscissa(const IndicatorElement& E, int I);

// The state of the element values UEL (NDOF rows, 4 columns) and its x, y derivatives at P.
void indicator_state(const IndicatorPoint& P, int NDOF, rt::fmat<const double> UEL, rt::fvec<double> C,
                     rt::fvec<double> CX, rt::fvec<double> CY);

// The primitive state of C (through convert, into W) and the derivatives of density, velocity
// and pressure from those of C.
struct IndicatorGradients {
    double rho = 0, u = 0, v = 0, p = 0;
    double rx = 0, ry = 0, ux = 0, uy = 0, vx = 0, vy = 0, px = 0, py = 0;
};
IndicatorGradients indicator_gradients(rt::fvec<const double> C, rt::fvec<const double> CX,
                                       rt::fvec<const double> CY, rt::fvec<double> W);

}  // namespace bostra
