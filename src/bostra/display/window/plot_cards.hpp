// The options a plot reads from the card that draws it, declared once for every level whose
// cards draw that plot: a level's card declaration lists them among its options (CardShape's
// MORE), and the plot reads them from what the reader took (ffld::taken()).
#pragma once

#include "ffld/cards.hpp"

namespace bostra::plotcards {

using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::ValueKind;

inline constexpr Declared kAnyReal{ValueKind::real, {}, Empty::refused, {}, false};
inline constexpr Declared kAnyInteger{ValueKind::integer, {}, Empty::refused, {}, false};
// The name of a plot's PostScript file (an empty one is drawn without its file, and says so).
inline constexpr Declared kFileName{ValueKind::word, {}, Empty::blank, {}, false};

inline constexpr Field kLaserName[] = {{"LASER", kFileName}};
// ZOOM,XMIN,YMIN,XMAX,YMAX; in MENU mode ZOOM alone picks the window's corners.
inline constexpr Field kZoomWindow[] = {
    {"XMIN", kAnyReal}, {"YMIN", kAnyReal}, {"XMAX", kAnyReal}, {"YMAX", kAnyReal}};
// LEVEL outside its range and DIVISION outside 0 to 5 are the plot's to answer (a default, said
// or not), within the integers.
inline constexpr Field kLevelCount[] = {{"LEVEL", kAnyInteger}};
inline constexpr Field kDivision[] = {{"DIVISION", kAnyInteger}};

// The plot frame: LASER=name writes the plot into print/name.
inline constexpr Option kLaser{"LASER", kLaserName};

// The mesh plot with a solution (graph): ZOOM, RESET, DIVISION, LEVEL, and the frame's LASER.
inline constexpr Option kGraphOptions[] = {
    kLaser,
    Option{"ZOOM", kZoomWindow, 0},
    Option{"RESET", {}},
    Option{"DIVISION", kDivision},
    Option{"LEVEL", kLevelCount},
};

// A number that may be left off (the plot keeps what it had).
inline constexpr Field kYmult[] = {{"YMULT", kAnyReal}};
inline constexpr Field kTangent[] = {{"TG", kAnyReal}};
inline constexpr Field kZooWindow[] = {{"X1", kAnyReal}, {"X2", kAnyReal}, {"Y1", kAnyReal}, {"Y2", kAnyReal}};

// The flow mesh plot (graphwr): the mesh plot's options, the stretch (YMULT, TG), the
// artificial layout (ART, NOART) and the element window ZOO,X1,X2,Y1,Y2.
inline constexpr Option kFlowGraphOptions[] = {
    kLaser,
    Option{"ZOOM", kZoomWindow, 0},
    Option{"RESET", {}},
    Option{"DIVISION", kDivision},
    Option{"LEVEL", kLevelCount},
    Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0},
    Option{"ART", {}},
    Option{"NOART", {}},
    Option{"ZOO", kZooWindow, 0},
};

inline constexpr Field kSetName[] = {{"ELSET", Declared{ValueKind::integer_or_word, {}, Empty::refused, {}, false}}};

// The generator's grid plot (graphm): the labels (NODE, ELEMENT, NO-LABEL: none), the lattice
// positions (IJ) or the regions (REGION) instead of node numbers, the set, ZOOM, RESET, LASER.
// GEOMETRY's and BOUNDARY's PLOT take them from the line after the PLOT line.
inline constexpr Option kGraphmOptions[] = {
    kLaser,
    Option{"ZOOM", kZoomWindow, 0},
    Option{"RESET", {}},
    Option{"NODE", {}},
    Option{"ELEMENT", {}},
    Option{"NO-LABEL", {}},
    Option{"IJ", {}},
    Option{"REGION", {}},
    Option{"ELSET", kSetName},
};

// The generator's node plot (graphn, NODES' PLOT, from the PLOT line itself): the lattice
// positions (IJ) or the regions (REGION) instead of node numbers, ZOOM, RESET, LASER.
inline constexpr Option kGraphnOptions[] = {
    kLaser, Option{"ZOOM", kZoomWindow, 0}, Option{"RESET", {}}, Option{"IJ", {}}, Option{"REGION", {}},
};

}  // namespace bostra::plotcards
