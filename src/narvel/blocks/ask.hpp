// How narvel asks. Every question, list and pause of narvel reads its answer through here (or
// through the halts, whose rule the program profile sets here too): the questions of the
// start-up, the cards of the keyword loop and of REFINE's menu, the lists, the picture
// dialogues and the answers of the named readers. Each knows whether its answer is typed:
// - typed at the terminal: a refused answer is asked again, a pause waits for a line;
// - from a script (the cards of "files/debug", or a standard input that is not a terminal):
//   a refused answer ends the run there, with its reason, its line and status 1; a pause reads
//   nothing; a list is read from where its command came from.
// A refused card of a menu (the keyword loop, REFINE's menu) is no answer: the menu goes on
// with the next card, and the run ends with status 1 (refused_card).
#pragma once

#include <string_view>

#include "runtime/halt.hpp"
#include "runtime/listread.hpp"

namespace narvel {

using rt::kScriptCannotAnswer;

// True when the current card came from the terminal and the terminal is typed by a user.
bool answer_typed();

// The current card, an answer, was refused (its reason and place are written): from a script
// the run ends here with kScriptCannotAnswer and status 1; typed, the caller asks again.
void answer_refused();

// An answer that the terminal's free-format reads refused (its reason written): writes its
// place, " LINE 3 OF THE TERMINAL INPUT: x"; typed, " ANSWER AGAIN" follows and the caller asks
// again; from a script the run ends here.
void refused_answer();

// Writes the message of a terminal answer that could not be read; the end of the terminal's
// input ends the run with its message. Then as refused_answer.
void answer_again(std::string_view what, const rt::ReadResult& r);

// Reads the values VALS of one answer from the terminal, asked again while the answer cannot
// be read (a word where a number belongs) and typed; the end of the terminal's input ends the
// run.
template <class... T>
void ask_terminal(std::string_view what, T&... vals) {
    for (;;) {
        const rt::ReadResult r = rt::list_read(rt::kTerminalIn, vals...);
        if (r) return;
        answer_again(what, r);
    }
}

// The same where an empty value keeps the value shown (a terminal answer of ",,4").
template <class... T>
void ask_terminal_keeping(std::string_view what, T&... vals) {
    for (;;) {
        const rt::ReadResult r = rt::list_read_keeping(rt::kTerminalIn, vals...);
        if (r) return;
        answer_again(what, r);
    }
}

// One number from the terminal, asked again until it lies from LO to HI.
double ask_number(std::string_view what, double LO, double HI);

// One card of a dialogue, read from the terminal (a picture's options, the error map's card).
// IERR is 0 for a card, 1 for one the reader refused: typed, the caller reads again.
void ask_card(int& IERR, int MENU = 0);

// One card of a menu read from IN (the keyword loop reads the terminal, REFINE's menu and the
// readers "files/debug" until an "@" card): a card the reader refuses is put aside with its
// place (IERR = 1) and the menu reads on.
void read_menu_card(int& IN, int& IERR);

// The reader of a list that follows its command: from the unit the command came from.
rt::ListIn list_of_command();
// Where the list's values come from, for a message: the unit of the current command.
int list_unit();
// A list that list_of_command gave could not be read or was refused (the reason written):
// names its line; from a script the run ends here.
void list_refused(const rt::ListIn& in);

// Program profile hooks: true when the answer asked for now would come from a script.
bool answer_scripted();

}  // namespace narvel
