// narvel's card blocks: the units of its card reader and the card it parses. narvel's reader
// fills them; the shared readers and the breakpoint loop read them when narvel runs (the
// program profile points at them).
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace ffld::narvel {

// Units of the card reader: current input of the keyword readers and the breakpoint loop
// ("files/debug" on unit 20 until an "@" card switches to the terminal), their output unit
// and the terminal input unit.
struct Cdebug {
    int IN = 20;
    int IOUT = 6;
    int ITERM = 5;
};
inline Cdebug cdebug;

inline constexpr int kDebugUnit = 20;
inline constexpr int kMaxCardFields = 100;

// The parsed card.
struct Iodati {
    int NLINE = 0;  // lines read for the current card
    int NFIELD = 0;
    rt::Arr1<int, 10> IOCCUR;
    rt::Arr1<int, kMaxCardFields> ITYPE;
};
inline Iodati iodati;

struct Iodatr {
    rt::Arr1<double, kMaxCardFields> VALUE;
};
inline Iodatr iodatr;

struct Iodatc {
    rt::Arr1<rt::Text8, kMaxCardFields> WORD;
};
inline Iodatc iodatc;

// A numeral field as it was written, without its blanks (a refusal shows a value the program
// cannot hold so).
struct Cfieldtext {
    rt::Arr1<rt::Text80, kMaxCardFields> TEXT;
};
inline Cfieldtext cfieldtext;

}  // namespace ffld::narvel
