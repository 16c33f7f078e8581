// The X window device: the window's opening and closing, the colour maps, boxes, buttons,
// polygons, lines, text, fonts and clipping, all through the X11 glue.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "bostra/commons/config_blocks.hpp"
#include "bostra/commons/plot_blocks.hpp"
#include "bostra/commons/window_blocks.hpp"
#include "bostra/independ/device.hpp"
#include "bostra/independ/plot.hpp"
#include "ffld/card.hpp"
#include "graph_interf/xg.hpp"

namespace bostra {

namespace {

// A text as a fixed field of 80 characters, as the glue's open call takes its arguments.
std::string field80(std::string_view s) {
    std::string t(s.substr(0, 80));
    t.resize(80, ' ');
    return t;
}

// The index is relative to the base handed to load, not an entry of the X colour table itself.
struct Rgb {
    int index, r, g, b;
};

// Map 0 on a colour display: black and white, then the six ramps of the menu buttons, five
// shades each, darkest first.
constexpr std::array<Rgb, 32> kMap0 = {{
    {0, 0, 0, 0},         {1, 255, 255, 255},   {10, 120, 120, 120},  {11, 150, 150, 150},
    {12, 180, 180, 180},  {13, 210, 210, 210},  {14, 240, 240, 240},  {15, 87, 120, 118},
    {16, 109, 150, 147},  {17, 131, 180, 177},  {18, 153, 210, 207},  {19, 175, 240, 237},
    {20, 86, 120, 94},    {21, 108, 150, 118},  {22, 130, 180, 142},  {23, 152, 210, 166},
    {24, 174, 249, 190},  {25, 109, 120, 86},   {26, 136, 150, 107},  {27, 163, 180, 129},
    {28, 190, 210, 151},  {29, 201, 222, 159},  {30, 120, 86, 86},    {31, 150, 107, 107},
    {32, 180, 129, 129},  {33, 210, 151, 151},  {34, 240, 173, 173},  {35, 120, 80, 96},
    {36, 150, 100, 120},  {37, 180, 120, 144},  {38, 210, 140, 168},  {39, 240, 160, 192},
}};

// Map 1 on a colour display, relative to its base 40.
constexpr std::array<Rgb, 16> kMap1 = {{
    {0, 0, 0, 0},       {1, 255, 255, 255},  {2, 255, 255, 0},    {3, 255, 162, 0},
    {4, 255, 0, 0},     {5, 200, 55, 230},   {6, 0, 0, 255},      {7, 0, 155, 255},
    {8, 0, 255, 0},     {9, 140, 140, 140},  {10, 255, 255, 255}, {11, 140, 140, 140},
    {12, 255, 255, 255}, {13, 140, 140, 140}, {14, 0, 0, 0},       {15, 200, 200, 200},
}};

// Map 2 on a colour display, relative to its base 56, in the order of loading.
constexpr std::array<Rgb, 18> kMap2 = {{
    {0, 0, 0, 0},       {1, 255, 255, 255}, {2, 255, 255, 0},   {3, 255, 215, 0},   {4, 255, 175, 0},
    {5, 255, 135, 0},   {6, 255, 95, 0},    {7, 255, 0, 40},    {8, 255, 0, 120},   {9, 255, 0, 200},
    {10, 255, 0, 255},  {11, 205, 0, 255},  {13, 155, 55, 220}, {12, 155, 0, 255},  {14, 0, 0, 255},
    {15, 55, 25, 230},  {16, 0, 100, 255},  {17, 200, 200, 200},
}};

// Each entry carries its own index, so a table may have gaps or be out of order: index 13 with
// base 56 sets entry 69. A smaller n loads only the head of a table, which is black and white in
// all three maps.
void load(const Rgb* first, std::size_t n, int base) {
    for (std::size_t k = 0; k < n; ++k) {
        const Rgb& c = first[k];
        xg::xgsetcm(base + c.index, c.r, c.g, c.b);
    }
}

bool colour_display() { return machine.MACHINE == 1; }

// Percentage I of the drawing size in pixels (the product in double precision).
int pct(int I) { return device::pixel(I * wsize.WSIZE / 100); }

void fill4(const std::array<int, 4>& ix, const std::array<int, 4>& iy) {
    xg::xgdrfpoly(4, rt::fvec<const int>(ix.data(), 4), rt::fvec<const int>(iy.data(), 4));
}

}  // namespace

int device::pixel(double v) {
    // NaN is tested first because every comparison with it is false, and converting NaN or an
    // out-of-range double to int is undefined in C++.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

void opwind() {
    std::array<std::string, 5> a{field80("Trevan"), field80("-geometry"), field80("=600x450+10+10"), field80(""),
                                 field80("")};
    // narg counts the fields in use: three for the name and geometry, five when a display is
    // named. For a node "ws1" the last field becomes "ws1:0".
    int narg = 3;
    if (display.IDISP == 1) {
        const int L = ffld::lenstr(display.NODE.view(), 12);
        a[3] = field80("-display");
        a[4] = field80(std::string(display.NODE.view().substr(0, static_cast<std::size_t>(L))) + ":0");
        narg = 5;
    }
    xg::xgopw(narg, a[0], a[1], a[2], a[3], a[4], field80(""));
    cxwind.IOPEN = 1;
    // WSIZE is the window height, so 100 percent is 450 pixels and 133 percent is 598, nearly the
    // full width of 600. It must be set before the background box, whose corners are computed from
    // it.
    wsize.WSIZE = 450;
    iscale.ISCALE(1) = 450;
    iscale.ISCALE(2) = 450;
    // The map comes before the background, since the box adds the map's base to its colour: 508
    // gives 15 + 40 = 55 on a colour display.
    colormap(1);
    // The background, on the screen only.
    device::ddrbox(0, 0, 133, 100, 508);
}

// The pending drawing is flushed before the wait, so the user sees the finished picture. Clearing
// IOPEN makes a second call return at once.
void closew() {
    if (cmode.MODE != 0 || claser.IDEV(1) != 1 || cxwind.IOPEN != 1) return;
    xg::xgflush();
    int pick = 0;
    menu_window_services().getcom(0, pick);
    xg::xgclosw();
    cxwind.IOPEN = 0;
}

// Drawing routines add IBASE * KBASE to a colour number, so colour 4 is entry 44 in map 1 and 60
// in map 2. On a colour display the maps occupy 0 to 39, 40 to 55 and 56 to 73, so loading one
// does not overwrite another. Any other M loads nothing and leaves a zero offset.
void colormap(int M) {
    device::record("colormap", {double(M)});
    clmap.MAP = M;
    clmap.KBASE = 0;
    const bool colour = colour_display();
    if (M == 0) {
        clmap.IBASE = 0;
        if (colour)
            load(kMap0.data(), kMap0.size(), 0);
        else
            load(kMap0.data(), 2, 0);
    } else if (M == 1 || M == 2) {
        clmap.IBASE = 1;
        clmap.KBASE = colour ? (M == 1 ? 40 : 56) : 0;
        const Rgb* map = M == 1 ? kMap1.data() : kMap2.data();
        const std::size_t n = M == 1 ? kMap1.size() : kMap2.size();
        load(map, colour ? n : 2, clmap.KBASE);
    }
}

void device::ddrbox(int IX1, int IY1, int IX2, int IY2, int IC) {
    const int X1 = pct(IX1), Y1 = pct(IY1), X2 = pct(IX2), Y2 = pct(IY2);
    int K = IC == 508 ? 15 : std::abs(IC);
    // On a monochrome display only 508 and colour 1 are drawn white; the rest turn black. KBASE is
    // 0 there, so the offset below adds nothing.
    if (!colour_display()) K = (IC == 508 || K == 1) ? 1 : 0;
    K += clmap.IBASE * clmap.KBASE;
    xg::xgsetcol(K);
    fill4({X1, X2, X2, X1}, {Y1, Y1, Y2, Y2});
    if (IC > 0 && IC != 508) {
        // The first corner is repeated to close the border, which is drawn after the fill so that
        // it stays visible.
        const std::array<int, 5> ix{X1, X2, X2, X1, X1};
        const std::array<int, 5> iy{Y1, Y1, Y2, Y2, Y1};
        xg::xgsetcol(0);
        xg::xgdrpoly(5, rt::fvec<const int>(ix.data(), 5), rt::fvec<const int>(iy.data(), 5));
    }
}

void ddrbut(int X1, int Y1, int X2, int Y2, int ICOL, int IRAISED) {
    device::record("ddrbut", {double(X1), double(Y1), double(X2), double(Y2), double(ICOL), double(IRAISED)});
    if (!colour_display()) {
        device::ddrbox(X1, Y1, X2, Y2, ICOL);
        return;
    }
    // The corners stay in double precision until the bevels are worked out, so each point is
    // truncated only once.
    const double x1 = X1 * wsize.WSIZE / 100, y1 = Y1 * wsize.WSIZE / 100;
    const double x2 = X2 * wsize.WSIZE / 100, y2 = Y2 * wsize.WSIZE / 100;
    const std::array<double, 4> cx{x1, x2, x2, x1};
    const std::array<double, 4> cy{y1, y1, y2, y2};
    // Corner K moved toward corner L: 1/16 of the way in x, 1/8 in y.
    auto toward_x = [&](int k, int l) { return cx[k] + (cx[l] - cx[k]) / 16; };
    auto toward_y = [&](int k, int l) { return cy[k] + (cy[l] - cy[k]) / 8; };
    // The shades are absolute entries of map 0, without the current map's offset: ramp 1 gives 9 +
    // 1 to 5, entries 10 to 14, and ramp 6 ends at 39. Map 0 must have been loaded before.
    const int base = 5 * ICOL + 4;
    // Bevels bottom, right, top, left: dark below and right when lit from above (IRAISED 1).
    const bool lit = std::abs(IRAISED) == 1;
    const std::array<int, 4> shade = lit ? std::array<int, 4>{1, 2, 4, 5} : std::array<int, 4>{5, 4, 2, 1};
    for (int i = 0; i < 4; ++i) {
        // Each bevel is a trapezoid: the outer corners k1 and k2, then the same two moved toward
        // their diagonal opposites k4 and k3. A button of 160 by 40 pixels gets bevels 10 wide and
        // 5 high.
        const int k1 = i, k2 = (i + 1) % 4, k3 = (i + 2) % 4, k4 = (i + 3) % 4;
        const std::array<int, 4> ix{device::pixel(cx[k1]), device::pixel(cx[k2]), device::pixel(toward_x(k2, k4)),
                                    device::pixel(toward_x(k1, k3))};
        const std::array<int, 4> iy{device::pixel(cy[k1]), device::pixel(cy[k2]), device::pixel(toward_y(k2, k4)),
                                    device::pixel(toward_y(k1, k3))};
        xg::xgsetcol(base + shade[static_cast<std::size_t>(i)]);
        fill4(ix, iy);
    }
    // The face uses the same inner corners as the bevels, so they meet without a gap. With IRAISED
    // -1 the bevels are shaded as for 1 but the face is left as it was.
    if (IRAISED > 0) {
        std::array<int, 4> ix{}, iy{};
        for (int k = 0; k < 4; ++k) {
            ix[static_cast<std::size_t>(k)] = device::pixel(toward_x(k, (k + 2) % 4));
            iy[static_cast<std::size_t>(k)] = device::pixel(toward_y(k, (k + 2) % 4));
        }
        xg::xgsetcol(base + 3);
        fill4(ix, iy);
    }
}

void device::colfill(int N, rt::fmat<const double> PXY, int IC) {
    redraw.IREDRAW = 1;
    // Here 508 is entry 15 itself, whatever the map, while ddrbox adds the map's offset to it.
    const int K = IC == 508 ? 15 : IC + clmap.IBASE * clmap.KBASE;
    std::array<int, xg::kPolygonPoints> ix{}, iy{};
    // Points beyond the capacity of the arrays are dropped, so a larger polygon is drawn from its
    // first kPolygonPoints points.
    const int n = N < xg::kPolygonPoints ? N : xg::kPolygonPoints;
    for (int k = 1; k <= n; ++k) {
        ix[static_cast<std::size_t>(k - 1)] = pixel(PXY(1, k));
        iy[static_cast<std::size_t>(k - 1)] = pixel(PXY(2, k));
    }
    xg::xgsetcol(K);
    xg::xgdrfpoly(n, rt::fvec<const int>(ix.data(), n), rt::fvec<const int>(iy.data(), n));
}

// The pen moves to the first point, draws to each following one and returns to the start: three
// points give one move and three lines.
void device::monfill(int N, rt::fmat<const double> PXY) {
    redraw.IREDRAW = 1;
    if (N <= 0) return;
    xg::xgsetcol(0);
    plotw(PXY(1, 1), PXY(2, 1), 3);
    for (int k = 2; k <= N; ++k) plotw(PXY(1, k), PXY(2, k), 2);
    plotw(PXY(1, 1), PXY(2, 1), 2);
}

// Code 3 only moves the pen; code 2 draws from the stored pen position and then moves it. Other
// codes leave the pen alone. The pen in xgmovs is shared with dmove and dmovt, so setting a text
// position also changes where the next line starts.
void device::plotw(double X, double Y, int ICODE) {
    if (ICODE != 2 && ICODE != 3) return;
    const int x = pixel(X), y = pixel(Y);
    if (ICODE == 2) {
        xg::xgsetcol(0);
        xg::xgdrawl(xgmovs.IX, xgmovs.IY, x, y);
    }
    xgmovs.IX = x;
    xgmovs.IY = y;
}

// Changes only the stored pen position and sends nothing to the screen; dmovet adds the text
// position.
void device::dmove(double X, double Y) {
    xgmovs.IX = pixel(iscaler.XOFF + X * iscaler.SCALE);
    xgmovs.IY = pixel(iscaler.YOFF + Y * iscaler.SCALE);
}

void device::dmovet(double X, double Y) {
    dmove(X, Y);
    xg::xgsettl(xgmovs.IX, xgmovs.IY);
}

void device::dmovt(double FX, double FY) {
    xgmovs.IX = pixel(FX * wsize.WSIZE);
    xgmovs.IY = pixel(FY * wsize.WSIZE);
    xg::xgsettl(xgmovs.IX, xgmovs.IY);
}

void device::dtext(std::string_view TEXT, int N) {
    if (N > 80) N = 80;
    if (N <= 0) return;
    std::string s(TEXT.substr(0, static_cast<std::size_t>(N) < TEXT.size() ? static_cast<std::size_t>(N) : TEXT.size()));
    s.resize(static_cast<std::size_t>(N), ' ');
    xg::xgdrtxt(s, N);
}

void device::dfont(int IFONT) {
    std::string_view name;
    switch (IFONT) {
        case 4: name = "9x15"; break;
        case 5: name = "ent"; break;
        case 6: name = "vri-40"; break;
        case 7: name = "6x10"; break;
        default: return;
    }
    xg::xgfont(name, static_cast<int>(name.size()));
}

void device::dtcolor(int IC) { xg::xgsetcol(IC); }

// The integer division truncates: with WSIZE 450, IX1 = 10 gives 11 * 450 / 100 = 49 and IX2 = 90
// gives 400. dclipon clips to these four values, so this must run first.
void device::setwind(int IX1, int IY1, int IX2, int IY2) {
    const int W = pixel(wsize.WSIZE);
    viewport.IVIEW(1) = ((IX1 + 1) * W) / 100;
    viewport.IVIEW(2) = ((IY1 + 1) * W) / 100;
    viewport.IVIEW(3) = ((IX2 - 1) * W) / 100;
    viewport.IVIEW(4) = ((IY2 - 1) * W) / 100;
}

void device::dclipon() { xg::xgsetclip(viewport.IVIEW(1), viewport.IVIEW(2), viewport.IVIEW(3), viewport.IVIEW(4)); }

// For WSIZE 450 the rectangle reaches 599 by 450 pixels.
void device::dclipoff() {
    // The 4:3 rectangle of the drawing size, whatever the window's shape (1.333 in single precision).
    xg::xgsetclip(0, 0, pixel(static_cast<double>(1.333F) * wsize.WSIZE), pixel(wsize.WSIZE));
}

}  // namespace bostra
