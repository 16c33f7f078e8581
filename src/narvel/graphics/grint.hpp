// The window layer: up to ten numbered windows (0..9), each a viewport on the screen (the X
// window "Trevan", or a raster of the window's size when the marker file "T4014" exists, on
// which nothing is drawn), on an auxiliary device, or on the PostScript page; a screen window can
// in addition echo its figures into the PostScript file. The drawing primitives send each
// figure to every device of the current window.
//
// Device units: X pixels or raster points (origin bottom left, y upwards) on the screen,
// inches on the page (10 by 8). A window maps world coordinates (x, y) to device units
// (OX + SX x, OY + SY y) while its scaling flag is on.
//
// Errors print "GRAPHICS ERROR : " and a reason and end the run with status 1; warnings are
// counted, and the 100th ends the run.
#pragma once

#include <array>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

inline constexpr int kWindows = 10;

// Screen modes (rastcom.MODE).
inline constexpr int kModeRaster = 1000;
inline constexpr int kModeX11 = 1001;

// Device kinds of a window.
inline constexpr int kKindClosed = -1;
inline constexpr int kKindScreen = 0;
inline constexpr int kKindAux = 1;
inline constexpr int kKindPage = 2;

// Error codes of wverr and warning codes of wvwarn.
inline constexpr int kErrEndOfProgram = 0;
inline constexpr int kErrWindowNumber = 1;
inline constexpr int kErrInitialize = 2;
inline constexpr int kWarnClip = 0;
inline constexpr int kWarnWindowNumber = 1;
inline constexpr int kWarnFillSize = 2;

// Limits of the primitives.
inline constexpr int kMaxPolygon = 65;   // vertices of one polygon
inline constexpr int kMaxText = 99;      // characters of one screen text

// The X window the screen device opens (its width is the echo's 10 inches).
inline constexpr int kWindowWidth = 600;
inline constexpr int kWindowHeight = 480;
// Raster mode screen size: the raster stands in for the window, so that its PostScript echo
// is the same page as the window's (a larger raster would shrink the echo to a corner).
inline constexpr int kRasterWidth = kWindowWidth;
inline constexpr int kRasterHeight = kWindowHeight;

// One value per window, indexed by the window number 0..9.
template <class T>
struct PerWindow {
    std::array<T, kWindows> a{};
    T& operator()(long w) {
        FE2D_CHECK_INDEX("window", w, 0L, static_cast<long>(kWindows - 1));
        return a[static_cast<std::size_t>(w)];
    }
    const T& operator()(long w) const {
        FE2D_CHECK_INDEX("window", w, 0L, static_cast<long>(kWindows - 1));
        return a[static_cast<std::size_t>(w)];
    }
    void fill(const T& v) { a.fill(v); }
};

// Screen mode: 0 before the first screen window, then kModeRaster or kModeX11.
struct Rastcom {
    int MODE = 0;
};
inline Rastcom rastcom;

// Screen size in device units; IGRAF nonzero while screen graphics are open; size of the
// auxiliary device (never set).
struct Wvscrn {
    int NXSCR = 0;
    int NYSCR = 0;
    int IGRAF = 0;
    int NXAUX = 0;
    int NYAUX = 0;
};
inline Wvscrn wvscrn;

// The window table. IVX2/IVY2 hold the far corner of the viewport (not its size); ICUR is the
// current window number plus 1 (0 until a window has been selected).
struct Wvglob1 {
    int INITGR = 0;
    PerWindow<int> KIND;
    PerWindow<int> IVX1;
    PerWindow<int> IVY1;
    PerWindow<int> IVX2;
    PerWindow<int> IVY2;
    PerWindow<int> ISCAL;
    PerWindow<int> IPOST;
    int NPOST = 0;  // PostScript users: open page windows plus echoing windows
    int NSCRN = 0;  // open screen windows
    int NAUX = 0;   // openings of auxiliary windows
    int ICUR = 0;
};
inline Wvglob1 wvglob1;

// Scale and offset of each window (32-bit, as stored).
struct Wvglob2 {
    PerWindow<float> SX;
    PerWindow<float> SY;
    PerWindow<float> OX;
    PerWindow<float> OY;
};
inline Wvglob2 wvglob2;

// Warnings issued so far in the run.
struct Wvwar1 {
    int NWARN = 0;
};
inline Wvwar1 wvwar1;

// ---- Windows, devices and scaling ----

// Opens window IWIN on device KIND with the viewport VIEW = x1, y1, x2, y2 (far corner), and
// returns in VIEW the viewport taken. A far corner of x2 = 0 asks for the whole device.
// KIND < 0 only (re)initialises the bookkeeping. A window number outside 0..9 ends the run.
void openwind(int KIND, rt::fvec<int> VIEW, int IWIN);
// Makes IWIN the current window and sets its clipping on its devices.
void selwind(int IWIN);
// Closes window IWIN; closing the last screen window ends screen graphics (wvtext).
void closwind(int IWIN);
// Switches the PostScript echo of the current window on (IFLAG != 0) or off.
void setpost(int IFLAG);
// Fills the whole viewport of the current window with colour ICOL.
void clrwind(int ICOL);
// World window xmin, ymin, xmax, ymax of the current window; scaling on.
void newscale(rt::fvec<const double> RANGE);
// Scaling flag of the current window.
void scaleon(int IFLAG);
// Sets up the screen device (the X window, or the raster).
void wvgrph();
// Loads the window layer's colour table into the X window.
void initcm();
// Screen clip rectangle (X mode only).
void wvsccl(rt::fvec<const int> ICLIP);
// Ends screen graphics: in X mode waits for a key, a button, an exposure or a resize of the
// window; prints "Graphics closed".
void wvtext();
// Closes every window, prints the error report and ends the run with status 1.
[[noreturn]] void wverr(int ICODE);
// Counts a warning; the 100th of the run prints its report and ends the run (wverr).
void wvwarn(int ICODE);
// Nothing to do: drawing reaches the devices as it is made.
void flushx();

// ---- Drawing (coordinates in the current window's units) ----

void drawline(double X1, double Y1, double X2, double Y2, int ICOL);
// Polygon XY(1..2, 1..N); screen fill ICOL2, page fill ICOL1 (none when negative), with an
// outline where the two differ. At most 65 vertices are used.
void fillpoly(int N, rt::fmat<const double> XY, int ICOL1, int ICOL2);
// Polygon outline in ICOL on the screen, in black on the page.
void drawpoly(int N, rt::fmat<const double> XY, int ICOL);
// The first NCH characters of TEXT from (X, Y); SIZE >= 1 gives the larger PostScript font.
void symbol(double X, double Y, double SIZE, std::string_view TEXT, double ANGLE, int NCH, int ICOL);

// Screen halves, in device units; they draw only in X mode.
void wvscdl(int IX1, int IY1, int IX2, int IY2, int ICOL);
void wvscfp(int N, rt::fmat<const int> IXY, int ICOLF, int ICOLB);
void wvscte(int IX, int IY, int ISIZE, std::string_view TEXT, int IANG, int NCH, int ICOL);
void wvscpx(int IX, int IY, int ICOL);

}  // namespace narvel
