// afill: sets the print components of one colour number.
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

void afill(int I, int IR1, int IR2, int IR3) {
    // Colour numbers 0..299 have print components.
    if (I < 1 || I > kPrintColours) rt::fail_run(rt::fmt::free("AFILL: NO COLOUR NUMBER ", I - 1));
    if (I == 1 && IR1 != 255) {
        rt::fail_run(rt::fmt::free("AFILL: IR1 must be 255 for white !!!"));
    }
    coltab.W(200 + I) = IR1;
    coltab.W(800 + I) = IR2;
    coltab.W(500 + I) = IR3;
}

}  // namespace narvel
