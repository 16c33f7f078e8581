// dump: the STORAGE menu (menu 35). SAVE writes the dump of the data base, RECOVER reads one
// back; FILE=name chooses the file data/NAME instead of the project's dump, UNFORM the text
// form instead of direct access.
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

namespace {

constexpr int kStorageMenu = 35;

bool field1(std::string_view KEY) {
    int found = 0;
    ffld::chkfld(KEY, 1, found);
    return found == 1;
}

bool on_line(std::string_view KEY, int& NEXT) {
    int NHITS = 0;
    ffld::findop(KEY, NHITS, NEXT);
    return NHITS > 0;
}

void log() { ffld::log_card(); }

}  // namespace

void dump() {
    log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, kStorageMenu, ierr);
        if (field1("?")) continue;  // answered by the reader
        if (field1("END")) {
            // The listing offers END,{FILE=FILENAME}: the options are taken, and do nothing.
            ffld::note_searched("UNFORM");
            if (int next = 0; on_line("FILE", next)) ffld::take_field(next);
            ffld::iodati.INDENT -= 3;
            log();
            return;
        }
        if (field1("H")) {
            ffld::history();
            if (ffld::cbinrec.IUNWIND == 1) {
                ffld::iodati.INDENT -= 3;
                return;
            }
            continue;
        }
        const bool save = field1("SAVE");
        const bool recover = !save && field1("RECOVER");
        int unform = 0;
        ciunfor.IUNFOR = on_line("UNFORM", unform) ? 1 : 0;
        if (!save && !recover) {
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
        std::string name(rt::trim(ffld::cflnam.NAME(4).str()));
        if (int next = 0; on_line("FILE", next)) {
            // A file name is a word: a number, an expression or nothing (FILE=1, FILE=E1,
            // FILE=%1., FILE="") names no file, and a word holding '/', '\' or ".." names none
            // inside data/. The card is refused as any card is: typed, the message; from a
            // file, with its line, and the run fails.
            const std::string word(ffld::card_type(next) == ffld::kWord ? rt::trim(ffld::card_word(next).str()) : "");
            if (word.empty() || !ffld::folder_fault(word).empty() || !ffld::folder_fault(ffld::cfieldtext.TEXT(next).trimmed()).empty()) {
                if (!word.empty()) ffld::take_field(next);
                ffld::refuse_card(15, "** FILE NAME UNREADABLE ** ");
                continue;
            }
            ffld::take_field(next);
            name = "data/" + word;
        }
        if (save)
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
