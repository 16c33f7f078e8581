// usfnxy: the values of a solution component or of a derived quantity on the grid of an element.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "evalexp/evalexp.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"

namespace bostra {

namespace {

// Evaluates one quantity on a uniform grid of master points over element NEL. The element's
// degrees of freedom, node coordinates and orders are gathered first, and ICOMP then selects a
// solution component, a user variable or a derived quantity for VAL. For ICOMP above 100 the grid
// pass only supplies X, Y and provisional component values; a second pass evaluates the derived
// quantity at Gauss points and replaces values in VAL. NOUT returns the number of intervals per
// direction, not of points.
constexpr int kUsfnDofs = 121;

// The element's degrees of freedom, one column per equation, and the shape functions.
struct UsfnElement {
    rt::Arr2<double, kUsfnDofs, kMaxEquations> DOF;
    rt::Arr1<int, 9> NORD;
    int NDOF = 0;
    int NREQNS = 0;
};

// The values and the x and y derivatives of every gathered component at (XI, ETA); X, Y the
// point.
void usfnxy_point(const UsfnElement& e, rt::fmat<const double> XY, double XI, double ETA, double& X, double& Y,
                  rt::Arr1<double, kMaxEquations>& C, rt::Arr1<double, kMaxEquations>& CX,
                  rt::Arr1<double, kMaxEquations>& CY) {
    double XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DET = 0;
    jcbian(XY, XI, ETA, X, Y, XIX, XIY, ETAX, ETAY, DET);
    rt::Arr1<double, kUsfnDofs> PHI, PXI, PETA;
    shape2(e.NORD.view(), XI, ETA, PHI.view());
    dshap2(e.NORD.view(), XI, ETA, PXI.view(), PETA.view());
    C.fill(0);
    CX.fill(0);
    CY.fill(0);
    for (int c = 1; c <= e.NREQNS; ++c)
        for (int k = 1; k <= e.NDOF; ++k) {
            const double d = e.DOF(k, c);
            C(c) += d * PHI(k);
            // Chain rule: the master derivatives become x and y derivatives through the inverse
            // Jacobian terms from jcbian.
            CX(c) += d * (PXI(k) * XIX + PETA(k) * ETAX);
            CY(c) += d * (PXI(k) * XIY + PETA(k) * ETAY);
        }
}

}  // namespace

void usfnxy(int NEL, rt::fmat<const double> U, int LEVEL, int ICOMP, int IGAUSS, int IRED, rt::fmat<double> XY,
            rt::fmat<double> X, rt::fmat<double> Y, rt::fmat<double> VAL, int& NOUT) {
    const gutil::Trace t(gutil::routine<"usfnxy">, "USFNXY", NEL);
    t.value("NEL", NEL);

    UsfnElement e;
    // Keeps the column index within DOF, C, CX and CY, which have kMaxEquations entries.
    e.NREQNS = std::clamp(ceqsys.NREQNS, 0, kMaxEquations);
    rt::Arr1<int, 9> NDOFN;
    // Each call sets NDOF and NDOFN anew; those of the last call serve all columns. With no
    // equations NDOF stays 0 and the sums over it are empty.
    for (int c = 1; c <= e.NREQNS; ++c) solelm(NEL, e.NDOF, NDOFN.view(), e.DOF.view().col(c), U.col(c));
    nodcor(NEL, XY);
    int NROW = 0;
    findno(NEL, NROW);
    for (int k = 1; k <= 9; ++k) {
        int node = 0, order = 0;
        gutil::decode(celem.nick(k, NROW), node, order);
        // The decoded order can carry a sign; only its size counts for the shape functions and for
        // MAXP.
        e.NORD(k) = std::abs(order);
    }
    t.array("NORD", e.NORD.view());

    // LEVEL 3 gives 8 intervals and LEVEL 0 or less gives 1. The cap at 5 limits the grid to 33 by
    // 33 points, which X, Y and VAL must be able to hold.
    const int NSUB = LEVEL >= 1 ? 1 << std::min(LEVEL, 5) : 1;
    const double h = static_cast<float>(2.0f / static_cast<float>(NSUB));
    // The last two digits choose the component or quantity: -3 gives 3, 205 gives 5, and 200 gives
    // 0, which counts as not gathered.
    const int NC = std::abs(ICOMP) % 100;
    // Codes of one component: a component that was not gathered gives 0.
    const bool plain = (ICOMP >= -99 && ICOMP <= -1) || ICOMP > 100;
    const bool gathered = NC >= 1 && NC <= e.NREQNS;
    const auto XYc = rt::fmat<const double>(XY);
    rt::Arr1<double, kMaxEquations> C, CX, CY;

    for (int i = 1; i <= NSUB + 1; ++i) {
        const double XI = -1 + (i - 1) * h;
        for (int j = 1; j <= NSUB + 1; ++j) {
            const double ETA = -1 + (j - 1) * h;
            if (plain) {
                if (gathered) {
                    // A plain component needs no derivatives, so inter1 gives its value and the
                    // point in one call.
                    inter1(e.NDOF, NDOFN.view(), e.DOF.view().col(NC), XYc, XI, ETA, VAL(i, j), X(i, j), Y(i, j));
                } else {
                    cordin(XYc, XI, ETA, X(i, j), Y(i, j));
                    VAL(i, j) = 0;
                }
                continue;
            }
            usfnxy_point(e, XYc, XI, ETA, X(i, j), Y(i, j), C, CX, CY);
            if (ICOMP >= 1 && ICOMP <= 100)  // the user variable of that number (100 too)
                VAL(i, j) = evalexp::userf(NEL, X(i, j), Y(i, j), C.view(), CX.view(), CY.view(), ICOMP);
            else
                VAL(i, j) = elem_services().userfn(NEL, XI, ETA, C.view(), CX.view(), CY.view(), NC);
        }
    }
    NOUT = NSUB;
    if (ICOMP <= 100) return;

    // The derived quantity at the Gauss points of the element's largest side order.
    int MAXP = 1;
    for (int k = 5; k <= 8; ++k) MAXP = std::max(MAXP, e.NORD(k));
    // One point more than the largest side order, less IRED: order 3 with IRED = 1 gives 3 points.
    // The clamp keeps NG within the 10 entries of XG and G.
    const int NG = std::clamp(MAXP + 1 - IRED, 1, 10);
    rt::Arr1<double, 10> XG;
    for (int j = 1; j <= NG; ++j) XG(j) = cint.XG(j, NG);
    rt::Arr2<double, 10, 10> G;
    for (int j = 1; j <= NG; ++j)
        for (int k = 1; k <= NG; ++k) {
            double XP = 0, YP = 0;
            usfnxy_point(e, XYc, XG(j), XG(k), XP, YP, C, CX, CY);
            const double H = elem_services().userfn(NEL, XG(j), XG(k), C.view(), CX.view(), CY.view(), NC);
            // With IGAUSS = 0 the Gauss values themselves are the result; otherwise they wait in
            // G, because VAL is the output of intpgs.
            if (IGAUSS == 0)
                VAL(j, k) = H;
            else
                G(j, k) = H;
        }
    if (IGAUSS == 0) {
        // The values fill VAL(1..NG, 1..NG), so NG - 1 keeps the rule that NOUT + 1 points lie in
        // each direction.
        NOUT = NG - 1;
        return;
    }
    intpgs(std::as_const(XG).view(), std::as_const(G).view(), NG, VAL, NSUB);
}

}  // namespace bostra
