// narvel's keyword loop (student).
#include <array>
#include <span>
#include <string_view>

#include "ffld/cards.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/picture_cards.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using picturecards::keyword_card_words;
using picturecards::kKeywords;
using picturecards::loop_options;

// Looked up in this order: when several stand on one card, the latest here wins.
constexpr std::array<std::string_view, 6> kLookupOrder = {"MESH", "TWODIM", "TRIDIM", "REFINE", "ADAPT", "SOLVE"};

constexpr ffld::CardShape loop_card(std::string_view NAME, int ICHOICE) {
    return ffld::CardShape{.OPTIONS = kKeywords, .MORE = loop_options(ICHOICE), .NAME = NAME, .UNTAKEN_WORDS = keyword_card_words};
}
constexpr ffld::CardShape kLoopCards[] = {loop_card("MESH", 1),   loop_card("TWODIM", 2), loop_card("TRIDIM", 3),
                                          loop_card("REFINE", 4), loop_card("ADAPT", 5),  loop_card("SOLVE", 6)};

}  // namespace

std::span<const ffld::CardShape> keyword_loop_cards() { return kLoopCards; }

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
        for (int k = 1; k <= 6; ++k)
            if (ffld::stands(kLoopCards[0], kLookupOrder[static_cast<std::size_t>(k - 1)])) choice = k;
        if (ffld::stands(end_card(), "END")) {
            if (ending_card_alone("END")) return;
            continue;
        }
        // A card without a keyword repeats the previous choice with its options; a word or
        // value that nothing takes refuses the card: nothing runs.
        if (!ffld::take_card(kLoopCards[static_cast<std::size_t>(choice - 1)])) continue;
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
