// The card reader of bostra: every command and data card is read through ffldin, from the
// terminal, the command deck, an include or EVAL file, the replay file or the menu window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ffld/units.hpp"
#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace ffld {

// The replay state.
struct Cbinrec {
    int NEXT = 1;     // next record of the replay file to write
    int LASTREC = 0;  // last record to replay
    int IUNWIND = 0;  // 1: every menu returns to the main menu so that a replay can start
    int IREAD = 1;    // next record to read back while replaying
    // The records 1 .. LASTREC as they stood when the replay was asked for: the replay reads
    // them from here, so that the lines it logs again, which rewrite the records from the first
    // on, never change a line it has still to read (an EVAL file that has grown since logs more
    // lines than the history holds for it).
    std::vector<rt::Text80> REPLAYED;
};
inline Cbinrec cbinrec;

// The unit to return to when the include file now being read ends.
struct Cinclude {
    int IRETURN = kDeckUnit;
};
inline Cinclude cinclude;

// The card that ffldin returned last: where it was read, so that a message can place it.
struct Ccard {
    int UNIT = 0;            // the unit it came from (0: no card)
    bool FROM_FILE = false;  // from the deck, an include or EVAL file, or a replay of the history
    std::string PATH;        // the file it came from (empty for the terminal and the history)
    long FIRST = 0;          // its first and last line in that file or in the terminal's input
                             // (records of the history)
    long LAST = 0;
    std::string TEXT;        // its lines as read, joined by a blank
    long ERRORS = 0;         // the error messages written in the run before it was read
    bool CHECKED = true;     // its names were checked (or need no check)
    bool UNKNOWN = false;    // it was reported as a command its level does not know
    bool READER = false;     // an INCLUDE or EVAL card that the reader took and returned
    bool LOGGED = false;     // the stored lines of the current command are in the log (outcom)
};
inline Ccard ccard;

// The lines of the line store as they were read (upper-cased, with their blanks and quotes),
// beside the edited ones of iodati.CLINE that the fields were taken from: the log writes a
// card's own text, so that a replay reads the card as the run did. CARD(i) is false for a line
// the program logs itself (a comment, an EVAL line, a command it built), which is logged as
// iodati.CLINE(i) holds it.
struct Crawcard {
    rt::Arr1<rt::Text80, 10> LINE;
    rt::Arr1<bool, 10> CARD;
};
inline Crawcard crawcard;

// While a level handles a line it does not log (a plot line of the flow run's post-processing
// menu), the answers to the questions that line asks are not logged either: a replay of the
// log meets neither the line nor its answers. DEPTH counts the Unlogged guards in force.
struct Cunlogged {
    int DEPTH = 0;
};
inline Cunlogged cunlogged;

class Unlogged {
public:
    Unlogged() { ++cunlogged.DEPTH; }
    ~Unlogged() { --cunlogged.DEPTH; }
    Unlogged(const Unlogged&) = delete;
    Unlogged& operator=(const Unlogged&) = delete;
};

// Reads one card. IN is the current input unit (changed when the input moves to another
// file; the unit table's current input follows it); IOUT the unit for read-error notes;
// MENU the calling menu (0 for none). IERR is 0 for a card and 1 at the end of input.
// A line holding a control character is refused: from the configuration file the reader
// returns at once with IERR = kLineRefused and no field (the unit table's refusal() says
// why); from any other file it says why, refuses the card and reads on; typed at the terminal,
// it says so and reads the line typed again.
void ffldin(int& IN, int IOUT, int MENU, int& IERR);
inline constexpr int kLineRefused = 2;

// Reads the card of an answer, as ffldin does, except for a card of a script (a file, or a
// standard input that is not a terminal) that is refused while it is read: the script holds no
// other answer and its next lines are meant for later questions, so the reader reads none of
// them and returns at once with IERR = 1, the refused card as the current one (its place is
// any_card_place()). A card of such a standard input is refused with its line of that input
// (" LINE 5 OF THE TERMINAL INPUT: CFL=1E999"), as a file's card is with its file's line.
void ffldin_answer(int& IN, int IOUT, int MENU, int& IERR);

// The INCLUDE command: makes DECKS/<NAME>.INC the input.
void include(int& IN);

// Writes the line store into the command log IUNIT and the replay file. A comment line ('#',
// '$') and the '%' line are written as they are, from column 1; a command without its blanks,
// indented by its menu level as far as the reader's 79 columns allow (a line of 80 that the
// reader took, ending in '/', and a line that begins with a quoted word, from column 1), so
// that the log reads back card for card. A card line is written from its text as read
// (crawcard), up to its comment: a quoted word keeps its quotes and the blanks and separators
// inside them, and a field that began with a blank before a '"' (a word holding the quote, not
// a quoted word) keeps one blank.
void outcom(int IUNIT);

// The H command: lists the commands logged since the main menu began, or starts a replay.
void history();

// Logs one line through the line store, leaving the lines of the card being read in place.
void log_line(std::string_view line);

// Logs the lines of the current command, unless they are in the log already: each command is
// logged once, also where a level logs the line that called it after the reader that took
// that line as an answer logged it. Nothing is logged under an Unlogged guard.
void log_card();

// Makes TEXT (a command line the program builds, such as a change picked in the window) the
// stored line of the current command and logs it.
void log_command(std::string_view TEXT);

// True when the current card was read from a file: the deck, an include or EVAL file, or the
// history being replayed.
bool card_from_file();

// True when an error message was written for the current card, while it was read (an include
// that could not be opened) or while it was handled.
bool card_refused();

// Where the current card lies, for a message: " LINE 3 OF decks/case1.com: STORAGEE" (lines
// of the history being replayed are the numbers its listing shows).
std::string card_place();

// Where the current card lies, whichever input it came from: card_place() for a card of a
// file, " LINE 5 OF THE TERMINAL INPUT: NRBREAKS=25" for one of the terminal's input.
std::string any_card_place();

// The place of the current card when it came from a script (a file, or a standard input that
// is not a terminal), for a refusal; empty for a card typed at a terminal, whose user knows it.
std::string script_card_place();

// The current card (an INCLUDE or EVAL card) could not be carried out: error message TEXT,
// then, for a card of a file, the line that places it; the run will end with status 1.
void refuse_reader_card(std::string_view TEXT);

// The current card is refused by the level that handles it: error message TEXT (kind 2, help
// topic NUM). Typed at the terminal (or in the menu window) it is the message alone, and the
// user types the card again. For a card of a file (the deck, an include or EVAL file, a replay
// of the history) the run will end with status 1, and the first error of the card places it:
// its words that nothing took (a misspelt name, check_card_names) are named with the card's
// line, or else the message comes with that line (ffldou_at); the card's later errors follow
// as they are. A level that knows more of the card's words marks them taken before it calls.
void refuse_card(int NUM, std::string_view TEXT);

// The message of an INCLUDE or EVAL card without a name in field 2: the reader's message, and
// what the card reads when it names a file (PATTERN: "DECKS/NAME.INC").
std::string unnamed_file_message(std::string_view COMMAND, std::string_view PATTERN);

// A card of a file that no option of its level takes: "*** UNKNOWN COMMAND word ***" and the
// line that places it, as an error (terminal and error listing, then the help halt), and the
// run will end with status 1. Nothing for a card typed at the terminal or in the menu window,
// for a card that got an error message already, or for an INCLUDE or EVAL card that the reader
// returned after it acted on it. True when the card was so reported (now or before).
bool unknown_command();

// The words of a card of a file that nothing took while it was handled, neither as a name
// looked for nor as a value (a misspelt name, CLF=2.0 where CFL is asked for): "*** UNKNOWN
// NAME word ***" (NAMES for several) and the line that places it, as an error, and the run will
// end with status 1. A card is checked once: the reader checks the card it returned last
// before it reads the next one, and a reader checks a card that lacks the name it asks for
// before it says so. Nothing for cards typed at the terminal or in the menu window, or for a
// card that got an error message already.
void check_card_names();
// The same with a line DETAIL said after the names and before the card's line (what the card
// lacks: "MISSING DATA, NAME: VISCOEFF"), so that both come before the halt. False when no name
// was reported (DETAIL is then not said).
bool check_card_names(std::string_view DETAIL);

// The current card was put aside without being acted on as a whole (a plot that finds nothing
// to draw reads none of its options): its names are not checked.
void skip_card_names();

inline constexpr std::string_view kUnableToOpenInclude = "UNABLE TO OPEN INCLUDE FILE:";
// The line that the command log gets when an EVAL file ends. Read back from a file (a replayed
// log, the history) it is passed over unlogged, as the file's own lines ("#>") are: the EVAL
// card before it, run again, logs its file's lines and this line itself.
inline constexpr std::string_view kEndOfEval = "# END OF EVAL";
inline constexpr std::string_view kEndOfInputFile = " +++++++++++++ END OF INPUT FILE ++++++++++++++";

}  // namespace ffld
