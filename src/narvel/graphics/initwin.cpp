// initwin and click_prompt: the first opening of the picture window and the click that continues.
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The window that initwin asks for.
constexpr int kFirstWidth = 600;
constexpr int kFirstHeight = 480;

}  // namespace

void initwin(int KIND) {
    if (KIND == kKindHardware) {
        // Nothing is opened; the layout is that of the first window all the same, so that a
        // picture scaled before its first drawing has a picture area.
        colorset(KIND);
        picture_layout(kFirstWidth, kFirstHeight);
        return;
    }
    open_picture_window(kFirstWidth, kFirstHeight);
    colorset(KIND);
    clrwind(coltab.W(kColBackground));
    click_prompt();
}

void click_prompt() {
    rt::term_write(rt::fmt::free("PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS"));
    rt::term_write(rt::fmt::free("WINDOW TO CONTINUE ..."));
    closwind(kPictureWindow);
}

}  // namespace narvel
