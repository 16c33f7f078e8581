// split1: a mid-side node split with its side: the node becomes the vertex in the middle and
// two new mid-side nodes of the same order take the halves.
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

constexpr std::string_view kNoDof = "ERROR IN SPLIT1! NO NEXT NEW DOF AVALAIBLE";

// The values of the split for the four components of U: the middle vertex UM(k) and the n
// values of each half, V1(., k) and V2(., k).
struct Split {
    rt::Arr1<double, 4> UM;
    rt::Arr2<double, 10, 4> V1, V2;
};

void split_values(int NOD, int n, int NOD1, int NOD2, rt::fmat<double> U, Split& s) {
    for (int k = 1; k <= 4; ++k)
        elem_services().user5(NOD, n, NOD1, NOD2, s.UM(k), rt::fvec<double>(&s.V1(1, k), 10),
                              rt::fvec<double>(&s.V2(1, k), 10), chains::column(U, k));
}

// n locations from L on (the first of them L itself) get the values V of U1 (and W of U2 when
// BOTH); returns the link after the last of them, which is cut.
int fill(int L, int n, const rt::Arr2<double, 10, 4>& V, rt::fmat<double> U1, const rt::Arr2<double, 10, 4>& W,
         rt::fmat<double> U2, bool BOTH) {
    int last = L;
    for (int i = 1; i <= n; ++i) {
        if (last == 0) dbase_error("SPLIT1", kNoDof);
        for (int k = 1; k <= 4; ++k) {
            U1(last, k) = V(i, k);
            if (BOTH) U2(last, k) = W(i, k);
        }
        if (i < n) last = cnu.NU(last);
    }
    if (last == 0) dbase_error("SPLIT1", kNoDof);
    const int next = cnu.NU(last);
    cnu.NU(last) = 0;
    return next;
}

}  // namespace

std::array<NodePlace, 2> side_halves(const NodePlace& FIRST, const NodePlace& MIDDLE, const NodePlace& SECOND) {
    std::array<NodePlace, 2> H{};
    for (std::size_t i = 0; i < 2; ++i) {
        const double x = MIDDLE[i];
        const double l = 0.5 * (FIRST[i] + SECOND[i]) - x;
        const double m = 0.5 * (SECOND[i] - FIRST[i]);
        H[0][i] = x + 0.25 * l - 0.5 * m;
        H[1][i] = x + 0.25 * l + 0.5 * m;
    }
    return H;
}

void split1(int NOD, int NOD1, int NOD2, int& NODOF, int& NODOF1, int& NODOF2, rt::fmat<double> U1,
            rt::fmat<double> U2, int /*ICOLU*/) {
    const gutil::Trace trace(gutil::routine<"split1">, "SPLIT1");
    int n = 0, L = 0;
    ndofr(NOD, n, L);

    const int N1 = cpoint.NPNOD;
    if (N1 == 0) dbase_error("SPLIT1", "ERROR IN SPLIT1! NO NEXT NEW NODE AVALAIBLE");
    const int N2 = cnode.NADRES(N1);
    if (N2 == 0) dbase_error("SPLIT1", "ERROR IN SPLIT1! NO NEXT NEW NODE AVALAIBLE");
    cpoint.NPNOD = cnode.NADRES(N2);
    cdata.NRNODE += 2;
    cdata.nrdof += n + 1;

    const int b = cside.ISIDE;
    if (b >= 1 && b <= kMaxCurves + 1 && cgeomtyp.IBCURV(b) != 0) {
        gcoord(NOD1, NOD, N1);
        gcoord(NOD, NOD2, N2);
    } else {
        auto at = [](int n) { return NodePlace{cnode.XNODE(1, n), cnode.XNODE(2, n)}; };
        const auto H = side_halves(at(NOD1), at(NOD), at(NOD2));
        for (int i = 1; i <= 2; ++i) {
            cnode.XNODE(i, N1) = H[0][static_cast<std::size_t>(i - 1)];
            cnode.XNODE(i, N2) = H[1][static_cast<std::size_t>(i - 1)];
        }
    }

    Split s1, s2;
    split_values(NOD, n, NOD1, NOD2, U1, s1);
    const bool both = cdec.IDEC == 1;
    if (both) split_values(NOD, n, NOD1, NOD2, U2, s2);

    // NOD's chain, followed by the free list: its first location stays with NOD as the middle
    // vertex, the next n go to N1, the n after them to N2.
    cnu.NU(L) = cpoint.NPDOF;
    const int first = cnode.NADRES(NOD);
    for (int k = 1; k <= 4; ++k) {
        U1(first, k) = s1.UM(k);
        if (both) U2(first, k) = s2.UM(k);
    }
    cnode.NADRES(N1) = cnu.NU(first);
    cnu.NU(first) = 0;
    cnode.NADRES(N2) = fill(cnode.NADRES(N1), n, s1.V1, U1, s2.V1, U2, both);
    cpoint.NPDOF = fill(cnode.NADRES(N2), n, s1.V2, U1, s2.V2, U2, both);

    NODOF = 100 * NOD + 1;
    NODOF1 = 100 * N1 + n + 1;
    NODOF2 = 100 * N2 + n + 1;

    trace.value("NOD", NOD)
        .value("NOD1", NOD1)
        .value("NOD2", NOD2)
        .value("N", n)
        .value("NODOF", NODOF)
        .value("NODOF1", NODOF1)
        .value("NODOF2", NODOF2);
}

}  // namespace bostra
