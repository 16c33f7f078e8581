// What the mesh data base and the SOLVE module reach of the element library: its table of
// constraint coefficients (crrr), the flow solver's time-step block (ctime) and the element
// matrix entries (melem, bcelem). The element library fills the table and installs its
// routines at start-up; a program without the library installs entries that end the run with
// a message, and tests install an element of their own.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

// RRR(j, i, h): the coefficient of the i-th function of half h of a side in the restriction
// of the j-th function of the whole side to that half. Function 1 is the linear part: as a
// whole-side index the vertex function of the side's far corner, as a half-side index the
// vertex function of the half that is 1 at the middle of the whole side; function k >= 2 is
// the side function of degree k. Half 1 is the half at the start of the side in the element's
// axis direction, half 2 the other. Zero for j < i.
struct Crrr {
    rt::Arr3<double, 10, 10, 2> RRR;
};
inline Crrr crrr;

// The flow solver's time-step block: the time, the time step, DT * DT / 2, one spare. The dump
// stores the first two words.
struct Ctime {
    double TIME = 0;
    double DT = 0;
    double DTSQ2 = 0;
    double SPARE = 0;
};
inline Ctime ctime_;

// The element library's element matrix and boundary terms: for the element NEL with the nine
// node orders IDG and NDOF degrees of freedom per equation, on the geometry XNOD(2, 9), melem
// sets XK (rows and columns 1 to NREQNS x NDOF, leading dimension NRDIM) and RH to the element
// matrix and load of the NREQNS coupled equations, degree of freedom i of equation o in row
// (o - 1) NDOF + i; bcelem adds the terms of the element's boundary sides. Both read the
// current element from cpreso and its size from celsize.
struct ElemServices {
    using Entry = void(int NEL, rt::fvec<const int> IDG, int NDOF, rt::fmat<const double> XNOD, int NRDIM,
                       rt::fmat<double> XK, rt::fvec<double> RH);
    rt::Service<Entry> melem{"bostra::elem_services().melem"};
    rt::Service<Entry> bcelem{"bostra::elem_services().bcelem"};

    template <class F>
    void each(F&& f) {
        f(melem), f(bcelem);
    }
};
inline ElemServices celmlib_services;
inline ElemServices& elem_services() { return celmlib_services; }

}  // namespace bostra
