// The element system in the modified numbering: ZBLOAD = C^T F and A = C^T K C, where the
// rows of C are the constraint rows of the modified element (field dofs first, then the
// multiplier's, which start after NRDOFES). Shared by the element assembly and its variants,
// which differ only in where the local system K, F lives.
#pragma once

#include <complex>

#include "narvel/constraints/logicem.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// K(i, j) and F(i) give the local system in local dof order (NRDOFE field dofs, then NRDOFP
// multiplier dofs). ZBLOAD(1..NRDOFS) and A(1..NRDOFS, 1..NRDOFS) are overwritten.
template <class LocalMatrix, class LocalLoad>
void scatter_modified(const MaxwellModifiedElement& M, const LocalMatrix& K, const LocalLoad& F, int NRDOFE, int NRDOFP,
                      int NRDOFES, int NRDOFS, rt::fvec<std::complex<double>> ZBLOAD,
                      rt::fmat<std::complex<double>> A) {
    using zc = std::complex<double>;
    for (int j = 1; j <= NRDOFS; ++j) {
        ZBLOAD(j) = 0.0;
        for (int i = 1; i <= NRDOFS; ++i) A(i, j) = 0.0;
    }
    for (int k = 1; k <= NRDOFE; ++k)
        for (int m = 1; m <= M.NRCONE(k); ++m) ZBLOAD(M.NACE(m, k)) += M.CONSTRE(m, k) * F(k);
    for (int k = 1; k <= NRDOFP; ++k)
        for (int m = 1; m <= M.NRCONP(k); ++m) ZBLOAD(NRDOFES + M.NACP(m, k)) += M.CONSTRP(m, k) * F(NRDOFE + k);
    // Column dof k (coefficient ci on modified b), row dof l (cj on a).
    for (int k = 1; k <= NRDOFE; ++k)
        for (int i = 1; i <= M.NRCONE(k); ++i) {
            const int b = M.NACE(i, k);
            const double ci = M.CONSTRE(i, k);
            for (int l = 1; l <= NRDOFE; ++l) {
                const zc kv = ci * K(l, k);
                for (int j = 1; j <= M.NRCONE(l); ++j) A(M.NACE(j, l), b) += M.CONSTRE(j, l) * kv;
            }
            for (int l = 1; l <= NRDOFP; ++l) {
                const zc kpe = ci * K(NRDOFE + l, k), kep = ci * K(k, NRDOFE + l);
                for (int j = 1; j <= M.NRCONP(l); ++j) {
                    const int a = NRDOFES + M.NACP(j, l);
                    A(a, b) += M.CONSTRP(j, l) * kpe;
                    A(b, a) += M.CONSTRP(j, l) * kep;
                }
            }
        }
    for (int k = 1; k <= NRDOFP; ++k)
        for (int i = 1; i <= M.NRCONP(k); ++i) {
            const int b = NRDOFES + M.NACP(i, k);
            const double ci = M.CONSTRP(i, k);
            for (int l = 1; l <= NRDOFP; ++l) {
                const zc kv = ci * K(NRDOFE + l, NRDOFE + k);
                for (int j = 1; j <= M.NRCONP(l); ++j) A(NRDOFES + M.NACP(j, l), b) += M.CONSTRP(j, l) * kv;
            }
        }
}

}  // namespace narvel
