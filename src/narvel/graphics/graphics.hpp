// Graphics: the displays of the keyword loop.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/farray.hpp"

namespace narvel {

// An option that a picture takes from its card: its name and the number of values after it.
struct CardOption {
    std::string_view name;
    int values;
};

// The options of the picture of keyword loop choice ICHOICE (1 MESH, 2 TWODIM, 3 TRIDIM), LASER
// among them; none for another choice. The error map of ADAPT takes those of TWODIM.
std::span<const CardOption> picture_options(int ICHOICE);

// The fields of the current card that nothing takes, as the user wrote them: the words that are
// none of KEYWORDS and no option of OPTIONS, and the values that follow no option (the value
// written as the value of an unknown NAME= is not named again).
struct UntakenFields {
    std::vector<std::string> words, values;
    std::vector<std::string> named;  // the words among them written NAME=value
    bool empty() const { return words.empty() && values.empty(); }
};
UntakenFields untaken_fields(std::span<const std::string_view> KEYWORDS, std::span<const CardOption> OPTIONS);

// The word after LASER on the current card, when it has one, is a file name of letters, digits,
// '_', '-' and '.' (a card has no quoted words: a '"' would be part of the name). Otherwise the
// name is refused with the card's place and the result is false.
bool laser_name_fits();

// The names of OPTIONS, each after a blank (" NONE" for none), for a message.
std::string option_names(std::span<const CardOption> OPTIONS);

// Whether a picture can be drawn now: a window or the raster is in use, the marker file
// "T4014" asks for the raster, or the display can be reached. Otherwise says what to do (set
// DISPLAY, or create "T4014" to draw to PostScript files only) and returns false.
bool screen_ready();

// The mesh (keyword MESH).
void meshdisp();
// A contour map of one solution component (keyword TWODIM); options from the current card.
void mapcnc();
// A perspective view of one solution component (keyword TRIDIM); options from the current card.
void mapc3d();
// The post-processing menu of the three pictures (TWODIM, TRIDIM, MESH) until END.
void postldem();
// The element value map: VAL(k) is the value of element k of the walk (the order of nelcon
// from element 0); the options come from a card read from the terminal.
void diserr(rt::fvec<const double> VAL);

}  // namespace narvel
