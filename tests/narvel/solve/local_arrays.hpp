// Test support: the local arrays in which celemem forms an element's system, sized for the
// largest element.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "narvel/elements/integrals.hpp"
#include "runtime/farray.hpp"

namespace test {

struct LocalArrays {
    static constexpr int kDofs = narvel::kMaxElementDofs;
    std::vector<std::complex<double>> ZALOC = std::vector<std::complex<double>>(static_cast<std::size_t>(kDofs) * kDofs);
    std::vector<std::complex<double>> ZBLOC = std::vector<std::complex<double>>(kDofs);
    rt::fmat<std::complex<double>> zaloc() { return rt::fmat<std::complex<double>>(ZALOC.data(), kDofs, kDofs); }
    rt::fvec<std::complex<double>> zbloc() { return rt::fvec<std::complex<double>>(ZBLOC); }
};

}  // namespace test
