// The pieces that break_ and breakxy share (see breaking.hpp).
#include "bostra/database/dbase2o/breaking.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra::breaking {

namespace {

void say(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

// Whether NEL is an active element (the dialogues accept any number).
bool active(int NEL) {
    if (NEL < 1) return false;
    int E = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        E = nelcon(E);
        if (E == NEL) return true;
    }
    return false;
}

int row_of(int NEL) {
    int R = 0;
    findno(NEL, R);
    return R;
}

}  // namespace

void read_father(int NEL, Father& f) {
    f.NEL = NEL;
    neigbr(NEL, f.NEIG);
    for (int I = 1; I <= 8; ++I) f.NSIDE(I) = f.NEIG(I) > 0 ? ((I - 1) % 4 + 2) % 4 + 1 : 0;
    f.R0 = row_of(NEL);
    f.LORDMAX = 1;
    for (int j = 1; j <= 9; ++j) {
        const int nick = celem.nick(j, f.R0);
        f.LNODES(j) = nick / 100;
        f.LORDER(j) = nick - 100 * f.LNODES(j);
        celem.nick(j, f.R0) = 0;
        if (j >= 5) f.LORDMAX = std::max(f.LORDMAX, std::abs(f.LORDER(j)));
    }
    decod2(NEL, 4, f.KIND);
    for (int I = 1; I <= 4; ++I)
        if (f.NEIG(I) != 0) f.KIND(I + 4) = 0;
}

int take_family(int FATHER, int TYPE, bool XY) {
    static constexpr std::string_view kNoFamily = "ERROR IN BREAK ! NO NEXT FREE FAMILY AVALAIBLE!";
    cdata.NRFAM += 1;
    cdata.NRELEM += 1;
    const int F = cpoint.NPFAM;
    if (F != 0) cpoint.NPFAM = ctree.family(2, F);
    // A son 2 takes the row nrelin + F, which must exist.
    const bool out = F == 0 || cpoint.NPFAM == 0 || cdata.nrelin + F > kMaxElements || (XY && cdata.NRFAM > kMaxTre);
    if (out) {
        if (XY) rt::term_write(rt::fmt::free("NRFAM = ", cdata.NRFAM));
        dbase_error("BREAK", kNoFamily);
    }
    ctree.family(1, F) = FATHER;
    for (int w = 2; w <= 5; ++w) ctree.family(w, F) = 0;
    ctree.family(4, F) = TYPE;
    return F;
}

void set_first_born(int NEL, int SON1) {
    if (NEL <= cdata.nrelin) {
        ctree.nrson(NEL) = SON1;
        return;
    }
    int F = 0, S = 0;
    faminf(NEL, F, S);
    ctree.family(S + 1, F) = SON1;
}

void cut_side(const Father& f, int G, const SideSons& s, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM,
              const Traces& t) {
    const int G1 = G % 4 + 1;
    const int p = f.LORDER(G + 4);
    cside.ISIDE = f.KIND(G + 4);
    if (t.nick) {
        say("SIDE=");
        t.nick.value("I", G).value("I1", G1).value("K1", s.V).value("K2", s.W);
    }

    const int N1 = f.NEIG(G), N2 = f.NEIG(G + 4);
    if (N1 != 0 && N2 == 0) {
        // One neighbour of the father's size: the sons' halves are constrained by its side.
        if (t.nick) {
            say("AT MOST ONE NEIGHBOR CASE");
            say("COSTRAINED NODE INTRODUCED...");
        }
        celem.nick(G1, s.RV) = -1;
        celem.nick(G, s.RW) = -1;
        if (p > 1) celem.nick(G + 4, s.RV) = celem.nick(G + 4, s.RW) = -p;
        return;
    }

    const bool two = N2 != 0;
    if (t.nick) {
        if (two) {
            say("TWO NEIGHBORS CASE...");
        } else {
            say("AT MOST ONE NEIGHBOR CASE");
            say("NODES ON BOUNDARY GENERATED...");
        }
    }
    // The side from the end with the smaller local coordinate: vertex G for sides 1 and 2.
    const int first = G <= 2 ? f.LNODES(G) : f.LNODES(G1), second = G <= 2 ? f.LNODES(G1) : f.LNODES(G);
    const int s1 = f.NSIDE(G), R1 = two ? row_of(N1) : 0, R2 = two ? row_of(N2) : 0;
    int M = 0;
    if (p != 0) {
        const int NOD = f.LNODES(G + 4);
        if (t.nick && !t.xy) {
            say("HIGHER ORDER NODE SPLIT...");
            say("BEFORE CALLING SPLIT1...");
            t.nick.value("NOD", NOD).value("NOD", first).value("NOD", second);
        }
        if (t.coord) {
            say("BEFORE SPLIT1...");
            for (int n : {NOD, first, second}) t.coord.value("NODE", n).matrix("XNODE", cnode.XNODE.view(), 1, 2, n, n);
        }
        int H1 = 0, H2 = 0;
        split1(NOD, first, second, M, H1, H2, UOLD, UNEW, LDIM);
        if (t.nick) {
            say("OUTPUT FROM SPLIT1...");
            t.nick.value("NODOF", M).value("NODOF1", H1).value("NODOF1", H2);
        }
        // The half at vertex G's end, and the other.
        const int HG = G <= 2 ? H1 : H2, HG1 = G <= 2 ? H2 : H1;
        celem.nick(G + 4, s.RV) = HG;
        celem.nick(G + 4, s.RW) = HG1;
        if (two) {
            celem.nick(s1 + 4, R1) = HG;
            celem.nick(s1 + 4, R2) = HG1;
        }
    } else {
        if (t.nick && !t.xy) say("LINEAR NODE GENERATED...");
        genod1(first, second, 1, M, UOLD, UNEW, LDIM);
    }
    celem.nick(G1, s.RV) = M;
    celem.nick(G, s.RW) = M;
    if (two) {
        celem.nick(s1, R1) = M;
        celem.nick(s1 % 4 + 1, R2) = M;
    }
}

void new_side_node(int NEL, rt::fvec<const int> LN, int s, int NORD, int& NICK, rt::fmat<double> U1,
                   rt::fmat<double> U2, int ICOLU) {
    const int a = LN(s), b = LN(s % 4 + 1);
    if (a > 0 && b > 0) {
        genod1(a, b, NORD, NICK, U1, U2, ICOLU);
        return;
    }
    int any = 0;
    for (int j = 1; j <= 9 && any == 0; ++j) any = std::max(0, LN(j));
    genod1(any, any, NORD, NICK, U1, U2, ICOLU);
    rt::Arr2<double, 2, 9> X;
    nodcor(NEL, X.view());
    const NodePlace P = side_middle({X(1, s), X(2, s)}, {X(1, s % 4 + 1), X(2, s % 4 + 1)});
    cnode.XNODE(1, NICK / 100) = P[0];
    cnode.XNODE(2, NICK / 100) = P[1];
}

void check_dofs(const gutil::Trace& T, rt::fmat<double> UNEW, bool FIRST_ONLY) {
    say("CHECK DOF OF ANY ELEMENT");
    for (;;) {
        say("SET NELP=?");
        int NELP = 0;
        ffld::readi("NELP", NELP);
        if (NELP == 0) return;
        if (!active(NELP)) {
            rt::term_write(rt::fmt::free("NOT AN ACTIVE ELEMENT:", NELP));
            continue;
        }
        const int R = row_of(NELP);
        for (int j = 1; j <= 9; ++j) {
            const int nick = celem.nick(j, R);
            T.value("NICK", nick);
            if (nick < 100) continue;
            for (int L = cnode.NADRES(nick / 100); L != 0; L = cnu.NU(L))
                T.value("LOC", L).matrix("UNEW", UNEW, L, L, 1, FIRST_ONLY ? 1 : 4);
        }
    }
}

void check_nicknames(const gutil::Trace& T, std::string_view HEADING) {
    say(HEADING);
    for (;;) {
        say("SET NELP=?");
        int NELP = 0;
        ffld::readi("NELP", NELP);
        if (NELP < 1) return;
        if (!active(NELP)) {
            rt::term_write(rt::fmt::free("NOT AN ACTIVE ELEMENT:", NELP));
            continue;
        }
        const int R = row_of(NELP);
        T.value("NROW", R).matrix("NICK", celem.nick.view(), 1, 9, R, R);
    }
}

void print_arrays(const gutil::Trace& T, const Arrays& a, int NPOINTS, int NEDGES, int NINT) {
    for (int c = 1; c <= ceqsys.NREQNS; ++c) {
        rt::term_write(rt::fmt::free("************** I E Q = ", c));
        // Component c's slice of the edge (7 x 12) and interior (7 x 7 x 4) arrays.
        const rt::fmat<const double> edges(&a.UEDGE(1, 1, c), 7, 12), interior(&a.UCENTR(1, 1, 1, c), 7, 7 * 4);
        T.matrix("UCORN1", a.UCORN.view(), 1, NPOINTS, c, c)
            .matrix("UEDGE1", edges, 1, 7, 1, NEDGES)
            .matrix("UCENTR1", interior, 1, 7, 1, 7 * NINT);
    }
}

}  // namespace bostra::breaking
