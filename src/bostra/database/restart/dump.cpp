// dump: the STORAGE menu (menu 35). SAVE writes the dump of the data base, RECOVER reads one
// back; FILE=name chooses the file data/NAME instead of the project's dump, UNFORM the text
// form instead of direct access.
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

namespace {

constexpr int kStorageMenu = 35;

// FILE=name (a word: a number or nothing names no file) and UNFORM, anywhere after SAVE,
// RECOVER or END (which takes them and does nothing with them, as its listing line offers).
constexpr ffld::Field kFileName[] = {{"FILE", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::Option kStorageOptions[] = {
    ffld::Option{"FILE", kFileName, -1, ffld::Repeat::once, {}, ffld::Refusal{"** FILE NAME UNREADABLE ** ", 15}},
    ffld::Option{"UNFORM", {}},
};
constexpr ffld::CardShape kStorageCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{"END", {}, kStorageOptions},
    ffld::CardShape{"SAVE", {}, kStorageOptions},
    ffld::CardShape{"RECOVER", {}, kStorageOptions},
};

void log() { ffld::log_card(); }

}  // namespace

std::span<const ffld::CardShape> storage_cards() { return kStorageCards; }

void dump() {
    log();
    ffld::iodati.INDENT += 3;
    const std::span<const ffld::CardShape> cards = storage_cards();
    for (;;) {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, kStorageMenu, ierr);
        const ffld::CardShape* card = ffld::which(cards);
        if (card == &kStorageCards[0]) continue;  // answered by the reader
        if (card == &kStorageCards[1]) {
            if (!ffld::take_card(*card)) continue;
            ffld::history();
            if (ffld::cbinrec.IUNWIND == 1) {
                ffld::iodati.INDENT -= 3;
                return;
            }
            continue;
        }
        if (!card) {
            // A card of a file is named with its line.
            const bool reported = ffld::unknown_command();
            if (!menu_mode())
                for (const char* line : {" OPTIONS ARE:", " ", "SAVE,{FILE=FILENAME}    SAVE DATA STRUCTURE",
                                         "RECOVER,{FILE=FILENAME} RECOVER DATA STRUCTURE",
                                         "END,{FILE=FILENAME}     END OF MODULE"})
                    ffld::ffldou(0, 5, line);
            else if (ierr == 0 && !reported)
                ffld::ffldou(1, 2, "*** UNKNOWN OPTION ***");
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        const ffld::Taken& t = ffld::taken();
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            log();
            return;
        }
        std::string name(rt::trim(ffld::cflnam.NAME(4).str()));
        if (t.has("FILE")) {
            // A file name is a word: a number, an expression or nothing (FILE=1, FILE=E1,
            // FILE=%1., FILE="") names no file, and a word holding '/', '\' or ".." names none
            // inside data/. The card is refused as any card is: typed, the message; from a
            // file, with its line, and the run fails.
            const std::string word(t.number("FILE") ? "" : rt::trim(t.word("FILE").str()));
            // The name as written is looked at too: a word is cut to 8 characters
            // (FILE=abcdefgh.. is ABCDEFGH), and what was cut may hold what leaves data/.
            if (word.empty() || !ffld::folder_fault(word).empty() || !ffld::folder_fault(t.value("FILE").written).empty()) {
                ffld::refuse_card(15, "** FILE NAME UNREADABLE ** ");
                continue;
            }
            name = "data/" + word;
        }
        ciunfor.IUNFOR = t.has("UNFORM") ? 1 : 0;
        if (ffld::is_command(cards, "SAVE"))
            dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
        else
            dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
        if (ffld::cbinrec.IUNWIND == 1) {
            ffld::iodati.INDENT -= 3;
            return;
        }
        log();
    }
}

}  // namespace bostra
