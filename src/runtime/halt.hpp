// Halts that wait for the user at the terminal. End of the terminal's input (a script that
// ran out, a run without standard input) never makes a program wait or loop: a pause, which
// any line ends, has nothing left to wait for and goes on; a halt whose answer decides, and
// every other read that needs an answer, ends the run with a message and status 1.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The last line of a run that a script's refused answer ends: whoever wrote the script cannot
// answer again.
inline constexpr std::string_view kScriptCannotAnswer = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED";

// Message written when the terminal's input ends where an answer was needed.
inline constexpr std::string_view kEndOfTerminalInput = " *** END OF TERMINAL INPUT - RUN ENDED ***";

// The halts read their line through the program's asker when its profile names one
// (profile.hpp's Reads), else from the terminal.

// True when the program's halts read nothing now: its profile says so for an answer that would
// come from a script (Profile::Answers::halts_skip_scripts), and it would. The halts below then
// write their prompt and go on.
bool halt_reads_nothing();

// Writes PROMPT and waits for one line, whatever it holds. At the end of the terminal's
// input the run goes on as if a line had been typed (the next read that needs an answer
// still ends the run).
void halt_any(std::string_view prompt);

// The program's pause: writes its pause prompt (profile().pause_prompt) and waits for one
// line, whatever it holds; goes on at the end of the terminal's input, as halt_any does.
void halt_pause();

// Writes PROMPT and waits for an answer: "go" (any case, blanks ignored) resumes the run,
// any other answer ends it with status 1 and a line that says so. PROMPT must say that only
// go continues (the pause of halt_pause resumes on any line).
void halt_go(std::string_view prompt);

}  // namespace rt
