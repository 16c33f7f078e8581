// The wait for the next key or mouse button of the X window, and the repaint of the menu
// window after an exposure.
#include <array>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "ffld/card.hpp"
#include "graph_interf/xg.hpp"

namespace bostra {

void mlocat(int& KIND, char& ICHAR, std::array<int, 2>& POS) {
    redraw.IREDRAW = 0;
    redraw2.IREDRAW = 0;
    for (;;) {
        int ev = 0, code = 0, x = 0, y = 0;
        xg::xgnxtev(ev, code, x, y);
        switch (ev) {
            case xg::kConfigure:
                // The drawing size follows the window's height, and so does the clip; the
                // exposure that follows repaints.
                wsize.WSIZE = static_cast<double>(static_cast<float>(y));
                follow_window_size();
                break;
            case xg::kExpose:
                // The menu window is repainted also before a problem is chosen.
                if (menu_mode()) redraws();
                break;
            case xg::kKeyPress:
                ICHAR = static_cast<char>(code & 0xFF);
                KIND = 1;
                return;
            case xg::kButtonRelease:
                POS = {x, y};
                // 'g', 'f', 'e' for buttons 1, 2, 3, whatever modifier keys are held.
                ICHAR = static_cast<char>(((104 - code) % 256 + 256) % 256);
                KIND = 0;
                return;
            default: break;  // button presses and graphics exposures
        }
    }
}

void follow_window_size() {
    // The clip rectangle of the old size would cut off what lies beyond it. (The window is
    // created with X's default bit gravity, which forgets its contents at a resize: the server
    // then exposes it whole, and the repaint of an exposure lays the menu window out again.)
    device::dclipoff();
}

void redraws() {
    const int K = machine.MACHINE == 1 ? 12 : 1;
    colormap(0);
    mdrbox(0, 0, 133, 100, K);
    mdrbox(0, 2, 100, 17, 1);
    mfont(2);
    for (int i = 1; i <= 4; ++i) {
        mmovt(5, 3 * i + 2);
        mtext(cinput.LINE(i).view(), cinput.LLEN(i));
    }
    mtcolor(kColourBlack);
    mdrbox(100, 2, kMenuWindowEdge, 100, -K);
    if (cmode.IPROB != 0) {
        // The title and legend of the last plot (mdrtit keeps the title again).
        ffld::ctitle.TITLE = credraw.TITLE;
        menu_window_services().mdrtit();
        clegend.NLEG = credraw.NLEG;
        menu_window_services().legend();
    }
    const int menu = iwindo.IWIN(4);
    iwindo.IWIN(4) = 0;
    menu_window_services().drmenu(menu);
    mrest();
}

void mrest() {}

}  // namespace bostra
