// The declared cards: the one reader that takes a card against its declaration, the values it
// took, bostra's words for a refused card, and the trace a test holds a run to.
#include "ffld/cards.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

namespace ffld {

namespace {

int fields() {
    const int slots = static_cast<int>(rt::profile().answers.card.ITYPE.size());
    return card_nfield() < slots ? card_nfield() : slots;
}

bool is_word(int i) { return card_type(i) == kWord; }

// Field I as the user wrote it: a numeral's text, a word's whole text where the program keeps
// it, "(NOTHING)" for nothing.
std::string written(int i) {
    if (card_type(i) == kWord) {
        const auto& text = rt::profile().answers.card.TEXT;
        if (i >= 1 && i <= static_cast<int>(text.size()) && !text(i).trimmed().empty()) {
            const std::string w(text(i).trimmed());
            // The whole text only where it is the word's (narvel keeps numerals' texts only).
            if (rt::Text8(w) == card_word(i)) return w;
        }
    }
    return card_written(i);
}

void mark_name(int i) {
    if (i >= 1 && i <= kFieldSlots && ccardtaken.TAKEN(i) == 0) ccardtaken.TAKEN(i) = kTakenName;
}

// The option of SHAPE whose word stands in field I, or null.
const Option* option_at(const CardShape& S, int i) {
    if (!is_word(i)) return nullptr;
    const rt::Text8 w = card_word(i);
    for (std::span<const Option> group : {S.OPTIONS, S.MORE})
        for (const Option& o : group)
            if (!o.WORD.empty() && rt::Text8(o.WORD) == w) return &o;
    return nullptr;
}

std::string shape_name(const CardShape& S) {
    if (!S.COMMAND.empty()) return std::string(S.COMMAND);
    return std::string(S.NAME);
}

// The value of field I as the card holds it (not yet checked against its declaration).
Value value_of(int i) {
    Value v;
    v.FIELD = i;
    const int t = card_type(i);
    if (t == kNumber) {
        v.GIVEN = true;
        v.NUMBER = true;
        v.real = card_value(i);
        v.written = written(i);
    } else if (t == kWord && !card_word(i).trimmed().empty()) {
        v.GIVEN = true;
        v.word = card_word(i);
        v.written = written(i);
    } else {
        v.written = "(NOTHING)";
    }
    return v;
}

// Takes the values of option O (its word before field I) into ITEM; returns the field after
// them. The values of an incomplete group of a list are values no field takes (MORE).
int take_values(const CardShape& S, const Option& O, int i, TakenOption& ITEM, std::vector<int>& MORE) {
    const int n = fields();
    if (O.REPEAT == Repeat::groups) {
        const std::size_t per = O.FIELDS.empty() ? 1 : O.FIELDS.size();
        std::size_t k = 0;
        for (; i <= n && !option_at(S, i); ++i) {
            if (card_type(i) == kEmpty) continue;
            ITEM.VALUES.push_back(value_of(i));
            ++k;
        }
        for (std::size_t r = k % per; r > 0; --r) {
            MORE.push_back(ITEM.VALUES.back().FIELD);
            ITEM.VALUES.pop_back();
        }
        return i;
    }
    if (O.HOW_MANY) {
        // The count may be set by another option of the same card, which may stand after this
        // one (COUPLE=... before EQUATION=m): every field up to the next option word is taken
        // here, and the check holds them to the count once the whole card is taken.
        for (; i <= n && !option_at(S, i); ++i) ITEM.VALUES.push_back(value_of(i));
        while (!ITEM.VALUES.empty() && !ITEM.VALUES.back().GIVEN) ITEM.VALUES.pop_back();
        return i;
    }
    const int count = static_cast<int>(O.FIELDS.size());
    const int required = O.REQUIRED < 0 ? count : std::min(O.REQUIRED, count);
    for (int k = 0; k < count; ++k) {
        if (i > n) {
            // Past the card's end: nothing stands there ("IJ = (NOTHING) IS NOT A NUMBER").
            Value none;
            none.written = "(NOTHING)";
            ITEM.VALUES.push_back(none);
            continue;
        }
        if (k >= required) {
            // An optional value: left off before the next option, or empty.
            if (option_at(S, i)) {
                ITEM.VALUES.push_back(Value{});
                continue;
            }
            if (card_type(i) == kEmpty) {
                ITEM.VALUES.push_back(Value{});
                ++i;
                continue;
            }
        }
        ITEM.VALUES.push_back(value_of(i));
        ++i;
    }
    return i;
}

const Field& field_of(const Option& O, std::size_t k) {
    static const Field kNone{};
    if (O.FIELDS.empty()) return kNone;
    return O.FIELDS[(O.HOW_MANY || O.REPEAT == Repeat::groups) ? k % O.FIELDS.size() : std::min(k, O.FIELDS.size() - 1)];
}

// Checks value V of field F (required or not) against its declaration; completes V and
// returns the fault found (KIND none when it holds what it declares).
CardFault check_value(const Field& F, bool REQUIRED, Value& V) {
    CardFault fault;
    const Declared D = F.declared();
    fault.FIELD = &F;
    fault.WRITTEN = V.written;
    fault.AT = V.FIELD;
    if (!V.GIVEN) {
        // Nothing there (an empty field, or none at the card's end): where the declaration takes
        // nothing as 0 or blanks, that is its value.
        if (D.empty == Empty::zero || !REQUIRED) return CardFault{};
        fault.KIND = CardFault::bad;
        return fault;
    }
    if (D.kind == ValueKind::word) {
        // A number where a word is declared is the word as written (REGION=2 is the name 2).
        if (V.NUMBER) V.word = rt::Text8(V.written);
        return CardFault{};
    }
    if (!V.NUMBER) {
        if (D.kind == ValueKind::integer_or_word) return CardFault{};
        fault.KIND = CardFault::bad;
        return fault;
    }
    if (!std::isfinite(V.real)) {
        fault.KIND = CardFault::bad;
        return fault;
    }
    double v = V.real;
    if (D.kind == ValueKind::integer || D.kind == ValueKind::integer_or_word) {
        const auto* words = rt::profile().cards.words;
        if (words && words->whole_integers && v != std::trunc(v)) {
            fault.KIND = CardFault::bad;
            fault.NOT_WHOLE = true;
            return fault;
        }
        v = std::trunc(v);
        if (!within_integers(v)) {
            fault.KIND = CardFault::beyond;
            return fault;
        }
        V.integer = static_cast<int>(v);
        V.real = v;
    }
    if (!range_words(F.NAME, D, v).empty()) {
        fault.KIND = CardFault::range;
        fault.VALUE = v;
        return fault;
    }
    return CardFault{};
}

std::string trace_place() {
    const auto place = rt::profile().answers.card_place;
    return place ? place() : std::string();
}

}  // namespace

// --- the values taken

namespace {

// Whether WORD is an option of the current card's declaration (or its own values); a read of
// one it does not hold is noted in the trace.
bool declared(std::string_view WORD) {
    const CardShape* s = ccardvalues.TAKEN.SHAPE;
    bool held = s != nullptr && WORD.empty();
    if (s)
        for (std::span<const Option> group : {s->OPTIONS, s->MORE})
            for (const Option& o : group) held = held || (!WORD.empty() && o.WORD == WORD);
    if (!held)
        trace_line("UNDECLARED READ " + std::string(WORD.empty() ? "(ITS OWN VALUES)" : WORD) + " OF " +
                   (s ? shape_name(*s) : std::string("NO CARD")) + trace_place());
    return held;
}

const TakenOption* occurrence(const Taken& T, std::string_view WORD, int N) {
    if (!declared(WORD)) return nullptr;
    int seen = 0;
    for (const TakenOption& it : T.ITEMS) {
        const bool own = it.AT == 0;
        if (WORD.empty() ? !own : (own || it.OPTION->WORD != WORD)) continue;
        if (++seen == N) return &it;
    }
    return nullptr;
}

}  // namespace

bool Taken::has(std::string_view WORD) const { return occurrence(*this, WORD, 1) != nullptr; }

int Taken::times(std::string_view WORD) const {
    int n = 0;
    while (occurrence(*this, WORD, n + 1)) ++n;
    return n;
}

int Taken::at(std::string_view WORD, int N) const {
    const TakenOption* it = occurrence(*this, WORD, N);
    return it ? it->AT : 0;
}

int Taken::given(std::string_view WORD, int N) const {
    const TakenOption* it = occurrence(*this, WORD, N);
    if (!it) return 0;
    int n = 0;
    for (const Value& v : it->VALUES) n += v.GIVEN ? 1 : 0;
    return n;
}

const Value& Taken::value(std::string_view WORD, int K, int N) const {
    static const Value kNone{};
    const TakenOption* it = occurrence(*this, WORD, N);
    if (!it || K < 1 || K > static_cast<int>(it->VALUES.size())) return kNone;
    return it->VALUES[static_cast<std::size_t>(K - 1)];
}

// --- the reader

const CardShape* which(std::span<const CardShape> LEVEL) {
    const Declaring declaring;
    const CardShape* any = nullptr;
    for (const CardShape& s : LEVEL) {
        if (s.COMMAND.empty()) {
            if (!any) any = &s;
            continue;
        }
        if (is_word(1) && card_word(1) == rt::Text8(s.COMMAND)) {
            mark_name(1);
            return &s;
        }
    }
    // A card of options begins with one of them, or with no word.
    if (any && is_word(1) && !option_at(*any, 1)) return nullptr;
    return any;
}

bool is_command(std::span<const CardShape> LEVEL, std::string_view WORD) {
    const Declaring declaring;
    bool declared = false;
    for (const CardShape& s : LEVEL) declared = declared || s.COMMAND == WORD;
    if (!declared)
        rt::fail_run(" ** THE LEVEL TESTS FOR THE COMMAND " + std::string(WORD) + ", WHICH ITS DECLARATIONS DO NOT HOLD **");
    if (!(is_word(1) && card_word(1) == rt::Text8(WORD))) return false;
    mark_name(1);
    return true;
}

bool stands(const CardShape& S, std::string_view WORD) {
    const Declaring declaring;
    bool declared = false;
    for (std::span<const Option> group : {S.OPTIONS, S.MORE})
        for (const Option& o : group) declared = declared || (!o.WORD.empty() && o.WORD == WORD);
    if (!declared)
        rt::fail_run(" ** THE LEVEL LOOKS FOR THE OPTION " + std::string(WORD) + ", WHICH ITS DECLARATION DOES NOT HOLD **");
    const rt::Text8 w(WORD);
    bool found = false;
    for (int i = 1; i <= fields(); ++i)
        if (is_word(i) && card_word(i) == w) {
            mark_name(i);
            found = true;
        }
    return found;
}

namespace {

// Takes the current card against S into taken(): true when sound; else FAULT says why (the card
// is not refused here).
bool judge_card(const CardShape& S, CardFault& fault) {
    const Declaring declaring;
    Taken& T = ccardvalues.TAKEN;
    T = Taken{};
    T.SHAPE = &S;
    const int n = fields();
    int i = 1;
    if (!S.COMMAND.empty()) {
        mark_name(1);
        i = 2;
    }
    std::vector<int> more;            // fields no option takes: values
    std::vector<int> unknown;         // and words
    std::vector<int> named_values;    // the values written after an unknown NAME=
    const Option* repeated = nullptr;
    std::string more_after = shape_name(S);
    {
        TakenOption own{&S.OWN, 0, {}};
        i = take_values(S, S.OWN, i, own, more);
        T.ITEMS.push_back(std::move(own));
    }
    while (i <= n) {
        const int t = card_type(i);
        if (t == kEmpty) {
            ++i;
            continue;
        }
        if (const Option* o = option_at(S, i)) {
            mark_name(i);
            if (o->REPEAT == Repeat::once && !repeated)
                for (const TakenOption& it : T.ITEMS)
                    if (it.OPTION == o) repeated = o;
            TakenOption item{o, i, {}};
            std::vector<int> group_more;
            i = take_values(S, *o, i + 1, item, group_more);
            if (!group_more.empty()) {
                more.insert(more.end(), group_more.begin(), group_more.end());
                more_after = std::string(o->WORD);
            }
            T.ITEMS.push_back(std::move(item));
            if (more.empty()) more_after = std::string(o->WORD);
            continue;
        }
        if (t == kWord) {
            unknown.push_back(i);
            ++i;
            // The value written after an unknown NAME= is no value of its own.
            if (i <= n && card_type(i) != kEmpty && !option_at(S, i) && cfieldtext.SEP(i) == '=' && i <= kFieldSlots)
                named_values.push_back(i++);
            continue;
        }
        more.push_back(i);
        ++i;
    }
    // Every value taken is marked as one (the check of the card's words then names only words
    // that nothing took).
    for (const TakenOption& it : T.ITEMS)
        for (const Value& v : it.VALUES)
            if (v.FIELD != 0) take_field(v.FIELD);
    // A program whose readers keep ten places of a name ends the run on an eleventh.
    if (rt::profile().answers.repeated_name_stops)
        for (std::span<const Option> group : {S.OPTIONS, S.MORE})
            for (const Option& o : group)
                if (std::count_if(T.ITEMS.begin(), T.ITEMS.end(), [&o](const TakenOption& it) { return it.OPTION == &o; }) > 10)
                    rt::fail_run("findop: AN ITEM APPEARS MORE THAN 10 TIMES");

    std::vector<int> untaken = more;
    untaken.insert(untaken.end(), unknown.begin(), unknown.end());
    untaken.insert(untaken.end(), named_values.begin(), named_values.end());
    std::sort(untaken.begin(), untaken.end());

    fault = CardFault{};
    if (!unknown.empty()) {
        fault.KIND = CardFault::unknown;
        for (const int u : unknown) {
            const std::string w = written(u);
            if (std::find(fault.WORDS.begin(), fault.WORDS.end(), w) == fault.WORDS.end()) fault.WORDS.push_back(w);
            if (u + 1 <= n && u + 1 <= kFieldSlots && cfieldtext.SEP(u + 1) == '=') fault.NAMED.push_back(w);
        }
    }
    // The declaration's checks, option by option in the order it declares them.
    auto check_option = [&](const Option& O, bool own) {
        if (fault.KIND != CardFault::none) return;
        bool present = own;
        for (TakenOption& it : T.ITEMS) {
            if (it.OPTION != &O) continue;
            present = true;
            // A count set by another option is known now: the options are checked in the order
            // their declaration gives, so that one declared before this one holds its value.
            const int count = O.HOW_MANY ? std::max(O.HOW_MANY(), 0) : static_cast<int>(O.FIELDS.size());
            if (O.HOW_MANY) {
                // Values beyond the count are values no field takes; a value short is missing.
                while (static_cast<int>(it.VALUES.size()) > count) {
                    more.insert(more.begin(), it.VALUES.back().FIELD);
                    more_after = std::string(O.WORD);
                    it.VALUES.pop_back();
                }
                Value short_of{};
                short_of.written = "(NOTHING)";
                it.VALUES.resize(static_cast<std::size_t>(count), short_of);
            }
            const int required = O.REPEAT == Repeat::groups ? 0 : O.REQUIRED < 0 ? count : std::min(O.REQUIRED, count);
            for (std::size_t k = 0; k < it.VALUES.size(); ++k) {
                CardFault f = check_value(field_of(O, k), static_cast<int>(k) < required, it.VALUES[k]);
                if (f.KIND == CardFault::none) continue;
                f.OPTION = &O;
                f.NAME = own ? shape_name(S) : std::string(O.WORD);
                fault = f;
                return;
            }
        }
        if (!present && O.MISSING.given()) {
            fault.KIND = CardFault::missing;
            fault.OPTION = &O;
            fault.NAME = std::string(O.WORD);
        }
    };
    check_option(S.OWN, true);
    for (std::span<const Option> group : {S.OPTIONS, S.MORE})
        for (const Option& o : group) check_option(o, false);
    if (fault.KIND == CardFault::none && repeated) {
        fault.KIND = CardFault::repeated;
        fault.OPTION = repeated;
        fault.NAME = std::string(repeated->WORD);
    }
    if (fault.KIND == CardFault::none && !more.empty()) {
        fault.KIND = CardFault::more;
        fault.NAME = more_after;
        std::sort(more.begin(), more.end());
        for (const int m : more) fault.VALUES.push_back(written(m)), fault.MORE_AT.push_back(m);
    }
    fault.UNTAKEN = untaken;
    if (fault.KIND == CardFault::none) {
        T.SOUND = true;
        trace_line("CARD " + shape_name(S) + " TAKEN" + trace_place());
        return true;
    }
    static const char* const kKinds[] = {"", "UNKNOWN", "MORE", "REPEATED", "MISSING", "BAD", "RANGE", "BEYOND"};
    if (fault.OPTION) {
        const Refusal* own = fault.KIND == CardFault::missing ? &fault.OPTION->MISSING
                             : fault.KIND == CardFault::bad   ? &fault.OPTION->BAD
                             : fault.KIND == CardFault::range ? &fault.OPTION->RANGE
                                                              : nullptr;
        if (own && own->given()) T.REFUSED_BY = fault.OPTION;
    }
    trace_line("CARD " + shape_name(S) + " REFUSED " + kKinds[fault.KIND] + trace_place());
    return false;
}

}  // namespace

bool take_card(const CardShape& S) {
    CardFault fault;
    if (judge_card(S, fault)) return true;
    const CardWords* words = rt::profile().cards.words;
    if (!words || !words->refuse) rt::service_missing("rt::profile().cards.words");
    words->refuse(S, fault);
    if (S.REFUSED) S.REFUSED();
    return false;
}

// --- answers that carry a display's options

bool take_answer_card(std::string_view NAME, const Declared& D, bool NAMED, std::span<const Option> CARRIES,
                      std::string& WHY) {
    const Declaring declaring;
    Canswercard& a = canswercard;
    const bool bare = !NAMED;
    a.NAME = std::string(NAME);
    a.LABEL = bare ? "THE ANSWER " + written(1) : a.NAME;
    // The answer's value was judged against D already: here it is taken as what it is (a word
    // answer a number or a name, ELSET=2 or ELSET=WING).
    const ValueKind kind = D.kind == ValueKind::word   ? ValueKind::integer_or_word
                           : D.kind == ValueKind::real ? ValueKind::real
                                                       : ValueKind::integer;
    a.FIELD = Field{a.NAME, Declared{kind, {}, Empty::zero, {}, false}};
    a.ANSWER = Option{bare ? std::string_view() : std::string_view(a.NAME), std::span<const Field>(&a.FIELD, 1)};
    a.SHAPE = CardShape{};
    if (bare)
        a.SHAPE.OWN = a.ANSWER;
    else
        a.SHAPE.OPTIONS = std::span<const Option>(&a.ANSWER, 1);
    a.SHAPE.MORE = CARRIES;
    a.SHAPE.NAME = a.LABEL;
    CardFault fault;
    if (judge_card(a.SHAPE, fault)) return true;
    WHY = bostra_fault_line(a.SHAPE, fault);
    if (fault.KIND == CardFault::more) {
        // In the answers' words: each value as the answers show a field (a number in the free
        // format: "THE ANSWER 0 TAKES NOTHING MORE ON ITS CARD: 1.0").
        std::string extra;
        for (const int m : fault.MORE_AT)
            extra += (extra.empty() ? "" : ", ") +
                     (card_type(m) == kNumber ? std::string(rt::fmt::real(card_value(m))) : written(m));
        WHY = fault.NAME + " TAKES NOTHING MORE ON ITS CARD: " + extra;
    }
    return false;
}

void readi_display(std::string_view NAME, int& IVAL, std::span<const Option> CARRIES) {
    IVAL = read_declared(NAME, Declared{ValueKind::integer, {}, Empty::refused, {}, true}, CARRIES).integer;
}

void readr_display(std::string_view NAME, double& VAL, std::span<const Option> CARRIES) {
    VAL = read_declared(NAME, Declared{ValueKind::real, {}, Empty::refused, {}, true}, CARRIES).real;
}

// --- bostra's words

std::string range_words(std::string_view NAME, const Declared& D, double v) {
    const Range& r = D.range;
    const bool low_fails = r.low && (r.low->open ? !(v > r.low->value) : !(v >= r.low->value));
    const bool high_fails = r.high && (r.high->open ? !(v < r.high->value) : !(v <= r.high->value));
    if (!low_fails && !high_fails) return {};
    const bool whole = D.kind == ValueKind::integer || D.kind == ValueKind::integer_or_word || D.kind == ValueKind::bare;
    auto shown = [whole](double x) {
        return whole ? std::to_string(static_cast<long long>(x)) : std::string(rt::trim(rt::fmt::real(x)));
    };
    const std::string h = (NAME.empty() ? std::string() : std::string(NAME) + " = ") + shown(v);
    if (whole && r.low && r.high && !r.low->open && !r.high->open)
        return h + " IS NOT ONE OF " + shown(r.low->value) + " .. " + shown(r.high->value);
    if (low_fails) return h + " IS TOO SMALL: IT MUST BE " + (r.low->open ? "ABOVE " : "AT LEAST ") + shown(r.low->value);
    return h + " IS TOO LARGE: IT MUST BE " + (r.high->open ? "BELOW " : "AT MOST ") + shown(r.high->value);
}

std::string bostra_fault_line(const CardShape& S, const CardFault& F) {
    auto joined = [](const std::vector<std::string>& items) {
        std::string s;
        for (const std::string& t : items) s += (s.empty() ? "" : ", ") + t;
        return s;
    };
    const Refusal* own = nullptr;
    if (F.OPTION) {
        if (F.KIND == CardFault::missing) own = &F.OPTION->MISSING;
        if (F.KIND == CardFault::bad) own = &F.OPTION->BAD;
        if (F.KIND == CardFault::range) own = &F.OPTION->RANGE;
    }
    if (own && own->given()) return own->MAKE ? own->MAKE(F) : std::string(own->TEXT);
    const std::string name = F.FIELD && !F.FIELD->NAME.empty() ? std::string(F.FIELD->NAME) : F.NAME;
    switch (F.KIND) {
        case CardFault::unknown:
            return (F.WORDS.size() == 1 ? "*** UNKNOWN NAME " : "*** UNKNOWN NAMES ") + joined(F.WORDS) + " ***";
        case CardFault::more:
            if (S.MORE_WORDS) return S.MORE_WORDS(F.NAME, joined(F.VALUES));
            return F.NAME + " TAKES NOTHING MORE ON ITS CARD: " + joined(F.VALUES);
        case CardFault::repeated: return F.NAME + " STANDS MORE THAN ONCE ON ITS CARD";
        case CardFault::missing: return F.NAME + " IS MISSING";
        case CardFault::bad:
            return name + " = " + F.WRITTEN +
                   (F.FIELD && F.FIELD->D.kind == ValueKind::word ? " IS NOT A WORD" : " IS NOT A NUMBER");
        case CardFault::range: return range_words(name, F.FIELD->declared(), F.VALUE);
        case CardFault::beyond: return name + " = " + F.WRITTEN + std::string(kBeyondIntegers);
        case CardFault::none: break;
    }
    return {};
}

namespace {

void bostra_refuse(const CardShape& S, const CardFault& F) {
    const Refusal* own = nullptr;
    if (F.OPTION) {
        if (F.KIND == CardFault::missing) own = &F.OPTION->MISSING;
        if (F.KIND == CardFault::bad) own = &F.OPTION->BAD;
        if (F.KIND == CardFault::range) own = &F.OPTION->RANGE;
    }
    const bool level_words = own && own->given();
    const int topic = level_words ? own->TOPIC : S.TOPIC;
    const std::string_view after = level_words ? own->AFTER : S.AFTER;
    const std::string line = bostra_fault_line(S, F);
    if (F.KIND == CardFault::unknown && card_from_file()) {
        // The card's words that nothing took are named, with its line, by the check of its
        // words (once: the card is not checked again).
        check_card_names();
    } else if (F.KIND == CardFault::unknown) {
        skip_card_names();
        ffldou(1, 2, line);
    } else {
        refuse_card(topic, line);
    }
    if (!after.empty()) ffldou(0, 5, after);
}

}  // namespace

const CardWords& bostra_card_words() {
    static const CardWords kWords{bostra_refuse, false};
    return kWords;
}

// --- the trace

void trace_line(std::string_view LINE) {
    const char* path = std::getenv("FE2D_CARD_TRACE");
    if (!path || !*path) return;
    // A test's instrument, beside the run's own files: appended line by line, so that a run
    // that ends in a stop leaves every line written before it.
    std::ofstream out(path, std::ios::app);
    out << LINE << '\n';
}

void note_lookup(std::string_view NAME) {
    if (cdeclaring.DEPTH > 0) return;
    trace_line("UNDECLARED LOOKUP " + std::string(NAME) + trace_place());
}

// --- no card at all, and what a refused card holds that nothing took

bool blank_card() { return iodati.NFIELD == 0; }

std::vector<Value> untaken_values(const CardFault& FAULT) {
    std::vector<Value> values;
    for (const int i : FAULT.UNTAKEN)
        if (i >= 1 && i <= fields()) values.push_back(value_of(i));
    return values;
}

}  // namespace ffld
