// The collocation that cnst1em and cnst2em share: the coefficients of a father's E shape
// functions in a son's, from their values at a set of son points.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "gutil/trace.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Most E functions of the element collocated (the quadrilateral of order 4).
inline constexpr int kMaxCollocation = 60;

// A son as part of its father: the father point of son point s is x = ORIGIN + SCALE s
// (componentwise). A father field is written in son coordinates by multiplying component k by
// SCALE(k); the son's functions are compared with factor 1 / SCALE(k).
struct CnstemSon {
    std::array<double, 2> ORIGIN;
    std::array<double, 2> SCALE;
};

// A collocation point (in son coordinates) and the components K1..K2 it fixes.
struct CnstemPoint {
    std::array<double, 2> XISMA;
    int K1 = 1;
    int K2 = 2;
};

// The E functions of an element of orders NORD at a master point: NRDOFE and VSHAPE(1..2, j).
using CnstemShape = void (*)(const std::array<double, 2>& XI, rt::fvec<const int> NORD, rt::fmat<double> VSHAPE,
                             int& NRDOFE);
// Those of shape2tem and of shape2qem.
void cnstem_shape_t(const std::array<double, 2>& XI, rt::fvec<const int> NORD, rt::fmat<double> VSHAPE, int& NRDOFE);
void cnstem_shape_q(const std::array<double, 2>& XI, rt::fvec<const int> NORD, rt::fmat<double> VSHAPE, int& NRDOFE);

// The traces of one collocation (all off by default).
struct CnstemTrace {
    std::string_view NAME;                                 // the routine ("CNST1", "CNST2") in messages
    gutil::Trace on = gutil::Trace::when("", false);      // matrices and solutions ("CNST1", "CNST2")
    gutil::Trace points = gutil::Trace::when("", false);  // every point ("CNST11", "CNST21")
    bool point_matrices = false;  // also N, ICL and the columns filled after every point
    bool icl_before = false;      // ICL with the matrices before transposing
};

// Work storage of one collocation.
struct CnstemWork {
    rt::Arr2<double, kMaxCollocation, kMaxCollocation> VSHAPSMA;  // son values, then the LU factors
    rt::Arr2<double, kMaxCollocation, kMaxCollocation> VSHAPBIG;  // father values, then right-hand sides
    rt::Arr2<double, kMaxCollocation, kMaxCollocation> R;         // R(m, j): son function m in father function j
    rt::Arr1<int, kMaxCollocation> IP;
};

// Collocates the father's E functions (orders NORD, evaluated by SHAPE) on SON at POINTS: one
// condition per point and component, as many conditions as there are E functions. Fills W.R
// for every father function. A zero pivot writes "<NAME>: IFLAG=" with the flag and pauses;
// the son then gets no coefficients (W.R all 0) and the run goes on.
void cnstem_collocate(const CnstemSon& SON, std::span<const CnstemPoint> POINTS, CnstemShape SHAPE,
                      rt::fvec<const int> NORD, const CnstemTrace& TRACE, CnstemWork& W);

// The zero-pivot report: nothing for IFLAG 0, else "<NAME>: IFLAG=" and the flag, then a pause.
void cnstem_check_flag(std::string_view NAME, int IFLAG);

// A node of the father, or a new node inside it: its number in the table and the place of its
// dofs among the element's E functions (OFFSET + 1 .. OFFSET + COUNT).
struct CnstemNode {
    int c = 0, offset = 0, count = 0;
};

// TABLE(a, b, c, d) = W.R(offset of c + d, offset of a + b) for every father node a of FATHER
// and new node c of NEW.
template <class Table>
void cnstem_store(Table& TABLE, std::span<const CnstemNode> FATHER, std::span<const CnstemNode> NEW,
                  const CnstemWork& W) {
    for (const CnstemNode& a : FATHER)
        for (int b = 1; b <= a.count; ++b)
            for (const CnstemNode& c : NEW)
                for (int d = 1; d <= c.count; ++d) TABLE(a.c, b, c.c, d) = W.R(c.offset + d, a.offset + b);
}

// One son of the broken triangle (IS 1-3 at the father's vertices 1-3, 4 the middle son) and
// of the cut quadrilateral (IS 1 lower, 2 upper, 3 left, 4 right): its collocation, with the
// traces of cnst1em or cnst2em, into W.R (30 or 60 son functions by as many father functions).
void cnst1em_son(int IS, CnstemWork& W);
void cnst2em_son(int IS, CnstemWork& W);

}  // namespace narvel
