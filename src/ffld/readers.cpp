// NAME=value lookup (findop), the named-value readers and the card reading they share.
#include "ffld/readers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <string>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/service.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

namespace {

// The readers' side of the program profile: the card they look at and the units they use.
const rt::Profile::Answers& answers() { return rt::profile().answers; }
const rt::CardView& card() { return answers().card; }
int slots() { return static_cast<int>(card().ITYPE.size()); }

// A number truncated toward zero, held within the integers (the readers refuse a value
// beyond them before they convert).
int to_int(double v) {
    double t = std::trunc(v);
    if (!(t < kIntegerHigh)) return INT_MAX;
    if (!(t > kIntegerLow)) return INT_MIN;
    return static_cast<int>(t);
}

// The question being asked: its name in messages, its declaration, the stop of the run that a
// script's refused answer ends in ("READI", "READR", "READC", "READI0") and the menu its cards
// are read in.
struct Question {
    std::string_view NAME;
    const Declared& D;
    std::string_view stop_name;
    int menu;
    std::string who;  // "readi: " where the program names the routine in its messages
};

Question question(std::string_view NAME, const Declared& D) {
    const std::string_view stop_name = D.kind == ValueKind::integer ? "READI"
                                       : D.kind == ValueKind::real  ? "READR"
                                       : D.kind == ValueKind::word  ? "READC"
                                                                    : "READI0";
    std::string who;
    if (answers().routine_in_messages) {
        for (const char c : stop_name) who += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        who += ": ";
    }
    const int menu = D.kind == ValueKind::integer || D.kind == ValueKind::bare ? 25 : 0;
    return Question{NAME, D, stop_name, menu, who};
}

// Whether a refused answer read now ends the run (a script's card).
bool answer_fatal() { return answers().answer_fatal && answers().answer_fatal(); }

// A script cannot answer again: the run ends in the question's stop.
void end_if_fatal(const Question& Q) {
    const auto& a = answers();
    if (!answer_fatal()) return;
    if (a.fatal_message.empty()) rt::fail_in(Q.stop_name);
    rt::fail_in(Q.stop_name, {Q.who + std::string(a.fatal_message)});
}

// The place of a refused answer, where the program does not give it itself (its after_missing
// hook does): the card's line when it came from a script.
void refused_place() {
    const auto& a = answers();
    if (a.after_missing)
        a.after_missing();
    else if (a.card_place && a.scripted && a.scripted())
        rt::term_write(a.card_place());
}

// Reads the next card for a question (read_answer_card). A card of a script refused while it
// was read (its reason and line written, an error counted) was the script's answer: the script
// holds no other, and a later card is meant for a later question, so the question fails there
// as a missing name does. Elsewhere the reader goes on as read_answer_card says.
bool next_answer_card(const Question& Q) {
    // The card before is done with: its words that nothing took are named now (as the card
    // reader would first), so that the errors counted below are those of the cards read now.
    if (answer_fatal()) check_card_names();
    const long errors = cerrcount.COUNT;
    const bool card = read_answer_card(Q.menu);
    if (cerrcount.COUNT != errors && answer_fatal()) {
        if (Q.D.kind != ValueKind::bare) rt::term_write(Q.who + "MISSING DATA, NAME: " + std::string(Q.NAME));
        end_if_fatal(Q);
    }
    return card;
}

// The field as the card holds it, for a refusal.
std::string field_text(int i) {
    if (card_type(i) == kNumber) return rt::fmt::real(card_value(i));
    const std::string w(card_word(i).trimmed());
    return w.empty() ? "(NOTHING)" : w;
}

// How a declaration judged the card.
enum class Verdict {
    taken,         // the answer, echoed and returned
    not_a_number,  // no number where one is declared: answered as a missing NAME
    refused,       // a value the declaration refuses, or a card that holds more than the answer
};

std::string shown(const Declared& D, double v) {
    return D.kind == ValueKind::integer || D.kind == ValueKind::bare ? std::to_string(to_int(v)) : rt::fmt::real(v);
}

// "NAME = " before a value in messages; nothing for a bare number.
std::string head(const Question& Q) { return Q.D.kind == ValueKind::bare ? std::string() : std::string(Q.NAME) + " = "; }

// The line that refuses a value V outside D's range (empty: inside it).
std::string out_of_range(const Question& Q, double v) {
    const Declared& D = Q.D;
    const Range& r = D.range;
    const bool low_fails = r.low && (r.low->open ? !(v > r.low->value) : !(v >= r.low->value));
    const bool high_fails = r.high && (r.high->open ? !(v < r.high->value) : !(v <= r.high->value));
    if (!low_fails && !high_fails) return {};
    const std::string h = head(Q) + shown(D, v);
    if (D.kind == ValueKind::integer && r.low && r.high && !r.low->open && !r.high->open)
        return h + " IS NOT ONE OF " + shown(D, r.low->value) + " .. " + shown(D, r.high->value);
    if (low_fails)
        return h + " IS TOO SMALL: IT MUST BE " + (r.low->open ? "ABOVE " : "AT LEAST ") + shown(D, r.low->value);
    return h + " IS TOO LARGE: IT MUST BE " + (r.high->open ? "BELOW " : "AT MOST ") + shown(D, r.high->value);
}

// The fields of the card other than NAME's (at NAME_AT, 0 for none) and its value's (at NEXT)
// that hold something, as the card holds them: empty when there are none. With OPTIONS, words
// and the values after each (the options of a display) are no more than the answer; a value
// that follows the answer's own, or no word, is.
std::string other_fields(int NAME_AT, int NEXT, bool OPTIONS) {
    std::string extra;
    const int n = card_nfield() < slots() ? card_nfield() : slots();
    bool after_word = false;
    for (int i = 1; i <= n; ++i) {
        if (i == NAME_AT || i == NEXT) {
            after_word = false;
            continue;
        }
        if (card_type(i) == kEmpty) continue;
        if (OPTIONS && card_type(i) == kWord) after_word = true;
        if (OPTIONS && after_word) continue;
        extra += (extra.empty() ? "" : ", ") + field_text(i);
    }
    return extra;
}

// Judges the card whose value for Q is field NEXT (NAME at NAME_AT, 0 for a bare number); on
// taken, A holds the value and ECHO its echo, else WHY the line that refuses it.
Verdict judge(const Question& Q, int NAME_AT, int NEXT, Answer& A, std::string& ECHO, std::string& WHY) {
    const Declared& D = Q.D;
    const bool bare = D.kind == ValueKind::bare;
    // The value is a number, or a word where a word is declared.
    const int type = card_type(NEXT);
    const bool empty = type == kEmpty || (D.kind == ValueKind::word && type == kWord && card_word(NEXT).trimmed().empty());
    if (empty && !(D.empty == Empty::zero && !bare)) {
        WHY = head(Q) + "(NOTHING) IS NOT " + (D.kind == ValueKind::word ? "A WORD" : "A NUMBER");
        return Verdict::not_a_number;
    }
    if (!empty && D.kind != ValueKind::word && type != kNumber) {
        WHY = head(Q) + field_text(NEXT) + " IS NOT A NUMBER";
        return Verdict::not_a_number;
    }
    if (type == kNumber && !std::isfinite(card_value(NEXT))) {
        WHY = head(Q) + field_text(NEXT) + (bare || D.kind == ValueKind::word ? " IS NOT A FINITE NUMBER" : " IS NOT A NUMBER");
        return Verdict::not_a_number;
    }
    // The card holds the answer and nothing more.
    if (const std::string extra = other_fields(NAME_AT, NEXT, D.card_options); !extra.empty()) {
        WHY = (bare ? "THE ANSWER " + card_written(NEXT) : std::string(Q.NAME)) + " TAKES NOTHING MORE ON ITS CARD: " + extra;
        return Verdict::refused;
    }
    if (D.kind == ValueKind::word) {
        // A number where a word is asked is the word as written (PROBLEM=5 is the label 5).
        A.word = type == kNumber ? rt::Text8(card_written(NEXT)) : card_word(NEXT);
        ECHO = std::string(A.word.trimmed());
        return Verdict::taken;
    }
    double v = empty ? 0.0 : card_value(NEXT);
    if (D.kind == ValueKind::integer || bare) {
        v = std::trunc(v);
        if (!within_integers(v)) {
            WHY = head(Q) + card_written(NEXT) + std::string(kBeyondIntegers);
            return Verdict::refused;
        }
    }
    WHY = out_of_range(Q, v);
    if (!WHY.empty()) return Verdict::refused;
    A.integer = to_int(v);
    A.real = v;
    ECHO = shown(D, v);
    return Verdict::taken;
}

// Writes the echo of an answer taken (and, for an integer outside its options, what that
// means) and logs its card.
void echo_answer(const Question& Q, const Answer& A, const std::string& ECHO) {
    const auto& a = answers();
    if (Q.D.kind == ValueKind::bare) {
        if (a.readi0_talks) rt::term_write(rt::fmt::free("READI: IVALUE=", A.integer));
    } else {
        rt::units().write_line(*a.echo, rt::fmt::free(Q.NAME, " = ") + ECHO);
    }
    const Options& o = Q.D.options;
    if (!o.otherwise.empty() && std::find(o.values.begin(), o.values.end(), A.integer) == o.values.end())
        rt::units().write_line(*a.echo, rt::fmt::free(Q.NAME, " = ") + ECHO + " " + std::string(o.otherwise));
    if (a.after_echo) a.after_echo();
}

// The one refusal of an answer: its reason, then, for a card without the answer, what is
// missing; the card's place when it came from a script, whose run ends there; at the terminal
// the question is asked again.
void refuse_answer(const Question& Q, Verdict V, const std::string& WHY) {
    const auto& a = answers();
    if (!WHY.empty()) rt::term_write(Q.who + WHY);
    if (V == Verdict::not_a_number) {
        // A name the question does not know (CLF=2.0 where CFL is asked) is named first,
        // with the card's line, when the card came from a file.
        // Both lines come before the halt of the first.
        const std::string missing = Q.D.kind != ValueKind::bare ? Q.who + "MISSING DATA, NAME: " + std::string(Q.NAME) : "";
        const bool placed = check_card_names(missing);
        if (!placed && !missing.empty()) rt::term_write(missing);
        if (a.readi0_talks && Q.D.kind == ValueKind::bare) rt::term_write("RETYPE VALUE");
        // Where the question will be asked again, say how to answer it.
        if (a.bare_number_answers && Q.D.kind != ValueKind::bare && !answer_fatal() && !(a.scripted && a.scripted()))
            rt::term_write(Q.who + "TYPE " + std::string(Q.NAME) + "=value");
        if (!placed || a.after_missing) refused_place();
    } else {
        if (a.readi0_talks && Q.D.kind == ValueKind::bare) rt::term_write("RETYPE VALUE");
        refused_place();
    }
    end_if_fatal(Q);
    if (a.answer_refused) a.answer_refused();
}

}  // namespace

Answer read_declared(std::string_view NAME, const Declared& D) {
    const Declaring declaring;
    const auto& a = answers();
    const Question Q = question(NAME, D);
    const bool bare = D.kind == ValueKind::bare;
    for (;;) {
        if (!next_answer_card(Q)) continue;
        int nhits = 0, next = 0, name_at = 0;
        if (bare) {
            nhits = 1, next = 1;
            // A word there is no answer: the check of the card's words names it.
            if (card_type(1) != kWord) take_field(1);
        } else {
            findop(NAME, nhits, next);
            if (nhits >= 1 && nhits <= 10) {
                name_at = card().IOCCUR(1);
                // The field after NAME is its value, whatever it holds.
                take_field(next);
            }
            // A card of one number, where the program takes it, answers NAME.
            if (nhits == 0 && a.bare_number_answers && card_nfield() == 1 && card_type(1) == kNumber) nhits = 1, next = 1;
        }
        Verdict verdict = Verdict::not_a_number;
        Answer answer;
        std::string echo, why;
        if (nhits >= 1 && nhits <= 10) {
            verdict = judge(Q, name_at, next, answer, echo, why);
            if (verdict == Verdict::taken) {
                echo_answer(Q, answer, echo);
                return answer;
            }
        }
        refuse_answer(Q, verdict, why);
    }
}

int card_nfield() { return *card().NFIELD; }

int card_type(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return kEmpty;
    return card().ITYPE(i);
}

double card_value(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return 0.0;
    return card().VALUE(i);
}

rt::Text8 card_word(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return rt::Text8();
    return card().WORD(i);
}

std::string card_written(int i) {
    const auto& text = card().TEXT;
    if (i >= 1 && i <= static_cast<int>(text.size()) && i <= card_nfield() && card_type(i) == kNumber) {
        const std::string w(text(i).trimmed());
        if (!w.empty() && w[0] != '%' && w.rfind("-%", 0) != 0) return w;
    }
    return field_text(i);
}

void findop(std::string_view NAME, int& NHITS, int& NEXT) {
    const auto& c = card();
    NHITS = 0;
    for (int k = 1; k <= 10; ++k) c.IOCCUR(k) = 0;
    const rt::Text8 name(NAME);
    const int n = card_nfield() < slots() ? card_nfield() : slots();
    note_searched(NAME);
    for (int i = 1; i <= n; ++i) {
        if (!(card_word(i) == name)) continue;
        c.VALUE(i) = 0.0;
        ++NHITS;
        if (NHITS > 10) {
            if (answers().repeated_name_stops) rt::fail_run("findop: AN ITEM APPEARS MORE THAN 10 TIMES");
            errcomc.MESSAGE = "AN ITEM APPEARS MORE THAN 10 TIMES ON ONE DATA CARD";
            if (rt::units().is_open(cinout.IERRL)) {
                rt::units().write_line(cinout.IERRL, " THE REPEATED WORD IS  " + name.str() +
                                                         "  INCREASE THE DIMENSION OF IOCCUR IN SUB. GETOP");
                rt::units().write_line(cinout.IERRL, "");
            }
            errout(1, "FINDOP");
            return;
        }
        c.IOCCUR(NHITS) = i;
    }
    if (NHITS > 0) NEXT = c.IOCCUR(1) + 1;
}

bool read_answer_card(int MENU) {
    const auto& a = answers();
    if (!a.read_card) rt::service_missing("rt::profile().answers.read_card");
    int ierr = 0;
    a.read_card(MENU, ierr);
    if (ierr == 1) {
        // The reader refused the card (and said why and where).
        if (a.answer_refused) a.answer_refused();
        return false;
    }
    note_searched("@");
    if (card_word(1) == "@") {
        int& in = *a.unit;
        const int terminal = *a.terminal;
        if (in == terminal || in == a.script) {
            in = (in == terminal) ? a.script : terminal;
            rt::term_write(kReadingSwitched);
            return false;
        }
    }
    return true;
}

void readi(std::string_view NAME, int& IVAL, const Range& R, Empty E) {
    IVAL = read_declared(NAME, Declared{ValueKind::integer, R, E, {}, {}}).integer;
}

void readr(std::string_view NAME, double& VAL, const Range& R) {
    VAL = read_declared(NAME, Declared{ValueKind::real, R, Empty::refused, {}, {}}).real;
}

void readi_display(std::string_view NAME, int& IVAL) {
    IVAL = read_declared(NAME, Declared{ValueKind::integer, {}, Empty::refused, {}, true}).integer;
}

void readr_display(std::string_view NAME, double& VAL) {
    VAL = read_declared(NAME, Declared{ValueKind::real, {}, Empty::refused, {}, true}).real;
}

void readc(std::string_view NAME, std::string& WORD, Empty E) {
    WORD = rt::fpad(read_declared(NAME, Declared{ValueKind::word, {}, E, {}, {}}).word.view(), WORD.size());
}

void readi0(int& IVAL) { IVAL = read_declared("A NUMBER", Declared{ValueKind::bare, {}, Empty::refused, {}, {}}).integer; }

}  // namespace ffld
