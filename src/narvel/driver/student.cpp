// narvel's keyword loop (student).
#include "ffld/narvel_cards.hpp"
#include "ffld/readers.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

bool on_card(const char* keyword) {
    int nhits = 0, next = 0;
    ffld::findop(keyword, nhits, next);
    return nhits > 0;
}

}  // namespace

void student() {
    // Looked up in this order: when several stand on one card, the latest here wins.
    static const char* const kKeywords[] = {"MESH", "TWODIM", "TRIDIM", "REFINE", "ADAPT", "SOLVE"};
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
            ffldin(in, ffld::narvel::cdebug.IOUT, 0, ierr);
        } while (ierr == 1);
        for (int k = 1; k <= 6; ++k)
            if (on_card(kKeywords[k - 1])) st.ICHOICE = k;
        if (on_card("END")) return;
        // A picture without a screen says what to do and the loop goes on.
        if (st.ICHOICE >= 1 && st.ICHOICE <= 3 && !screen_ready()) continue;
        switch (st.ICHOICE) {
            case 1: meshdisp(); break;
            case 2: mapcnc(); break;
            case 3: mapc3d(); break;
            case 4: mesh(); break;
            case 5: adapt(); break;
            case 6: solve1(); break;
            default: break;
        }
    }
}

}  // namespace narvel
