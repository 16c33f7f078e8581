// Neighbours of an element across its sides, through the refinement levels.
#include <array>
#include <string>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The position of NEL among the first N neighbour entries of element M, 0 when absent.
int position_in_neig(int NEL, int M, int n) {
    const auto& el = data_structure2D.ELEMS(M);
    for (int k = 1; k <= n; ++k)
        if (el.neig(k) == NEL) return k;
    return 0;
}

[[noreturn]] void inconsistent(const char* where, const char* what) {
    rt::fail_run({where, what});
}

[[noreturn]] void not_pointing_back(const char* where, int S, int NEL) {
    rt::fail_run(rt::fmt::free(where, S, " Nel =", NEL));
}

// The corner elements C(1..4) of a refined quadrilateral N, at its vertices 1 to 4.
void quad_corners(int N, std::array<int, 4>& C) {
    const auto& E = data_structure2D.ELEMS;
    const auto& q = E(N);
    const int s1 = q.sons(1), s2 = q.sons(2);
    for (int i = 0; i < 4; ++i) C[i] = 0;
    if (q.kindrf == 1) {
        // Lower son s1 holds vertices 1 and 2, upper son s2 vertices 4 and 3.
        if (E(s1).kindrf == 0) {
            C[0] = C[1] = s1;
        } else if (E(s1).kindrf == 2) {
            C[0] = E(s1).sons(1);
            C[1] = E(s1).sons(2);
        } else {
            rt::term_write(rt::fmt::free("ERROR IN NEIGBR: ref_kind =", E(s1).kindrf));
        }
        if (E(s2).kindrf == 0) {
            C[3] = C[2] = s2;
        } else if (E(s2).kindrf == 2) {
            C[3] = E(s2).sons(1);
            C[2] = E(s2).sons(2);
        } else {
            rt::term_write("ERROR IN NEIGBR:");
            rt::term_write(rt::fmt::free("ref_kind =", E(s2).kindrf));
        }
    } else {
        // Left son s1 holds vertices 1 and 4, right son s2 vertices 2 and 3.
        if (E(s1).kindrf == 0) {
            C[0] = C[3] = s1;
        } else if (E(s1).kindrf == 1) {
            C[0] = E(s1).sons(1);
            C[3] = E(s1).sons(2);
        } else {
            rt::term_write(rt::fmt::free("ERROR IN NEIGBR:, ref_kind =", E(s1).kindrf));
        }
        if (E(s2).kindrf == 0) {
            C[1] = C[2] = s2;
        } else if (E(s2).kindrf == 1) {
            C[1] = E(s2).sons(1);
            C[2] = E(s2).sons(2);
        } else {
            rt::term_write(rt::fmt::free("ERROR IN NEIGBR:, ref_kind =", E(s2).kindrf));
        }
    }
}

}  // namespace

void neigbr(int NEL, rt::fmat<int> NEIG, rt::fvec<int> NSIDE) {
    const auto& E = data_structure2D.ELEMS;
    const auto& el = E(NEL);
    int nsides = 0;
    if (el.type == "trian") nsides = 3;
    else if (el.type == "quadr") nsides = 4;
    else {
        rt::term_write("ERROR in NEIGBR : TYPE = " + el.type.str());
        return;
    }
    for (int k = 1; k <= 4; ++k) NEIG(1, k) = NEIG(2, k) = NSIDE(k) = 0;
    for (int i = 1; i <= nsides; ++i) {
        const rt::fvec<int> across = NEIG.col(i);
        const int N = el.neig(i);
        if (N == 0) continue;
        if (N < 0) {
            // A bigger neighbour: it faces NEL's father, or its grandfather when a
            // quadrilateral was refined in two steps.
            across(1) = across(2) = N;
            const int father = el.nfather;
            if (father >= 1) {
                NSIDE(i) = position_in_neig(father, -N, 4);
                const int grandfather = E(father).nfather;
                if (NSIDE(i) == 0 && grandfather >= 1) NSIDE(i) = position_in_neig(grandfather, -N, 4);
            }
            continue;
        }
        const auto& nb = E(N);
        if (nb.kindrf == 0) {
            across(1) = across(2) = N;
            NSIDE(i) = position_in_neig(NEL, N, 4);
            continue;
        }
        int S = 0;
        if (nb.type == "trian") {
            S = position_in_neig(NEL, N, 3);
            if (S < 1 || S > 3) not_pointing_back("neigbr at 1: neigs = ", S, NEL);
            if (nb.kindrf != 4) inconsistent("neigbr at 2: INCONSISTENCY !", "        WRONG REF TYPE FOR A TRIANGLE");
            const int s1 = nb.sons(1), s2 = nb.sons(2), s3 = nb.sons(3);
            if (S == 1) {
                across(1) = s2;
                across(2) = s1;
            } else if (S == 2) {
                across(1) = s3;
                across(2) = s2;
            } else {
                across(1) = s1;
                across(2) = s3;
            }
        } else if (nb.type == "quadr") {
            S = position_in_neig(NEL, N, 4);
            if (S < 1 || S > 4) not_pointing_back("neigbr at 3: neigs = ", S, NEL);
            if (nb.kindrf != 1 && nb.kindrf != 2)
                inconsistent("neigbr at 4: INCONSISTENCY !", "        WRONG REFINEMENT TYPE FOR A QUAD");
            std::array<int, 4> C{};
            quad_corners(N, C);
            // Side S runs from corner S to corner S + 1; NEL meets them in reverse.
            across(1) = C[S % 4];
            across(2) = C[S - 1];
        } else {
            inconsistent("neigbr at 5: INCONSISTENCY !", "        WRONG ELEMENT TYPE");
        }
        NSIDE(i) = S;
    }
}

}  // namespace narvel
