// Test support: bostra's command input as the program runs it (its profile, its window
// services, fresh blocks), a temporary project directory and a scripted terminal. Tests that
// include this link bostra_run_state and bostra_window.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "bostra/menus/run_state/profile.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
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
    ffld::iodati.MAXFLD = 30;
    ffld::iodati.NFIELD = 0;
    ffld::clear_fields(30);
    ffld::CardLine card(line);
    std::array<int, 40> ibeg{}, iend{};
    int nf = 0, last = 0;
    ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
    return ffld::parse_line_fields(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf);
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

inline std::string go_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "go\n";
    return s;
}

}  // namespace test
