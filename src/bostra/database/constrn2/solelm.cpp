// solelm: an element's vector from a global solution: the values of its modified nodes along
// their degree-of-freedom chains, expressed on the element's own degrees of freedom.
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// UE(C(p)) += y(C(q)) RRR(q, p, IT) for every pair of the wall's positions C(1..NC), after the
// hanging vertex has taken half of the anchor's value.
void wall(rt::fvec<double> UE, const std::array<double, kMaxElementDofs + 1>& y, int J, int H,
          rt::fvec<const int> NWIN, int NC) {
    const int IT = IT0(J, H);
    UE(J) = y[static_cast<std::size_t>(J)];
    UE(H) = 0.5 * y[static_cast<std::size_t>(J)];
    for (int p = 1; p <= NC; ++p)
        for (int q = 1; q <= NC; ++q) UE(NWIN(p)) += y[static_cast<std::size_t>(NWIN(q))] * crrr.RRR(q, p, IT);
}

}  // namespace

void solelm(int NEL, int& NDOF, rt::fvec<int> LOC, rt::fvec<double> UE, rt::fvec<const double> U) {
    const gutil::Trace trace(gutil::routine<"solelm">, "SOLELM", NEL);

    int ICASE = 0, NCW1 = 0, NCW2 = 0, NFR = 0, NC1 = 0, NC2 = 0;
    rt::Arr1<int, 2> J00;
    rt::Arr1<int, kMaxElementDofs> NFREE;
    rt::Arr1<int, 8> NWIN1, NWIN2;
    rt::Arr1<int, 9> NICKS, IDGS, LNODE;
    infelm(NEL, ICASE, J00, NCW1, NCW2, NFREE, NFR, NWIN1, NC1, NWIN2, NC2, NICKS, IDGS);
    for (int k = 1; k <= 9; ++k) {
        LNODE(k) = NICKS(k) / 100;
        LOC(k) = NICKS(k) - 100 * LNODE(k);
    }

    // The modified nodes' values, node by node along their chains.
    std::array<double, kMaxElementDofs + 1> y{};
    int pos = 0;
    for (int k = 1; k <= 9; ++k) {
        if (LOC(k) == 0) continue;
        int L = cnode.NADRES(LNODE(k));
        for (int l = 1; l <= LOC(k); ++l) {
            if (L < 1 || pos >= kMaxElementDofs) dbase_error("SOLELM", "DEGREE-OF-FREEDOM CHAIN TOO SHORT");
            y[static_cast<std::size_t>(++pos)] = U(L);
            L = cnu.NU(L);
        }
    }
    NDOF = 4;
    for (int k = 5; k <= 9; ++k) NDOF += LOC(k);

    if (ICASE == 0) {
        for (int i = 1; i <= NDOF; ++i) UE(i) = y[static_cast<std::size_t>(i)];
        trace.line(" NO CONSTRAINTS...");
    } else {
        for (int i = 1; i <= NDOF; ++i) UE(i) = 0.0;
        for (int f = 1; f <= NFR; ++f) UE(NFREE(f)) = y[static_cast<std::size_t>(NFREE(f))];
        wall(UE, y, J00(1), NCW1, NWIN1, NC1);
        if (ICASE != 1) wall(UE, y, J00(2), NCW2, NWIN2, NC2);
    }

    trace.array("LNODE", LNODE.view())
        .array("LOC", LOC, 1, 9)
        .value("NDOFUE", NDOF)
        .array("UE", UE, 1, NDOF)
        .stop();
}

}  // namespace bostra
