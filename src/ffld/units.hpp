// bostra's unit table and the project's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace ffld {

struct CardShape;

// Unit numbers by role, members 1 to 13 in this order.
struct Cinout {
    int IN = 5;       // 1 current input unit: 5, 10 (deck), 69 (include/EVAL), 50 (replay), 68 (config)
    int IERRL = 20;   // 2 error listing, decks/<project>.err
    int IOUT = 6;     // 3 terminal output
    int ITERM = 5;    // 4 terminal input
    int IREPLAY = 50; // 5 replay file "for50"
    int ILOG = 77;    // 6 command log, decks/<project>.out
    int ISCR40 = 40;  // 7 scratch, formatted sequential
    int ISCR80 = 80;  // 8 scratch, direct access, records of 20000 bytes
    int IUNUSED = 65; // 9 not used
    int ISCR66 = 66;  // 10 scratch, direct access, records of 600 bytes
    int IINC = 69;    // 11 include and EVAL files
    int ICONF = 68;   // 12 configuration file "config.sys"
    int IDUMP = 67;   // 13 dump files of SAVE/RECOVER and of the flow steps
};
inline Cinout cinout;

inline constexpr int kDeckUnit = 10;
inline constexpr int kFrontUnit = 11;
inline constexpr int kScratch15 = 15;
inline constexpr int kHelpUnit = 48;

// The project's file names.
struct Cflnam {
    rt::Arr1<rt::Text80, 5> NAME;  // .com, .err, unused, .sav, .out
};
inline Cflnam cflnam;

// The project name, lower case.
struct Cpname {
    rt::Text8 PNAME;
};
inline Cpname cpname;

// The decks read in this run (their paths), so that a deck that opens a project whose deck
// was read already (itself, or a deck that led to it) cannot make the run go round for ever.
struct Cdecks {
    std::vector<std::string> READ;
};
inline Cdecks cdecks;

// Fills the unit table (and forgets the decks read).
void unitno();

// The answer to the project prompt (" ENTER:     PROJECT_NAME", at start-up and after DATABASE
// at the main menu): the project's name alone on its card, a word (a number or nothing gives
// the default project "deck"). A card that holds more is refused. opfil and project_answer_ok
// take the current card against it.
const CardShape& project_card();

// Opens the project named by field 1 of the current card. The folders decks/ and data/ must
// exist (a missing one ends the run with a message naming it); the deck is only ever read.
// An answer that project_answer_ok refuses gives the default project "deck".
// Asked for again (DATABASE), it leaves the deck being read, and the include file when the
// answer came from one: the lines of each that hold cards and are left unread are named in an
// error message, and the run will end with status 1.
void opfil();

// Whether the answer on the current card can name the project: any answer but a word gives
// the default project "deck"; a word must leave a name that makes file names (name_fault).
// A refused answer gets a message (refuse_project_name); typed, the caller asks again.
bool project_answer_ok();

// The project's name NAME (as the user wrote it) is refused for FAULT: "** PROJECT NAME 'NAME'
// REFUSED: FAULT", the name shown in lower case. Typed at a terminal it is an error message (the
// caller asks again); from a script (a deck, an include file, a replay, a pipe) the place PLACE
// follows, without a halt, and the run ends there with status 1: the script's next lines were
// meant for the project it could not open.
void refuse_project_name(std::string_view NAME, std::string_view FAULT, std::string_view PLACE);

// Why NAME, taken from a card, cannot name a file: it holds a control character or a blank,
// '/', '\' or "..", or it is empty. Empty when NAME is usable.
std::string name_fault(std::string_view NAME);

// Why NAME, a name a user gives for a file, would not name a file inside the folder it is
// meant for (data/, print/, DECKS/, the run's folder): it holds '/', '\' or "..". Empty when it
// stays there. Every name a user gives for a file goes through it (the project's, SAVE's and
// RECOVER's FILE=, a picture's LASER=, an include or EVAL file's), name_fault among them.
std::string folder_fault(std::string_view NAME);
inline constexpr std::string_view kOutsideFolder = "A NAME MAY NOT HOLD '/', '\\' OR '..'";

// NAME for a message, its control characters shown as ^@, ^A, ... and DEL as ^?.
std::string shown_name(std::string_view NAME);

}  // namespace ffld
