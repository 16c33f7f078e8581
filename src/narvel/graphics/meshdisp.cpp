// meshdisp: the mesh, every active element filled in the colour of its order, the element
// sides in black, a legend of the eight order colours at the right.
#include <utility>

#include "gutil/dbg.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr std::string_view kRout = "DISERR";

void trace_real(std::string_view label, double v) { gutil::dbgprint(2, kRout, label, nullptr, &v, 1, 1, 1, 1, 1, 0); }
void trace_int(std::string_view label, int v) { gutil::dbgprint(1, kRout, label, &v, nullptr, 1, 1, 1, 1, 1, 0); }

}  // namespace

void meshdisp() {
    auto& s = cmeshdisp;
    const int IDBG = gutil::dbgslot("meshdisp", "DISERR");
    const int sw = gutil::cdbg.IPRINT(IDBG + 12);
    const bool tr = sw == 1;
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
        trace_int("NRELES", NRELES);
        trace_int("NDIV", s.NDIV);
        trace_int("BEFORE ESTABLISHING XMIN...", 0);
    }

    const auto& nodcor = constraint_services().nodcor;
    Layout L;
    int NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        nodcor(NEL, c.XNOD.view());
        if (tr) gutil::dbgprint(2, kRout, "XNOD", nullptr, c.XNOD.data(), 3, 1, 2, 1, 4, 0);
        frame_box(NEL, cv(c.XNOD), L);
    }
    if (tr) {
        trace_real("XMINL", L.XMINL);
        trace_real("XMAXL", L.XMAXL);
        trace_real("YMINL", L.YMINL);
        trace_real("YMAXL", L.YMAXL);
    }
    if (!frame_layout(L)) return;
    if (tr) frame_trace_layout(kRout, L);
    int NCOL = 0, IBLACK = 0, IWHITE = 0, IEXTRA = 0;
    start(L.XMIN, L.XMAX, L.YMIN, L.YMAX, NCOL, c.NCOLORS.view(), IBLACK, IWHITE, IEXTRA);
    if (s.NLEVEL > NCOL && s.MONO == 0) s.NLEVEL = 14;
    for (int i = 1; i <= 9; ++i) c.FN(i) = 0.0;
    if (tr) gutil::dbgprint(2, kRout, "FN", nullptr, c.FN.data(), 1, 1, 1, 1, 9, 0);

    c.NCOLORS(15) = c.NCOLORS(1);
    const int nbox = s.MONO == 1 ? 1 : s.NLEVEL;
    gpboxv(f32(0.07f) * L.DX, L.YMAXL - L.YMINL, L.XBOX1, L.YMINL, nbox, cv(c.NCOLORS).from(s.IFIRSTCOL), IWHITE,
           IBLACK, IEXTRA);

    NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const bool el_tr = tr || sw == -NEL;
        if (el_tr) trace_int("NEL", NEL);
        const bool tri = frame_triangle(NEL);
        frame_sides_of(NEL, c.KINDBC.view());
        if (el_tr) gutil::dbgprint(1, kRout, "KIND", c.KINDBC.data(), nullptr, 1, 1, 1, 1, tri ? 3 : 4, 0);
        findap(NEL, c.NORDER.view());
        if (tr) gutil::dbgprint(1, kRout, "NORDER", c.NORDER.data(), nullptr, 1, 1, 1, 1, 5, 0);
        const int p = tri ? c.NORDER(4) : c.NORDER(5) / 10;
        nodcor(NEL, c.XNOD.view());
        const std::string_view type = tri ? "trian" : "quadr";
        frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
            element_point(type, cv(c.NORDER), cv(c.XNOD), c.XI, c.XYC);
            c.XS(I, J) = c.XYC[0];
            c.YS(I, J) = c.XYC[1];
            c.US(I, J) = 0.0;
        });
        if (tr) {
            gutil::dbgprint(2, kRout, "XS", nullptr, c.XS.data(), kMaxLattice, 1, NSUB + 1, 1, NSUB + 1, 0);
            gutil::dbgprint(2, kRout, "YS", nullptr, c.YS.data(), kMaxLattice, 1, NSUB + 1, 1, NSUB + 1, 0);
        }
        int K = s.IFIRSTCOL + p - 1;
        if (K > 14) K -= 14;
        const int col = c.NCOLORS(K);
        frame_pieces(tri, NSUB, [&](int I, int J, int IP, int NP) {
            for (int q = 1; q <= NP; ++q) c.XY(1, q) = c.X(q), c.XY(2, q) = c.Y(q);
            c.XY(1, NP + 1) = c.X(1), c.XY(2, NP + 1) = c.Y(1);
            if (tr) {
                gutil::dbgprint(2, kRout, "X", nullptr, c.X.data(), 1, 1, 1, 1, NP, 0);
                gutil::dbgprint(2, kRout, "Y", nullptr, c.Y.data(), 1, 1, 1, 1, NP, 0);
                trace_int("IP", IP);
            }
            mfill(NP + 1, cv(c.XY), col, col);
            if (IP == 1) frame_sides(tri, I, J, NSUB, s.IGRID, cv(c.KINDBC), IBLACK);
        });
    }
    endpl();
}

}  // namespace narvel
