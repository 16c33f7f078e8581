// bostra's program profile: its card rules, its readers' blocks and units, its wording.
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/menus/run_state/trace_names.hpp"

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "gutil/dbg.hpp"
#include "gutil/kernel_services.hpp"
#include "runtime/units.hpp"
#include "surfs/control.hpp"

namespace bostra {

rt::Profile profile() {
    rt::Profile p;
    p.pause_prompt = "pause - type anything";
    p.closing_report = ffld::report_stop;
    p.failure_report = ffld::report_failure;

    p.cards.comment = '#';
    p.cards.line_fields = ffld::kMaxLineFields;
    p.cards.quoted_words = true;
    p.cards.expressions = true;
    p.cards.long_words_titled = true;
    p.cards.words = &ffld::bostra_card_words();

    auto& a = p.answers;
    // An answer's card: one of a script refused while it is read ends the reading (ffldin_answer).
    a.read_card = [](int MENU, int& IERR) { ffld::ffldin_answer(ffld::cinout.IN, ffld::cinout.IOUT, MENU, IERR); };
    a.card = ffld::card_view(ffld::iodati, ffld::iodata, ffld::iodatc);
    a.card.TEXT = ffld::cfieldtext.TEXT.view();
    a.unit = &ffld::cinout.IN;
    a.terminal = &ffld::cinout.ITERM;
    a.script = ffld::kDeckUnit;
    a.echo = &rt::kTerminalOut;
    a.after_echo = [] { ffld::log_card(); };
    // A card of a deck, include or EVAL file or a replay, or of a standard input that is not a
    // terminal, comes from a script (the breakpoint loop ends the run on one it does not know),
    // whose next card is meant for a later question: a refused answer ends the run there.
    a.scripted = [] { return ffld::card_from_file() || !rt::units().terminal_typed(); };
    a.answer_fatal = a.scripted;
    a.card_place = ffld::any_card_place;

    p.breakpoints.names = trace_names();

    p.pivots.tri_title = " REDUCTION FAILED DUE TO SMALL PIVOT";
    p.pivots.tri_row = "EQUATION NO.";

    p.window.title = "Dolvane";
    p.window.colour_failure_names_index = true;
    return p;
}

void install_profile() {
    rt::install_profile(profile());
    gutil::install_kernel_services();
    gutil::dbg_services().frontal_switches = [] { return surfs::surfc1.SWITCH.data(); };
}

}  // namespace bostra
