// The readers of the solution right after a solve. A field of the element space (problem 8)
// comes back as every element's own local dofs (checked against an independent fit on the
// element) with a zero multiplier, and at points of shared (half) sides two neighbours give
// the same tangential field, equal to the exact one. A field outside the space (problem 7,
// across a material interface) still gives neighbours that agree in the tangential field and
// the multiplier: the solution is conforming through the hanging nodes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "narvel/element_solution/solution_fixture.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/solve/solve_fixture.hpp"

namespace {

using stest::HpMesh;
using stest::Pt;
using stest::zc;
using stest::bottom_dirichlet;
using stest::mixed_hanging;
using stest::near;
using stest::parallelograms_hanging;
using stest::triangles_hanging;

// Meshes with hanging vertices; figure 2 is the second material where a case asks for one.
struct MeshCase {
    const char* name;
    void (*build)(HpMesh&);
};
const MeshCase kMeshes[] = {{"triangles, a hanging vertex", triangles_hanging},
                            {"parallelograms, a hanging vertex", parallelograms_hanging},
                            {"triangles and squares, hanging vertices", mixed_hanging}};

// True when an element holds a constrained (hanging) vertex or mid-side node.
bool constrained(int nel) {
    const int n = HpMesh::nsides(nel);
    for (int i = 1; i <= n; ++i)
        if (HpMesh::E(nel).nodes(i) < 0 || HpMesh::E(nel).nodes(n + i) < 0) return true;
    return false;
}

class AfterSolve : public stest::Solve {
protected:
    // Problem IPROB on the mesh of C at order P everywhere, Dirichlet on y = 0 (the fitted
    // field's values for problem 8, zero for problem 7, whose tangential field vanishes there)
    // and natural data elsewhere, solved. INTERFACE gives figure 2 another material.
    void solved(HpMesh& hp, const MeshCase& c, int p, int iprob, bool interface) {
        c.build(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(p));
        reset();
        for (int k = 1; k <= 2; ++k) {
            material(1, k, 1.5, 2.5, 0.0);
            material(2, k, interface ? zc(2.0) : zc(1.5), interface ? zc(3.0, 0.5) : zc(2.5), 0.0);
        }
        narvel::comega.OMEGA = 1.7;
        narvel::cexactem.IPROB = iprob;
        stest::set_flags(hp, bottom_dirichlet);
        stest::mark_dirichlet();
        std::map<std::pair<int, int>, zc> exact;
        if (iprob == 8) {
            ASSERT_LT(stest::exact_node_values(hp, exact), 1e-11);
        }
        stest::fill_zdofs(exact, zc(123.0, -45.0));
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
    }
};

TEST_F(AfterSolve, GatheredLocalDofsAreTheFieldsOwn) {
    for (const MeshCase& c : kMeshes) {
        for (const auto& [p, interface] : {std::pair{2, false}, std::pair{3, false}, std::pair{3, true}}) {
            SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(p) + (interface ? ", interface" : ""));
            HpMesh hp(40, 400);
            solved(hp, c, p, 8, interface);
            if (HasFatalFailure()) return;
            int hanging = 0;
            for (int nel : HpMesh::active()) {
                SCOPED_TRACE(nel);
                hanging += constrained(nel);
                const soltest::Counts n = soltest::counts(nel);
                std::vector<zc> u;
                ASSERT_LT(itest::fit_field(soltest::orders(nel), hp.vertices(nel), n.e, u), 1e-11);
                const std::vector<zc> z = soltest::local(nel);
                ASSERT_EQ(z.size(), static_cast<std::size_t>(n.e + n.p));
                double scale = 0, err = 0, errp = 0;
                for (std::size_t k = 0; k < static_cast<std::size_t>(n.e); ++k) {
                    scale = std::max(scale, std::abs(u[k]));
                    err = std::max(err, std::abs(z[k] - u[k]));
                }
                for (std::size_t k = static_cast<std::size_t>(n.e); k < z.size(); ++k) errp = std::max(errp, std::abs(z[k]));
                EXPECT_GT(scale, 0.1);
                EXPECT_LT(err, 1e-10 * scale);
                EXPECT_LT(errp, 1e-10 * scale);
            }
            EXPECT_GE(hanging, 1);
        }
    }
}

TEST_F(AfterSolve, NeighboursAgreeAtTheSamePoint) {
    struct Case {
        int iprob;
        bool interface;  // figure 2 of another material
        bool exact;      // the field is in the space: the values are the exact field's
    };
    for (const Case k : {Case{8, false, true}, Case{7, true, false}}) {
        for (const MeshCase& c : kMeshes) {
            SCOPED_TRACE(std::string(c.name) + ", problem " + std::to_string(k.iprob));
            HpMesh hp(40, 400);
            solved(hp, c, 3, k.iprob, k.interface);
            if (HasFatalFailure()) return;
            std::map<int, std::vector<zc>> z;
            std::map<int, soltest::Geometry> g;
            for (int nel : HpMesh::active()) {
                z[nel] = soltest::local(nel);
                g[nel] = soltest::geometry(nel);
            }
            const auto meet = soltest::meetings(hp, {0.0, 0.17, 0.25, 0.5, 0.71, 0.9});
            EXPECT_GE(meet.size(), 24u);
            double largest = 0;
            for (const soltest::Meeting& m : meet) {
                SCOPED_TRACE("elements " + std::to_string(m.e) + " and " + std::to_string(m.f) + ", side " +
                             std::to_string(m.s) + " at t = " + std::to_string(m.t));
                const auto xe = HpMesh::side_master(m.e, m.s, m.t), xf = HpMesh::side_master(m.f, m.r, m.tf);
                const soltest::Field fe = soltest::field(m.e, xe, soltest::orders(m.e), g[m.e], z[m.e]);
                const soltest::Field ff = soltest::field(m.f, xf, soltest::orders(m.f), g[m.f], z[m.f]);
                EXPECT_NEAR(fe.XY[0], ff.XY[0], 1e-13);
                EXPECT_NEAR(fe.XY[1], ff.XY[1], 1e-13);
                const auto t = soltest::tangent(m.e, xe, soltest::side_direction(m.e, m.s), g[m.e]);
                const zc te = fe.E1 * t[0] + fe.E2 * t[1], tf = ff.E1 * t[0] + ff.E2 * t[1];
                largest = std::max(largest, std::abs(te));
                EXPECT_LT(std::abs(te - tf), 1e-10 * (1 + std::abs(te))) << te << " and " << tf;
                EXPECT_LT(std::abs(fe.p - ff.p), 1e-10 * (1 + std::abs(fe.p))) << fe.p << " and " << ff.p;
                if (!k.exact) continue;
                const std::array<double, 2> X = {fe.XY[0], fe.XY[1]};
                zc ZET, ZDETDS, ZCURL, ZEN;
                narvel::exactem(X, t, ZET, ZDETDS, ZCURL, ZEN);
                EXPECT_LT(std::abs(te - ZET), 1e-9 * (1 + std::abs(ZET))) << te << " and exactly " << ZET;
            }
            // The tangential field is not zero all along: the agreement means something.
            EXPECT_GT(largest, 0.1);
        }
    }
}

}  // namespace
