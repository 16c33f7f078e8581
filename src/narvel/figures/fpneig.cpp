// fpneig: the figures meeting at a point.
#include <array>
#include <cstdlib>

#include "narvel/blocks/utilities.hpp"
#include "narvel/figures/figures.hpp"

namespace narvel {

namespace fd = figure_data;

// Walks the curves at NP, takes each curve's figures from fcneig and keeps those not met before.
// Neighbouring curves at a point usually share a figure, so the unsigned nickname is looked up
// first. Each new figure's vertices are then searched for NP.
void fpneig(int NP, int& NRFIG, rt::fvec<int> NEIG, rt::fvec<int> NVERT) {
    // At most 10 curves meet at a point, each with at most 2 figures.
    std::array<int, 20> seen{};
    NRFIG = 0;
    const int nc = fd::point_ncurves(NP);
    for (int k = 1; k <= nc; ++k) {
        int nrf = 0;
        std::array<int, 2> neig{}, nsid{};
        fcneig(fd::point_curve(NP, k), nrf, neig, nsid);
        for (int i = 0; i < nrf; ++i) {
            const int d = std::abs(neig[static_cast<std::size_t>(i)]);
            bool known = false;
            // The lookup uses seen rather than NEIG, because NEIG stops at kMaxPointFigures while
            // NRFIG goes on counting; a repeat of a later figure would otherwise be counted twice.
            for (int m = 0; m < NRFIG && m < static_cast<int>(seen.size()); ++m) known = known || seen[static_cast<std::size_t>(m)] == d;
            if (known) continue;
            int f = 0, kind = 0;
            decode(d, f, kind);
            int vertex = 0;
            for (int v = 1; v <= fd::figure_sides(kind) && vertex == 0; ++v)
                if (fd::figure_vertex(f, kind, v) == NP) vertex = v;
            if (NRFIG < static_cast<int>(seen.size())) seen[static_cast<std::size_t>(NRFIG)] = d;
            ++NRFIG;
            if (NRFIG <= kMaxPointFigures) {
                NEIG(NRFIG) = d;
                NVERT(NRFIG) = vertex;
            }
        }
    }
}

}  // namespace narvel
