// mode: the configuration file config.sys read (interaction mode, display, customised problems).
#include "bostra/menus/main/mode.hpp"

#include <string>
#include <string_view>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "ffld/reader.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using ffld::cinout;
using ffld::CardFault;
using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;
using ffld::ValueKind;

constexpr std::string_view kConfigFile = "config.sys";
constexpr std::string_view kFatal = "** FATAL ERROR:       ERROR IN CONFIG FILE **";
constexpr std::string_view kModeMissing = "** ON OR OFF MISSING AFTER INTERACT OPTION **";
constexpr std::string_view kColorMissing = "** COLOR OR MONO MISSING AFTER NODE OPTION **";

// --- the cards of the file

constexpr Declared kAnyInteger{ValueKind::integer, {}, Empty::refused, {}, false};

// MODE with MENU or COMMAND (MENU is looked for first).
constexpr Option kModeOptions[] = {Option{"MENU", {}}, Option{"COMMAND", {}}};
// DISPLAY with COLOR or MONO (MONO wins) and NODE=name, the display's host.
constexpr Field kNode[] = {{"NODE", Declared{ValueKind::word, {}, Empty::refused, {}, false}}};
constexpr Option kDisplayOptions[] = {Option{"COLOR", {}}, Option{"MONO", {}}, Option{"NODE", kNode}};
// CUSTOM,n: the number of customised problems, whose two lines each follow it. The table holds
// 10 problems.
constexpr Field kCustomCount[] = {{{}, Declared{ValueKind::integer, ffld::between(0, kMaxCustomProblems), Empty::refused, {}, false}}};
constexpr Option kCustomOwn{"", kCustomCount, -1, ffld::Repeat::once, {},
                            Refusal{"** NUMBER OF CUSTOMIZED PROBLEMS UNREADABLE *", 19},
                            Refusal{"** NUMBER OF CUSTOMIZED PROBLEMS MUST BE 0 TO 10 **", 19}};

constexpr CardShape kConfigCards[] = {CardShape{"MODE", {}, kModeOptions}, CardShape{"DISPLAY", {}, kDisplayOptions},
                                      CardShape{"CUSTOM", kCustomOwn}};

// The equation card of a customised problem: EQUATION=m (1 to 4, the table's room),
// SYMMETRIC=s and COUPLE= with the m times m coefficients row by row, in any order.
int coupling_count() {
    const int m = ffld::taken().integer("EQUATION");
    return m * m;
}
constexpr Field kEquations[] = {{"EQUATION", Declared{ValueKind::integer, ffld::between(1, kMaxEquations), Empty::refused, {}, false}}};
constexpr Field kSymmetry[] = {{"SYMMETRIC", kAnyInteger}};
constexpr Field kCoefficient[] = {{"COUPLE", kAnyInteger}};
constexpr Option kEquationOptions[] = {
    Option{"EQUATION", kEquations, -1, ffld::Repeat::once, Refusal{"** \"EQUATION\" MISSING                       *", 19},
           Refusal{"** NUMBER OF EQUATIONS UNREADABLE           *", 19}, Refusal{"** NUMBER OF EQUATIONS MUST BE 1 TO 4 **", 19}},
    Option{"SYMMETRIC", kSymmetry, -1, ffld::Repeat::once, Refusal{"** \"SYMMETRIC\" MISSING **", 19},
           Refusal{"** SYMMETRY FLAG UNDEFINED **", 19}},
    Option{"COUPLE", kCoefficient, -1, ffld::Repeat::once, Refusal{"** \"COUPLE\" MISSING **", 19},
           Refusal{"** COEFFICIENT IN COUPLING ARRAY UNREADABLE **", 19}, {}, coupling_count},
};
constexpr CardShape kEquationCard{{}, {}, kEquationOptions, {}, "THE EQUATION CARD"};

// The reading is over: what follows is shown on the terminal (the menu window of MENU mode
// is opened only after the file has been read).
void messages_to_terminal() {
    cinout.IN = cinout.ITERM;
    cmode.MODE = 0;
}

// The stop of a faulty file. No project is open yet, so there is no error listing for the
// closing lines of the stop: they are shown on the terminal.
[[noreturn]] void stop_main() {
    if (!rt::units().is_open(cinout.IERRL)) {
        rt::term_write("");
        rt::term_write("");
        rt::term_write(ffld::kRunTerminated);
        rt::term_write(std::string(ffld::kTerminationIn) + "MAIN    ");
    }
    ffld::sstop(0, "MAIN");
}

// The fatal end of a faulty file: the fault text between the two fixed lines, then the stop.
[[noreturn]] void fatal(std::string_view fault) {
    messages_to_terminal();
    ffld::ffldou(0, 5, kFatal);
    ffld::ffldou(19, 2, rt::fpad(fault, 80));
    ffld::ffldou(0, 5, "** CHECK FILE AND RESTART PROGRAM          **");
    stop_main();
}

// The fatal end for a fault of the current card: the fault text, what the reader found wrong
// with the card when that is said apart (DETAIL, empty: nothing more) and the card's line.
[[noreturn]] void fatal_card(std::string_view fault, std::string_view detail = {}) {
    messages_to_terminal();
    ffld::ffldou(0, 5, kFatal);
    ffld::ffldou_at(19, rt::fpad(fault, 80), detail, ffld::card_place());
    ffld::ffldou(0, 5, "** CHECK FILE AND RESTART PROGRAM          **");
    stop_main();
}

// A card of the file that its declaration refuses ends the run as any fault of the file does:
// the fault in the file's own words where it has them (a MODE or DISPLAY card that lacks its
// word keeps the fault the file names for it, with the reader's words after it), else in the
// reader's; then the card's line.
void refuse_config_card(const CardShape& SHAPE, const CardFault& FAULT) {
    const std::string line = ffld::bostra_fault_line(SHAPE, FAULT);
    const ffld::Taken& t = ffld::taken();
    if (&SHAPE == &kConfigCards[0] && !t.has("MENU") && !t.has("COMMAND")) fatal_card(kModeMissing, line);
    if (&SHAPE == &kConfigCards[1] && !t.has("COLOR") && !t.has("MONO")) fatal_card(kColorMissing, line);
    fatal_card(line);
}

// While the file is read, a refused card ends the run (config_card_words): the program's own
// refusal, which asks again or goes on, is set aside and put back after.
class ConfigRefusal {
public:
    ConfigRefusal() : saved_(rt::cprofile.value.cards.words) { rt::cprofile.value.cards.words = &kWords; }
    ~ConfigRefusal() { rt::cprofile.value.cards.words = saved_; }
    ConfigRefusal(const ConfigRefusal&) = delete;
    ConfigRefusal& operator=(const ConfigRefusal&) = delete;

private:
    static constexpr ffld::CardWords kWords{refuse_config_card, false};
    const ffld::CardWords* saved_;
};

// A card of the file; a line refused for a control character is a fault of the file.
void config_card(int& unit) {
    int ierr = 0;
    ffld::ffldin(unit, cinout.IOUT, 0, ierr);
    if (ierr == ffld::kLineRefused) fatal("** " + rt::units().refusal(unit));
}

// The name record "(A8,A72)" of problem I: columns 1 to 8 the name, columns 41 to 80 (the
// rightmost 40 of the 72) the description. It is a record, not a card: it is read as a line.
void read_name_record(int unit, int I) {
    std::string raw;
    const rt::IoStat st = rt::units().read_line(unit, raw);
    if (st == rt::IoStat::refused) fatal("** " + rt::units().refusal(unit));
    if (st != rt::IoStat::ok) {
        messages_to_terminal();
        ffld::ffldou(0, 5, kFatal);
        ffld::ffldou(20, 2, "** WRONG FORMAT FOR CUSTOMIZED PROBLEM NAMES ");
        ffld::ffldou(0, 5, "** FORMAT:   A8,A40                          ");
        stop_main();
    }
    const rt::Text80 record(raw);
    custo.name(I) = record.sub(1, 8);
    custo.desc(I) = record.sub(41, 80);
}

// The equation card of problem I (its declaration refuses what the file may not hold).
void read_equations(int& unit, int I) {
    config_card(unit);
    (void)ffld::take_card(kEquationCard);
    const ffld::Taken& t = ffld::taken();
    const int neq = t.integer("EQUATION");
    custo.neq(I) = neq;
    custo.isym(I) = t.integer("SYMMETRIC");
    for (int J = 1; J <= neq; ++J)
        for (int K = 1; K <= neq; ++K) custo.couple(I, J, K) = t.integer("COUPLE", (J - 1) * neq + K);
}

void open_config() {
    std::string err;
    const rt::OpenSpec spec{std::string(kConfigFile), rt::Form::formatted, rt::Access::sequential, rt::Status::old,
                            rt::Action::read};
    if (!rt::units().open(cinout.ICONF, spec, &err)) rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

}  // namespace

std::span<const ffld::CardShape> config_cards() { return kConfigCards; }
const ffld::CardShape& config_equation_card() { return kEquationCard; }

void mode() {
    open_config();
    const ConfigRefusal refusal;
    bool seen_mode = false, seen_display = false, seen_custom = false;
    int unit = cinout.ICONF;
    for (;;) {
        config_card(unit);
        const CardShape* card = ffld::which(kConfigCards);
        if (card == &kConfigCards[0]) {
            (void)ffld::take_card(*card);
            seen_mode = true;
            if (ffld::taken().has("MENU")) cmode.MODE = 1;
            else if (ffld::taken().has("COMMAND")) cmode.MODE = 0;
            else fatal_card(kModeMissing);
            continue;
        }
        if (card == &kConfigCards[1]) {
            (void)ffld::take_card(*card);
            const ffld::Taken& t = ffld::taken();
            display.IDISP = 0;
            if (t.has("COLOR")) machine.MACHINE = 1;
            if (t.has("MONO")) machine.MACHINE = 0;
            if (t.has("NODE")) {
                display.NODE = t.word("NODE").view();
                ffld::lower(display.NODE);
                display.IDISP = 1;
            }
            if (!t.has("COLOR") && !t.has("MONO")) fatal_card(kColorMissing);
            seen_display = true;
            continue;
        }
        custo.nstd = 2;
        if (card == &kConfigCards[2]) {
            (void)ffld::take_card(*card);
            seen_custom = true;
            const int ncust = ffld::taken().integer("");
            custo.ncust = ncust;
            for (int i = 1; i <= ncust; ++i) {
                read_name_record(unit, i);
                read_equations(unit, i);
            }
        }
        break;
    }
    rt::units().close(cinout.ICONF);
    if (!(seen_mode && seen_display && seen_custom)) {
        messages_to_terminal();
        if (!seen_mode) ffld::ffldou(16, 2, "** INTERACT OPTION MISSING     **");
        if (!seen_display) ffld::ffldou(17, 2, "** NODE OPTION MISSING         **");
        if (!seen_custom) ffld::ffldou(18, 2, "** CUSTOM OPTION MISSING       **");
        fatal("");
    }
    cinout.IN = cinout.ITERM;
}

}  // namespace bostra
