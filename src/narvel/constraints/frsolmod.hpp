// The work space of the Maxwell solve.
#pragma once

namespace narvel {

struct Frsolmod {
    // Length of the frontal solver's complex work array, read with the mesh section of
    // "files/input" by the initial mesh generator; the solve only reads it.
    int MFRSOL = 0;
};
inline Frsolmod frsolmod;

}  // namespace narvel
