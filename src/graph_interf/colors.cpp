// The colour table: xgsetcm, xg_set_colormap, xgsetcol, xg_set_color.
#include <string>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

namespace {

bool valid_index(int index) { return index >= 0 && index < kColors; }

}  // namespace

void xgsetcm(const int& index, const int& ir, const int& ig, const int& ib) { xg_set_colormap(index, ir, ig, ib); }

void xgsetcol(const int& index) { xg_set_color(index); }

void xg_set_colormap(int index, int ir, int ig, int ib) {
    // An index outside the table is refused (nothing is written).
    if (!valid_index(index) || glue.dpy == nullptr) return;
    XColor& c = glue.colors[static_cast<std::size_t>(index)];
    // Only the low 8 bits of each intensity count; X wants 16-bit intensities.
    c.red = static_cast<unsigned short>((ir & 0xFF) << 8);
    c.green = static_cast<unsigned short>((ig & 0xFF) << 8);
    c.blue = static_cast<unsigned short>((ib & 0xFF) << 8);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(glue.dpy, glue.colormap, &c) == 0) {
        if (rt::profile().window.colour_failure_names_index)
            rt::fail_run("*** XAllocColor died ; no color " + std::to_string(index) + " ");
        rt::fail_run("*** XAllocColor died");
    }
}

void xg_set_color(int index) {
    if (!valid_index(index) || glue.dpy == nullptr) return;
    XGCValues values{};
    values.foreground = glue.colors[static_cast<std::size_t>(index)].pixel;
    XChangeGC(glue.dpy, glue.gc, GCForeground, &values);
}

}  // namespace xg
