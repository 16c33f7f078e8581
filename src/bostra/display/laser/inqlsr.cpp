// inqlsr: the LASER=<name> option of a plot command.
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"

namespace bostra {

namespace {

// Whether NAME (lower case, without trailing blanks) can name a file in print/: letters,
// digits, '.', '_' and '-', but neither "." nor "..".
bool plot_file_name_ok(std::string_view NAME) {
    if (NAME.empty() || NAME == "." || NAME == "..") return false;
    for (char c : NAME) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void inqlsr() {
    claser.IDEV(2) = 0;
    rt::Text8 word;
    if (ffld::card_declared()) {
        const ffld::Taken& card = ffld::taken();
        if (!card.has("LASER") || card.number("LASER") || !card.given_value("LASER")) return;
        word = card.word("LASER");
    } else {
        int nocc = 0, ipos = 0;
        ffld::findop("LASER", nocc, ipos);
        if (nocc <= 0 || ipos < 1 || ipos > ffld::iodati.NFIELD || ffld::iodati.ITYPE(ipos) != ffld::kWord) return;
        ffld::take_field(ipos);
        word = ffld::iodatc.WORD(ipos);
    }
    rt::FText<10> name(word.str() + "  ");
    ffld::lower(name);
    if (!plot_file_name_ok(name.trimmed())) {
        ffld::ffldou(0, 2, "** NOT A NAME FOR A PLOT FILE: " + ffld::shown_name(name.trimmed()) +
                               " (LETTERS, DIGITS, . _ - ONLY)");
        return;
    }
    claser.NAME = name;
    claser.IDEV(2) = 1;
}

}  // namespace bostra
