// diserr: the element value map. One value per element (an error estimate, say) shown over
// the mesh: every element filled in the colour of the band that holds its value, the element
// sides, a legend of the band colours. Its options come from a card read from the terminal.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ffld/cards.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/graphics/diserr.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/map_options.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr std::string_view kDiserrRout = "DISERR";

using map_options::Request;

}  // namespace

void diserr(rt::fvec<const double> VAL) {
    auto& s = cdiserr;
    auto& c = cframe;
    const int NRELES = data_structure2D.NRELES;
    // A caller's array shorter than the walk would be read past its end.
    if (VAL.size() >= 0 && VAL.size() < NRELES)
        rt::fail_run(rt::fmt::free("DISERR:", VAL.size(), "VALUES FOR", NRELES, "ELEMENTS"));

    rt::term_write(" ");
    rt::term_write(rt::fmt::free("***IN ROUTINE DISERR***"));
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("MIN,MAX="));
    rt::term_write(rt::fmt::free("ZOO=xmin,xmax,ymin,ymax"));
    // One card from the terminal, read again while it has a field error or a refused option
    // where the user types; a script's refused card ends the run. A word that no option of the
    // map takes (LASR=error, or a keyword of the loop such as MESH, which is no go-ahead for the
    // map) or a value that no option takes (-1, 99 standing alone) refuses the card, as a value
    // an option does not take does (error_map_card). A card of the map's options, or an empty one
    // (a return, a lone ',' or '='), is the user's go-ahead.
    Request r;
    for (int ierr = 1; ierr != 0;) {
        ask_card(ierr);
        if (ierr == 0 && !ffld::take_card(error_map_card())) ierr = 1;
        if (ierr == 0 && !laser_name_fits()) ierr = 1;
        if (ierr == 0 && !map_options::read(cdiserr, r)) ierr = 1;
        if (ierr != 0) {
            if (!answer_typed()) rt::term_write(" DISERR: THE ERROR MAP IS NOT DRAWN");
            end_if_scripted();
        }
    }
    const gutil::Trace tr(gutil::routine<"diserr">, kDiserrRout);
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
    double vmin = 1.0e10, vmax = -1.0e10;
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
        vmin = std::min(vmin, VAL(k));
        vmax = std::max(vmax, VAL(k));
    }
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("FMIN,FMAX=", vmin, vmax));
    rt::term_write(" ");
    // Widened so that the smallest and the largest value lie inside the outer bands.
    const double d = (vmax - vmin) * 1.0e-5;
    const double FMIN = r.has_min ? r.FMIN : vmin - d;
    const double FMAX = r.has_max ? r.FMAX : vmax + d;
    if (tr) {
        for (auto [n, v] : {std::pair<const char*, double>{"XMINL", L.XMINL}, {"XMAXL", L.XMAXL},
                            {"YMINL", L.YMINL}, {"YMAXL", L.YMAXL}, {"FMIN", FMIN}, {"FMAX", FMAX}})
            tr.value(n, v);
    }
    // A map that draws nothing (a ZOO window holding no element) was not done.
    if (!frame_layout(L)) {
        not_done();
        return;
    }
    if (tr) frame_trace_layout(tr, L);

    int NCOL = 0, IBLACK = 0, IWHITE = 0, IEXTRA = 0;
    start(L.XMIN, L.XMAX, L.YMIN, L.YMAX, NCOL, c.NCOLORS.view(), IBLACK, IWHITE, IEXTRA);
    if (s.NLEVEL > NCOL && s.MONO == 0) s.NLEVEL = 14;
    const int NLEVEL = s.NLEVEL;
    gpboxv(f32(0.07f) * L.DX, L.YMAXL - L.YMINL, L.XBOX1, L.YMINL, s.MONO == 0 ? NLEVEL : 1, cv(c.NCOLORS), IWHITE,
           IBLACK, IEXTRA);
    for (int i = 1; i <= NLEVEL + 1; ++i) c.FN(i) = FMIN + (i - 1) * (FMAX - FMIN) / NLEVEL;
    tr.array("FN", c.FN, 1, NLEVEL + 1);

    NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const bool tri = frame_triangle(NEL);
        frame_sides_of(NEL, c.KINDBC.view());
        tr.array("KIND", c.KINDBC, 1, tri ? 3 : 4);
        findap(NEL, c.NORDER.view());
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
        const std::string_view type = tri ? "trian" : "quadr";
        celndofem(type, cv(c.NORDER), NRDOFG, NRDOFP, NRDOFE);
        nodcor(NEL, c.XNOD.view());
        if (r.zoom && !map_options::in_zoom(r, cv(c.XNOD))) continue;
        // The map does not evaluate the solution: the lattice gives the physical points, and
        // every lattice value is the element's.
        s.ICOMPO = 1;
        frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
            element_point(type, cv(c.NORDER), cv(c.XNOD), c.XI, c.XYC);
            c.XS(I, J) = c.XYC[0];
            c.YS(I, J) = c.XYC[1];
            c.US(I, J) = VAL(k);
        });
        if (tr) {
            tr.matrix("XS", c.XS.view(), 1, NSUB + 1, 1, NSUB + 1);
            tr.matrix("YS", c.YS.view(), 1, NSUB + 1, 1, NSUB + 1);
        }
        frame_bands(tr, tri, NSUB, NLEVEL, s.MONO, s.IGRID, false, IBLACK);
    }
    endpl();
    rt::term_write(rt::fmt::free("DISERR:"));
    rt::term_write(rt::fmt::free("FMIN,FMAX=", FMIN, FMAX));
}

}  // namespace narvel
