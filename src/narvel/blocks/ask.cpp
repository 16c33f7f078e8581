// How narvel asks: the one place that knows whether an answer is typed.
#include "narvel/blocks/ask.hpp"

#include <string>

#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

bool answer_typed() { return card_typed(); }

bool answer_scripted() {
    // Before the first card the answers come from the terminal.
    if (ccardfrom.UNIT == 0) return !rt::units().terminal_typed();
    return !card_typed();
}

void answer_refused() {
    if (!answer_scripted()) return;
    rt::fail_run(kScriptCannotAnswer);
}

namespace {

// The terminal's line read last, as " LINE 3 OF THE TERMINAL INPUT: x".
std::string terminal_place() {
    std::string where = " LINE " + std::to_string(rt::units().lines_read(rt::kTerminalIn)) + " OF THE TERMINAL INPUT";
    std::string text = rt::units().terminal_line();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (!text.empty()) where += ": " + text;
    return where;
}

}  // namespace

void refused_answer() {
    rt::term_write(terminal_place());
    if (!rt::units().terminal_typed()) rt::fail_run(kScriptCannotAnswer);
    rt::term_write(" ANSWER AGAIN");
}

void answer_again(std::string_view what, const rt::ReadResult& r) {
    // The end of the terminal's input, or a terminal that cannot be read at all (a line that
    // never ends), cannot be answered again.
    if (r.stat == rt::IoStat::eof || rt::units().unreadable(rt::kTerminalIn)) rt::fail_read(rt::kTerminalIn, what, r);
    rt::term_write(rt::read_failure_message(rt::kTerminalIn, what, r));
    refused_answer();
}

double ask_number(std::string_view what, double LO, double HI) {
    for (;;) {
        double v = 0;
        ask_terminal(what, v);
        if (v >= LO && v <= HI) return v;
        rt::term_write("*** " + std::string(what) + " = " + rt::fmt::real(v) + " REFUSED, MUST BE FROM " +
                       rt::fmt::real(LO) + " TO " + rt::fmt::real(HI));
        refused_answer();
    }
}

void ask_card(int& IERR, int MENU) {
    int in = cdebug.ITERM;
    ffldin(in, cdebug.IOUT, MENU, IERR);
    if (IERR != 0) answer_refused();
}

void read_menu_card(int& IN, int& IERR) { ffldin(IN, cdebug.IOUT, 0, IERR); }

int list_unit() { return ccardfrom.UNIT == kDebugUnit ? kDebugUnit : rt::kTerminalIn; }

rt::ListIn list_of_command() { return rt::ListIn(list_unit()); }

void list_refused(const rt::ListIn& in) {
    const int unit = list_unit();
    std::string where = " LINE " + std::to_string(rt::units().lines_read(unit)) + " OF " +
                        (unit == rt::kTerminalIn ? std::string("THE TERMINAL INPUT") : rt::units().path(unit));
    std::string text = in.line();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (!text.empty()) where += ": " + text;
    rt::term_write(where);
    const bool typed = unit == rt::kTerminalIn && rt::units().terminal_typed();
    if (!typed) rt::fail_run(kScriptCannotAnswer);
}

}  // namespace narvel
