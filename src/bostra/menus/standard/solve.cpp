// solve: the SOLVE module of the module menu (menu 29) with its ITERATIVE sub-menu (menu 50).
// Each choice solves at most once and returns to the module menu; a solve that the current
// solution makes unnecessary is refused.
#include <string>
#include <string_view>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {


constexpr int kSolveMenu = 29, kIterativeMenu = 50;
constexpr int kFrontal = 1, kIterative = 3;

// The defaults of a fresh ITERATIVE menu; EPS is the 32-bit constant 1.0E-4 widened.
constexpr double kDefaultEps = static_cast<double>(1.0e-4f);

bool solution_current() { return cflags.IFLAG(1) == 1; }
int default_solver() { return cflags.IFLAG(3); }

constexpr std::string_view kSolveUnknown = "** UNKNOWN OPTION **";

void nothing_changed(std::string_view second) {
    ffld::ffldou(155, 2, " NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!");
    ffld::ffldou(155, 2, second);
}

// One solve with CHOICE between the two progress lines. A data base without a mesh has nothing
// to solve; the elements of every problem are the flow's, whose coefficients need a flow state.
// Without either nothing is solved, and the run then ends with status 1 as after any solve
// that did not take place.
void solve_with(int CHOICE) {
    if (cdata.NRELEM <= 0) {
        ffld::ffldou(0, 2, " NO MESH IN THE DATA BASE, BUILD ONE FIRST (GEOMETRY OR RECOVER): NOTHING WAS SOLVED");
        rt::note_failure();
        return;
    }
    int NOD = 0;
    if (const auto& ready = elem_services().state_ready; ready && !ready(NOD)) {
        if (NOD == 0) ffld::ffldou(0, 2, " NO FLOW STATE TO SOLVE FROM, RUN EXECUTE FIRST: NOTHING WAS SOLVED");
        else
            ffld::ffldou(0, 2, " THE FLOW STATE HAS NO DENSITY AT NODE " + std::to_string(NOD) + ": NOTHING WAS SOLVED");
        rt::note_failure();
        return;
    }
    ffld::ffldou(0, 5, " IN PROCESS OF CALCULATING NEW SOLUTION:");
    getsoln(CHOICE);
    ffld::ffldou(0, 5, " CALCULATIONS COMPLETE!");
}

// The options of the iterative method being edited.
struct Options {
    int method = 1;
    int maxit = 100;
    int accel = 1;
    int freq = -1;
    int print = 0;
    double eps = kDefaultEps;
};

Options stored_options() {
    Options o;
    o.method = cslvdefs.ISLV(2);
    o.maxit = cslvdefs.ISLV(3);
    o.accel = cslvdefs.ISLV(4);
    o.freq = cslvdefs.ISLV(5);
    o.print = cslvdefs.ISLV(6);
    o.eps = cslvdefs.RSLV(1);
    return o;
}

void store(const Options& o) {
    cslvdefs.ISLV(1) = 1;
    cslvdefs.ISLV(2) = o.method;
    cslvdefs.ISLV(3) = o.maxit;
    cslvdefs.ISLV(4) = o.accel;
    cslvdefs.ISLV(5) = o.freq;
    cslvdefs.ISLV(6) = o.print;
    cslvdefs.RSLV(1) = o.eps;
}

// The SOLVE menu's cards: "?", H, END and the three solvers, each alone on its card.
constexpr ffld::CardShape kSolveCards[] = {
    ffld::kHelpCard,       ffld::kHistoryCard,     ffld::CardShape{"END"},
    ffld::CardShape{"DEFAULT"}, ffld::CardShape{"FRONTAL"}, ffld::CardShape{"ITERATIVE"},
};

// The ITERATIVE sub-menu's cards: "?", H, END and DEFAULTS alone on their cards, and a card of
// options in any order: GAUSS or BLOCK-JAC, EPS=v, MAXIT=n, ACCEL=n, FREQ=n (integers,
// truncated), PRINT or NO-PRINT, and END, which ends the sub-menu once the card's options are
// taken. A value that is no number refuses the card: the option's two lines, and nothing of the
// card is taken.
constexpr ffld::Declared kAnyInteger{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
constexpr ffld::Field kEps[] = {{"EPS", ffld::Declared{ffld::ValueKind::real, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::Field kMaxit[] = {{"MAXIT", kAnyInteger}};
constexpr ffld::Field kAccel[] = {{"ACCEL", kAnyInteger}};
constexpr ffld::Field kFreq[] = {{"FREQ", kAnyInteger}};
// " *** MISSING NUMBER AFTER EPS OPTION ***", then (the level, after the refusal) " REST OF LINE
// WAS IGNORED ", both errors.
std::string missing_number(const ffld::CardFault& FAULT) {
    citerative.REST_IGNORED = true;
    return " *** MISSING NUMBER AFTER " + FAULT.NAME + " OPTION ***";
}
constexpr ffld::Refusal kMissingNumber{{}, 157, {}, missing_number};
constexpr ffld::Option kIterativeOptions[] = {
    ffld::Option{"GAUSS", {}},
    ffld::Option{"BLOCK-JAC", {}},
    ffld::Option{"EPS", kEps, -1, ffld::Repeat::once, {}, kMissingNumber},
    ffld::Option{"MAXIT", kMaxit, -1, ffld::Repeat::once, {}, kMissingNumber},
    ffld::Option{"ACCEL", kAccel, -1, ffld::Repeat::once, {}, kMissingNumber},
    ffld::Option{"FREQ", kFreq, -1, ffld::Repeat::once, {}, kMissingNumber},
    ffld::Option{"PRINT", {}},
    ffld::Option{"NO-PRINT", {}},
    ffld::Option{"END", {}},
};
constexpr ffld::CardShape kIterativeCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{"END"},
    ffld::CardShape{"DEFAULTS"},
    ffld::CardShape{{}, {}, kIterativeOptions, {}, "ITERATIVE"},
};

// The options on the current card (a card of options, taken); true when at least one was taken.
bool take_options(Options& o) {
    const ffld::Taken& t = ffld::taken();
    bool taken = false;
    if (t.has("GAUSS")) o.method = 2, taken = true;
    if (t.has("BLOCK-JAC")) o.method = 1, taken = true;
    if (t.has("EPS")) o.eps = t.real("EPS"), taken = true;
    if (t.has("MAXIT")) o.maxit = t.integer("MAXIT"), taken = true;
    if (t.has("ACCEL")) o.accel = t.integer("ACCEL"), taken = true;
    if (t.has("FREQ")) o.freq = t.integer("FREQ"), taken = true;
    if (t.has("PRINT")) o.print = 1, taken = true;
    if (t.has("NO-PRINT")) o.print = 0, taken = true;
    return taken;
}

void iterative_options_list() {
    menu::list({"INTERACTIVE:               ", " ", " DEFAULTS", " GAUSS OR BLOCK-JAC        ",
                " EPS,EPS                   ", " MAXIT,MAXIT               ", " ACCEL,IACCEL              ",
                " FREQ,IFREQ                ", " PRINT OR NO-PRINT         "});
}

// What the ITERATIVE sub-menu asks of its caller when it ends.
enum class IterativeEnd { solve_or_refuse, left_solve, replay };

// The ITERATIVE sub-menu: the options of the iterative method, edited from the defaults of a
// fresh menu or taken from the stored ones (DEFAULTS). On return the sub-menu's indent is
// taken away; for left_solve also that of the SOLVE menu.
IterativeEnd iterative(Options& o, bool& changed) {
    menu::log();
    o = Options{};
    changed = false;
    ffld::iodati.INDENT += 3;
    const std::span<const ffld::CardShape> cards = iterative_cards();
    for (;;) {
        const int ierr = menu::read(kIterativeMenu);
        const ffld::CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) {
                ffld::iodati.INDENT -= 3;
                return IterativeEnd::replay;
            }
            continue;
        }
        if (!card) {
            menu::no_option(ierr, iterative_options_list, kSolveUnknown);
            continue;
        }
        if (!ffld::take_card(*card)) {
            if (citerative.REST_IGNORED) ffld::ffldou(157, 2, " REST OF LINE WAS IGNORED ");
            citerative.REST_IGNORED = false;
            continue;
        }
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return IterativeEnd::solve_or_refuse;
        }
        if (ffld::is_command(cards, "DEFAULTS")) {
            if (cflags.IFLAG(5) != 1) {
                ffld::ffldou(156, 2, " *** NO USER DEFAULTS AVAILABLE ***");
                ffld::ffldou(156, 2, " PLEASE MAKE DESIRED CHANGES TO ANY OPTIONS AND END");
                continue;
            }
            if (solution_current() && default_solver() == kIterative) {
                nothing_changed(" NO NEED TO RECALCULATE SOLUTION.");
                menu::log();
                ffld::iodati.INDENT -= 6;
                return IterativeEnd::left_solve;
            }
            o = stored_options();
            menu::log();
            ffld::iodati.INDENT -= 3;
            return IterativeEnd::solve_or_refuse;
        }
        const bool taken = take_options(o);
        // END anywhere on the line ends the sub-menu once the line's options are taken; the
        // line is logged once, at the level it ends in.
        if (ffld::taken().has("END")) {
            if (taken) changed = true;
            ffld::iodati.INDENT -= 3;
            menu::log();
            return IterativeEnd::solve_or_refuse;
        }
        if (taken) {
            menu::log();
            changed = true;
            continue;
        }
        menu::no_option(ierr, iterative_options_list, kSolveUnknown);
    }
}

}  // namespace

std::span<const ffld::CardShape> solve_cards() { return kSolveCards; }
std::span<const ffld::CardShape> iterative_cards() { return kIterativeCards; }

void solve(rt::fmat<double> /*UOLD*/, rt::fmat<double> /*UNEW*/) {
    menu::log();
    ffld::iodati.INDENT += 3;
    const std::span<const ffld::CardShape> cards = solve_cards();
    for (;;) {
        const int ierr = menu::read(kSolveMenu);
        const ffld::CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) {
                ffld::iodati.INDENT -= 3;
                return;
            }
            continue;
        }
        if (!card) {
            menu::no_option(ierr, [] {
                menu::list({"SOLVERS:               ", " ", "DEFAULT", "FRONTAL     FRONTAL SOLVER ",
                            "ITERATIVE   B-JACOBI SOLVER"});
            }, kSolveUnknown);
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        int choice = 0;
        if (ffld::is_command(cards, "DEFAULT")) {
            if (default_solver() == 0) {
                ffld::ffldou(154, 2, " *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***");
                ffld::ffldou(154, 2, " PLEASE SELECT A SOLVER ");
                continue;
            }
            if (solution_current()) {
                nothing_changed(" NO NEED TO RECALCULATE SOLUTION. ");
                menu::log();
                ffld::iodati.INDENT -= 3;
                return;
            }
            choice = default_solver();
        } else if (ffld::is_command(cards, "FRONTAL")) {
            if (solution_current() && default_solver() == kFrontal) {
                nothing_changed(" NO NEED TO RECALCULATE SOLUTION. ");
                menu::log();
                ffld::iodati.INDENT -= 3;
                return;
            }
            cdec.IDEC = 0;
            choice = kFrontal;
        } else {
            Options o;
            bool changed = false;
            switch (iterative(o, changed)) {
                case IterativeEnd::left_solve:
                    return;
                case IterativeEnd::replay:
                    ffld::iodati.INDENT -= 3;
                    return;
                case IterativeEnd::solve_or_refuse:
                    break;
            }
            if (!changed && solution_current() && default_solver() == kIterative) {
                nothing_changed(" NO NEED TO RECALCULATE SOLUTION. ");
                ffld::iodati.INDENT -= 3;
                return;
            }
            store(o);
            cflags.IFLAG(5) = 1;
            solve_with(kIterative);
            ffld::iodati.INDENT -= 3;
            return;
        }
        solve_with(choice);
        menu::log();
        ffld::iodati.INDENT -= 3;
        return;
    }
}

}  // namespace bostra
