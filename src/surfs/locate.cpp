// Position helpers of the front layouts.
#include <algorithm>
#include <cstdlib>

#include "surfs/control.hpp"
#include "surfs/surfs.hpp"

namespace surfs {

// Packed triangle position, the same for either order and sign: (2,-3) gives 3*2/2+2 = 5.
int locls(int i, int j) {
    const int m = std::max(std::abs(i), std::abs(j)), n = std::min(std::abs(i), std::abs(j));
    return m * (m - 1) / 2 + n;
}

// The row stride is the current NFW.
int loclu(int i, int j) { return (std::abs(i) - 1) * surfc2.NFW + std::abs(j); }

int locr(int i, int j) { return (i - 1) * surfc2.MFW + std::abs(j); }

}  // namespace surfs
