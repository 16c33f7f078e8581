// openwind: opens a window of the window layer on a device.
#include <algorithm>
#include <array>

#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

namespace {

// Every window closed, no echo, no users; the devices are not touched.
void initialise_layer() {
    auto& g = wvglob1;
    g.KIND.fill(kKindClosed);
    g.IPOST.fill(0);
    // Marks the layer as initialised, so that later calls of openwind keep the windows already
    // open.
    g.INITGR = 1;
    g.NPOST = 0;
    g.NSCRN = 0;
    g.NAUX = 0;
    wvscrn.IGRAF = 0;
}

}  // namespace

// A negative KIND only resets the layer and opens nothing. VIEW is both input and output: it
// returns the rectangle actually taken, which callers use for their layout.
void openwind(int KIND, rt::fvec<int> VIEW, int IWIN) {
    auto& g = wvglob1;
    if (g.INITGR != 1 || KIND < 0) initialise_layer();
    if (KIND < 0) return;
    if (IWIN < 0 || IWIN >= kWindows) wverr(kErrWindowNumber);
    // A window number in use is closed first, so reopening the same number needs no separate close
    // by the caller.
    if (g.KIND(IWIN) != kKindClosed) closwind(IWIN);

    int x1 = std::max(0, VIEW(1));
    int y1 = std::max(0, VIEW(2));
    int x2 = std::max(0, VIEW(3));
    int y2 = std::max(0, VIEW(4));
    switch (KIND) {
        case kKindPage:
            g.NPOST += 1;
            // A zero third word asks for the default size, whatever the fourth word holds.
            if (VIEW(3) == 0) {
                VIEW(3) = 10;
                VIEW(4) = 8;
            }
            // A page is limited to 10 by 8: a far corner of (12, 6) becomes (10, 6).
            x2 = std::min(VIEW(3), 10);
            y2 = std::min(VIEW(4), 8);
            if (g.NPOST == 1) wvopps();
            break;
        case kKindAux:
            g.NAUX += 1;
            if (VIEW(3) == 0) {
                x2 = wvscrn.NXAUX;
                y2 = wvscrn.NYAUX;
            } else {
                x2 = VIEW(3);
                y2 = VIEW(4);
            }
            x2 = std::min(x2, wvscrn.NXAUX);
            y2 = std::min(y2, wvscrn.NYAUX);
            break;
        case kKindScreen:
            g.NSCRN += 1;
            // The call is made when the count of screen windows reaches 1, before the screen size
            // is read for the limits below.
            if (g.NSCRN == 1) wvgrph();
            if (VIEW(3) == 0) {
                x2 = wvscrn.NXSCR;
                y2 = wvscrn.NYSCR;
            } else {
                x2 = VIEW(3);
                y2 = VIEW(4);
            }
            x2 = std::min(x2, wvscrn.NXSCR);
            y2 = std::min(y2, wvscrn.NYSCR);
            break;
        // Another kind keeps the requested rectangle, with negative coordinates raised to 0, and
        // is counted nowhere.
        default: break;
    }
    g.IVX1(IWIN) = x1;
    g.IVY1(IWIN) = y1;
    g.IVX2(IWIN) = x2;
    g.IVY2(IWIN) = y2;
    VIEW(1) = x1;
    VIEW(2) = y1;
    VIEW(3) = x2;
    VIEW(4) = y2;
    g.KIND(IWIN) = KIND;

    // newscale receives no window number, so the new window has to be selected first.
    selwind(IWIN);
    // A new window starts with the world window (0, 0)-(1, 1) and scaling off.
    static constexpr std::array<double, 4> kRange{0.0, 0.0, 1.0, 1.0};
    newscale(rt::fvec<const double>(kRange.data(), 4));
    // Cleared after newscale, so that scaling is off whatever that call left in this word.
    g.ISCAL(IWIN) = 0;

    if (KIND == kKindScreen && points::marker_exists("LASER")) setpost(1);
}

}  // namespace narvel
