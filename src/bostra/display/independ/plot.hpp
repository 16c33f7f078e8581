// The device-independent plot layer and its X window device: the start and end of a plot,
// opening and closing the window, colour maps, the world-to-window scaling, and the drawing
// primitives (boxes, polygons, lines, moves, text, numbers, marks, clipping), the wait for the
// next key or mouse button, and the repaint of the menu window after an exposure.
//
// Coordinates: world points are those of the plotted mesh or curve, mapped by setscale into
// the frame of the plot; window percentages run from 0 to 133 across and 0 to 100 up, in
// hundredths of the drawing size WSIZE (block wsize), y from the bottom; pixels have their
// origin at the bottom left.
//
// Every primitive hands its figure first to the X window while word 1 of claser is on, then to
// the PostScript file print/<name> while word 2 is on (a plot with LASER=<name>); a device
// that is off is skipped. The life of a plot: set cxmin and cscale, start1, draw, endpl.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

// ---- Start and end of a plot ----

// Starts a plot: reads LASER= from the current card (the PostScript device), turns the screen
// on when the card came from the terminal, opens the window at the first such plot of a
// COMMAND-mode run (when its display can be opened: screen_ready), then scales and draws the
// frame (setscale). quenby's version opens a window at every such plot.
void start1();
// Ends a plot: finishes and closes the PostScript file; in COMMAND mode with the screen on it
// writes " endpl: do not close window" (the window stays open until the end of the run).
// quenby's version closes the plot's window instead (closew).
void endpl();
// What every version of start1 does first: the PostScript device from LASER= (inqlsr), and
// the screen device on when the current input is the terminal.
void plot_devices();

// ---- The window, colour maps and scaling ----

// Opens the X window (600 x 450 at 10, 10; on the node of "config.sys" when one is named),
// sets WSIZE to 450, loads colour map 1 and fills the window with the background.
void opwind();
// Whether the window of a plot typed at the terminal in COMMAND mode can be opened. The
// display opwind would open is tried at the first such plot of the run; when it cannot be
// opened, one line on the terminal names it, and this plot and every later one turn the
// screen off (claser word 1): nothing is drawn or waited for on the screen, a PostScript file
// is written as from a deck, and the run goes on with its status unchanged.
bool screen_ready();
// WSIZE becomes the open window's present height (a resize the user made since the last plot
// included, whether or not an event has reported it), and with the screen on the clip
// rectangle follows it (follow_window_size), so that the plot is drawn whole at that size.
// Without an open window nothing changes. Every version of start1 calls it before the scaling.
void take_window_size();
// After WSIZE changed: the screen's clip rectangle becomes the 4:3 rectangle of the new
// drawing size (a clip left at the old size would cut off what lies beyond it).
void follow_window_size();
// Do nothing.
void enable();
void disable();
// The world-to-pixel scaling of the world window cxmin in the scale mode of cscale (iscaler,
// iscale word 7, viewport, and lscale for the PostScript page); starts the PostScript file
// when that device is on, and draws the frame of the plot. Mode 4 (the whole window, no
// frame, no file) ends after the scaling.
void setscale();
// World points XY(1..2, 1..N) to pixels PXY(1..2, 1..N) with the scales SX and SY.
void scaleco(int N, rt::fmat<const double> XY, rt::fmat<double> PXY);
// At the end of a COMMAND-mode run with the window on: waits for one key or click (getcom)
// and closes the window. In MENU mode, or with no window open, it does nothing.
void closew();
// Makes colour map M current (0 the basic map with the button ramps, 1 and 2 the plot maps)
// and loads its colours into the X colour table.
void colormap(int M);

// ---- Drawing ----
//
// Colour codes: on the screen a box or fill code is relative to the loaded colour map (508 the
// background colour 15); in the PostScript file a code K >= 1 is the grey 1 - (K-1)/(L-1) with
// L = claser word 3 (the plot's number of levels). Lines are drawn in black on both.

// A filled box between the corners (X1, Y1) and (X2, Y2) in percentages, in colour |ICOL| of
// the current map; ICOL > 0 adds a black border; 508 is colour 15 without a border. In the
// file a box of ICOL > 0 is filled in grey ICOL and outlined; ICOL < 0 writes nothing.
void mdrbox(int X1, int Y1, int X2, int Y2, int ICOL);
// A menu button with bevels in ramp ICOL (1 to 6) of map 0: IRAISED 1 lit from above, other
// values from below; IRAISED <= 0 leaves the face undrawn. A plain box on a monochrome display.
void ddrbut(int X1, int Y1, int X2, int Y2, int ICOL, int IRAISED);
// The text position, in whole percentages.
void mmovt(int IX, int IY);
// Draws the first LEN characters of TEXT (blank-padded) at the text position.
void mtext(std::string_view TEXT, int LEN);
// Selects font IFONT (4 is the menu window's font; on the screen 1 to 3 keep the font loaded
// last, in the file 1 is Times 12 points, 2 and 3 Times 15 points).
void mfont(int IFONT);
// The entries of the colour table that hold black and white (the first two of map 0).
inline constexpr int kColourBlack = 0;
inline constexpr int kColourWhite = 1;
// The text colour: entry ICOL of the colour table (not relative to the map).
void mtcolor(int ICOL);
// A filled square of side SIZE / SCALE / 2 world units centred at the world point (X, Y)
// (SIZE / 2 pixels wide on the screen), drawn with mfill.
void mmark(double X, double Y, int SIZE, int ICOL);
// The filled polygon of the N (at most 100) world points XY(1..2, 1..N) in colour IC, without
// an outline; a monochrome display only outlines it in black unless IC is 1. IC 0 is white in
// the PostScript file.
void mfill(int N, rt::fmat<const double> XY, int IC);
// The closed outline of the N (at most 100) world points XY(1..2, 1..N) in black; IC := 0.
void mpline(int N, rt::fmat<const double> XY, int& IC);
// The line from world point (X1, Y1) to (X2, Y2) in black; IC := 0 when the screen is on.
// With both devices on, the file holds it twice (as a closed path and as a move and a draw).
void mline(double X1, double Y1, double X2, double Y2, int& IC);
// The pen, or the pen and the text position, to the world point (X, Y).
void mmove(double X, double Y);
void mmovet(double X, double Y);
// The pen to the window percentage (IX, IY), and a line from the pen to (IX, IY).
void mmovea(int IX, int IY);
void mdrawa(int IX, int IY);
// The same at real percentages (the axes' ticks).
void mmovear(double X, double Y);
void mdrawar(double X, double Y);
// Draws the positive number N (at most nine digits) at the text position: as many characters
// as it has digits, one more for 9, 99, 999, ... (a leading blank).
void mnum(int N);
// Clips all following drawing to the viewport of the plot, and back to the whole window.
void clipon();
void clipoff();
// Hands the plot area (0 to 100 percent across, 18 to 93 up, in pixels) to the save of the
// window before a help display covers it, and to its restore (xgsave, xgrest: notices that
// wait for the terminal).
void dsave();
void drest();
// Clears the whole window in colour 7.
void clrwind();
// The pointer position in percentages (pixels in iscale words 1 and 2).
void mculoc(std::array<int, 2>& IXY);
// The character code of the key symbol KEYSYM: the shift keys toggle a shift state (ISTATE 0
// sets it, 1 clears it); shifted, digits and punctuation give their US-keyboard shifted
// characters and small letters capitals; unshifted, Return gives 13 and BackSpace 8.
int iascii(int KEYSYM, int ISTATE);

// ---- Events and repaint ----

// Waits for the next key press or mouse-button release of the X window. A key gives KIND 1
// and its character; a released button KIND 0, its pixel position POS (y from the bottom)
// and the character 104 minus the button number ('g', 'f', 'e' for buttons 1, 2, 3). A
// resize sets WSIZE to the new height, and the clip follows it (follow_window_size); an
// exposure in MENU mode repaints the window (X exposes the whole window after a resize).
void mlocat(int& KIND, char& ICHAR, std::array<int, 2>& POS);
// Repaints the whole menu window: background, command area with its four lines, menu column,
// once a problem is chosen the title block and the legend of the last plot again, and the
// menu of iwindo word 4.
void redraws();
// The last step of the repaint. The window is not restored from a saved copy (the glue keeps
// none; its restore is a notice that waits for the terminal), so it does nothing.
void mrest();

// The routines above the plot layer that it calls: the repaint draws the current menu, the
// title block and the legend again, and closew waits for the last key or click through getcom.
// The menu window installs drmenu and getcom, the plot helpers mdrtit and legend.
struct MenuWindowServices {
    rt::Service<void(int MENU)> drmenu{"bostra::menu_window_services().drmenu"};
    rt::Service<void(int MENU, int& PICK)> getcom{"bostra::menu_window_services().getcom"};
    rt::Service<void()> mdrtit{"bostra::menu_window_services().mdrtit"};
    rt::Service<void()> legend{"bostra::menu_window_services().legend"};

    template <class F>
    void each(F&& f) {
        f(drmenu), f(getcom), f(mdrtit), f(legend);
    }
};
inline MenuWindowServices cmenu_window_services;
inline MenuWindowServices& menu_window_services() { return cmenu_window_services; }

// ---- Recording ----

// One call of the plot layer as its caller made it: the routine, its numeric arguments in
// order, and for mtext and mnum the characters drawn.
struct PlotCall {
    std::string name;
    std::vector<double> args;
    std::string text;
};

// While ON, every call of colormap, ddrbut and the drawing primitives (mdrbox, mfill, mpline,
// mline, mmark, the moves and draws, mtext, mnum, mfont, mtcolor, clipon, clipoff) is appended
// to CALLS, whatever devices are on: what a routine asks of the plot layer can be read back
// without a display. A primitive that draws through another (mmark through mfill) is recorded
// once, as its caller called it.
struct Cplotrec {
    bool on = false;
    int depth = 0;  // primitives in progress
    std::vector<PlotCall> calls;
};
inline Cplotrec cplotrec;

}  // namespace bostra
