// What melemem and bcelemem share: the element's orders, counts and geometry, the three
// families of shape functions at one master point, the element map there, and the material
// factors. Work space only; nothing here carries over from one call to the next.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "narvel/elements/integrals.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/farray.hpp"

namespace narvel::integrals_detail {

// The element's data as both routines start from it: findap, celndofem, nodcor.
struct ElementData {
    bool triangle = false;
    std::array<int, 5> NORDER{};
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOF = 0;
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
};

// Fills D for element NEL: its orders (checked against the maxima; WHO, the element's name in
// that message without its number), its counts (NRDOF checked against MAXDOF) and its geometry
// dofs. ROUT names the caller in the messages.
void element_data(int NEL, int MAXDOF, std::string_view ROUT, std::string_view WHO, ElementData& D);

// The G, P and E families at one master point.
struct Shapes {
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
    rt::Arr1<double, kMaxElementG> VSHAPG;
    rt::Arr2<double, 2, kMaxElementG> DVSHAPG;
    rt::Arr1<double, kMaxElementP> VSHAPP;
    rt::Arr2<double, 2, kMaxElementP> DVSHAPP;
    rt::Arr2<double, 2, kMaxElementE> VSHAPE;
    rt::Arr3<double, 2, 2, kMaxElementE> DVSHAPE;
};

// shape2tem or shape2qem at XI.
void evaluate(const ElementData& D, const std::array<double, 2>& XI, Shapes& S);

// The element map at the point: DXDXI(i, j) = dx_i/dxi_j, the physical point X (X(3) = 0),
// the Jacobian determinant RJAC and the inverse DXIDX.
struct Map {
    rt::Arr2<double, 2, 2> DXDXI, DXIDX;
    std::array<double, 3> X{};
    double RJAC = 0;
};

// Computes M from the G functions of S and the geometry of D. A determinant that is not
// positive (a clockwise or degenerate element) ends the run naming element NEL, after ROUT.
void map_at(int NEL, std::string_view ROUT, const ElementData& D, const Shapes& S, Map& M);

// VSHAPEA(j, k) = DXIDX(1, j) VSHAPE(1, k) + DXIDX(2, j) VSHAPE(2, k), k = 1..NRDOFE: the E
// functions mapped to the physical element.
void covariant(const Shapes& S, const Map& M, rt::Arr2<double, 2, kMaxElementE>& VSHAPEA);

// The material factors of an element: ZCOEF1 = 1/ZMU, ZCOEF2 = OMEGA (OMEGA ZEPS - ZSIGMA) and
// the coupling factor ZCOUP = ZCOEF2 / OMEGA^2 formed as ZEPS - ZSIGMA/OMEGA (ZEPS when SIGMA =
// 0, also at OMEGA = 0). A conducting element at OMEGA = 0 ends the run naming it (physin
// refuses such a material before any element is integrated).
struct Material {
    std::complex<double> ZMU, ZEPS, ZSIGMA, ZCOEF1, ZCOEF2, ZCOUP;
};
void material(int NEL, std::string_view ROUT, Material& m);

}  // namespace narvel::integrals_detail
