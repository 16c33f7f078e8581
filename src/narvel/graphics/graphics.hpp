// Graphics: the displays of the keyword loop.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// The word after LASER on the current card, as its level took it, when it has one, is a file
// name of letters, digits, '_', '-' and '.' (a card has no quoted words: a '"' would be part of
// the name). Otherwise the name is refused with the card's place and the result is false.
bool laser_name_fits();

// Whether a picture can be drawn now: a window or the raster is in use, the marker file
// "T4014" asks for the raster, or the display can be reached. Otherwise says what to do (set
// DISPLAY, or create "T4014" to draw to PostScript files only) and returns false.
bool screen_ready();

// The mesh (keyword MESH).
void meshdisp();
// A contour map of one solution component (keyword TWODIM); it takes the current card against
// its declaration (picturecards::kPictureCards[1]) and reads its options from it.
void mapcnc();
// A perspective view of one solution component (keyword TRIDIM); it takes the current card
// against its declaration (picturecards::kPictureCards[2]) and reads its options from it.
void mapc3d();
// The post-processing menu of the three pictures (TWODIM, TRIDIM, MESH) until END.
void postldem();
// The element value map: VAL(k) is the value of element k of the walk (the order of nelcon
// from element 0); the options come from a card read from the terminal.
void diserr(rt::fvec<const double> VAL);

// The cards of the post-processing menu (postldem), one for each of its choices (1 MESH,
// 2 TWODIM, 3 TRIDIM, as cpostldem.IIANS): MESH, TWODIM, TRIDIM and END anywhere on the card (the
// latest of MESH, TWODIM, TRIDIM chooses; none: the last choice; END ends the menu), and the
// options of the choice's picture as the keyword loop takes them (picturecards::loop_options).
// Reached from a breakpoint of the refinement (enrich's display question answered 1) and from
// the convergence tools; its cards come from the terminal.
std::span<const ffld::CardShape> post_cards();
// The card of the error map (diserr): the options of the contour map (TWODIM), with their values
// checked, and no keyword. Reached by ADAPT when its display question (IWS, files/debug) is
// answered 1; the card comes from the terminal.
const ffld::CardShape& error_map_card();
// The card that names another PostScript file when the name on a picture's card is taken
// (wvopps, asked of a user at the terminal only): LASER=name; a card without LASER= gives the
// file up (the fields before LASER= are not read).
const ffld::CardShape& file_name_card();

}  // namespace narvel
