// The coarseness dialogue: the subdivision of the figures that the pictures draw.
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void coarseness_dialogue(int& R) {
    rt::term_write(rt::fmt::free("SET NEW DEGREE OF COARSENESS FOR OVALS."));
    rt::term_write(rt::fmt::free("MUST BE BETWEEN 1 AND 4"));
    rt::term_write(rt::fmt::free("CURRENT VALUE IS ", R));
    ask_terminal("the degree of coarseness", R);
    if (R > 4) {
        rt::term_write(rt::fmt::free("HAVE CHANGED TO 4"));
        R = 4;
    } else if (R < 1) {
        rt::term_write(rt::fmt::free("HAVE CHANGED TO 1"));
        R = 1;
    }
    // R is already held to 1..4, so the shift gives 2, 4, 8 or 16 subdivisions. The step is
    // derived from that count and must change with it: R = 3 gives 8 and 0.125.
    gscale1.NRSUB = 1 << R;
    gscale2.W(kGsStep) = 1.0 / gscale1.NRSUB;
}

}  // namespace narvel
