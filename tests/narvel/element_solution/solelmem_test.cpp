// The gather of an element's local solution (solelmem) on meshes with and without hanging
// nodes: the node values pushed through the constraint rows, the signed copies of an element
// without constrained nodes, agreement of neighbouring elements along shared whole and half
// sides (through interp), the traces; the nodal vectors of the convergence study (solelmem0,
// saxpybj1) on the empty address table and on one the test fills; the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/logicem.hpp"
#include "runtime/units.hpp"
#include "narvel/element_solution/solution_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

using namespace soltest;

using Solelmem = Readers;

const narvel::Node& node(int nod) { return narvel::data_structure2D.NODES(nod); }

// The local dofs from the rows of logicem applied to the actual nodes' values, gathered here.
std::vector<zc> through_rows(int nel) {
    auto m = std::make_unique<narvel::MaxwellModifiedElement>();
    narvel::logicem(nel, *m);
    std::vector<zc> ae, ap;
    for (int i = 1; i <= m->NVERT; ++i) ap.push_back(node(m->NOD1(i)).zdofs(1, 1));
    for (int i = 1; i <= m->NMSID; ++i) {
        const auto& z = node(m->NOD2(i)).zdofs;
        for (int d = 1; d <= m->NDOF2E(i); ++d) ae.push_back(z(1, d));
        for (int d = 1; d <= m->NDOF2P(i); ++d) ap.push_back(z(1, m->NDOF2E(i) + d));
    }
    const auto& z3 = node(m->NOD3).zdofs;
    for (int d = 1; d <= m->NDOF3E; ++d) ae.push_back(z3(1, d));
    for (int d = 1; d <= m->NDOF3P; ++d) ap.push_back(z3(1, m->NDOF3E + d));
    const Counts c = counts(nel);
    std::vector<zc> u(static_cast<std::size_t>(c.e + c.p), 0.0);
    for (int k = 1; k <= c.e; ++k)
        for (int j = 1; j <= m->NRCONE(k); ++j)
            u[static_cast<std::size_t>(k - 1)] += m->CONSTRE(j, k) * ae.at(static_cast<std::size_t>(m->NACE(j, k) - 1));
    for (int k = 1; k <= c.p; ++k)
        for (int j = 1; j <= m->NRCONP(k); ++j)
            u[static_cast<std::size_t>(c.e + k - 1)] +=
                m->CONSTRP(j, k) * ap.at(static_cast<std::size_t>(m->NACP(j, k) - 1));
    return u;
}

// An element without constrained nodes: every local dof is a node value of its own nodes, in
// the node's order, up to sign (E side dofs: the two end dofs possibly swapped); vertex and
// middle-node dofs unchanged.
void expect_signed_copies(int nel, const std::vector<zc>& z) {
    const int n = HpMesh::nsides(nel);
    const bool tri = n == 3;
    const Counts c = counts(nel);
    auto same_up_to_sign = [](zc a, zc b) { return a == b || a == -b; };
    int k = 0;  // E position
    for (int s = 1; s <= n; ++s) {
        const auto& zs = node(E(nel).nodes(n + s)).zdofs;
        const int p = node(E(nel).nodes(n + s)).order;
        const zc a = z[static_cast<std::size_t>(k)], b = z[static_cast<std::size_t>(k + 1)];
        EXPECT_TRUE((same_up_to_sign(a, zs(1, 1)) && same_up_to_sign(b, zs(1, 2))) ||
                    (same_up_to_sign(a, zs(1, 2)) && same_up_to_sign(b, zs(1, 1))))
            << "element " << nel << " side " << s;
        for (int d = 3; d <= p + 1; ++d)
            EXPECT_TRUE(same_up_to_sign(z[static_cast<std::size_t>(k + d - 1)], zs(1, d))) << "side " << s << " dof " << d;
        k += p + 1;
    }
    const auto& zm = node(E(nel).nodes(tri ? 7 : 9)).zdofs;
    const int nme = c.e - k;
    for (int d = 1; d <= nme; ++d) EXPECT_EQ(z[static_cast<std::size_t>(k + d - 1)], zm(1, d)) << "middle E " << d;
    int q = c.e;  // P position
    for (int v = 1; v <= n; ++v) EXPECT_EQ(z[static_cast<std::size_t>(q++)], node(E(nel).nodes(v)).zdofs(1, 1));
    for (int s = 1; s <= n; ++s) {
        const auto& zs = node(E(nel).nodes(n + s)).zdofs;
        const int p = node(E(nel).nodes(n + s)).order;
        for (int d = 1; d <= p; ++d)
            EXPECT_TRUE(same_up_to_sign(z[static_cast<std::size_t>(q++)], zs(1, p + 1 + d))) << "side " << s << " P " << d;
    }
    for (int d = 1; q < c.e + c.p; ++d) EXPECT_EQ(z[static_cast<std::size_t>(q++)], zm(1, nme + d)) << "middle P " << d;
}

TEST_F(Solelmem, GatherIsTheNodeValuesThroughTheConstraintRows) {
    for (const MeshCase& mc : mesh_cases()) {
        for (unsigned seed : {1u, 2u, 3u, 0u}) {
            SCOPED_TRACE(std::string(mc.name) + (seed ? ", seed " + std::to_string(seed) : ", largest orders"));
            HpMesh mesh;
            mc.build(mesh);
            mesh.build_nodes(seed ? NodeOrders::random(seed, narvel::kMaxOrderTriangle, narvel::kMaxOrderQuadrilateral)
                                  : largest_orders());
            HpMesh::randomize_zdofs(40 + seed);
            int hanging = 0;
            for (int nel : HpMesh::active()) {
                SCOPED_TRACE(nel);
                const std::vector<zc> z = local(nel);
                const std::vector<zc> want = through_rows(nel);
                ASSERT_EQ(z.size(), want.size());
                for (std::size_t k = 0; k < z.size(); ++k) EXPECT_LT(std::abs(z[k] - want[k]), 1e-14) << "dof " << k + 1;
                bool constrained = false;
                for (int i = 1; i <= HpMesh::nsides(nel); ++i)
                    constrained = constrained || E(nel).nodes(i) < 0 || E(nel).nodes(HpMesh::nsides(nel) + i) < 0;
                if (constrained) {
                    ++hanging;
                } else {
                    expect_signed_copies(nel, z);
                }
            }
            EXPECT_EQ(hanging > 0, mc.hanging);
        }
    }
}

// The fields of two elements that meet along a side, from their gathered local dofs through
// interp, at the same physical point: the same point, the same tangential E and the same p.
TEST_F(Solelmem, NeighboursAgreeAlongSharedWholeAndHalfSides) {
    narvel::constraint_services().nodcor = narvel::nodcor;
    for (const MeshCase& mc : mesh_cases()) {
        for (unsigned seed : {5u, 6u, 0u}) {
            SCOPED_TRACE(std::string(mc.name) + (seed ? ", seed " + std::to_string(seed) : ", largest orders"));
            HpMesh mesh;
            mc.build(mesh);
            mesh.build_nodes(seed ? NodeOrders::random(seed, narvel::kMaxOrderTriangle, narvel::kMaxOrderQuadrilateral)
                                  : largest_orders());
            HpMesh::bend_sides(60 + seed, 0.02);
            HpMesh::randomize_zdofs(70 + seed);
            std::map<int, std::vector<zc>> z;
            std::map<int, Geometry> g;
            for (int nel : HpMesh::active()) {
                z[nel] = local(nel);
                g[nel] = geometry(nel);
            }
            const auto meet = meetings(mesh, {0.0, 0.13, 0.25, 0.41, 0.5, 0.66, 0.75, 0.9});
            EXPECT_GE(meet.size(), 32u);
            for (const Meeting& m : meet) {
                SCOPED_TRACE("elements " + std::to_string(m.e) + " and " + std::to_string(m.f) + ", side " +
                             std::to_string(m.s) + " at t = " + std::to_string(m.t));
                const auto xe = HpMesh::side_master(m.e, m.s, m.t), xf = HpMesh::side_master(m.f, m.r, m.tf);
                const Field fe = field(m.e, xe, orders(m.e), g[m.e], z[m.e]);
                const Field ff = field(m.f, xf, orders(m.f), g[m.f], z[m.f]);
                EXPECT_NEAR(fe.XY[0], ff.XY[0], 1e-13);
                EXPECT_NEAR(fe.XY[1], ff.XY[1], 1e-13);
                const auto t = tangent(m.e, xe, side_direction(m.e, m.s), g[m.e]);
                const zc te = fe.E1 * t[0] + fe.E2 * t[1], tf = ff.E1 * t[0] + ff.E2 * t[1];
                EXPECT_LT(std::abs(te - tf), 1e-11 * (1 + std::abs(te))) << te << " and " << tf;
                EXPECT_LT(std::abs(fe.p - ff.p), 1e-11 * (1 + std::abs(fe.p))) << fe.p << " and " << ff.p;
            }
        }
    }
    narvel::constraint_services() = {};
}

// Runs solelmem on NEL with the SOLELM switch set to SW, answering G at every breakpoint.
std::string traced(int nel, int sw) {
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLELM";
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    std::string answers;
    for (int k = 0; k < 20; ++k) answers += "G\n";
    rt::TerminalRedirect term(answers);
    gutil::cdbg.IPRINT(13) = sw;
    (void)local(nel);
    return term.output();
}

std::size_t count(const std::string& s, const std::string& t) {
    std::size_t n = 0;
    for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
}

TEST_F(Solelmem, TracesEveryElementOrOnlyTheOneNamed) {
    HpMesh mesh;
    broken_triangle(mesh);
    mesh.build_nodes(largest_orders());
    HpMesh::randomize_zdofs(3);
    const int a = HpMesh::active().front(), b = HpMesh::active().back();
    (void)traced(a, 0);  // registers the name
    EXPECT_EQ(traced(a, -b), "");
    const std::string one = traced(b, -b), all = traced(b, 1);
    const std::vector<std::string> order = {"SOLELM  :NEL",     "SOLELM  :NOD2",    "SOLELM  :NDOF2E",
                                            "SOLELM  :NDOF2P",  "SOLELM  :NRDOFES", "SOLELM  :NRDOFPS",
                                            "SOLELM  :NRDOFS",  "SOLELM  :ZELE",    "SOLELM  :ZSOL"};
    std::size_t at = 0;
    for (const auto& label : order) {
        const std::size_t p = all.find(label, at);
        ASSERT_NE(p, std::string::npos) << label << "\n" << all.substr(0, 3000);
        at = p + 1;
    }
    // The gathered values only with the switch 1 itself; every local dof of order 7 printed.
    EXPECT_NE(one.find("SOLELM  :NRDOFS"), std::string::npos) << one;
    EXPECT_EQ(one.find("SOLELM  :ZELE"), std::string::npos);
    EXPECT_EQ(count(all, "SOLELM  :ZSOL"), 72u + 45u);
}

// A node address table filled by the test: node n's values at p .. p + c - 1 of csolv1, in
// node order, a gap of 3 between nodes.
void fill_addresses() {
    const auto& ds = narvel::data_structure2D;
    int p = 5;
    for (int n = 1; n <= ds.NRNODS; ++n) {
        const int c = node(n).zdofs.cols();
        narvel::cnadres.NADRES(n) = (n % 2 ? 1 : -1) * (p * 1000 + c);  // the sign is ignored
        for (int k = 1; k <= c; ++k) narvel::csolv1.ZSOLV[static_cast<std::size_t>(p + k - 2)] = node(n).zdofs(1, k);
        p += c + 3;
    }
}

std::vector<zc> all_node_values() {
    std::vector<zc> r;
    const auto& ds = narvel::data_structure2D;
    for (int n = 1; n <= ds.NRNODS; ++n)
        for (int k = 1; k <= node(n).zdofs.cols(); ++k) r.push_back(node(n).zdofs(1, k));
    return r;
}

TEST_F(Solelmem, NodalVectorsOfTheConvergenceStudy) {
    HpMesh mesh;
    cut_twice(mesh);
    mesh.build_nodes(NodeOrders::random(9, narvel::kMaxOrderTriangle, narvel::kMaxOrderQuadrilateral));
    HpMesh::randomize_zdofs(10);
    const std::vector<zc> stored = all_node_values();
    std::vector<zc> zu(5000);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (auto& v : zu) v = {u(gen), u(gen)};

    // The empty address table (as the program leaves it): nothing changes, and the gather
    // of the copy gives zeros, even with values in the vector.
    for (auto [a, b] : {std::pair{-1.0, 1.0}, std::pair{1.0, 1.0}, std::pair{2.5, 0.0}}) {
        narvel::saxpybj1(zu, 1, 2, a, b);
        EXPECT_EQ(all_node_values(), stored);
    }
    narvel::csolv1.ZSOLV.fill(zc(3.0, -1.0));
    for (int nel : HpMesh::active()) {
        const Counts c = counts(nel);
        std::vector<zc> z0(static_cast<std::size_t>(c.e + c.p), zc(7.0, 7.0));
        narvel::solelmem0(nel, z0);
        for (zc v : z0) EXPECT_EQ(v, zc(0.0, 0.0)) << "element " << nel;
    }

    // A filled table: solelmem0 reads what solelmem reads; the difference from the stored
    // vector (A, B = -1, 1) is zero everywhere, and adding the vector back restores the values.
    fill_addresses();
    for (int nel : HpMesh::active()) {
        const Counts c = counts(nel);
        std::vector<zc> z0(static_cast<std::size_t>(c.e + c.p));
        narvel::solelmem0(nel, z0);
        EXPECT_EQ(z0, local(nel)) << "element " << nel;
    }
    const std::vector<zc> vec(narvel::csolv1.ZSOLV.begin(), narvel::csolv1.ZSOLV.begin() + 5000);
    narvel::saxpybj1(vec, 1, 2, -1.0, 1.0);
    for (zc v : all_node_values()) EXPECT_EQ(v, 0.0);
    narvel::saxpybj1(vec, 1, 2, 1.0, 1.0);
    EXPECT_EQ(all_node_values(), stored);
}

TEST_F(Solelmem, RefusalsNameTheElementOrNode) {
    HpMesh mesh;
    broken_triangle(mesh);
    mesh.build_nodes(NodeOrders::uniform(3));
    const int nel = HpMesh::active().back();
    const Counts c = counts(nel);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    std::vector<zc> shorter(static_cast<std::size_t>(c.e + c.p - 1)), room(200);
    const Case cases[] = {
        {"ZSOL one short", [&] { narvel::solelmem(nel, shorter); }, "SOLELM: ELEMENT"},
        {"an address without a first position",
         [&] {
             fill_addresses();
             narvel::cnadres.NADRES(E(nel).nodes(7)) = 11;
             narvel::solelmem0(nel, room);
         },
         "HAS NO PLACE IN THE NODAL VECTOR"},
        {"an address past the nodal vector",
         [&] {
             fill_addresses();
             narvel::cnadres.NADRES(E(nel).nodes(7)) = 271999 * 1000 + 11;
             narvel::solelmem0(nel, room);
         },
         "HAS NO PLACE IN THE NODAL VECTOR"},
        {"saxpybj1: more values than the node holds",
         [&] {
             narvel::cnadres = {};
             narvel::cnadres.NADRES(1) = 1000 + 2;  // a vertex holds one value
             narvel::saxpybj1(room, 0, 0, 1.0, 1.0);
         },
         "SCOPYBJ: NODE"},
        {"saxpybj1: positions past ZU",
         [&] {
             narvel::cnadres = {};
             narvel::cnadres.NADRES(1) = 201 * 1000 + 1;
             narvel::saxpybj1(room, 0, 0, 1.0, 1.0);
         },
         "SCOPYBJ: NODE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(k.call), 1);
        EXPECT_NE(term.output().find(k.message), std::string::npos) << term.output();
    }
}

}  // namespace
