// reval: the EVAL command, an EVAL file made the input or the rest of a file stored.
#include <algorithm>
#include <string>

#include "evalexp/evalexp.hpp"
#include "evalexp/store.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// EVAL without a name: the rest of the file open on the include/EVAL unit becomes stored
// expressions, compiled but not evaluated. The log holds them between two '%' lines: its
// replay, which reads the include file's cards from the log itself, stores them again as
// EVAL-mode lines in the same order, and never takes one of them for a command.
void store_rest_of_file(int IN) {
    const int unit = ffld::cinout.IINC;
    auto& u = rt::units();
    if (!u.is_open(unit)) return;
    bool logged = false;  // the opening '%' is in the log
    std::string raw;
    for (rt::IoStat st; (st = u.read_line(unit, raw)) != rt::IoStat::eof && st != rt::IoStat::error;) {
        if (st == rt::IoStat::refused) {
            // A line that is no text is refused, as the card reader refuses it.
            rt::note_failure();
            ffld::ffldou(0, 2, "** " + u.refusal(unit));
            continue;
        }
        std::replace(raw.begin(), raw.end(), '\t', ' ');
        // Where the line lies, for a refusal that names it.
        const std::string place = " LINE " + std::to_string(u.lines_read(unit)) + " OF " + u.path(unit) + ": " +
                                  std::string(rt::trim(raw));
        // An expression is never cut: a line beyond the 80 columns is refused.
        if (const std::size_t last = raw.find_last_not_of(' '); last != std::string::npos && last >= 80) {
            ffld::report_long_line(80, last + 1, place);
            continue;
        }
        rt::Text80 line(raw);
        if (is_end_line(line.view())) break;
        if (clac1c.nusrfl >= kMaxStored) {
            refuse_too_many(place);
            break;
        }
        int n = ++clac1c.nusrfl;
        calc1a.TEXT(n) = line.view();
        ffld::evstat.PLACE = place;
        (void)eval(2, calc1a.TEXT(n), &calc1b.IRPN(1, n), calc1b.NRPN(n));
        ffld::evstat.PLACE.clear();
        if (calc1b.NRPN(n) == 0) {
            clac1c.nusrfl -= 1;  // refused and reported: not stored
            continue;
        }
        if (!logged) ffld::log_line("%");
        logged = true;
        ffld::log_line(line.view());
    }
    if (logged) ffld::log_line("%");
    // When the card came from this very file, its reader ends the file (and logs that);
    // otherwise the file is closed here.
    if (IN == unit)
        skip_to_end_of_file(unit);
    else
        u.close(unit);
}

}  // namespace

void reval(int& IN) {
    using ffld::cinout;
    // The card was taken against its declaration (ffld::reader_cards): its name, if it holds
    // one. A number names no file.
    const ffld::Taken& card = ffld::taken();
    if (!card.given_value("") || card.number("")) {
        if (!rt::units().is_open(cinout.IINC)) {
            // No file is being read whose rest could be stored: the card names none.
            ffld::refuse_reader_card(ffld::unnamed_file_message("EVAL", "decks/name.eva"));
            return;
        }
        store_rest_of_file(IN);
        return;
    }
    if (IN == cinout.IINC) {
        // An EVAL file cannot be opened while an include file is read: the run fails, and the
        // card is named where it lies.
        rt::note_failure();
        ffld::ffldou_at(0, " UNABLE TO OPEN FILE IN INCLUDE FILE", ffld::card_place());
        return;
    }
    std::string name(card.word("").trimmed());
    if (const std::string fault = ffld::name_fault(name); !fault.empty()) {
        ffld::refuse_reader_card("** EVAL FILE NAME '" + ffld::shown_name(name) + "' REFUSED: " + fault);
        return;
    }
    std::string file = rt::fpad("DECKS/" + name + ".EVA", 18);
    ffld::lower(file);
    std::string path(rt::rtrim(file));
    rt::OpenSpec spec{path, rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read};
    if (std::string err; !rt::units().open(cinout.IINC, spec, &err)) {
        ffld::refuse_reader_card(std::string(ffld::kUnableToOpenInclude) + err);
        return;
    }
    ffld::log_line("EVAL," + card.word("").str());
    clac1c.IEVAL = 1;
    IN = cinout.IINC;
    cinout.IN = cinout.IINC;
}

}  // namespace evalexp
