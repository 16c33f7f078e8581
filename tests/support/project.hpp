// Test support: bostra's command input as the program runs it (its profile, its window
// services, fresh blocks), a temporary project directory and a scripted terminal. Tests that
// include this link bostra_run_state and bostra_window.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bostra/menus/run_state/profile.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/cards.hpp"
#include "ffld/card.hpp"
#include "ffld/eval_store.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace test {

// bostra's command input as the program runs it: its profile and its window services.
inline void reset_ffld_blocks() {
    bostra::install_profile();
    rt::crunfail = {};
    ffld::iodati = {};
    ffld::iodata = {};
    ffld::iodatc = {};
    ffld::ctitle = {};
    ffld::errcomc = {};
    ffld::clasterr = {};
    ffld::chelp = {};
    ffld::cinout = {};
    ffld::cflnam = {};
    ffld::cpname = {};
    ffld::cdecks = {};
    ffld::cbinrec = {};
    ffld::cinclude = {};
    ffld::clac1c = {};
    ffld::ccard = {};
    ffld::crawcard = {};
    ffld::ccardtaken = {};
    ffld::cerrcount = {};
    bostra::cmode = {};
    bostra::cinput = {};
    bostra::cbuftext = {};
    bostra::redraw2 = {};
    ffld::window_services() = {};
    ffld::eval_services() = {};
    bostra::install_window_services();
}

// Splits LINE and parses its fields into a fresh card, as the reader does for one line.
inline int parse_card(const std::string& line) {
    // A card made here is no card of a file.
    ffld::ccard = {};
    ffld::ccardtaken = {};
    // A new card holds no values taken from the one before (as the reader's new card does not).
    ffld::ccardvalues = {};
    ffld::iodati.MAXFLD = 30;
    ffld::iodati.NFIELD = 0;
    ffld::clear_fields(30);
    ffld::CardLine card(line);
    std::array<int, 40> ibeg{}, iend{};
    int nf = 0, last = 0;
    ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
    return ffld::parse_line_fields(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf);
}

// Reads the next card as the level above reads the command that leads to the level under test
// (menu MENU), and takes its first word as that level takes its command, so that no word of
// the card is left that nothing took. Returns the reader's IERR.
inline int read_command(int MENU, std::string_view COMMAND) {
    int ierr = 0;
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, MENU, ierr);
    ffld::note_searched(COMMAND);
    return ierr;
}

// A project directory with the folders bostra needs, opened as project NAME; commands
// come from the deck text DECK.
struct Project : TempDir {
    explicit Project(const std::string& name = "case1", const std::string& deck = "") {
        std::filesystem::create_directories("decks");
        std::filesystem::create_directories("DECKS");
        std::filesystem::create_directories("data");
        reset_ffld_blocks();
        write_file("decks/" + name + ".com", deck);
        parse_card(name);
        ffld::opfil();
    }
    ~Project() { rt::units().close_all(); }
};

// A fake standing in for a routine that reads its options from the current card takes every
// field of it, as the routine takes its own.
inline void take_card() {
    for (int i = 1; i <= ffld::iodati.NFIELD && i <= ffld::kFieldSlots; ++i) ffld::take_field(i);
}

// MENU mode's command lines typed into the menu window: each line the reader wants from the
// terminal is the next of LINES; when they have run out, the run ends (" NO WINDOW") as it does
// where no window is open. The window's two services are taken away again at the end.
struct WindowLines {
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::string current;
    explicit WindowLines(std::vector<std::string> LINES) : lines(std::move(LINES)) {
        ffld::window_services().getcom = [this](int, int&) {
            if (next >= lines.size()) rt::fail_run(" NO WINDOW");
            current = lines[next++];
        };
        ffld::window_services().typed_line = [this] { return current; };
    }
    WindowLines(const WindowLines&) = delete;
    WindowLines& operator=(const WindowLines&) = delete;
    ~WindowLines() {
        ffld::window_services().getcom.uninstall();
        ffld::window_services().typed_line.uninstall();
    }
};

inline std::string go_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "go\n";
    return s;
}

}  // namespace test
