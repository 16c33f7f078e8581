// evpack: one EVAL-mode line stored, compiled and evaluated.
#include <string>

#include "evalexp/evalexp.hpp"
#include "evalexp/store.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

bool reading_eval_file() {
    const auto& u = rt::units();
    if (ffld::cinout.IN != ffld::cinout.IINC || !u.is_open(ffld::cinout.IINC)) return false;
    std::string path = u.path(ffld::cinout.IINC);
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".eva") == 0;
}

// Logs an accepted EVAL line: as a comment ("#>" + line) when it comes from the
// include/EVAL unit, so that a replay does not take it again.
void log_eval_line(const rt::Text80& line) {
    if (ffld::cinout.IN == ffld::cinout.IINC)
        ffld::log_line(rt::fpad("#>" + line.str(), 80));
    else
        ffld::log_line(line.view());
}

}  // namespace

void evpack(std::string_view LINE) {
    rt::Text80 line(LINE);
    if (is_end_line(line.view())) {
        // END ends EVAL input: the rest of an EVAL file is skipped (the reader then ends the
        // file as usual); EVAL mode toggled by "%" is left.
        log_eval_line(line);
        if (reading_eval_file())
            skip_to_end_of_file(ffld::cinout.IINC);
        else
            clac1c.IEVAL = 0;
        return;
    }
    bool show = line(1) == '?';
    if (show) line(1) = ' ';
    clac1c.IEVAL = 1;
    clac1c.nusrfl += 1;
    if (clac1c.nusrfl > kMaxStored) {
        // The line is not stored; from a file it is named with its line, and the run fails.
        refuse_too_many(ffld::evstat.PLACE);
        return;
    }
    int n = clac1c.nusrfl;
    calc1a.TEXT(n) = line.view();
    // Bring every variable the earlier expressions assign up to date.
    for (int k = 1; k < n; ++k)
        if (calc1b.NRPN(k) > 0) (void)eval(3, calc1a.TEXT(k), &calc1b.IRPN(1, k), calc1b.NRPN(k));
    double v = eval(0, calc1a.TEXT(n), &calc1b.IRPN(1, n), calc1b.NRPN(n));
    if (calc1b.NRPN(n) == 0) {
        // Refused (already reported): the line is neither stored nor logged.
        clac1c.nusrfl -= 1;
        return;
    }
    if (show) {
        const std::string text(calc1a.TEXT(n).trimmed());
        const std::string value = " = " + rt::fmt::G(v, 15, 6, 1);
        // The value is always shown: after a long expression it continues on the next line.
        if (text.size() + value.size() <= 80) {
            ffld::ffldou(0, 6, rt::fpad(text + value, 80));
        } else {
            ffld::ffldou(0, 6, rt::fpad(text, 80));
            ffld::ffldou(0, 6, rt::fpad(value, 80));
        }
        return;
    }
    log_eval_line(line);
}

}  // namespace evalexp
