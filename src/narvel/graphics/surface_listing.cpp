// The listing of the surface picture's pieces shared by lsvisidsem and lsvisids.
#include "narvel/graphics/surface_listing.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel::surface {

namespace {

// A piece faces the observer when its projected doubled area is at least this.
constexpr double kFront = 1e-6;
// The strips that RGTR and IGSTR both hold.
constexpr int kStripRoom = std::min(kMaxStrips, kMaxSlots / 9);
// The most strips of one piece that finstr can return: two per level interval.
constexpr int kMostStrips = 2 * (kMaxSurfaceLevels + 2);

using Corner = std::array<int, 2>;
using Corners = std::array<Corner, 3>;

// The corners of piece L of cell (I, J) in units of 1 / NRSUB, split along the anti-diagonal
// or the main diagonal; all run counter-clockwise.
Corners corners(bool anti, int L, int I, int J) {
    // The order of the corners matters beyond orientation: edge_bits numbers its bits by corner
    // pairs 1-2, 2-3 and 3-1 of these lists, and the front test in list_pieces takes their turning
    // sense. A changed order here needs the same change there. For cell (2, 1) the anti-diagonal
    // piece 1 is (2, 0), (1, 1), (1, 0).
    if (anti) return L == 1 ? Corners{{{I, J - 1}, {I - 1, J}, {I - 1, J - 1}}} : Corners{{{I, J - 1}, {I, J}, {I - 1, J}}};
    return L == 1 ? Corners{{{I - 1, J - 1}, {I, J - 1}, {I, J}}} : Corners{{{I - 1, J - 1}, {I, J}, {I - 1, J}}};
}

// The edge bits of piece L of cell (I, J) that lie on the element's border.
int edge_bits(bool tri, bool anti, int L, int I, int J, int NRSUB, int Nsub2) {
    int b = 0;
    // In a triangle only piece 1 can touch the border: its edge 1-2 lies on the slanted side in
    // the last cell of the row, edge 2-3 on the side I = 1 and edge 3-1 on the side J = 1. Piece 2
    // keeps 0.
    if (tri) {
        if (L == 1) b = (J == Nsub2 ? 1 : 0) + (I == 1 ? 2 : 0) + (J == 1 ? 4 : 0);
    } else if (anti) {
        // The edge along the cell's diagonal is interior, so it gets no bit: edge 1-2 of piece 1
        // and edge 3-1 of piece 2 here, edge 3-1 of piece 1 and edge 1-2 of piece 2 in the
        // main-diagonal split below.
        b = L == 1 ? (I == 1 ? 2 : 0) + (J == 1 ? 4 : 0) : (I == NRSUB ? 1 : 0) + (J == Nsub2 ? 2 : 0);
    } else {
        b = L == 1 ? (J == 1 ? 1 : 0) + (I == NRSUB ? 2 : 0) : (J == Nsub2 ? 2 : 0) + (I == 1 ? 4 : 0);
    }
    return b;
}

// The element node (1 to 9) whose number piece L = 1 of cell (I, J) carries, 0 for none: the
// first matching row.
int node_label(bool tri, int I, int J, int NRSUB, int Nsub2) {
    struct Row {
        int I, J, m;
    };
    if (tri) {
        // On coarse cuts several rows name the same cell, so the order of the rows decides, with
        // the vertices first. With NRSUB = 2, NRSUB / 2 is 1 and cell (1, 1) matches the rows of
        // nodes 1, 6 and 4; it gets 1.
        const Row rows[] = {{1, 1, 1},
                            {1, Nsub2, 3},
                            {NRSUB, 1, 2},
                            {NRSUB / 3 + 1, NRSUB / 3 + 1, 7},
                            {1, Nsub2 / 2, 6},
                            {NRSUB / 2, 1, 4},
                            {NRSUB / 2, Nsub2, 5}};
        for (const Row& r : rows)
            if (r.I == I && r.J == J) return r.m;
        return 0;
    }
    // Nsub2 equals NRSUB for a quadrilateral. With NRSUB = 4 the middle node 9 goes to cell (2, 2)
    // and the mid-side node 6 to cell (4, 2); with NRSUB = 1 the one cell gets node 1.
    const Row rows[] = {{1, 1, 1},         {1, Nsub2, 4},         {NRSUB, 1, 2},
                        {NRSUB, Nsub2, 3}, {NRSUB / 2, NRSUB / 2, 9}, {NRSUB, Nsub2 / 2, 6},
                        {1, Nsub2 / 2, 8}, {NRSUB / 2, 1, 5},     {NRSUB / 2, Nsub2, 7}};
    for (const Row& r : rows)
        if (r.I == I && r.J == J) return r.m;
    return 0;
}

// True when element NEL is in the hidden list.
bool hidden(int NEL) {
    // The count is clamped to the capacity of the list, so a larger NHIDDEN does not lead the
    // search past its end.
    const int n = std::min(gparams.NHIDDEN, kMaxHidden);
    for (int i = 1; i <= n; ++i)
        if (graphsp.LIST(i) == NEL) return true;
    return false;
}

// The working storage of one listing.
struct Work {
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    rt::Arr1<int, 5> NORDER;
    rt::Arr1<int, 9> NODESL;
    rt::Arr2<double, 3, 3> XCOORD, XTRO;
    rt::Arr1<double, 3> USOL;
    // Indexed (strip, coordinate, corner), with room for the two strips finstr can return for one
    // interval; list_pieces copies them to strip before the next interval overwrites them.
    rt::Arr3<double, 2, 3, 3> COSTR;
    // The strips of the current piece: nine coordinates and the class of each.
    std::array<std::array<double, 9>, kMostStrips> strip{};
    std::array<int, kMostStrips> cls{};
};

void full_message(std::string_view ROUT) {
    auto& st = clsvisid;
    // FULL does two jobs: it limits the message to one per listing, and it is the condition that
    // ends the element and cell loops of list_pieces.
    if (st.FULL != 0) return;
    st.FULL = 1;
    rt::term_write(rt::fmt::free(ROUT, ": THE PIECE LISTS ARE FULL (", kMaxPieces, " PIECES,", kStripRoom,
                                 " STRIPS), THE REST OF THE PICTURE IS NOT SHOWN"));
}

}  // namespace

void EmPoint::at(bool TRI, const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD) {
    int ET = 0, EN = 0, EB = 0;
    // The shape routines set the counts NRDOF, NRDOFP and NRDOFE that bound the sums below and in
    // multiplier and field, so at must run before either of those. ET, EN and EB are received but
    // not used.
    if (TRI)
        shape2tem(XI, NORDER, NRDOF, VSHAP.view(), DVSHAP.view(), NRDOFP, VSHAPP.view(), DVSHAPP.view(), NRDOFE, ET, EN,
                  EB, VSHAPE.view(), DVSHAPE.view());
    else
        shape2qem(XI, NORDER, NRDOF, VSHAP.view(), DVSHAP.view(), NRDOFP, VSHAPP.view(), DVSHAPP.view(), NRDOFE, ET, EN,
                  EB, VSHAPE.view(), DVSHAPE.view());
    XC = {0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= NRDOF; ++k) XC[static_cast<std::size_t>(i - 1)] += XNOD(i, k) * VSHAP(k);
    // DXDXI(i, j) is the derivative of physical coordinate i by master coordinate j. Only the
    // first two physical coordinates enter, so the field is mapped in the x-y plane although XC
    // has three components.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            double s = 0.0;
            for (int k = 1; k <= NRDOF; ++k) s += XNOD(i, k) * DVSHAP(j, k);
            DXDXI(i, j) = s;
        }
    // DXIDX is the inverse of the 2 x 2 Jacobian. For DXDXI = diag(2, 4) the determinant is 8 and
    // DXIDX = diag(0.5, 0.25).
    const double det = DXDXI(1, 1) * DXDXI(2, 2) - DXDXI(2, 1) * DXDXI(1, 2);
    DXIDX(1, 1) = DXDXI(2, 2) / det;
    DXIDX(2, 1) = -DXDXI(2, 1) / det;
    DXIDX(1, 2) = -DXDXI(1, 2) / det;
    DXIDX(2, 2) = DXDXI(1, 1) / det;
    // The field functions are mapped with the transposed inverse, the covariant map, which keeps
    // the tangential component along element edges continuous between neighbours.
    for (int k = 1; k <= NRDOFE; ++k)
        for (int j = 1; j <= 2; ++j) VSHAPEA(j, k) = DXIDX(1, j) * VSHAPE(1, k) + DXIDX(2, j) * VSHAPE(2, k);
}

std::complex<double> EmPoint::multiplier(rt::fvec<const std::complex<double>> ZSOL) const {
    std::complex<double> p = 0.0;
    // ZSOL holds the NRDOFE field coefficients first and the multiplier's after them, hence the
    // offset; field reads the first block.
    for (int k = 1; k <= NRDOFP; ++k) p += VSHAPP(k) * ZSOL(NRDOFE + k);
    return p;
}

std::complex<double> EmPoint::field(rt::fvec<const std::complex<double>> ZSOL, double W1, double W2) const {
    std::complex<double> s = 0.0;
    // Weights (1, 0) give the first component of the field and (0, 1) the second.
    for (int k = 1; k <= NRDOFE; ++k) s += (W1 * VSHAPEA(1, k) + W2 * VSHAPEA(2, k)) * ZSOL(k);
    return s;
}

bool traced(int IDBG, int NEL) {
    // A slot of 0 or less turns tracing off before IPRINT is indexed. With IPRINT at -7 only a
    // call with NEL = 7 traces; the default NEL = 0 answers only to the value 1.
    if (IDBG <= 0) return false;
    const int s = gutil::cdbg.IPRINT(IDBG + 12);
    return s == 1 || (NEL > 0 && s == -NEL);
}

void list_pieces(int NUMLEV, std::string_view ROUT, const gutil::Trace& tr, Evaluator& ev) {
    require_graphmod("LSVISIDS");
    auto& g = gscale2.W;
    auto& st = clsvisid;
    auto& m = graphmod;
    const auto& ds = data_structure2D;
    const auto& nodcor = constraint_services().nodcor;
    const auto work = std::make_unique<Work>();
    Work& w = *work;

    // Reset.
    for (int k = 0; k < 3; ++k) {
        g(kGsBox + 2 * k) = 1e30;
        g(kGsBox + 2 * k + 1) = -1e30;
    }
    // The starting box is inverted, so the first listed corner replaces both bounds. This box
    // holds rotated coordinates of listed pieces, unlike the model box above, which holds physical
    // ones.
    st.XMIN.fill(1e30);
    st.XMAX.fill(-1e30);
    st.FULL = 0;
    st.CAPPED = 0;
    gparams.NPIECE = 0;
    int nstrips = 0;

    const int NRSUB = gscale1.NRSUB;
    // With NRSUB of 0 or less the step stays 0 and each element is skipped below, before any cell
    // is cut.
    const double DX = NRSUB > 0 ? 1.0 / NRSUB : 0.0;
    const int nhalf = NRSUB / 2;
    const bool value = NUMLEV != 0;

    int NEL = 0;
    for (int e = 1; e <= ds.NRELES && st.FULL == 0; ++e) {
        // NEL is both the last element and the result, so the walk starts from 0 and must step
        // here even for an element that is then hidden.
        nelcon(NEL, NEL);
        findap(NEL, w.NORDER.view());
        // Cleared so that no geometry value of the previous element remains in a column that
        // nodcor does not set.
        w.XNOD.a.fill(0.0);
        nodcor(NEL, w.XNOD.view());
        const auto& el = ds.ELEMS(NEL);
        const bool tri = el.type == "trian";
        ev.element(NEL, el.type.view(), cv(w.NORDER), cv(w.XNOD));
        for (int k = 1; k <= 9; ++k) w.NODESL(k) = el.nodes(k);
        if (hidden(NEL) || NRSUB <= 0) continue;

        for (int I = 1; I <= NRSUB && st.FULL == 0; ++I) {
            // Rows of a triangle shorten towards its far vertex: NRSUB = 4 gives 4, 3, 2 and 1
            // cells.
            const int Nsub2 = tri ? NRSUB - I + 1 : NRSUB;
            for (int J = 1; J <= Nsub2 && st.FULL == 0; ++J) {
                // The diagonals of a quadrilateral run towards its centre. With NRSUB = 4, cells
                // (1, 1) and (4, 4) take the main diagonal, cells (4, 1) and (1, 4) the
                // anti-diagonal.
                const bool anti = tri || ((I > nhalf) != (J > nhalf));
                for (int L = 1; L <= 2; ++L) {
                    // The upper half of the last cell in a row lies beyond the slanted side.
                    // Leaving it out gives NRSUB * NRSUB pieces per triangle, against twice that
                    // for a quadrilateral.
                    if (tri && L == 2 && J == Nsub2) continue;
                    if (tr) {
                        tr.value("I", I);
                        tr.value("J", J);
                        tr.value("L", L);
                    }
                    const Corners c = corners(anti, L, I, J);
                    for (int v = 1; v <= 3; ++v) {
                        const Corner& cv_ = c[static_cast<std::size_t>(v - 1)];
                        const std::array<double, 2> XI2{cv_[0] * DX, cv_[1] * DX};
                        std::array<double, 3> XC{};
                        double U = 0.0;
                        ev.vertex(XI2, XC, value, U, L, v);
                        std::array<double, 3> XT{};
                        trobs(XC, XT);
                        for (int k = 1; k <= 3; ++k) {
                            w.XCOORD(k, v) = XC[static_cast<std::size_t>(k - 1)];
                            w.XTRO(k, v) = XT[static_cast<std::size_t>(k - 1)];
                        }
                        if (value) w.USOL(v) = U;
                    }
                    tr.matrix("XCOORD", w.XCOORD.view(), 1, 3, 1, 3);

                    // The model box: every piece of a drawn element, also one dropped below.
                    for (int k = 0; k < 3; ++k)
                        for (int v = 1; v <= 3; ++v) {
                            g(kGsBox + 2 * k) = std::min(g(kGsBox + 2 * k), w.XCOORD(k + 1, v));
                            g(kGsBox + 2 * k + 1) = std::max(g(kGsBox + 2 * k + 1), w.XCOORD(k + 1, v));
                        }
                    // The section drops a piece with a corner on the positive side of its plane.
                    bool cut = false;
                    for (int v = 1; v <= 3; ++v)
                        cut = cut || g(kGsSection) * w.XCOORD(1, v) + g(kGsSection + 1) * w.XCOORD(2, v) +
                                             g(kGsSection + 2) * w.XCOORD(3, v) + g(kGsSection + 3) >
                                         0.0;
                    if (cut) continue;
                    int IVIS = 0;
                    clip2(cv(w.XTRO), IVIS);
                    if (IVIS == 0) continue;
                    // The cross product of two sides in the picture plane is twice the signed
                    // area. Corners (0, 0), (1, 0), (0, 1) give 1 and face the observer; the
                    // reverse order gives -1. A piece that fails is still listed, but with order
                    // colour 0.
                    const double PM1 = w.XTRO(1, 2) - w.XTRO(1, 1), PM2 = w.XTRO(2, 2) - w.XTRO(2, 1);
                    const double PN1 = w.XTRO(1, 3) - w.XTRO(1, 1), PN2 = w.XTRO(2, 3) - w.XTRO(2, 1);
                    const bool front = PM1 * PN2 - PM2 * PN1 >= kFront;

                    // The strips of the piece, lowest interval first.
                    int C = 0;
                    if (NUMLEV > 0) {
                        const auto& SOLEV = st.SOLEV;
                        // NUMLEV + 1 level values bound NUMLEV + 2 intervals, the first and last
                        // open and closed off here by -1e10 and 1e10. With NUMLEV = 3 the classes
                        // K - 1 run from 0 to 4.
                        for (int K = 1; K <= NUMLEV + 2; ++K) {
                            const double lo = K == 1 ? -1e10 : SOLEV(K - 1);
                            const double hi = K == NUMLEV + 2 ? 1e10 : SOLEV(K);
                            int NSTR = 0;
                            finstr(cv(w.XTRO), cv(w.USOL), lo, hi, NSTR, w.COSTR.view());
                            for (int s = 1; s <= NSTR; ++s) {
                                auto& t = w.strip[static_cast<std::size_t>(C)];
                                for (int v = 1; v <= 3; ++v)
                                    for (int k = 1; k <= 3; ++k)
                                        t[static_cast<std::size_t>(3 * (v - 1) + k - 1)] = w.COSTR(s, k, v);
                                w.cls[static_cast<std::size_t>(C)] = K - 1;
                                ++C;
                            }
                        }
                        if (C == 0) {
                            // All three values lie exactly on one level: the interval below
                            // finds them at its upper bound and the interval above at its lower
                            // bound, and neither returns a strip. The whole piece belongs to
                            // the interval whose upper bound it reaches.
                            const double u = std::max({w.USOL(1), w.USOL(2), w.USOL(3)});
                            int K = 0;
                            // Counts the levels strictly below u. With levels 0, 1, 2 and u = 1
                            // only 0 counts, so K = 1, the class of the interval from 0 to 1.
                            for (int k = 1; k <= NUMLEV + 1; ++k) K += u > SOLEV(k) ? 1 : 0;
                            auto& t = w.strip[0];
                            for (int v = 1; v <= 3; ++v)
                                for (int k = 1; k <= 3; ++k) t[static_cast<std::size_t>(3 * (v - 1) + k - 1)] = w.XTRO(k, v);
                            w.cls[0] = K;
                            C = 1;
                        }
                        if (C > kMaxPieceStrips) {
                            // The lowest strips cover the piece; only the highest bands are lost.
                            if (st.CAPPED == 0)
                                rt::term_write(rt::fmt::free(ROUT, ": A PIECE CROSSES MORE THAN", kMaxPieceStrips,
                                                             " STRIPS, ITS HIGHEST BANDS ARE NOT SHOWN"));
                            st.CAPPED = 1;
                            C = kMaxPieceStrips;
                        }
                    }
                    // Tested with the capped C and before anything is stored, so a piece is listed
                    // whole or not at all. The break leaves only the loop over L; FULL, set by
                    // full_message, ends the outer loops.
                    if (gparams.NPIECE >= kMaxPieces || nstrips + C > kStripRoom) {
                        full_message(ROUT);
                        break;
                    }

                    // A new piece.
                    const int N = ++gparams.NPIECE;
                    // Both codes start at zero because IGTRCU is built up by additions and IGTRNO
                    // is set only in some cases below; the lists still hold the previous picture's
                    // values.
                    m.IGTRCU(N) = 0;
                    m.IGTRNO(N) = 0;
                    // Takes three coordinates stored one after another, which a column of XTRO and
                    // a corner within a strip both provide.
                    auto into_box = [&](const double* p) {
                        for (int k = 1; k <= 3; ++k) {
                            st.XMIN(k) = std::min(st.XMIN(k), p[k - 1]);
                            st.XMAX(k) = std::max(st.XMAX(k), p[k - 1]);
                        }
                    };
                    if (NUMLEV == 0) {
                        for (int v = 1; v <= 3; ++v) {
                            // Colouring by order stores the piece's own triangle in slot N, nine
                            // numbers per piece: piece 2 fills words 10 to 18. With levels the
                            // same array is indexed by strip instead.
                            for (int k = 1; k <= 3; ++k) m.RGTR(9 * N - 9 + 3 * (v - 1) + k) = w.XTRO(k, v);
                            into_box(&w.XTRO(1, v));
                        }
                    } else if (NUMLEV > 0) {
                        const int F = nstrips;
                        for (int s = 1; s <= C; ++s) {
                            const auto& t = w.strip[static_cast<std::size_t>(s - 1)];
                            const int S = F + s;
                            for (int i = 1; i <= 9; ++i) m.RGTR(9 * S - 9 + i) = t[static_cast<std::size_t>(i - 1)];
                            for (int v = 0; v < 3; ++v) into_box(&t[static_cast<std::size_t>(3 * v)]);
                            m.IGSTR(S) = w.cls[static_cast<std::size_t>(s - 1)];
                        }
                        nstrips += C;
                        // Two digits are left for C, which is why it is capped at kMaxPieceStrips.
                        // With 12 strips stored before and 3 new ones the code is 1203, meaning
                        // strips 13 to 15.
                        m.IGTRNO(N) = 100 * F + C;
                    }
                    // The mean depth comes from the whole piece even when strips are stored, so
                    // its strips share one place in the depth order.
                    m.RGTRZ(N) = (w.XTRO(3, 1) + w.XTRO(3, 2) + w.XTRO(3, 3)) / 3.0;
                    // The three parts occupy separate decimal digits: edge bits are at most 7 and
                    // the colour must stay below 100. Element 12 with colour 3 and bits 5 gives
                    // 12035.
                    m.IGTRCU(N) += edge_bits(tri, anti, L, I, J, NRSUB, Nsub2);
                    if (front) {
                        int ICOL = 0;
                        if (tri)
                            setcols(cv(w.NORDER), NRSUB, Nsub2, L, I, J, ICOL);
                        else
                            setcolq(cv(w.NORDER), NRSUB, Nsub2, L, I, J, ICOL);
                        m.IGTRCU(N) += 10 * ICOL;
                    }
                    const int lab = tri ? NRSUB / 3 + 1 : NRSUB / 2;
                    // The element number goes on a piece 2 and node numbers on pieces 1, so they
                    // never share a piece. If this piece was dropped by the section or the window,
                    // no other takes over the number.
                    if (L == 2 && I == lab && J == lab) m.IGTRCU(N) += 1000 * NEL;
                    // With levels IGTRNO already holds the strip range, so node numbers are
                    // written only when colouring by order.
                    if (NUMLEV == 0 && L == 1) {
                        const int node = node_label(tri, I, J, NRSUB, Nsub2);
                        if (node != 0) m.IGTRNO(N) = w.NODESL(node);
                    }
                }
            }
        }
    }

    for (int k = 1; k <= 3; ++k) {
        // Half the extent, not the full one, is stored next to the centre: bounds 2 and 10 give 4
        // and 6.
        g(kGsHalf + k - 1) = 0.5 * (st.XMAX(k) - st.XMIN(k));
        g(kGsCentre + k - 1) = 0.5 * (st.XMAX(k) + st.XMIN(k));
    }
    rt::term_write(rt::fmt::free("in lsvisids before sortz"));
    // Sorting comes last, once each listed piece has its depth in RGTRZ and NPIECE is final.
    sortz();
}

}  // namespace narvel::surface
