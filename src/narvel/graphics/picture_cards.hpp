// The cards of narvel's pictures: the keywords of the keyword loop, the options each picture
// reads from the card that draws it as the picture takes them (their kinds and ranges, checked
// when the picture takes its card: mapcnc, mapc3d, diserr), and the same options as the keyword
// loop and the post-processing menu take them before the picture runs (each with the number
// of values it takes, of any kind: a word or a value that nothing takes refuses the card there,
// and the picture then checks the values). An option may stand more than once on a card: the
// first is read (an eleventh ends the run, as the reader keeps ten places of a name).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/cards.hpp"
#include "narvel/graphics/coltab.hpp"

namespace narvel::picturecards {

using ffld::CardFault;
using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;
using ffld::Repeat;
using ffld::ValueKind;

// Most bands the level table holds.
inline constexpr int kMaxLevels = 259;

inline constexpr Declared kNumber{ValueKind::real, {}, Empty::refused, {}, false};
constexpr Declared integer_from(int LO, int HI) {
    return Declared{ValueKind::integer, ffld::between(LO, HI), Empty::refused, {}, false};
}

// The quantity (the picture says which of -7 .. 8 it draws), the cells per element (a value
// outside 0 to 5 is taken as the nearest, with a line that says so: any integer), the bands
// (fewer than one divides the range by zero; more than the level table holds would run past
// it), the range, the window, the direction of the view, the colour of the surface (and the
// one after it, for its underside, in the colour table), and the PostScript file (a number or
// nothing there names no file).
inline constexpr Field kComp[] = {{"COMP", integer_from(-7, 8)}};
inline constexpr Field kDivision[] = {{"DIVISION", Declared{ValueKind::integer, {}, Empty::refused, {}, false}}};
inline constexpr Field kLevel[] = {{"LEVEL", integer_from(1, kMaxLevels)}};
inline constexpr Field kMin[] = {{"MIN", kNumber}};
inline constexpr Field kMax[] = {{"MAX", kNumber}};
inline constexpr Field kZoo[] = {{"ZOO xmin", kNumber}, {"ZOO xmax", kNumber}, {"ZOO ymin", kNumber}, {"ZOO ymax", kNumber}};
inline constexpr Field kEye[] = {{"EYE x", kNumber}, {"EYE y", kNumber}, {"EYE z", kNumber}};
inline constexpr Field kFill[] = {{"FILL", integer_from(0, kPrintColours - 2)}};
inline constexpr Field kLaser[] = {{"LASER", Declared{ValueKind::word, {}, Empty::blank, {}, false}}};

// An option of a picture's card; OWN, in narvel's words, says what its value takes where its
// declaration does not (DIVISION: "AN INTEGER FROM 0 TO 5").
constexpr Option option(std::string_view WORD, std::span<const Field> FIELDS = {}, Refusal OWN = {}) {
    return Option{WORD, FIELDS, -1, Repeat::again, {}, OWN, OWN, nullptr};
}

inline constexpr Option kCompOption = option("COMP", kComp);
inline constexpr Option kDivisionOption = option("DIVISION", kDivision, Refusal{"AN INTEGER FROM 0 TO 5"});
inline constexpr Option kLevelOption = option("LEVEL", kLevel);
inline constexpr Option kMinOption = option("MIN", kMin);
inline constexpr Option kMaxOption = option("MAX", kMax);
inline constexpr Option kZooOption = option("ZOO", kZoo);
inline constexpr Option kEyeOption = option("EYE", kEye);
inline constexpr Option kFillOption = option("FILL", kFill);
// LASER with nothing after it names no file.
inline constexpr Option kLaserOption = option("LASER", kLaser);
inline constexpr Option kMonoOption = option("MONO");
inline constexpr Option kColorOption = option("COLOR");
inline constexpr Option kGridOption = option("GRID");
inline constexpr Option kNogridOption = option("NOGRID");
inline constexpr Option kNosortOption = option("NOSORT");

// The keywords of the keyword loop, in the order its refusal names them.
inline constexpr Option kKeywords[] = {option("MESH"),  option("TWODIM"), option("TRIDIM"),
                                       option("SOLVE"), option("REFINE"), option("ADAPT")};

// The options each picture reads, in the order it checks them: the mesh display (its file
// only), the contour map (TWODIM; the error map of ADAPT reads the same), the perspective view
// (TRIDIM).
inline constexpr Option kMeshOptions[] = {kLaserOption};
inline constexpr Option kTwodimOptions[] = {kCompOption, kDivisionOption, kLevelOption, kMinOption,
                                            kMaxOption,  kZooOption,      kMonoOption,  kColorOption,
                                            kGridOption, kNogridOption,   kLaserOption};
inline constexpr Option kTridimOptions[] = {kMinOption,  kMaxOption,    kZooOption,  kCompOption,
                                            kDivisionOption, kEyeOption, kFillOption, kNosortOption,
                                            kMonoOption, kColorOption,  kLaserOption};

// The same as the keyword loop takes them before the picture runs: each option with the fields
// after it that the picture reads, whatever they hold (nothing at the card's end: the picture
// says what it lacks), in the order the loop's refusal names them.
inline constexpr Declared kAnyValue{ValueKind::word, {}, Empty::blank, {}, false};
inline constexpr Field kAnyValues[] = {{"VALUE", kAnyValue}, {"VALUE", kAnyValue}, {"VALUE", kAnyValue},
                                       {"VALUE", kAnyValue}};
constexpr Option loose(const Option& O) {
    return Option{O.WORD, std::span<const Field>(kAnyValues).first(O.FIELDS.size()), -1, Repeat::again, {}, {}, {},
                  nullptr};
}
inline constexpr Option kMeshLoose[] = {loose(kLaserOption)};
inline constexpr Option kTwodimLoose[] = {loose(kCompOption), loose(kDivisionOption), loose(kLevelOption),
                                          loose(kMinOption),  loose(kMaxOption),      loose(kZooOption),
                                          loose(kMonoOption), loose(kColorOption),    loose(kGridOption),
                                          loose(kNogridOption), loose(kLaserOption)};
inline constexpr Option kTridimLoose[] = {loose(kCompOption),   loose(kDivisionOption), loose(kEyeOption),
                                          loose(kFillOption),   loose(kMinOption),      loose(kMaxOption),
                                          loose(kZooOption),    loose(kNosortOption),   loose(kMonoOption),
                                          loose(kColorOption),  loose(kLaserOption)};

// The options of the picture of keyword loop choice ICHOICE (1 MESH, 2 TWODIM, 3 TRIDIM) as the
// loop takes them; none for another choice.
constexpr std::span<const Option> loop_options(int ICHOICE) {
    switch (ICHOICE) {
        case 1: return kMeshLoose;
        case 2: return kTwodimLoose;
        case 3: return kTridimLoose;
        default: return {};
    }
}

// The refusal of a card of keywords and options (SHAPE's OPTIONS the keywords, its MORE the
// options of the picture it runs, its NAME that picture's keyword): the words no keyword or
// option is (" *** UNKNOWN OPTION COMPP OF TWODIM ***"; with no keyword on the card " *** UNKNOWN
// KEYWORD SOLV ***" and the keywords), the values that follow no option (" *** A VALUE OF NO
// OPTION: 1 ***"), and what the card may hold (" THE OPTIONS OF TWODIM: COMP ..."; a card
// without a keyword repeats NAME).
std::vector<std::string> keyword_card_words(const CardShape& SHAPE, const CardFault& FAULT);

// A picture's card as the picture takes it: the keywords, and the options of the picture of
// choice ICHOICE (1 MESH, 2 TWODIM, 3 TRIDIM) with their values checked (entry ICHOICE - 1).
// The contour map and the perspective view take their card so (mapcnc, mapc3d; the mesh
// display reads no option but LASER, which the keyword loop took): reached by the keyword
// loop's cards TWODIM and TRIDIM after a SOLVE (COMP 4 and 5 without one), and by the
// post-processing menu (post_cards).
inline constexpr CardShape kPictureCards[] = {
    CardShape{.OPTIONS = kKeywords, .MORE = kMeshOptions, .NAME = "MESH", .UNTAKEN_WORDS = keyword_card_words},
    CardShape{.OPTIONS = kKeywords, .MORE = kTwodimOptions, .NAME = "TWODIM", .UNTAKEN_WORDS = keyword_card_words},
    CardShape{.OPTIONS = kKeywords, .MORE = kTridimOptions, .NAME = "TRIDIM", .UNTAKEN_WORDS = keyword_card_words},
};

}  // namespace narvel::picturecards
