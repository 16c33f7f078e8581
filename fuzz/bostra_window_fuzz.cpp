// bostra's menu window as the command line: MENU mode with the window drawn, then command
// lines read through the card reader while a menu of the table is shown, each assembled by
// getcom from the keys, button clicks, resizes and exposures of the input (see xg_events.hpp)
// and then split and converted as any card. The first byte chooses the menu (0 to 71, the
// table's and some beyond it), the second the depth of the menu path (bits 0 and 1) and a
// monochrome display (bit 2); the rest are the events. Every input must give lines, messages or a stop of
// the run, never a fault.
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/window/menu_table.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/reader.hpp"
#include "support.hpp"
#include "xg_events.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    bostra::cident = {};
    bostra::cplotrec = {};
    bostra::menu_window_services() = {};
    bostra::install_window_services();
    rt::TerminalRedirect term("FZ\n" + fuzz::go_lines(6));
    fuzz::run([&] {
        {
            rt::TerminalRedirect quiet;
            bostra::blkmen();
            bostra::cusmen();
        }
        test::parse_card("fz");
        ffld::opfil();
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::cmode.MODE = 1;
        bostra::machine.MACHINE = (data[1] & 4) != 0 ? 0 : 1;
        bostra::wsize.WSIZE = 450;
        bostra::cxmin = {0, 1, 0, 1};
        bostra::iwindo.IWIN(2) = 1;
        bostra::iwindo.IWIN(4) = 0;
        bostra::claser.IDEV(1) = 1;
        bostra::opwind();
        bostra::enable();
        bostra::setscale();
        bostra::drwind();
        const int menu = data[0] % 72;
        ffld::iodati.INDENT = 1 + 3 * (data[1] & 3);
        fuzz::set_events(std::span<const std::uint8_t>(data + 2, size - 2));
        for (int line = 0; line < 64; ++line) {
            int ierr = 0;
            ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, menu, ierr);
        }
    });
    return 0;
}
