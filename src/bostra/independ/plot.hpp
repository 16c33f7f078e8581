// The device-independent plot layer and its X window device: opening and closing the window,
// colour maps, the world-to-window scaling, boxes, buttons, text and marks, the wait for the
// next key or mouse button, and the repaint of the menu window after an exposure.
//
// Positions in window percentages run from 0 to 133 across and 0 to 100 up, in hundredths of
// the drawing size WSIZE (block wsize), y from the bottom. Every primitive draws on the X
// window while word 1 of claser is 1; the PostScript device (word 2) is not part of this
// build, so nothing is written to a PostScript file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/service.hpp"

namespace bostra {

// ---- The window, colour maps and scaling ----

// Opens the X window (600 x 450 at 10, 10; on the node of "config.sys" when one is named),
// sets WSIZE to 450, loads colour map 1 and fills the window with the background.
void opwind();
// Does nothing.
void enable();
// The world-to-pixel scaling of the world window cxmin in the scale mode of cscale (iscaler,
// iscale word 7, viewport); draws the frame of the plot.
void setscale();
// At the end of a COMMAND-mode run with the window on: waits for one key or click (getcom)
// and closes the window. In MENU mode it does nothing.
void closew();
// Makes colour map M current (0 the basic map with the button ramps, 1 and 2 the plot maps)
// and loads its colours into the X colour table.
void colormap(int M);

// ---- Drawing ----

// A filled box between the corners (X1, Y1) and (X2, Y2) in percentages, in colour |ICOL| of
// the current map; ICOL > 0 adds a black border; 508 is colour 15 without a border.
void mdrbox(int X1, int Y1, int X2, int Y2, int ICOL);
// A menu button with bevels in ramp ICOL (1 to 6) of map 0: IRAISED 1 lit from above, other
// values from below; IRAISED <= 0 leaves the face undrawn. A plain box on a monochrome display.
void ddrbut(int X1, int Y1, int X2, int Y2, int ICOL, int IRAISED);
// The text position, in whole percentages.
void mmovt(int IX, int IY);
// Draws the first LEN characters of TEXT (blank-padded) at the text position.
void mtext(std::string_view TEXT, int LEN);
// Selects font IFONT (4 is the menu window's font; 1 to 3 keep the font loaded last).
void mfont(int IFONT);
// The text colour: entry ICOL of the colour table (not relative to the map).
void mtcolor(int ICOL);
// A filled square of side SIZE / SCALE / 2 world units centred at the world point (X, Y).
void mmark(double X, double Y, int SIZE, int ICOL);
// Saves the window before a help display covers it (nothing to save in this build).
void dsave();

// ---- Events and repaint ----

// Waits for the next key press or mouse-button release of the X window. A key gives KIND 1
// and its character; a released button KIND 0, its pixel position POS (y from the bottom)
// and the character 104 minus the button number ('g', 'f', 'e' for buttons 1, 2, 3). A
// resize sets WSIZE to the new height; an exposure in MENU mode repaints the window.
void mlocat(int& KIND, char& ICHAR, std::array<int, 2>& POS);
// Repaints the whole menu window: background, command area with its four lines, menu column,
// and the menu of iwindo word 4.
void redraws();

// The menu window's routines the plot layer calls: the repaint draws the current menu, and
// closew waits for the last key or click through getcom. The menu window installs them.
struct MenuWindowServices {
    rt::Service<void(int MENU)> drmenu{"bostra::menu_window_services().drmenu"};
    rt::Service<void(int MENU, int& PICK)> getcom{"bostra::menu_window_services().getcom"};

    template <class F>
    void each(F&& f) {
        f(drmenu), f(getcom);
    }
};
inline MenuWindowServices cmenu_window_services;
inline MenuWindowServices& menu_window_services() { return cmenu_window_services; }

// ---- Recording ----

// One call of the plot layer as its caller made it: the routine, its numeric arguments in
// order, and for mtext the characters drawn.
struct PlotCall {
    std::string name;
    std::vector<double> args;
    std::string text;
};

// While ON, every call of colormap, mdrbox, ddrbut, mmovt, mtext, mfont, mtcolor and mmark
// is appended to CALLS, whatever devices are on: what a routine asks of the plot layer can be
// read back without a display.
struct Cplotrec {
    bool on = false;
    std::vector<PlotCall> calls;
};
inline Cplotrec cplotrec;

}  // namespace bostra
