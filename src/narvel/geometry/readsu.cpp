// Reader of one surface of the geometry section.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

namespace {

// Appends one surface to the geometry data: readsu stores the label in IGEOM and then lets it
// choose the records to read. Coordinates, vectors and radii pass through reals into RGEOM, while
// a point given by its number passes through point_number into IGEOM. The indices ig and rg run on
// from call to call of these helpers, so the order of the calls in a case is the order of the data
// in storage.
constexpr std::string_view kMaxig = "TOO SMALL MAXIG !!";

// Reads one record of N reals, echoes it after TEXT and stores it in RGEOM.
void reals(int n, std::string_view text, std::string_view item, int& rg) {
    // Room for one record, so n may be at most 3; longer data are split over several calls.
    double v[3] = {0.0, 0.0, 0.0};
    geomio::read_reals(v, n, item);
    geomio::echo(geomio::line(text, v, n));
    for (int k = 0; k < n; ++k) geomio::store_real(v[k], rg);
}

// The number of a geometry point (labels 5 and 6), echoed after TEXT, stored in IGEOM.
void point_number(std::string_view text, int& ig) {
    // The number is stored as read, without a lookup of the point or its coordinates here.
    const int np = geomio::read_int("the number of the point");
    geomio::echo(geomio::line(text, &np, 1));
    geomio::store_int(np, ig, kMaxig);
}

}  // namespace

void readsu(int label, int& ig, int& rg) {
    // Stored before the kind is chosen, so the label is the first integer of a surface of any
    // kind.
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("SURFACE LABEL = ", &label, 1));
    switch (label) {
        case 2:
            reals(3, "COORDINATES OF THE FIRST POINT = ", "the first point", rg);
            reals(3, "COORDINATES OF THE SECOND POINT = ", "the second point", rg);
            reals(3, "COORDINATES OF THE THIRD POINT = ", "the third point", rg);
            break;
        case 3:
            reals(3, "COORDINATES OF THE CENTRAL POINT = ", "the centre", rg);
            reals(1, "RADIUS OF THE SPHERE = ", "the radius", rg);
            break;
        // Seven reals: three for the point, three for the direction, one for the radius.
        case 4:
            reals(3, "COORDINATES OF THE POINT OF THE BASE= ", "the point of the base", rg);
            reals(3, "COORDINATES OF THE VECTOR OF DIRECTION = ", "the vector of direction", rg);
            reals(1, "RADIUS OF THE CYLINDER = ", "the radius", rg);
            break;
        case 5:
            // The point takes one integer in IGEOM, which leaves three reals, the normal, in
            // RGEOM; the default plane has six.
            point_number("NUMBER OF THE POINT = ", ig);
            reals(3, "COORDINATES OF THE NORMAL VECTOR = ", "the normal vector", rg);
            break;
        case 6:
            // One integer is read here, the first point being given by number; the other two
            // points add six reals.
            point_number("COORDINATES OF THE FIRST POINT = ", ig);
            reals(3, "COORDINATES OF THE SECOND POINT = ", "the second point", rg);
            reals(3, "COORDINATES OF THE THIRD POINT = ", "the third point", rg);
            break;
        case 7:
            reals(3, "COORDINATES OF THE POINT OF THE BASE= ", "the point of the base", rg);
            reals(3, "COORDINATES OF THE VECTOR OF DIRECTION = ", "the vector of direction", rg);
            // Both radii come from a single record, which brings this kind to eight reals.
            reals(2, "RADIUSES OF THE CONE = ", "the two radii", rg);
            break;
        // Takes any label outside 2 to 7, so no label is refused here.
        default:  // a plane through a point with a normal vector
            reals(3, "COORDINATES OF THE POINT = ", "the point", rg);
            reals(3, "COORDINATES OF THE NORMAL VECTOR = ", "the normal vector", rg);
            break;
    }
}

}  // namespace narvel
