// How narvel asks. Every question, list and pause of narvel reads its answer through here (the
// halts too: narvel's profile hands them their line from here): the questions of the
// start-up, the cards of the keyword loop and of REFINE's menu, the lists, the picture
// dialogues and the answers of the named readers. Nothing else reads the terminal or
// "files/debug": narvel's profile (Profile::Reads) makes every other read of them end the run
// with status 1, whatever road it takes (the unit table, a list read, std::cin).
//
// One predicate, answer_typed(), says whether an answer is typed, and the rule that follows
// from it lives here alone:
// - typed at the terminal: a refused answer is asked again, a pause waits for a line;
// - from a script (the cards of "files/debug", or a standard input that is not a terminal):
//   a refused answer ends the run there, with its reason, its line and status 1; a pause reads
//   nothing; a list is read from where its command came from.
// A refused card of a menu (the keyword loop, REFINE's menu) is no answer: the menu goes on
// with the next card, and the run ends with status 1 (refused_card).
//
// An answer of values in free format (OMEGA, the problem number, the ring, the angle, a list)
// is read by one routine, FreeAnswer: its values may go on over lines (empty lines are skipped) up
// to their count, but a line that holds more than the answer still needs, or a word after its
// values, refuses the answer; nothing left on its line is dropped unread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/halt.hpp"
#include "runtime/listread.hpp"
#include "runtime/profile.hpp"

namespace narvel {

using rt::kScriptCannotAnswer;

// True when the answer asked for now is typed by a user: the answer read last (a card or
// values) came from the terminal, whose input is typed (before the first answer: the
// terminal's). False for "files/debug" and for a script, a pipe or a file on standard input.
bool answer_typed();

// The current answer (a card) was refused (its reason and place are written): from a script
// the run ends here with kScriptCannotAnswer and status 1; typed, the caller asks again.
void end_if_scripted();

// The current answer was refused (its reason written): writes its place, " LINE 3 OF THE
// TERMINAL INPUT: x"; typed, " ANSWER AGAIN" follows and the caller asks again; from a script
// the run ends here.
void answer_again();

// One answer of values in free format from UNIT: the terminal, or "files/debug" for a list
// that follows a command of it (list_unit()). WHAT names the values in messages; REFUSAL, when
// given, is written after the reason of a refused answer ("MESH: THE LIST IS REFUSED, NOTHING
// CHANGED"); KEEPING: an empty value keeps its variable's value (a terminal answer of ",,4",
// see listread.hpp).
//
// get() reads the next value: false when the answer is refused (its reason and place written;
// typed, the caller asks again; from a script the run has ended), and the end of the input
// ends the run. done(), after the last value, refuses a line that holds more than the answer.
// The answer's lines become the place of the current answer (card_place()).
class FreeAnswer {
public:
    explicit FreeAnswer(std::string_view what, int unit = rt::kTerminalIn, std::string_view refusal = {},
                    bool keeping = false);
    FreeAnswer(const FreeAnswer&) = delete;
    FreeAnswer& operator=(const FreeAnswer&) = delete;

    bool get(int& v);
    bool get(long& v);
    bool get(double& v);
    bool done();
    // The values read from here on are WHAT in messages (a list after its count).
    void naming(std::string_view what) { what_ = what; }
    // A value that was read well and that the question refuses (the reason written): as
    // answer_again, with REFUSAL before the place.
    void refuse();

private:
    template <class T>
    bool read(T& v);
    bool refused(const rt::ReadResult& r);
    std::string what_;
    int unit_;
    std::string refusal_;
    rt::ListIn in_;
};

// Reads the values VALS of one answer from the terminal, asked again while the answer is
// refused and typed.
template <class... T>
void ask_terminal(std::string_view what, T&... vals) {
    for (;;) {
        FreeAnswer a(what);
        if ((a.get(vals) && ...) && a.done()) return;
    }
}

// The same where an empty value keeps the value shown (a terminal answer of ",,4").
template <class... T>
void ask_terminal_keeping(std::string_view what, T&... vals) {
    for (;;) {
        FreeAnswer a(what, rt::kTerminalIn, {}, true);
        if ((a.get(vals) && ...) && a.done()) return;
    }
}

// One number from the terminal (T double, or int for a whole number), asked again until it lies
// from LO to HI: "*** WHAT = v REFUSED, MUST BE FROM LO TO HI".
template <class T>
T ask_in_range(std::string_view what, T LO, T HI);
extern template double ask_in_range<double>(std::string_view, double, double);
extern template int ask_in_range<int>(std::string_view, int, int);

// One card of a dialogue, read from the terminal (a picture's options, the error map's card).
// IERR is 0 for a card, 1 for one the reader refused (its reason and place written): the caller
// says what it does not do, then end_if_scripted() (typed, it reads again).
void ask_card(int& IERR, int MENU = 0);

// One card of a menu read from IN (the keyword loop reads the terminal, REFINE's menu and the
// readers "files/debug" until an "@" card): a card the reader refuses is put aside with its
// place (IERR = 1) and the menu reads on.
void read_menu_card(int& IN, int& IERR);

// Where a list that follows its command is read: the unit the command came from.
int list_unit();

// Fills the part of narvel's profile that belongs to the asker: the readers' card reader, the
// typed/script rule the shared readers and halts follow, and the guard of the reads.
void install_asker(rt::Profile& p);

}  // namespace narvel
