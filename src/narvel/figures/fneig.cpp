// fneig: the figure across a side of a figure.
#include <cstdlib>

#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/figures/figures.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace fd = figure_data;

// Reaches the neighbour through the curve under side ISIDE: the curve's figure list gives the
// entry other than NFIG, whose sides are then searched for the same curve. A curve holding one
// figure is a boundary and gives zeros. forder relies on this for each side of its figure.
void fneig(int NFIG, int ISIDE, int& NEIGF, int& NSIDN) {
    if (cgeom.MANDIM != 2) {
        rt::fail_run(rt::fmt::free("WRONG CALL TO fneig !!! MANDIM = ", cgeom.MANDIM));
    }
    int f = 0, kind = 0;
    decode(NFIG, f, kind);
    const int c = std::abs(fd::figure_edge(f, kind, ISIDE));
    const int nf = fd::curve_nfig(c);
    if (nf == 1) {
        NEIGF = 0;
        NSIDN = 0;
        return;
    }
    for (int i = 1; i <= nf && i <= 2; ++i) {
        const int d = std::abs(fd::curve_fig(c, i));
        // The sign in the list only tells direction along the curve, so it is dropped before
        // comparing with the positive NFIG.
        if (d == NFIG) continue;
        int fn = 0, kn = 0;
        decode(d, fn, kn);
        for (int s = 1; s <= fd::figure_sides(kn); ++s) {
            if (std::abs(fd::figure_edge(fn, kn, s)) == c) {
                NEIGF = d;
                NSIDN = s;
                return;
            }
        }
    }
    rt::fail_run(rt::fmt::free("ERROR IN fneig !!! INCONSISTENCY OF DATA !!"));
}

}  // namespace narvel
