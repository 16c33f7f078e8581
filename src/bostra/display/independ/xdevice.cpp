// The X window device: the window's opening and closing, the colour maps, boxes, buttons,
// polygons, lines, text, fonts and clipping, all through the X11 glue.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/wrfake/wrfake.hpp"
#include "ffld/card.hpp"
#include "graph_interf/xg.hpp"
#include "graph_interf/xg_additions.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A text as a fixed field of 80 characters, as the glue's open call takes its arguments.
std::string field80(std::string_view s) {
    std::string t(s.substr(0, 80));
    t.resize(80, ' ');
    return t;
}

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

void load(const Rgb* first, std::size_t n, int base) {
    if (!device::window_open()) return;
    for (std::size_t k = 0; k < n; ++k) {
        const Rgb& c = first[k];
        xg::xgsetcm(base + c.index, c.r, c.g, c.b);
    }
}

bool colour_display() { return machine.MACHINE == 1; }

// Percentage I of the drawing size in pixels (the product in double precision).
int pct(int I) { return device::pixel(I * wsize.WSIZE / 100); }

// Clips the segment (X0, Y0)-(X1, Y1) to the guard band around the window (Liang-Barsky);
// false when nothing of it is left.
bool guard_segment(double& X0, double& Y0, double& X1, double& Y1) {
    const double dx = X1 - X0, dy = Y1 - Y0;
    double t0 = 0, t1 = 1;
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{X0 + device::kGuardBand, device::kGuardBand - X0, Y0 + device::kGuardBand,
                                  device::kGuardBand - Y0};
    for (std::size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    const double x0 = X0, y0 = Y0;
    X0 = x0 + t0 * dx;
    Y0 = y0 + t0 * dy;
    X1 = x0 + t1 * dx;
    Y1 = y0 + t1 * dy;
    return true;
}

// The polygon of N points (PX, PY) clipped to the guard band around the window (Sutherland-
// Hodgman, one side of the band after the other); returns the number of points left.
template <std::size_t CAP>
int guard_polygon(int N, std::array<double, CAP>& PX, std::array<double, CAP>& PY) {
    std::array<double, CAP> qx{}, qy{};
    for (int side = 0; side < 4; ++side) {
        // Side 0: x >= -G, 1: x <= G, 2: y >= -G, 3: y <= G.
        const bool along_x = side < 2;
        const double sign = side % 2 == 0 ? 1 : -1;
        auto inside = [&](double x, double y) { return sign * (along_x ? x : y) >= -device::kGuardBand; };
        int m = 0;
        for (int k = 0; k < N && m + 2 <= static_cast<int>(CAP); ++k) {
            const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % N);
            const bool ina = inside(PX[a], PY[a]), inb = inside(PX[b], PY[b]);
            if (ina) {
                qx[static_cast<std::size_t>(m)] = PX[a];
                qy[static_cast<std::size_t>(m++)] = PY[a];
            }
            if (ina != inb) {
                const double ca = along_x ? PX[a] : PY[a], cb = along_x ? PX[b] : PY[b];
                const double t = (-sign * device::kGuardBand - ca) / (cb - ca);
                qx[static_cast<std::size_t>(m)] = PX[a] + t * (PX[b] - PX[a]);
                qy[static_cast<std::size_t>(m++)] = PY[a] + t * (PY[b] - PY[a]);
            }
        }
        N = m;
        PX = qx;
        PY = qy;
    }
    return N;
}

void fill4(const std::array<int, 4>& ix, const std::array<int, 4>& iy) {
    xg::xgdrfpoly(4, rt::fvec<const int>(ix.data(), 4), rt::fvec<const int>(iy.data(), 4));
}

}  // namespace

int device::pixel(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

namespace {

// The display named by "config.sys" (its node, screen 0), or empty for the environment's.
std::string node_display() {
    if (display.IDISP != 1) return {};
    const int L = ffld::lenstr(display.NODE.view(), 12);
    return std::string(display.NODE.view().substr(0, static_cast<std::size_t>(L))) + ":0";
}

}  // namespace

void opwind() {
    std::array<std::string, 5> a{field80("Trevan"), field80("-geometry"), field80("=600x450+10+10"), field80(""),
                                 field80("")};
    int narg = 3;
    if (display.IDISP == 1) {
        a[3] = field80("-display");
        a[4] = field80(node_display());
        narg = 5;
    }
    xg::xgopw(narg, a[0], a[1], a[2], a[3], a[4], field80(""));
    cxwind.IOPEN = 1;
    wsize.WSIZE = 450;
    iscale.ISCALE(1) = 450;
    iscale.ISCALE(2) = 450;
    colormap(1);
    // The background, on the screen only.
    device::ddrbox(0, 0, 133, 100, 508);
}

bool screen_ready() {
    if (cstart1.NODISP == 0) {
        const std::string node = node_display();
        std::string name;
        const bool reached = xg::display_reachable(name, node.empty() ? nullptr : node.c_str());
        cstart1.NODISP = reached ? 1 : 2;
        if (!reached)
            rt::term_write((name.empty() ? std::string(" NO DISPLAY: DISPLAY IS NOT SET")
                                         : " NO DISPLAY: UNABLE TO OPEN DISPLAY '" + name + "'") +
                           " - PLOTS GO TO THEIR LASER= FILES ONLY, NOT TO THE SCREEN");
    }
    if (cstart1.NODISP == 1) return true;
    claser.IDEV(1) = 0;
    return false;
}

void take_window_size() {
    if (!device::window_open()) return;
    int W = 0, H = 0;
    xg::xgwinsize(W, H);
    if (H > 0) wsize.WSIZE = static_cast<double>(static_cast<float>(H));
    // A plot read from a deck leaves the screen alone.
    if (device::screen_on()) follow_window_size();
}

void closew() {
    if (cmode.MODE != 0 || claser.IDEV(1) != 1 || cxwind.IOPEN != 1) return;
    xg::xgflush();
    int pick = 0;
    menu_window_services().getcom(0, pick);
    xg::xgclosw();
    cxwind.IOPEN = 0;
}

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
    if (!window_open()) return;
    const int X1 = pct(IX1), Y1 = pct(IY1), X2 = pct(IX2), Y2 = pct(IY2);
    int K = IC == 508 ? 15 : std::abs(IC);
    if (!colour_display()) K = (IC == 508 || K == 1) ? 1 : 0;
    K += clmap.IBASE * clmap.KBASE;
    xg::xgsetcol(K);
    fill4({X1, X2, X2, X1}, {Y1, Y1, Y2, Y2});
    if (IC > 0 && IC != 508) {
        const std::array<int, 5> ix{X1, X2, X2, X1, X1};
        const std::array<int, 5> iy{Y1, Y1, Y2, Y2, Y1};
        xg::xgsetcol(0);
        xg::xgdrpoly(5, rt::fvec<const int>(ix.data(), 5), rt::fvec<const int>(iy.data(), 5));
    }
}

void ddrbut(int X1, int Y1, int X2, int Y2, int ICOL, int IRAISED) {
    device::record("ddrbut", {double(X1), double(Y1), double(X2), double(Y2), double(ICOL), double(IRAISED)});
    if (!device::window_open()) return;
    if (!colour_display()) {
        device::ddrbox(X1, Y1, X2, Y2, ICOL);
        return;
    }
    const double x1 = X1 * wsize.WSIZE / 100, y1 = Y1 * wsize.WSIZE / 100;
    const double x2 = X2 * wsize.WSIZE / 100, y2 = Y2 * wsize.WSIZE / 100;
    const std::array<double, 4> cx{x1, x2, x2, x1};
    const std::array<double, 4> cy{y1, y1, y2, y2};
    // Corner K moved toward corner L: 1/16 of the way in x, 1/8 in y.
    auto toward_x = [&](int k, int l) { return cx[k] + (cx[l] - cx[k]) / 16; };
    auto toward_y = [&](int k, int l) { return cy[k] + (cy[l] - cy[k]) / 8; };
    const int base = 5 * ICOL + 4;
    // Bevels bottom, right, top, left: dark below and right when lit from above (IRAISED 1).
    const bool lit = std::abs(IRAISED) == 1;
    const std::array<int, 4> shade = lit ? std::array<int, 4>{1, 2, 4, 5} : std::array<int, 4>{5, 4, 2, 1};
    for (int i = 0; i < 4; ++i) {
        const int k1 = i, k2 = (i + 1) % 4, k3 = (i + 2) % 4, k4 = (i + 3) % 4;
        const std::array<int, 4> ix{device::pixel(cx[k1]), device::pixel(cx[k2]), device::pixel(toward_x(k2, k4)),
                                    device::pixel(toward_x(k1, k3))};
        const std::array<int, 4> iy{device::pixel(cy[k1]), device::pixel(cy[k2]), device::pixel(toward_y(k2, k4)),
                                    device::pixel(toward_y(k1, k3))};
        xg::xgsetcol(base + shade[static_cast<std::size_t>(i)]);
        fill4(ix, iy);
    }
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
    if (!window_open()) return;
    redraw.IREDRAW = 1;
    const int K = IC == 508 ? 15 : IC + clmap.IBASE * clmap.KBASE;
    const int n0 = N < xg::kPolygonPoints ? N : xg::kPolygonPoints;
    if (n0 <= 0) return;
    constexpr std::size_t cap = 8 * xg::kPolygonPoints;
    std::array<double, cap> px{}, py{};
    for (int k = 1; k <= n0; ++k) {
        px[static_cast<std::size_t>(k - 1)] = PXY(1, k);
        py[static_cast<std::size_t>(k - 1)] = PXY(2, k);
    }
    // Far points are cut off in double precision: X keeps 16 bits of a coordinate.
    const int n = guard_polygon(n0, px, py);
    std::array<int, cap> ix{}, iy{};
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        ix[k] = pixel(px[k]);
        iy[k] = pixel(py[k]);
    }
    xg::xgsetcol(K);
    xg::xgdrfpoly(n, rt::fvec<const int>(ix.data(), n), rt::fvec<const int>(iy.data(), n));
}

void device::monfill(int N, rt::fmat<const double> PXY) {
    if (!window_open()) return;
    redraw.IREDRAW = 1;
    if (N <= 0) return;
    xg::xgsetcol(0);
    plotw(PXY(1, 1), PXY(2, 1), 3);
    for (int k = 2; k <= N; ++k) plotw(PXY(1, k), PXY(2, k), 2);
    plotw(PXY(1, 1), PXY(2, 1), 2);
}

void device::plotw(double X, double Y, int ICODE) {
    if (!window_open() || (ICODE != 2 && ICODE != 3)) return;
    if (ICODE == 2) {
        // The line in double precision, cut to the guard band before X sees it.
        double x0 = xgmovs.IX, y0 = xgmovs.IY, x1 = X, y1 = Y;
        if (guard_segment(x0, y0, x1, y1)) {
            xg::xgsetcol(0);
            xg::xgdrawl(pixel(x0), pixel(y0), pixel(x1), pixel(y1));
        }
    }
    xgmovs.IX = pixel(X);
    xgmovs.IY = pixel(Y);
}

void device::dmove(double X, double Y) {
    if (!window_open()) return;
    xgmovs.IX = pixel(iscaler.XOFF + X * iscaler.SCALE);
    xgmovs.IY = pixel(iscaler.YOFF + Y * iscaler.SCALE);
}

void device::dmovet(double X, double Y) {
    if (!window_open()) return;
    dmove(X, Y);
    xg::xgsettl(xgmovs.IX, xgmovs.IY);
}

void device::dmovt(double FX, double FY) {
    if (!window_open()) return;
    xgmovs.IX = pixel(FX * wsize.WSIZE);
    xgmovs.IY = pixel(FY * wsize.WSIZE);
    xg::xgsettl(xgmovs.IX, xgmovs.IY);
}

void device::dtext(std::string_view TEXT, int N) {
    if (!window_open()) return;
    if (N > 80) N = 80;
    if (N <= 0) return;
    std::string s(TEXT.substr(0, static_cast<std::size_t>(N) < TEXT.size() ? static_cast<std::size_t>(N) : TEXT.size()));
    s.resize(static_cast<std::size_t>(N), ' ');
    xg::xgdrtxt(s, N);
}

void device::dfont(int IFONT) {
    if (!window_open()) return;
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

void device::dtcolor(int IC) {
    if (window_open()) xg::xgsetcol(IC);
}

void device::setwind(int IX1, int IY1, int IX2, int IY2) {
    const int W = pixel(wsize.WSIZE);
    viewport.IVIEW(1) = ((IX1 + 1) * W) / 100;
    viewport.IVIEW(2) = ((IY1 + 1) * W) / 100;
    viewport.IVIEW(3) = ((IX2 - 1) * W) / 100;
    viewport.IVIEW(4) = ((IY2 - 1) * W) / 100;
}

void device::dclipon() {
    if (window_open()) xg::xgsetclip(viewport.IVIEW(1), viewport.IVIEW(2), viewport.IVIEW(3), viewport.IVIEW(4));
}

void device::dclipoff() {
    if (!window_open()) return;
    // The 4:3 rectangle of the drawing size, whatever the window's shape (1.333 in single precision).
    xg::xgsetclip(0, 0, pixel(static_cast<double>(1.333F) * wsize.WSIZE), pixel(wsize.WSIZE));
}

void device::dflush() {
    if (window_open()) xg::xgflush();
}

namespace {

// The shifted characters of the digits 0 to 9.
constexpr std::array<int, 10> kShiftedDigits{41, 33, 64, 35, 36, 37, 94, 38, 42, 40};

// The plot area handed to the save and restore of the window: 0 to 100 percent across, 18 to 93
// percent up, in whole pixels.
std::array<int, 4> saved_area() {
    const int W = device::pixel(wsize.WSIZE);
    return {0, (18 * W) / 100, W, (93 * W) / 100};
}

}  // namespace

void dsave() {
    if (!device::window_open()) return;
    const auto a = saved_area();
    xgsave(a[0], a[1], a[2], a[3]);
}

void drest() {
    if (!device::window_open()) return;
    const auto a = saved_area();
    xgrest(a[0], a[1], a[2], a[3]);
}

void mculoc(std::array<int, 2>& IXY) {
    if (!device::window_open()) return;
    xg::xgmouse(iscale.ISCALE(1), iscale.ISCALE(2));
    for (int i = 1; i <= 2; ++i)
        IXY[static_cast<std::size_t>(i - 1)] =
            static_cast<int>(100 * static_cast<double>(static_cast<float>(iscale.ISCALE(i))) / wsize.WSIZE);
}

int iascii(int KEYSYM, int ISTATE) {
    // The shift keys toggle the shift state.
    if (KEYSYM == 65505 || KEYSYM == 65506) {
        if (ISTATE == 0) ciascii.ISHIFT = 1;
        if (ISTATE == 1) ciascii.ISHIFT = 0;
    }
    if (ciascii.ISHIFT != 1) {
        if (KEYSYM == 65293) return 13;  // Return
        if (KEYSYM == 65288) return 8;   // BackSpace
        return KEYSYM;
    }
    // The shifted characters of a US keyboard, by the low 8 bits of the key symbol.
    const int low = KEYSYM & 0xFF;
    if (low == 32) return KEYSYM;
    if (low >= 48 && low <= 57) return kShiftedDigits[static_cast<std::size_t>(low - 48)];
    switch (low) {
        case 45: return 95;
        case 61: return 43;
        case 91: return 123;
        case 93: return 125;
        case 59: return 58;
        case 44: return 60;
        case 46: return 62;
        case 47: return 63;
        default: break;
    }
    return (KEYSYM >= 97 && KEYSYM <= 122) ? KEYSYM - 32 : KEYSYM;
}

void clrwind() {
    if (!device::window_open()) return;
    redraw.IREDRAW = 1;
    xg::xgsetcol(7);
    xg::xgclear();
}

void disable() {}

}  // namespace bostra
