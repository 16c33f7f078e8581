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

// The element displays of the flow run and its estimators (diserr, diserr1, diserr2) and the
// flow solution's surface (mapc3dwr), drawn on the card of the answer that asks for them
// (IWS=1,LEVEL=7,ART): that answer's declared reader takes the card against the display's group
// (ffld::read_declared with the group, ffld::readi_display), or the menu line that draws them
// lists the group among its options.
inline constexpr Declared kAnyNumberOrName{ValueKind::integer_or_word, {}, Empty::refused, {}, false};
inline constexpr Field kMinimum[] = {{"MIN", kAnyReal}};
inline constexpr Field kMaximum[] = {{"MAX", kAnyReal}};
inline constexpr Field kLogStretch[] = {{"YMULTL", kAnyReal}};
inline constexpr Field kReduce[] = {{"REDUCE", kAnyReal}};
// ON, OFF or a number: read by other plots, taken and unused by the element displays.
inline constexpr Field kDisplayMesh[] = {{"MESH", kAnyNumberOrName}};
// x1, x2, y1, y2 of diserr1's element window (the frame's ZOOM takes the corners otherwise).
inline constexpr Field kZoomBox[] = {{"X1", kAnyReal}, {"X2", kAnyReal}, {"Y1", kAnyReal}, {"Y2", kAnyReal}};

// diserr: COLOR, MONO, LEVEL=n, MIN=, MAX=, RESET, NO-RESET, ELSET=, YMULT=f, YMULTL=p, TG=t,
// ART, NOART (kept for later displays); REDUCE=r, ZOO=x1,x2,y1,y2, ELEMENT (this display); the
// frame's LASER; DIVISION and MESH, which change nothing here.
inline constexpr Option kDiserrOptions[] = {
    kLaser,
    Option{"COLOR", {}},
    Option{"MONO", {}},
    Option{"LEVEL", kLevelCount},
    Option{"MIN", kMinimum},
    Option{"MAX", kMaximum},
    Option{"RESET", {}},
    Option{"NO-RESET", {}},
    Option{"ELSET", kSetName},
    Option{"YMULT", kYmult, 0},
    Option{"YMULTL", kLogStretch},
    Option{"TG", kTangent, 0},
    Option{"REDUCE", kReduce},
    Option{"ART", {}},
    Option{"NOART", {}},
    Option{"ZOO", kZooWindow, 0},
    Option{"ELEMENT", {}},
    Option{"DIVISION", kDivision},
    Option{"MESH", kDisplayMesh, 0},
};

// diserr1: LEVEL=n, ELSET=, YMULT=v and TG=t (kept), ART, NOART (kept), ZOOM=x1,x2,y1,y2; the
// frame's LASER; COLOR, MONO, DIVISION, ELEMENT, MIN, MAX and MESH, which change nothing here.
inline constexpr Option kDiserr1Options[] = {
    kLaser,
    Option{"LEVEL", kLevelCount},
    Option{"ELSET", kSetName},
    Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0},
    Option{"ART", {}},
    Option{"NOART", {}},
    Option{"ZOOM", kZoomBox, 0},
    Option{"COLOR", {}},
    Option{"MONO", {}},
    Option{"DIVISION", kDivision},
    Option{"ELEMENT", {}},
    Option{"MIN", kMinimum},
    Option{"MAX", kMaximum},
    Option{"MESH", kDisplayMesh, 0},
};

// diserr2 (on the card of its PRC answer): LEVEL=n, ELSET=, ZOO=x1,x2,y1,y2, REDUCE=r; the
// frame's LASER; COLOR, MONO, DIVISION, ELEMENT, MIN, MAX, MESH, YMULT, TG, ART and NOART, which
// change nothing here.
inline constexpr Option kDiserr2Options[] = {
    kLaser,
    Option{"LEVEL", kLevelCount},
    Option{"ELSET", kSetName},
    Option{"ZOO", kZooWindow, 0},
    Option{"REDUCE", kReduce},
    Option{"COLOR", {}},
    Option{"MONO", {}},
    Option{"DIVISION", kDivision},
    Option{"ELEMENT", {}},
    Option{"MIN", kMinimum},
    Option{"MAX", kMaximum},
    Option{"MESH", kDisplayMesh, 0},
    Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0},
    Option{"ART", {}},
    Option{"NOART", {}},
};

// The set card of an artificial layout (artcoord's "SET ELSET=?", answered ELSET=name): the
// options that the plot asking for the layout reads from it when it draws (the frame's LASER;
// diserr's RESET and NO-RESET).
inline constexpr Option kArtcoordSetCard[] = {kLaser};
inline constexpr Option kDiserrSetCard[] = {kLaser, Option{"RESET", {}}, Option{"NO-RESET", {}}};

// mapc3dwr: the surface's view (DIVISION=n, FILL=ON/OFF, EYE=x,y,z), its range (ELSET=, MIN=,
// MAX=, RESET, NO-RESET), RD, the stretch (YMULT, TG; kept), the artificial layout (ART, NOART; kept), the
// element window ZOO=x1,x2,y1,y2, and the frame's LASER.
inline constexpr Field kSurfaceFill[] = {{"FILL", Declared{ValueKind::word, {}, Empty::refused, {}, false}}};
inline constexpr Field kSurfaceEye[] = {{"XD", kAnyReal}, {"YD", kAnyReal}, {"ZD", kAnyReal}};
inline constexpr Option kMapc3dwrOptions[] = {
    kLaser,
    Option{"DIVISION", kDivision},
    Option{"FILL", kSurfaceFill, 0},
    Option{"EYE", kSurfaceEye},
    Option{"ELSET", kSetName},
    Option{"MIN", kMinimum},
    Option{"MAX", kMaximum},
    Option{"RESET", {}},
    Option{"NO-RESET", {}},
    Option{"RD", {}},
    Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0},
    Option{"ART", {}},
    Option{"NOART", {}},
    Option{"ZOO", kZooWindow, 0},
};

}  // namespace bostra::plotcards
