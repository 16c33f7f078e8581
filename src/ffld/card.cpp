// Card lines: splitting (prelin), field conversion (pfield), field errors and small text helpers.
#include "ffld/card.hpp"
#include "ffld/cards.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ffld/messages.hpp"
#include "ffld/numeral.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

// Splits a card line into fields and converts them to numbers, words or expressions. prelin finds
// the columns where the fields begin and end; parse_line_fields then takes them in turn through
// pfield and files type, value, word, text and separator under the running field number in the
// shared card tables. The active profile sets the comment character and whether quotes,
// expressions and titles are known. Searches for words afterwards mark the fields they match, so
// that a card's unclaimed words can be told from the rest. A word's value is the raw bytes of its
// eight characters, not a number.
double word_bytes(const rt::Text8& w) {
    double v = 0;
    std::memcpy(&v, w.data(), sizeof v);
    return v;
}

void prelin(CardLine& CARD, rt::fvec<int> IBEG, rt::fvec<int> IEND, int& NF, int& LAST) {
    const auto& rules = rt::profile().cards;
    const char comment = rules.comment;
    const int maxf = rules.line_fields;
    NF = 0;
    LAST = 0;
    for (int k = 1; k <= maxf; ++k) IBEG(k) = IEND(k) = 0;

    // A comment character ends the card before itself, while a slash ends it and is counted in. In
    // "A=1, B / text" LAST becomes 8, the column of the slash.
    for (int col = 1; col <= kCardColumns; ++col) {
        char c = CARD(col);
        if (c == comment) break;
        if (c != ' ') LAST = col;
        if (c == '/') break;
    }
    if (LAST == 0) return;
    // The added comma closes the last field like the others, so the loop below needs no special
    // case at the end. When the text fills kCardColumns, it goes into the column after them.
    if (CARD(LAST) != '/' && CARD(LAST) != ',') {
        CARD(LAST + 1) = ',';
        LAST = LAST + 1;
    }

    bool inside = false;
    // Fields are closed by a comma, an equals sign or a slash. "A,,B" gives three, the middle one
    // with both columns 0. A blank opens a field like other characters, so begin columns directly
    // follow a separator. NF counts on past maxf, but no columns are stored there.
    for (int col = 1; col <= LAST; ++col) {
        char c = CARD(col);
        if (c == ',' || c == '=' || c == '/') {
            ++NF;
            if (inside) {
                if (NF <= maxf) IEND(NF) = col - 1;
                inside = false;
            } else if (NF <= maxf) {
                IBEG(NF) = IEND(NF) = 0;
            }
        } else if (!inside) {
            if (NF + 1 <= maxf) IBEG(NF + 1) = col;
            inside = true;
        }
    }
}

// Follows the same end rules as prelin without changing the line: "A=1  / note" gives 6, and a
// line of blanks or pure comment gives 0.
std::size_t useful_length(std::string_view LINE) {
    const char comment = rt::profile().cards.comment;
    std::size_t last = 0;
    for (std::size_t k = 0; k < LINE.size(); ++k) {
        const char c = LINE[k];
        if (c == comment) break;
        if (c != ' ') last = k + 1;
        if (c == '/') break;
    }
    return last;
}

namespace {

// The card's code for what keeps a number field from being read.
int field_code(NumeralFault F) {
    // Faults without a code of their own share kFieldWriteError, the one code for which pfield
    // also gives a reason.
    switch (F) {
        case NumeralFault::none: return kFieldOk;
        case NumeralFault::extra_point: return kFieldExtraPoint;
        case NumeralFault::point_in_exponent: return kFieldPointInExponent;
        case NumeralFault::double_e: return kFieldDoubleE;
        case NumeralFault::extra_exponent_sign: return kFieldExtraExponentSign;
        case NumeralFault::invalid_character: return kFieldInvalidCharacter;
        default: return kFieldWriteError;  // the number text does not convert
    }
}

}  // namespace

// Converts one field and rewrites its characters in place. The kinds are tried in order: empty,
// quoted word, expression, number, word. AVAIL is the room up to the end of the card, which a
// quoted word may need beyond LEN.
void pfield(char* FIELD, int AVAIL, int& LEN, int& ITYPE, double& VALUE, rt::Text8& WORD, int& IERR, int MAXQ,
            int& NSKIP, std::string* WHY) {
    const auto& rules = rt::profile().cards;
    if (WHY) WHY->clear();
    ITYPE = 0;
    VALUE = 0;
    WORD.clear();
    IERR = kFieldOk;
    NSKIP = 0;
    if (LEN <= 0) {
        LEN = 0;
        ITYPE = kEmpty;
        return;
    }
    if (LEN > AVAIL) LEN = AVAIL;

    std::string text;
    bool quoted = false;
    if (rules.quoted_words && FIELD[0] == '"') {
        FIELD[0] = ' ';
        NSKIP = 1;
        int q = 0;
        // The search may run past LEN, since prelin has already cut the field at a comma or equals
        // sign inside the quotes. Each such character raises NSKIP, so the caller can pass over
        // the false fields.
        for (int k = 2;; ++k) {
            if (k > MAXQ || k > AVAIL) {
                IERR = kFieldNoClosingQuote;
                return;
            }
            char c = FIELD[k - 1];
            if (c == '"') {
                q = k;
                break;
            }
            if (c == ',' || c == '=') ++NSKIP;
        }
        FIELD[q - 1] = ' ';
        LEN = q;
        // Shifts the word over its opening quote. For "A,B" in quotes the closing one is at 5,
        // three characters move left, and both the text and the blanks behind it are in place.
        for (int k = 1; k <= q - 2; ++k) FIELD[k - 1] = FIELD[k];
        if (q >= 2) FIELD[q - 2] = ' ';
        text.assign(FIELD, static_cast<std::size_t>(q - 2));
        quoted = true;
    } else {
        // Blanks are dropped everywhere in an unquoted field, so 1 000 is read as 1000; the
        // columns freed at the end are blanked.
        int n = 0;
        for (int k = 0; k < LEN; ++k)
            if (FIELD[k] != ' ') FIELD[n++] = FIELD[k];
        for (int k = n; k < LEN; ++k) FIELD[k] = ' ';
        text.assign(FIELD, static_cast<std::size_t>(n));
    }
    if (text.empty()) {
        ITYPE = kEmpty;
        return;
    }

    if (rules.expressions) {
        // The prefix is 1 for % and 2 for -%, and only the text after it is stored: -%P1 gives P1
        // with type kNegExpression. An expression that is too long is stored cut, with IERR set.
        std::size_t prefix = 0;
        if (text[0] == '%')
            prefix = 1;
        else if (text.size() >= 2 && text[0] == '-' && text[1] == '%')
            prefix = 2;
        if (prefix > 0) {
            std::string expr = text.substr(prefix);
            if (expr.size() > static_cast<std::size_t>(kExpressionChars)) {
                expr.resize(kExpressionChars);
                IERR = kFieldExpressionCut;
            }
            WORD = expr;
            VALUE = word_bytes(WORD);
            ITYPE = prefix == 1 ? kExpression : kNegExpression;
            return;
        }
    }

    // The field as written (blanks dropped), for the reason of a number that does not convert.
    const std::string written = text;
    // An unquoted E5 becomes 1E5, so that the test of the first character below takes it for a
    // number.
    if (text.size() >= 2 && text[0] == 'E' && std::isdigit(static_cast<unsigned char>(text[1]))) text.insert(0, 1, '1');

    char c0 = text[0];
    // A quoted field stays a word even when it looks like a number.
    bool number = !quoted && (std::isdigit(static_cast<unsigned char>(c0)) || c0 == '+' || c0 == '-' || c0 == '.');
    if (number) {
        const Numeral n = read_numeral(text);
        IERR = field_code(n.fault);
        if (IERR == kFieldWriteError && WHY) *WHY = numeral_refusal(n, written);
        // A faulty number leaves ITYPE and VALUE at 0.
        if (IERR != kFieldOk) return;
        ITYPE = kNumber;
        VALUE = n.value;
        return;
    }

    // The length is reset at each word, so it describes the last word converted and is 0 when that
    // one fits in eight characters.
    if (rules.long_words_titled) {
        ctitle.LTITLE = 0;
        if (text.size() > 8) {
            ctitle.TITLE = text;
            ctitle.LTITLE = static_cast<int>(text.size() > 80 ? 80 : text.size());
        }
    } else if (text.size() > 8 && !rules.long_word_warning.empty()) {
        rt::term_write(rules.long_word_warning);
    }
    // The word is still stored in its short form; the code just reports that characters were lost.
    if (text.size() > 8) IERR = kFieldTextCut;
    WORD = text;
    VALUE = word_bytes(WORD);
    ITYPE = kWord;
}

FieldError field_error(int IERR, int FIELD) {
    std::string f = rt::fmt::I(FIELD, 3);
    switch (IERR) {
        case kFieldExtraPoint: return {"EXTRA DECIMAL POINT IN FIELD " + f, 4};
        case kFieldPointInExponent: return {"DECIMAL POINT IN EXPONENT IN FIELD " + f, 5};
        case kFieldDoubleE: return {"DOUBLE OCCURANCE OF E IN NUMERIC FIELD " + f, 6};
        case kFieldExtraExponentSign: return {"EXTRA SIGN IN EXPONENT IN FIELD " + f, 7};
        case kFieldInvalidCharacter: return {"INVALID CHARACTER IN NUMERIC FIELD " + f, 8};
        case kFieldReadError: return {"INTERNAL READ ERROR", 9};
        case kFieldWriteError: return {"INTERNAL WRITE ERROR", 10};
        case kFieldNoClosingQuote: return {"NO DOUBLE-TIC MARK AT END OF EXPLICIT WORD IN FIELD " + f, 11};
        case kFieldExpressionCut:
            return {"EXPRESSION IN FIELD " + f + " HAS MORE THAN " + std::to_string(kExpressionChars) + " CHARACTERS", 12};
        default: return {"UNKNOWN ERROR", 13};
    }
}

// Empties the first N slots, at most kFieldSlots. The field count and the marks of taken fields
// are not touched.
void clear_fields(int N) {
    for (int i = 1; i <= N && i <= kFieldSlots; ++i) {
        iodati.ITYPE(i) = 0;
        iodata.VALUE(i) = 0;
        iodatc.WORD(i).clear();
        cfieldtext.TEXT(i).clear();
        cfieldtext.SEP(i) = ' ';
    }
}

std::string expression_cut_message(std::string_view EXPR) {
    // The prefix is not counted against the limit, so the part shown is one or two characters
    // longer than the expression allowed.
    const std::size_t prefix = !EXPR.empty() && EXPR[0] == '-' ? 2 : 1;
    return "** EXPRESSION FIELD " + std::string(EXPR) + " HAS MORE THAN " + std::to_string(kExpressionChars) +
           " CHARACTERS AFTER ITS %: CUT, IT WOULD READ " +
           std::string(EXPR.substr(0, std::min(EXPR.size(), prefix + kExpressionChars)));
}

void refuse_field(int NUM, std::string_view TEXT, std::string_view PLACE) { refuse_field(NUM, TEXT, {}, PLACE); }

void refuse_field(int NUM, std::string_view TEXT, std::string_view DETAIL, std::string_view PLACE) {
    // Only a message with neither place nor reason takes the short form. A place also marks the
    // run as failed; a reason alone does not.
    if (PLACE.empty() && DETAIL.empty()) {
        ffldou(NUM, 2, TEXT);
        return;
    }
    if (!PLACE.empty()) rt::note_failure();
    ffldou_at(NUM, TEXT, DETAIL, PLACE);
}

// NFIELD is not reset here, so the fields of a further line are added after those already filed.
// An error in one field does not stop the rest from being converted, but too many fields end the
// line at once.
int parse_line_fields(CardLine& CARD, rt::fvec<int> IBEG, rt::fvec<int> IEND, int NF, std::string_view PLACE) {
    int result = kFieldsOk;
    int J = 0;
    for (;;) {
        ++J;
        if (J > NF) break;
        ++iodati.NFIELD;
        if (iodati.NFIELD > iodati.MAXFLD || iodati.NFIELD > kFieldSlots) {
            refuse_field(3, "** ERROR - NUMBER OF INPUT FIELDS EXCEEDS " + rt::fmt::I(iodati.MAXFLD, 3), PLACE);
            return kFieldsTooMany;
        }
        int n = iodati.NFIELD;
        int len = 0;
        char* start = CARD.data();
        int avail = 0;
        // A field without text, or one whose columns were not recorded, goes to pfield with length
        // 0 and comes back empty.
        if (J <= kMaxLineFields && IBEG(J) > 0) {
            len = IEND(J) - IBEG(J) + 1;
            start = CARD.data() + (IBEG(J) - 1);
            avail = static_cast<int>(CardLine::size()) - IBEG(J) + 1;
        }
        if (len < 1) len = 0;
        int ierr = 0, nskip = 0;
        // The field's text without its blanks, taken before pfield closes them up in place: an
        // expression cut names it whole.
        std::string written;
        for (int k = 0; k < len; ++k)
            if (start[k] != ' ') written += start[k];
        std::string why;
        pfield(start, avail, len, iodati.ITYPE(n), iodata.VALUE(n), iodatc.WORD(n), ierr, iodati.MAXFLD, nskip, &why);
        // The separator before the field and its text (a word's whole, blanks and quotes
        // dropped), for the check of the card's words.
        const bool placed = J > 1 && J <= kMaxLineFields && IBEG(J) > 1;
        cfieldtext.SEP(n) = placed ? CARD(static_cast<std::size_t>(IBEG(J) - 1)) : ' ';
        // Must follow pfield, which has by then closed up the field and corrected its length; the
        // text written before the conversion serves for numbers.
        cfieldtext.TEXT(n) = iodati.ITYPE(n) == kWord     ? rt::rtrim(std::string_view(start, static_cast<std::size_t>(len)))
                             : iodati.ITYPE(n) == kNumber ? std::string_view(written)
                                                          : iodatc.WORD(n).view();
        // For "A,B" in quotes NSKIP is 2, so J moves on by one and the loop's own step then
        // reaches the field after the closing quote.
        if (nskip > 0) J = J + nskip - 1;
        if (ierr == kFieldExpressionCut) {
            // The expression's value would come from part of its text: the card is refused,
            // with the line that places it when it was read from a file.
            refuse_field(12, expression_cut_message(written), PLACE);
            result = kFieldsError;
        } else if (ierr > 0) {
            const FieldError e = field_error(ierr, n);
            // A number text that does not convert: the line after the message says why.
            refuse_field(e.number, e.text, why, PLACE);
            result = kFieldsError;
        }
    }
    return result;
}

int ifnum(char C) { return (C >= '0' && C <= '9') ? 1 : 0; }

void chkfld(std::string_view KEY, int I, int& IFOUND) {
    IFOUND = (I >= 1 && I <= kFieldSlots && iodatc.WORD(I) == rt::Text8(KEY)) ? 1 : 0;
    note_searched(KEY);
}

void note_searched(std::string_view NAME) {
    note_lookup(NAME);
    const rt::Text8 name(NAME);
    // parse_line_fields can leave NFIELD beyond the slots when it refuses a field, hence the
    // limit.
    const int n = iodati.NFIELD < kFieldSlots ? iodati.NFIELD : kFieldSlots;
    // Only unmarked words are marked, so a field already taken as a value keeps that mark;
    // take_field, in contrast, overwrites.
    for (int i = 1; i <= n; ++i)
        if (iodati.ITYPE(i) == kWord && ccardtaken.TAKEN(i) == 0 && iodatc.WORD(i) == name) ccardtaken.TAKEN(i) = kTakenName;
}

void take_field(int I) {
    if (I >= 1 && I <= kFieldSlots) ccardtaken.TAKEN(I) = kTakenValue;
}

// Columns past the end of S count as blanks. A blank text gives 1, not 0, when MAXLEN is positive,
// because LEN is set before each test.
void lenstr(std::string_view S, int MAXLEN, int& LEN) {
    LEN = 0;
    if (MAXLEN <= 0) return;
    for (int k = MAXLEN; k >= 1; --k) {
        LEN = k;
        char c = k <= static_cast<int>(S.size()) ? S[static_cast<std::size_t>(k - 1)] : ' ';
        if (c != ' ' && c != '\0') return;
    }
}

int lenstr(std::string_view S, int MAXLEN) {
    int n = 0;
    lenstr(S, MAXLEN, n);
    return n;
}

namespace detail {
// Converts the letters A to Z within the first 80 characters; later ones keep their case.
void convert_case(char* s, std::size_t n, bool to_lower) {
    std::size_t m = n < 80 ? n : 80;
    int L = lenstr(std::string_view(s, m), 80);
    // The second test matters for an empty string, for which lenstr still returns 1.
    for (int k = 0; k < L && static_cast<std::size_t>(k) < m; ++k) {
        char& c = s[k];
        if (to_lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!to_lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}
}  // namespace detail

void lower(std::string& S) { detail::convert_case(S.data(), S.size(), true); }
void upper(std::string& S) { detail::convert_case(S.data(), S.size(), false); }

void synchk(int /*MENU*/) {}

}  // namespace ffld
