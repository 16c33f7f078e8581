// The picture frame shared by the mesh display and the contour map.
#include "narvel/graphics/frame.hpp"

#include <algorithm>
#include <utility>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/units.hpp"

namespace narvel {

bool frame_triangle(int NEL) { return data_structure2D.ELEMS(NEL).type == "trian"; }

// Only widens the box already in L, so one Layout passed over several elements collects the box of
// all of them. XNOD needs its first 3 or 4 columns filled with the vertices.
void frame_box(int NEL, rt::fmat<const double> XNOD, Layout& L) {
    // Every vertex: a skewed quadrilateral's fourth vertex may lie outside the other three's box.
    const int nv = frame_triangle(NEL) ? 3 : 4;
    for (int k = 1; k <= nv; ++k) {
        L.XMINL = std::min(L.XMINL, XNOD(1, k));
        L.XMAXL = std::max(L.XMAXL, XNOD(1, k));
        L.YMINL = std::min(L.YMINL, XNOD(2, k));
        L.YMAXL = std::max(L.YMAXL, XNOD(2, k));
    }
}

bool frame_has_area(const Layout& L) {
    // A Layout that no element has entered still has its minima at 1e10 and maxima at -1e10, so it
    // fails this test just as a flat box does.
    if (L.XMAXL > L.XMINL && L.YMAXL > L.YMINL) return true;
    rt::term_write(" NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN");
    return false;
}

// On false the layout fields keep their former values, so a caller must stop there.
bool frame_layout(Layout& L) {
    if (!frame_has_area(L)) return false;
    // The mesh box takes 0.78 of the width, with margins of 0.05 on the left and 0.17 on the
    // right: a box 0 to 0.78 gives DX = 1 and a picture from -0.05 to 0.95. Vertically the shares
    // are 0.05, 0.9 and 0.05.
    L.DX = (L.XMAXL - L.XMINL) / f32(0.78f);
    L.DY = (L.YMAXL - L.YMINL) / f32(0.9f);
    L.XMIN = L.XMINL - f32(0.05f) * L.DX;
    L.XMAX = L.XMAXL + f32(0.17f) * L.DX;
    L.YMIN = L.YMINL - f32(0.05f) * L.DY;
    L.YMAX = L.YMAXL + f32(0.05f) * L.DY;
    // The legend column lies inside the 0.17 right margin, leaving 0.05 of DX free on both sides
    // of it.
    L.XBOX1 = L.XMAXL + f32(0.05f) * L.DX;
    L.XBOX2 = L.XMAXL + f32(0.12f) * L.DX;
    return true;
}

void frame_trace_layout(const gutil::Trace& tr, const Layout& L) {
    for (auto [n, v] : {std::pair<const char*, double>{"DX", L.DX}, {"DY", L.DY}, {"XMIN", L.XMIN}, {"XMAX", L.XMAX},
                        {"YMIN", L.YMIN}, {"YMAX", L.YMAX}, {"XBOX1", L.XBOX1}, {"XBOX2", L.XBOX2}})
        tr.value(n, v);
}

void frame_sides_of(int NEL, rt::fvec<int> KINDBC) {
    const auto& e = data_structure2D.ELEMS(NEL);
    // A triangle sets three digits only; clearing first keeps entry 4 at 0 instead of the previous
    // element's digit.
    for (int k = 1; k <= 4; ++k) KINDBC(k) = 0;
    if (frame_triangle(NEL))
        decod3(e.bcond, KINDBC(1), KINDBC(2), KINDBC(3));
    else
        decod4(e.bcond, KINDBC(1), KINDBC(2), KINDBC(3), KINDBC(4));
}

void frame_lattice_size(int NDIV, int& NSUB, double& DXI) {
    // NDIV = 2 gives 4 cells per side and DXI = 0.25. The lattice has NSUB + 1 points per side, so
    // NDIV above 5 would overrun the kMaxLattice arrays.
    NSUB = 1 << NDIV;
    DXI = f32(1.0f / static_cast<float>(NSUB));
}

void element_point(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                   const std::array<double, 2>& XI, std::array<double, 2>& XY) {
    // The shape values and derivatives land in the shared frame arrays, overwriting those of the
    // previous call; only the values are used here.
    auto& V = cframe.VSHAP;
    auto& DV = cframe.DVSHAP;
    int n = 0;
    shape2(TYPE, XI, NORDER, n, V.view(), DV.view());
    XY = {0.0, 0.0};
    for (int k = 1; k <= n; ++k) {
        XY[0] += XNOD(1, k) * V(k);
        XY[1] += XNOD(2, k) * V(k);
    }
}

void frame_sides(bool triangle, int I, int J, int NSUB, int IGRID, rt::fvec<const int> KINDBC, int IBLACK) {
    const auto& c = cframe;
    auto seg = [&, IBLACK](int a, int b) { mline(c.X(a), c.Y(a), c.X(b), c.Y(b), IBLACK); };
    // With NSUB = 4, cell (1, 4) meets I + J = 5 and I = 1, so it carries sides 2 and 3.
    if (triangle) {
        // Side 1 (J = 1), side 3 (I = 1), side 2 (the long side).
        const bool on[3] = {J == 1, I == 1, I + J == NSUB + 1};
        // Entries from and to are corner numbers as frame_pieces loads them, side the index into
        // KINDBC; the three arrays run parallel to on.
        const int from[3] = {1, 1, 2}, to[3] = {2, 3, 3}, side[3] = {1, 3, 2};
        for (int pass = 0; pass < 2; ++pass)
            for (int s = 0; s < 3; ++s)
                if (on[s] && (pass == 0 ? IGRID == 1 : KINDBC(side[s]) != 0)) seg(from[s], to[s]);
        return;
    }
    // Side 1 (J = 1), side 4 (I = 1), side 2 (I = NSUB), side 3 (J = NSUB).
    const bool on[4] = {J == 1, I == 1, I == NSUB, J == NSUB};
    const int from[4] = {1, 1, 2, 4}, to[4] = {2, 4, 3, 3}, side[4] = {1, 4, 2, 3};
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < 4; ++s)
            if (on[s] && (pass == 0 ? IGRID == 1 : KINDBC(side[s]) != 0)) seg(from[s], to[s]);
}

void frame_bands(const gutil::Trace& tr, bool triangle, int NSUB, int NLEVEL, int MONO, int IGRID,
                 bool ISOLINES_WHEN_EMPTY, int IBLACK) {
    auto& c = cframe;
    frame_pieces(triangle, NSUB, [&](int I, int J, int IP, int NPC) {
        if (tr) {
            tr.array("X", c.X, 1, NPC);
            tr.array("Y", c.Y, 1, NPC);
            tr.array("W", c.W, 1, NPC);
            tr.value("IP", IP);
        }
        // Band IL lies between FN(IL) and FN(IL + 1), so FN needs NLEVEL + 1 levels. A nudge of W
        // by one cut carries over to the piece's later bands.
        for (int IL = 1; IL <= NLEVEL; ++IL) {
            int NP = 0, NL = 0;
            if (triangle)
                quadr1(cv(c.X), cv(c.Y), c.W.view(), c.FN(IL), c.FN(IL + 1), NP, c.XY.view(), NL, c.XYL.view());
            else
                quadr2(cv(c.X), cv(c.Y), c.W.view(), c.FN(IL), c.FN(IL + 1), NP, c.XY.view(), NL, c.XYL.view());
            // Repeats the first corner to close the polygon, hence the NP + 1 points passed on; XY
            // must have a spare column for it.
            c.XY(1, NP + 1) = c.XY(1, 1);
            c.XY(2, NP + 1) = c.XY(2, 1);
            if (tr) {
                tr.value("LEV", IL);
                tr.value("IL", IL);
                tr.matrix("XY", c.XY.view(), 1, 2, 1, NP + 1);
                if (NL > 0) tr.matrix("XYL", c.XYL.view(), 1, 4, 1, NL);
            }
            // A piece without a part in the band has nothing to fill: its "polygon" would be
            // the one point left in XY by an earlier cut, which a PostScript renderer paints
            // as a pixel in this band's colour.
            if (MONO == 0 && NP > 0)
                mfill(NP + 1, cv(c.XY), c.NCOLORS(IL), c.NCOLORS(IL));
            else if (MONO != 0 || ISOLINES_WHEN_EMPTY)
                for (int q = 1; q <= NL; ++q) mline(c.XYL(1, q), c.XYL(2, q), c.XYL(3, q), c.XYL(4, q), IBLACK);
        }
        // Sides come after all bands of the piece, or its own fill would cover them. Piece 2 of a
        // triangle's cell is skipped because its corners are numbered differently and it touches
        // no element side.
        if (IP == 1) frame_sides(triangle, I, J, NSUB, IGRID, cv(c.KINDBC), IBLACK);
    });
}

}  // namespace narvel
