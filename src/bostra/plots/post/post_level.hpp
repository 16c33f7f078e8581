// What the levels of the POST module share: entering and leaving a level with its log line,
// the plot level that draws on every line, the title option, the warning of a solution that is
// not current, and the search of the line for the keyword that comes last.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "bostra/display/window/menu.hpp"
#include "ffld/cards.hpp"

namespace bostra::postlevel {

// Logs the line that opens a level and indents the log by 3.
void enter();
// Unindents the log by 3 and logs the END line.
void leave();

// The plots the POST levels draw, each on a level of its own whose lines take its options.
enum class Plot {
    mapcnc,  // the contour map (TWODIM), menu 45
    mapc3d,  // the perspective surface (TRIDIM), menu 46
    drprof,  // the profile plot (PROFILE), menu 47
    mapcsd,  // the contour map on the displaced mesh (STRESSES' DISPLAC), menu 49
    graphd,  // the displaced mesh (POST's DISPLAC), menu 62
    mapvec,  // the velocity vectors (VECTOR), menu 63
};

// The level of plot PLOT, menu MENU (also its help topic): "?" helps, H lists the history, END
// leaves (postlevel::plot_level_cards(PLOT)); every other line is taken against the plot's
// options (bostra/display/window/plot_cards.hpp), then logged and drawn by DRAW, which reads
// them from what the reader took. A line the reader refuses draws nothing (from a script it is
// named with its place and the run will fail; typed, the user types it again). Returns true
// when a replay was requested (the caller returns at once), false after END.
bool plot_level(int MENU, Plot PLOT, const std::function<void()>& DRAW);

// The cards of the POST levels. A deck reaches POST from the module menu, once a problem is
// chosen (HEAT, ELASTICITY, or a customised one of config.sys): the card POST.
// - POST (menu 43): "?", H, END, MESH, SOLUTION, ERROR, DEFAULT (a pick of MENU mode) and, for a
//   stress problem (ELASTICITY, or a customised DEFORM), STRESSES and DISPLAC; each takes
//   nothing more.
// - SOLUTION (POST's SOLUTION card, menu 44): "?", H, END, and a card of options:
//   COMPONENT=number or name, TITLE=word, OLDSOL, USER and the plot kinds TWODIM, TRIDIM,
//   PROFILE, VECTOR (the one standing last chosen).
// - STRESSES (POST's STRESSES card, menu 48): "?", H, END, and a card of options: MEAN,
//   SIGMA-X, SIGMA-Y, SIGMA-XY (the last chosen), TITLE=word, L2, DISPLAC, TWODIM, TRIDIM,
//   PROFILE.
// - a plot's level (a SOLUTION or STRESSES card with a plot kind; POST's DISPLAC card): "?",
//   H and END; every other line is a card of the plot's options (an empty line draws with
//   none): kMapcncOptions (TWODIM), kMapc3dOptions (TRIDIM), kDrprofOptions (PROFILE),
//   kMapvecOptions (VECTOR), kMapcsdOptions (STRESSES' DISPLAC), kGraphdOptions (POST's
//   DISPLAC).
std::span<const ffld::CardShape> post_cards(bool STRESS);
std::span<const ffld::CardShape> solution_cards();
std::span<const ffld::CardShape> stresses_cards();
std::span<const ffld::CardShape> plot_level_cards(Plot PLOT);

// Reads the next card of a level of CARDS (menu MENU) and takes it: the shape of the card
// (null: a command the level does not know, for the level's unknown-command path; the reader's
// IERR in IERR), or null after "?" or H (COMMON says which, and whether a replay was
// requested) or a card the declaration refused (already said; COMMON answered).
const ffld::CardShape* read_card(int MENU, std::span<const ffld::CardShape> CARDS, int& IERR, menu::Common& COMMON);

// The three-line warning before plotting a solution that is not current; LAST is the line that
// ends it (" ATTEMPTING TO PLOT ...").
void warn_not_current(std::string_view LAST);

// TITLE=word of the current card (its declaration holds TITLE): the title is that word (whole
// when the reader put the longer word into the title). False when the card has no TITLE.
bool title_option();

// Whether option KEY stands on the current card (its declaration holds KEY).
bool has(std::string_view KEY);

// The 1-based position in KEYS of the option that stands last on the current card (by field),
// 0 when none of them does.
int last_of(std::initializer_list<std::string_view> KEYS);

// The plot kinds: their listing in COMMAND mode, or the MENU-mode error unless the reader
// reported an error (IERR) for the line.
void no_plot_kind(int IERR, bool VECTOR);

// Characters FROM..FROM+size-1 of the title become TEXT.
void set_title(int FROM, std::string_view TEXT);

}  // namespace bostra::postlevel
