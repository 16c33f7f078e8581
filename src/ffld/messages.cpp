#include "ffld/messages.hpp"

#include <cmath>
#include <string>

#include "bostra/commons/window_blocks.hpp"
#include "ffld/card.hpp"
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

char kind_mark(int kind) {
    static const char marks[] = {'>', '!', '*', '+', '?', '#', '%'};
    return (kind >= 0 && kind <= 6) ? marks[kind] : '>';
}

}  // namespace

void ring_add(std::string_view text) {
    auto& b = bostra::cbuftext;
    b.LAST += 1;
    if (b.LAST > 100) {
        b.LAST = 1;
        b.WRAPPED = 1;
    }
    b.TEXT(b.LAST) = text.substr(0, text.size() < 72 ? text.size() : 72);
    b.TOP = b.LAST;
}

namespace {

void menu_message(int KIND, std::string_view text, int L) {
    auto& in = bostra::cinput;
    auto& b = bostra::cbuftext;
    auto& w = window_services();
    w.mfont(2);
    w.mtcolor(1, 0);
    w.mdrbox(0.0, 2.0, 100.0, 17.0, 0);
    if (b.NSHOWN < 3) b.NSHOWN = 3;
    if (b.SCROLLED != 0) {
        if (b.NSHOWN > 3) bostra::redraw2.IREDRAW = 1;
        b.NSHOWN = 3;
        // Bring the newest ring lines back into lines 2 to 4.
        int k = b.LAST;
        for (int line = 2; line <= 4; ++line) {
            if (k < 1) {
                if (!b.WRAPPED) break;
                k = 100;
            }
            in.LINE(line).put(7, b.TEXT(k).view());
            w.viewline(line, in.LINE(line).view());
            --k;
        }
        b.SCROLLED = 0;
    }
    if (KIND == 2 && in.LINE(2)(5) != '*') in.LINE(2)(5) = '!';
    for (int line = 4; line >= 3; --line) {
        in.LINE(line) = in.LINE(line - 1);
        in.LLEN(line) = in.LLEN(line - 1);
        for (int c = in.LLEN(line) + 1; c <= 80; ++c) in.LINE(line)(c) = ' ';
        w.viewline(line, in.LINE(line).view());
    }
    rt::Text80 l2 = in.LINE(2).sub(1, 6);
    l2.put(7, text.substr(0, static_cast<std::size_t>(L)));
    l2(5) = kind_mark(KIND);
    in.LINE(2) = l2;
    in.LLEN(2) = L + 6 > 80 ? 80 : L + 6;
    w.viewline(2, in.LINE(2).view());
    rt::Text80 l1 = in.LINE(1).sub(1, 6);
    l1(5) = evaluating() ? '%' : '>';
    in.LINE(1) = l1;
    in.LLEN(1) = 6;
    w.viewline(1, in.LINE(1).view());
    ring_add(in.LINE(2).sub(1, 72));
}

}  // namespace

void ffldou(int NUM, int KIND, std::string_view TEXT, int LEN) {
    if (LEN < 0) LEN = 0;
    std::string t = rt::fpad(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), static_cast<std::size_t>(LEN))), 128);
    int L = lenstr(t, 128);
    if (L < 1) L = 1;
    std::string_view text(t.data(), static_cast<std::size_t>(L));
    if (KIND == 2) {
        chelp.ITOPIC = NUM;
        to_listing(text);
        help(0);
    }
    if (cinout.IN != cinout.ITERM && KIND != 2) return;
    if (!bostra::menu_mode()) {
        rt::units().write_line(rt::kTerminalOut, text);
        return;
    }
    menu_message(KIND, text, L);
}

void ffldou(int NUM, int KIND, std::string_view TEXT) { ffldou(NUM, KIND, TEXT, static_cast<int>(TEXT.size())); }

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
    to_listing("");
    to_listing("");
}

void sstop(int ISTOP, std::string_view NAME) {
    if (ISTOP == 0) {
        to_listing("");
        to_listing("");
        to_listing(kRunTerminated);
        to_listing(std::string(kTerminationIn) + rt::fpad(NAME, 8));
        rt::stop_run(rt::kStatusError, "terminated in " + std::string(NAME));
    }
    if (ISTOP < 0) {
        rt::units().write_line(rt::kTerminalOut, rt::fmt::free("core trap"));
        rt::stop_run(rt::kStatusError, "core trap");
    }
    to_listing("");
    to_listing("");
    to_listing(kRunCompleted);
    rt::stop_run(rt::kStatusOk, "run completed");
}

void error_(std::string_view NAME) {
    rt::units().write_line(cinout.IOUT, "   ***** ERROR IN ROUTINE " + rt::fpad(NAME, 6));
    rt::units().write_line(cinout.IOUT, "   ***** RUN TERMINATED WITHOUT COMPLETION *****");
    sstop(0, "ERROR");
}

void pause_() { rt::halt_any(rt::is_narvel() ? "PAUSE - type anything" : "pause - type anything"); }

void help(int /*TOPIC*/) {
    rt::term_write("FAKE HELP...");
    rt::halt_go(" HELP - type go to continue, anything else ends the run");
}

}  // namespace ffld
