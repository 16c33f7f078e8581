// title_block: the title block of a plot without its stamp, shared by every mdrtit.
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/units.hpp"

namespace bostra {

namespace {

// The program's mark in the title block.
constexpr std::string_view kTitleMark = " BOSTRA ";

}  // namespace

int title_block() {
    mfont(3);
    const int map = clmap.MAP;
    colormap(0);
    mtcolor(kColourBlack);
    mmovt(2, 95);
    mtext("PROJECT: " + ffld::cpname.PNAME.str(), 17);
    mdrbox(45, 94, 99, 99, machine.MACHINE == 1 ? -12 : -1);
    // The title is drawn once; credraw keeps it for a repaint.
    const int L = ffld::lenstr(ffld::ctitle.TITLE.view(), 80);
    credraw.TITLE = ffld::ctitle.TITLE;
    ffld::ctitle.TITLE = "";
    mtcolor(kColourBlack);
    mmovt(50, 95);
    mtext(credraw.TITLE.view(), L);
    mmovt(110, 95);
    mtext(kTitleMark, 8);
    return map;
}

}  // namespace bostra
