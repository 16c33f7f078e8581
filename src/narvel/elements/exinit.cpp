// exinit: reads the frequency OMEGA from the terminal.
#include "narvel/elements/elements.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void exinit() {
    rt::term_write("exinit: SET FREQUENCY OMEGA ");
    rt::read_or_stop(rt::kTerminalIn, "OMEGA", comega.OMEGA);
    rt::term_write(rt::fmt::free("exinit: OMEGA = ", comega.OMEGA));
}

}  // namespace narvel
