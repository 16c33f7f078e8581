// The tables of the ring of infinite elements: the number of infinite elements and their
// radial order, one column per ring position, the radius of the circle, the material of the
// exterior, and the width and start angle of every ring side. Without a ring every value is 0.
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

// Real data of the ring: ARAD the radius of the circle, XMIU and EPSILON the permeability and
// permittivity of the exterior; RINFINF(1, infel) the angular width of ring side infel,
// RINFINF(2, infel) the angle of its first vertex (radians, 0 <= angle < 2 pi).
struct Rinfelm {
    double ARAD = 0;
    double XMIU = 0;
    double EPSILON = 0;
    rt::Arr2<double, 2, kMaxInfiniteElements> RINFINF;
};
inline Rinfelm rinfelm;

}  // namespace narvel
