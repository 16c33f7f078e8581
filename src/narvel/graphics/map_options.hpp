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
#include "narvel/elements/elements.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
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

// The quantity numbers that the point evaluation knows.
inline bool known_component(int c) {
    const int m = c < 0 ? -c : c;
    return (m >= 1 && m <= 3) || c == 4 || c == 5 || m == 6 || m == 7 || c == 8;
}

// Option "COMP" from field NEXT: a known quantity number, else refused with what it takes.
inline bool component(int NEXT, int& ICOMPO) {
    int c = 0;
    if (!option_int("COMP", NEXT, -7, 8, c)) return false;
    if (!known_component(c)) {
        rt::term_write(rt::fmt::free("COMP =", c, " REFUSED: NOT A QUANTITY, ONE OF 1 2 3 -1 -2 -3 4 5 6 7 -6 -7 8"));
        refused_card();
        return false;
    }
    // The cylinder field lives in the exterior medium of the ring of infinite elements.
    if ((c == 4 || c == 5) && !(comega.OMEGA * std::sqrt(rinfelm.XMIU * rinfelm.EPSILON) > 0.0)) {
        rt::term_write(rt::fmt::free("COMP =", c, " REFUSED: THE CYLINDER FIELD NEEDS THE RING OF INFINITE ELEMENTS"));
        refused_card();
        return false;
    }
    ICOMPO = c;
    return true;
}

// True when quantity C can be drawn now: the exact cylinder field (4, 5) always; the others
// come from the computed solution, and before a SOLVE there is none: WHO ("TWODIM") says so
// and nothing is drawn (the command is not done).
inline bool solution_to_draw(int c, std::string_view WHO) {
    if (c == 4 || c == 5 || csolution.SOLVED != 0) return true;
    rt::term_write(std::string(WHO) + ": THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS DRAWN");
    not_done();
    return false;
}

// Option "ZOO": four numbers, the window xmin, xmax, ymin, ymax.
inline bool zoom_window(int NEXT, double& x1, double& x2, double& y1, double& y2) {
    return option_real("ZOO xmin", NEXT, x1) && option_real("ZOO xmax", NEXT + 1, x2) &&
           option_real("ZOO ymin", NEXT + 2, y1) && option_real("ZOO ymax", NEXT + 3, y2);
}

// Reads the card's options into the settings S and the one-picture options R; prints the
// component, a clamped DIVISION and the zoom window. An option whose value is refused leaves S
// and R as they were and returns false: the picture is not drawn.
template <class Settings>
bool read(Settings& S, Request& R) {
    Settings s = S;
    Request r;
    int NEXT = 0;
    if (option("COMP", NEXT) && !component(NEXT, s.ICOMPO)) return false;
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("COMPONENT = ", s.ICOMPO));
    rt::term_write(" ");
    if (option("DIVISION", NEXT) && !option_int_clamped("DIVISION", NEXT, 0, 5, s.NDIV)) return false;
    if (option("MONO", NEXT)) s.MONO = 1;
    if (option("COLOR", NEXT)) s.MONO = 0;
    // Fewer than one band divides the range by zero; more than the level table holds would
    // run past it.
    if (option("LEVEL", NEXT) && !option_int("LEVEL", NEXT, 1, kMaxLevels, s.NLEVEL)) return false;
    if (option("MIN", NEXT)) {
        if (!option_real("MIN", NEXT, r.FMIN)) return false;
        r.has_min = true;
    }
    if (option("MAX", NEXT)) {
        if (!option_real("MAX", NEXT, r.FMAX)) return false;
        r.has_max = true;
    }
    if (option("ZOO", NEXT)) {
        if (!zoom_window(NEXT, r.x1, r.x2, r.y1, r.y2)) return false;
        r.zoom = true;
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", r.x1, r.x2, r.y1, r.y2));
    }
    if (option("GRID", NEXT)) s.IGRID = 1;
    if (option("NOGRID", NEXT)) s.IGRID = 0;
    S = s;
    R = r;
    return true;
}

// False when the element lies outside the zoom window (its first three vertices decide).
inline bool in_zoom(const Request& r, rt::fmat<const double> XNOD) {
    constexpr double tol = 1.0e-7;
    const auto [xmin, xmax] = std::minmax({XNOD(1, 1), XNOD(1, 2), XNOD(1, 3)});
    const auto [ymin, ymax] = std::minmax({XNOD(2, 1), XNOD(2, 2), XNOD(2, 3)});
    return !(r.x1 - tol > xmin || xmax > r.x2 + tol || r.y1 - tol > ymin || ymax > r.y2 + tol);
}

}  // namespace narvel::map_options
