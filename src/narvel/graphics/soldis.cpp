// soldis: the displayed scalar of a solution pair.
#include <cmath>

#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Reduces a solution pair to the one number to display, a component or the Euclidean length, as
// the shared csoldis.ISOLFLAG selects. An unknown flag is reported and gives 0.
double soldis(const std::array<double, 2>& U) {
    switch (csoldis.ISOLFLAG) {
        case 1:
        case 6: return U[0];
        case 2:
        case 7: return U[1];
        case 3:
        case 8: return std::sqrt(U[0] * U[0] + U[1] * U[1]);
        default:
            rt::term_write(rt::fmt::free("SOLDIS: WRONG FLAG = ", csoldis.ISOLFLAG));
            return 0.0;
    }
}

}  // namespace narvel
