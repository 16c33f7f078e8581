// What the mesh data base and the SOLVE module reach of the element library: its table of
// constraint coefficients (crrr), the flow solver's time-step block (ctime), the element
// matrix entries (melem, bcelem), the value hooks of new and changed nodes (user1..user5,
// user7) and the derived quantities of the plots (userfn). The element library fills the
// table and installs its routines at start-up (userfn: the flow solver); tests install an
// element of their own.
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
// (o - 1) NDOF + i; bcelem adds the terms of the element's boundary sides, raising the orders
// IDG(5 .. 9) below 1 to 1 in the caller's array. Both read the current element from cpreso
// and its size from celsize.
struct ElemServices {
    using Entry = void(int NEL, rt::fvec<const int> IDG, int NDOF, rt::fmat<const double> XNOD, int NRDIM,
                       rt::fmat<double> XK, rt::fvec<double> RH);
    using BoundaryEntry = void(int NEL, rt::fvec<int> IDG, int NDOF, rt::fmat<const double> XNOD, int NRDIM,
                               rt::fmat<double> XK, rt::fvec<double> RH);
    rt::Service<Entry> melem{"bostra::elem_services().melem"};
    rt::Service<BoundaryEntry> bcelem{"bostra::elem_services().bcelem"};

    // The values of new and changed nodes for one component column U of a solution array
    // (indexed by degree-of-freedom location); V the values along the node's new chain.
    // user1: a node of order NORD between NODE1 and NODE2.
    rt::Service<void(int NODE1, int NODE2, int NORD, rt::fvec<double> V, rt::fvec<const double> U)> user1{
        "bostra::elem_services().user1"};
    // user2: a node of order NORD in the middle of the element with the vertex nodes NODES(4).
    rt::Service<void(rt::fvec<const int> NODES, int NORD, rt::fvec<double> V, rt::fvec<const double> U)> user2{
        "bostra::elem_services().user2"};
    // user3, user4: a mid-side (user3) or interior (user4) node whose chain changes from NOLD
    // to NNEW locations.
    rt::Service<void(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U)> user3{
        "bostra::elem_services().user3"};
    rt::Service<void(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U)> user4{
        "bostra::elem_services().user4"};
    // user5: the split of the mid-side node NOD (N values) of the side NOD1-NOD2: UM the value
    // of the middle vertex, V1 and V2 the N values of the halves NOD1-NOD and NOD-NOD2.
    rt::Service<void(int NOD, int N, int NOD1, int NOD2, double& UM, rt::fvec<double> V1, rt::fvec<double> V2,
                     rt::fvec<const double> U)>
        user5{"bostra::elem_services().user5"};
    // user7: the NDOF values W of the side node that merges the half-side nodes N1 (the first
    // half) and N2 (the second) around the middle vertex NM, when a cut side is made whole.
    rt::Service<void(int NM, int N1, int N2, int NDOF, rt::fvec<double> W, rt::fvec<const double> U)> user7{
        "bostra::elem_services().user7"};
    // userfn: the derived quantity ICASE of the solution at the master point (XI, ETA) of element
    // NEL, from its values U and their x and y derivatives UX, UY (the flow's quantities of the
    // plots; the flow solver installs it).
    rt::Service<double(int NEL, double XI, double ETA, rt::fvec<const double> U, rt::fvec<const double> UX,
                       rt::fvec<const double> UY, int ICASE)>
        userfn{"bostra::elem_services().userfn"};

    // Whether the current mesh holds a state the elements can be assembled from, before a
    // solve; false with a node at fault in NOD (0: no state at all). Null where the elements
    // need none (the test elements).
    bool (*state_ready)(int& NOD) = nullptr;

    template <class F>
    void each(F&& f) {
        f(melem), f(bcelem), f(user1), f(user2), f(user3), f(user4), f(user5), f(user7), f(userfn);
    }
};
inline ElemServices celmlib_services;
inline ElemServices& elem_services() { return celmlib_services; }

}  // namespace bostra
