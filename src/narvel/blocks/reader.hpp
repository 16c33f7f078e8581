// narvel's card reader: the keyword answers come from "files/debug" (unit 20) until an "@"
// card switches to the terminal; the keyword loop reads the terminal directly. It fills
// narvel's card blocks, which ffld keeps (ffld/narvel_cards.hpp).
#pragma once

#include <string>
#include <string_view>

#include "ffld/narvel_cards.hpp"

namespace narvel {

// The reader's blocks live in ffld (the shared readers read them); narvel's code names them
// as its own.
using ffld::narvel::cdebug;
using ffld::narvel::iodatc;
using ffld::narvel::iodati;
using ffld::narvel::iodatr;
using ffld::narvel::kDebugUnit;
using ffld::narvel::kMaxCardFields;

// Where the current answer came from (a card, or the values of a free-format answer), for the
// messages that refuse it: its unit, its first and last line there holding something and its
// text as read (its lines joined by a blank).
struct Ccardfrom {
    int UNIT = 0;
    long FIRST = 0;
    long LAST = 0;
    std::string TEXT;
};
inline Ccardfrom ccardfrom;

// Set by a command of the keyword loop or of REFINE's menu that did not do what its card
// asked; the loop that ran it reads it when the command returns.
struct Cnotdone {
    bool NOT_DONE = false;
};
inline Cnotdone cnotdone;

// Sets the reader's units (files/debug, terminal output, terminal input) and opens
// "files/debug" on unit 20 (created when absent).
void initffld();

// narvel's ffldin (named apart from bostra's ffld::ffldin, which has the same arguments):
// reads one card from unit IN. IOUT and MENU are not used. IERR is 0, or 1 when a field error
// was reported or the field limit was reached. Only the asker calls it (ask.hpp): a read of the
// terminal or of "files/debug" made elsewhere ends the run.
void ffldin_narvel(int& IN, int IOUT, int MENU, int& IERR);

// The place of the answer being read: place_start begins it on UNIT; place_line adds line LINE
// of it, as read (RAW): a line holding something becomes the last of the place (the first
// too, when none was), shown within the card's columns, " ..." after them when more follows
// (on a card line (CARD), more than its comment).
void place_start(int UNIT);
void place_line(long LINE, const std::string& RAW, bool CARD = true);

// Where the current card lies: " LINE 7 OF THE TERMINAL INPUT: SOLV", " LINES 3 TO 4 OF
// files/debug: ...".
std::string card_place();

// The current card, or an answer on it, is refused (the caller has said why and what is
// allowed): writes card_place(), and when the card was not typed at the terminal
// (answer_typed()), whoever wrote it cannot answer again: the run goes on with the next card but
// will end with status 1.
void refused_card();

// The card of a command in hand, taken by the loop that runs it (command_card) before the
// command reads anything more: its place and whether it was typed.
struct CommandCard {
    std::string PLACE;
    bool TYPED = false;
};
CommandCard command_card();

// A command did not do what its card asked (nothing drawn, no file written, nothing adapted or
// refined); the caller has said why.
void not_done();

// Called by the loop after the command of CARD: when it was not done and CARD came from a
// script (a pipe or file on standard input, or files/debug), the card is named and the run
// ends there with status 1. A typed session goes on.
void end_if_not_done(const CommandCard& CARD);

// A card that ends the run or a menu (END, QUIT) holds its WORD alone. Otherwise the other
// fields are named with the card's place: from a script the run ends there with status 1, a
// typed card is refused (false) and is typed again.
bool ending_card_alone(std::string_view WORD);

// Field IPOS as the user wrote it, for a message: a whole number as an integer, a word, or
// "(nothing)".
std::string field_shown(int IPOS);

// The value and the type of field IPOS of the current card.
double rfldata(int IPOS);
int midtype(int IPOS);

// Field IPOS as the value of option NAME, checked. The integer form takes a whole number from
// LO to HI; the real form any finite number. A field that is not a number, not an integer or
// out of range is refused with a line naming the option and what it takes, and the card's
// place (refused_card; false; VALUE is left as it was).
bool option_int(std::string_view NAME, int IPOS, int LO, int HI, int& VALUE);
bool option_real(std::string_view NAME, int IPOS, double& VALUE);

// As option_int, clamping a whole number outside LO..HI into the range with the line
// "NAME n OUT OF RANGE LO TO HI, TAKEN AS m" instead of refusing it.
bool option_int_clamped(std::string_view NAME, int IPOS, int LO, int HI, int& VALUE);

}  // namespace narvel
