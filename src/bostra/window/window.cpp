#include "bostra/window/window.hpp"

#include "bostra/commons/window_blocks.hpp"
#include "bostra/independ/plot.hpp"
#include "ffld/services.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void getcom(int /*MENU*/, float* /*XY*/) {
    if (!menu_mode()) return;
    // The menu window is not part of this build: MENU mode cannot take a command line.
    rt::fail_run(" *** THE MENU WINDOW IS NOT AVAILABLE IN THIS BUILD");
}

// No window exists yet: the menu and the input lines have nowhere to be drawn.
void drmenu(int /*MENU*/) {}
void viewline(int /*K*/, std::string_view /*TEXT*/) {}

void xghelp(std::string_view /*TOPIC*/, int /*N*/) {
    rt::term_write("IN FAKE XGHELP");
    rt::halt_go(" HELP - type go to continue, anything else ends the run");
}

void install_window_services() {
    auto& w = ffld::window_services();
    w.getcom = getcom;
    w.drmenu = drmenu;
    w.viewline = viewline;
    w.xghelp = xghelp;
    w.dsave = dsave;
    w.mtext = mtext;
    w.mmovt = mmovt;
    w.mdrbox = mdrbox;
    w.mfont = mfont;
    w.mtcolor = mtcolor;
}

}  // namespace bostra
