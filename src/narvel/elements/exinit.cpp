// exinit: reads the frequency OMEGA from the terminal.
#include <cmath>
#include <string>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void exinit() {
    rt::term_write("exinit: SET FREQUENCY OMEGA ");
    // 0 is the static case; a negative frequency has no meaning, and above the bound the
    // element matrices (OMEGA squared times the mass) leave the range of the numbers.
    comega.OMEGA = ask_in_range("OMEGA", 0.0, kMaxOmega);
    rt::term_write(rt::fmt::free("exinit: OMEGA = ", comega.OMEGA));
}

}  // namespace narvel
