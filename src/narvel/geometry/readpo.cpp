// Reader of one point of the geometry section.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

// Appends one point to the integer and real data: label, curve count and curve numbers first, then
// what the label calls for. pointr finds these entries again by position, so the order of the
// stores is the record layout and both must change together.
void readpo(int label, int& ig, int& rg) {
    constexpr std::string_view kMaxig = "TOO SMALL MAXIG !!";
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("POINT LABEL = ", &label, 1));

    const int nc = geomio::read_int("the number of curves meeting at the point");
    geomio::echo(geomio::line("NUMBER OF CURVES MEETING AT THE POINT = ", &nc, 1));
    geomio::store_int(nc, ig, kMaxig);
    if (nc > 10) geomio::term(rt::fmt::free("ERROR IN READPO"));
    // Has to precede the next read, because nc decides how many numbers go into the ten places of
    // curves.
    geomio::check_count("the number of curves meeting at the point", "NC", nc, 0, 10);
    int curves[10] = {};
    geomio::read_ints(curves, nc, "the curve numbers");
    geomio::echo(geomio::line("THE CURVES NUMBERS = ", curves, nc));
    for (int k = 0; k < nc; ++k) geomio::store_int(curves[k], ig, kMaxig);

    if (label == 1) {
        double x[3] = {};
        // With NDIM = 2 two reals are stored, the same number pointr copies back.
        const int n = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
        geomio::read_reals(x, n, "the coordinates", true);
        geomio::echo(geomio::line("COORDINATES: ", x, n));
        for (int k = 0; k < n; ++k) geomio::store_real(x[k], rg);
    } else if (label == 50) {
        int ns[3] = {};
        geomio::read_ints(ns, 3, "the three surface numbers");
        geomio::echo(geomio::line("SURFACES: ", ns, 3));
        // These follow the curve numbers: with the label at i and nc = 4 they land at i + 6 to i +
        // 8, where pointr looks for them.
        for (int k = 0; k < 3; ++k) geomio::store_int(ns[k], ig, kMaxig);
        // Three reals whatever NDIM is, since pointr starts a solve in three coordinates from
        // them.
        double xs[3] = {};
        geomio::read_reals(xs, 3, "the starting point", true);
        geomio::echo(geomio::line("STARTING POINT: ", xs, 3));
        for (int k = 0; k < 3; ++k) geomio::store_real(xs[k], rg);
    } else {
        geomio::bad_label("READPO", label, "1 (A POINT OF THE PLANE) AND 50 (ON THREE SURFACES)");
    }
}

}  // namespace narvel
