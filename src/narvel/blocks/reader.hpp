// narvel's card reader: the keyword answers come from "files/debug" (unit 20) until an "@"
// card switches to the terminal; the keyword loop reads the terminal directly. It fills
// narvel's card blocks, which ffld keeps (ffld/narvel_cards.hpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/cards.hpp"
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

// The cards that end the run or a menu hold their word alone: END (anywhere on a card of the
// keyword loop, first on a card of REFINE's menu) and QUIT (first on any card narvel's reader
// reads: the reader stops the run). A card with more on it is refused, " *** END TAKES NOTHING
// MORE ON ITS CARD: FOO ***" with the card's place, and from a script the run ends there with
// status 1.
const ffld::CardShape& end_card();
const ffld::CardShape& quit_card();

// Takes the current card against the card that WORD (END or QUIT) ends: true when it holds WORD
// alone; a typed card with more is refused (false) and is typed again.
bool ending_card_alone(std::string_view WORD);

// narvel's words for a card that the declared reader (ffld::take_card) refuses, and its
// refusal; its profile installs them (rt::profile().cards.words). narvel's integers are whole
// (whole_integers: a fraction is refused, not truncated). A value is refused as
// " NEL = X REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 200" (NOT AN INTEGER for a fraction, OUT
// OF RANGE for a value outside the field's range or beyond the integers), with what the field
// takes: an integer's range, or "A NUMBER IS NEEDED" (where a level clamps the value instead of
// declaring its range, the TEXT of the option's Refusal says what it takes: DIVISION's "AN
// INTEGER FROM 0 TO 5"); the card's place follows, and the Refusal's AFTER line after it (REFINE's
// " ***NEL UNREADABLE***"). The fields nothing takes are named in the level's words where it has
// its own (CardShape::UNTAKEN_WORDS), else as a value more, " *** END TAKES NOTHING MORE ON ITS
// CARD: FOO ***" (or the level's MORE_WORDS, " *** TOO MANY FIELDS FOR REFINE: 2 ***", with the
// shape's AFTER line after it), all of them in card order; then the card's place. A refused card
// of a script does not end its run (refused_card), but an ending card's does.
const ffld::CardWords& card_words();

// The fields of a refused card that nothing took (the current card, FAULT its refusal), as the
// user wrote them: its words, the values that follow no option (a value written as the value of
// an unknown NAME= belongs to its word), and every one of them, an option given twice where it
// stands once among them, in card order.
struct Untaken {
    std::vector<std::string> words, values, all;
};
Untaken untaken(const ffld::CardFault& FAULT);
// ITEMS joined by ", ".
std::string joined(const std::vector<std::string>& ITEMS);
// The words of OPTIONS, each after a blank (" NONE" for none), for a message.
std::string option_names(std::span<const ffld::Option> OPTIONS);

// The words for a card of a menu whose first field is no command of it: "UNKNOWN COMMAND X", or
// "NO COMMAND: 5" when it is no word.
std::string no_command_words();

// Field IPOS as the user wrote it, for a message: a whole number as an integer, a word, or
// "(nothing)".
std::string field_shown(int IPOS);

}  // namespace narvel
