// Test support: the linear system of the iterative solver's tests. An order-1 mesh of the
// builder refined at random (hanging vertices), the test element on it, the subdomains of the
// sweep, and the global system the tests assemble themselves from the constrained element
// matrices, over the unknowns (location, component) of the chains of the unconstrained nodes,
// with its dense solve as the reference.
#pragma once

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/dense_ref.hpp"

namespace test {

constexpr int kPatchLd = bostra::kMaxDofs;

struct GlobalSystem {
    std::map<std::pair<int, int>, int> index;  // (location, component) -> unknown
    std::vector<std::pair<int, int>> unknown;
    std::vector<std::vector<double>> K;
    std::vector<double> f;
    int n() const { return static_cast<int>(unknown.size()); }
    std::vector<double> solve() const {
        return dense_solve<double>(n(), [this](int i, int j) { return K[i][j]; }, f);
    }
};

inline GlobalSystem assemble_global() {
    GlobalSystem g;
    const int NRQ = bostra::ceqsys.NREQNS;
    bostra::walk_locations([&](int L) {
        for (int c = 1; c <= NRQ; ++c) {
            g.index[{L, c}] = static_cast<int>(g.unknown.size());
            g.unknown.push_back({L, c});
        }
    });
    const int n = g.n();
    g.K.assign(n, std::vector<double>(n, 0.0));
    g.f.assign(n, 0.0);
    rt::Arr2<double, bostra::kMaxElementDofs, bostra::kMaxElementDofs> XK, W1;
    rt::Arr1<double, bostra::kMaxElementDofs> RH, W2;
    int NEL = 0;
    for (int e = 1; e <= bostra::cdata.NRELEM; ++e) {
        NEL = bostra::nelcon(NEL);
        rt::Arr1<int, 9> nick;
        bostra::infnick(NEL, nick);
        std::vector<int> locs;
        for (int k = 1; k <= 9; ++k) {
            const int node = nick(k) / 100, cnt = nick(k) % 100;
            int L = node > 0 ? bostra::cnode.NADRES(node) : 0;
            for (int d = 0; d < cnt; ++d, L = bostra::cnu.NU(L)) locs.push_back(L);
        }
        const int nd = static_cast<int>(locs.size());
        bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxElementDofs, XK.view(),
                        RH, bostra::kMaxElementDofs, W1.view(),
                        W2);
        for (int ic = 1; ic <= NRQ; ++ic)
            for (int a = 0; a < nd; ++a) {
                const int r = g.index.at({locs[a], ic});
                g.f[r] += RH((ic - 1) * nd + a + 1);
                for (int jc = 1; jc <= NRQ; ++jc)
                    for (int b = 0; b < nd; ++b)
                        g.K[r][g.index.at({locs[b], jc})] += XK((ic - 1) * nd + a + 1, (jc - 1) * nd + b + 1);
            }
    }
    return g;
}

// A global vector of locations x components (leading dimension 8000, four columns).
inline std::vector<double> global_vector() { return std::vector<double>(static_cast<std::size_t>(kPatchLd) * 4, 0.0); }
inline rt::fmat<double> global_view(std::vector<double>& v) { return rt::fmat<double>(v.data(), kPatchLd, 4); }

inline void put_unknowns(const GlobalSystem& g, const std::vector<double>& x, std::vector<double>& U) {
    for (int i = 0; i < g.n(); ++i) U[(g.unknown[i].first - 1) + (g.unknown[i].second - 1) * kPatchLd] = x[i];
}
inline std::vector<double> get_unknowns(const GlobalSystem& g, const std::vector<double>& U) {
    std::vector<double> x(g.n());
    for (int i = 0; i < g.n(); ++i) x[i] = U[(g.unknown[i].first - 1) + (g.unknown[i].second - 1) * kPatchLd];
    return x;
}

struct PatchProblem {
    BostraMesh mesh;
    TestElement elem;
};

// Hands the mesh over, makes REFINEMENTS random refinements (SEED), installs the element as the
// caller set it up with NRQ equations, and makes the subdomains K2 x L2 (its lines go to a
// terminal of its own).
inline void make_patch_problem(PatchProblem& p, int refinements, unsigned seed, int NRQ, int K2, int L2) {
    p.mesh.hand_over();
    std::mt19937 rng(seed);
    p.mesh.refine_randomly(rng, refinements);
    bostra::ceqsys.NREQNS = NRQ;
    p.elem.install();
    rt::TerminalRedirect term;
    bostra::submesh0(K2, L2);
}

}  // namespace test
