// sswapds: a permutation of the four solution components.
#include <array>

#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"

namespace bostra {

void sswapds(rt::fmat<double> U, int I1, int I2, int I3, int I4) {
    const std::array<int, 4> to = {I1, I2, I3, I4};
    walk_locations([&](int L) {
        std::array<double, 4> old{};
        for (int k = 1; k <= 4; ++k) old[static_cast<std::size_t>(k - 1)] = U(L, k);
        for (std::size_t k = 0; k < 4; ++k) U(L, to[k]) = old[k];
    });
}

}  // namespace bostra
