// quadr1 and quadr: the part of a small quadrilateral that lies in a level band (the shared
// band cut; quadr1 raises a corner on a level, quadr leaves the values as they are).
#include <algorithm>

#include "bostra/plots/pltools/bands.hpp"
#include "gutil/band_cut.hpp"

namespace bostra {

void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> F, double FLO, double FHI, int& NP,
            rt::fmat<double> POLY, int& NSEG, rt::fmat<double> SEG) {
    const gutil::BandCut c = gutil::band_cut(4, X, Y, F, FLO, FHI, gutil::LevelNudge::upward, POLY, &SEG);
    NP = c.NP;
    NSEG = c.NSEG;
}

void quadr(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> F, double FLO, double FHI,
           int& NP, rt::fmat<double> POLY) {
    double W[4];
    std::copy_n(F.data(), 4, W);
    NP = gutil::band_cut(4, X, Y, rt::fvec<double>(W, 4), FLO, FHI, gutil::LevelNudge::none, POLY, nullptr).NP;
}

}  // namespace bostra
