// fcneig, fcnsub: the figures on a curve and the curve's subdivision count.
#include <array>
#include <cstdlib>

#include "narvel/blocks/utilities.hpp"
#include "narvel/figures/figures.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace fd = figure_data;

void fcneig(int NC, int& NRFIG, rt::fvec<int> NEIG, rt::fvec<int> NSID) {
    NRFIG = fd::curve_nfig(NC);
    if (NRFIG > 2) {
        rt::fail_run({rt::fmt::free("WRONG DATA TO fcneig !!!"), rt::fmt::free("Nc,Nrfig = ", NC, NRFIG)});
    }
    NEIG(1) = NEIG(2) = NSID(1) = NSID(2) = 0;
    for (int i = 1; i <= NRFIG; ++i) {
        NEIG(i) = fd::curve_fig(NC, i);
        int f = 0, kind = 0;
        decode(std::abs(NEIG(i)), f, kind);
        for (int s = 1; s <= fd::figure_sides(kind); ++s)
            if (std::abs(fd::figure_edge(f, kind, s)) == NC) NSID(i) = s;
    }
}

namespace {

// The subdivision count of figure NICK along its side NSIDE.
int count_along(int NICK, int NSIDE, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR) {
    int f = 0, kind = 0;
    decode(std::abs(NICK), f, kind);
    if (kind == 1) return NSUBT(f);
    if (NSIDE == 1 || NSIDE == 3) return NSUBR(1, f);
    if (NSIDE == 2 || NSIDE == 4) return NSUBR(2, f);
    return 0;
}

}  // namespace

void fcnsub(int NC, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR, int& NSUB) {
    int NRFIG = 0;
    std::array<int, 2> NEIG{}, NSID{};
    fcneig(NC, NRFIG, NEIG, NSID);
    NSUB = 0;
    if (NRFIG < 1) return;
    NSUB = count_along(NEIG[0], NSID[0], NSUBT, NSUBR);
    if (NRFIG < 2) return;
    const int NSUB1 = count_along(NEIG[1], NSID[1], NSUBT, NSUBR);
    if (NSUB1 != NSUB) {
        // The two figures would address different lattice points along the curve: the mesh
        // cannot be built consistently.
        rt::fail_run({rt::fmt::free("INCONSISTENCY OF DATA IN fcnsub !!!"),
                      rt::fmt::free("CURVE, nsub,nsub1 = ", NC, NSUB, NSUB1)});
    }
}

}  // namespace narvel
