// NAME=value lookup on the current card, and the readers that ask for one value: every
// prompt of the programs writes its question and then calls one of these with the name it
// expects. The readers take their cards from the program's card reader: bostra's (the deck,
// include files, the terminal) or narvel's ("files/debug" until an "@" card switches to the
// terminal).
#pragma once

#include <string>
#include <string_view>

#include "runtime/ftext.hpp"

namespace ffld {

// NHITS = number of fields whose word equals NAME (8 characters), positions in IOCCUR,
// NEXT = first position + 1; the value slots of the matching fields are set to 0.
void findop(std::string_view NAME, int& NHITS, int& NEXT);

// readi and readr take a finite number only: a field after NAME that holds a word, nothing, or
// a value beyond the largest number is refused with "NAME = field IS NOT A NUMBER" and answered
// as a missing NAME is (the terminal is asked again, a deck run ends in READI or READR).
void readi(std::string_view NAME, int& IVAL);
// readi for a caller that judges the field after NAME itself (findop, card_type): any field is
// taken, a word or an empty field as 0.
void readi_unchecked(std::string_view NAME, int& IVAL);
void readr(std::string_view NAME, double& VAL);
// readr for a value that must lie above LOW: a value at or below it (or not a number) is
// refused with "NAME = value IS TOO SMALL: IT MUST BE ABOVE LOW" and answered as a missing NAME
// is (the terminal is asked again, a deck run ends in READR); VAL keeps its value meanwhile.
void readr_above(std::string_view NAME, double& VAL, double LOW);
// readi for a value that must lie in LOW..HIGH: another value is refused with "NAME = value IS
// NOT ONE OF LOW .. HIGH" and answered as a missing NAME is; IVAL keeps its value meanwhile.
void readi_range(std::string_view NAME, int& IVAL, int LOW, int HIGH);
// WORD keeps its length: the 8-character word is blank-padded to it or cut.
void readc(std::string_view NAME, std::string& WORD);
template <std::size_t N>
void readc(std::string_view NAME, rt::FText<N>& WORD) {
    std::string w(N, ' ');
    readc(NAME, w);
    WORD = w;
}
// Reads cards until one starts with a number (a yes/no answer typed as 0 or 1); IVAL is that
// number truncated. The card is logged as the named readers log theirs.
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
