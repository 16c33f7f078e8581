// The work arrays of the estimators and the error routines, kept between calls as named
// blocks: fixed sizes, their contents of no meaning from one call to the next. Tests reset a
// block by assigning a fresh value.
#pragma once

#include <array>
#include <complex>

#include "narvel/adaptivity/convergence.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/estimator_detail.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// errtrue: one element against the exact solution (the Duffy rule about the singular point).
struct ErrtrueWork {
    // Functions of a quadrilateral of orders 4: 60 E, 25 geometry and 36 multiplier functions.
    static constexpr int kMaxE = 60, kMaxG = 36, kMaxP = 36, kMaxCoef = 96;
    std::array<int, 5> NORDER{};
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    rt::Arr2<double, 2, kMaxDuffyPoints> XS;
    rt::Arr1<double, kMaxDuffyPoints> WA;
    rt::Arr1<double, kMaxG> VG;
    rt::Arr2<double, 2, kMaxG> DVG;
    rt::Arr1<double, kMaxP> VP;
    rt::Arr2<double, 2, kMaxP> DVP;
    rt::Arr2<double, 2, kMaxE> VE;
    rt::Arr3<double, 2, 2, kMaxE> DVE;
    std::array<std::complex<double>, kMaxCoef> ZSOL1{}, ZSOL0{};
};
inline ErrtrueWork errtrue_work;

// get_flux: the flux of one side (its current dofs, the side's stiffness and load).
struct GetFluxWork {
    // Largest number of one-dimensional functions on a side, and of current dofs of an element.
    static constexpr int kMaxSideFunctions = 10;
    static constexpr int kMaxCurrentDofs = 262;
    std::array<int, 5> NORDER{};
    std::array<std::complex<double>, kMaxCurrentDofs> ZSOL{};
    rt::Arr2<double, kMaxSideFunctions + 1, kMaxSideFunctions + 1> STIFFB;
    std::array<std::complex<double>, kMaxSideFunctions> ZRESLOAD{};
    std::array<double, kMaxSideFunctions> VSHAP{}, DVSHAP{};
};
inline GetFluxWork get_flux_work;

// elem_em_mod: one element of the enriched local problem.
struct ElemEmModWork {
    std::array<int, 5> NORDA{};  // the element's actual orders
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD, XNODM;
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
    rt::Arr1<double, kMaxShapeG> VSHAPG;
    rt::Arr2<double, 2, kMaxShapeG> DVSHAPG;
    rt::Arr1<double, kMaxShapeP> VSHAPP;
    rt::Arr2<double, 2, kMaxShapeP> DVSHAPP, DVSPDX;
    rt::Arr2<double, 2, kMaxShapeE> VSHAPE, VSHAPEA;
    rt::Arr3<double, 2, 2, kMaxShapeE> DVSHAPE;
    std::array<double, kMaxShapeE> CURL{};
    rt::Arr2<double, kMaxShapeE, kMaxShapeE> CTEMP;  // curl-curl (upper triangle)
    rt::Arr2<double, kMaxShapeE, kMaxShapeE> ATEMP;  // mass (upper triangle)
    rt::Arr2<double, kMaxShapeE, kMaxShapeP> BTEMP;  // (E_i, grad q_k)
    rt::Arr1<int, 4> IBC;
    // The map at the point.
    double X1 = 0, X2 = 0, J11 = 0, J12 = 0, J21 = 0, J22 = 0, RJAC = 0;
};
inline ElemEmModWork elem_em_mod_work;

// error_exact: one element against the exact solution.
struct ErrorExactWork {
    std::array<int, 5> NORDER{};
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD, XNODM;
    std::array<std::complex<double>, kMaxElementDofs> ZDOF{};
    // Shape functions of soleval_em_t / soleval_em_q.
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
    rt::Arr1<double, kMaxShapeG> VSHAPG;
    rt::Arr2<double, 2, kMaxShapeG> DVSHAPG;
    rt::Arr1<double, kMaxShapeP> VSHAPP;
    rt::Arr2<double, 2, kMaxShapeP> DVSHAPP;
    rt::Arr2<double, 2, kMaxShapeE> VSHAPE;
    rt::Arr3<double, 2, 2, kMaxShapeE> DVSHAPE;
};
inline ErrorExactWork error_exact_work;

// errest_t, errest_q: the local problem of one element.
struct ErrestWork {
    static constexpr int kMaxSideFunctions = 10;
    static constexpr int kMaxEnrichedE = 200;
    std::array<int, 5> NORDER{}, NORDERM{};
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NSIDE, IBC;
    errest_detail::Groups G, GM;
    std::array<std::complex<double>, kLdErrestQ> ZSOL{};  // current dofs, then the local solution
    std::array<std::complex<double>, kMaxEnrichedE> ZSOLM{};
    std::array<int, kMaxEnrichedE> MAP{};
    std::array<std::complex<double>, kMaxSideFunctions> ZFLUX{}, ZFLUX_SMALL{}, ZRESLOAD{};
    rt::Arr2<std::complex<double>, kMaxSideFunctions, 4> ZFLUX_BIG;
    rt::Arr2<double, kMaxSideFunctions + 1, kMaxSideFunctions + 1> STIFFB, STIFFB_SAVE;
    std::array<double, kMaxSideFunctions> VSHAP{}, DVSHAP{};
};
inline ErrestWork errest_work;

// errdiv_t, errdiv_q: one element and its neighbours, a block for each kind.
struct ErrdivWork {
    // The shape functions and the map at one master point.
    struct Point {
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
        rt::Arr1<double, kDivMaxG> VSHAPG;
        rt::Arr2<double, 2, kDivMaxG> DVSHAPG;
        rt::Arr2<double, 3, kDivMaxG> D2SHAPG;
        rt::Arr1<double, kDivMaxP> VSHAPP;
        rt::Arr2<double, 2, kDivMaxP> DVSHAPP;
        rt::Arr2<double, 2, kDivMaxE> VSHAPE, VSHAPEA;
        rt::Arr3<double, 2, 2, kDivMaxE> DVSHAPE;
        rt::Arr1<double, kDivMaxE> DIVSHAPE;
        std::array<double, 2> X{};
        rt::Arr2<double, 2, 2> DXDXI, DXIDX;
        double RJAC = 0;
    };

    std::array<int, 5> NORDER{}, NORDERNEI{};
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD, XNODNEI;
    rt::Arr1<std::complex<double>, kDivMaxDofs> ZSOL, ZSOLNEIG;
    Point el, nei;
    rt::Arr2<int, 2, 4> NEIG, NEIGN;
    rt::Arr1<int, 4> NSIDE, NSIDEN, IBC;
    std::array<double, 4> DL{};
};
inline ErrdivWork errdiv_t_work, errdiv_q_work;

}  // namespace narvel
