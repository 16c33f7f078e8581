// The options that the contour map (TWODIM) and the element value map read from their card,
// once it has been taken against its declaration (picturecards::kTwodimOptions): COMP,
// DIVISION, MONO/COLOR, LEVEL, MIN, MAX, ZOO and GRID/NOGRID. The kept ones go into the
// picture's own settings block (fields ICOMPO, NDIV, MONO, NLEVEL, IGRID); the rest hold for
// one picture only.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "ffld/cards.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/picture_cards.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel::map_options {

// Most bands the level table holds.
using picturecards::kMaxLevels;

// The options that hold for one picture.
struct Request {
    bool has_min = false, has_max = false, zoom = false;
    double FMIN = 0, FMAX = 0;
    double x1 = -1.0e10, x2 = 1.0e10, y1 = -1.0e10, y2 = 1.0e10;
};

// The quantity numbers that the point evaluation knows.
inline bool known_component(int c) {
    const int m = c < 0 ? -c : c;
    return (m >= 1 && m <= 3) || c == 4 || c == 5 || m == 6 || m == 7 || c == 8;
}

// Option "COMP" (C, -7 .. 8 as its card declares it): a known quantity number, else refused
// with what it takes.
inline bool component(int c, int& ICOMPO) {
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

// Option "DIVISION" (D): the cells per element, 2^D by 2^D; a value outside 0 to 5 is taken
// as the nearest, with the line "DIVISION 7 OUT OF RANGE 0 TO 5, TAKEN AS 5".
inline int division(int D) {
    const int taken = std::clamp(D, 0, 5);
    if (taken != D)
        rt::term_write(" DIVISION " + std::to_string(D) + " OUT OF RANGE 0 TO 5, TAKEN AS " + std::to_string(taken));
    return taken;
}

// Option "ZOO": four numbers, the window xmin, xmax, ymin, ymax.
inline void zoom_window(double& x1, double& x2, double& y1, double& y2) {
    const ffld::Taken& t = ffld::taken();
    x1 = t.real("ZOO", 1);
    x2 = t.real("ZOO", 2);
    y1 = t.real("ZOO", 3);
    y2 = t.real("ZOO", 4);
}

// Reads the options of the card taken (the first of an option that stands more than once) into
// the settings S and the one-picture options R; prints the component, a clamped DIVISION and
// the zoom window. A quantity the picture does not draw leaves S and R as they were and returns
// false: the picture is not drawn.
template <class Settings>
bool read(Settings& S, Request& R) {
    const ffld::Taken& t = ffld::taken();
    Settings s = S;
    Request r;
    if (t.has("COMP") && !component(t.integer("COMP"), s.ICOMPO)) return false;
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("COMPONENT = ", s.ICOMPO));
    rt::term_write(" ");
    if (t.has("DIVISION")) s.NDIV = division(t.integer("DIVISION"));
    if (t.has("MONO")) s.MONO = 1;
    if (t.has("COLOR")) s.MONO = 0;
    if (t.has("LEVEL")) s.NLEVEL = t.integer("LEVEL");
    if (t.has("MIN")) {
        r.FMIN = t.real("MIN");
        r.has_min = true;
    }
    if (t.has("MAX")) {
        r.FMAX = t.real("MAX");
        r.has_max = true;
    }
    if (t.has("ZOO")) {
        zoom_window(r.x1, r.x2, r.y1, r.y2);
        r.zoom = true;
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", r.x1, r.x2, r.y1, r.y2));
    }
    if (t.has("GRID")) s.IGRID = 1;
    if (t.has("NOGRID")) s.IGRID = 0;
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
