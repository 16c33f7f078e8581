// The figure, curve and point data of the geometry model that the figure queries read.
#include <cstdlib>

#include "narvel/geometry/geom.hpp"
#include "narvel/figures/figures.hpp"

namespace narvel::figure_data {

// A curve's record, counted from its pointer: ends at +1 and +2, figure count at +3, figures from
// +4 on.
int curve_end(int c, int which) { return cgeom.IGEOM(cgeom.CURVEPTR(1, c) + which); }

int curve_nfig(int c) { return cgeom.IGEOM(cgeom.CURVEPTR(1, c) + 3); }

int curve_fig(int c, int i) { return cgeom.IGEOM(cgeom.CURVEPTR(1, c) + 3 + i); }

int figure_sides(int kind) { return kind == 1 ? 3 : 4; }

// The result is a signed curve number; callers take its absolute value before using it as an
// index.
int figure_edge(int f, int kind, int s) {
    return cgeom.IGEOM((kind == 1 ? cgeom.TRIANPTR(1, f) : cgeom.RECTAPTR(1, f)) + s);
}

int figure_vertex(int f, int kind, int v) {
    // Vertex v is where side v starts: edge 7 gives end 1 of curve 7, edge -7 its end 2.
    const int e = figure_edge(f, kind, v);
    return curve_end(std::abs(e), e > 0 ? 1 : 2);
}

int point_ncurves(int p) { return cgeom.IGEOM(cgeom.POINTPTR(1, p) + 1); }

int point_curve(int p, int k) { return cgeom.IGEOM(cgeom.POINTPTR(1, p) + 1 + k); }

}  // namespace narvel::figure_data
