// NAME=value lookup (findop), the named-value readers and the card reading they share.
#include "ffld/readers.hpp"

#include <cctype>
#include <cmath>
#include <climits>
#include <optional>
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

int to_int(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    if (t > INT_MAX) return INT_MAX;
    if (t < INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}

enum class Kind { integer, real, word };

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

// The common loop of readi, readr and readc. NUMBER: the value must be a finite number; a
// field that holds none is answered as a missing NAME. TAKE(next) takes the value in field NEXT and
// returns its echo, or nothing when it refuses the value (after writing why); a refused value
// is answered like a missing NAME: the terminal is asked again, a deck run ends.
// The field as the card holds it, for a refusal.
std::string field_text(int i) {
    if (card_type(i) == kNumber) return rt::fmt::real(card_value(i));
    const std::string w(card_word(i).trimmed());
    return w.empty() ? "(NOTHING)" : w;
}

template <class Take>
void read_named(std::string_view NAME, std::string_view stop_name, int menu, bool number, Take take) {
    const auto& a = answers();
    std::string lower_name(stop_name);
    for (char& c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string who = a.routine_in_messages ? lower_name + ": " : std::string();
    Unanswered unanswered(who, stop_name, NAME);
    for (;;) {
        const int from = *a.unit;
        if (!read_answer_card(menu)) {
            unanswered.count(from);
            continue;
        }
        int nhits = 0, next = 0;
        findop(NAME, nhits, next);
        // The field after NAME is its value, whatever it holds.
        if (nhits >= 1 && nhits <= 10) take_field(next);
        // A card of one number, where the program takes it, answers NAME.
        if (nhits == 0 && a.bare_number_answers && card_nfield() == 1 && card_type(1) == kNumber) nhits = 1, next = 1;
        // A number asked for and a field after NAME that holds none (a word, nothing, a value
        // beyond the largest number): NAME has no value on this card.
        if (nhits >= 1 && nhits <= 10 && number && !(card_type(next) == kNumber && std::isfinite(card_value(next)))) {
            rt::term_write(who + std::string(NAME) + " = " + field_text(next) + " IS NOT A NUMBER");
            nhits = 0;
        }
        if (nhits >= 1 && nhits <= 10) {
            if (std::optional<std::string> echo = take(next, who)) {
                rt::units().write_line(*a.echo, rt::fmt::free(NAME, " = ") + *echo);
                if (a.after_echo) a.after_echo();
                return;
            }
            if (a.after_missing) a.after_missing();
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
        if (*a.unit == *a.fatal_unit) {
            if (a.fatal_message.empty()) rt::fail_in(stop_name);
            rt::fail_in(stop_name, {who + std::string(a.fatal_message)});
        }
        if (a.answer_refused) a.answer_refused();
        unanswered.count(from);
    }
}

}  // namespace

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

void readi(std::string_view NAME, int& IVAL) {
    read_named(NAME, "READI", 25, true, [&](int next, const std::string&) -> std::optional<std::string> {
        IVAL = to_int(card_value(next));
        return std::to_string(IVAL);
    });
}

void readi_unchecked(std::string_view NAME, int& IVAL) {
    read_named(NAME, "READI", 25, false, [&](int next, const std::string&) -> std::optional<std::string> {
        IVAL = to_int(card_value(next));
        return std::to_string(IVAL);
    });
}

void readr(std::string_view NAME, double& VAL) {
    read_named(NAME, "READR", 0, true, [&](int next, const std::string&) -> std::optional<std::string> {
        VAL = card_value(next);
        return rt::fmt::real(VAL);
    });
}

void readr_above(std::string_view NAME, double& VAL, double LOW) {
    read_named(NAME, "READR", 0, true, [&](int next, const std::string& who) -> std::optional<std::string> {
        const double v = card_value(next);
        if (!(v > LOW)) {
            rt::term_write(who + std::string(NAME) + " = " + rt::fmt::real(v) + " IS TOO SMALL: IT MUST BE ABOVE " +
                           rt::fmt::real(LOW));
            return std::nullopt;
        }
        VAL = v;
        return rt::fmt::real(VAL);
    });
}

void readi_range(std::string_view NAME, int& IVAL, int LOW, int HIGH) {
    read_named(NAME, "READI", 25, true, [&](int next, const std::string& who) -> std::optional<std::string> {
        const int v = to_int(card_value(next));
        if (v < LOW || v > HIGH) {
            rt::term_write(who + std::string(NAME) + " = " + std::to_string(v) + " IS NOT ONE OF " + std::to_string(LOW) +
                           " .. " + std::to_string(HIGH));
            return std::nullopt;
        }
        IVAL = v;
        return std::to_string(IVAL);
    });
}

void readc(std::string_view NAME, std::string& WORD) {
    read_named(NAME, "READC", 0, false, [&](int next, const std::string&) -> std::optional<std::string> {
        WORD = rt::fpad(card_word(next).view(), WORD.size());
        return std::string(card_word(next).trimmed());
    });
}

void readi0(int& IVAL) {
    Unanswered unanswered(answers().routine_in_messages ? "readi0: " : "", "READI0", "A NUMBER");
    for (;;) {
        const int from = *answers().unit;
        if (!read_answer_card(25)) {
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
        if (answers().readi0_talks) rt::term_write("RETYPE VALUE");
        if (answers().after_missing) answers().after_missing();
        if (answers().answer_refused) answers().answer_refused();
        unanswered.count(from);
    }
}

}  // namespace ffld
