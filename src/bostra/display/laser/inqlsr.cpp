// inqlsr: the LASER=<name> option of a plot command.
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// Whether NAME (lower case, without trailing blanks) can name a file in print/: letters,
// digits, '.', '_' and '-', and nothing that leaves the folder ("." itself, "..").
bool plot_file_name_ok(std::string_view NAME) {
    if (NAME.empty() || NAME == "." || !ffld::folder_fault(NAME).empty()) return false;
    for (char c : NAME) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The plot goes without the file its card asked for (TEXT says why): the error, the card's
// place (in the menu window, whose line the user sees, none), and the run will end with
// status 1; the picture is drawn where a display is.
void without_file(const std::string& TEXT) {
    rt::note_failure();
    const bool window = ffld::window_services().menu_mode() && !ffld::card_from_file();
    ffld::ffldou_at(0, TEXT, window ? std::string() : ffld::any_card_place());
}

}  // namespace

void inqlsr() {
    claser.IDEV(2) = 0;
    // The name after LASER: a word; an empty value or a number names no file (as FILE=1 names
    // none). A plot drawn after a card the reader refused (BOUNDARY's redraw), or with no card
    // taken, writes no file.
    const ffld::Taken& card = ffld::taken();
    if (!ffld::card_declared() || !card.has("LASER")) return;
    const bool named = card.given_value("LASER") && !card.number("LASER");
    const rt::Text8 word = named ? card.word("LASER") : rt::Text8();
    if (!named) {
        without_file(std::string(kDrawnWithoutFile) + ": LASER= NAMES NO FILE (LASER=NAME WRITES print/name)");
        return;
    }
    rt::FText<10> name(word.str() + "  ");
    ffld::lower(name);
    if (!plot_file_name_ok(name.trimmed())) {
        without_file("** NOT A NAME FOR A PLOT FILE: " + ffld::shown_name(name.trimmed()) +
                     " (LETTERS, DIGITS, . _ - ONLY)");
        return;
    }
    claser.NAME = name;
    claser.IDEV(2) = 1;
}

}  // namespace bostra
