// How the command input talks to its user and ends a run: one message at a time on the
// terminal (or in the menu window), error messages also in the error listing, full error
// reports, the closing lines of a run, and the halts that wait for the user.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/ftext.hpp"

namespace ffld {

// The error text of the last error report: a message and the command being processed.
struct Errcomc {
    rt::FText<128> MESSAGE;
    rt::Text8 COMMAND;
};
inline Errcomc errcomc;

// The last error message written to the error listing since the current command line was
// read (blank when there is none): a stop of the run names it on the terminal.
struct Clasterr {
    rt::FText<128> MESSAGE;
};
inline Clasterr clasterr;

// The number of error messages (kind 2) written so far in the run: a card that got one while
// it was read or handled is not reported again as a card its level does not know.
struct Cerrcount {
    long COUNT = 0;
};
inline Cerrcount cerrcount;

// The help topic of the last error message (-1 after help).
struct Chelp {
    int ITOPIC = -1;
};
inline Chelp chelp;

// Writes one message of kind KIND (0..6; 2 is an error, also written to the error listing and
// followed by the help halt once it is shown).
// LEN is the number of characters of TEXT taken.
void ffldou(int NUM, int KIND, std::string_view TEXT, int LEN);
void ffldou(int NUM, int KIND, std::string_view TEXT);

// An error message TEXT (kind 2, help topic NUM) and the line PLACE that says where it lies:
// both are shown, whatever the input, and written to the error listing before the help halt,
// so that a run from a deck names the place as well as the fault.
void ffldou_at(int NUM, std::string_view TEXT, std::string_view PLACE);
// The same with a line DETAIL after TEXT that says what is wrong (PLACE may be empty: a line
// typed at the terminal has none).
void ffldou_at(int NUM, std::string_view TEXT, std::string_view DETAIL, std::string_view PLACE);

// An error message TEXT (help topic NUM) that needs no answer: listed as an error and shown,
// with no help halt after it (a typed card that the run took with a word nothing took).
void ffldou_unhalted(int NUM, std::string_view TEXT);

// A command that could not read or write the file it was asked for: TEXT is reported as an
// error (kind 2, help topic NUM) and the failure is remembered, so that the session goes on
// and the run then ends with status 1.
void file_failed(int NUM, std::string_view TEXT);

// Writes the error report NUM of routine NAME into the error listing; the run goes on.
void errout(int NUM, std::string_view NAME);

// Writes the closing lines and ends the run: ISTOP > 0 a normal end (status 0, after the words
// of the card that ends it are checked: an unknown one fails the run; a run that ends on a
// failure, what it leaves judged unsound by rt::end_run's judgement or a failure it went on
// after, gets the lines of report_failure instead of the success line, and status 1); ISTOP 0 a
// termination without completion in routine NAME (status 1, through rt::fail_in, so the
// closing lines are the program's closing report); ISTOP < 0 "core trap" (status 1).
[[noreturn]] void sstop(int ISTOP, std::string_view NAME);

// The closing lines of code 0 (a termination in routine NAME) for a run that ends there after
// doing what it was asked (a stored mesh, a converted dump): the run ends with status 0 (after
// the card that asked it is checked, as sstop checks it, and what the run leaves is judged:
// status 1 when the judgement finds it unsound).
[[noreturn]] void sstop_done(std::string_view NAME);

// The lines written on the terminal since the current card was read (rt::ctermlog), those
// that are not blank, into the error listing (when it is open): the reasons of an end that
// fails the run, above its closing lines. The record is emptied, so they are listed once.
void list_reasons();

// The closing lines of a run terminated in routine NAME, in the error listing when it is open.
void report_termination(std::string_view NAME);

// bostra's closing report of a run stopped on an error in routine NAME: the lines written on
// the terminal while the run handled its last card (rt::ctermlog: the reason of the stop,
// without the error messages the listing holds already) and the closing lines in the error
// listing, and one line on the terminal naming the listing and the last error message written
// into it during the command, so that the reason is not only in the listing.
void report_stop(std::string_view NAME);

// bostra's report of a run stopped on an error outside a routine's stop (a refused value, the
// end of the terminal's input at a halt): the lines written on the terminal while the run
// handled its last card, then the line of a run terminated without completion, in the error
// listing when it is open.
void report_failure();

// Reports an internal error of routine NAME on the terminal and ends the run.
[[noreturn]] void error_(std::string_view NAME);

// Refuses a line whose last column LAST lies beyond LIMIT: "** TOO MANY CHARACTERS ON THE
// LINE" and "** LIMIT=" LIMIT "   CURRENT NUMBER=" LAST (3 digits, more when it needs more),
// then the help halt. PLACE, when given, is the line that holds it: it follows the two messages,
// before the halt, and the run fails.
void report_long_line(int LIMIT, std::size_t LAST, std::string_view PLACE = {});

// Halts until the user types a line, with the program's pause prompt.
void pause_();

// The help stub: writes "FAKE HELP..." and halts until the user answers go.
void help(int TOPIC);

// The closing lines written by sstop.
inline constexpr std::string_view kRunCompleted = "   ***** RUN COMPLETED SUCCESSFULLY *****";
inline constexpr std::string_view kRunTerminated = "   *** RUN TERMINATED WITHOUT COMPLETION ***";
inline constexpr std::string_view kTerminationIn = "       TERMINATION OCCURED IN ROUTINE--";

}  // namespace ffld
