// The listing of the surface picture's pieces that lsvisidsem and its scalar twin lsvisids
// share: the walk over the active elements, the cut of each element into NRSUB x NRSUB cells
// of two pieces, the observer transform, the section, the window, the level strips, the edge
// bits, the order colours and the labels. What differs between the two, the element's
// solution and the value at a point, comes from an evaluator.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/elements/shapeem.hpp"
#include "runtime/farray.hpp"

namespace narvel::surface {

class Evaluator {
public:
    virtual ~Evaluator() = default;
    // Element NEL of the walk, its orders NORDER and geometry XNOD found: the counts of its
    // shape functions and its local solution.
    virtual void element(int NEL, std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD) = 0;
    // At the master point XI of the element: the physical point XC and, when VALUE, the shown
    // quantity U. L and V name the piece and its corner (for the trace).
    virtual void vertex(const std::array<double, 2>& XI, std::array<double, 3>& XC, bool VALUE, double& U, int L,
                        int V) = 0;
};

// Lists the pieces of every active element with the levels clsvisid.SOLEV (NUMLEV >= 1) or
// for colouring by order (NUMLEV = 0); ROUT names the listing in its messages; TR traces the
// pieces (I, J, L and the corners). Ends with the extent and centre of the
// listed pieces in gscale2 words 2-7, the line "in lsvisids before sortz" and the depth order.
void list_pieces(int NUMLEV, std::string_view ROUT, const gutil::Trace& tr, Evaluator& ev);

// The three shape-function families of a Maxwell element at one master point, with the
// physical point, the Jacobian of the element map and the field functions mapped to physical
// coordinates (VSHAPEA(j, k) = DXIDX(1, j) VSHAPE(1, k) + DXIDX(2, j) VSHAPE(2, k)). The
// determinant of the map is not tested: a degenerate element gives non-finite values.
struct EmPoint {
    int NRDOF = 0, NRDOFP = 0, NRDOFE = 0;
    rt::Arr1<double, kMaxShapeG> VSHAP;
    rt::Arr2<double, 2, kMaxShapeG> DVSHAP;
    rt::Arr1<double, kMaxShapeP> VSHAPP;
    rt::Arr2<double, 2, kMaxShapeP> DVSHAPP;
    rt::Arr2<double, 2, kMaxShapeE> VSHAPE;
    rt::Arr3<double, 2, 2, kMaxShapeE> DVSHAPE;
    rt::Arr2<double, 2, kMaxShapeE> VSHAPEA;
    rt::Arr2<double, 2, 2> DXDXI, DXIDX;
    std::array<double, 3> XC{};

    // Evaluates everything at XI of an element of type TRI (triangle) or quadrilateral.
    void at(bool TRI, const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD);
    // p = sum of VSHAPP(k) ZSOL(NRDOFE + k); the field along the weights (W1, W2).
    std::complex<double> multiplier(rt::fvec<const std::complex<double>> ZSOL) const;
    std::complex<double> field(rt::fvec<const std::complex<double>> ZSOL, double W1, double W2) const;
};

// The trace switch of slot IDBG (1 always, -NEL while on element NEL).
bool traced(int IDBG, int NEL = 0);

}  // namespace narvel::surface
