// The dialogues that move and magnify the view, shared by both geometry pictures.
#include <cmath>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void centre_dialogue() {
    rt::term_write(rt::fmt::free("SET NEW COORDINATES OF THE CENTRAL POINT."));
    rt::term_write(rt::fmt::free("MUST BE BETWEEN -1 AND 1 (WRT ACTUAL WINDOW)."));
    double a = 0.0, b = 0.0;
    ask_terminal("the central point", a, b);
    auto& g = gscale2.W;
    g(kGsViewU) += a * g(kGsScale);
    g(kGsViewV) += b * g(kGsScale);
}

void magnification_dialogue() {
    double f = 0.0;
    for (;;) {
        rt::term_write(rt::fmt::free("SET MAGNIFICATION FACTOR"));
        ask_terminal("the magnification factor", f);
        if (f != 0.0) break;
        // A factor 0 would make the scale infinite.
        rt::term_write(rt::fmt::free("THE MAGNIFICATION FACTOR MUST NOT BE 0"));
        answer_again();
    }
    gscale2.W(kGsScale) /= std::abs(f);
}

}  // namespace narvel
