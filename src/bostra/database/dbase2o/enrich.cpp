// enrich, enrichol, unrich, check: p-enrichment of one active element, the sides it shares
// kept at least at the interior orders of the elements that touch them.
#include <algorithm>
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/breaking.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// The highest order the element vector and the transfer tables hold.
constexpr int kMaxOrder = 8;

int enrich_row_of(int NEL) {
    int R = 0;
    findno(NEL, R);
    return R;
}

int enrich_node_of(int nick) { return nick > 0 ? nick / 100 : 0; }
int enrich_order_of(int nick) { return nick > 0 ? nick % 100 : nick; }

// The interior order of element NEL (0 without an interior node).
int interior(int NEL) { return std::max(0, enrich_order_of(celem.nick(9, enrich_row_of(NEL)))); }

// What the three routines know of NEL: its neighbours and their facing sides, its row, the
// nodes of its nine positions as far as new nodes are placed from them, and the boundary
// numbers of its sides (0 for a side with a neighbour).
struct Element {
    int NEL = 0, R = 0;
    rt::Arr1<int, 8> NEIG, NSN, IBC;
    rt::Arr1<int, 9> LN;  // the local node list (a hanging vertex may get a larger side's node)

    explicit Element(int nel) : NEL(nel), R(enrich_row_of(nel)) {
        neigbr(NEL, NEIG);
        for (int k = 1; k <= 8; ++k)
            if (NEIG(k) > 0) findsn(NEL, NEIG, k, NSN(k));
        for (int j = 1; j <= 9; ++j) LN(j) = enrich_node_of(celem.nick(j, R));
        decod2(NEL, 4, IBC);
    }
    int& nick(int j) const { return celem.nick(j, R); }
};

// The larger neighbour across side s of E, when E is one of its two smaller neighbours there:
// NB, its row, its facing side JS, and the two smaller elements S1 (met first going round NB)
// and S2.
struct Larger {
    int NB = 0, RNB = 0, JS = 0, S1 = 0, S2 = 0;
};

bool larger_across(const Element& E, int s, Larger& L) {
    if (E.NEIG(s) == 0 || E.NEIG(s + 4) != 0) return false;
    rt::Arr1<int, 8> NBN;
    neigbr(E.NEIG(s), NBN);
    const int JS = E.NSN(s);
    if (JS < 1 || NBN(JS + 4) == 0) return false;
    L = {E.NEIG(s), enrich_row_of(E.NEIG(s)), JS, NBN(JS), NBN(JS + 4)};
    return true;
}

// The interior node of order NORD of NEL, at the mean of its four corners.
void new_interior_node(int NEL, rt::fvec<const int> LN, int NORD, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2,
                       int ICOLU) {
    if (LN(1) > 0 && LN(2) > 0 && LN(3) > 0 && LN(4) > 0) {
        genod2(rt::fvec<const int>(LN.data(), 4), NORD, NICK, U1, U2, ICOLU);
        return;
    }
    rt::Arr2<double, 2, 9> X;
    nodcor(NEL, X.view());
    std::array<int, 4> some{};
    for (int k = 1; k <= 4; ++k) some[static_cast<std::size_t>(k - 1)] = LN(k) > 0 ? LN(k) : 0;
    const int any = *std::max_element(some.begin(), some.end());
    for (int& v : some)
        if (v == 0) v = any;
    genod2(rt::fvec<const int>(some.data(), 4), NORD, NICK, U1, U2, ICOLU);
    const NodePlace P = element_centre({NodePlace{X(1, 1), X(2, 1)}, NodePlace{X(1, 2), X(2, 2)},
                                        NodePlace{X(1, 3), X(2, 3)}, NodePlace{X(1, 4), X(2, 4)}});
    cnode.XNODE(1, NICK / 100) = P[0];
    cnode.XNODE(2, NICK / 100) = P[1];
}

// Gives the mid-side or interior node of NICK the order NORD (ITYPE 1 or 2).
void set_order(int& NICK, int NORD, int ITYPE, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    const int node = enrich_node_of(NICK);
    modnod(node, NORD, ITYPE, NICK, U1, U2, ICOLU);
    NICK = 100 * node + NORD;
}

// The larger neighbour's mid-side node of the side L.JS made to order P (created, changed or,
// below 2, deleted), the marks of the two smaller elements set to -P (0 below 2), and E's
// hanging vertex on side s given that node for the placement of new nodes.
void constrained_side(Element& E, int s, const Larger& L, int P, rt::fmat<double> U1, rt::fmat<double> U2,
                      int ICOLU) {
    int& big = celem.nick(L.JS + 4, L.RNB);
    cside.ISIDE = 0;
    if (big <= 0 && P > 1) {
        rt::Arr1<int, 9> LB;
        for (int j = 1; j <= 9; ++j) LB(j) = enrich_node_of(celem.nick(j, L.RNB));
        breaking::new_side_node(L.NB, LB, L.JS, P, big, U1, U2, ICOLU);
    } else if (big > 0 && P < 2) {
        delete_(enrich_node_of(big));
        big = 0;
    } else if (big > 0) {
        set_order(big, P, 1, U1, U2, ICOLU);
    }
    const int mark = P < 2 ? 0 : -P;
    celem.nick(s + 4, enrich_row_of(L.S1)) = mark;
    celem.nick(s + 4, enrich_row_of(L.S2)) = mark;
    E.LN(E.NEL == L.S1 ? s : s % 4 + 1) = enrich_node_of(big);
}

// Side s of E (not constrained) to order P: the node created, changed or deleted, and the
// neighbours' positions of the side brought in line (their own nickname with one neighbour,
// -P with two).
void free_side(Element& E, int s, int P, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    int& nick = E.nick(s + 4);
    cside.ISIDE = E.IBC(s + 4);
    if (nick <= 0 && P > 1) {
        breaking::new_side_node(E.NEL, E.LN, s, P, nick, U1, U2, ICOLU);
    } else if (nick > 0 && P < 2) {
        delete_(enrich_node_of(nick));
        nick = 0;
    } else if (nick > 0) {
        set_order(nick, P, 1, U1, U2, ICOLU);
    }
    if (E.NEIG(s) == 0) return;
    const int JS = E.NSN(s);
    if (E.NEIG(s + 4) == 0) {
        celem.nick(JS + 4, enrich_row_of(E.NEIG(s))) = nick;
    } else {
        const int mark = P < 2 ? 0 : -P;
        celem.nick(JS + 4, enrich_row_of(E.NEIG(s))) = mark;
        celem.nick(JS + 4, enrich_row_of(E.NEIG(s + 4))) = mark;
    }
}

// The interior node of E to order P (created, changed or, below 2, deleted).
void interior_to(Element& E, int P, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    int& nick = E.nick(9);
    if (nick <= 0 && P > 1) {
        new_interior_node(E.NEL, E.LN, P, nick, U1, U2, ICOLU);
    } else if (nick > 0 && P < 2) {
        delete_(enrich_node_of(nick));
        nick = 0;
    } else if (nick > 0) {
        set_order(nick, P, 2, U1, U2, ICOLU);
    }
}

// The largest interior order of the neighbours across side s.
int neighbours_interior(const Element& E, int s) {
    int p = 0;
    if (E.NEIG(s) != 0) p = interior(E.NEIG(s));
    if (E.NEIG(s + 4) != 0) p = std::max(p, interior(E.NEIG(s + 4)));
    return p;
}

}  // namespace

void enrich(int NEL, int NORDER, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    if (NORDER <= 11110) {
        enrichol(NEL, NORDER, U1, U2, ICOLU);
        return;
    }
    const gutil::Trace trace(gutil::routine<"enrich">, "ENRICH", NEL);
    trace.value("NORDER", NORDER);
    // The five digits, each at most the highest order (a first "digit" above 9 included).
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 4; ++k) NORD(k) = 1;
    int rest = NORDER;
    for (int j = 9; j >= 5; --j) {
        const int d = j == 5 ? rest : rest % 10;
        rest /= 10;
        NORD(j) = std::min(d, kMaxOrder);
    }

    Element E(NEL);
    std::array<bool, 5> constrained{};
    for (int s = 1; s <= 4; ++s) {
        Larger L;
        if (!larger_across(E, s, L)) continue;
        constrained[static_cast<std::size_t>(s)] = true;
        const int other = interior(L.S1 == NEL ? L.S2 : L.S1);
        NORD(s + 4) = std::max({NORD(s + 4), other, interior(L.NB)});
        constrained_side(E, s, L, NORD(s + 4), U1, U2, ICOLU);
    }
    for (int s = 1; s <= 4; ++s) {
        if (constrained[static_cast<std::size_t>(s)]) continue;
        NORD(s + 4) = std::max(NORD(s + 4), neighbours_interior(E, s));
        free_side(E, s, NORD(s + 4), U1, U2, ICOLU);
    }
    interior_to(E, NORD(9), U1, U2, ICOLU);
    trace.matrix("NICK", celem.nick.view(), 1, 9, E.R, E.R);
}

void enrichol(int NEL, int NORD, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    NORD = std::min(NORD, kMaxOrder);
    // Order 1 is what every element has: nothing to raise.
    if (NORD < 2) return;
    Element E(NEL);
    std::array<bool, 5> constrained{};
    for (int s = 1; s <= 4; ++s) {
        Larger L;
        if (!larger_across(E, s, L)) continue;
        constrained[static_cast<std::size_t>(s)] = true;
        const int big = celem.nick(L.JS + 4, L.RNB);
        if (big <= 0 || enrich_order_of(big) < NORD) {
            constrained_side(E, s, L, NORD, U1, U2, ICOLU);
        } else {
            E.LN(NEL == L.S1 ? s : s % 4 + 1) = enrich_node_of(big);
        }
    }
    for (int s = 1; s <= 4; ++s) {
        if (constrained[static_cast<std::size_t>(s)]) continue;
        const int nick = E.nick(s + 4);
        if (nick < 0 || (nick > 0 && enrich_order_of(nick) >= NORD)) continue;
        free_side(E, s, NORD, U1, U2, ICOLU);
    }
    const int n9 = E.nick(9);
    if (n9 <= 0 || enrich_order_of(n9) < NORD) interior_to(E, NORD, U1, U2, ICOLU);
}

void unrich(int NEL, int NORD, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU) {
    if (interior(NEL) <= NORD) dbase_error("UNRICH", "WRONG INPUT TO UNRICH!");
    Element E(NEL);
    std::array<bool, 5> constrained{};
    for (int s = 1; s <= 4; ++s) {
        Larger L;
        if (!larger_across(E, s, L)) continue;
        constrained[static_cast<std::size_t>(s)] = true;
        const int other = interior(L.S1 == NEL ? L.S2 : L.S1);
        constrained_side(E, s, L, std::max({NORD, other, interior(L.NB)}), U1, U2, ICOLU);
    }
    for (int s = 1; s <= 4; ++s) {
        if (constrained[static_cast<std::size_t>(s)] || E.nick(s + 4) <= 0) continue;
        free_side(E, s, std::max(NORD, neighbours_interior(E, s)), U1, U2, ICOLU);
    }
    interior_to(E, NORD, U1, U2, ICOLU);
}

void check(rt::fvec<const int> NR, rt::fvec<const int> NEIG, rt::fvec<const int> NSN, rt::fmat<double> U1,
           rt::fmat<double> U2, int ICOLU) {
    for (int s = 1; s <= 4; ++s) {
        if (NEIG(s + 4) == 0) continue;
        const int sons[2] = {NR(s), NR(s % 4 + 1)};
        const int neighbours[2] = {NEIG(s), NEIG(s + 4)};
        for (int k = 0; k < 2; ++k) {
            const int RS = sons[k], RN = enrich_row_of(neighbours[k]);
            const int P = std::max(std::max(0, enrich_order_of(celem.nick(9, RS))), interior(neighbours[k]));
            int& nick = celem.nick(s + 4, RS);
            cside.ISIDE = 0;
            if (P > 1) {
                if (nick > 0) {
                    set_order(nick, P, 1, U1, U2, ICOLU);
                } else {
                    rt::Arr1<int, 9> LN;
                    for (int j = 1; j <= 9; ++j) LN(j) = enrich_node_of(celem.nick(j, RS));
                    int son = 0;
                    for (int E = 0, k2 = 1; k2 <= cdata.NRELEM && son == 0; ++k2)
                        if (enrich_row_of(E = nelcon(E)) == RS) son = E;
                    breaking::new_side_node(son, LN, s, P, nick, U1, U2, ICOLU);
                }
                celem.nick(NSN(s) + 4, RN) = nick;
            } else {
                if (nick > 0) delete_(enrich_node_of(nick));
                nick = 0;
                celem.nick(NSN(s) + 4, RN) = 0;
            }
        }
    }
}

}  // namespace bostra
