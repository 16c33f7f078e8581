// refine4, refine: an element broken under the 1-irregularity rule. An element is broken only
// when none of its vertices is constrained; a constrained vertex names a larger neighbour,
// which waits on a stack of pending elements to be broken first.
#include <array>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Pending elements a request may stack up.
constexpr int kPending = 10;

Element& E(int nel) { return data_structure2D.ELEMS(nel); }
bool is_tri(int nel) { return E(nel).type == "trian"; }
bool is_active(int nel) {
    const Element& e = E(nel);
    return e.kindrf == 0 && (e.type == "trian" || e.type == "quadr");
}

// The stack of pending elements (and their refinement kinds).
struct Pending {
    std::array<int, kPending> nel{}, kind{};
    int n = 0;
    void push(int NEL, int NREF) {
        if (n == kPending) rt::fail_run(rt::fmt::free("refine: ii TOO SHORT !!"));
        nel[static_cast<std::size_t>(n)] = NEL;
        kind[static_cast<std::size_t>(n)] = NREF;
        ++n;
    }
    // The next pending element that is still active (false when none is left).
    bool pop(int& NEL, int& NREF) {
        while (n > 0) {
            --n;
            NEL = nel[static_cast<std::size_t>(n)];
            NREF = kind[static_cast<std::size_t>(n)];
            if (is_active(NEL)) return true;
        }
        return false;
    }
};

// The first constrained vertex of NEL (0: none).
int constrained_vertex(int NEL) {
    const int nv = is_tri(NEL) ? 3 : 4;
    for (int k = 1; k <= nv; ++k)
        if (E(NEL).nodes(k) < 0) return k;
    return 0;
}

// The transfers of a break reach order 4: an element with a higher order is not broken.
bool breakable(int NEL) {
    std::array<int, 5> o{};
    findap(NEL, rt::fvec<int>(o.data(), 5));
    const bool tri = is_tri(NEL);
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ok && o[static_cast<std::size_t>(i)] <= kMaxOrderBreak;
    if (!tri) ok = ok && o[4] / 10 <= kMaxOrderBreak && o[4] % 10 <= kMaxOrderBreak;
    if (!ok)
        step_line(rt::fmt::free("refine: ELEMENT", NEL, " HAS AN ORDER ABOVE", kMaxOrderBreak,
                                " AND IS NOT BROKEN - REQUEST ABANDONED"));
    return ok;
}

// The larger neighbour of triangle NEL whose side holds its constrained vertex I: the father's
// neighbour across the father's side on which the vertex lies. A is the father.
int triangle_larger(int NEL, int I, int& A) {
    A = E(NEL).nfather;
    int s = 0;
    if (A > 0) locate(NEL, E(A).sons.data(), 4, s);
    int IS = 0;
    if (s >= 1 && s <= 3)
        IS = I == s % 3 + 1 ? s : (s + 1) % 3 + 1;
    else if (s == 4)
        IS = I % 3 + 1;
    else
        rt::fail_run(rt::fmt::free("refine: WRONG SON NUMBER, nel = ", NEL));
    return E(A).neig(IS);
}

// The larger neighbour of quadrilateral NEL whose side through vertex K is half of one of its
// sides (the element's own negative neig entry), and the side S of it that faces NEL.
int quadrilateral_larger(int NEL, int K, int& S) {
    const int before = K == 1 ? 4 : K - 1;
    int side = 0;
    if (E(NEL).neig(K) < 0)
        side = K;
    else if (E(NEL).neig(before) < 0)
        side = before;
    else
        rt::fail_run({rt::fmt::free("refine: NO LARGER NEIGHBOUR AT A CONSTRAINED VERTEX"),
                      rt::fmt::free("        nel,vertex = ", NEL, K)});
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
    neigbr(NEL, NEIG.view(), NNSIDE.view());
    S = NNSIDE(side);
    return -E(NEL).neig(side);
}

// The larger neighbour B must be an active element.
void check_larger(int NEL, int B) {
    if (B < 1 || B > data_structure2D.MAXELES || !is_active(B))
        rt::fail_run({rt::fmt::free("refine: WRONG ELEMENT TYPE!"), rt::fmt::free("        nelref = ", B),
                      rt::fmt::free("        nel = ", NEL)});
}

// The order (code) of an element's middle node.
int middle_order(int NEL) { return data_structure2D.NODES(E(NEL).nodes(is_tri(NEL) ? 7 : 9)).order; }

}  // namespace

void refine4(int NEL0) {
    // The switch is read afresh at each line: the breakpoint loop may change it.
    auto trace = [] { return gutil::Trace(gutil::routine<"refine4">, "REFINE4"); };
    auto line = [&](const char* text) {
        if (trace()) rt::term_write(rt::fmt::free(text));
    };
    auto value = [&](const char* name, int v) { trace().value(name, v); };
    gutil::Trace(gutil::routine<"refine4">, "REFINE4", NEL0).value("NEL0", NEL0);
    int NEL = NEL0, dummy = 0;
    Pending stack;
    line("AT TOP...");
    value("NEL", NEL);
    for (;;) {
        const bool tri = is_tri(NEL);
        line(tri ? "AT 10, TRIAN..." : "QUAD...");
        value("NEL", NEL);
        const int k = constrained_vertex(NEL);
        if (k != 0) {
            int B = 0, A = 0, S = 0;
            B = tri ? triangle_larger(NEL, k, A) : quadrilateral_larger(NEL, k, S);
            check_larger(NEL, B);
            stack.push(NEL, 0);
            NEL = B;
            line("AT 20...");
            value("NEL", NEL);
            continue;
        }
        if (!breakable(NEL)) return;
        if (tri) {
            line("CALL BREAKT4...");
            breakt4(NEL);
            for (int s = 1; s <= 4; ++s) enrich(E(NEL).sons(s), middle_order(E(NEL).sons(s)));
            line("AFTER ENFORCING...");
        } else {
            line("CALL BREAKQ2_H...");
            breakq2_h(NEL);
            line("JUST AFTER  BREAKQ2_H...");
            for (int s = 1; s <= 2; ++s) {
                const int NELS = E(NEL).sons(s), NORD = middle_order(NELS);
                line("CALL ENRICH...");
                value("NNS", s);
                value("NELS", NELS);
                value("NORD", NORD);
                enrich(NELS, NORD);
                line("AFTER ENRICH...");
            }
            for (int s = 1; s <= 2; ++s) {
                const int ISON = E(NEL).sons(s);
                line("CALL BREAKQ2_V...");
                value("ISON", ISON);
                breakq2_v(ISON);
                line("AFTER BREAKQ2_V...");
                for (int g = 1; g <= 2; ++g) {
                    const int NELS = E(ISON).sons(g);
                    line("CALL ENRICH...");
                    value("NELS", NELS);
                    enrich(NELS, middle_order(NELS));
                    line("AFTER ENRICH...");
                }
            }
            line("AFTER ENFORCING MIN RULE...");
        }
        if (!stack.pop(NEL, dummy)) return;
    }
}

void refine(int NEL0, int NREF0) {
    int NEL = NEL0, NREF = NREF0;
    Pending stack;
    for (;;) {
        const bool tri = is_tri(NEL);
        const int k = constrained_vertex(NEL);
        if (k == 0) {
            if (!breakable(NEL)) return;
            if (tri) {
                breakt4(NEL);
                for (int s = 1; s <= 4; ++s) enrich(E(NEL).sons(s), middle_order(E(NEL).sons(s)));
            } else if (NREF == 1 || NREF == 2) {
                breakq2(NEL, NREF);
                for (int s = 1; s <= 2; ++s) enrich(E(NEL).sons(s), middle_order(E(NEL).sons(s)));
            } else {
                rt::term_write(rt::fmt::free("ERROR IN REFINE: nref = ", NREF));
            }
            if (!stack.pop(NEL, NREF)) return;
            continue;
        }
        // A larger neighbour B, broken so that its side S facing the element is cut.
        int B = 0, A = 0, S = 0;
        if (tri) {
            B = triangle_larger(NEL, k, A);
            check_larger(NEL, B);
            locate(A, E(B).neig.data(), 4, S);
        } else {
            B = quadrilateral_larger(NEL, k, S);
            check_larger(NEL, B);
        }
        stack.push(NEL, NREF);
        if (is_tri(B)) {
            NREF = 4;
        } else if (S == 2 || S == 4) {
            NREF = 1;
        } else if (S == 1 || S == 3) {
            NREF = 2;
        } else {
            rt::fail_run({rt::fmt::free("refine: WRONG SIDE NUMBER"), rt::fmt::free("        nel,nsid = ", B, S)});
        }
        NEL = B;
    }
}

}  // namespace narvel
