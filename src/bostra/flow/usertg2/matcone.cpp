// matcone: the gas constants.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/widen.hpp"

namespace bostra {

// Fills the gas constants from one value of GAMMA. The order counts in two places: W(19) reads
// W(18), and W(22) reads W(2).
void matcone() {
    // The widened value is about 1.39999998, so W(13), which would vanish at exactly 1.4, comes
    // out near 6.0E-8.
    const double g = rt::widen(1.4f);
    cmat.GAMMA = g;
    auto& W = cmat1.W;
    W(1) = g;
    W(2) = g - 1;
    W(3) = 2 - g;
    W(4) = 3 - g;
    W(5) = 5 - g;
    W(6) = (g - 1) / 2;
    W(7) = (2 - g) / 2;
    W(8) = (3 - g) / 2;
    W(9) = (5 - g) / 2;
    W(10) = (g - 1) / 4;
    W(11) = (3 - 2 * g) / 2;
    W(12) = (7 - 3 * g) / 2;
    W(13) = (7 - 5 * g) / 2;
    W(14) = (5 * g - 3) / 2;
    W(15) = (5 - 3 * g) / 2;
    W(16) = (4 * g - 5) / 2;
    W(17) = (9 - 5 * g) / 4;
    W(18) = 3 * (g - 1);
    W(19) = W(18) / 2;
    W(20) = 5 * (g - 1) / 2;
    W(21) = 3 * (2 - g);
    W(22) = ((3 + g) / 2) / W(2);
    W(23) = 2 / (g - 1);
    W(24) = (1 + g) / (g - 1);
    W(25) = g / (g - 1);
    W(26) = 2 * g - 1;
}

}  // namespace bostra
