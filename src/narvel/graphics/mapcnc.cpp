// mapcnc: the contour map of one component of the solution: colour bands (or black isolines
// in the mono mode) over the mesh, the element sides, and a legend of the band colours.
#include <algorithm>
#include <cmath>

#include "ffld/cards.hpp"
#include <utility>

#include "gutil/trace.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/map_options.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Draws the contour map in two passes over the elements. The first finds the box of the mesh and
// the range of the quantity, from which come the layout, the colour table and the band limits. The
// second evaluates each element again and draws it. Both passes work in the shared frame cframe,
// which holds one element at a time, so orders, vertices and values must be loaded and used before
// the next element overwrites them.
constexpr std::string_view kMapcncRout = "MAPCNC";


using map_options::Request;

// The element's data and its lattice of values: XS, YS, US.
void evaluate(int NEL, bool tri, int NSUB, double DXI, const gutil::Trace& tr) {
    auto& c = cframe;
    const std::string_view type = tri ? "trian" : "quadr";
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    // NORDER and XNOD must already hold this element: the callers run findap and nodcor first, and
    // interp below reads both.
    celndofem(type, cv(c.NORDER), NRDOFG, NRDOFP, NRDOFE);
    if (tr) {
        tr.value("NRDOFE", NRDOFE);
        tr.array("NORDER", c.NORDER, 1, 5);
    }
    auto& ds = display_services();
    ds.solelmem(NEL, c.ZSOL.view());
    tr.array("ZSOL", c.ZSOL, 1, NRDOFE + NRDOFP);
    frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
        int comp = cmapcnc.ICOMPO;
        double v = 0;
        ds.interp(NEL, comp, c.XI, cv(c.NORDER), cv(c.XNOD), cv(c.ZSOL), c.XYC, v);
        c.XS(I, J) = c.XYC[0];
        c.YS(I, J) = c.XYC[1];
        c.US(I, J) = v;
    });
    tr.matrix("US", c.US.view(), 1, NSUB + 1, 1, NSUB + 1);
}

}  // namespace

void mapcnc() {
    auto& s = cmapcnc;
    auto& c = cframe;
    Request r;
    if (!ffld::take_card(picturecards::kPictureCards[1]) || !map_options::read(cmapcnc, r)) return;
    // Tested after the card is read, since COMP on this card may just have changed the quantity;
    // the settings read stay kept even when nothing is drawn.
    if (!map_options::solution_to_draw(s.ICOMPO, "TWODIM")) return;
    const gutil::Trace tr(gutil::routine<"mapcnc">, kMapcncRout);
    const int NRELES = data_structure2D.NRELES;
    const auto& nodcor = constraint_services().nodcor;

    int NSUB = 0;
    double DXI = 0;
    frame_lattice_size(s.NDIV, NSUB, DXI);
    if (tr) {
        tr.value("NRELES", NRELES);
        tr.value("NDIV", s.NDIV);
        tr.value("BEFORE ESTABLISHING XMIN...", 0);
    }
    Layout L;
    double umin = 1.0e10, umax = -1.0e10;
    // Zero starts the walk, and nelcon replaces NEL with the next element. It therefore runs
    // before the zoom test, so that a skipped element still moves the walk on.
    int NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        nodcor(NEL, c.XNOD.view());
        if (tr) {
            tr.value("NEL", NEL);
            tr.matrix("XNOD", c.XNOD.view(), 1, 2, 1, 4);
        }
        if (r.zoom && !map_options::in_zoom(r, cv(c.XNOD))) continue;
        frame_box(NEL, cv(c.XNOD), L);
        findap(NEL, c.NORDER.view());
        const bool tri = frame_triangle(NEL);
        evaluate(NEL, tri, NSUB, DXI, tr);
        frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
            umin = std::min(umin, c.US(I, J));
            umax = std::max(umax, c.US(I, J));
        });
    }
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("FMIN,FMAX=", umin, umax));
    rt::term_write(" ");
    // MIN and MAX replace the computed ends one by one; the line printed above keeps the computed
    // range, the one at the end gives the range used.
    const double FMIN = r.has_min ? r.FMIN : umin;
    const double FMAX = r.has_max ? r.FMAX : umax;
    if (tr) {
        for (auto [n, v] : {std::pair<const char*, double>{"XMINL", L.XMINL}, {"XMAXL", L.XMAXL},
                            {"YMINL", L.YMINL}, {"YMAXL", L.YMAXL}, {"FMIN", FMIN}, {"FMAX", FMAX}})
            tr.value(n, v);
    }
    if (!frame_layout(L)) {
        not_done();
        return;
    }
    if (tr) frame_trace_layout(tr, L);

    int NCOL = 0, IBLACK = 0, IWHITE = 0, IEXTRA = 0;
    start(L.XMIN, L.XMAX, L.YMIN, L.YMAX, NCOL, c.NCOLORS.view(), IBLACK, IWHITE, IEXTRA);
    // Only after start is NCOL known. The reduced count goes into the kept settings, so later
    // pictures use it too; isolines need no colour each and keep their number.
    if (s.NLEVEL > NCOL && s.MONO == 0) s.NLEVEL = 14;
    const int NLEVEL = s.NLEVEL;
    if (s.MONO == 0)
        gpboxv(f32(0.07f) * L.DX, L.YMAXL - L.YMINL, L.XBOX1, L.YMINL, NLEVEL, cv(c.NCOLORS), IWHITE, IBLACK,
               IEXTRA);
    // NLEVEL bands need NLEVEL + 1 limits: from 0 to 10 with 5 bands they are 0, 2, 4, 6, 8, 10.
    for (int i = 1; i <= NLEVEL + 1; ++i) c.FN(i) = FMIN + (i - 1) * (FMAX - FMIN) / NLEVEL;
    tr.array("FN", c.FN, 1, NLEVEL + 1);

    NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const bool tri = frame_triangle(NEL);
        frame_sides_of(NEL, c.KINDBC.view());
        tr.array("KIND", c.KINDBC, 1, tri ? 3 : 4);
        findap(NEL, c.NORDER.view());
        nodcor(NEL, c.XNOD.view());
        if (r.zoom && !map_options::in_zoom(r, cv(c.XNOD))) continue;
        // The first pass left only its last element's values in the frame, so they are computed
        // anew here.
        evaluate(NEL, tri, NSUB, DXI, tr);
        if (tr) {
            tr.matrix("XS", c.XS.view(), 1, NSUB + 1, 1, NSUB + 1);
            tr.matrix("YS", c.YS.view(), 1, NSUB + 1, 1, NSUB + 1);
        }
        frame_bands(tr, tri, NSUB, NLEVEL, s.MONO, s.IGRID, true, IBLACK);
    }
    endpl();
    rt::term_write(rt::fmt::free("MAPCNC:"));
    rt::term_write(rt::fmt::free("FMIN,FMAX=", FMIN, FMAX));
}

}  // namespace narvel
