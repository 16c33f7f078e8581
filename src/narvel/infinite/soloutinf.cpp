// soloutinf and soleinf: the stored solution of the ring of infinite elements.
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// Keeps the solution coefficients of the infinite elements in the shared table zinfelm.ZINFSOL,
// one column per ring position. soloutinf writes a column and soleinf copies it back, so an
// element has to be stored before its values are read. Both take the length from counts and the
// column from the element number.
struct Counts {
    int nrdofp = 0, nrdofE = 0;
};

Counts counts(int NEL) {
    rt::Arr1<int, 2> NOD1;
    rt::Arr1<int, 3> NOD2, NDOF2E, NDOF2P;
    int NVERT = 0, NMSID = 0, NOD3 = 0, NDOF3E = 0, NDOF3P = 0;
    Counts c;
    logicinfem(NEL, NOD1.view(), NVERT, NOD2.view(), NDOF2E.view(), NDOF2P.view(), NMSID, NOD3, NDOF3E, NDOF3P,
               c.nrdofp, c.nrdofE);
    return c;
}

// The column of the ring position of key NEL (the walk of row 5, as infelnum).
int column(int NEL) { return infelnum(NEL); }

}  // namespace

void soloutinf(int NEL, int NDOF, rt::fvec<const std::complex<double>> ZELE) {
    const gutil::Trace trace(gutil::routine<"soloutinf">, "SOLOUTIF");
    trace.value("NEL", NEL).value("NDOF", NDOF).array("ZELE", ZELE, 1, NDOF);
    const Counts c = counts(NEL);
    const int infel = column(NEL);
    // NDOF must cover both kinds together: counts of 4 and 6 require NDOF = 10.
    if (c.nrdofp + c.nrdofE != NDOF)
        rt::fail_run(rt::fmt::free("SOLOUTINF: nrdofall/=ndof", c.nrdofp, c.nrdofE, NDOF, NEL, infel));
    // Tested before the copy, which would otherwise run past the rows of the column.
    if (NDOF > kZinfRows)
        rt::fail_run(rt::fmt::free("SOLOUTINF: INFINITE ELEMENT", NEL, " HAS", NDOF, " DOFS, MORE THAN", kZinfRows));
    for (int k = 1; k <= NDOF; ++k) zinfelm.ZINFSOL(k, infel) = ZELE(k);
    if (NDOF > 0) trace.array("ZINFSOL", zinfelm.ZINFSOL.view().col(infel), 1, NDOF).stop();
}

void soleinf(int NEL, rt::fvec<std::complex<double>> ZSOL, int& NRDOFE) {
    const gutil::Trace trace(gutil::routine<"soleinf">, "SOLEINF");
    const Counts c = counts(NEL);
    const int infel = column(NEL);
    const int n = c.nrdofE + c.nrdofp;
    if (n > kZinfRows)
        rt::fail_run(rt::fmt::free("SOLEINF: INFINITE ELEMENT", NEL, " HAS", n, " DOFS, MORE THAN", kZinfRows));
    for (int k = 1; k <= n; ++k) ZSOL(k) = zinfelm.ZINFSOL(k, infel);
    // NRDOFE reports only part of what was copied: with nrdofE = 6 and nrdofp = 4, ZSOL receives
    // ten values and NRDOFE is 6, so the caller must size ZSOL for the sum.
    NRDOFE = c.nrdofE;
    trace.value("NEL", NEL).value("nrdofe", c.nrdofE).value("nrdofp", c.nrdofp);
    if (n > 0) trace.array("ZSOL", ZSOL, 1, n).stop();
}

}  // namespace narvel
