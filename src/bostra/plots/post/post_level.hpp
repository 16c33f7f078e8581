// What the levels of the POST module share: entering and leaving a level with its log line,
// the plot level that draws on every line, the title option, the warning of a solution that is
// not current, and the search of the line for the keyword that comes last.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

namespace bostra::postlevel {

// Logs the line that opens a level and indents the log by 3.
void enter();
// Unindents the log by 3 and logs the END line.
void leave();

// The level of one plot, menu MENU (also its help topic): "?" helps, H lists the history, END
// leaves; every other line is logged and drawn by DRAW. Returns true when a replay was
// requested (the caller returns at once), false after END.
bool plot_level(int MENU, const std::function<void()>& DRAW);

// The three-line warning before plotting a solution that is not current; LAST is the line that
// ends it (" ATTEMPTING TO PLOT ...").
void warn_not_current(std::string_view LAST);

// TITLE= followed by a word: the title is that word (whole when the reader put the longer word
// into the title). False when the line has no such option.
bool title_option();

// The 1-based position in KEYS of the keyword found last on the line (by field), 0 when none of
// them is on it.
int last_of(std::initializer_list<std::string_view> KEYS);

// Whether the line holds the word KEY.
bool has(std::string_view KEY);

// The plot kinds: their listing in COMMAND mode, or the MENU-mode error unless the reader
// reported an error (IERR) for the line.
void no_plot_kind(int IERR, bool VECTOR);

// Characters FROM..FROM+size-1 of the title become TEXT.
void set_title(int FROM, std::string_view TEXT);

}  // namespace bostra::postlevel
