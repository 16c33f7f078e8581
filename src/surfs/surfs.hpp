// The frontal solver: the prefront surfsp and the solution surfss, for one scalar type
// (double in bostra, std::complex<double> in narvel). The caller fills surfc1, then calls
// surfsp with the element code lists and, when IERR is 0, surfss with the work array.
#pragma once

#include <complex>

#include "runtime/farray.hpp"
#include "surfs/callbacks.hpp"
#include "surfs/control.hpp"

namespace surfs {

// Prefront. IN(1..NUMELM): groups of each element; IA: integer work array of MA words whose
// first NCODE words hold the code list (code = key * NICMUL + ndof). The views carry their
// lengths: NUMELM and MA must lie within them. Returns the smallest work
// array of a symmetric and of an unsymmetric solution without right-hand sides, and the words
// that each right-hand side adds. Hands each element's destination codes to preout.
template <class T>
void surfsp(rt::fvec<const int> IN, rt::fvec<int> IA, int& MINSYM, int& MINUNS, int& MINRHS, const Callbacks<T>& cb);

// Solution on the work array A of MA values (MA within the view): complete solution (IRESOL 0) or resolution with
// new right-hand sides (IRESOL 1); any other IRESOL does nothing.
template <class T>
void surfss(rt::fvec<T> A, const Callbacks<T>& cb);

// Position helpers of the front layouts.
int locls(int i, int j);  // packed symmetric front
int loclu(int i, int j);  // unsymmetric front, slot length NFW
int locr(int i, int j);   // front right-hand sides, column length MFW

extern template void surfsp<double>(rt::fvec<const int>, rt::fvec<int>, int&, int&, int&, const Callbacks<double>&);
extern template void surfsp<std::complex<double>>(rt::fvec<const int>, rt::fvec<int>, int&, int&, int&,
                                                  const Callbacks<std::complex<double>>&);
extern template void surfss<double>(rt::fvec<double>, const Callbacks<double>&);
extern template void surfss<std::complex<double>>(rt::fvec<std::complex<double>>, const Callbacks<std::complex<double>>&);

}  // namespace surfs
