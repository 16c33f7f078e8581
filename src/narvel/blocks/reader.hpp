// narvel's card reader: the keyword answers come from "files/debug" (unit 20) until an "@"
// card switches to the terminal; the keyword loop reads the terminal directly. It fills
// narvel's card blocks, which ffld keeps (ffld/narvel_cards.hpp).
#pragma once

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

// Sets the reader's units (files/debug, terminal output, terminal input) and opens
// "files/debug" on unit 20 (created when absent).
void initffld();

// Reads one card from unit IN. IOUT and MENU are not used. IERR is 0, or 1 when a field error
// was reported or the field limit was reached.
void ffldin(int& IN, int IOUT, int MENU, int& IERR);

// The value and the type of field IPOS of the current card.
double rfldata(int IPOS);
int midtype(int IPOS);

// Field IPOS as the value of option NAME, checked. The integer form takes a whole number from
// LO to HI; the real form any finite number. A field that is not a number, not an integer or
// out of range is refused with a line naming the option and what it takes (false; VALUE is
// left as it was).
bool option_int(std::string_view NAME, int IPOS, int LO, int HI, int& VALUE);
bool option_real(std::string_view NAME, int IPOS, double& VALUE);

// As option_int, clamping a whole number outside LO..HI into the range with the line
// "NAME n OUT OF RANGE LO TO HI, TAKEN AS m" instead of refusing it.
bool option_int_clamped(std::string_view NAME, int IPOS, int LO, int HI, int& VALUE);

}  // namespace narvel
