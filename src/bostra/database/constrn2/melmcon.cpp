// melmcon: the element matrix and load of one element for the solvers, on its modified
// degrees of freedom.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Trace switches of melmcon (words of cdbg).
constexpr int kMelmcon1 = 3, kMelmcon2 = 4, kMelmcon3 = 5;

// The view of the block of equations (o, t), starting at its first element.
rt::fmat<double> block(rt::fmat<double> XK, int NDOF, int o, int t) {
    return rt::fmat<double>(&XK((o - 1) * NDOF + 1, (t - 1) * NDOF + 1), XK.ld());
}

// Every block of equations (o, t) with the load of equation o, numbered within the block.
void print_blocks(const gutil::Trace& T, int NEL, int NRQ, int NDOF, rt::fmat<double> XK, rt::fvec<double> RH) {
    for (int o = 1; o <= NRQ; ++o)
        for (int t = 1; t <= NRQ; ++t) {
            const int IVAR1 = (o - 1) * NDOF + 1, IVAR2 = (t - 1) * NDOF + 1;
            T.value("NEL", NEL)
                .value("IVAR1", IVAR1)
                .value("IVAR2", IVAR2)
                .matrix("XK", block(XK, NDOF, o, t), 1, NDOF, 1, NDOF)
                .array("RH", RH.from(IVAR1), 1, NDOF);
        }
}

// On request, solves the block of equation 1 with its load (a copy in WK and WV) and prints
// the solution through T.
void trial_solve(const gutil::Trace& T, std::string_view question, int NDOF, rt::fmat<double> XK, rt::fvec<double> RH,
                 rt::fmat<double> WK, rt::fvec<double> WV) {
    rt::term_write(rt::fmt::free(question));
    int IWS = 0;
    ffld::readi("IWS", IWS);
    if (IWS != 1) return;
    for (int j = 1; j <= NDOF; ++j) {
        for (int i = 1; i <= NDOF; ++i) WK(i, j) = XK(i, j);
        WV(j) = RH(j);
    }
    rt::Arr1<int, kMaxElementDofs> IPVT;
    int INFO = 0;
    linalg::decomp(NDOF, WK, IPVT, INFO);
    if (INFO != 0) {
        rt::term_write(rt::fmt::free("SINGULAR ELEMENT MATRIX, INFO =", INFO));
        return;
    }
    rt::Arr1<double, kMaxElementDofs> XSOL;
    linalg::gauss2(NDOF, rt::fmat<const double>(WK.data(), WK.ld()), IPVT, WV, XSOL);
    T.array("XSOL", XSOL.view(), 1, NDOF);
}

}  // namespace

void melmcon(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NRDIM, rt::fmat<double> XK,
             rt::fvec<double> RH, int NDIM, rt::fmat<double> WK, rt::fvec<double> WV) {
    // The current element: its vectors of both solutions.
    cpreso.NEL = NEL;
    for (int k = 1; k <= kMaxEquations; ++k) {
        solelm(NEL, cpreso.NDOF, cpreso.LOC, cpreso.UELOLD.view().col(k), UOLD.col(k));
        solelm(NEL, cpreso.NDOF, cpreso.LOC, cpreso.uelnew.view().col(k), UNEW.col(k));
    }
    const int NDOF = cpreso.NDOF;

    int ICASE = 0, NCW1 = 0, NCW2 = 0, NFR = 0, NC1 = 0, NC2 = 0;
    rt::Arr1<int, 2> J00;
    rt::Arr1<int, kMaxElementDofs> NFREE;
    rt::Arr1<int, 8> NWIN1, NWIN2;
    rt::Arr1<int, 9> NICKS, IDGS;
    infelm(NEL, ICASE, J00, NCW1, NCW2, NFREE, NFR, NWIN1, NC1, NWIN2, NC2, NICKS, IDGS);
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());

    celsize.H = 0.0;
    for (int k = 1; k <= 4; ++k) {
        const int k1 = k % 4 + 1;
        celsize.H = std::max(celsize.H, std::hypot(XNOD(1, k1) - XNOD(1, k), XNOD(2, k1) - XNOD(2, k)));
    }

    // The element library's matrix and load for the element's own degrees of freedom.
    const int NRQ = ceqsys.NREQNS;
    auto& lib = elem_services();
    lib.melem(NEL, IDGS, NDOF, std::as_const(XNOD).view(), NRDIM, XK, RH);
    if (const auto t = gutil::Trace::word(kMelmcon1, "MELMCON", NEL)) print_blocks(t, NEL, NRQ, NDOF, XK, RH);
    lib.bcelem(NEL, IDGS, NDOF, std::as_const(XNOD).view(), NRDIM, XK, RH);
    if (const auto t = gutil::Trace::word(kMelmcon2, "MELMCON", NEL)) {
        print_blocks(t, NEL, NRQ, NDOF, XK, RH);
        trial_solve(t, "SOLVE BEFORE ELMCON , IWS=0/1 ?", NDOF, XK, RH, WK, WV);
    }

    // Condensation of every block; each equation's load once, with its diagonal block.
    if (ICASE != 0) {
        std::array<double, kMaxElementDofs> scratch{};
        for (int o = 1; o <= NRQ; ++o)
            for (int t = 1; t <= NRQ; ++t) {
                rt::fvec<double> R = o == t ? RH.from((o - 1) * NDOF + 1) : rt::fvec<double>(scratch.data(), NDOF);
                auto condense = ICASE > 2 ? elmcon2 : elmcon;
                condense(NEL, NDOF, NRDIM, block(XK, NDOF, o, t), R, NDIM, WK, WV, ICASE, J00, NCW1, NCW2, NFREE, NFR,
                         NWIN1, NC1, NWIN2, NC2);
            }
    }
    if (const auto t = gutil::Trace::word(kMelmcon3, "MELMCON", NEL)) {
        print_blocks(t, NEL, NRQ, NDOF, XK, RH);
        trial_solve(t, "SOLVE AFTER ELMCON , IWS=0/1 ?", NDOF, XK, RH, WK, WV);
    }
}

}  // namespace bostra
