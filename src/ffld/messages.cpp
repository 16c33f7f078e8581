// Messages, error reports, the closing lines of a run, the halts and the help stub.
#include "ffld/messages.hpp"

#include <cmath>
#include <string>

#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

namespace {

// Writes LINE into the error listing when it is open (before the project is opened there is
// no error listing yet).
void to_listing(std::string_view line) {
    int u = cinout.IERRL;
    if (rt::units().is_open(u)) rt::units().write_line(u, line);
}

// TEXT cut to LEN characters and to 128, without its trailing blanks (at least one character).
std::string message_text(std::string_view TEXT, int LEN) {
    if (LEN < 0) LEN = 0;
    std::string t = rt::fpad(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), static_cast<std::size_t>(LEN))), 128);
    int L = lenstr(t, 128);
    if (L < 1) L = 1;
    t.resize(static_cast<std::size_t>(L));
    return t;
}

// Shows one message line of kind KIND on the terminal or in the menu window. A line that is in
// the error listing already (LISTED) is not kept for a stop to copy there again.
void show(int KIND, std::string_view text, bool LISTED) {
    if (window_services().menu_mode()) {
        window_services().message(KIND, text, evaluating());
    } else if (LISTED && rt::units().is_open(cinout.IERRL)) {
        const rt::TermlogQuiet quiet;
        rt::units().write_line(rt::kTerminalOut, text);
    } else {
        rt::units().write_line(rt::kTerminalOut, text);
    }
}

// An error message goes into the error listing and is the one a stop of the run names.
void list_error(int NUM, std::string_view text) {
    chelp.ITOPIC = NUM;
    ++cerrcount.COUNT;
    to_listing(text);
    if (rt::units().is_open(cinout.IERRL)) clasterr.MESSAGE = text;
}

}  // namespace

void ffldou(int NUM, int KIND, std::string_view TEXT, int LEN) {
    const std::string text = message_text(TEXT, LEN);
    if (KIND == 2) list_error(NUM, text);
    if (cinout.IN != cinout.ITERM && KIND != 2) return;
    // The message is shown before the halt that follows an error, so that the user sees what
    // went wrong before being asked to go on. An error message is in the listing already: a
    // stop does not copy it there again.
    show(KIND, text, KIND == 2);
    if (KIND == 2) help(0);
}

void ffldou_at(int NUM, std::string_view TEXT, std::string_view PLACE) { ffldou_at(NUM, TEXT, {}, PLACE); }

void ffldou_at(int NUM, std::string_view TEXT, std::string_view DETAIL, std::string_view PLACE) {
    const std::string text = message_text(TEXT, static_cast<int>(TEXT.size()));
    list_error(NUM, text);
    show(2, text, true);
    for (const std::string_view line : {DETAIL, PLACE}) {
        if (line.empty()) continue;
        const std::string l = message_text(line, static_cast<int>(line.size()));
        to_listing(l);
        show(5, l, true);
    }
    help(0);
}

void ffldou_unhalted(int NUM, std::string_view TEXT) {
    const std::string text = message_text(TEXT, static_cast<int>(TEXT.size()));
    list_error(NUM, text);
    show(2, text, true);
}

void ffldou(int NUM, int KIND, std::string_view TEXT) { ffldou(NUM, KIND, TEXT, static_cast<int>(TEXT.size())); }

void file_failed(int NUM, std::string_view TEXT) {
    rt::note_failure();
    ffldou(NUM, 2, TEXT);
}

void errout(int NUM, std::string_view NAME) {
    to_listing("");
    to_listing("");
    to_listing("");
    to_listing(" ***** ERROR NUMBER" + rt::fmt::I(NUM, 3) + "  FOUND IN SUBPROGRAM:  " + rt::fpad(NAME, 8));
    to_listing("");
    to_listing("");
    to_listing("   THE LAST DATA RECORD READ WAS LINE NUMBER " + rt::fmt::I(iodati.NLINE, 4));
    to_listing("     FIELD         ENTRY");
    to_listing("");
    for (int i = 1; i <= iodati.NFIELD && i <= kFieldSlots; ++i) {
        int t = iodati.ITYPE(i);
        std::string pos = rt::fmt::X(5) + rt::fmt::I(i, 4);
        if (t == kNumber) {
            double v = iodata.VALUE(i);
            if (std::fabs(v) < 9999999.0 && v == std::trunc(v))
                to_listing(pos + rt::fmt::X(8) + rt::fmt::I(static_cast<long long>(std::lround(v)), 8));
            else
                to_listing(pos + rt::fmt::X(7) + rt::fmt::E(v, 13, 5, 1));
        } else if (t == kWord) {
            to_listing(pos + rt::fmt::X(9) + iodatc.WORD(i).str());
        } else if (t == kEmpty) {
            to_listing(pos + rt::fmt::X(9) + "DEFAULT");
        }
    }
    to_listing("");
    to_listing("   THE COMMAND BEING PROCESSED WHEN THE ERROR OCCURRED:  " + errcomc.COMMAND.str());
    to_listing(" ===> THE ERROR MESSAGE:");
    to_listing("    " + errcomc.MESSAGE.str());
    if (rt::units().is_open(cinout.IERRL)) clasterr.MESSAGE = errcomc.MESSAGE;
    to_listing("");
    to_listing("");
}

void report_termination(std::string_view NAME) {
    to_listing("");
    to_listing("");
    to_listing(kRunTerminated);
    to_listing(std::string(kTerminationIn) + rt::fpad(NAME, 8));
}

// What the run wrote on the terminal while it handled the card it stopped on (the reason of
// the stop: a word where a number was asked, a missing answer, a table that ran out) goes into
// the listing above the closing lines; error messages are there already.
void list_reasons() {
    for (const std::string& l : rt::ctermlog.LINES)
        if (!rt::trim(l).empty()) to_listing(l);
    rt::termlog_clear();
}

void sstop(int ISTOP, std::string_view NAME) {
    if (ISTOP == 0) rt::fail_in(NAME);
    if (ISTOP < 0) rt::fail_run(rt::fmt::free("core trap"));
    // The card that ends the run (QUIT,NOW) has its words checked as the next card's reading
    // checks any other's.
    check_card_names();
    rt::end_run(
        [](bool sound) {
            // A run whose results are no result (what it leaves judged unsound, or a failure it
            // went on after) is no success: its listing says so instead.
            if (!sound) {
                report_failure();
                return rt::kStatusError;
            }
            to_listing("");
            to_listing("");
            to_listing(kRunCompleted);
            return rt::kStatusOk;
        },
        "run completed");
}

void report_failure() {
    list_reasons();
    to_listing("");
    to_listing("");
    to_listing(kRunTerminated);
}

void report_stop(std::string_view NAME) {
    const int u = cinout.IERRL;
    list_reasons();
    // The message of the stop on the terminal: the last error of the command in the listing, or
    // else the message the stop wrote on the terminal.
    std::string message(rt::trim(clasterr.MESSAGE.view()));
    if (message.empty() && !rt::cfailin.MESSAGE.empty()) message = rt::cfailin.MESSAGE;
    report_termination(NAME);
    if (!rt::units().is_open(u)) return;
    std::string line = " *** RUN TERMINATED IN " + std::string(rt::rtrim(NAME)) + ", SEE THE ERROR LISTING " + rt::units().path(u);
    if (!message.empty()) line += ": " + message;
    rt::units().write_line(rt::kTerminalOut, line);
}

void sstop_done(std::string_view NAME) {
    // A run that ends after doing what was asked: the card that asked it is checked, then the
    // closing lines only.
    check_card_names();
    // What the run leaves is judged before the closing lines (a dump it wrote that is no
    // result ends the run with status 1, its reasons in the listing above them).
    rt::end_run(
        [NAME = std::string(NAME)](bool) {
            if (rt::profile().closing_report) report_termination(NAME);
            return rt::kStatusOk;
        },
        "run ended in " + std::string(NAME));
}

void error_(std::string_view NAME) {
    rt::units().write_line(cinout.IOUT, "   ***** ERROR IN ROUTINE " + rt::fpad(NAME, 6));
    {
        // The listing gets its own closing lines.
        const rt::TermlogQuiet quiet;
        rt::units().write_line(cinout.IOUT, "   ***** RUN TERMINATED WITHOUT COMPLETION *****");
    }
    sstop(0, "ERROR");
}

void report_long_line(int LIMIT, std::size_t LAST, std::string_view PLACE) {
    const long long last = static_cast<long long>(LAST);
    const std::string limit =
        "** LIMIT=" + std::to_string(LIMIT) + "   CURRENT NUMBER=" + (last > 999 ? std::to_string(last) : rt::fmt::I(last, 3));
    // The message, its limit and the line's place, all before the one halt that follows them.
    if (!PLACE.empty()) rt::note_failure();
    ffldou_at(2, "** TOO MANY CHARACTERS ON THE LINE", limit, PLACE);
}

void pause_() { rt::halt_pause(); }

void help(int /*TOPIC*/) {
    {
        const rt::TermlogQuiet quiet;
        rt::term_write("FAKE HELP...");
    }
    rt::halt_go(" HELP - type go to continue, anything else ends the run");
}

}  // namespace ffld
