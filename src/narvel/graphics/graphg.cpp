// The entry of the geometry picture and its dispatch by the dimension of the model.
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void graphg() {
    rt::term_write(rt::fmt::free("PLEASE SELECT KIND OF WINDOW FOR GRAPHICS"));
    rt::term_write(rt::fmt::free("1-Hardware, 2-B&W, 3-Gray16, 4-Gray256, 5-Color16, 6-Color256"));
    int KIND = 0;
    ask_terminal("the kind of window", KIND);
    // The piece lists live as long as the picture.
    const GraphmodLists lists;
    initwin(KIND);
    grgeom();
}

void grgeom() {
    if (cgeom.NDIM == 2)
        object2();
    else if (cgeom.NDIM == 3)
        object3();
}

}  // namespace narvel
