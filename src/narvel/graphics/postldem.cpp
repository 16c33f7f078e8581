// postldem: the post-processing menu. It offers the contour map, the three-dimensional map
// and the mesh display until a card holds END; the card that chooses a picture is also the
// picture's option card (post_cards).
#include <span>

#include "ffld/cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/postldem.hpp"
#include "runtime/units.hpp"

namespace narvel {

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
        const std::span<const ffld::CardShape> cards = post_cards();
        if (ffld::stands(cards[0], "MESH")) st.IIANS = 1;
        if (ffld::stands(cards[0], "TWODIM")) st.IIANS = 2;
        if (ffld::stands(cards[0], "TRIDIM")) st.IIANS = 3;
        if (ffld::stands(cards[0], "END")) return;
        // A word or a value that nothing takes refuses the card: nothing is drawn.
        if (!ffld::take_card(cards[st.IIANS == 2 || st.IIANS == 3 ? st.IIANS - 1 : 0])) continue;
        switch (st.IIANS) {
            case 2: mapcnc(); break;
            case 3: mapc3d(); break;
            default: meshdisp(); break;
        }
    }
}

}  // namespace narvel
