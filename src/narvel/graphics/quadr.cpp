// quadr1 and quadr2: the part of a triangle or a quadrilateral that lies in one band of
// values, and the pieces of the band's lower isoline inside it (the shared band cut, a corner
// on a level moved into the band).
#include "gutil/band_cut.hpp"
#include "narvel/graphics/frame.hpp"

namespace narvel {

void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL) {
    const gutil::BandCut c = gutil::band_cut(3, X, Y, W, A, B, gutil::LevelNudge::into_band, XY, &XYL);
    NP = c.NP;
    NL = c.NSEG;
}

void quadr2(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL) {
    const gutil::BandCut c = gutil::band_cut(4, X, Y, W, A, B, gutil::LevelNudge::into_band, XY, &XYL);
    NP = c.NP;
    NL = c.NSEG;
}

}  // namespace narvel
