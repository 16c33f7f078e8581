// The card reader of bostra: every command and data card is read through ffldin, from the
// terminal, the command deck, an include or EVAL file, the replay file or the menu window.
#pragma once

#include <string_view>

#include "ffld/units.hpp"

namespace ffld {

// The replay state.
struct Cbinrec {
    int NEXT = 1;     // next record of the replay file to write
    int LASTREC = 0;  // last record to replay
    int IUNWIND = 0;  // 1: every menu returns to the main menu so that a replay can start
    int IREAD = 1;    // next record to read back while replaying
};
inline Cbinrec cbinrec;

// The unit to return to when the include file now being read ends.
struct Cinclude {
    int IRETURN = kDeckUnit;
};
inline Cinclude cinclude;

// Reads one card. IN is the current input unit (changed when the input moves to another
// file; the unit table's current input follows it); IOUT the unit for read-error notes;
// MENU the calling menu (0 for none). IERR is 0 for a card and 1 at the end of input.
// A line holding a control character is refused: from the configuration file the reader
// returns at once with IERR = kLineRefused and no field (the unit table's refusal() says
// why); from any other file it says why, refuses the card and reads on.
void ffldin(int& IN, int IOUT, int MENU, int& IERR);
inline constexpr int kLineRefused = 2;

// The INCLUDE command: makes DECKS/<NAME>.INC the input.
void include(int& IN);

// Writes the line store into the command log IUNIT and the replay file.
void outcom(int IUNIT);

// The H command: lists the commands logged since the main menu began, or starts a replay.
void history();

// Logs one line through the line store, leaving the lines of the card being read in place.
void log_line(std::string_view line);

inline constexpr std::string_view kEndOfInputFile = " +++++++++++++ END OF INPUT FILE ++++++++++++++";

}  // namespace ffld
