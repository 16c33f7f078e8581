// Text: the text position, drawing a text, and loading a font.
#include <algorithm>
#include <string>

#include "runtime/stop.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

namespace {

// The first LENGTH characters of TEXT (never more than it holds).
std::string_view first_chars(std::string_view text, int length) {
    return text.substr(0, static_cast<std::size_t>(std::clamp<long>(length, 0, static_cast<long>(text.size()))));
}

}  // namespace

void xgsettl(const int& x, const int& y) { xg_set_text_loc(x, y); }

void xgdrtxt(std::string_view SD, const int& length) { xg_draw_text(SD, length); }

void xgfont(std::string_view name, const int& length) { xg_set_font(first_chars(name, length)); }

void xg_set_text_loc(int x, int y) {
    glue.textloc_x = x;
    glue.textloc_y = glue.window_height - y;
}

void xg_draw_text(std::string_view text, int length) {
    if (glue.dpy == nullptr) return;
    const std::string_view s = first_chars(text, length);
    if (s.empty()) return;
    XDrawString(glue.dpy, glue.xwindow, glue.gc, glue.textloc_x, glue.textloc_y, s.data(),
                static_cast<int>(s.size()));
}

void xg_set_font(std::string_view name) {
    if (glue.dpy == nullptr) return;
    const std::string font_name(name);
    XFontStruct* const previous = glue.font_info;
    glue.font_info = XLoadQueryFont(glue.dpy, font_name.c_str());
    if (glue.font_info == nullptr) {
        glue.font_info = previous;
        rt::fail_run(" can not open " + font_name + " font", rt::kStdErr);
    }
    const Font font = XLoadFont(glue.dpy, font_name.c_str());
    XSetFont(glue.dpy, glue.gc, font);
    // The font loaded before is no longer drawn with (the context holds the new one).
    if (previous != nullptr) XFreeFont(glue.dpy, previous);
}

}  // namespace xg
