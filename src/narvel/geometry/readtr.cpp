// Reader of one triangle of the geometry section.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

// Appends one triangle to the geometry data: label, three edges and, when MANDIM is 3, two
// adjacent prisms, all in IGEOM. The label then decides what follows: nothing more, up to three
// reals in RGEOM, or four surface numbers in IGEOM. Readers of the data have to follow the same
// order.
void readtr(int label, int& ig, int& rg) {
    constexpr std::string_view kMaxig = "READTR: TOO SMALL MAXIG !!";
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("TRIANGLE LABEL = ", &label, 1));

    int edges[3] = {};
    geomio::read_ints(edges, 3, "the triangle edges");
    geomio::echo(geomio::line("TRIANGLE EDGES = ", edges, 3));
    for (int e : edges) geomio::store_int(e, ig, kMaxig);
    // With these two entries the surfaces of labels 50 and 0 begin at offset 6 from the label,
    // without them at offset 4.
    if (cgeom.MANDIM == 3) {
        int prisms[2] = {};
        geomio::read_ints(prisms, 2, "the adjacent prisms");
        geomio::echo(geomio::line("ADJACENT PRISMS NUMBERS = ", prisms, 2));
        for (int p : prisms) geomio::store_int(p, ig, "TOO SMALL MAXIG !!");
    }

    switch (label) {
        case 1:
        case 2:
        case -1:
        case -3:
        case -4:
            break;
        // The one label here with real data: NDIM values, at most three, stored without an echo.
        case -2: {
            const int n = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
            double v[3] = {};
            geomio::read_reals(v, n, "the reals of the label");
            for (int k = 0; k < n; ++k) geomio::store_real(v[k], rg);
            break;
        }
        case 50:
        case 0: {
            int ns[4] = {};
            geomio::read_ints(ns, 4, "the four surface numbers");
            geomio::echo(geomio::line("SURFACES = ", ns, 4));
            for (int s : ns) geomio::store_int(s, ig, kMaxig);
            break;
        }
        // An unknown label is refused after its edges, and prisms if present, have been read and
        // stored.
        default:
            geomio::term(rt::fmt::free("ERROR IN READTR ! LABEL = ", label));
            geomio::stop("ERROR IN READTR ! LABEL");
    }
}

}  // namespace narvel
