// Cards: free-field input lines of 80 columns cut into typed fields.
//
// A line is split at ',' '=' and '/' (a '/' also ends the line and asks for a continuation
// line); the program's comment character ('#' in bostra) ends the useful part of a line.
// Each field is a number, a word (its first 8 characters), an empty field, or an expression
// ('%' or '-%' followed by its text, turned into a number by the reader before the card
// reaches its caller).
#pragma once

#include <string>
#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"
#include "runtime/profile.hpp"

namespace ffld {

inline constexpr int kFieldSlots = 128;  // room in the field arrays
// Fields recorded per line (the program profile chooses; line buffers are sized for them).
inline constexpr int kMaxLineFields = 40;     // bostra
inline constexpr int kNarvelLineFields = 80;  // narvel
inline constexpr int kCardColumns = 80;

// Field type codes.
inline constexpr int kNumber = 1;
inline constexpr int kWord = 2;
inline constexpr int kEmpty = 3;
inline constexpr int kExpression = 4;
inline constexpr int kNegExpression = 5;

// pfield's error codes (IERR), which its callers test.
inline constexpr int kFieldOk = 0;
inline constexpr int kFieldTextCut = -1;  // a long word cut (not reported)
inline constexpr int kFieldExtraPoint = 1;
inline constexpr int kFieldPointInExponent = 2;
inline constexpr int kFieldDoubleE = 3;
inline constexpr int kFieldExtraExponentSign = 4;
inline constexpr int kFieldInvalidCharacter = 5;
inline constexpr int kFieldReadError = 6;
inline constexpr int kFieldWriteError = 7;
inline constexpr int kFieldNoClosingQuote = 8;
// An expression field whose text goes beyond the 7 characters a field keeps: refused, never
// evaluated in part.
inline constexpr int kFieldExpressionCut = 9;
inline constexpr int kExpressionChars = 7;

// A line buffer: the 80 card columns and one more, where a closing ',' may be written.
using CardLine = rt::FText<81>;

// The integer part of the parsed card.
struct Iodati {
    int MAXFLD = 30;
    int NFIELD = 0;
    int NLINE = 0;
    rt::Arr1<int, 10> IOCCUR;
    rt::Arr1<int, kFieldSlots> ITYPE;
    rt::Arr1<rt::Text80, 10> CLINE;
    int INDENT = 1;
};
inline Iodati iodati;

// The value slot of each field.
struct Iodata {
    rt::Arr1<double, kFieldSlots> VALUE;
};
inline Iodata iodata;

// The word slot of each field.
struct Iodatc {
    rt::Arr1<rt::Text8, kFieldSlots> WORD;
};
inline Iodatc iodatc;

// The whole text of the last long word field (plot titles use it).
struct Ctitle {
    rt::Text80 TITLE;
    int LTITLE = 0;
};
inline Ctitle ctitle;

// What the handling of the current card took from it: 1 for a field whose word was looked for
// as a name (findop, chkfld: any field holding the name, wherever it was looked for), 2 for a
// field taken as a value or as data (a file name, a set or boundary name, a reader's answer).
// The card reader clears it for every card; a word field that nothing took is a name that the
// card's handling does not know (see ffld::check_card_names).
struct Ccardtaken {
    rt::Arr1<int, kFieldSlots> TAKEN;
};
inline Ccardtaken ccardtaken;
inline constexpr int kTakenName = 1;
inline constexpr int kTakenValue = 2;

// The fields of the current card as they were written: the whole text of a word field (its
// word slot keeps the first 8 characters) or of a numeral (without its blanks), so that a
// message names the word or the number the user typed, and
// the separator written before each field ('=' for the value of NAME=value, ',' or '/', a blank
// for the first field of a line). The card reader fills both for every field it parses.
struct Cfieldtext {
    rt::Arr1<rt::Text80, kFieldSlots> TEXT;
    rt::Arr1<char, kFieldSlots> SEP;
};
inline Cfieldtext cfieldtext;

// Marks every word field of the current card that equals NAME (8 characters) as a name looked
// for.
void note_searched(std::string_view NAME);
// Marks field I of the current card as taken as a value or as data.
void take_field(int I);

// The 8 bytes of a word as a value slot (the slot of a word or expression field holds them).
double word_bytes(const rt::Text8& w);

// Splits one line. CARD holds the line in columns 1..80; a ',' may be written at LAST+1.
// IBEG and IEND receive the first and last column of each field (0 for an empty field);
// at most MAXF fields are recorded (NF may be larger, the caller rejects the line then).
void prelin(CardLine& CARD, rt::fvec<int> IBEG, rt::fvec<int> IEND, int& NF, int& LAST);

// The last useful column of a physical line of any length (it may lie beyond column 80), by
// prelin's rules: the comment character ends the line, a '/' is its last useful character.
std::size_t useful_length(std::string_view LINE);

// Classifies and converts one field. FIELD is the card from the field's first column on,
// with AVAIL characters up to the end of the line buffer; it is changed in place (blanks
// removed, quotes blanked). LEN is the field length (for a quoted word, the column of its
// closing quote on return). IERR: one of the kField codes above. The program profile says
// whether quoted words and expressions exist and what becomes of a long word. WHY, when
// given, receives for a number text that does not convert (kFieldWriteError) the numeral
// reader's line that says why ("** THE NUMBER 1E999 CANNOT BE READ: BEYOND THE LARGEST
// NUMBER"), and is emptied otherwise: the reason travels with the field, never found again by
// reading its text a second time.
void pfield(char* FIELD, int AVAIL, int& LEN, int& ITYPE, double& VALUE, rt::Text8& WORD, int& IERR, int MAXQ,
            int& NSKIP, std::string* WHY = nullptr);

// The message of a field conversion error code and its message number. FIELD is the
// position of the field on the card.
struct FieldError {
    std::string text;
    int number;
};
FieldError field_error(int IERR, int FIELD);

// Parses the fields of one split line and appends them to the card in iodati/iodata/iodatc,
// reporting field errors through ffldou. PLACE, when not empty, is the line that places the
// card in its file (ffld::card_place's form): a field error (an expression field too long among
// them) is then reported with it and fails the run. (ECHO-OFF and ECHO-ON are the card
// reader's own commands, taken once the card is whole.)
enum FieldsResult { kFieldsOk = 0, kFieldsError = 1, kFieldsTooMany = 2 };
int parse_line_fields(CardLine& CARD, rt::fvec<int> IBEG, rt::fvec<int> IEND, int NF, std::string_view PLACE = {});

// The error of an expression field whose text EXPR (its '%' or "-%" included) is longer than
// the field keeps: "** EXPRESSION FIELD %0.25+0.25+1.5 HAS MORE THAN 7 CHARACTERS AFTER ITS %:
// CUT, IT WOULD READ %0.25+0."
std::string expression_cut_message(std::string_view EXPR);

// A field the card cannot be read with: the card is refused with message NUM, TEXT. Read from
// a file (PLACE names its line), the card is lost to the run, which then fails; at the
// terminal (PLACE empty) it is typed again.
void refuse_field(int NUM, std::string_view TEXT, std::string_view PLACE);
// The same with a line DETAIL after TEXT that says what is wrong.
void refuse_field(int NUM, std::string_view TEXT, std::string_view DETAIL, std::string_view PLACE);

// Clears the first N field slots (type 0, value 0, blank word).
void clear_fields(int N);

// 1 when C is a decimal digit.
int ifnum(char C);
// IFOUND = 1 when the word slot of field I equals KEY (8 characters).
void chkfld(std::string_view KEY, int I, int& IFOUND);
// Lower/upper case of the first 80 characters up to their last non-blank one.
void lower(std::string& S);
void upper(std::string& S);
template <std::size_t N>
void lower(rt::FText<N>& S);
template <std::size_t N>
void upper(rt::FText<N>& S);
// Position of the last character of S(1..MAXLEN) that is neither blank nor NUL; an all-blank
// text gives 1, MAXLEN <= 0 gives 0.
void lenstr(std::string_view S, int MAXLEN, int& LEN);
int lenstr(std::string_view S, int MAXLEN);
// Compares the word fields with the items of menu MENU; reports and changes nothing.
void synchk(int MENU);

// The program profile's view of a program's card blocks (integer part INTS, values VALUES,
// words WORDS): bostra's iodati/iodata/iodatc or narvel's.
template <class Ints, class Values, class Words>
rt::CardView card_view(Ints& INTS, Values& VALUES, Words& WORDS) {
    return rt::CardView{&INTS.NFIELD, INTS.IOCCUR.view(), INTS.ITYPE.view(), VALUES.VALUE.view(), WORDS.WORD.view(), {}};
}

namespace detail {
void convert_case(char* s, std::size_t n, bool to_lower);
}

template <std::size_t N>
void lower(rt::FText<N>& S) {
    detail::convert_case(S.data(), N, true);
}
template <std::size_t N>
void upper(rt::FText<N>& S) {
    detail::convert_case(S.data(), N, false);
}

}  // namespace ffld
