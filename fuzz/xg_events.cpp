// The fuzz stand-in of the X11 glue (see xg_events.hpp): every routine of the glue's interface,
// drawing nothing, with the events of the fuzz input. Linked instead of the glue's own
// routines, which the linker then never takes from the glue's library.
#include "xg_events.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "graph_interf/xg.hpp"
#include "graph_interf/xg_additions.hpp"
#include "runtime/stop.hpp"

namespace fuzz {

namespace {

struct Event {
    int type = 0, val = 0, x = 0, y = 0;
};

struct Queue {
    std::deque<Event> events;
};
Queue& queue() {
    static Queue q;  // one fuzz process, one queue; set_events starts it afresh
    return q;
}

int scaled(std::uint8_t b, int size) { return static_cast<int>(b) * (size + 40) / 256 - 20; }

}  // namespace

void set_events(std::span<const std::uint8_t> bytes) {
    Queue& q = queue();
    q = Queue{};
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < bytes.size() ? bytes[i++] : 0; };
    while (i < bytes.size()) {
        switch (next() % 5) {
            case 0: q.events.push_back({xg::kKeyPress, next(), 0, 0}); break;
            case 1: {
                const int n = next() % 5 + 1;
                const int x = scaled(next(), 600), y = scaled(next(), 450);
                q.events.push_back({xg::kButtonRelease, n, x, y});
                break;
            }
            case 2: {
                const int n = next() % 5 + 1;
                const int x = static_cast<std::int16_t>(next() | next() << 8);
                const int y = static_cast<std::int16_t>(next() | next() << 8);
                q.events.push_back({xg::kButtonRelease, n, x, y});
                break;
            }
            case 3: {
                const int h = next() | next() << 8;
                q.events.push_back({xg::kConfigure, 0, h * 4 / 3, h});
                break;
            }
            default: q.events.push_back({xg::kExpose, 0, 0, 0}); break;
        }
    }
    q.events.push_back({xg::kKeyPress, 13, 0, 0});
}

}  // namespace fuzz

namespace xg {

void xgopw(const int&, std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
           std::string_view) {}
void xgdrawl(const int&, const int&, const int&, const int&) {}
void xgsetcm(const int&, const int&, const int&, const int&) {}
void xgsetcol(const int&) {}
void xgsetclip(const int&, const int&, const int&, const int&) {}
void xgdrrect(const int&, const int&, const int&, const int&) {}
void xgdrfrect(const int&, const int&, const int&, const int&) {}
void xgdrpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy) { xg_draw_poly(npts, ix.data(), iy.data()); }
void xgdrfpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy) {
    xg_draw_fill_poly(npts, ix.data(), iy.data());
}
void xgsettl(const int&, const int&) {}
void xgdrtxt(std::string_view SD, const int& length) { xg_draw_text(SD, length); }
void xgfont(std::string_view, const int&) {}
void xgclear() {}
void xgclosw() {}

void xg_open_window(int, char**) {}
void xg_draw_line(int, int, int, int) {}
void xg_set_colormap(int, int, int, int) {}
void xg_set_color(int) {}
void xg_set_clip(int, int, int, int) {}
void xg_draw_rectangle(int, int, int, int) {}
void xg_draw_fill_rectangle(int, int, int, int) {}
// The real glue reads the points of a polygon and the characters of a text it is handed: so
// does this one, so that the sanitizers see a view that is too short.
void xg_draw_poly(int npts, const int* ix, const int* iy) {
    volatile int sum = 0;
    for (int k = 0; k < npts; ++k) sum = sum + ix[k] + iy[k];
}
void xg_draw_fill_poly(int npts, const int* ix, const int* iy) {
    if (npts <= kPolygonPoints) xg_draw_poly(npts, ix, iy);
}
void xg_set_text_loc(int, int) {}
void xg_draw_text(std::string_view text, int length) {
    volatile int sum = 0;
    for (int k = 0; k < length && k < static_cast<int>(text.size()); ++k) sum = sum + text[static_cast<std::size_t>(k)];
}
void xg_set_font(std::string_view) {}
void xg_close_window() {}

void xgnxtev(int& ev_type, int& ev_val, int& ev_x, int& ev_y) { xg_get_next_event(ev_type, ev_val, ev_x, ev_y); }
void xg_get_next_event(int& ev_type, int& ev_val, int& ev_x, int& ev_y) {
    auto& q = fuzz::queue();
    if (q.events.empty()) rt::fail_run("xgnxtev: the window was closed");
    const auto e = q.events.front();
    q.events.pop_front();
    ev_type = e.type, ev_val = e.val, ev_x = e.x, ev_y = e.y;
}
void xgmouse(int& x, int& y) { x = y = 0; }
int xglength() { return static_cast<int>(fuzz::queue().events.size()); }
void xgflush() {}
void xginfo(int& x, int& y, int& mxcol, int& mxx, int& mxy) {
    x = 600, y = 450, mxcol = 256, mxx = 1024, mxy = 768;
}
// The stand-in's window opens whatever the display: plots typed at the terminal draw on it.
bool display_reachable(std::string& name, const char*) {
    name = ":0";
    return true;
}
// No server to ask: the size stays what the program set.
void xgwinsize(int& width, int& height) { width = height = 0; }

void xgsendcol(const int&, const int&, const int&, const int&) {}
void xg_send_color(int, int, int, int) {}
void xmousepos(int& imx, int& imy) {
    int t = 0, v = 0;
    do xg_get_next_event(t, v, imx, imy);
    while (t != kButtonPress);
}

}  // namespace xg
