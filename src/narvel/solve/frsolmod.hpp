// The work space of the Maxwell solve.
#pragma once

#include <complex>
#include <vector>

#include "runtime/farray.hpp"

namespace narvel {

struct Frsolmod {
    // Length of the frontal solver's complex work array, read with the mesh section of
    // "files/input" by the initial mesh generator; the solve only reads it.
    int MFRSOL = 0;
    // Largest number of local dofs (E and P together) of an element of the last solve, which
    // sizes ZALOC and ZBLOC; MAXDOFMOD the largest number of dofs of a modified element (the
    // solver's count, which a hanging vertex makes larger than the local one).
    int MAXDOF = 0;
    int MAXDOFMOD = 0;
    // Next free position in IDESVE while the prefront hands over the destination vectors.
    int NPDESV = 0;
    // Allocated for the duration of a solve only (empty between solves):
    std::vector<std::complex<double>> ZWORKFRS;  // the frontal solver's work array (MFRSOL)
    std::vector<std::complex<double>> ZALOC;     // local element matrix (MAXDOF x MAXDOF)
    std::vector<std::complex<double>> ZBLOC;     // local element load (MAXDOF)
    std::vector<int> NDESVE;                     // per element: length and first position (2 x NUMEL)
    std::vector<int> IDESVE;                     // the destination vectors, one after another
    // The element of each solver index IEL (1..NUMEL), filled in the second pass of the
    // solve (an active element, or minus the element an infinite element belongs to) and
    // released with the other arrays.
    std::vector<int> NELIEL;
    // Global flag: while it is not 0 the call-backs deliver no element data and store no
    // solution. The solve sets it to 0; nothing else writes it.
    int contrf = 0;

    rt::fmat<std::complex<double>> zaloc() {
        return rt::fmat<std::complex<double>>(ZALOC.data(), MAXDOF, MAXDOF);
    }
    rt::fvec<std::complex<double>> zbloc() { return rt::fvec<std::complex<double>>(ZBLOC); }
};
inline Frsolmod frsolmod;

}  // namespace narvel
