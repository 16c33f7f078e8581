// checkun, unrefi, unrefixy, unbrea, clust1, clust2: unrefinement under the 1-irregularity rule.
#include <algorithm>
#include <array>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/breaking.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void say(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

int row_of(int NEL) {
    int R = 0;
    findno(NEL, R);
    return R;
}

int first_born(int NEL) {
    int NFS = 0;
    findfs(NEL, NFS);
    return NFS;
}

// The order part of a nickname: 0 no node, negative a constrained mark.
int order_of(int nick) { return nick > 0 ? nick % 100 : nick; }
int node_of(int nick) { return nick > 0 ? nick / 100 : 0; }

int levx(int NEL) {
    int LX = 0, LY = 0, A = 0;
    findlvxy(NEL, LX, LY, A);
    return LX;
}

int levy(int NEL) {
    int LX = 0, LY = 0, A = 0;
    findlvxy(NEL, LX, LY, A);
    return LY;
}

// The sides of the father that a cut of type IXY halves, in the order of the work.
std::array<int, 2> cut_sides(int IXY) { return IXY == 1 ? std::array<int, 2>{2, 4} : std::array<int, 2>{1, 3}; }

// The vertex of son 1 in the middle of the cut side ISIDE.
int middle_vertex(int IXY, int ISIDE) {
    if (IXY == 1) return ISIDE == 2 ? 3 : 4;
    return ISIDE == 1 ? 2 : 3;
}

// Whether the two sons in rows R1 and R2 have interior nodes: their merge is not supported.
bool sons_with_interiors(int R1, int R2) { return celem.nick(9, R1) != 0 || celem.nick(9, R2) != 0; }

// A son with two neighbours across a side that its father's cut halved: merging would put
// the father beside elements two levels smaller. NEXELE := the refined element beside it.
bool smaller_beside_son(int SON, int IXY, int& NEXELE) {
    rt::Arr1<int, 8> NEIG;
    neigbr(SON, NEIG);
    for (int s : cut_sides(IXY)) {
        if (NEIG(s + 4) == 0) continue;
        int F = 0, S = 0;
        faminf(NEIG(s), F, S);
        NEXELE = ctree.family(1, F);
        return true;
    }
    return false;
}

// Whether family F is one of the two cuts of type 2 of an isotropic refinement: its father is
// a son of a cut of type 1 whose other son is cut by type 2 as well. Such a family is removed
// only with its father's family (checkun code 1).
bool isotropic_part(int F) {
    const int NEL = ctree.family(1, F);
    if (ctree.family(4, F) != 2 || NEL <= cdata.nrelin) return false;
    int FF = 0, SF = 0;
    faminf(NEL, FF, SF);
    if (ctree.family(4, FF) != 1) return false;
    const int B = first_born(SF == 1 ? NEL + 1 : NEL - 1);
    if (B == 0) return false;
    int FB = 0, SB = 0;
    faminf(B, FB, SB);
    return ctree.family(4, FB) == 2;
}

// Whether a merge would leave a neighbour Q of SON, across one of the SIDES that the merge
// makes whole, with the merged element (of levels LX, LY) as a larger neighbour across a side
// that Q's own cut does not halve: Q's family could then never be removed (checkun refuses a
// son beside a larger neighbour there), nor the merged element's family while Q is there. Q's
// family goes first.
template <std::size_t N>
bool holds_back(int SON, const std::array<int, N>& SIDES, int LX, int LY) {
    rt::Arr1<int, 8> NEIG;
    neigbr(SON, NEIG);
    for (int s : SIDES) {
        for (int k : {s, s + 4}) {
            const int Q = NEIG(k);
            if (Q <= cdata.nrelin) continue;
            int F = 0, S = 0, JS = 0, QX = 0, QY = 0, A = 0;
            faminf(Q, F, S);
            const int typeq = ctree.family(4, F);
            if (isotropic_part(F)) continue;  // removed with its father's family, which allows it
            findsn(SON, NEIG, k, JS);
            const bool uncut = typeq == 1 ? (JS == 1 || JS == 3) : (JS == 2 || JS == 4);
            if (!uncut) continue;
            findlvxy(Q, QX, QY, A);
            if (typeq == 1 ? QX > LX : QY > LY) return true;
        }
    }
    return false;
}

// The same for son SON of a family of type IXY merged into its father.
bool holds_back(int SON, int IXY) {
    int LX = 0, LY = 0, A = 0;
    findlvxy(SON, LX, LY, A);
    if (IXY == 1)
        LY -= 1;
    else
        LX -= 1;
    return holds_back(SON, cut_sides(IXY), LX, LY);
}

}  // namespace

void checkun(int IFAM, int& IRES, int& NEL, rt::fvec<int> LIST) {
    IRES = 0;
    if (IFAM < 1 || IFAM > kMaxTre || ctree.family(1, IFAM) == 0) {
        IRES = -1;
        return;
    }
    NEL = ctree.family(1, IFAM);
    const int nrelin = cdata.nrelin;
    const int S1 = nrelin + 2 * IFAM - 1, S2 = S1 + 1;
    const bool sons_active = ctree.family(2, IFAM) == 0 && ctree.family(3, IFAM) == 0;
    rt::Arr1<int, 8> N1, N2;

    if (ctree.family(4, IFAM) == 2) {
        // Left and right sons.
        if (!sons_active) return;
        // Half of an isotropic refinement: removed with its father's family (code 1). A cut
        // of type 2 under a cut of type 1 whose other son is not cut the same way stands alone.
        if (isotropic_part(IFAM)) return;
        if (sons_with_interiors(row_of(S1), row_of(S2))) return;
        neigbr(S1, N1);
        neigbr(S2, N2);
        if (N1(5) != 0 || N1(7) != 0 || N2(5) != 0 || N2(7) != 0) return;
        for (int s : {3, 1}) {
            if (N1(s) != 0 && (N2(s) == 0 || levy(N1(s)) != levy(N2(s)))) return;
        }
        if (NEL > nrelin) {
            if (N1(4) != 0 && levy(N1(4)) < levy(S1)) return;
            if (N2(2) != 0 && levy(N2(2)) < levy(S2)) return;
        }
        if (holds_back(S1, 2) || holds_back(S2, 2)) return;
        IRES = 3;
        LIST(1) = S1;
        LIST(2) = S2;
        return;
    }

    if (sons_active) {
        // Lower and upper sons.
        if (sons_with_interiors(row_of(S1), row_of(S2))) return;
        neigbr(S1, N1);
        neigbr(S2, N2);
        if (N1(6) != 0 || N1(8) != 0 || N2(6) != 0 || N2(8) != 0) return;
        for (int s : {4, 2}) {
            if (N1(s) != 0 && (N2(s) == 0 || levx(N1(s)) != levx(N2(s)))) return;
        }
        if (N1(1) != 0 && levx(N1(1)) < levx(S1)) return;
        if (N2(3) != 0 && levx(N2(3)) < levx(S2)) return;
        if (holds_back(S1, 1) || holds_back(S2, 1)) return;
        IRES = 2;
        LIST(1) = S1;
        LIST(2) = S2;
        return;
    }

    // A refined son: both sons must be cut by type 2 into unrefined grandsons.
    std::array<int, 2> G{};
    for (int k = 0; k < 2; ++k) {
        const int son = S1 + k;
        const int g = first_born(son);
        if (g == 0) return;
        int F = 0, S = 0;
        faminf(g, F, S);
        if (ctree.family(4, F) != 2 || ctree.family(2, F) != 0 || ctree.family(3, F) != 0) return;
        if (sons_with_interiors(row_of(g), row_of(g + 1))) return;
        G[static_cast<std::size_t>(k)] = g;
    }
    const int N11 = G[0], N12 = N11 + 1, N21 = G[1], N22 = N21 + 1;
    rt::Arr1<int, 8> A11, A12, A21, A22;
    neigbr(N11, A11);
    neigbr(N12, A12);
    neigbr(N21, A21);
    neigbr(N22, A22);
    if (A11(7) != 0 || A11(8) != 0 || A21(5) != 0 || A21(8) != 0) return;
    if (A11(4) != 0 && (A21(4) == 0 || levx(A11(4)) != levx(A21(4)))) return;
    if (A12(7) != 0 || A12(6) != 0 || A22(5) != 0 || A22(6) != 0) return;
    if (A12(2) != 0 && (A22(2) == 0 || levx(A12(2)) != levx(A22(2)))) return;
    if (A11(1) != 0 && (A12(1) == 0 || levy(A11(1)) != levy(A12(1)))) return;
    if (A21(3) != 0 && (A22(3) == 0 || levy(A21(3)) != levy(A22(3)))) return;
    // The outer sides of each grandson, made whole by the merge into the father.
    const std::array<std::array<int, 2>, 4> outer = {{{1, 4}, {1, 2}, {3, 4}, {2, 3}}};
    const std::array<int, 4> GS = {N11, N12, N21, N22};
    for (std::size_t k = 0; k < 4; ++k) {
        int LX = 0, LY = 0, A = 0;
        findlvxy(GS[k], LX, LY, A);
        if (holds_back(GS[k], outer[k], LX - 1, LY - 1)) return;
    }
    IRES = 1;
    LIST(1) = N11;
    LIST(2) = N12;
    LIST(3) = N21;
    LIST(4) = N22;
}

void unrefi(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    rt::term_write(rt::fmt::free("UNREFI: NEL = ", NEL));
    // The lists are traced for this element too (switch -NEL), the merges only for every element.
    const gutil::Trace trace_lists(gutil::routine<"unrefi">, "UNREFI", NEL);
    const gutil::Trace trace(gutil::routine<"unrefi">, "UNREFI");

    const int NFSON1 = first_born(NEL);
    const int NFSON2 = NFSON1 + 1;
    const int NFSON11 = NFSON1 != 0 ? first_born(NFSON1) : 0;
    const int NFSON21 = NFSON1 != 0 ? first_born(NFSON2) : 0;
    const int NFSON12 = NFSON11 + 1, NFSON22 = NFSON21 + 1;
    IER = kUnrefOrdersChanged;
    // Not an isotropic refinement at all: nothing to do.
    if (NFSON1 == 0 || NFSON11 == 0 || NFSON21 == 0) return;

    std::array<rt::Arr1<int, 8>, 4> NG;
    const std::array<int, 4> GS = {NFSON11, NFSON12, NFSON21, NFSON22};
    for (std::size_t k = 0; k < 4; ++k) neigbr(GS[k], NG[k]);
    auto& NEIG11 = NG[0];
    auto& NEIG12 = NG[1];
    auto& NEIG21 = NG[2];
    auto& NEIG22 = NG[3];
    if (trace_lists) {
        static constexpr std::string_view kSons[4] = {"NFSON11", "NFSON12", "NFSON21", "NFSON22"};
        static constexpr std::string_view kLists[4] = {"NEIG11", "NEIG12", "NEIG21", "NEIG22"};
        trace_lists.value("NFSON1", NFSON1).value("NFSON2", NFSON2);
        for (std::size_t k = 0; k < 4; ++k) trace_lists.value(kSons[k], GS[k]).array(kLists[k], NG[k].view());
    }
    for (const auto& N : NG)
        for (int k = 5; k <= 8; ++k)
            if (N(k) != 0) return;

    // The outer neighbours along each side of the father must be of one level.
    struct Pair {
        int a, b;
        bool y;
        std::string_view l1, l2;
    };
    const Pair pairs[4] = {{NEIG11(1), NEIG12(1), true, "LEVY1", "LEVY2"},
                           {NEIG12(2), NEIG22(2), false, "LEVX1", "LEVX2"},
                           {NEIG21(3), NEIG22(3), true, "LEVY1", "LEVY2"},
                           {NEIG21(4), NEIG11(4), false, "LEVX1", "LEVX2"}};
    for (const Pair& p : pairs) {
        if (p.a == 0) continue;
        const int l1 = p.y ? levy(p.a) : levx(p.a);
        const int l2 = p.b == 0 ? -1 : p.y ? levy(p.b) : levx(p.b);
        trace_lists.value(p.l1, l1).value(p.l2, l2);
        if (l1 != l2) return;
    }

    // Pairs with interior nodes of one order cannot be merged: refused before anything changes
    // (pairs of different orders are refused by unrefixy).
    for (int son : {NFSON1, NFSON2}) {
        const int g = first_born(son);
        int F = 0, S = 0;
        faminf(g, F, S);
        if (ctree.family(2, F) != 0 || ctree.family(3, F) != 0) continue;  // unrefixy refuses a refined grandson
        const int o1 = order_of(celem.nick(9, row_of(g))), o2 = order_of(celem.nick(9, row_of(g + 1)));
        if (o1 == o2 && o1 != 0) {
            IER = kUnrefInterior;
            NEXELE = son;
            return;
        }
    }

    auto report = [&](std::string_view heading) {
        if (!trace) return;
        say(heading);
        trace.value("IER", IER).value("NEXELE", NEXELE);
    };
    unrefixy(NFSON1, IER, NEXELE, UOLD, UNEW, LDIM);
    report("AFTER UNREFINING NFSON1...");
    if (IER < 0) return;
    unrefixy(NFSON2, IER, NEXELE, UOLD, UNEW, LDIM);
    report("AFTER UNREFINING NFSON2...");
    if (IER < 0) {
        rt::term_write(rt::fmt::free("ILLEGEL UNREFINEMENT 1, IER=", IER));
        ffld::pause_();
        return;
    }
    unrefixy(NEL, IER, NEXELE, UOLD, UNEW, LDIM);
    if (IER < 0) {
        rt::term_write(rt::fmt::free("ILLEGAL UNREFINEMENT 2, IER=", IER));
        ffld::pause_();
        return;
    }
    report("AFTER UNREFINING NEL...");
}

void unrefixy(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const gutil::Trace trace(gutil::routine<"unrefixy">, "UNREFIXY", NEL);
    IER = 0;
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);
    for (int k = 1; k <= 8; ++k) {
        if (NEIG(k) != 0 && first_born(NEIG(k)) != 0) {
            IER = kUnrefNeighbour;
            NEXELE = NEIG(k);
            return;
        }
    }
    const int NFS = first_born(NEL);
    if (NFS == 0) {
        // An active element has no sons to merge.
        IER = kUnrefSon;
        NEXELE = NEL;
        return;
    }
    int F = 0, S = 0;
    faminf(NFS, F, S);
    for (int k = 0; k < 2; ++k) {
        if (ctree.family(2 + k, F) != 0) {
            IER = kUnrefSon;
            NEXELE = NFS + k;
            return;
        }
    }
    const int IXY = ctree.family(4, F);
    for (int son : {NFS, NFS + 1})
        if (smaller_beside_son(son, IXY, NEXELE)) {
            IER = kUnrefNeighbour;
            return;
        }

    const int R1 = row_of(NFS), R2 = cdata.nrelin + F;
    const int LO1 = order_of(celem.nick(9, R1)), LO2 = order_of(celem.nick(9, R2));
    const int cut = IXY == 1 ? 7 : 6;
    const int N3 = node_of(celem.nick(cut, R1)), LO3 = order_of(celem.nick(cut, R1));
    if (trace) {
        say("NICKNAMES OF 1 SON:");
        trace.matrix("NICK", celem.nick.view(), 1, 9, R1, R1);
        say("NICKNAMES OF 2 SON:");
        trace.matrix("NICK", celem.nick.view(), 1, 9, R2, R2);
        trace.value("IXY", IXY).value("LO1", LO1).value("LO2", LO2).value("LO3", LO3);
    }
    if (LO1 != LO2) {
        say("UNREFIXY: IER=-3 CASE...");
        IER = kUnrefOrders;
        NEXELE = NEL;
        return;
    }
    if (LO1 != 0) {
        IER = kUnrefInterior;
        NEXELE = NEL;
        return;
    }

    // The cut line's node goes: the father gets no interior node.
    if (LO3 != 0) {
        delete_(N3);
        IER = kUnrefOrdersChanged;
    }

    // The two halves of each cut side to one order.
    const std::array<int, 2> sides = cut_sides(IXY);
    rt::Arr1<int, 8> BC1, BC2;
    decod2(NFS, 4, BC1);
    decod2(NFS + 1, 4, BC2);
    for (int ISIDE : sides) {
        const int L1 = order_of(celem.nick(ISIDE + 4, R1)), L2 = order_of(celem.nick(ISIDE + 4, R2));
        if (L1 == L2) continue;
        IER = kUnrefOrdersChanged;
        const int LM = std::max(L1, L2);
        const int rows[2] = {R1, R2};
        const int orders[2] = {L1, L2};
        for (int k = 0; k < 2; ++k) {
            if (orders[k] >= LM) continue;
            int& nick = celem.nick(ISIDE + 4, rows[k]);
            if (orders[k] != 0) {
                const int node = node_of(nick);
                modnod(node, LM, 1, nick, UOLD, UNEW, LDIM);
                nick = 100 * node + LM;
            } else {
                cside.ISIDE = (k == 0 ? BC1 : BC2)(ISIDE + 4);
                rt::Arr1<int, 9> LN;
                for (int j = 1; j <= 9; ++j) LN(j) = node_of(celem.nick(j, rows[k]));
                breaking::new_side_node(NFS + k, LN, ISIDE, LM, nick, UOLD, UNEW, LDIM);
            }
        }
    }

    rt::Arr1<int, 8> NS1;
    neigbr(NFS, NS1);
    std::array<int, 2> NSS{};
    for (std::size_t i = 0; i < 2; ++i)
        if (NS1(sides[i]) != 0) findsn(NFS, NS1, sides[i], NSS[i]);
    const std::array<int, 2> NROW = {R1, R2};
    unbrea(NEL, F, NROW, NSS, UOLD, UNEW, LDIM);

    if (trace) {
        for (;;) {
            say("CHECK ANY NICKNAMES YOU WISH, NELP=?");
            int NELP = 0;
            ffld::readi("NELP", NELP);
            if (NELP < 1) break;
            const int R = row_of(NELP);
            trace.value("NROW", R).matrix("NICK", celem.nick.view(), 1, 9, R, R);
        }
    }
}

void unbrea(int NEL, int F, rt::fvec<const int> NROW, rt::fvec<const int> NSS, rt::fmat<double> UOLD,
            rt::fmat<double> UNEW, int LDIM) {
    cdata.NRFAM -= 1;
    cdata.NRELEM -= 1;
    ctree.family(1, F) = 0;
    ctree.family(2, F) = cpoint.NPFAM;
    cpoint.NPFAM = F;
    const int IXY = ctree.family(4, F);
    const int R1 = NROW(1), R2 = NROW(2);

    breaking::set_first_born(NEL, 0);
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);

    std::array<int, 10> NICKF{};
    const std::array<int, 3> from1 = IXY == 1 ? std::array<int, 3>{1, 2, 5} : std::array<int, 3>{1, 4, 8};
    const std::array<int, 3> from2 = IXY == 1 ? std::array<int, 3>{3, 4, 7} : std::array<int, 3>{2, 3, 6};
    for (int j : from1) NICKF[static_cast<std::size_t>(j)] = celem.nick(j, R1);
    for (int j : from2) NICKF[static_cast<std::size_t>(j)] = celem.nick(j, R2);
    clust2(NROW, IXY, NICKF[9]);

    const std::array<int, 2> sides = cut_sides(IXY);
    for (std::size_t i = 0; i < 2; ++i) {
        const int ISIDE = sides[i];
        const int NS = NSS(static_cast<int>(i) + 1);
        const int nick1 = celem.nick(ISIDE + 4, R1), nick2 = celem.nick(ISIDE + 4, R2);
        const int N1 = node_of(nick1), LO1 = order_of(nick1), N2 = node_of(nick2), LO2 = order_of(nick2);
        const int NM = node_of(celem.nick(middle_vertex(IXY, ISIDE), R1));
        if (LO1 != LO2) rt::fail_run("ERROR IN UNBREA: LO1.NE.LO2 - STOP");
        int& out = NICKF[static_cast<std::size_t>(ISIDE + 4)];
        // Son 1 holds the half at the side's first end in the element's axis direction.
        auto merge = [&] {
            if (LO1 != 0) {
                clust1(N1, N2, NM, LO1, out, UOLD, UNEW, LDIM);
            } else {
                delete_(NM);
                out = 0;
            }
        };
        if (NEIG(ISIDE + 4) != 0) {
            const int Q1 = row_of(NEIG(ISIDE)), Q2 = row_of(NEIG(ISIDE + 4));
            celem.nick(NS, Q1) = -1;
            celem.nick(NS % 4 + 1, Q2) = -1;
            merge();
            if (LO1 != 0) {
                celem.nick(NS + 4, Q1) = -LO1;
                celem.nick(NS + 4, Q2) = -LO2;
            }
        } else if (NEIG(ISIDE) != 0) {
            out = LO1 != 0 ? celem.nick(NS + 4, row_of(NEIG(ISIDE))) : 0;
        } else {
            merge();
        }
    }
    for (int j = 1; j <= 9; ++j) celem.nick(j, R1) = NICKF[static_cast<std::size_t>(j)];
}

void clust1(int N1, int N2, int NM, int LO, int& NICKOUT, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int /*LDIM*/) {
    const int n = LO - 1;
    const bool both = cdec.IDEC == 1;
    rt::Arr2<double, 10, kMaxEquations> WOLD, WNEW;
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        elem_services().user7(NM, N1, N2, n, rt::fvec<double>(&WOLD(1, k), 10), chains::column(UOLD, k));
        if (both) elem_services().user7(NM, N1, N2, n, rt::fvec<double>(&WNEW(1, k), 10), chains::column(UNEW, k));
    }
    if (n > 1) {
        // The vertex's one location, then n - 1 from the head of the free list.
        const int first = cnode.NADRES(NM);
        cnu.NU(first) = cpoint.NPDOF;
        int L = first;
        for (int i = 2; i <= n; ++i) {
            L = cnu.NU(L);
            if (L == 0) dbase_error("CLUST1", "ERROR IN CLUST1! NO NEXT FREE DOF AVALAIBLE!");
        }
        cpoint.NPDOF = cnu.NU(L);
        cnu.NU(L) = 0;
    }
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        chains::store(cnode.NADRES(NM), n, rt::fvec<const double>(&WOLD(1, k), 10), UOLD, k);
        if (both) chains::store(cnode.NADRES(NM), n, rt::fvec<const double>(&WNEW(1, k), 10), UNEW, k);
    }
    cdata.nrdof += n - 1;
    NICKOUT = 100 * NM + LO;
    delete_(N1);
    delete_(N2);
}

void clust2(rt::fvec<const int> NROW, int /*IXY*/, int& NK9) {
    if (celem.nick(9, NROW(1)) == 0 && celem.nick(9, NROW(2)) == 0) {
        // The cut line's node, if any, is already gone (unrefixy deletes it).
        NK9 = 0;
        return;
    }
    rt::fail_run("CLUST2: situation not worked out yet-stop");
}

}  // namespace bostra
