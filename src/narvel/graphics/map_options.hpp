// The options that the contour map (TWODIM) and the element value map read from their card:
// COMP, DIVISION, MONO/COLOR, LEVEL, MIN, MAX, ZOO and GRID/NOGRID. The kept ones go into the
// picture's own settings block (fields ICOMPO, NDIV, MONO, NLEVEL, IGRID); the rest hold for
// one picture only.
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ffld/readers.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel::map_options {

// Most bands the level table holds.
inline constexpr int kMaxLevels = 259;

// The options that hold for one picture.
struct Request {
    bool has_min = false, has_max = false, zoom = false;
    double FMIN = 0, FMAX = 0;
    double x1 = -1.0e10, x2 = 1.0e10, y1 = -1.0e10, y2 = 1.0e10;
};

// True when the card holds keyword NAME; NEXT is then the field after it.
inline bool option(std::string_view NAME, int& NEXT) {
    int NHITS = 0;
    ffld::findop(NAME, NHITS, NEXT);
    return NHITS > 0;
}

inline int truncated(double v) { return static_cast<int>(std::trunc(v)); }

// Reads the card's options into the settings S and returns the one-picture options; prints
// the component, a clamped LEVEL and the zoom window.
template <class Settings>
Request read(Settings& s) {
    Request r;
    int NEXT = 0;
    if (option("COMP", NEXT)) s.ICOMPO = truncated(rfldata(NEXT));
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("COMPONENT = ", s.ICOMPO));
    rt::term_write(" ");
    if (option("DIVISION", NEXT)) s.NDIV = std::clamp(truncated(rfldata(NEXT)), 0, 5);
    if (option("MONO", NEXT)) s.MONO = 1;
    if (option("COLOR", NEXT)) s.MONO = 0;
    if (option("LEVEL", NEXT)) {
        const int want = truncated(rfldata(NEXT));
        // Fewer than one band divides the range by zero; more than the level table holds
        // would run past it.
        s.NLEVEL = std::clamp(want, 1, kMaxLevels);
        if (s.NLEVEL != want) rt::term_write(rt::fmt::free("LEVEL", want, " OUT OF RANGE 1 TO 259, TAKEN AS", s.NLEVEL));
    }
    if (option("MIN", NEXT)) r.has_min = true, r.FMIN = rfldata(NEXT);
    if (option("MAX", NEXT)) r.has_max = true, r.FMAX = rfldata(NEXT);
    if (option("ZOO", NEXT)) {
        r.zoom = true;
        r.x1 = rfldata(NEXT), r.x2 = rfldata(NEXT + 1), r.y1 = rfldata(NEXT + 2), r.y2 = rfldata(NEXT + 3);
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", r.x1, r.x2, r.y1, r.y2));
    }
    if (option("GRID", NEXT)) s.IGRID = 1;
    if (option("NOGRID", NEXT)) s.IGRID = 0;
    return r;
}

// False when the element lies outside the zoom window (its first three vertices decide).
inline bool in_zoom(const Request& r, rt::fmat<const double> XNOD) {
    constexpr double tol = 1.0e-7;
    const auto [xmin, xmax] = std::minmax({XNOD(1, 1), XNOD(1, 2), XNOD(1, 3)});
    const auto [ymin, ymax] = std::minmax({XNOD(2, 1), XNOD(2, 2), XNOD(2, 3)});
    return !(r.x1 - tol > xmin || xmax > r.x2 + tol || r.y1 - tol > ymin || ymax > r.y2 + tol);
}

}  // namespace narvel::map_options
