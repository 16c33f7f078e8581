// Reader of one rectangle of the geometry section.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

// Appends one rectangle to the integer data: label, four edges, two adjacent prisms when MANDIM is
// 3, and five surfaces for labels 50 and 0. recta and its helpers address these entries by their
// offset from the label, so the order is fixed.
void readre(int label, int& ig, int& /*rg*/) {
    constexpr std::string_view kMaxig = "READRE: TOO SMALL MAXIG !!";
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("RECTANGLE LABEL = ", &label, 1));

    int edges[4] = {};
    geomio::read_ints(edges, 4, "the rectangle edges");
    geomio::echo(geomio::line("RECTANGLE EDGES = ", edges, 4));
    for (int e : edges) geomio::store_int(e, ig, kMaxig);
    // These two entries push the surfaces from offset 5 to offset 7 after the label, a shift
    // on_surface repeats with the same test of MANDIM.
    if (cgeom.MANDIM == 3) {
        int prisms[2] = {};
        geomio::read_ints(prisms, 2, "the adjacent prisms");
        geomio::echo(geomio::line("ADJACENT PRISMS NICKNAMES = ", prisms, 2));
        for (int p : prisms) geomio::store_int(p, ig, kMaxig);
    }

    switch (label) {
        case 1:
        case 2:
        case 3:
            break;
        case -1:
            // Prints a message and goes on; the rectangle stays stored.
            if (cgeom.NDIM != 3) geomio::term(rt::fmt::free("ERROR IN READRE !!!! label,NDIM = ", label, cgeom.NDIM));
            break;
        case 50:
        case 0: {
            // Order matters to on_surface: the first is the surface the rectangle lies on, the
            // fifth and third are blended for sides 1 and 3, the second and fourth for sides 2 and
            // 4.
            int ns[5] = {};
            geomio::read_ints(ns, 5, "the five surface numbers");
            geomio::echo(geomio::line("SURFACES = ", ns, 5));
            for (int s : ns) geomio::store_int(s, ig, kMaxig);
            break;
        }
        default:
            geomio::term(rt::fmt::free("ERROR IN READRE ! LABEL = ", label));
            geomio::stop("ERROR IN READRE ! LABEL");
    }
}

}  // namespace narvel
