// NAME=value lookup (findop), the named-value readers and the card reading they share.
#include "ffld/readers.hpp"

#include <cctype>
#include <cmath>
#include <climits>
#include <string>

#include "ffld/card.hpp"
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

// A finite number truncated toward zero, held within the integers (the readers judge
// non-finite values before they convert).
int to_int(double v) {
    double t = std::trunc(v);
    if (t > INT_MAX) return INT_MAX;
    if (t < INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}


// Cards in a row that a file may give one question without answering it (a card without the
// name, or one the card reader refused) before the reader gives the file up. It is far more
// than any deck or script holds between two answers: only a file that never ends in short
// lines (random bytes, a pipe of cards that do not answer) meets it, which would be read for
// ever.
constexpr int kMaxUnanswered = 1000;

// Counts the cards that did not answer one question. FROM is the unit the card came from; the
// terminal is never given up (the user simply types again), and a card from it starts the
// count afresh.
class Unanswered {
public:
    Unanswered(std::string_view who, std::string_view routine, std::string_view NAME)
        : who_(who), routine_(routine), name_(NAME) {}

    void count(int FROM) {
        if (FROM == *answers().terminal) {
            n_ = 0;
            return;
        }
        if (++n_ < kMaxUnanswered) return;
        std::string file = rt::units().path(FROM);
        if (file.empty()) file = "ON UNIT " + std::to_string(FROM);
        const std::string line = who_ + "NO ANSWER FOR " + name_ + " IN " + std::to_string(kMaxUnanswered) +
                                 " CARDS OF FILE " + file + " - RUN ENDED";
        rt::fail_in(routine_, {line});
    }

private:
    std::string who_, routine_, name_;
    int n_ = 0;
};

// The place of a refused answer, where the program does not give it itself (its after_missing
// hook does): the card's line when it came from a script.
void refused_place() {
    const auto& a = answers();
    if (a.after_missing)
        a.after_missing();
    else if (a.card_place && a.scripted && a.scripted())
        rt::term_write(a.card_place());
}

// A question whose card came from the deck cannot be asked again: the run ends in STOP_NAME.
void deck_answer_fails(std::string_view stop_name, const std::string& who) {
    const auto& a = answers();
    if (!a.fatal_unit || *a.unit != *a.fatal_unit) return;
    if (a.fatal_message.empty()) rt::fail_in(stop_name);
    rt::fail_in(stop_name, {who + std::string(a.fatal_message)});
}

// Reads the next card for a question (read_answer_card). A card of the deck refused while it
// was read (its reason and line written, an error counted) was the deck's answer: the deck
// holds no other, and a later card is meant for a later question, so the question fails there
// as a missing name does. Elsewhere the reader goes on as read_answer_card says.
bool next_answer_card(int MENU, std::string_view who, std::string_view stop_name, std::string_view NAME) {
    const auto& a = answers();
    const bool deck = a.fatal_unit && *a.unit == *a.fatal_unit;
    // The card before is done with: its words that nothing took are named now (as the card
    // reader would first), so that the errors counted below are those of the cards read now.
    if (deck) check_card_names();
    const long errors = cerrcount.COUNT;
    const bool card = read_answer_card(MENU);
    if (deck && cerrcount.COUNT != errors) {
        rt::term_write(std::string(who) + "MISSING DATA, NAME: " + std::string(NAME));
        deck_answer_fails(stop_name, std::string(who));
    }
    return card;
}

// The field as the card holds it, for a refusal.
std::string field_text(int i) {
    if (card_type(i) == kNumber) return rt::fmt::real(card_value(i));
    const std::string w(card_word(i).trimmed());
    return w.empty() ? "(NOTHING)" : w;
}

// How a declaration judged the field after NAME.
enum class Verdict {
    taken,         // the answer, echoed and returned
    not_a_number,  // no number where one is declared: answered as a missing NAME
    refused,       // a value outside its range, or fields the answer does not take
};

std::string shown(const Declared& D, double v) {
    return D.kind == ValueKind::integer ? std::to_string(to_int(v)) : rt::fmt::real(v);
}

// The line that refuses a value V outside D's range (empty: inside it).
std::string out_of_range(std::string_view NAME, const Declared& D, double v) {
    const Range& r = D.range;
    const bool low_fails = r.low && (r.low->open ? !(v > r.low->value) : !(v >= r.low->value));
    const bool high_fails = r.high && (r.high->open ? !(v < r.high->value) : !(v <= r.high->value));
    if (!low_fails && !high_fails) return {};
    const std::string head = std::string(NAME) + " = " + shown(D, v);
    if (D.kind == ValueKind::integer && r.low && r.high && !r.low->open && !r.high->open)
        return head + " IS NOT ONE OF " + shown(D, r.low->value) + " .. " + shown(D, r.high->value);
    if (low_fails)
        return head + " IS TOO SMALL: IT MUST BE " + (r.low->open ? "ABOVE " : "AT LEAST ") + shown(D, r.low->value);
    return head + " IS TOO LARGE: IT MUST BE " + (r.high->open ? "BELOW " : "AT MOST ") + shown(D, r.high->value);
}

// The fields of the card other than NAME's (at NAME_AT, 0 for none) and its value's (at
// NEXT) that hold something, as the card holds them: empty when there are none.
std::string other_fields(int NAME_AT, int NEXT) {
    std::string extra;
    const int n = card_nfield() < slots() ? card_nfield() : slots();
    for (int i = 1; i <= n; ++i) {
        if (i == NAME_AT || i == NEXT || card_type(i) == kEmpty) continue;
        extra += (extra.empty() ? "" : ", ") + field_text(i);
    }
    return extra;
}

// Judges the field NEXT after NAME (at NAME_AT) by D; on taken, A holds the value and ECHO its
// echo, else WHY the line that refuses it (empty for a field without a number, which is then
// answered as a missing NAME after its own line).
Verdict judge(std::string_view NAME, const Declared& D, int NAME_AT, int NEXT, Answer& A, std::string& ECHO,
              std::string& WHY) {
    // Where the program says so, an answer's card holds NAME and its value only.
    if (answers().whole_card_answers) {
        if (const std::string extra = other_fields(NAME_AT, NEXT); !extra.empty()) {
            WHY = std::string(NAME) + " TAKES NOTHING MORE ON ITS CARD: " + extra;
            return Verdict::refused;
        }
    }
    if (D.kind == ValueKind::word) {
        A.word = card_word(NEXT);
        ECHO = std::string(A.word.trimmed());
        return Verdict::taken;
    }
    double v = 0;
    if (card_type(NEXT) == kNumber && std::isfinite(card_value(NEXT))) {
        v = card_value(NEXT);
    } else if (!(D.empty == Empty::zero && card_type(NEXT) == kEmpty)) {
        WHY = std::string(NAME) + " = " + field_text(NEXT) + " IS NOT A NUMBER";
        return Verdict::not_a_number;
    }
    if (D.kind == ValueKind::integer) v = to_int(v);
    WHY = out_of_range(NAME, D, v);
    if (!WHY.empty()) return Verdict::refused;
    A.integer = to_int(v);
    A.real = v;
    ECHO = shown(D, v);
    return Verdict::taken;
}

}  // namespace

Answer read_declared(std::string_view NAME, const Declared& D) {
    const auto& a = answers();
    const std::string_view stop_name =
        D.kind == ValueKind::integer ? "READI" : (D.kind == ValueKind::real ? "READR" : "READC");
    const int menu = D.kind == ValueKind::integer ? 25 : 0;
    std::string lower_name(stop_name);
    for (char& c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string who = a.routine_in_messages ? lower_name + ": " : std::string();
    Unanswered unanswered(who, stop_name, NAME);
    for (;;) {
        const int from = *a.unit;
        if (!next_answer_card(menu, who, stop_name, NAME)) {
            unanswered.count(from);
            continue;
        }
        int nhits = 0, next = 0;
        findop(NAME, nhits, next);
        int name_at = nhits >= 1 && nhits <= 10 ? card().IOCCUR(1) : 0;
        // The field after NAME is its value, whatever it holds.
        if (nhits >= 1 && nhits <= 10) take_field(next);
        // A card of one number, where the program takes it, answers NAME.
        if (nhits == 0 && a.bare_number_answers && card_nfield() == 1 && card_type(1) == kNumber) nhits = 1, next = 1;
        Verdict verdict = Verdict::not_a_number;
        Answer answer;
        std::string echo, why;
        if (nhits >= 1 && nhits <= 10) {
            verdict = judge(NAME, D, name_at, next, answer, echo, why);
            if (verdict == Verdict::taken) {
                rt::units().write_line(*a.echo, rt::fmt::free(NAME, " = ") + echo);
                if (a.after_echo) a.after_echo();
                return answer;
            }
            if (!why.empty()) rt::term_write(who + why);
        }
        if (verdict == Verdict::refused) {
            refused_place();
        } else {
            // A name the question does not know (CLF=2.0 where CFL is asked) is named first,
            // with the card's line, when the card came from a file.
            check_card_names();
            rt::term_write(who + "MISSING DATA, NAME: " + std::string(NAME));
            // Where the question will be asked again, say how to answer it.
            if (a.bare_number_answers && *a.unit != *a.fatal_unit && !(a.scripted && a.scripted()))
                rt::term_write(who + "TYPE " + std::string(NAME) + "=value");
            if (a.after_missing) a.after_missing();
        }
        deck_answer_fails(stop_name, who);
        if (a.answer_refused) a.answer_refused();
        unanswered.count(from);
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
    IVAL = read_declared(NAME, Declared{ValueKind::integer, R, E}).integer;
}

void readr(std::string_view NAME, double& VAL, const Range& R) {
    VAL = read_declared(NAME, Declared{ValueKind::real, R, Empty::refused}).real;
}

void readc(std::string_view NAME, std::string& WORD) {
    WORD = rt::fpad(read_declared(NAME, Declared{ValueKind::word, {}, Empty::refused}).word.view(), WORD.size());
}

void readi0(int& IVAL) {
    const std::string who = answers().routine_in_messages ? "readi0: " : "";
    Unanswered unanswered(who, "READI0", "A NUMBER");
    for (;;) {
        const int from = *answers().unit;
        if (!next_answer_card(25, who, "READI0", "A NUMBER")) {
            unanswered.count(from);
            continue;
        }
        if (card_type(1) == kNumber && std::isfinite(card_value(1))) {
            IVAL = to_int(card_value(1));
            if (answers().readi0_talks) rt::term_write(rt::fmt::free("READI: IVALUE=", IVAL));
            // The answer is logged as a named one is: a replay of the log meets it where the
            // question is asked again.
            if (answers().after_echo) answers().after_echo();
            return;
        }
        // A number that is not finite (an expression that overflowed) answers nothing: it is
        // refused with its place, as a named answer is, and a deck's run ends there. A card that
        // does not start with a number is passed over.
        const bool not_finite = card_type(1) == kNumber;
        if (not_finite) rt::term_write(who + field_text(1) + " IS NOT A FINITE NUMBER");
        if (answers().readi0_talks) rt::term_write("RETYPE VALUE");
        if (not_finite) {
            refused_place();
            deck_answer_fails("READI0", who);
        } else if (answers().after_missing) {
            answers().after_missing();
        }
        if (answers().answer_refused) answers().answer_refused();
        unanswered.count(from);
    }
}

}  // namespace ffld
