// setparam: the problem's parameters.
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/display/wrfake/wrfake.hpp"

namespace bostra {

void setparam() {
    if (cmode.IPROB == 1) setparam1();
    else if (cmode.IPROB == 2) setparam2();
}

}  // namespace bostra
