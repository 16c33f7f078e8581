// The options a plot reads from the card that draws it, declared once for every level whose
// cards draw that plot: a level's card declaration lists them among its options (CardShape's
// MORE), and the plot reads them from what the reader took (ffld::taken()).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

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

// ---- The maps, the surfaces, the vectors and the profiles
//
// Their options are read by the plot from the card that draws it, through the map_* readers of
// bostra/plots/pltmap (map_has, map_real, map_value, map_option_is, map_elset). Values
// outside what a plot draws with (LEVEL, DIVISION, POINT, FACTOR outside their ranges) are the
// plot's to answer, as designed; every integer lies within the 32-bit integers, and every
// number is a finite one.

inline constexpr Declared kAnyWord{ValueKind::word, {}, Empty::refused, {}, false};
inline constexpr Declared kAnyName{ValueKind::integer_or_word, {}, Empty::refused, {}, false};

inline constexpr Field kLowEnd[] = {{"MIN", kAnyReal}};
inline constexpr Field kHighEnd[] = {{"MAX", kAnyReal}};
// ON or OFF; another word changes nothing.
inline constexpr Field kGridSwitch[] = {{"GRID", kAnyWord}};
inline constexpr Field kMeshSwitch[] = {{"MESH", kAnyWord}};
inline constexpr Field kFillSwitch[] = {{"FILL", kAnyWord}};
// A factor that may be left off (the plot then takes its own).
inline constexpr Field kScaleFactor[] = {{"SCALE", kAnyReal}};
// The view direction: the vector from the surface towards the viewer.
inline constexpr Field kEyeDirection[] = {{"XD", kAnyReal}, {"YD", kAnyReal}, {"ZD", kAnyReal}};
inline constexpr Field kLevelsX[] = {{"LEVELX", kAnyInteger}};
inline constexpr Field kLevelsY[] = {{"LEVELY", kAnyInteger}};
inline constexpr Field kPointPower[] = {{"POINT", kAnyInteger}};
inline constexpr Field kSmoothScale[] = {{"SMOOTH", kAnyReal}};
inline constexpr Field kSampleFactor[] = {{"FACTOR", kAnyInteger}};
// The profile by its name or number; left off, the current profile.
inline constexpr Field kProfileName[] = {{"PROFILE", kAnyName}};
inline constexpr Field kProfile2Name[] = {{"PROFILE2", kAnyName}};

// Options several plots share, declared once so that a card drawing any of them reads them alike.
inline constexpr Option kZoom{"ZOOM", kZoomWindow, 0};
inline constexpr Option kElset{"ELSET", kSetName};
inline constexpr Option kMin{"MIN", kLowEnd};
inline constexpr Option kMax{"MAX", kHighEnd};
inline constexpr Option kDivisionOption{"DIVISION", kDivision};
inline constexpr Option kLevelOption{"LEVEL", kLevelCount};
inline constexpr Option kMeshOption{"MESH", kMeshSwitch, 0};
inline constexpr Option kScaleOption{"SCALE", kScaleFactor, 0};
// The element window of the flow plots ZOO,X1,X2,Y1,Y2 (the profiles take the window of arc
// lengths ZOO,Z1,Z2 from its first two values).
inline constexpr Option kZoo{"ZOO", kZooWindow, 0};
inline constexpr Option kProfileOption{"PROFILE", kProfileName, 0};
inline constexpr Option kProfile2Option{"PROFILE2", kProfile2Name, 0};

// The contour map (mapcnc): ZOOM, COLOR, MONO, DIVISION, LEVEL, MIN, MAX, GRID ON|OFF, ELSET,
// RESET, NO-RESET, NOSCALE, LASER.
inline constexpr Option kMapcncOptions[] = {
    kLaser, kZoom, Option{"COLOR", {}}, Option{"MONO", {}}, kDivisionOption, kLevelOption, kMin, kMax,
    Option{"GRID", kGridSwitch, 0}, kElset, Option{"RESET", {}}, Option{"NO-RESET", {}}, Option{"NOSCALE", {}},
};

// The contour map on the displaced mesh (mapcsd): mapcnc's with SCALE f and MESH ON|OFF in place
// of GRID, and without NOSCALE.
inline constexpr Option kMapcsdOptions[] = {
    kLaser, kZoom, Option{"COLOR", {}}, Option{"MONO", {}}, kScaleOption, kDivisionOption, kLevelOption, kMin,
    kMax, kMeshOption, kElset, Option{"RESET", {}}, Option{"NO-RESET", {}},
};

// The outline of the displaced mesh (mapcnd): MESH ON, SCALE f, ELSET, LASER.
inline constexpr Option kMapcndOptions[] = {kLaser, kMeshOption, kScaleOption, kElset};

// The deformed-mesh display (graphd): SCALE f, ELSET, MESH ON|OFF (it draws nothing).
inline constexpr Option kGraphdOptions[] = {kScaleOption, kElset, kMeshOption};

// The perspective surface (mapc3d): DIVISION, FILL ON|OFF, EYE x,y,z, ELSET, MIN, MAX, RESET,
// NO-RESET, LASER.
inline constexpr Option kMapc3dOptions[] = {
    kLaser, kDivisionOption, Option{"FILL", kFillSwitch, 0}, Option{"EYE", kEyeDirection}, kElset, kMin, kMax,
    Option{"RESET", {}}, Option{"NO-RESET", {}},
};

// The flow run's perspective surface (mapc3dwr): mapc3d's, RD, the stretch (YMULT, TG), the
// artificial layout (ART, NOART) and the element window ZOO.
inline constexpr Option kMapc3dwrOptions[] = {
    kLaser, kDivisionOption, Option{"FILL", kFillSwitch, 0}, Option{"EYE", kEyeDirection}, kElset, kMin, kMax,
    Option{"RESET", {}}, Option{"NO-RESET", {}}, Option{"RD", {}}, Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0}, Option{"ART", {}}, Option{"NOART", {}}, kZoo,
};

// The vector plot (mapvec): ZOOM, DIVISION, MESH ON|OFF, SCALE [f], ARROW, NORM, ELSET, RESET,
// LASER.
inline constexpr Option kMapvecOptions[] = {
    kLaser,      kZoom, kDivisionOption, kMeshOption, kScaleOption, Option{"ARROW", {}}, Option{"NORM", {}},
    kElset, Option{"RESET", {}},
};

// The profile plots (drprof, drprof2) and the profile dump: FLIP-XY, NO-RESET, LEVELX, LEVELY,
// POINT, PROFILE (or PROFILE2) name, MIN, MAX, ZOO z1,z2, SMOOTH f, NOSCALE, LASER.
inline constexpr Option kDrprofOptions[] = {
    kLaser, Option{"FLIP-XY", {}}, Option{"NO-RESET", {}}, Option{"LEVELX", kLevelsX}, Option{"LEVELY", kLevelsY},
    Option{"POINT", kPointPower}, kProfileOption, kProfile2Option, kMin, kMax, kZoo,
    Option{"SMOOTH", kSmoothScale}, Option{"NOSCALE", {}},
};

// The x-y curves (drplot): LEVELX, LEVELY, BSPLINE, FACTOR m, NOSCALE, LASER.
inline constexpr Option kDrplotOptions[] = {
    kLaser, Option{"LEVELX", kLevelsX}, Option{"LEVELY", kLevelsY}, Option{"BSPLINE", {}},
    Option{"FACTOR", kSampleFactor}, Option{"NOSCALE", {}},
};

// ---- Joining groups
//
// The options of a card that draws several plots (the flow run's post-processing line draws
// whichever its plot words choose): the groups one after the other, an option that several of
// them declare taken once. Two groups that declare one word with different fields do not
// compile: a card's option has one declaration.
namespace detail {

template <const auto&... GROUPS>
consteval auto all_options() {
    std::array<Option, (std::size(GROUPS) + ... + 0)> all{};
    std::size_t k = 0;
    ((
         [&] {
             for (const Option& o : GROUPS) all[k++] = o;
         }()),
     ...);
    return all;
}

consteval bool same_declaration(const Option& A, const Option& B) {
    return A.FIELDS.data() == B.FIELDS.data() && A.FIELDS.size() == B.FIELDS.size() && A.REQUIRED == B.REQUIRED &&
           A.REPEAT == B.REPEAT;
}

template <const auto&... GROUPS>
consteval std::size_t distinct_options() {
    const auto all = all_options<GROUPS...>();
    std::size_t n = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) {
            if (all[j].WORD != all[i].WORD) continue;
            if (!same_declaration(all[j], all[i])) throw "two groups declare an option differently";
            seen = true;
        }
        if (!seen) ++n;
    }
    return n;
}

}  // namespace detail

template <const auto&... GROUPS>
consteval auto joined() {
    const auto all = detail::all_options<GROUPS...>();
    std::array<Option, detail::distinct_options<GROUPS...>()> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < n; ++j) seen = seen || out[j].WORD == all[i].WORD;
        if (!seen) out[n++] = all[i];
    }
    return out;
}

// The element displays of the flow run and its estimators (diserr, diserr1, diserr2), drawn on
// the card of the answer that asks for them (IWS=1,LEVEL=7,ART): that answer's declared reader
// takes the card against the display's group (ffld::read_declared with the group,
// ffld::readi_display), or the menu line that draws them lists the group among its options. The
// flow solution's surface (mapc3dwr) is drawn the same way with kMapc3dwrOptions above.
inline constexpr Field kLogStretch[] = {{"YMULTL", kAnyReal}};
inline constexpr Field kReduce[] = {{"REDUCE", kAnyReal}};
// ON, OFF or a number: read by other plots, taken and unused by the element displays.
inline constexpr Field kDisplayMesh[] = {{"MESH", kAnyName}};
// x1, x2, y1, y2 of diserr1's element window (the frame's ZOOM takes the corners otherwise).
inline constexpr Field kZoomBox[] = {{"X1", kAnyReal}, {"X2", kAnyReal}, {"Y1", kAnyReal}, {"Y2", kAnyReal}};

// diserr: COLOR, MONO, LEVEL=n, MIN=, MAX=, RESET, NO-RESET, ELSET=, YMULT=f, YMULTL=p, TG=t,
// ART, NOART (kept for later displays); REDUCE=r, ZOO=x1,x2,y1,y2, ELEMENT (this display); the
// frame's LASER; DIVISION and MESH, which change nothing here.
inline constexpr Option kDiserrOptions[] = {
    kLaser,
    Option{"COLOR", {}},
    Option{"MONO", {}},
    kLevelOption,
    kMin,
    kMax,
    Option{"RESET", {}},
    Option{"NO-RESET", {}},
    kElset,
    Option{"YMULT", kYmult, 0},
    Option{"YMULTL", kLogStretch},
    Option{"TG", kTangent, 0},
    Option{"REDUCE", kReduce},
    Option{"ART", {}},
    Option{"NOART", {}},
    kZoo,
    Option{"ELEMENT", {}},
    kDivisionOption,
    Option{"MESH", kDisplayMesh, 0},
};

// diserr1: LEVEL=n, ELSET=, YMULT=v and TG=t (kept), ART, NOART (kept), ZOOM=x1,x2,y1,y2; the
// frame's LASER; COLOR, MONO, DIVISION, ELEMENT, MIN, MAX and MESH, which change nothing here.
inline constexpr Option kDiserr1Options[] = {
    kLaser,
    kLevelOption,
    kElset,
    Option{"YMULT", kYmult, 0},
    Option{"TG", kTangent, 0},
    Option{"ART", {}},
    Option{"NOART", {}},
    Option{"ZOOM", kZoomBox, 0},
    Option{"COLOR", {}},
    Option{"MONO", {}},
    kDivisionOption,
    Option{"ELEMENT", {}},
    kMin,
    kMax,
    Option{"MESH", kDisplayMesh, 0},
};

// diserr2 (on the card of its PRC answer): LEVEL=n, ELSET=, ZOO=x1,x2,y1,y2, REDUCE=r; the
// frame's LASER; COLOR, MONO, DIVISION, ELEMENT, MIN, MAX, MESH, YMULT, TG, ART and NOART, which
// change nothing here.
inline constexpr Option kDiserr2Options[] = {
    kLaser,
    kLevelOption,
    kElset,
    kZoo,
    Option{"REDUCE", kReduce},
    Option{"COLOR", {}},
    Option{"MONO", {}},
    kDivisionOption,
    Option{"ELEMENT", {}},
    kMin,
    kMax,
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

}  // namespace bostra::plotcards
