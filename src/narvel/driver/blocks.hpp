// narvel's unit blocks: the files of a run and the units of its card reader.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace narvel {

// The fixed files: "files/input", "files/output", "files/dump" and "files/control".
struct Cinout {
    int NIN = 10;       // "files/input"
    int NOUT = 11;      // "files/output", echo and reports
    int NDUMP = 12;     // "files/dump"
    int M4 = 0;         // not set
    int M5 = 0;         // not used
    int NCONTROL = 14;  // "files/control"
};
inline Cinout cinout;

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

// The parsed card of narvel's reader.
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

// The user order of the initial elements, read at start-up and followed by the traversal of
// the active elements: the order flag (1: walk the initial elements in the order of NLIST)
// and up to 500 initial element numbers.
inline constexpr int kMaxOrderList = 500;
struct Cnelcon {
    int NFLAG = 0;
    rt::Arr1<int, kMaxOrderList> NLIST;
};
inline Cnelcon cnelcon;

}  // namespace narvel
