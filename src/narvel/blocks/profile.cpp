// narvel's program profile: its card rules, its readers' blocks and units, its wording.
#include "narvel/blocks/profile.hpp"

#include "ffld/card.hpp"
#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "gutil/kernel_services.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/trace_names.hpp"
#include "surfs/control.hpp"

namespace narvel {

rt::Profile profile() {
    namespace cards = ffld::narvel;
    rt::Profile p;
    p.pause_prompt = "PAUSE - type anything";

    p.cards.comment = '%';
    p.cards.line_fields = ffld::kNarvelLineFields;
    p.cards.long_word_warning = "pfield: WARNING: TOO LONG ALPHANUMERIC FIELD !";
    // The words and the refusal of a card its levels take against their declarations.
    p.cards.words = &card_words();

    auto& a = p.answers;
    a.card = ffld::card_view(cards::iodati, cards::iodatr, cards::iodatc);
    a.card.TEXT = cards::cfieldtext.TEXT.view();
    a.unit = &cards::cdebug.IN;
    a.terminal = &cards::cdebug.ITERM;
    a.script = cards::kDebugUnit;
    a.echo = &cards::cdebug.IOUT;
    // A card that lacks the name asked for is refused with its place.
    a.after_missing = [] { refused_card(); };
    a.routine_in_messages = true;
    a.bare_number_answers = true;
    // A card of files/input cannot be answered again.
    a.answer_fatal = [] { return cards::cdebug.IN == cinout.NIN; };
    a.fatal_message = "ERROR WHEN READING FROM INPUT FILE";
    a.repeated_name_stops = true;
    a.readi0_talks = true;
    a.card_place = [] { return card_place(); };
    // The card reader, the typed/script rule of the readers and halts, and the guard that keeps
    // every other read off the terminal and "files/debug".
    install_asker(p);

    p.breakpoints.names = trace_names();

    p.pivots.decomp_names_column = true;
    p.pivots.gdecomp_double = true;
    p.pivots.tri_separate_lines = true;
    p.pivots.tri_title = " reduction failed due to small pivot";
    p.pivots.tri_row = " equation no.";
    p.pivots.tri_pivot = " pivot ";

    p.frontal.report_prefront = true;
    p.frontal.min_buffer = 1000;
    p.frontal.work_setting = "MFRSOL IN files/input";
    p.frontal.keep_tapes = true;
    p.frontal.traces = true;

    p.window.announce_display = true;
    p.window.right_shift_alone = true;
    p.window.expose_as_graphics = true;
    return p;
}

void install_profile() {
    rt::install_profile(profile());
    gutil::install_kernel_services();
    gutil::dbg_services().frontal_switches = [] { return surfs::surfc1.SWITCH.data(); };
}

}  // namespace narvel
