// NAME=value lookup on the current card, and the readers that ask for one value: every
// prompt of the programs writes its question and then calls one of these with the name it
// expects. The readers take their cards from the program's card reader: bostra's (the deck,
// include files, the terminal) or narvel's ("files/debug" until an "@" card switches to the
// terminal).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/ftext.hpp"

namespace ffld {

// NHITS = number of fields whose word equals NAME (8 characters), positions in IOCCUR,
// NEXT = first position + 1; the value slots of the matching fields are set to 0.
void findop(std::string_view NAME, int& NHITS, int& NEXT);

// What a question declares of the value it takes after NAME: its kind, its range and whether
// an empty field answers it. The named readers check the declaration in one place: a field
// that holds no number where a number is declared (a word, nothing, a value beyond the largest
// number, such as an expression that overflowed) is refused with "NAME = field IS NOT A
// NUMBER", a value outside the range with "NAME = value IS NOT ONE OF LOW .. HIGH" (an integer
// between two closed bounds), "NAME = value IS TOO SMALL: IT MUST BE ABOVE LOW" (or "AT LEAST
// LOW") or "NAME = value IS TOO LARGE: IT MUST BE BELOW HIGH" (or "AT MOST HIGH"). A refused
// value is answered as a missing NAME is (the terminal is asked again, a deck run ends in the
// reader; narvel's answers follow its profile's hooks), before anything is echoed, and the
// value keeps what it held meanwhile. An integer is the number truncated toward zero; the
// range is checked on it.
enum class ValueKind { integer, real, word };

struct Bound {
    double value = 0;
    bool open = false;  // the bound itself is refused ("above 0")
};

struct Range {
    std::optional<Bound> low, high;
};
inline Range above(double LOW) { return Range{Bound{LOW, true}, std::nullopt}; }
inline Range at_least(double LOW) { return Range{Bound{LOW, false}, std::nullopt}; }
inline Range between(double LOW, double HIGH) { return Range{Bound{LOW, false}, Bound{HIGH, false}}; }

// Whether an empty field after NAME (or none) answers: by default it holds no number and is
// refused; where the question's own rule takes it as 0 (NRBREAKS), it answers 0.
enum class Empty { refused, zero };

struct Declared {
    ValueKind kind = ValueKind::real;
    Range range;
    Empty empty = Empty::refused;
};

// The one routine of the named readers: reads cards until one answers NAME as D declares.
// The value is returned in the field of the result that D's kind names.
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
// WORD keeps its length: the 8-character word is blank-padded to it or cut.
void readc(std::string_view NAME, std::string& WORD);
template <std::size_t N>
void readc(std::string_view NAME, rt::FText<N>& WORD) {
    std::string w(N, ' ');
    readc(NAME, w);
    WORD = w;
}
// Reads cards until one starts with a finite number (a yes/no answer typed as 0 or 1); IVAL is
// that number truncated. The card is logged as the named readers log theirs. A card that starts
// with a word is passed over; one whose number is not finite (an overflow) is refused as a named
// reader refuses one, with its place from a script: a deck's run ends there.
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

inline constexpr std::string_view kReadingSwitched = " *** READING SWITCHED ***";

}  // namespace ffld
