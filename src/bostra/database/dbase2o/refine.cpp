// refine, break_: isotropic refinement of one element under the 1-irregularity rule.
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/breaking.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace refining {

// The element stack of the refinements: the elements waiting to be broken (entry 1 the one
// asked for, each further entry a larger neighbour of the entry before) and their neighbour
// lists. A tenth entry stops the run.
inline constexpr int kStack = 10;

// Whether the neighbour across side I of the element whose list is NEIGA(., K) is larger: then
// its list is in NEIGA(., K + 1) and NSIDE is its side that faces the element.
template <class Stack>
bool larger_across(Stack& NEIGA, int K, int I, int& NSIDE) {
    if (NEIGA(I + 4, K) != 0 || NEIGA(I, K) == 0) return false;
    neigbr(NEIGA(I, K), rt::fvec<int>(&NEIGA(1, K + 1), 8));
    NSIDE = (I + 1) % 4 + 1;
    return NEIGA(NSIDE + 4, K + 1) != 0;
}

[[noreturn]] inline void stack_full() { dbase_error("REFINE", "ERROR IN REFINE! TOO LITTLE SPACE IN NEIGA"); }

}  // namespace refining

void refine(int NEL, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    using refining::kStack;
    std::array<int, kStack + 1> NELA{};
    rt::Arr2<int, 8, kStack> NEIGA;
    int K = 1;
    NELA[1] = NEL;
    for (;;) {
        neigbr(NELA[static_cast<std::size_t>(K)], rt::fvec<int>(&NEIGA(1, K), 8));
        // The sides, again from side 1 whenever a larger neighbour was put on the stack.
        for (int I = 1; I <= 4; ++I) {
            int NSIDE = 0;
            if (!refining::larger_across(NEIGA, K, I, NSIDE)) continue;
            K += 1;
            if (K == kStack) refining::stack_full();
            NELA[static_cast<std::size_t>(K)] = NEIGA(I, K - 1);
            I = 0;
        }
        break_(NELA[static_cast<std::size_t>(K)], UOLD, UNEW, LDIM);
        if (K == 1) return;
        K -= 1;
    }
}

void break_(int NEL, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const gutil::Trace dof(gutil::routine<"break1">, "BREAK1", NEL);
    const gutil::Trace nick(gutil::routine<"break">, "BREAK", NEL);
    const breaking::Traces t{nick, dof, gutil::Trace::when("BREAK2", false)};
    if (t.dof) breaking::check_dofs(t.dof, UNEW, false);
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES...");

    // The transfer first, while the father is whole: each array from its own values.
    breaking::Arrays anew, aold;
    const auto cview = [](rt::fmat<double> U) { return rt::fmat<const double>(U.data(), U.ld(), 4); };
    breakin1(NEL, cview(UNEW), LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    breakin2(NEL, cview(UNEW), LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    breakin3(NEL, cview(UNEW), LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    breakin1(NEL, cview(UOLD), LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);
    breakin2(NEL, cview(UOLD), LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);
    breakin3(NEL, cview(UOLD), LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);

    breaking::Father f;
    breaking::read_father(NEL, f);
    t.nick.array("KIND", f.KIND.view()).value("LORDMAX", f.LORDMAX);

    // Three families: NEL cut along eta = 0, then both its sons along xi = 0.
    const int nrelin = cdata.nrelin;
    const int F1 = breaking::take_family(NEL, 1, false);
    const int E1 = nrelin + 2 * F1 - 1, E2 = E1 + 1;
    breaking::set_first_born(NEL, E1);
    const int F2 = breaking::take_family(E1, 2, false);
    const int E11 = nrelin + 2 * F2 - 1, E12 = E11 + 1;
    ctree.family(2, F1) = E11;
    const int F3 = breaking::take_family(E2, 2, false);
    const int E21 = nrelin + 2 * F3 - 1, E22 = E21 + 1;
    ctree.family(3, F1) = E21;

    // The son at each father vertex, and its row.
    const int SON[5] = {0, E11, E12, E22, E21};
    const int ROW[5] = {0, f.R0, nrelin + F2, nrelin + F3, nrelin + F1};
    for (int k = 1; k <= 4; ++k) {
        for (int j = 1; j <= 9; ++j) celem.nick(j, ROW[k]) = 0;
        celem.nick(k, ROW[k]) = 100 * f.LNODES(k) + 1;
    }

    // The centre and the inner nodes. A father with an interior node, even of order 1, gives
    // it to split2 as the centre, so that no node is left without an element.
    int NODOF = 0;
    if (f.LORDMAX == 1 && f.LNODES(9) < 1) {
        t.nick.say("BEFORE CALLING GENOD2...");
        genod2(rt::fvec<const int>(f.LNODES.data(), 4), 1, NODOF, UOLD, UNEW, LDIM);
        if (t.nick) {
            rt::term_write(rt::fmt::free("AFTER GENOD2..."));
            t.nick.value("NODOF", NODOF);
        }
    } else {
        t.nick.say("BEFORE CALLING SPLIT2...");
        split2(f.LNODES, f.LORDER, celem.nick(6, ROW[1]), celem.nick(7, ROW[2]), celem.nick(8, ROW[3]),
               celem.nick(5, ROW[4]), celem.nick(9, ROW[1]), celem.nick(9, ROW[2]), celem.nick(9, ROW[3]),
               celem.nick(9, ROW[4]), NODOF, UOLD, UNEW, LDIM);
        celem.nick(8, ROW[2]) = celem.nick(6, ROW[1]);
        celem.nick(5, ROW[3]) = celem.nick(7, ROW[2]);
        celem.nick(6, ROW[4]) = celem.nick(8, ROW[3]);
        celem.nick(7, ROW[1]) = celem.nick(5, ROW[4]);
    }
    for (int k = 1; k <= 4; ++k) celem.nick((k + 1) % 4 + 1, ROW[k]) = NODOF;
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:");

    // The outer sides.
    for (int G = 1; G <= 4; ++G) {
        const int G1 = G % 4 + 1;
        breaking::cut_side(f, G, {SON[G], SON[G1], ROW[G], ROW[G1]}, UOLD, UNEW, LDIM, t);
    }
    if (t.nick) breaking::check_nicknames(t.nick, "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:");
    if (t.dof) breaking::check_dofs(t.dof, UNEW, false);

    // The father's solution into the sons.
    if (t.nick) {
        breaking::print_arrays(t.nick, aold, 9, 12, 4);
        breaking::print_arrays(t.nick, anew, 9, 12, 4);
    }
    const std::array<int, 4> NSONS = {E11, E12, E21, E22};
    wrsons(0, NSONS, UOLD, LDIM, aold.UCORN, aold.UEDGE, aold.UCENTR);
    wrsons(0, NSONS, UNEW, LDIM, anew.UCORN, anew.UEDGE, anew.UCENTR);
    if (t.dof) breaking::check_dofs(t.dof, UNEW, false);
}

}  // namespace bostra
