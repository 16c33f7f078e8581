// The X11 glue: one window on one display, a colour table, lines, polylines, filled
// polygons, rectangles and text in the current colour, a clip rectangle, and event input.
//
// Callers use the wrappers (xgopw, xgdrawl, ...). Coordinates are window pixels with the
// origin at the bottom left and y upwards; the glue flips every y as window_height - y for X.
// The working functions (xg_...) take the same values; the wrappers pass them on.
//
// This header does not include Xlib; the glue's variables are in glue.hpp.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace xg {

// Room in the glue's tables.
inline constexpr int kColors = 4100;       // colour indices 0..4099
inline constexpr int kPolylinePoints = 132;  // points of one polyline request
inline constexpr int kPolygonPoints = 100;   // points of one filled polygon

// ---- Window, colours and drawing ----

// Opens the window. The first NARG texts are the argument vector: the program's name, then
// "-display" name and/or "-geometry" geom (only the first two characters of an option word
// count). Each text is a fixed-length field: its last position is given up, and trailing
// blanks are removed from the third character on. Ends the run (rt::RunStop, status 1) with
// the usage line on bad options, or when the display cannot be opened.
void xgopw(const int& narg, std::string_view SD0, std::string_view SD1, std::string_view SD2,
           std::string_view SD3, std::string_view SD4, std::string_view SD5);
void xgdrawl(const int& ix0, const int& iy0, const int& ix1, const int& iy1);
// Colour table entry INDEX := (IR, IG, IB), each taken modulo 256, allocated in the default
// colour map. A refused allocation ends the run (status 1).
void xgsetcm(const int& index, const int& ir, const int& ig, const int& ib);
void xgsetcol(const int& index);
void xgsetclip(const int& xl, const int& yl, const int& xu, const int& yu);
void xgdrrect(const int& xl, const int& yl, const int& xu, const int& yu);
void xgdrfrect(const int& xl, const int& yl, const int& xu, const int& yu);
void xgdrpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy);
void xgdrfpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy);
void xgsettl(const int& x, const int& y);
void xgdrtxt(std::string_view SD, const int& length);
// Loads the font named by the first LENGTH characters of NAME; an unknown font ends the run.
void xgfont(std::string_view name, const int& length);
void xgclear();
void xgclosw();

// Working functions.
// ARGV holds ARGC texts (at least one, the program's name).
void xg_open_window(int argc, char** argv);
void xg_draw_line(int ix0, int iy0, int ix1, int iy1);
void xg_set_colormap(int index, int ir, int ig, int ib);
void xg_set_color(int index);
void xg_set_clip(int xl, int yl, int xu, int yu);
void xg_draw_rectangle(int xl, int yl, int xu, int yu);
void xg_draw_fill_rectangle(int xl, int yl, int xu, int yu);
void xg_draw_poly(int npts, const int* ix, const int* iy);
void xg_draw_fill_poly(int npts, const int* ix, const int* iy);
void xg_set_text_loc(int x, int y);
void xg_draw_text(std::string_view text, int length);
void xg_set_font(std::string_view name);
void xg_close_window();

// ---- Event input ----

// Event kinds returned by xgnxtev.
inline constexpr int kKeyPress = 0;
inline constexpr int kButtonPress = 2;
inline constexpr int kButtonRelease = 3;
inline constexpr int kConfigure = 4;
inline constexpr int kGraphicsExpose = 5;
inline constexpr int kExpose = 7;

// Waits for the next key press, button press or release, resize or exposure of the window.
void xgnxtev(int& ev_type, int& ev_val, int& ev_x, int& ev_y);
void xg_get_next_event(int& ev_type, int& ev_val, int& ev_x, int& ev_y);
// The pointer position in the window (y from the bottom); reads no event.
void xgmouse(int& x, int& y);
// The number of events already queued in the client.
int xglength();
// Sends every buffered request to the server.
void xgflush();
// Window size, number of colour map entries, screen size; then handles every queued event.
void xginfo(int& x, int& y, int& mxcol, int& mxx, int& mxy);

}  // namespace xg
