// The evaluator's store of expressions and its run flags. They live with the card reader,
// which adds an expression field to the store itself and toggles EVAL mode; the evaluator
// (evalexp) reads and fills them under the same names.
#pragma once

#include <string>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace ffld {

inline constexpr int kMaxStored = 100;  // stored expressions of a run
inline constexpr int kMaxTokens = 100;  // token codes of one compiled expression

using ExprText = rt::FText<100>;

// Expression texts.
struct Calc1a {
    rt::Arr1<ExprText, kMaxStored> TEXT;
};
inline Calc1a calc1a;

// Compiled forms: token list k and its length.
struct Calc1b {
    rt::Arr2<int, kMaxTokens, kMaxStored> IRPN;
    rt::Arr1<int, kMaxStored> NRPN;
};
inline Calc1b calc1b;

// Run flags of the evaluator.
struct Clac1c {
    int nsysvar = 0;  // number of system variables (15 after initeval)
    int nusrfl = 0;   // number of stored expressions
    int IEVAL = 0;    // 1 while lines are taken as expressions (EVAL mode)
};
inline Clac1c clac1c;

// Outcome of the last compilation. A text the evaluator refuses (blank, beginning with END,
// or too big for its tables) is reported, gets a compiled form of length 0 and sets IREFUS;
// the caller then refuses its card or line. Every successful compilation clears it.
struct Evstat {
    int IREFUS = 0;
    // Where the text being compiled lies (" LINE 3 OF decks/abc.eva: A=1..5"), empty for a
    // text typed at the terminal or made by the program; PLACED tells that the last refusal
    // named it (and was written into the error listing with it).
    std::string PLACE;
    bool PLACED = false;
};
inline Evstat evstat;

}  // namespace ffld
