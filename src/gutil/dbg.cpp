// The breakpoint facility: registration, value prints and the breakpoint command loop.
#include "gutil/dbg.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace gutil {

namespace {

// The unit the debug lines go to: the readers' output unit.
int out_unit() { return *rt::profile().answers.echo; }

template <class Value>
void print_block(std::string_view ROUT, std::string_view VNAME, int J1, int J2, int I1, int I2, Value value) {
    const std::string head = rt::fpad(ROUT, 8) + ":" + rt::fpad(VNAME, 8);
    auto& u = rt::units();
    const int unit = out_unit();
    if (J1 != J2 && I1 != I2) {
        for (int i = I1; i <= I2; ++i)
            for (int j = J1; j <= J2; ++j)
                u.write_line(unit, rt::fmt::free(head, "(", j, ",", i, ")=", value(j, i)));
    } else if (I1 == I2 && J1 != J2) {
        for (int j = J1; j <= J2; ++j) u.write_line(unit, rt::fmt::free(head, "(   ", j, ")=", value(j, I1)));
    } else if (J1 == J2 && I1 != I2) {
        for (int i = I1; i <= I2; ++i) u.write_line(unit, rt::fmt::free(head, "(   ", i, ")=", value(J1, i)));
    } else {
        u.write_line(unit, rt::fmt::free(head, "       =", value(1, 1)));
    }
}

}  // namespace

void initdbg(std::string_view NAME, int& IROUT, int& IDBG) {
    IROUT = 100;
    IDBG = kMaxBreakNames;
    rt::Text8 name(NAME);
    for (int k = 1; k <= cdbg1.NRBREAKS && k <= kMaxBreakNames; ++k) {
        if (cdbg1.LPRNAME(k) == name && rt::feq(NAME, cdbg1.LPRNAME(k).view())) {
            IDBG = k;
            rt::units().write_line(rt::kTerminalOut, rt::fmt::free("INITIALIZE DBGPRINT  ", NAME, " ", k));
            return;
        }
    }
}

int dbgslot(std::string_view ROUTINE, std::string_view NAME) {
    if (auto it = cdbg1.registered.find(ROUTINE); it != cdbg1.registered.end()) return it->second;
    int IROUT = 0, IDBG = 0;
    initdbg(NAME, IROUT, IDBG);
    cdbg1.registered.emplace(std::string(ROUTINE), IDBG);
    return IDBG;
}

int dbgslot_first(RoutineKey ROUTINE, std::string_view NAME) {
    const int IDBG = dbgslot(ROUTINE.name, NAME);
    const auto at = static_cast<std::size_t>(ROUTINE.number);
    if (at >= cdbg1.slots.size()) cdbg1.slots.resize(std::max(at + 1, static_cast<std::size_t>(routine_count())), 0);
    cdbg1.slots[at] = IDBG;
    return IDBG;
}

namespace {

// The names of the routine keys, by number: the program's own list of traced routines, made
// as the keys are made and never changed after, whatever the runs do.
std::vector<std::string>& routine_names() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

int routine_number(std::string_view NAME) {
    auto& names = routine_names();
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == NAME) return static_cast<int>(k);
    names.emplace_back(NAME);
    return static_cast<int>(names.size() - 1);
}

int routine_count() { return static_cast<int>(routine_names().size()); }

void dbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR, const double* RARR, int LDIM,
              int J1, int J2, int I1, int I2, int ISTOP) {
    const long ld = LDIM;
    if (KIND == 1 && IARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return IARR[(i - 1) * ld + (j - 1)]; });
    } else if (KIND == 2 && RARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return RARR[(i - 1) * ld + (j - 1)]; });
    }
    if (ISTOP != 0) breakpoint_loop();
}

void zbgprint(int KIND, std::string_view ROUT, std::string_view VNAME, const int* IARR,
              const std::complex<double>* ZARR, int LDIM, int J1, int J2, int I1, int I2, int ISTOP) {
    const long ld = LDIM;
    if (KIND == 1 && IARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return IARR[(i - 1) * ld + (j - 1)]; });
    } else if (KIND == 2 && ZARR) {
        print_block(ROUT, VNAME, J1, J2, I1, I2, [&](int j, int i) { return ZARR[(i - 1) * ld + (j - 1)]; });
    }
    if (ISTOP != 0) breakpoint_loop();
}

namespace {

struct Switch {
    const char* name;
    const char* label;
    int word;      // word of cdbg, or of the frontal solver's block when frontal
    bool frontal;
};

// The named switches in the order the command loop looks for them.
constexpr Switch kSwitches[] = {
    {"SOLIN21", "SOLIN21  = ", 1, false},  {"SOLIN22", "SOLIN22  = ", 2, false},
    {"MELMCON1", "MELMCON1 = ", 3, false}, {"MELMCON2", "MELMCON2 = ", 4, false},
    {"MELMCON3", "MELMCON3 = ", 5, false}, {"MELEM1", "MELEM1   = ", 6, false},
    {"MELEM2", "MELEM2   = ", 7, false},   {"BCELEM1", "BCELEM1  = ", 8, false},
    {"BCELEM2", "BCELEM2  = ", 9, false},  {"SOLOUT", "SOLOUT   = ", 12, false},
    {"IPFSS1", "IPFSS1   = ", 17, true},   {"IPFSZD", "IPFSZD   = ", 23, true},
    {"IPFSBF", "IPFSBF   = ", 26, true},   {"IPFSST", "IPFSST   = ", 18, true},
    {"IPFSLH", "IPFSLH   = ", 19, true},   {"IPFSRH", "IPFSRH   = ", 20, true},
    {"IPFSLF", "IPFSLF   = ", 21, true},   {"IPFSRF", "IPFSRF   = ", 22, true},
    {"IPFSLE", "IPFSLE   = ", 24, true},   {"IPFSRE", "IPFSRE   = ", 25, true},
    {"IPFSBK", "IPFSBK   = ", 27, true},   {"IPFSXX", "IPFSXX   = ", 28, true},
};

int& switch_word(const Switch& s) {
    if (s.frontal) return dbg_services().frontal_switches()[s.word - 17];
    return cdbg.IPRINT(s.word);
}

int registered() { return cdbg1.NRBREAKS < 0 ? 0 : (cdbg1.NRBREAKS > kMaxBreakNames ? kMaxBreakNames : cdbg1.NRBREAKS); }

// The words of the loop besides the switches ("@" switches the input where it is read, and is
// passed over elsewhere).
constexpr std::string_view kLoopWords[] = {"STATUS", "DELALL", "G", "STOP", "@"};

bool scripted() {
    const auto& a = rt::profile().answers;
    return a.scripted && a.scripted();
}

// What the loop takes, for a user who typed a card it cannot act on.
std::string takes_line() {
    std::string takes = " THE BREAKPOINT LOOP TAKES:";
    for (const auto& s : kSwitches) takes += " " + std::string(s.name);
    for (int k = 1; k <= registered(); ++k) takes += " " + std::string(cdbg1.LPRNAME(k).trimmed());
    for (std::string_view l : kLoopWords) takes += " " + std::string(l);
    return takes;
}
void write_takes() { rt::term_write(takes_line()); }

// --- The loop's card, declared.
//
// A card of the loop holds options only, in any order: the switches NAME=value (the named
// switches and the registered routines' names; a value that truncates to a 32-bit integer, in
// narvel a whole one, as its integers are), and the words STATUS, DELALL, G, STOP and "@". A
// switch may stand more than once (the first counts), and so may the words. Anything else is
// refused through the program's refusal with the card's place: a word the loop does not know
// (a switch no routine has, a keyword meant for after the breakpoints), a value more, a switch's
// value that is none (a word, nothing, beyond the integers), or a card with no word of the loop
// at all (a number meant for a later question). A script's card was written for something the
// loop is not, and its writer cannot answer again: the run ends there (status 1), and no later
// card is taken in its place. Typed, the loop reads again.

// What the reader's messages call the card.
constexpr std::string_view kLoopCardName = "THE BREAKPOINT CARD";
constexpr ffld::Field kSwitchValue[] = {{"", ffld::Declared{.kind = ffld::ValueKind::integer}}};

struct Cloopcard {
    std::vector<std::string> NAMES;  // the registered routines' names, as the options' words
    std::vector<ffld::Option> OPTIONS;
    ffld::CardShape SHAPE;
    bool TAKES_SAID = false;  // the refusal said what the loop takes already
};
Cloopcard cloopcard;

// Whether the refused card holds a word of the loop (the reader took it as an option).
bool holds_loop_word() {
    for (const ffld::TakenOption& it : ffld::taken().ITEMS)
        if (it.AT != 0) return true;
    return false;
}

// Where a program's refusal words the fields nothing took in the level's own way (narvel's),
// the loop's own words: the switches no routine has (a word followed by a number), the other
// words, the values no switch takes, or a card without any word of the loop; then what it takes.
std::vector<std::string> untaken_words(const ffld::CardShape&, const ffld::CardFault& F) {
    const auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& t : v) s += (s.empty() ? "" : ", ") + t;
        return s;
    };
    std::vector<std::string> lines;
    if (F.KIND == ffld::CardFault::unknown) {
        // A word followed by a number is a switch no routine has; any other word is a word the
        // loop does not know.
        std::vector<std::string> switches, words;
        const std::vector<ffld::Value> v = ffld::untaken_values(F);
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (!v[k].GIVEN || v[k].NUMBER) continue;
            const bool valued = k + 1 < v.size() && v[k + 1].FIELD == v[k].FIELD + 1 && v[k + 1].NUMBER;
            auto& list = valued ? switches : words;
            if (std::find(list.begin(), list.end(), v[k].written) == list.end()) list.push_back(v[k].written);
        }
        if (!switches.empty())
            lines.push_back(" *** UNKNOWN BREAKPOINT SWITCH" + std::string(switches.size() > 1 ? "ES " : " ") +
                            joined(switches) + " ***");
        if (!words.empty()) lines.push_back(" *** THE BREAKPOINT LOOP TAKES NO " + joined(words) + " ***");
    } else if (F.KIND == ffld::CardFault::more && !holds_loop_word()) {
        lines.emplace_back(" *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***");
    } else {
        lines.push_back(" *** " + F.NAME + " TAKES NOTHING MORE ON ITS CARD: " + joined(F.VALUES) + " ***");
    }
    lines.push_back(takes_line());
    cloopcard.TAKES_SAID = true;
    return lines;
}

// A value more on a card without any word of the loop is no card of the loop (bostra's words).
std::string more_words(std::string_view NAME, std::string_view EXTRA) {
    if (!holds_loop_word()) return "*** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***";
    return std::string(NAME) + " TAKES NOTHING MORE ON ITS CARD: " + std::string(EXTRA);
}

// Said after every refusal: what the loop takes (where the refusal did not say it).
void refused() {
    if (!cloopcard.TAKES_SAID) write_takes();
    cloopcard.TAKES_SAID = false;
}

// The loop's card as the registered names make it now.
const ffld::CardShape& loop_card() {
    Cloopcard& c = cloopcard;
    c.NAMES.clear();
    for (int k = 1; k <= registered(); ++k) c.NAMES.emplace_back(cdbg1.LPRNAME(k).trimmed());
    c.OPTIONS.clear();
    const auto a_switch = [&c](std::string_view WORD) {
        c.OPTIONS.push_back(ffld::Option{.WORD = WORD, .FIELDS = kSwitchValue, .REPEAT = ffld::Repeat::again});
    };
    for (const auto& s : kSwitches) a_switch(s.name);
    for (const std::string& n : c.NAMES)
        if (!n.empty()) a_switch(n);
    for (std::string_view l : kLoopWords) c.OPTIONS.push_back(ffld::Option{.WORD = l, .REPEAT = ffld::Repeat::again});
    c.SHAPE = ffld::CardShape{.OPTIONS = c.OPTIONS,
                              .NAME = kLoopCardName,
                              .REFUSED = refused,
                              .MORE_WORDS = more_words,
                              .UNTAKEN_WORDS = untaken_words};
    c.TAKES_SAID = false;
    return c.SHAPE;
}

// NAME=value on the card sets SWITCH (the first NAME on the card counts).
void set_from_card(std::string_view name, int& sw) {
    if (!name.empty() && ffld::taken().has(name)) sw = ffld::taken().integer(name);
}

}  // namespace

std::span<const ffld::CardShape> breakpoint_cards() { return {&loop_card(), 1}; }

void breakpoint_loop() {
    auto& u = rt::units();
    for (;;) {
        if (!ffld::read_answer_card(25)) continue;
        if (!ffld::take_card(loop_card())) {
            if (scripted()) rt::fail_run(rt::kScriptCannotAnswer);
            continue;
        }
        const ffld::Taken& card = ffld::taken();
        // The lines answer the stop of a logged question (NRBREAKS): a replay meets them there.
        if (const auto log = rt::profile().answers.after_echo) log();
        for (const auto& s : kSwitches) set_from_card(s.name, switch_word(s));
        for (int k = 1; k <= registered(); ++k)
            set_from_card(cloopcard.NAMES[static_cast<std::size_t>(k - 1)], cdbg.IPRINT(k + 12));
        if (card.has("STATUS")) {
            for (const auto& s : kSwitches) u.write_line(out_unit(), rt::fmt::free(s.label, switch_word(s)));
            for (int k = 1; k <= registered(); ++k)
                u.write_line(out_unit(), rt::fmt::X(1) + rt::fmt::A(cdbg1.LPRNAME(k).view(), 8) + " = " +
                                             rt::fmt::I(cdbg.IPRINT(k + 12), 4));
        }
        if (card.has("DELALL")) {
            for (const auto& s : kSwitches) switch_word(s) = 0;
            for (int k = 1; k <= registered(); ++k) cdbg.IPRINT(k + 12) = 0;
        }
        if (card.has("G")) {
            bool any = false;
            for (const auto& s : kSwitches) any = any || switch_word(s) != 0;
            for (int w = 13; w <= 32; ++w) any = any || cdbg.IPRINT(w) != 0;
            if (any) return;
            // G goes on only once a switch is set. A script's next card must then set one; a
            // user is told what the loop takes.
            u.write_line(out_unit(), "*** WARNING -  NO BREAKPOINTS ***");
            if (!scripted()) write_takes();
            continue;
        }
        if (card.has("STOP")) ffld::sstop(0, "DBGPRINT");
    }
}

namespace {

// Whether NAME is one the program's routines trace under (as initdbg compares them).
bool traced_name(const rt::Text8& NAME) {
    for (std::string_view n : rt::profile().breakpoints.names)
        if (rt::Text8(n) == NAME && rt::feq(n, NAME.view())) return true;
    return false;
}

// Refuses an LPRNAME answer that no routine traces under, naming it, the names there are and
// the card's place: from a script the run ends here; typed, the name is asked again.
void refuse_name(const rt::Text8& NAME) {
    rt::term_write(NAME.blank() ? std::string(" *** EMPTY BREAKPOINT NAME ***")
                                : " *** UNKNOWN BREAKPOINT NAME " + std::string(NAME.trimmed()) + " ***");
    std::string names = " THE ROUTINES TRACE UNDER:";
    for (std::string_view n : rt::profile().breakpoints.names) names += " " + std::string(n);
    rt::term_write(names);
    const auto& a = rt::profile().answers;
    if (a.card_place) rt::term_write(a.card_place());
    if (a.answer_refused) a.answer_refused();
    if (a.scripted && a.scripted()) rt::fail_run(rt::kScriptCannotAnswer);
}

}  // namespace

void read_breakpoint_names() {
    for (;;) {
        rt::term_write("set NRBREAKS =? ");
        // A number (truncated) or nothing, which is 0; 0 or a negative count reads no names.
        ffld::readi("NRBREAKS", cdbg1.NRBREAKS, {}, ffld::Empty::zero);
        if (cdbg1.NRBREAKS <= kMaxBreakNames) break;
        rt::term_write(rt::fmt::free("NRBREAKS TOO BIG: ", cdbg1.NRBREAKS, " (AT MOST ", kMaxBreakNames, ")"));
        cdbg1.NRBREAKS = 0;
        const auto& a = rt::profile().answers;
        if (a.card_place) rt::term_write(a.card_place());
        if (a.answer_refused) a.answer_refused();
        if (a.scripted && a.scripted()) rt::fail_run(rt::kScriptCannotAnswer);
    }
    rt::term_write("list breakpoint names: LPRNAME = ?");
    for (int i = 1; i <= cdbg1.NRBREAKS; ++i) {
        for (;;) {
            ffld::readc("LPRNAME", cdbg1.LPRNAME(i), ffld::Empty::blank);
            if (traced_name(cdbg1.LPRNAME(i))) break;
            refuse_name(cdbg1.LPRNAME(i));
        }
    }
}

}  // namespace gutil
