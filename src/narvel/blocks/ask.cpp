// How narvel asks: the one place that reads an answer and knows whether it is typed.
#include "narvel/blocks/ask.hpp"

#include <string>

#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// How deep the asker is in its own reads. The reads of the terminal and of "files/debug" are
// refused while it is 0 (narvel's profile, Profile::Reads). No run state: it is 0 whenever the
// asker is not reading, and the scope below restores it however a read ends (a stop of the
// run included). Nothing outside this file can change it.
int ask_reading_depth = 0;

class AskerReading {
public:
    AskerReading() { ++ask_reading_depth; }
    ~AskerReading() { --ask_reading_depth; }
    AskerReading(const AskerReading&) = delete;
    AskerReading& operator=(const AskerReading&) = delete;
};

bool asker_reading() { return ask_reading_depth > 0; }

// A halt's line, from the terminal.
bool ask_halt_line(std::string& line) {
    const AskerReading reading;
    return rt::term_read(line);
}

// The card of the named readers and the breakpoint loop (the profile's read_card).
void ask_reader_card(int /*MENU*/, int& IERR) {
    const AskerReading reading;
    ffldin_narvel(cdebug.IN, cdebug.IOUT, 0, IERR);
}

}  // namespace

bool answer_typed() {
    // Before the first answer the answers come from the terminal.
    const int unit = ccardfrom.UNIT == 0 ? cdebug.ITERM : ccardfrom.UNIT;
    return unit == cdebug.ITERM && rt::units().terminal_typed();
}

void end_if_scripted() {
    if (answer_typed()) return;
    rt::fail_run(kScriptCannotAnswer);
}

void answer_again() {
    rt::term_write(card_place());
    if (!answer_typed()) rt::fail_run(kScriptCannotAnswer);
    rt::term_write(" ANSWER AGAIN");
}

FreeAnswer::FreeAnswer(std::string_view what, int unit, std::string_view refusal, bool keeping)
    : what_(what), unit_(unit), refusal_(refusal), in_(unit) {
    if (keeping) in_.keep_empty_values();
    place_start(unit);
}

template <class T>
bool FreeAnswer::read(T& v) {
    const long before = rt::units().lines_read(unit_);
    rt::ReadResult r;
    {
        const AskerReading reading;
        r = in_.get(v);
    }
    // The lines the value came from (empty lines passed over add nothing) become the answer's
    // place; a refused line is named without its text.
    if (const long now = rt::units().lines_read(unit_); now != before)
        place_line(now, r.stat == rt::IoStat::refused ? std::string() : in_.line(), false);
    return r ? true : refused(r);
}

bool FreeAnswer::get(int& v) { return read(v); }
bool FreeAnswer::get(long& v) { return read(v); }
bool FreeAnswer::get(double& v) { return read(v); }

bool FreeAnswer::done() {
    const rt::ReadResult r = in_.end_of_answer();
    return r ? true : refused(r);
}

bool FreeAnswer::refused(const rt::ReadResult& r) {
    // The end of the input, or an input that cannot be read at all (a line that never ends),
    // cannot be answered again.
    if (r.stat == rt::IoStat::eof || rt::units().unreadable(unit_)) rt::fail_read(unit_, what_, r);
    rt::term_write(rt::read_failure_message(unit_, what_, r));
    refuse();
    return false;
}

void FreeAnswer::refuse() {
    if (!refusal_.empty()) rt::term_write(refusal_);
    answer_again();
}

namespace {

std::string shown(double v) { return rt::fmt::real(v); }
std::string shown(int v) { return std::to_string(v); }

}  // namespace

template <class T>
T ask_in_range(std::string_view what, T LO, T HI) {
    for (;;) {
        T v = 0;
        ask_terminal(what, v);
        if (v >= LO && v <= HI) return v;
        rt::term_write("*** " + std::string(what) + " = " + shown(v) + " REFUSED, MUST BE FROM " + shown(LO) + " TO " +
                       shown(HI));
        answer_again();
    }
}

template double ask_in_range<double>(std::string_view, double, double);
template int ask_in_range<int>(std::string_view, int, int);

void ask_card(int& IERR, int MENU) {
    int in = cdebug.ITERM;
    const AskerReading reading;
    ffldin_narvel(in, cdebug.IOUT, MENU, IERR);
}

void read_menu_card(int& IN, int& IERR) {
    const AskerReading reading;
    ffldin_narvel(IN, cdebug.IOUT, 0, IERR);
}

int list_unit() { return ccardfrom.UNIT == kDebugUnit ? kDebugUnit : rt::kTerminalIn; }

void install_asker(rt::Profile& p) {
    auto& a = p.answers;
    a.read_card = ask_reader_card;
    // Typed answers are asked again; a script's refused answer ends the run, its halts read
    // nothing.
    a.scripted = [] { return !answer_typed(); };
    a.answer_refused = [] { end_if_scripted(); };
    a.halts_skip_scripts = true;
    p.reads.asker_reading = asker_reading;
    p.reads.script = kDebugUnit;
    p.reads.halt_line = ask_halt_line;
}

}  // namespace narvel
