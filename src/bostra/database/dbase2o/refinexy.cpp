// refinexy, breakxy: anisotropic refinement (one cut) under the 1-irregularity rule.
#include <array>
#include <cstdlib>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/breaking.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kStack = 10;

void refinexy_say(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

// The stack and the neighbour lists of its entries, for the trace.
void print_stack(const gutil::Trace& T, const std::array<int, kStack + 1>& NELA, const rt::Arr2<int, 8, kStack>& NEIGA,
                 int K) {
    T.array("NELA", rt::fvec<const int>(&NELA[1], kStack), 1, K).matrix("NEIGA", NEIGA.view(), 1, 8, 1, K);
}

// The coordinates of the nodes of element NELP, asked for until NELP < 1, through the trace T.
void check_coordinates(const gutil::Trace& T, std::string_view HEADING) {
    for (;;) {
        refinexy_say(HEADING);
        int NELP = 0;
        ffld::readi("NELP", NELP);
        if (NELP < 1) return;
        bool found = false;
        for (int E = 0, k = 1; k <= cdata.NRELEM && !found; ++k) found = (E = nelcon(E)) == NELP;
        if (!found) {
            rt::term_write(rt::fmt::free("NOT AN ACTIVE ELEMENT:", NELP));
            continue;
        }
        int R = 0;
        findno(NELP, R);
        for (int j = 1; j <= 9; ++j) {
            const int node = celem.nick(j, R) / 100;
            T.value("NODE", node);
            if (node > 0) T.matrix("XNODE", cnode.XNODE.view(), 1, 2, node, node);
        }
    }
}

}  // namespace

void refinexy(int NEL, int IXY, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const gutil::Trace trace(gutil::routine<"refinexy">, "REFINEXY", NEL);
    std::array<int, kStack + 1> NELA{};
    rt::Arr2<int, 8, kStack> NEIGA;
    int K = 1;
    NELA[1] = NEL * (3 - 2 * IXY);
    for (;;) {
        neigbr(std::abs(NELA[static_cast<std::size_t>(K)]), rt::fvec<int>(&NEIGA(1, K), 8));
        if (trace) {
            refinexy_say("REFINEXY AT 10:");
            print_stack(trace, NELA, NEIGA, K);
        }
        for (int I = 1; I <= 4; ++I) {
            if (NEIGA(I + 4, K) != 0 || NEIGA(I, K) == 0) continue;
            // One neighbour: larger when its facing side has a second neighbour.
            if (trace) refinexy_say("CASE 1");
            neigbr(NEIGA(I, K), rt::fvec<int>(&NEIGA(1, K + 1), 8));
            const int NSIDE = (I + 1) % 4 + 1;
            if (NEIGA(NSIDE + 4, K + 1) == 0) {
                const bool halved = IXY == 1 ? (I == 2 || I == 4) : (I == 1 || I == 3);
                if (trace && K == 1 && halved) refinexy_say("NEIGBOR EQUAL");
                continue;
            }
            K += 1;
            if (K == kStack) dbase_error("REFINE", "ERROR IN REFINE! TOO LITTLE SPACE IN NEIGA");
            // The larger neighbour is cut across the side that touches the element.
            NELA[static_cast<std::size_t>(K)] = (NSIDE == 2 || NSIDE == 4) ? NEIGA(I, K - 1) : -NEIGA(I, K - 1);
            if (trace) {
                refinexy_say("PUT ON LIST neigbor big");
                print_stack(trace, NELA, NEIGA, K);
            }
            I = 0;
        }
        if (trace) {
            refinexy_say("ELEMENTS TO BE BROKEN");
            print_stack(trace, NELA, NEIGA, K);
            refinexy_say("CALL BREAKXY");
        }
        breakxy(NELA[static_cast<std::size_t>(K)], UOLD, UNEW, LDIM);
        if (K == 1) return;
        K -= 1;
    }
}

void breakxy(int NELS, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const int NEL = std::abs(NELS);
    const int IXY = NELS < 1 ? 2 : 1;
    const gutil::Trace coord(gutil::routine<"breakxy2">, "BREAK2", NEL);
    const gutil::Trace dof(gutil::routine<"breakxy1">, "BREAK1", NEL);
    const gutil::Trace nick(gutil::routine<"breakxy">, "BREAK", NEL);
    const breaking::Traces t{nick, dof, coord, true};
    if (t.coord) check_coordinates(t.coord, "ENTERING BREAKXY: CHECK COORD OF NELP=");
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES...");

    // The transfer first, while the father is whole: each array from its own values.
    using Stage = void (*)(int, rt::fmat<const double>, int, Ucorn&, Uedge&, Ucentr&);
    static constexpr Stage kStages[2][3] = {{breaki01, breaki02, breaki03}, {breaki11, breaki12, breaki13}};
    breaking::Arrays anew, aold;
    for (Stage s : kStages[IXY - 1])
        s(NEL, rt::fmat<const double>(UNEW.data(), UNEW.ld(), 4), LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    for (Stage s : kStages[IXY - 1])
        s(NEL, rt::fmat<const double>(UOLD.data(), UOLD.ld(), 4), LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);

    breaking::Father f;
    breaking::read_father(NEL, f);
    const int nrelin = cdata.nrelin;
    const int F = breaking::take_family(NEL, IXY, true);
    const int S1 = nrelin + 2 * F - 1, S2 = S1 + 1;
    const int R1 = f.R0, R2 = nrelin + F;
    breaking::set_first_born(NEL, S1);

    // The father's vertices and the sides that pass whole.
    for (int j = 1; j <= 9; ++j) celem.nick(j, R1) = celem.nick(j, R2) = 0;
    auto vertex = [&f](int k) { return 100 * f.LNODES(k) + 1; };
    auto whole = [&f](int j) { return 100 * f.LNODES(j) + f.LORDER(j); };
    // Son 1 holds vertices (a, b) and side c; son 2 vertices (d, e) and side g.
    if (IXY == 1) {
        celem.nick(1, R1) = vertex(1), celem.nick(2, R1) = vertex(2), celem.nick(5, R1) = whole(5);
        celem.nick(3, R2) = vertex(3), celem.nick(4, R2) = vertex(4), celem.nick(7, R2) = whole(7);
    } else {
        celem.nick(1, R1) = vertex(1), celem.nick(4, R1) = vertex(4), celem.nick(8, R1) = whole(8);
        celem.nick(2, R2) = vertex(2), celem.nick(3, R2) = vertex(3), celem.nick(6, R2) = whole(6);
    }

    // The cut line and the sons' interiors.
    const int cut1 = IXY == 1 ? 7 : 6, cut2 = IXY == 1 ? 5 : 8;
    if (f.LORDMAX != 1) {
        split2xy(f.LNODES, f.LORDER, IXY, celem.nick(cut1, R1), celem.nick(9, R1), celem.nick(9, R2));
        celem.nick(cut2, R2) = celem.nick(cut1, R1);
    }
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:");

    // The two cut sides, V the son at vertex G and W the son at vertex G mod 4 + 1.
    const breaking::SideSons first{S1, S2, R1, R2}, second{S2, S1, R2, R1};
    breaking::cut_side(f, IXY == 1 ? 2 : 1, first, UOLD, UNEW, LDIM, t);
    breaking::cut_side(f, IXY == 1 ? 4 : 3, second, UOLD, UNEW, LDIM, t);
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:");

    if (t.dof) breaking::check_dofs(t.dof, UNEW, true);
    const std::array<int, 2> NSONS = {S1, S2};
    wrsons(IXY, NSONS, UOLD, LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);
    wrsons(IXY, NSONS, UNEW, LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    if (t.dof) breaking::check_dofs(t.dof, UNEW, true);

    // No son refers to the father's interior node any more: it goes back to the free lists.
    if (f.LNODES(9) >= 1) delete_(f.LNODES(9));
    if (t.coord) check_coordinates(t.coord, "EXITING BREAKXY: CHECK COORD OF NELP=");
}

}  // namespace bostra
