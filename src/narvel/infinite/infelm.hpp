// The tables of the ring of infinite elements, as far as the element technology reads them:
// the number of infinite elements and their radial order, and the material of the exterior.
// Without a ring every value is 0.
#pragma once

namespace narvel {

// The infinite-element table: NRINFELEM infinite elements of radial order NINF.
struct Infelm {
    int NRINFELEM = 0;
    int NINF = 0;
};
inline Infelm infelm;

// Real data of the ring: XMIU and EPSILON, the permeability and permittivity of the exterior.
struct Rinfelm {
    double XMIU = 0;
    double EPSILON = 0;
};
inline Rinfelm rinfelm;

}  // namespace narvel
