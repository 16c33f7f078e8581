// meshdisp: the mesh, every active element filled in the colour of its order, the element
// sides in black, a legend of the eight order colours at the right.
#include <utility>

#include "gutil/trace.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Draws the mesh coloured by element order, without using any solution. A first pass over the
// elements gathers their box, from which the layout and the plot window follow. After the legend,
// a second pass loads each element into the shared frame cframe, maps a lattice of points onto its
// shape, and fills the pieces with the one colour chosen from its order.
constexpr std::string_view kRout = "DISERR";


}  // namespace

void meshdisp() {
    auto& s = cmeshdisp;
    const gutil::Trace tr(gutil::routine<"meshdisp">, kRout);
    auto& c = cframe;
    auto& ds = data_structure2D;
    const int NRELES = ds.NRELES;

    rt::term_write(" ");
    rt::term_write(rt::fmt::free("***IN ROUTINE MESHDISP***"));
    rt::term_write(rt::fmt::free("  NUMBER OF ELEMENTS=", NRELES));
    rt::term_write(" ");
    int NSUB = 0;
    double DXI = 0;
    frame_lattice_size(s.NDIV, NSUB, DXI);
    if (tr) {
        tr.value("NRELES", NRELES);
        tr.value("NDIV", s.NDIV);
        tr.value("BEFORE ESTABLISHING XMIN...", 0);
    }

    const auto& nodcor = constraint_services().nodcor;
    Layout L;
    // Zero starts the walk through the elements; it is reset before the second pass so that both
    // visit them from the beginning.
    int NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        nodcor(NEL, c.XNOD.view());
        tr.matrix("XNOD", c.XNOD.view(), 1, 2, 1, 4);
        frame_box(NEL, cv(c.XNOD), L);
    }
    if (tr) {
        tr.value("XMINL", L.XMINL);
        tr.value("XMAXL", L.XMAXL);
        tr.value("YMINL", L.YMINL);
        tr.value("YMAXL", L.YMAXL);
    }
    if (!frame_layout(L)) {
        not_done();
        return;
    }
    if (tr) frame_trace_layout(tr, L);
    int NCOL = 0, IBLACK = 0, IWHITE = 0, IEXTRA = 0;
    start(L.XMIN, L.XMAX, L.YMIN, L.YMAX, NCOL, c.NCOLORS.view(), IBLACK, IWHITE, IEXTRA);
    if (s.NLEVEL > NCOL && s.MONO == 0) s.NLEVEL = 14;
    for (int i = 1; i <= 9; ++i) c.FN(i) = 0.0;
    tr.array("FN", c.FN, 1, 9);

    // The legend reads consecutive entries from IFIRSTCOL on: eight boxes from entry 8 reach entry
    // 15, which must repeat entry 1 to match the wrapped element colours below. This has to follow
    // start, which is handed the table.
    c.NCOLORS(15) = c.NCOLORS(1);
    const int nbox = s.MONO == 1 ? 1 : s.NLEVEL;
    gpboxv(f32(0.07f) * L.DX, L.YMAXL - L.YMINL, L.XBOX1, L.YMINL, nbox, cv(c.NCOLORS).from(s.IFIRSTCOL), IWHITE,
           IBLACK, IEXTRA);

    NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const gutil::Trace el_tr(gutil::routine<"meshdisp">, kRout, NEL);  // on for every element, or for this one
        el_tr.value("NEL", NEL);
        const bool tri = frame_triangle(NEL);
        frame_sides_of(NEL, c.KINDBC.view());
        el_tr.array("KIND", c.KINDBC, 1, tri ? 3 : 4);
        findap(NEL, c.NORDER.view());
        tr.array("NORDER", c.NORDER, 1, 5);
        // A quadrilateral's fifth entry packs two orders as decimal digits, and the first one
        // picks the colour: 34 gives 3.
        const int p = tri ? c.NORDER(4) : c.NORDER(5) / 10;
        nodcor(NEL, c.XNOD.view());
        const std::string_view type = tri ? "trian" : "quadr";
        frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
            element_point(type, cv(c.NORDER), cv(c.XNOD), c.XI, c.XYC);
            c.XS(I, J) = c.XYC[0];
            c.YS(I, J) = c.XYC[1];
            // No quantity is shown; zero replaces whatever value an earlier picture left in the
            // lattice.
            c.US(I, J) = 0.0;
        });
        if (tr) {
            tr.matrix("XS", c.XS.view(), 1, NSUB + 1, 1, NSUB + 1);
            tr.matrix("YS", c.YS.view(), 1, NSUB + 1, 1, NSUB + 1);
        }
        // Orders count from 1, so order 1 takes entry IFIRSTCOL itself. Past 14 the table wraps:
        // IFIRSTCOL 8 with order 8 gives 15, hence entry 1.
        int K = s.IFIRSTCOL + p - 1;
        if (K > 14) K -= 14;
        const int col = c.NCOLORS(K);
        frame_pieces(tri, NSUB, [&](int I, int J, int IP, int NP) {
            for (int q = 1; q <= NP; ++q) c.XY(1, q) = c.X(q), c.XY(2, q) = c.Y(q);
            // The first corner is repeated to close the outline, which is why mfill gets NP + 1
            // points.
            c.XY(1, NP + 1) = c.X(1), c.XY(2, NP + 1) = c.Y(1);
            if (tr) {
                tr.array("X", c.X, 1, NP);
                tr.array("Y", c.Y, 1, NP);
                tr.value("IP", IP);
            }
            mfill(NP + 1, cv(c.XY), col, col);
            // Sides come after the fill of their piece, which would otherwise cover them.
            if (IP == 1) frame_sides(tri, I, J, NSUB, s.IGRID, cv(c.KINDBC), IBLACK);
        });
    }
    endpl();
}

}  // namespace narvel
