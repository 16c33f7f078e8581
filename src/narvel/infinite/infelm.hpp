// The tables of the ring of infinite elements, as far as the element technology reads them:
// the number of infinite elements and their radial order, one column per ring position, and
// the material of the exterior. Without a ring every value is 0.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Most infinite elements of a ring.
inline constexpr int kMaxInfiniteElements = 200;

// The infinite-element table: NRINFELEM infinite elements of radial order NINF; IRADKIND the
// radial function family. Column INFINF(., infel) of ring position infel: 1 the order of its
// side (the finite element's mid-side order there), 2 and 3 the side's first and second vertex
// nodes, 4 its mid-side node, 5 the key -NEL, 6 the side number.
struct Infelm {
    int NRINFELEM = 0;
    int NINF = 0;
    int IRADKIND = 0;
    rt::Arr2<int, 6, kMaxInfiniteElements> INFINF;
};
inline Infelm infelm;

// Real data of the ring: XMIU and EPSILON, the permeability and permittivity of the exterior.
struct Rinfelm {
    double XMIU = 0;
    double EPSILON = 0;
};
inline Rinfelm rinfelm;

}  // namespace narvel
