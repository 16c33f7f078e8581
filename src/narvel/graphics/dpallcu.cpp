// dpallcu: draws every curve of the geometry model as straight segments.
#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/model_points.hpp"
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

// Samples each curve at NRSUB + 1 equally spaced parameters from 0 to 1, takes every point through
// trobs and picture_to_window, and joins neighbours in the foreground colour.
void dpallcu() {
    const int NRSUB = gscale1.NRSUB;
    const int fg = coltab.W(kColForeground);
    for (int K = 1; K <= cgeom.NRCURVE; ++K) {
        double x0 = 0.0, y0 = 0.0;
        for (int j = 0; j <= NRSUB; ++j) {
            modelpt::P3 X = modelpt::on_curve(K, static_cast<double>(j) / NRSUB);
            modelpt::P3 T{};
            trobs(X, T);
            double x = 0.0, y = 0.0;
            picture_to_window(T[0], T[1], x, y);
            // The first point only seeds x0, y0; NRSUB = 4 gives five points and four segments.
            if (j > 0) drawline(x0, y0, x, y, fg);
            x0 = x;
            y0 = y;
        }
    }
}

}  // namespace narvel
