// Test support for the solve: meshes of the hp fixture with side flags from their geometry,
// Dirichlet data and reference node values from a field of the element space (fitted on each
// element, independently of the solver), a recorder of the call-backs' element arrays and
// solutions, and an independent element system (local integrals, constraint rows as a dense
// matrix, the Dirichlet elimination in closed form) with its dense global solve.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "support/dense_ref.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "surfs/control.hpp"

namespace stest {

using itest::zc;
using meshfix::HpMesh;
using meshfix::Pt;

// The digit of the boundary side a-b.
using BoundaryFlag = std::function<int(Pt a, Pt b)>;

// Side flags of every active element: boundary sides (no active element just outside) by
// BOUNDARY, interior sides 8 where the material of the element across differs, else 0.
// The element across is looked for just outside the point a third along the side: never a
// vertex of the halved sides across, where no element holds the point strictly inside.
inline void set_flags(HpMesh& hp, const BoundaryFlag& boundary) {
    for (int e : HpMesh::active()) {
        const int n = HpMesh::nsides(e);
        int bcond = 0, scale = 1;
        for (int s = 1; s <= n; ++s, scale *= 10) {
            const auto [a, b] = hp.side_ends(e, s);
            const double len = meshfix::dist(a, b);
            const Pt at = {a.x + (b.x - a.x) / 3.0, a.y + (b.y - a.y) / 3.0};
            const Pt out = {at.x + 1e-6 * (b.y - a.y) / len, at.y - 1e-6 * (b.x - a.x) / len};
            const int other = hp.active_at(out);
            int d = 0;
            if (other == 0) {
                d = boundary(a, b);
            } else {
                zc mu1, eps1, s1, mu2, eps2, s2;
                narvel::getmat(e, mu1, eps1, s1);
                narvel::getmat(other, mu2, eps2, s2);
                d = (mu1 != mu2 || eps1 != eps2) ? 8 : 0;
            }
            bcond += d * scale;
        }
        HpMesh::E(e).bcond = bcond;
    }
}

// The nodes of every side with flag 1 get bcond 1.
inline void mark_dirichlet() {
    auto& nodes = narvel::data_structure2D.NODES;
    for (int e : HpMesh::active()) {
        const int n = HpMesh::nsides(e);
        int flags = HpMesh::E(e).bcond;
        for (int s = 1; s <= n; ++s, flags /= 10) {
            if (flags % 10 != 1) continue;
            for (int k : {s, s % n + 1, n + s})
                if (HpMesh::E(e).nodes(k) > 0) nodes(HpMesh::E(e).nodes(k)).bcond = 1;
        }
    }
}

// The modified E dofs of an element as (node, dof) pairs, in the modified numbering.
inline std::vector<std::pair<int, int>> modified_e(const narvel::MaxwellModifiedElement& M) {
    std::vector<std::pair<int, int>> r;
    for (int l = 1; l <= M.NMSID; ++l)
        for (int d = 1; d <= M.NDOF2E(l); ++d) r.emplace_back(M.NOD2(l), d);
    for (int d = 1; d <= M.NDOF3E; ++d) r.emplace_back(M.NOD3, d);
    return r;
}
// All modified dofs as (node, zdofs column), E then P.
inline std::vector<std::pair<int, int>> modified_all(const narvel::MaxwellModifiedElement& M) {
    auto r = modified_e(M);
    for (int j = 1; j <= M.NVERT; ++j) r.emplace_back(M.NOD1(j), 1);
    for (int l = 1; l <= M.NMSID; ++l)
        for (int d = 1; d <= M.NDOF2P(l); ++d) r.emplace_back(M.NOD2(l), M.NDOF2E(l) + d);
    for (int d = 1; d <= M.NDOF3P; ++d) r.emplace_back(M.NOD3, M.NDOF3E + d);
    return r;
}

// The E dofs of every actual node for the chosen problem's field, from a least-squares fit
// of each element's mapped E functions to the field (exact when the field is in the space).
// Returns the largest relative fit residual.
inline double exact_node_values(HpMesh& hp, std::map<std::pair<int, int>, zc>& values) {
    double worst = 0;
    narvel::MaxwellModifiedElement M;
    for (int e : HpMesh::active()) {
        std::array<int, 5> nord{};
        narvel::findap(e, nord);
        const bool tri = HpMesh::nsides(e) == 3;
        const std::vector<int> o(nord.begin(), nord.begin() + (tri ? 4 : 5));
        int g = 0, np = 0, ne = 0;
        narvel::celndofem(HpMesh::E(e).type.view(), nord, g, np, ne);
        std::vector<zc> u;
        worst = std::max(worst, itest::fit_field(o, hp.vertices(e), ne, u));
        narvel::logicem(e, M);
        const auto mod = modified_e(M);
        for (int k = 1; k <= ne; ++k)
            if (M.NRCONE(k) == 1 && M.CONSTRE(1, k) != 0.0)
                values[mod[static_cast<std::size_t>(M.NACE(1, k) - 1)]] = u[static_cast<std::size_t>(k - 1)] / M.CONSTRE(1, k);
    }
    return worst;
}

// Dirichlet nodes hold the field's values in their E dofs and 0 in their P dofs; every other
// node the value SENTINEL.
inline void fill_zdofs(const std::map<std::pair<int, int>, zc>& values, zc sentinel) {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        auto& node = ds.NODES(k);
        for (int j = 1; j <= node.zdofs.cols(); ++j) {
            if (node.bcond != 1) {
                node.zdofs(1, j) = sentinel;
                continue;
            }
            const auto it = values.find({k, j});
            node.zdofs(1, j) = it == values.end() ? zc(0.0) : it->second;
        }
    }
}

// Element arrays and solutions as the solver exchanged them, by solver index. A matrix is
// kept equation by equation, NDOFM x NDOFM, also when the solver took it packed (symmetric
// mode: the lower triangle by rows, which must then be exactly as long as that, and the
// matrix and load scaled by kSymmetricScale, taken out here).
struct Recorder {
    std::map<int, std::vector<zc>> A, B, X;
    std::map<int, int> nel;
    void install() {
        narvel::solve_hooks.wrap = [this](surfs::Callbacks<zc>& cb) {
            auto in = cb.solin2;
            cb.solin2 = [this, in](int IEL, int MODE, int NDOFM, int NRHS, auto LDEST, auto ZA, auto ZB) {
                in(IEL, MODE, NDOFM, NRHS, LDEST, ZA, ZB);
                if (surfs::surfc1.ISYM == 1) {
                    const auto n = static_cast<std::size_t>(NDOFM);
                    ASSERT_EQ(static_cast<std::size_t>(ZA.size()), n * (n + 1) / 2);
                    auto& full = A[IEL];
                    full.assign(n * n, zc(0.0));
                    for (std::size_t i = 0; i < n; ++i)
                        for (std::size_t j = 0; j <= i; ++j)
                            full[i * n + j] = full[j * n + i] = ZA.data()[i * (i + 1) / 2 + j] / narvel::kSymmetricScale;
                } else {
                    A[IEL].assign(ZA.data(), ZA.data() + ZA.size());
                }
                B[IEL].assign(ZB.data(), ZB.data() + NDOFM);
                if (surfs::surfc1.ISYM == 1)
                    for (auto& b : B[IEL]) b /= narvel::kSymmetricScale;
                nel[IEL] = narvel::frsolmod.NELIEL[static_cast<std::size_t>(IEL - 1)];
            };
            auto out = cb.solout;
            cb.solout = [this, out](int IEL, int NDOFM, int NRHS, auto LDEST, auto SOL) {
                X[IEL].assign(SOL.data(), SOL.data() + NDOFM);
                out(IEL, NDOFM, NRHS, LDEST, SOL);
            };
        };
    }
};

// ORDER gets the solver's element order (NELIEL) as the elimination takes its first element.
inline void record_element_order(std::vector<int>& order) {
    narvel::solve_hooks.wrap = [&order](surfs::Callbacks<zc>& cb) {
        auto in = cb.solin2;
        cb.solin2 = [&order, in](int IEL, int MODE, int NDOFM, int NRHS, auto LDEST, auto ZA, auto ZB) {
            if (order.empty()) order = narvel::frsolmod.NELIEL;
            in(IEL, MODE, NDOFM, NRHS, LDEST, ZA, ZB);
        };
    };
}

// The independent modified system of element NEL: Z(a, b) with a the test function's dof.
struct ModSystem {
    int n = 0;
    std::vector<zc> Z, F;  // Z row-major: Z[(a-1) n + (b-1)]
    std::vector<int> nick;  // nickname of each group, in list order
    std::vector<int> group_of;  // group index (0-based) and offset of each dof
    std::vector<int> offset;
    zc z(int a, int b) const { return Z[static_cast<std::size_t>((a - 1) * n + (b - 1))]; }
};

class Solve : public itest::Integrals {
protected:
    static void SetUpTestSuite() {
        Integrals::SetUpTestSuite();
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override {
        Integrals::SetUp();
        dir = std::make_unique<test::NarvelDir>(debug_cards());
        narvel::constraint_services().nodcor = narvel::nodcor;
        reset();
    }
    void TearDown() override {
        reset();
        Integrals::TearDown();
        dir.reset();
    }
    virtual std::string debug_cards() const { return ""; }
    static void reset() {
        narvel::frsolmod = {};
        narvel::frsolmod.MFRSOL = 400000;
        narvel::solve_hooks = {};
        narvel::cbcmod = {};
        narvel::infelm = {};
        narvel::rinfelm = {};
        narvel::cinfrun = {};
        narvel::cinfmat = {};  // the kept infinite element matrix belongs to one run
        surfs::surfc1 = {};
        surfs::surfc2 = {};
        narvel::cbcelem.IENTER = 1;  // flags are set by the tests
        narvel::cbcelem.IROUT8 = 100;
    }

    // solve1 with the terminal captured; the stop status (-1 when it returned).
    int solve(std::string* out = nullptr, const std::string& terminal = "") {
        rt::TerminalRedirect term(terminal);
        const int status = test::stop_status([] { narvel::solve1(); });
        if (out) *out = term.output();
        return status;
    }

    // The independent system of element NEL.
    ModSystem reference(int nel) {
        const itest::System s = integrate(nel);
        narvel::MaxwellModifiedElement M;
        narvel::logicem(nel, M);
        const auto mod = modified_all(M);
        const int nme = static_cast<int>(modified_e(M).size());
        ModSystem r;
        r.n = static_cast<int>(mod.size());
        const int n = r.n;
        // C(local, modified).
        std::vector<double> C(static_cast<std::size_t>(s.n) * n, 0.0);
        auto c = [&](int l, int a) -> double& { return C[static_cast<std::size_t>((l - 1) * n + (a - 1))]; };
        for (int k = 1; k <= s.ne; ++k)
            for (int m = 1; m <= M.NRCONE(k); ++m) c(k, M.NACE(m, k)) += M.CONSTRE(m, k);
        for (int k = 1; k <= s.np; ++k)
            for (int m = 1; m <= M.NRCONP(k); ++m) c(s.ne + k, nme + M.NACP(m, k)) += M.CONSTRP(m, k);
        r.Z.assign(static_cast<std::size_t>(n) * n, 0.0);
        r.F.assign(static_cast<std::size_t>(n), 0.0);
        for (int a = 1; a <= n; ++a) {
            for (int l = 1; l <= s.n; ++l) {
                if (c(l, a) == 0.0) continue;
                r.F[static_cast<std::size_t>(a - 1)] += c(l, a) * s.b[static_cast<std::size_t>(l - 1)];
                for (int k = 1; k <= s.n; ++k)
                    for (int b = 1; b <= n; ++b)
                        if (c(k, b) != 0.0) r.Z[static_cast<std::size_t>((a - 1) * n + (b - 1))] += c(l, a) * s.a(l, k) * c(k, b);
            }
        }
        // Dirichlet dofs in closed form.
        const auto& nodes = narvel::data_structure2D.NODES;
        std::vector<std::pair<int, zc>> fixed;
        for (int a = 1; a <= n; ++a) {
            const auto [nod, col] = mod[static_cast<std::size_t>(a - 1)];
            if (nodes(nod).bcond == 1) fixed.emplace_back(a, nodes(nod).zdofs(1, col));
        }
        std::set<int> isfixed;
        for (auto [d, u] : fixed) isfixed.insert(d);
        for (int a = 1; a <= n; ++a) {
            if (isfixed.count(a)) continue;
            for (auto [d, u] : fixed) r.F[static_cast<std::size_t>(a - 1)] -= r.z(a, d) * u;
        }
        for (auto [d, u] : fixed) {
            for (int j = 1; j <= n; ++j) {
                r.Z[static_cast<std::size_t>((d - 1) * n + (j - 1))] = 0.0;
                r.Z[static_cast<std::size_t>((j - 1) * n + (d - 1))] = 0.0;
            }
            r.Z[static_cast<std::size_t>((d - 1) * n + (d - 1))] = 1.0;
            r.F[static_cast<std::size_t>(d - 1)] = u;
        }
        // The element's list: the middle node's E and P groups, then the mid-sides' E groups,
        // the vertices' and the mid-sides' P groups; the system taken to that order.
        std::vector<int> order;  // modified number of each dof of the list (1-based)
        for (int a = nme - M.NDOF3E + 1; a <= nme; ++a) order.push_back(a);
        for (int a = n - M.NDOF3P + 1; a <= n; ++a) order.push_back(a);
        for (int a = 1; a <= nme - M.NDOF3E; ++a) order.push_back(a);
        for (int a = nme + 1; a <= n - M.NDOF3P; ++a) order.push_back(a);
        {
            const ModSystem m = r;
            for (int a = 1; a <= n; ++a) {
                const int oa = order[static_cast<std::size_t>(a - 1)];
                r.F[static_cast<std::size_t>(a - 1)] = m.F[static_cast<std::size_t>(oa - 1)];
                for (int b = 1; b <= n; ++b) r.Z[static_cast<std::size_t>((a - 1) * n + (b - 1))] = m.z(oa, order[static_cast<std::size_t>(b - 1)]);
            }
        }
        auto group = [&](int nod, int cnt, bool p) {
            for (int i = 0; i < cnt; ++i) {
                r.group_of.push_back(static_cast<int>(r.nick.size()));
                r.offset.push_back(i);
            }
            r.nick.push_back(narvel::nickname(nod, cnt, p));
        };
        if (M.NDOF3E > 0) group(M.NOD3, M.NDOF3E, false);
        if (M.NDOF3P > 0) group(M.NOD3, M.NDOF3P, true);
        for (int l = 1; l <= M.NMSID; ++l) group(M.NOD2(l), M.NDOF2E(l), false);
        for (int j = 1; j <= M.NVERT; ++j) group(M.NOD1(j), 1, true);
        for (int l = 1; l <= M.NMSID; ++l) group(M.NOD2(l), M.NDOF2P(l), true);
        return r;
    }

    std::unique_ptr<test::NarvelDir> dir;
};

// The nodes some active element's modified element holds.
inline std::set<int> actual_nodes() {
    std::set<int> r;
    narvel::MaxwellModifiedElement M;
    for (int e : HpMesh::active()) {
        narvel::logicem(e, M);
        for (auto [nod, col] : modified_all(M)) r.insert(nod);
    }
    return r;
}

// Sides and meshes that several solve tests use.
inline bool near(double a, double b) { return std::abs(a - b) < 1e-12; }

// The sides on y = 0 Dirichlet sides, the rest of the boundary natural.
inline int bottom_dirichlet(Pt a, Pt b) { return near(a.y, 0) && near(b.y, 0) ? 1 : 2; }

// Meshes with hanging vertices; figure 2 (material 2) holds the square of the mixed mesh.
inline void triangles_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    hp.refine(A, 4);
}
inline void parallelograms_hanging(HpMesh& hp) {
    const int P = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.3, 1}, {0.3, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2.3, 1}, {1.3, 1}}, 1);
    hp.refine(P, 1);
}
inline void mixed_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    const int C = hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 2);
    hp.refine(A, 4);
    hp.refine(C, 1);
}

}  // namespace stest
