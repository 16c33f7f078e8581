// exinit: reads the frequency OMEGA from the terminal.
#include <cmath>
#include <string>

#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void exinit() {
    rt::term_write("exinit: SET FREQUENCY OMEGA ");
    rt::read_or_stop(rt::kTerminalIn, "OMEGA", comega.OMEGA);
    rt::term_write(rt::fmt::free("exinit: OMEGA = ", comega.OMEGA));
    // 0 is the static case; a negative or unbounded frequency has no meaning.
    if (!(comega.OMEGA >= 0.0) || !std::isfinite(comega.OMEGA))
        refuse_input(rt::kTerminalIn, "OMEGA", "OMEGA = " + rt::fmt::real(comega.OMEGA) + ", MUST BE 0 OR ABOVE");
}

}  // namespace narvel
