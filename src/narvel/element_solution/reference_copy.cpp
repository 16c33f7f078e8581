// esnadres, scopybj1, setzbj: the set-up, the copy and the clearing of the reference copy of
// the convergence study. They do nothing: the address table cnadres stays 0, so the copy
// holds no values.
#include "narvel/element_solution/solelmem.hpp"

namespace narvel {

void esnadres() {}

void scopybj1(rt::fvec<std::complex<double>> /*Z*/, int /*I0*/, int /*I1*/) {}

void setzbj(rt::fvec<std::complex<double>> /*Z*/, int /*I*/) {}

}  // namespace narvel
