// mode: the configuration file config.sys read (interaction mode, display, customised problems).
#include "bostra/menus/main/mode.hpp"

#include <string>
#include <string_view>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using ffld::cinout;
using ffld::iodatc;
using ffld::iodati;

constexpr std::string_view kConfigFile = "config.sys";
constexpr std::string_view kFatal = "** FATAL ERROR:       ERROR IN CONFIG FILE **";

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

// A card of the file; a line refused for a control character is a fault of the file.
void config_card(int& unit) {
    int ierr = 0;
    ffld::ffldin(unit, cinout.IOUT, 0, ierr);
    if (ierr == ffld::kLineRefused) fatal("** " + rt::units().refusal(unit));
}

int field_type(int i) { return i >= 1 && i <= iodati.NFIELD ? iodati.ITYPE(i) : 0; }

// The position after KEY on the current card, or 0 when KEY is not on it.
int after(std::string_view KEY) {
    int nhits = 0, next = 0;
    ffld::findop(KEY, nhits, next);
    return nhits >= 1 && nhits <= 10 ? next : 0;
}

bool on_line(std::string_view KEY) {
    int nhits = 0, next = 0;
    ffld::findop(KEY, nhits, next);
    return nhits >= 1;
}

// The integer that follows KEY; the faults when KEY is missing or not followed by a number.
int keyed_value(std::string_view KEY, std::string_view missing, std::string_view unreadable) {
    const int pos = after(KEY);
    if (pos == 0) fatal(missing);
    if (field_type(pos) != ffld::kNumber) fatal(unreadable);
    return menu::int_value(pos);
}

// The name record "(A8,A72)" of problem I: columns 1 to 8 the name, columns 41 to 80 (the
// rightmost 40 of the 72) the description.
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

// The equation card of problem I: EQUATION=m, SYMMETRIC=s and COUPLE= with m times m numbers.
// The table has room for 4 equations per problem.
void read_equations(int& unit, int I) {
    config_card(unit);
    const int neq = keyed_value("EQUATION", "** \"EQUATION\" MISSING                       *",
                                "** NUMBER OF EQUATIONS UNREADABLE           *");
    if (neq < 1 || neq > kMaxEquations) fatal("** NUMBER OF EQUATIONS MUST BE 1 TO 4 **");
    custo.neq(I) = neq;
    custo.isym(I) = keyed_value("SYMMETRIC", "** \"SYMMETRIC\" MISSING **", "** SYMMETRY FLAG UNDEFINED **");
    const int first = after("COUPLE");
    if (first == 0) fatal("** \"COUPLE\" MISSING **");
    for (int J = 1; J <= neq; ++J) {
        for (int K = 1; K <= neq; ++K) {
            const int pos = first + (J - 1) * neq + K - 1;
            if (field_type(pos) != ffld::kNumber) fatal("** COEFFICIENT IN COUPLING ARRAY UNREADABLE **");
            custo.couple(I, J, K) = menu::int_value(pos);
        }
    }
}

void open_config() {
    std::string err;
    const rt::OpenSpec spec{std::string(kConfigFile), rt::Form::formatted, rt::Access::sequential, rt::Status::old,
                            rt::Action::read};
    if (!rt::units().open(cinout.ICONF, spec, &err)) rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

}  // namespace

void mode() {
    open_config();
    bool seen_mode = false, seen_display = false, seen_custom = false;
    int unit = cinout.ICONF;
    for (;;) {
        config_card(unit);
        if (menu::field1("MODE")) {
            seen_mode = true;
            if (on_line("MENU")) cmode.MODE = 1;
            else if (on_line("COMMAND")) cmode.MODE = 0;
            else fatal("** ON OR OFF MISSING AFTER INTERACT OPTION **");
            continue;
        }
        if (menu::field1("DISPLAY")) {
            display.IDISP = 0;
            const bool color = on_line("COLOR");
            if (color) machine.MACHINE = 1;
            const bool mono = on_line("MONO");
            if (mono) machine.MACHINE = 0;
            if (const int pos = after("NODE"); pos > 0) {
                display.NODE = iodatc.WORD(pos).view();
                ffld::lower(display.NODE);
                display.IDISP = 1;
            }
            if (!color && !mono) fatal("** COLOR OR MONO MISSING AFTER NODE OPTION **");
            seen_display = true;
            continue;
        }
        custo.nstd = 2;
        if (menu::field1("CUSTOM")) {
            seen_custom = true;
            if (field_type(2) != ffld::kNumber) fatal("** NUMBER OF CUSTOMIZED PROBLEMS UNREADABLE *");
            // The table has room for 10 problems.
            const int ncust = menu::int_value(2);
            if (ncust < 0 || ncust > kMaxCustomProblems) fatal("** NUMBER OF CUSTOMIZED PROBLEMS MUST BE 0 TO 10 **");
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
