// Parameters and bookkeeping of the initial mesh generator: the orders and boundary flags of
// the figures as read, the figure order, the first element of every figure, the boundary flags
// derived for points and curves, and the first vertex node created inside each curve and
// figure. Written while the initial mesh is generated and read by the figure lattice helpers.
// Entries of figures, points and curves that do not exist stay 0.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

inline constexpr int kMaxFigures = 20;  // figures in the figure order list

struct Chp2gen {
    rt::Arr1<int, 100> NORDT;          // order p of triangle figure t
    rt::Arr1<int, 300> NORDR;          // order code ph * 10 + pv of rectangle figure r
    rt::Arr1<int, kMaxFigures> NFIGOR; // nicknames in the order the figures are meshed
    rt::Arr1<int, 100> NEL1T;          // first element of triangle figure t
    rt::Arr1<int, 300> NEL1R;          // first element of rectangle figure r
    rt::Arr1<int, 200> IBCPNT;         // boundary flag of geometry point i: 1 Dirichlet or 0
    rt::Arr1<int, 300> IBCCUR;         // flag digit of the figure sides lying on curve c
    rt::Arr1<int, 100> IBCT;           // flags of triangle figure t, one digit per side
    rt::Arr1<int, 300> IBCR;           // flags of rectangle figure r, one digit per side
    rt::Arr1<int, 300> NOD1C;          // first vertex node created inside curve c
    rt::Arr1<int, 100> NOD1T;          // first vertex node created inside triangle figure t
    rt::Arr1<int, 300> NOD1R;          // first vertex node created inside rectangle figure r
};
inline Chp2gen chp2gen;

}  // namespace narvel
