// inddir: second derivatives along the element's two directions of fields given by their
// projected gradients.
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/indicator_element.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// t' G t for the gradient matrix G = [[G11, G12], [G21, G22]] and the unit vector t.
double inddir_form(double G11, double G12, double G21, double G22, const double t[2]) {
    // The off-diagonal entries enter only as their sum, so G need not be symmetric. For G = [[2,
    // 1], [3, 4]] and t = (0.6, 0.8) the result is 0.72 + 1.92 + 2.56 = 5.2.
    return G11 * t[0] * t[0] + (G12 + G21) * t[0] * t[1] + G22 * t[1] * t[1];
}

}  // namespace

void inddir(int NEL, rt::fvec<double> ERR1, rt::fvec<double> ERR2, rt::fmat<const double> U) {
    if (!cindrun.INDDIR_ASKED) {
        // The flag is set before the answer is read, so later calls go straight to the computation
        // until cindrun is reset.
        cindrun.INDDIR_ASKED = true;
        rt::term_write(rt::fmt::free("DIRIND BASED ON 1/2 DERIVATIVES, IWS=1/2 ?"));
        int IWS = 0;
        ffld::readi("IWS", IWS);
    }
    const gutil::Trace t(gutil::routine<"inddir">, "INDICAT", NEL);
    IndicatorElement E;
    indicator_element(NEL, E);
    cpreso.NEL = NEL;
    indicator_gather(NEL, U, 4, cpreso.UELOLD.view(), cpreso.NDOF, cpreso.LOC.view());
    t.value("NEL", NEL)
        .matrix("XY", std::as_const(E.XNOD).view(), 1, 2, 1, 9)
        .matrix("UELOLD", std::as_const(cpreso.UELOLD).view(), 1, cpreso.NDOF, 1, 4)
        .array("IDEGR", E.NORD.view())
        .value("NINT", E.NINT);
    // All four words are cleared because the loop accumulates into words 1 and 2; ERR1 and ERR2
    // must therefore hold at least four entries.
    for (int k = 1; k <= 4; ++k) ERR1(k) = ERR2(k) = 0;
    for (int i = 1; i <= E.NINT; ++i)
        for (int j = 1; j <= E.NINT; ++j) {
            IndicatorPoint P;
            indicator_point(E, indicator_abscissa(E, i), indicator_abscissa(E, j), P);
            rt::Arr1<double, 4> C, CX, CY;
            indicator_state(P, cpreso.NDOF, std::as_const(cpreso.UELOLD).view(), C.view(), CX.view(), CY.view());
            const double w = P.DET * indicator_weight(E, i, j);
            // Columns 1 and 2 of U are the x and y parts of one field's gradient, so their
            // derivatives form its second-derivative matrix, one row per column of U. Columns 3
            // and 4 do the same for the second field.
            const double a1 = inddir_form(CX(1), CY(1), CX(2), CY(2), P.T1);
            const double b1 = inddir_form(CX(1), CY(1), CX(2), CY(2), P.T2);
            const double a2 = inddir_form(CX(3), CY(3), CX(4), CY(4), P.T1);
            const double b2 = inddir_form(CX(3), CY(3), CX(4), CY(4), P.T2);
            // Squaring at each point before summing keeps curvatures of opposite sign from
            // cancelling.
            ERR1(1) += a1 * a1 * w;
            ERR2(1) += b1 * b1 * w;
            ERR1(2) += a2 * a2 * w;
            ERR2(2) += b2 * b2 * w;
            t.array("CVECTNEW", C.view()).array("CVECTXOL", CX.view()).array("CVECTYOL", CY.view());
        }
    // h1 and h2 are already squares, so the products below are fourth powers: H1 = 0.5 gives h1 =
    // 0.25 and a factor of 0.0625. No root is taken, so the results stay squared quantities,
    // unlike those of errind and errindxy.
    const double h1 = E.H1 * E.H1, h2 = E.H2 * E.H2;
    for (int k = 1; k <= 2; ++k) {
        ERR1(k) *= h1 * h1;
        ERR2(k) *= h2 * h2;
    }
    t.value("H1", E.H1).value("H2", E.H2).array("ERR1", ERR1).array("ERR2", ERR2);
}

}  // namespace bostra
