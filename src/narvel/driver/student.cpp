// narvel's keyword loop (student).
#include <array>
#include <string>
#include <vector>

#include "ffld/card.hpp"
#include "ffld/narvel_cards.hpp"
#include "ffld/readers.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Looked up in this order: when several stand on one card, the latest here wins.
constexpr std::array<std::string_view, 6> kKeywords = {"MESH", "TWODIM", "TRIDIM", "REFINE", "ADAPT", "SOLVE"};

bool on_card(std::string_view keyword) {
    int nhits = 0, next = 0;
    ffld::findop(keyword, nhits, next);
    return nhits > 0;
}

std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& t : items) s += (s.empty() ? "" : ", ") + t;
    return s;
}

// True when every field of the card is a keyword, an option of choice ICHOICE or one of the
// values that option takes. Otherwise names the fields that nothing takes with what the card
// may hold, and its place (the card is refused).
bool card_taken(int ICHOICE, bool keyword) {
    const UntakenFields u = untaken_fields(kKeywords, picture_options(ICHOICE));
    if (u.empty()) return true;
    const std::string name(kKeywords[static_cast<std::size_t>(ICHOICE - 1)]);
    const char* plural = u.words.size() > 1 ? "S " : " ";
    if (!u.words.empty())
        rt::term_write(keyword ? " *** UNKNOWN OPTION" + std::string(plural) + joined(u.words) + " OF " + name + " ***"
                               : " *** UNKNOWN KEYWORD" + std::string(plural) + joined(u.words) + " ***");
    if (!u.values.empty())
        rt::term_write(" *** " + std::string(u.values.size() > 1 ? "VALUES" : "A VALUE") + " OF NO OPTION: " +
                       joined(u.values) + " ***");
    if (!keyword) rt::term_write(" THE KEYWORDS: MESH TWODIM TRIDIM SOLVE REFINE ADAPT END");
    rt::term_write(" THE OPTIONS OF " + name + ":" + option_names(picture_options(ICHOICE)) +
                   (keyword ? "" : " (A CARD WITHOUT A KEYWORD REPEATS " + name + ")"));
    refused_card();
    return false;
}

}  // namespace

void student() {
    auto& st = student_state;
    for (;;) {
        rt::term_write("");
        rt::term_write("DISPLAY MESH               :    MESH");
        rt::term_write("DISPLAY MAP OF SOLUTION    :  TWODIM");
        rt::term_write("DISPLAY 3D PERSP.          :  TRIDIM");
        rt::term_write("SOLVE the problem          :   SOLVE");
        rt::term_write("MESH refinement            :  REFINE");
        rt::term_write("ADAPT                      :   ADAPT");
        if (st.IFIRST != 100) {
            st.IFIRST = 100;
            st.ICHOICE = 1;
        }
        // One card from the terminal, read again while it has a field error.
        int ierr = 0;
        do {
            int in = ffld::narvel::cdebug.ITERM;
            read_menu_card(in, ierr);
        } while (ierr == 1);
        int choice = st.ICHOICE;
        bool keyword = false;
        for (int k = 1; k <= 6; ++k)
            if (on_card(kKeywords[static_cast<std::size_t>(k - 1)])) choice = k, keyword = true;
        if (on_card("END")) {
            if (ending_card_alone("END")) return;
            continue;
        }
        // A card without a keyword repeats the previous choice with its options; a word or
        // value that nothing takes refuses the card: nothing runs.
        if (!card_taken(choice, keyword)) continue;
        if (choice <= 3 && !laser_name_fits()) continue;
        st.ICHOICE = choice;
        // A picture without a screen says what to do and the loop goes on.
        if (st.ICHOICE >= 1 && st.ICHOICE <= 3 && !screen_ready()) continue;
        const CommandCard card = command_card();
        switch (st.ICHOICE) {
            case 1: meshdisp(); break;
            case 2: mapcnc(); break;
            case 3: mapc3d(); break;
            case 4: mesh(); break;
            case 5: adapt(); break;
            case 6: solve1(); break;
            default: break;
        }
        end_if_not_done(card);
    }
}

}  // namespace narvel
