// The program profile: what the shared components need to know of the program that runs
// them, as plain values and pointers (wording, comment character, field limits, units, the
// card blocks to read, the program's card reader). Each program's main installs its profile
// at start-up and tests install the one they need; shared code reads values from it and never
// asks which program runs. Reading the profile before one was installed ends the run with a
// message and status 1.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace ffld {
struct CardWords;
}

namespace rt {

// The parsed card the shared readers look at: views of the program's card blocks.
struct CardView {
    int* NFIELD = nullptr;
    fvec<int> IOCCUR;  // positions of the hits of the last lookup (10)
    fvec<int> ITYPE;
    fvec<double> VALUE;
    fvec<Text8> WORD;
    // Each field as it was written (a numeral's text without its blanks), for a refusal that
    // shows a value the program cannot hold; empty where the program keeps no such text.
    fvec<Text80> TEXT;
};

struct Profile {
    // Halts and stops.
    std::string_view pause_prompt;  // the halt that waits for any line
    // Written when the run stops in routine ROUTINE (rt::fail_in) before the stop; null
    // when the program writes no closing report.
    void (*closing_report)(std::string_view routine) = nullptr;
    // Written when the run stops on an error outside a routine's stop (rt::fail_run), after the
    // stop's message; null when the program writes no report.
    void (*failure_report)() = nullptr;

    // Splitting and field rules of one card line.
    struct Cards {
        char comment = ' ';              // ends the useful part of a line
        int line_fields = 0;             // fields recorded per line
        bool quoted_words = false;       // "..." is one word, separators inside it included
        bool expressions = false;        // %TEXT and -%TEXT are expression fields
        bool long_words_titled = false;  // a word longer than 8 characters is kept whole as the title
        std::string_view long_word_warning;  // otherwise: written on the terminal (empty: nothing)
        // The words and the refusal of a card that the declared reader refuses (ffld/cards.hpp).
        const ffld::CardWords* words = nullptr;
    } cards;

    // The named-value readers (readi, readr, readc, readi0, findop) and the breakpoint loop.
    struct Answers {
        void (*read_card)(int MENU, int& IERR) = nullptr;  // the program's card reader; IERR 1: skip the card
        CardView card;                  // the card it fills
        int* unit = nullptr;            // the readers' current input unit
        const int* terminal = nullptr;  // the terminal's unit, one end of an "@" switch
        int script = 0;                 // the other end
        const int* echo = nullptr;      // unit of the "NAME = value" echo and the debug lines
        // After each answer taken (the echo of a named one, a bare number of readi0, a line of
        // the breakpoint loop); bostra logs the card there (null: nothing).
        void (*after_echo)() = nullptr;
        void (*after_missing)() = nullptr;  // after a card refused for a missing name (null: nothing)
        bool routine_in_messages = false;  // "readi: MISSING DATA, ..." rather than "MISSING DATA, ..."
        // Whether a refused answer read now ends the run in the reader's stop (bostra: any card
        // that is not typed; narvel: a card of files/input); null: never.
        bool (*answer_fatal)() = nullptr;
        std::string_view fatal_message;    // written (after the routine's name) before that end
        bool repeated_name_stops = false;  // a name more than 10 times on a card ends the run (else reported)
        bool bare_number_answers = false;  // a card of one number answers the value asked for
        bool readi0_talks = false;         // readi0 echoes its value and asks again for a non-number
        // Whether the answer asked for now comes from a script (a file of answers, or a terminal
        // whose input is not typed), whose writer cannot answer again (null: never).
        bool (*scripted)() = nullptr;
        // After an answer card was refused (its reason and place written): the program ends the
        // run there when the answer came from a script (null: the question is asked again).
        void (*answer_refused)() = nullptr;
        // The halts (halt_any, halt_pause, halt_go) read nothing where scripted() says the
        // answer would come from a script: a script holds no line meant for them.
        bool halts_skip_scripts = false;
        // Where the current card lies, " LINE 3 OF files/debug: SOLOUX=-3,G" (null: not said).
        std::string (*card_place)() = nullptr;
    } answers;

    // The breakpoint setup.
    struct Breakpoints {
        // The names the program's routines trace under: an LPRNAME answer must be one of them
        // (none: every name is refused).
        std::span<const std::string_view> names;
    } breakpoints;

    // Who may read the terminal and the program's script of answers. A program whose answers
    // all go through one asker names it here: every read of the terminal's input (the unit
    // table's, and any read of its stream, std::cin's included) and of the unit SCRIPT is then
    // refused at run time, ending the run with status 1, unless the asker is reading
    // (asker_reading() true). Null: these reads are open to every reader (bostra's readers).
    struct Reads {
        bool (*asker_reading)() = nullptr;
        int script = -1;  // the unit of the script of answers (narvel's files/debug), -1 none
        // The halts (halt.hpp) read their line through the asker: false at the end of the
        // terminal's input. Null: the halts read the terminal themselves.
        bool (*halt_line)(std::string& line) = nullptr;
    } reads;

    // Messages of the dense solvers.
    struct Pivots {
        bool decomp_names_column = false;  // "K,PIVOT=" K |p| rather than "PIVOT=" |p|
        // gdecomp's small pivot: below 1e-32 (double) with "SMALL PIVOT,k,vm = " k pivot,
        // rather than below 1e-20 (single) with "SMALL PIVOT = " pivot.
        bool gdecomp_double = false;
        // tri's small pivot: TITLE, ROW, the row number (I5), PIVOT, the pivot (E10.3); on one
        // line, or after a blank line with the title on a line of its own.
        bool tri_separate_lines = false;
        std::string_view tri_title, tri_row, tri_pivot;
    } pivots;

    // The frontal solver.
    struct Frontal {
        bool report_prefront = false;  // the prefront's summary on the solver's unit
        int min_buffer = 0;            // a smaller equation buffer ends the run (0: no minimum)
        // The setting that sizes the work array ("MFRSOL IN files/input"): that end names it
        // and the size that would do (empty: no such line).
        std::string_view work_setting;
        bool keep_tapes = false;       // the tape files stay after the run (else private scratch files)
        bool traces = false;           // the solver's routines trace through the breakpoint facility
    } frontal;

    // The X11 window.
    struct Window {
        bool announce_display = false;       // "<program>: Opening display '...'" on standard error
        std::string_view title;              // the window's title (empty: the program's name)
        bool colour_failure_names_index = false;  // "*** XAllocColor died ; no color N "
        bool right_shift_alone = false;      // the right Shift key pressed alone is a key
        bool expose_as_graphics = false;     // an Expose event is reported like a GraphicsExpose
    } window;
};

// The installed profile, as run state (tests install a fresh one).
struct Cprofile {
    bool installed = false;
    Profile value;
};
inline Cprofile cprofile;

// Writes " *** NO PROGRAM PROFILE INSTALLED" and ends the run with status 1.
[[noreturn]] void profile_missing();

inline const Profile& profile() {
    if (!cprofile.installed) profile_missing();
    return cprofile.value;
}

// Puts the terminal's streams (std::cin and a test's redirected input) behind the guard of
// Profile::Reads; a stream behind it reads as before while no profile names an asker.
void guard_terminal_streams();

inline void install_profile(const Profile& p) {
    cprofile.value = p;
    cprofile.installed = true;
    if (p.reads.asker_reading) guard_terminal_streams();
}

}  // namespace rt
