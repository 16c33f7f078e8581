// Lines, polylines, filled polygons, rectangles, the clip rectangle and clearing.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "graph_interf/glue.hpp"

namespace xg {

namespace {

bool is_open() { return glue.dpy != nullptr; }

// The point (x, y) of the callers as an X point (y flipped, narrowed to 16 bits).
XPoint x_point(int x, int y) {
    XPoint p;
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(glue.window_height - y);
    return p;
}

// The X rectangle of the corners (xl, yl) and (xu, yu), given in any order.
XRectangle x_rectangle(int xl, int yl, int xu, int yu) {
    XRectangle r;
    r.x = static_cast<short>(std::min(xl, xu));
    r.y = static_cast<short>(glue.window_height - std::max(yl, yu));
    r.width = static_cast<unsigned short>(std::abs(xu - xl));
    r.height = static_cast<unsigned short>(std::abs(yu - yl));
    return r;
}

// The number of points of a caller's arrays that can be read: never more than they hold.
int points_in(int npts, rt::fvec<const int> ix, rt::fvec<const int> iy) {
    long n = npts;
    if (ix.size() >= 0) n = std::min(n, ix.size());
    if (iy.size() >= 0) n = std::min(n, iy.size());
    return static_cast<int>(std::max(n, 0L));
}

}  // namespace

void xgdrawl(const int& ix0, const int& iy0, const int& ix1, const int& iy1) { xg_draw_line(ix0, iy0, ix1, iy1); }

void xgsetclip(const int& xl, const int& yl, const int& xu, const int& yu) { xg_set_clip(xl, yl, xu, yu); }

void xgdrrect(const int& xl, const int& yl, const int& xu, const int& yu) { xg_draw_rectangle(xl, yl, xu, yu); }

void xgdrfrect(const int& xl, const int& yl, const int& xu, const int& yu) {
    xg_draw_fill_rectangle(xl, yl, xu, yu);
}

void xgdrpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy) {
    const int n = points_in(npts, ix, iy);
    if (n > 0) xg_draw_poly(n, &ix(1), &iy(1));
}

void xgdrfpoly(const int& npts, rt::fvec<const int> ix, rt::fvec<const int> iy) {
    const int n = points_in(npts, ix, iy);
    if (n > 0) xg_draw_fill_poly(n, &ix(1), &iy(1));
}

void xgclear() { xg_draw_fill_rectangle(1, 1, glue.window_width, glue.window_height); }

void xg_draw_line(int ix0, int iy0, int ix1, int iy1) {
    if (!is_open()) return;
    XDrawLine(glue.dpy, glue.xwindow, glue.gc, ix0, glue.window_height - iy0, ix1, glue.window_height - iy1);
}

void xg_draw_poly(int npts, const int* ix, const int* iy) {
    if (!is_open() || npts <= 0) return;
    // A long polyline is drawn in pieces of at most kPolylinePoints points; each piece
    // starts at the last point of the one before, so the line is unbroken.
    std::array<XPoint, kPolylinePoints> points;
    int first = 0;
    do {
        const int count = std::min(npts - first, kPolylinePoints);
        for (int i = 0; i < count; ++i) points[static_cast<std::size_t>(i)] = x_point(ix[first + i], iy[first + i]);
        XDrawLines(glue.dpy, glue.xwindow, glue.gc, points.data(), count, CoordModeOrigin);
        first += count - 1;
    } while (first < npts - 1);
}

void xg_draw_fill_poly(int npts, const int* ix, const int* iy) {
    // A polygon of more points than the buffer holds is refused: a part of it would be
    // another shape.
    if (!is_open() || npts <= 0 || npts > kPolygonPoints) return;
    std::array<XPoint, kPolygonPoints> points;
    for (int i = 0; i < npts; ++i) points[static_cast<std::size_t>(i)] = x_point(ix[i], iy[i]);
    XFillPolygon(glue.dpy, glue.xwindow, glue.gc, points.data(), npts, Complex, CoordModeOrigin);
}

void xg_draw_rectangle(int xl, int yl, int xu, int yu) {
    if (!is_open()) return;
    XRectangle r = x_rectangle(xl, yl, xu, yu);
    XDrawRectangles(glue.dpy, glue.xwindow, glue.gc, &r, 1);
}

void xg_draw_fill_rectangle(int xl, int yl, int xu, int yu) {
    if (!is_open()) return;
    XRectangle r = x_rectangle(xl, yl, xu, yu);
    XFillRectangles(glue.dpy, glue.xwindow, glue.gc, &r, 1);
}

void xg_set_clip(int xl, int yl, int xu, int yu) {
    if (!is_open()) return;
    glue.clipped = true;
    glue.clip = {xl, yl, xu, yu};
    XRectangle r = x_rectangle(xl, yl, xu, yu);
    XSetClipRectangles(glue.dpy, glue.gc, 0, 0, &r, 1, YXBanded);
}

void set_window_size(int width, int height) {
    const bool moved = height != glue.window_height;
    glue.window_width = width;
    glue.window_height = height;
    // X keeps the clip rectangle where it was from the top; the callers' rectangle is measured
    // from the bottom.
    if (moved && glue.clipped) xg_set_clip(glue.clip[0], glue.clip[1], glue.clip[2], glue.clip[3]);
}

}  // namespace xg
