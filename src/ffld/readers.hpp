// NAME=value lookup on the current card, and the readers that ask for one value: every
// prompt of the programs writes its question and then calls one of these with the name it
// expects. The readers take their cards from the program's card reader: bostra's (the deck,
// include files, the terminal) or narvel's ("files/debug" until an "@" card switches to the
// terminal).
#pragma once

#include <climits>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/ftext.hpp"

namespace ffld {

// NHITS = number of fields whose word equals NAME (8 characters), positions in IOCCUR,
// NEXT = first position + 1; the value slots of the matching fields are set to 0.
void findop(std::string_view NAME, int& NHITS, int& NEXT);

// What a question declares of the answer it takes, and the reader checks all of it in one
// place (read_declared):
// - its kind: an integer, a real or a word after NAME (NAME=value), or a bare number, a card
//   that holds one number and no name (a yes/no answer typed as 0 or 1);
// - the range of a number (each bound open or closed); an integer lies within the 32-bit
//   integers whatever its range says;
// - the values an integer gives a meaning to (its options), and the line said after the echo
//   of a value outside them (none: such a value is taken and means none of them);
// - what an empty value answers: nothing (refused), or 0 for a number and blanks for a word
//   (a number where a word is asked is the word as written, its first 8 characters);
// - that its card holds nothing more: the name and its value only, or the bare number alone;
//   or, for an answer that leads to a display or a plot which reads its options from the
//   answer's card (DISPLAY ERRORS answered 1,COLOR; PRC=0.1,LEVEL=7), the answer and words
//   with their values, but no value after the answer's own (IWS=1,ART is taken, IWS=0,1 not).
//   A word that nothing takes is named by the check of the card's words.
//
// A field that holds no number where a number is declared (a word, nothing where an empty value
// is refused, a value that is not finite, such as an expression that overflowed) is refused
// with "NAME = field IS NOT A NUMBER", a value outside the range with "NAME = value IS NOT ONE
// OF LOW .. HIGH" (an integer between two closed bounds), "NAME = value IS TOO SMALL: IT MUST
// BE ABOVE LOW" (or "AT LEAST LOW") or "NAME = value IS TOO LARGE: IT MUST BE BELOW HIGH" (or "AT
// MOST HIGH"), an integer beyond the 32-bit integers with "NAME = value IS BEYOND THE INTEGERS
// -2147483648 .. 2147483647" (the value as written), a card that holds more with "NAME TAKES
// NOTHING MORE ON ITS CARD: fields". Every refusal then names the card's place when the card
// came from a script (file and line, or the line of a standard input that is not a terminal),
// nothing is echoed and the value keeps what it held; a script's run ends there, in the
// reader's stop (the program's profile says which cards are a script's), and a user at the
// terminal is asked again. An integer is the number truncated toward zero; the range is checked
// on it.
// (A card's field may also take a number or a word, integer_or_word: a number is then an
// integer, checked as one, and a word a name: REGION=2 or REGION=WING.)
enum class ValueKind { integer, real, word, bare, integer_or_word };

struct Bound {
    double value = 0;
    bool open = false;  // the bound itself is refused ("above 0")
};

struct Range {
    std::optional<Bound> low = {}, high = {};
};
constexpr Range above(double LOW) { return Range{Bound{LOW, true}, std::nullopt}; }
constexpr Range at_least(double LOW) { return Range{Bound{LOW, false}, std::nullopt}; }
constexpr Range between(double LOW, double HIGH) { return Range{Bound{LOW, false}, Bound{HIGH, false}}; }

// The range every integer lies in.
inline constexpr double kIntegerLow = static_cast<double>(INT_MIN);
inline constexpr double kIntegerHigh = static_cast<double>(INT_MAX);
// Whether V, truncated toward zero, is one of them; and what a refusal of one that is not says
// after the value as written ("MAXTIME = 1E10 IS BEYOND THE INTEGERS ...").
inline bool within_integers(double v) {
    const double t = std::trunc(v);
    return t >= kIntegerLow && t <= kIntegerHigh;
}
inline constexpr std::string_view kBeyondIntegers = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";

// What an empty value answers: it holds no value and is refused, or it is taken as nothing (0
// for a number, blanks for a word; NRBREAKS=, PROBLEM=).
enum class Empty { refused, zero, blank = zero };

// The values of an integer that mean something; OTHERWISE, when not empty, is said after the
// echo of any other value: " NAME = value " OTHERWISE.
struct Options {
    std::span<const int> values = {};
    std::string_view otherwise = {};
};

struct Declared {
    ValueKind kind = ValueKind::real;
    Range range = {};
    Empty empty = Empty::refused;
    Options options = {};
    bool card_options = false;  // its card may carry the options of the display it leads to
};

// The one routine of the readers: reads cards until one answers NAME as D declares (for a bare
// number, NAME only names the question in messages). The value is returned in the field of the
// result that D's kind names.
struct Answer {
    int integer = 0;
    double real = 0;
    rt::Text8 word;
};
Answer read_declared(std::string_view NAME, const Declared& D);

// The declarations of the usual questions.
void readi(std::string_view NAME, int& IVAL, const Range& R = {}, Empty E = Empty::refused);
void readr(std::string_view NAME, double& VAL, const Range& R = {});
inline void readr_above(std::string_view NAME, double& VAL, double LOW) { readr(NAME, VAL, above(LOW)); }
inline void readi_range(std::string_view NAME, int& IVAL, int LOW, int HIGH) { readi(NAME, IVAL, between(LOW, HIGH)); }
// A word; E says whether an empty value is refused or is blanks. WORD keeps its length: the
// 8-character word is blank-padded to it or cut.
void readc(std::string_view NAME, std::string& WORD, Empty E);
template <std::size_t N>
void readc(std::string_view NAME, rt::FText<N>& WORD, Empty E) {
    std::string w(N, ' ');
    readc(NAME, w, E);
    WORD = w;
}
// An integer whose card may carry the options of the display it leads to (IWS=1,ART).
void readi_display(std::string_view NAME, int& IVAL);
// A real whose card may carry the options of the display it leads to (PRC=0.1,LEVEL=7).
void readr_display(std::string_view NAME, double& VAL);
// A bare number (a yes/no answer typed as 0 or 1), any integer; IVAL is that number truncated.
// The card is logged as the named readers log theirs.
void readi0(int& IVAL);

// Reads one card for a reader or the breakpoint loop (menu MENU in bostra); "@" cards switch
// between the terminal and the deck (bostra) or "files/debug" (narvel) and are consumed here,
// with " *** READING SWITCHED ***". Returns false for a card the caller should not look at
// (end of input, a faulty narvel card).
bool read_answer_card(int MENU);

// The current card, whichever program's reader filled it.
int card_nfield();
int card_type(int i);
double card_value(int i);
rt::Text8 card_word(int i);
// Field i as the user wrote it, for a refusal: a numeral's text without its blanks where the
// program keeps it (1E10), else as the card holds it (a number in the free format, a word).
std::string card_written(int i);

inline constexpr std::string_view kReadingSwitched = " *** READING SWITCHED ***";

}  // namespace ffld
