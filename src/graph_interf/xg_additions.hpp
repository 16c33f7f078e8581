// Additions to the glue: colour selection with the intensities of the call ignored and the
// position of the next mouse-button press (narvel's window layer), and the window's present
// size (bostra's plots).
#pragma once

#include <string>

namespace xg {

// Whether the display the window would be opened on (DISPLAY_NAME, or DISPLAY when it is
// null) can be reached now: it is opened and closed again. NAME gets the display's name as X
// names it (empty when DISPLAY_NAME is null and DISPLAY is not set).
bool display_reachable(std::string& name, const char* display_name = nullptr);

// Colour INDEX becomes the drawing colour, as xgsetcol does; the intensities are ignored.
void xgsendcol(const int& index, const int& ir, const int& ib, const int& ig);
void xg_send_color(int index, int ir, int ig, int ib);

// Drops every mouse-button press already queued for the window, waits for the next one and
// returns its position, y measured from the bottom of the window. Without an open window the
// run ends (status 1).
void xmousepos(int& imx, int& imy);

// The window's width and height in pixels as the server has them now, resizes that no event
// has reported yet included (a round trip); the glue takes them for its own. Both 0 without an
// open window.
void xgwinsize(int& width, int& height);

}  // namespace xg
