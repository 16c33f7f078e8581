// postldem: the post-processing menu. It offers the contour map, the three-dimensional map
// and the mesh display until a card holds END; the card that chooses a picture is also the
// picture's option card.
#include "ffld/readers.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/postldem.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

bool on_card(const char* keyword) {
    int nhits = 0, next = 0;
    ffld::findop(keyword, nhits, next);
    return nhits > 0;
}

}  // namespace

void postldem() {
    auto& st = cpostldem;
    for (;;) {
        rt::term_write("");
        rt::term_write("****** I N   R O U T I N E   P O S T ******");
        rt::term_write("SELECT:");
        rt::term_write("");
        rt::term_write("DISPLAY MAP OF SOLUTION    :  TWODIM");
        rt::term_write("DISPLAY 3D PERSP.          :  TRIDIM");
        rt::term_write("DISPLAY MESH               :    MESH");
        rt::term_write("END");
        // One card from the terminal, read again while it has a field error.
        int ierr = 0;
        do {
            int in = cdebug.ITERM;
            read_menu_card(in, ierr);
        } while (ierr == 1);
        // With several keywords on one card the last in this order wins.
        if (on_card("MESH")) st.IIANS = 1;
        if (on_card("TWODIM")) st.IIANS = 2;
        if (on_card("TRIDIM")) st.IIANS = 3;
        if (on_card("END")) return;
        switch (st.IIANS) {
            case 2: mapcnc(); break;
            case 3: mapc3d(); break;
            default: meshdisp(); break;
        }
    }
}

}  // namespace narvel
