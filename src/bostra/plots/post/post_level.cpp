// The pieces the levels of the POST module share.
#include "bostra/plots/post/post_level.hpp"

#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "ffld/card.hpp"
#include "ffld/readers.hpp"

namespace bostra::postlevel {

void enter() {
    menu::log();
    ffld::iodati.INDENT += 3;
}

void leave() {
    ffld::iodati.INDENT -= 3;
    menu::log();
}

bool plot_level(int MENU, const std::function<void()>& DRAW) {
    for (;;) {
        menu::read(MENU);
        if (const menu::Common c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return true;
            continue;
        }
        if (menu::field1("END")) {
            leave();
            return false;
        }
        menu::log();
        DRAW();
    }
}

void warn_not_current(std::string_view LAST) {
    ffld::ffldou(165, 2, " *** WARNING: SOLUTION IS NOT CURRENT ***");
    ffld::ffldou(0, 5, " SOLUTION SHOULD BE RECALCULATED BEFORE");
    ffld::ffldou(0, 5, LAST);
}

bool title_option() {
    int hits = 0, next = 0;
    ffld::findop("TITLE", hits, next);
    if (hits == 0 || next > ffld::iodati.NFIELD || ffld::iodati.ITYPE(next) != ffld::kWord) return false;
    // A longer word is in the title already, whole; a longer word of another field (a keyword
    // such as COMPONENT) does not make the title.
    ffld::take_field(next);
    const rt::Text8& word = ffld::iodatc.WORD(next);
    if (ffld::ctitle.LTITLE > 8 && ffld::ctitle.TITLE.sub(1, 8) == word.view()) return true;
    ffld::ctitle.TITLE.clear();
    ffld::ctitle.TITLE.put(1, word.view());
    return true;
}

int last_of(std::initializer_list<std::string_view> KEYS) {
    for (std::string_view key : KEYS) ffld::note_searched(key);
    int found = 0;
    for (int i = 1; i <= ffld::iodati.NFIELD; ++i) {
        if (ffld::iodati.ITYPE(i) != ffld::kWord) continue;
        int k = 0;
        for (std::string_view key : KEYS) {
            ++k;
            if (ffld::iodatc.WORD(i) == rt::Text8(key)) found = k;
        }
    }
    return found;
}

bool has(std::string_view KEY) { return last_of({KEY}) != 0; }

void no_plot_kind(int IERR, bool VECTOR) {
    menu::no_option(IERR, [VECTOR] {
        menu::list({"VALID OPTIONS ARE", " ", " TWODIM   CONTOUR PLOT", " TRIDIM   3 DIMENSIONAL PLOT", " PROFILE  PROFILE PLOT "});
        if (VECTOR) menu::list({" VECTOR   VELOCITY PLOT "});
    });
}

void set_title(int FROM, std::string_view TEXT) { ffld::ctitle.TITLE.put(static_cast<std::size_t>(FROM), TEXT); }

}  // namespace bostra::postlevel
