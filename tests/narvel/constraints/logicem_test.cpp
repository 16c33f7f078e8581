// The modified element of the Maxwell unknowns (logicem and its triangle and quadrilateral
// routines) on meshes with hanging nodes built by the test fixture: the rows of the typical
// constrained nodes against coefficients worked out by hand, the counts against celndofem and
// the nodes' zdofs, tangential conformity of E and continuity of P across every shared whole
// or half side, the two forms of the reversed half-side coefficients, the stops, the messages
// that let the run go on, and the traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/shapeem.hpp"
#include "support/stop_status.hpp"

// Its own namespace: the program compiles it together with the element logic's tests, whose
// helpers have the same names.
namespace logicem_tests {
namespace {

using meshfix::HpMesh;
using meshfix::NodeOrders;
using meshfix::Pt;
using narvel::MaxwellModifiedElement;
using cd = std::complex<double>;
using Row = std::map<int, double>;

class LogicEm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { narvel::setcnstr(); }
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    void TearDown() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

narvel::Element& E(int nel) { return HpMesh::E(nel); }
const narvel::Node& node(int nod) { return narvel::data_structure2D.NODES(nod); }

// Rows the tables are primed with, so that rows past the element's own show up.
constexpr int kUnwritten = -7;

std::unique_ptr<MaxwellModifiedElement> modified(int nel) {
    auto m = std::make_unique<MaxwellModifiedElement>();
    m->NRCONE.fill(kUnwritten);
    m->NRCONP.fill(kUnwritten);
    narvel::logicem(nel, *m);
    return m;
}

// Positions in the modified element: vertex node NOD (P), dof D of mid-side node NOD (E, P),
// dof D of the middle node (E, P).
int vertex_p(const MaxwellModifiedElement& m, int nod) {
    for (int i = 1; i <= m.NVERT; ++i)
        if (m.NOD1(i) == nod) return i;
    ADD_FAILURE() << "node " << nod << " is not an actual vertex";
    return 0;
}
int side_e(const MaxwellModifiedElement& m, int nod, int d) {
    int first = 1;
    for (int i = 1; i <= m.NMSID; ++i) {
        if (m.NOD2(i) == nod) return first + d - 1;
        first += m.NDOF2E(i);
    }
    ADD_FAILURE() << "node " << nod << " is not an actual mid-side node";
    return 0;
}
int side_p(const MaxwellModifiedElement& m, int nod, int d) {
    int first = m.NVERT + 1;
    for (int i = 1; i <= m.NMSID; ++i) {
        if (m.NOD2(i) == nod) return first + d - 1;
        first += m.NDOF2P(i);
    }
    ADD_FAILURE() << "node " << nod << " is not an actual mid-side node";
    return 0;
}
int modified_e(const MaxwellModifiedElement& m) {
    int n = m.NDOF3E;
    for (int i = 1; i <= m.NMSID; ++i) n += m.NDOF2E(i);
    return n;
}
int modified_p(const MaxwellModifiedElement& m) {
    int n = m.NVERT + m.NDOF3P;
    for (int i = 1; i <= m.NMSID; ++i) n += m.NDOF2P(i);
    return n;
}

Row row_e(const MaxwellModifiedElement& m, int k) {
    Row r;
    for (int j = 1; j <= m.NRCONE(k); ++j) r[m.NACE(j, k)] += m.CONSTRE(j, k);
    return r;
}
Row row_p(const MaxwellModifiedElement& m, int k) {
    Row r;
    for (int j = 1; j <= m.NRCONP(k); ++j) r[m.NACP(j, k)] += m.CONSTRP(j, k);
    return r;
}
void expect_row(const Row& got, const Row& want, const std::string& what, double tol = 1e-15) {
    for (const auto& [pos, c] : want) {
        const auto it = got.find(pos);
        EXPECT_NEAR(it == got.end() ? 0.0 : it->second, c, tol) << what << ", position " << pos;
    }
    for (const auto& [pos, c] : got)
        if (!want.count(pos)) {
            EXPECT_NEAR(c, 0.0, tol) << what << ", unexpected position " << pos;
        }
}

// The element's order vector and local counts.
std::vector<int> orders(int nel) {
    std::array<int, 5> o{};
    narvel::findap(nel, o);
    return std::vector<int>(o.begin(), o.begin() + (E(nel).type == "trian" ? 4 : 5));
}
std::pair<int, int> local_counts(int nel) {
    const auto o = orders(nel);
    int g = 0, p = 0, e = 0;
    narvel::celndofem(E(nel).type.view(), rt::fvec<const int>(o.data(), static_cast<long>(o.size())), g, p, e);
    return {e, p};
}

int np_of(int nel) { return local_counts(nel).second; }

// The counts of a modified element: its rows number the element's local dofs exactly, every
// entry lies in the modified element, and each actual node's E and P counts are its zdofs.
void expect_counts(int nel, const MaxwellModifiedElement& m) {
    SCOPED_TRACE("element " + std::to_string(nel));
    const auto [ne, np] = local_counts(nel);
    const int me = modified_e(m), mp = modified_p(m);
    for (int k = 1; k <= ne; ++k) {
        ASSERT_GE(m.NRCONE(k), 1) << "E row " << k;
        for (int j = 1; j <= m.NRCONE(k); ++j) {
            EXPECT_GE(m.NACE(j, k), 1);
            EXPECT_LE(m.NACE(j, k), me);
        }
    }
    for (int k = 1; k <= np; ++k) {
        ASSERT_GE(m.NRCONP(k), 1) << "P row " << k;
        for (int j = 1; j <= m.NRCONP(k); ++j) {
            EXPECT_GE(m.NACP(j, k), 1);
            EXPECT_LE(m.NACP(j, k), mp);
        }
    }
    if (ne < narvel::kMaxLocalE) {
        EXPECT_EQ(m.NRCONE(ne + 1), kUnwritten);
    }
    if (np < narvel::kMaxLocalP) {
        EXPECT_EQ(m.NRCONP(np + 1), kUnwritten);
    }
    for (int i = 1; i <= m.NVERT; ++i) EXPECT_EQ(node(m.NOD1(i)).zdofs.cols(), 1);
    for (int i = 1; i <= m.NMSID; ++i) {
        EXPECT_EQ(m.NDOF2E(i), node(m.NOD2(i)).order + 1);
        EXPECT_EQ(m.NDOF2E(i) + m.NDOF2P(i), node(m.NOD2(i)).zdofs.cols());
    }
    ASSERT_GT(m.NOD3, 0);
    EXPECT_EQ(m.NDOF3E + m.NDOF3P, node(m.NOD3).zdofs.cols());
}

// ---------------------------------------------------------------------------------------
// Meshes.

// Triangle A = (0,0),(1,0),(0,1) broken into four, B whole across its side 2. With
// B_REVERSED the shared side's node numbers run from (0, 1) to (1, 0).
struct TwoTriangles {
    HpMesh mesh;
    int A = 0, B = 0;
    std::vector<int> sons;
    TwoTriangles(const NodeOrders& o, bool B_reversed) {
        A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
        B = B_reversed ? mesh.add_initial("trian", {{0, 1}, {1, 0}, {1, 1}})
                       : mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
        sons = mesh.refine(A, 4);
        mesh.build_nodes(o);
        EXPECT_EQ(mesh.vertex_node({1, 0}) < mesh.vertex_node({0, 1}), !B_reversed);
    }
};

// Square Q = (0,0)-(1,1) cut parallel to sides 1 and 3, R = (1,0)-(2,1) whole beside it.
struct TwoSquares {
    HpMesh mesh;
    int Q = 0, R = 0;
    std::vector<int> sons;
    TwoSquares(const NodeOrders& o, bool R_reversed) {
        Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        R = R_reversed ? mesh.add_initial("quadr", {{1, 1}, {1, 0}, {2, 0}, {2, 1}})
                       : mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
        sons = mesh.refine(Q, 1);
        mesh.build_nodes(o);
        EXPECT_EQ(mesh.vertex_node({1, 0}) < mesh.vertex_node({1, 1}), !R_reversed);
    }
};

// A triangle broken into four beside three whole ones: its middle son hangs on all three.
void broken_triangle(HpMesh& mesh) {
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("trian", {{0, 0}, {0.5, -1}, {1, 0}});
    mesh.add_initial("trian", {{0, 0}, {0, 1}, {-1, 0.5}});
    mesh.refine(A, 4);
}

// Triangles broken twice: A broken into four and its corner son 1 again, C broken into four,
// both beside the whole B.
void twice_broken_triangles(HpMesh& mesh) {
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    const int C = mesh.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    const auto sons = mesh.refine(A, 4);
    mesh.refine(sons[0], 4);
    mesh.refine(C, 4);
}

// Square G = (0,0)-(1,1) cut parallel to sides 1 and 3, its lower half cut again across,
// with whole squares on all four sides. The quarters' vertex (1/2, 1/2) hangs on the upper
// half's side, whose ends hang on the left and right neighbours (chained vertices); the
// quarters' other vertices hang on the neighbours below and beside.
struct CutTwice {
    int G = 0, G1 = 0, G2 = 0, S1 = 0, S2 = 0;
};
CutTwice cut_twice(HpMesh& mesh) {
    CutTwice c;
    c.G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    mesh.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
    mesh.add_initial("quadr", {{0, 1}, {1, 1}, {1, 2}, {0, 2}});
    const auto halves = mesh.refine(c.G, 1);
    c.G1 = halves[0];
    c.G2 = halves[1];
    const auto quarters = mesh.refine(c.G1, 2);
    c.S1 = quarters[0];
    c.S2 = quarters[1];
    return c;
}
void cut_twice_mesh(HpMesh& mesh) { cut_twice(mesh); }

// Squares and triangles: T broken into four beside the square K, K cut along beside the
// triangle T2 above it.
void mixed_mesh(HpMesh& mesh) {
    const int K = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int T = mesh.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
    mesh.refine(T, 4);
    mesh.refine(K, 2);
}

// ---------------------------------------------------------------------------------------
// The cases of the typical constrained nodes, with coefficients worked out by hand from the
// edge functions 1 - x, x, x(1 - x), x(1 - x)(x - 1/2): at the mid-point the bubbles are 1/4
// and 0; on the first half (x = s/2) x(1 - x) = 1/4 s + 1/4 s(1 - s) and x(1 - x)(x - 1/2) =
// -3/16 s(1 - s) + 1/8 s(1 - s)(s - 1/2); on the second half (x = 1/2 + s/2) x(1 - x) =
// 1/4 (1 - s) + 1/4 s(1 - s) and x(1 - x)(x - 1/2) = 3/16 s(1 - s) + 1/8 s(1 - s)(s - 1/2).

TEST_F(LogicEm, CasesOfTheTypicalNodes) {
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"no hanging nodes",
         [] {
             // A triangle and a square beside it: the lists in local order, one entry per row.
             HpMesh mesh;
             const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             const int C = mesh.add_initial("quadr", {{0, 1}, {1, 0}, {1, 1}, {0.5, 1.5}});
             mesh.build_nodes(NodeOrders::uniform(3));
             for (int e : {A, C}) {
                 const int n = HpMesh::nsides(e);
                 const auto m = modified(e);
                 expect_counts(e, *m);
                 ASSERT_EQ(m->NVERT, n);
                 ASSERT_EQ(m->NMSID, n);
                 for (int i = 1; i <= n; ++i) {
                     EXPECT_EQ(m->NOD1(i), E(e).nodes(i));
                     EXPECT_EQ(m->NOD2(i), E(e).nodes(n + i));
                     EXPECT_EQ(m->NDOF2E(i), 4);
                     EXPECT_EQ(m->NDOF2P(i), 3);
                     expect_row(row_p(*m, i), {{i, 1.0}}, "vertex row");
                 }
                 EXPECT_EQ(m->NOD3, E(e).nodes(n == 3 ? 7 : 9));
                 const auto [ne, np] = local_counts(e);
                 for (int k = 1; k <= ne; ++k) EXPECT_EQ(m->NRCONE(k), 1);
                 for (int k = 1; k <= np; ++k) EXPECT_EQ(m->NRCONP(k), 1);
                 // The middle rows are the middle dofs in order.
                 for (int d = 1; d <= m->NDOF3E; ++d)
                     expect_row(row_e(*m, ne - m->NDOF3E + d), {{4 * n + d, 1.0}}, "middle E row");
                 for (int d = 1; d <= m->NDOF3P; ++d)
                     expect_row(row_p(*m, np - m->NDOF3P + d), {{n + 3 * n + d, 1.0}}, "middle P row");
             }
             // The square: no chained vertex, nothing to remove.
             MaxwellModifiedElement w;
             int NRLOCP = 0, NRALLP = 0;
             narvel::logicmqem(C, w.NOD1.view(), w.NVERT, w.NOD2.view(), w.NDOF2E.view(), w.NDOF2P.view(), w.NMSID,
                               w.NOD3, w.NDOF3E, w.NDOF3P, w.NRCONE.view(), w.NACE.view(), w.CONSTRE.view(),
                               w.NRCONP.view(), w.NACP.view(), w.CONSTRP.view(), NRLOCP, NRALLP);
             EXPECT_EQ(NRLOCP, local_counts(C).second);
             EXPECT_EQ(NRALLP, NRLOCP);
         }},
        {"sides of orders 1 and 3 against their nodes",
         [] {
             for (int q : {1, 3}) {
                 SCOPED_TRACE("order " + std::to_string(q));
                 HpMesh mesh;
                 const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
                 NodeOrders o;
                 o.side = [q](int, int side, int) { return side == 3 ? q : 2; };
                 o.middle = [](int) { return 3; };
                 mesh.build_nodes(o);
                 ASSERT_GT(E(A).nodes(3), E(A).nodes(1));  // side 3 runs against its node
                 const auto m = modified(A);
                 expect_counts(A, *m);
                 const int nod = E(A).nodes(6);
                 const int e0 = 3 + 3 + 1, p0 = 3 + 2 + 2 + 1;  // first rows of side 3
                 expect_row(row_e(*m, e0), {{side_e(*m, nod, 2), -1.0}}, "E row 1");
                 expect_row(row_e(*m, e0 + 1), {{side_e(*m, nod, 1), -1.0}}, "E row 2");
                 for (int j = 1; j <= q - 1; ++j)
                     expect_row(row_e(*m, e0 + 1 + j), {{side_e(*m, nod, 2 + j), j % 2 == 1 ? -1.0 : 1.0}}, "E row");
                 for (int j = 1; j <= q; ++j)
                     expect_row(row_p(*m, p0 + j - 1), {{side_p(*m, nod, j), j % 2 == 1 ? 1.0 : -1.0}}, "P row");
             }
         }},
        {"middle nodes of orders 1, 2 and 23",
         [] {
             for (int p : {1, 2}) {
                 HpMesh mesh;
                 const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
                 mesh.build_nodes(NodeOrders::split(1, p, 11));
                 const auto m = modified(A);
                 expect_counts(A, *m);
                 EXPECT_EQ(m->NDOF3E, p == 1 ? 0 : 3);
                 EXPECT_EQ(m->NDOF3P, p == 1 ? 0 : 1);
             }
             HpMesh mesh;
             const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             NodeOrders o = NodeOrders::split(2, 2, 23);
             o.side = [](int, int side, int) { return side % 2 == 1 ? 2 : 3; };
             mesh.build_nodes(o);
             const auto m = modified(Q);
             expect_counts(Q, *m);
             EXPECT_EQ(m->NDOF3E, 17);
             EXPECT_EQ(m->NDOF3P, 6);
             const auto [ne, np] = local_counts(Q);
             EXPECT_EQ(ne, 3 + 4 + 3 + 4 + 17);
             EXPECT_EQ(np, 4 + 2 + 3 + 2 + 3 + 6);
         }},
        {"hanging vertex on an order-2 big side, the node entered once",
         [] {
             // Son 3 of A: its vertex 2 at the mid-point of B's side, its side 2 the half of
             // that side next to (0, 1).
             TwoTriangles t(NodeOrders::uniform(2), false);
             const int son = t.sons[2];
             ASSERT_LT(E(son).nodes(2), 0);
             const auto m = modified(son);
             expect_counts(son, *m);
             const int big = t.mesh.side_node({1, 0}, {0, 1});
             EXPECT_EQ(std::count(m->NOD2.begin(), m->NOD2.end(), big), 1);
             EXPECT_EQ(m->NMSID, 3);
             EXPECT_EQ(m->NRCONP(2), 4);
             expect_row(row_p(*m, 2),
                        {{vertex_p(*m, t.mesh.vertex_node({1, 0})), 0.5},
                         {vertex_p(*m, t.mesh.vertex_node({0, 1})), 0.5},
                         {side_p(*m, big, 1), 0.25},
                         {side_p(*m, big, 2), 0.0}},
                        "hanging vertex");
         }},
        {"second half of a big side in its direction, first half against it",
         [] {
             for (bool reversed : {false, true}) {
                 SCOPED_TRACE(reversed ? "first half, reversed" : "second half");
                 TwoTriangles t(NodeOrders::uniform(2), reversed);
                 const int son = t.sons[2];
                 const auto m = modified(son);
                 expect_counts(son, *m);
                 const int big = t.mesh.side_node({1, 0}, {0, 1});
                 const int e1 = side_e(*m, big, 1), e2 = side_e(*m, big, 2), e3 = side_e(*m, big, 3);
                 const double f = reversed ? -0.5 : 0.5;
                 // E rows 4-6: the side's end at the mid-point, its end at (0, 1), its bubble.
                 // The big side's first E dof sits at its first node: (1, 0), or (0, 1) reversed.
                 expect_row(row_e(*m, 4), {{e1, f * 0.5}, {e2, f * 0.5}, {e3, f * 0.25}}, "E row 1");
                 EXPECT_EQ(m->NRCONE(4), 3);
                 expect_row(row_e(*m, 5), {{reversed ? e1 : e2, f}}, "E row 2");
                 expect_row(row_e(*m, 6), {{e3, f * 0.25}}, "E row 3");
                 // P rows 6-7: the half's bubbles from the big side's two.
                 const int q1 = side_p(*m, big, 1), q2 = side_p(*m, big, 2);
                 const double s = reversed ? -1.0 : 1.0;
                 expect_row(row_p(*m, 6), {{q1, 0.25}, {q2, s * 3.0 / 16}}, "P row 1", 1e-14);
                 expect_row(row_p(*m, 7), {{q1, 0.0}, {q2, s * 1.0 / 8}}, "P row 2", 1e-14);
                 EXPECT_EQ(m->NRCONP(6), 2);
                 EXPECT_EQ(m->NRCONP(7), 2);
             }
         }},
        {"one hanging vertex without a chain",
         [] {
             TwoSquares s(NodeOrders::uniform(3), false);
             const int son = s.sons[0];
             MaxwellModifiedElement w;
             int NRLOCP = 0, NRALLP = 0;
             narvel::logicmqem(son, w.NOD1.view(), w.NVERT, w.NOD2.view(), w.NDOF2E.view(), w.NDOF2P.view(),
                               w.NMSID, w.NOD3, w.NDOF3E, w.NDOF3P, w.NRCONE.view(), w.NACE.view(),
                               w.CONSTRE.view(), w.NRCONP.view(), w.NACP.view(), w.CONSTRP.view(), NRLOCP, NRALLP);
             EXPECT_EQ(NRLOCP, local_counts(son).second);
             EXPECT_EQ(NRALLP, NRLOCP);
             const int big = s.mesh.side_node({1, 0}, {1, 1});
             expect_row(row_p(w, 3),
                        {{vertex_p(w, s.mesh.vertex_node({1, 0})), 0.5},
                         {vertex_p(w, s.mesh.vertex_node({1, 1})), 0.5},
                         {side_p(w, big, 1), 0.25},
                         {side_p(w, big, 2), 0.0},
                         {side_p(w, big, 3), 0.0}},
                        "hanging vertex");
             const auto m = modified(son);
             expect_counts(son, *m);
             for (int k = 1; k <= NRLOCP; ++k) expect_row(row_p(*m, k), row_p(w, k), "P row " + std::to_string(k));
         }},
        {"a grandson with a chained vertex",
         [] {
             HpMesh mesh;
             const CutTwice c = cut_twice(mesh);
             mesh.build_nodes(NodeOrders::uniform(2));
             MaxwellModifiedElement w;
             int NRLOCP = 0, NRALLP = 0;
             narvel::logicmqem(c.S2, w.NOD1.view(), w.NVERT, w.NOD2.view(), w.NDOF2E.view(), w.NDOF2P.view(),
                               w.NMSID, w.NOD3, w.NDOF3E, w.NDOF3P, w.NRCONE.view(), w.NACE.view(),
                               w.CONSTRE.view(), w.NRCONP.view(), w.NACP.view(), w.CONSTRP.view(), NRLOCP, NRALLP);
             // (1, 1/2) and (0, 1/2) are chained: both ends of the upper half's side.
             EXPECT_EQ(NRALLP, NRLOCP + 2);
             EXPECT_EQ(std::count_if(w.NOD1.begin(), w.NOD1.end(), [](int v) { return v < 0; }), 2);

             const auto m = modified(c.S2);
             expect_counts(c.S2, *m);
             EXPECT_EQ(m->NVERT, w.NVERT - 2);
             EXPECT_EQ(m->NVERT, 4);  // (0,0), (1,0), (1,1), (0,1)
             for (int i = 1; i <= m->NVERT; ++i) EXPECT_GT(m->NOD1(i), 0);
             EXPECT_EQ(m->NMSID, 5);
             const int right = mesh.side_node({1, 0}, {1, 1}), left = mesh.side_node({0, 0}, {0, 1});
             const int cut = mesh.side_node({0, 0.5}, {1, 0.5});
             const int below = mesh.side_node({0, 0}, {1, 0});
             // Vertex 4 at (1/2, 1/2): half of each chained end, each of which is half of its
             // big side's ends and its mid-point value; the cut's own mid-point value.
             expect_row(row_p(*m, 4),
                        {{vertex_p(*m, mesh.vertex_node({1, 0})), 0.25},
                         {vertex_p(*m, mesh.vertex_node({1, 1})), 0.25},
                         {vertex_p(*m, mesh.vertex_node({0, 0})), 0.25},
                         {vertex_p(*m, mesh.vertex_node({0, 1})), 0.25},
                         {side_p(*m, right, 1), 0.125},
                         {side_p(*m, left, 1), 0.125},
                         {side_p(*m, cut, 1), 0.25}},
                        "vertex 4");
             // Vertex 3 at (1, 1/2) hangs on the right neighbour directly; vertex 1 at (1/2, 0)
             // on the one below.
             expect_row(row_p(*m, 3),
                        {{vertex_p(*m, mesh.vertex_node({1, 0})), 0.5},
                         {vertex_p(*m, mesh.vertex_node({1, 1})), 0.5},
                         {side_p(*m, right, 1), 0.25}},
                        "vertex 3");
             expect_row(row_p(*m, 1),
                        {{vertex_p(*m, mesh.vertex_node({0, 0})), 0.5},
                         {vertex_p(*m, mesh.vertex_node({1, 0})), 0.5},
                         {side_p(*m, below, 1), 0.25}},
                        "vertex 1");
             // The E rows are those of logicmqem, untouched.
             const auto [ne, np] = local_counts(c.S2);
             for (int k = 1; k <= ne; ++k) expect_row(row_e(*m, k), row_e(w, k), "E row " + std::to_string(k), 0.0);
             (void)np;
         }},
        {"a grandson with one chained vertex",
         [] {
             // The square cut twice, its right neighbour cut along y = 1/2 too: (1, 1/2) is an
             // actual vertex, only (0, 1/2) is chained. Orders 3: the big sides' second
             // bubbles are 0 at the mid-point and must not show up.
             HpMesh mesh;
             const CutTwice c = cut_twice(mesh);
             const int R = 3;
             ASSERT_EQ(mesh.vertices(R)[0].x, 1.0);
             mesh.refine(R, 1);
             mesh.build_nodes(NodeOrders::uniform(3));
             ASSERT_GT(mesh.vertex_node({1, 0.5}), 0);
             MaxwellModifiedElement w;
             int NRLOCP = 0, NRALLP = 0;
             narvel::logicmqem(c.S2, w.NOD1.view(), w.NVERT, w.NOD2.view(), w.NDOF2E.view(), w.NDOF2P.view(),
                               w.NMSID, w.NOD3, w.NDOF3E, w.NDOF3P, w.NRCONE.view(), w.NACE.view(),
                               w.CONSTRE.view(), w.NRCONP.view(), w.NACP.view(), w.CONSTRP.view(), NRLOCP, NRALLP);
             EXPECT_EQ(NRALLP, NRLOCP + 1);
             const auto m = modified(c.S2);
             expect_counts(c.S2, *m);
             EXPECT_EQ(m->NVERT, w.NVERT - 1);
             for (int i = 1; i <= m->NVERT; ++i) EXPECT_GT(m->NOD1(i), 0);
             const int left = mesh.side_node({0, 0}, {0, 1}), cut = mesh.side_node({0, 0.5}, {1, 0.5});
             // Vertex 4 at (1/2, 1/2): 1/2 for the actual end (1, 1/2), and 1/2 times the row of
             // the chained end: 1/4 for each end of the left side, 1/2 RR1(3, j, 1, 1) for its
             // bubbles.
             const auto& RR1 = narvel::crrr.RR1;
             Row want = {{vertex_p(*m, mesh.vertex_node({1, 0.5})), 0.5},
                         {vertex_p(*m, mesh.vertex_node({0, 0})), 0.25},
                         {vertex_p(*m, mesh.vertex_node({0, 1})), 0.25}};
             for (int j = 1; j <= 3; ++j) {
                 want[side_p(*m, left, j)] = 0.5 * RR1(3, j, 1, 1);
                 want[side_p(*m, cut, j)] = RR1(3, j, 1, 1);
             }
             EXPECT_NEAR(want[side_p(*m, left, 1)], 0.125, 1e-15);
             expect_row(row_p(*m, 4), want, "vertex 4");
             // Every other P row is logicmqem's, renumbered: no row refers to the chained vertex.
             for (int k = 1; k <= np_of(c.S2); ++k) {
                 if (k != 4) {
                     EXPECT_EQ(m->NRCONP(k), w.NRCONP(k)) << "P row " << k;
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// ---------------------------------------------------------------------------------------
// Conformity: random values on every actual dof, each element's local dofs gathered through its
// rows, E and P evaluated with the shape functions mapped to the physical element; along every
// shared whole or half side the tangential E and P agree from both sides.

struct FieldAt {
    Pt x;
    std::array<cd, 2> E;  // physical field
    cd P;
    std::array<double, 2> tangent;  // unit tangent of the element's side (when asked for)
};

struct LocalDofs {
    std::vector<cd> e, p;
};

LocalDofs gather(int nel) {
    const auto m = modified(nel);
    expect_counts(nel, *m);
    // The actual dofs in the modified numbering.
    std::vector<cd> ae, ap;
    for (int i = 1; i <= m->NVERT; ++i) ap.push_back(node(m->NOD1(i)).zdofs(1, 1));
    for (int i = 1; i <= m->NMSID; ++i) {
        const auto& z = node(m->NOD2(i)).zdofs;
        for (int d = 1; d <= m->NDOF2E(i); ++d) ae.push_back(z(1, d));
        for (int d = 1; d <= m->NDOF2P(i); ++d) ap.push_back(z(1, m->NDOF2E(i) + d));
    }
    const auto& z3 = node(m->NOD3).zdofs;
    for (int d = 1; d <= m->NDOF3E; ++d) ae.push_back(z3(1, d));
    for (int d = 1; d <= m->NDOF3P; ++d) ap.push_back(z3(1, m->NDOF3E + d));
    const auto [ne, np] = local_counts(nel);
    LocalDofs u;
    u.e.assign(static_cast<std::size_t>(ne), 0.0);
    u.p.assign(static_cast<std::size_t>(np), 0.0);
    for (int k = 1; k <= ne; ++k)
        for (int j = 1; j <= m->NRCONE(k); ++j)
            u.e[static_cast<std::size_t>(k - 1)] += m->CONSTRE(j, k) * ae.at(static_cast<std::size_t>(m->NACE(j, k) - 1));
    for (int k = 1; k <= np; ++k)
        for (int j = 1; j <= m->NRCONP(k); ++j)
            u.p[static_cast<std::size_t>(k - 1)] += m->CONSTRP(j, k) * ap.at(static_cast<std::size_t>(m->NACP(j, k) - 1));
    return u;
}

// Derivative of the master point along side SIDE (HpMesh::side_master).
std::array<double, 2> side_direction(int nel, int side) {
    if (E(nel).type == "trian") {
        const std::array<std::array<double, 2>, 3> d = {{{1, 0}, {-1, 1}, {0, -1}}};
        return d[static_cast<std::size_t>(side - 1)];
    }
    const std::array<std::array<double, 2>, 4> d = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    return d[static_cast<std::size_t>(side - 1)];
}

FieldAt evaluate(int nel, const LocalDofs& u, const std::array<double, 2>& xi, int side) {
    const auto o = orders(nel);
    const emtest::Em s = emtest::em(o, xi[0], xi[1]);
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> xnod;
    narvel::nodcor(nel, xnod.view());
    FieldAt f;
    double J[2][2] = {{0, 0}, {0, 0}};  // J[i][k] = d x_i / d xi_k
    for (int j = 1; j <= s.nG; ++j) {
        f.x.x += xnod(1, j) * s.G(j);
        f.x.y += xnod(2, j) * s.G(j);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) J[i][k] += xnod(i + 1, j) * s.dG(k + 1, j);
    }
    EXPECT_EQ(s.nE, static_cast<int>(u.e.size()));
    EXPECT_EQ(s.nP, static_cast<int>(u.p.size()));
    cd em1 = 0.0, em2 = 0.0;
    for (int j = 1; j <= s.nE; ++j) {
        em1 += u.e[static_cast<std::size_t>(j - 1)] * s.E(1, j);
        em2 += u.e[static_cast<std::size_t>(j - 1)] * s.E(2, j);
    }
    f.P = 0.0;
    for (int j = 1; j <= s.nP; ++j) f.P += u.p[static_cast<std::size_t>(j - 1)] * s.P(j);
    // The covariant map: E = J^-T E_master.
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    EXPECT_GT(det, 0.0) << "element " << nel;
    f.E = {(J[1][1] * em1 - J[1][0] * em2) / det, (-J[0][1] * em1 + J[0][0] * em2) / det};
    const auto d = side_direction(nel, side);
    const double t1 = J[0][0] * d[0] + J[0][1] * d[1], t2 = J[1][0] * d[0] + J[1][1] * d[1];
    const double len = std::hypot(t1, t2);
    f.tangent = {t1 / len, t2 / len};
    return f;
}

// Parameter of P along the straight side SIDE of NEL, or -1 when P is not on it.
double on_side(const HpMesh& mesh, int nel, int side, Pt p) {
    const auto [a, b] = mesh.side_ends(nel, side);
    const double L2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (std::abs(meshfix::cross(a, b, p)) > 1e-12) return -1;
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / L2;
    return t > -1e-12 && t < 1 + 1e-12 ? std::clamp(t, 0.0, 1.0) : -1;
}

// Compares the fields of every pair of active elements along the sides they share; returns the
// number of comparisons.
int expect_conforming(HpMesh& mesh) {
    const auto act = HpMesh::active();
    std::map<int, LocalDofs> u;
    for (int e : act) u[e] = gather(e);
    int compared = 0;
    for (int e : act)
        for (int s = 1; s <= HpMesh::nsides(e); ++s)
            for (double t : {0.0, 0.13, 0.25, 0.41, 0.5, 0.66, 0.75, 0.9}) {
                const Pt p = mesh.side_point(e, s, t);
                const FieldAt fe = evaluate(e, u[e], HpMesh::side_master(e, s, t), s);
                for (int f : act) {
                    if (f == e) continue;
                    for (int r = 1; r <= HpMesh::nsides(f); ++r) {
                        const double tf = on_side(mesh, f, r, p);
                        if (tf < 0) continue;
                        // Both elements must meet along the side, not only at this point.
                        const Pt q = mesh.side_point(e, s, t < 0.5 ? t + 0.01 : t - 0.01);
                        if (on_side(mesh, f, r, q) < 0) continue;
                        const FieldAt ff = evaluate(f, u[f], HpMesh::side_master(f, r, tf), r);
                        const std::string where = "elements " + std::to_string(e) + " and " + std::to_string(f) +
                                                  ", side " + std::to_string(s) + " at t = " + std::to_string(t);
                        EXPECT_NEAR(fe.x.x, ff.x.x, 1e-13) << where;
                        EXPECT_NEAR(fe.x.y, ff.x.y, 1e-13) << where;
                        const cd te = fe.E[0] * fe.tangent[0] + fe.E[1] * fe.tangent[1];
                        const cd tf2 = ff.E[0] * fe.tangent[0] + ff.E[1] * fe.tangent[1];
                        EXPECT_LT(std::abs(te - tf2), 1e-12) << where << ": tangential E " << te << " and " << tf2;
                        EXPECT_LT(std::abs(fe.P - ff.P), 1e-12) << where << ": P " << fe.P << " and " << ff.P;
                        ++compared;
                    }
                }
            }
    return compared;
}

int hanging_vertices() {
    int n = 0;
    for (int e : HpMesh::active())
        for (int i = 1; i <= HpMesh::nsides(e); ++i) n += E(e).nodes(i) < 0;
    return n;
}

TEST_F(LogicEm, TangentialEAndPAgreeAcrossEverySharedSide) {
    struct Case {
        const char* name;
        void (*build)(HpMesh&);
    };
    const Case cases[] = {{"a triangle broken into four beside whole ones", broken_triangle},
                          {"triangles broken twice", twice_broken_triangles},
                          {"a square cut twice with chained vertices", cut_twice_mesh},
                          {"squares and triangles", mixed_mesh}};
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            HpMesh mesh;
            c.build(mesh);
            mesh.build_nodes(NodeOrders::random(seed, narvel::kMaxOrderTriangleEm, narvel::kMaxOrderQuadEm));
            HpMesh::bend_sides(50 + seed, 0.02);
            HpMesh::randomize_zdofs(100 + seed);
            EXPECT_GE(hanging_vertices(), 3);
            EXPECT_GT(expect_conforming(mesh), 80);
        }
        // Every element at the largest orders.
        SCOPED_TRACE(std::string(c.name) + ", largest orders");
        HpMesh mesh;
        c.build(mesh);
        NodeOrders o;
        o.side = [](int nel, int, int other) {
            const bool quad = E(nel).type == "quadr" || (other > 0 && E(other).type == "quadr");
            return quad ? narvel::kMaxOrderQuadEm : narvel::kMaxOrderTriangleEm;
        };
        o.middle = [](int nel) { return E(nel).type == "trian" ? narvel::kMaxOrderTriangleEm : 11 * narvel::kMaxOrderQuadEm; };
        mesh.build_nodes(o);
        HpMesh::bend_sides(7, 0.02);
        HpMesh::randomize_zdofs(8);
        expect_conforming(mesh);
    }
}

TEST_F(LogicEm, MostMidSideNodesOfAQuadrilateral) {
    // The quarter at (1/2..1, 0..1/2) of the square cut twice depends on five mid-side nodes,
    // the most the node analysis gives a quadrilateral: the sides of the neighbours below, to
    // the right and to the left, the upper half's side and its own cut. The left neighbour's
    // side enters through a chained vertex only, last in the list; the conformity test covers
    // this mesh, here its positions are checked.
    HpMesh mesh;
    const CutTwice c = cut_twice(mesh);
    mesh.build_nodes(NodeOrders::uniform(narvel::kMaxOrderQuadEm));
    const auto m = modified(c.S2);
    ASSERT_EQ(m->NMSID, 5);
    const int left = mesh.side_node({0, 0}, {0, 1});
    EXPECT_EQ(m->NOD2(5), left);
    const int p = narvel::kMaxOrderQuadEm;
    EXPECT_EQ(side_p(*m, left, 1), m->NVERT + 4 * p + 1);
    const Row r = row_p(*m, 4);
    EXPECT_TRUE(r.count(side_p(*m, left, 1)));
    EXPECT_EQ(m->NRCONP(4), 4 + 3 * p);
}

// ---------------------------------------------------------------------------------------
// Reversed half sides: the triangle takes the other half's table with the big side's bubbles
// mirrored, the quadrilateral its own half's table with its own bubbles mirrored; the two
// agree.

TEST_F(LogicEm, ReversedHalfSidesOfTrianglesAndQuadrilateralsAgree) {
    for (int p = 1; p <= 8; ++p) {
        SCOPED_TRACE("order " + std::to_string(p));
        // The P rows of the half side 2 of two sons, by big-side bubble j: [son][l][j].
        using Coefficients = std::array<std::vector<std::vector<double>>, 2>;
        auto half_side_rows = [p](int first_row, const std::array<int, 2>& sons, int big) {
            Coefficients c;
            for (std::size_t k = 0; k < 2; ++k) {
                const auto m = modified(sons[k]);
                for (int l = 1; l <= p; ++l) {
                    const Row r = row_p(*m, first_row + l - 1);
                    EXPECT_EQ(static_cast<int>(r.size()), p);
                    std::vector<double> v;
                    for (int j = 1; j <= p; ++j) {
                        const auto it = r.find(side_p(*m, big, j));
                        v.push_back(it == r.end() ? 1e300 : it->second);
                    }
                    c[k].push_back(v);
                }
            }
            return c;
        };
        // Middles of order 1 keep the elements within the row tables up to side order 8.
        Coefficients tri, quad;
        {
            // Son 2's side 2 runs from (1, 0), the second half of the big side in its
            // direction, against it: flags (+1, 0); son 3's side 2 ends at (0, 1), the first
            // half, against it: (0, -1).
            TwoTriangles t(NodeOrders::split(p, 1, 11), true);
            std::array<int, 7> nodloc{};
            std::array<int, 3> norient{};
            rt::Arr2<int, 5, narvel::kTriangleRecords> ncons;
            narvel::logict1(t.sons[1], nodloc, norient, ncons.view());
            EXPECT_EQ(nodloc[4], -2);
            EXPECT_EQ(ncons(4, 2), 1);
            narvel::logict1(t.sons[2], nodloc, norient, ncons.view());
            EXPECT_EQ(nodloc[4], -2);
            EXPECT_EQ(ncons(5, 2), -1);
            tri = half_side_rows(3 + p + 1, {t.sons[1], t.sons[2]}, t.mesh.side_node({1, 0}, {0, 1}));
        }
        {
            // The lower half's side 2 starts at (1, 0): (+1, 0); the upper half's ends at
            // (1, 1): (0, -1).
            TwoSquares s(NodeOrders::split(p, 1, 11), true);
            std::array<int, 9> qloc{};
            std::array<int, 4> qorient{};
            rt::Arr2<int, 5, narvel::kQuadRecords> qcons;
            narvel::logicq1(s.sons[0], qloc, qorient, qcons.view());
            ASSERT_LT(qloc[5], 0);
            EXPECT_EQ(qcons(4, -qloc[5]), 1);
            narvel::logicq1(s.sons[1], qloc, qorient, qcons.view());
            ASSERT_LT(qloc[5], 0);
            EXPECT_EQ(qcons(5, -qloc[5]), -1);
            quad = half_side_rows(4 + p + 1, {s.sons[0], s.sons[1]}, s.mesh.side_node({1, 0}, {1, 1}));
        }
        for (std::size_t k = 0; k < 2; ++k)
            for (std::size_t l = 0; l < static_cast<std::size_t>(p); ++l)
                for (std::size_t j = 0; j < static_cast<std::size_t>(p); ++j)
                    EXPECT_NEAR(tri[k][l][j], quad[k][l][j], 1e-14) << "son " << k + 1 << ", row " << l + 1 << ", bubble " << j + 1;
    }
}

// ---------------------------------------------------------------------------------------
// Stops.

TEST_F(LogicEm, BadInputEndsTheRun) {
    struct Case {
        const char* name;
        // Builds what the call needs, returns the call and fills the expected output.
        std::function<std::function<void()>(HpMesh&, std::string&)> build;
    };
    auto through_logicem = [](int nel) {
        return [nel] {
            MaxwellModifiedElement m;
            narvel::logicem(nel, m);
        };
    };
    const Case cases[] = {
        {"five vertex nodes",
         [](HpMesh& mesh, std::string& out) -> std::function<void()> {
             const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             mesh.build_nodes();
             out = " logic: Nvert,Nmsid = 5 0\n";
             return [A] {
                 const std::array<int, 7> nodloc = {-1, -2, -3, 0, 0, 0, 0};
                 const std::array<int, 3> norient{};
                 rt::Arr2<int, 5, narvel::kTriangleRecords> ncons;
                 const std::array<std::array<int, 3>, 3> rec = {{{101, 102, 0}, {103, 104, 0}, {105, 101, 0}}};
                 for (int r = 1; r <= 3; ++r)
                     for (int i = 1; i <= 3; ++i) ncons(i, r) = rec[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)];
                 MaxwellModifiedElement m;
                 narvel::logictem_analysed(A, nodloc, norient, std::as_const(ncons).view(), m.NOD1.view(), m.NVERT,
                                           m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3,
                                           m.NDOF3E, m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(),
                                           m.NRCONP.view(), m.NACP.view(), m.CONSTRP.view());
             };
         }},
        {"a tenth vertex node",
         [](HpMesh& mesh, std::string& out) -> std::function<void()> {
             const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             mesh.build_nodes();
             out = " logicmq: INCREASE parameter noddim !\n";
             return [Q] {
                 // Four hanging vertices with eight ends, one of them chained to two more.
                 const std::array<int, 9> nodloc = {-1, -2, -3, -4, 0, 0, 0, 0, 0};
                 const std::array<int, 4> norient{};
                 rt::Arr2<int, 5, narvel::kQuadRecords> ncons;
                 const std::array<std::array<int, 2>, 5> rec = {{{11, 12}, {21, 22}, {31, 32}, {-5, 42}, {51, 52}}};
                 for (int r = 1; r <= 5; ++r)
                     for (int i = 1; i <= 2; ++i) ncons(i, r) = rec[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)];
                 MaxwellModifiedElement m;
                 int a = 0, b = 0;
                 narvel::logicmqem_analysed(Q, nodloc, norient, std::as_const(ncons).view(), m.NOD1.view(), m.NVERT,
                                            m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3,
                                            m.NDOF3E, m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(),
                                            m.NRCONP.view(), m.NACP.view(), m.CONSTRP.view(), a, b);
             };
         }},
        {"a chain of two links",
         [](HpMesh& mesh, std::string& out) -> std::function<void()> {
             const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             mesh.build_nodes();
             out = " logicmq: CONSTRAINT CHAIN DEEPER THAN ONE LEVEL !\n logicmq: Nel = " + std::to_string(Q) + "\n";
             return [Q] {
                 const std::array<int, 9> nodloc = {-1, 1, 2, 3, 0, 0, 0, 0, 0};
                 const std::array<int, 4> norient{};
                 rt::Arr2<int, 5, narvel::kQuadRecords> ncons;
                 ncons(1, 1) = -2;
                 ncons(2, 1) = 2;
                 ncons(1, 2) = -3;
                 ncons(2, 2) = 4;
                 ncons(1, 3) = 3;
                 ncons(2, 3) = 4;
                 MaxwellModifiedElement m;
                 int a = 0, b = 0;
                 narvel::logicmqem_analysed(Q, nodloc, norient, std::as_const(ncons).view(), m.NOD1.view(), m.NVERT,
                                            m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3,
                                            m.NDOF3E, m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(),
                                            m.NRCONP.view(), m.NACP.view(), m.CONSTRP.view(), a, b);
             };
         }},
        {"a quarter side on a whole side",
         [&](HpMesh& mesh, std::string& out) {
             const int G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
             const auto halves = mesh.refine(G, 1);
             const auto quarters = mesh.refine(halves[0], 1);
             mesh.build_nodes();
             out = " ERROR: LOGICMQ - 2 IRREG MESH!!!\n nodp = -2\n";
             return through_logicem(quarters[0]);
         }},
        {"a chained vertex on a constrained side",
         [&](HpMesh& mesh, std::string& out) {
             const CutTwice c = cut_twice(mesh);
             mesh.build_nodes(NodeOrders::uniform(3));
             E(c.G).nodes(8) = -3;  // G's left side as if it were half of a bigger one
             out = " logicmq: INCONSISTENCY 15 !!\n logicmq: Nel = " + std::to_string(c.S2) + "\n";
             return through_logicem(c.S2);
         }},
        {"a constraint chain of three levels",
         [&](HpMesh& mesh, std::string& out) {
             const int H = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
             const auto g = mesh.refine(H, 1);
             const auto f = mesh.refine(g[0], 1);
             const auto s = mesh.refine(f[0], 2);
             mesh.build_nodes();
             out = " logicq1: CONSTRAINT CHAIN DEEPER THAN TWO LEVELS !\n Nel,nfath = " + std::to_string(s[1]) + " " +
                   std::to_string(f[0]) + "\n";
             return through_logicem(s[1]);
         }},
        {"a substituted row of more than 20 entries",
         [&](HpMesh& mesh, std::string& out) {
             // Sides of order 6: vertex 4 of the quarter reaches four vertices and three sides'
             // six bubbles each.
             const CutTwice c = cut_twice(mesh);
             mesh.build_nodes(NodeOrders::split(6, 1, 11));
             out = " LOGICQ: DIMENSIONS EXCEEDED!!\n LOGICQ: LOCAL DOF k = 4\n";
             return through_logicem(c.S2);
         }},
        {"a triangle beyond the row tables",
         [&](HpMesh& mesh, std::string& out) {
             const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             mesh.build_nodes(NodeOrders::uniform(8));
             out = " logictem: TOO MANY LOCAL DOFS FOR THE ROW TABLES\n Nel,NRDOFE,NRDOFP = " + std::to_string(A) +
                   " 90 55\n";
             return through_logicem(A);
         }},
        {"a square beyond the caller's row tables",
         [](HpMesh& mesh, std::string& out) -> std::function<void()> {
             const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             mesh.build_nodes(NodeOrders::uniform(2));
             out = " logicmqem: TOO MANY LOCAL DOFS FOR THE ROW TABLES\n Nel,NRDOFE,NRDOFP = " + std::to_string(Q) +
                   " 24 16\n";
             return [Q] {
                 // Tables of 20 rows.
                 MaxwellModifiedElement m;
                 narvel::logicem(Q, m.NOD1.view(), m.NVERT, m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID,
                                 m.NOD3, m.NDOF3E, m.NDOF3P, rt::fvec<int>(m.NRCONE.data(), 20),
                                 rt::fmat<int>(m.NACE.data(), narvel::kMaxConstraintEntries, 20),
                                 rt::fmat<double>(m.CONSTRE.data(), narvel::kMaxConstraintEntries, 20),
                                 m.NRCONP.view(), m.NACP.view(), m.CONSTRP.view());
             };
         }},
        {"a big side beyond the edge table",
         [&](HpMesh& mesh, std::string& out) {
             const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
             const auto sons = mesh.refine(A, 4);
             mesh.build_nodes(NodeOrders::split(9, 1, 11));
             const int big = mesh.side_node({1, 0}, {0, 1});
             out = " logictem: BIG SIDE ORDER BEYOND THE EDGE TABLE\n Nel,nod,order = " + std::to_string(sons[1]) + " " +
                   std::to_string(big) + " 9\n";
             return through_logicem(sons[1]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh mesh;
        std::string want;
        const auto call = c.build(mesh, want);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(call), 1);
        EXPECT_EQ(term.output(), want);
    }
}

// Inputs a node analysis never gives but that the routines report and carry on with.
TEST_F(LogicEm, ReportedInconsistenciesLetTheRunGoOn) {
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    TwoTriangles t(NodeOrders::uniform(2), false);
    const int son = t.sons[2];
    const int big = t.mesh.side_node({1, 0}, {0, 1});
    std::array<int, 7> nodloc{};
    std::array<int, 3> norient{};
    rt::Arr2<int, 5, narvel::kTriangleRecords> ncons;
    narvel::logict1(son, nodloc, norient, ncons.view());
    ASSERT_EQ(nodloc[4], -2);  // side 2: record 2 (vertex 2's is record 1)
    auto run = [&](MaxwellModifiedElement& m) {
        narvel::logictem_analysed(son, nodloc, norient, std::as_const(ncons).view(), m.NOD1.view(), m.NVERT,
                                  m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3, m.NDOF3E,
                                  m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(), m.NRCONP.view(),
                                  m.NACP.view(), m.CONSTRP.view());
    };
    {
        // Half flags outside the four combinations: one message per P entry of the side, its
        // coefficients 0, its E rows empty; the other rows as usual.
        ncons(4, 2) = 1;
        ncons(5, 2) = 1;
        MaxwellModifiedElement m;
        rt::TerminalRedirect term;
        run(m);
        std::string want;
        for (int i = 0; i < 4; ++i) want += " logicqm: INCONSISTENCY !!\n";
        EXPECT_EQ(term.output(), want);
        for (int k : {6, 7}) {
            EXPECT_EQ(m.NRCONP(k), 2);
            expect_row(row_p(m, k), {}, "P row " + std::to_string(k));
        }
        for (int k : {4, 5, 6}) EXPECT_EQ(m.NRCONE(k), 0);
        EXPECT_EQ(m.NRCONE(7), 1);
        ncons(4, 2) = 0;
    }
    {
        // A constrained side whose big node the vertices did not bring: reported, a line read
        // from the terminal, then the node is entered.
        nodloc[1] = t.mesh.vertex_node({1, 0});  // vertex 2 no longer hangs
        MaxwellModifiedElement m;
        m.NRCONE.fill(kUnwritten);
        m.NRCONP.fill(kUnwritten);
        rt::TerminalRedirect term("\n");
        run(m);
        EXPECT_NE(term.output().find(" LOGICT - unexpected !!!\n"), std::string::npos) << term.output();
        EXPECT_NE(std::find(m.NOD2.begin(), m.NOD2.end(), big), m.NOD2.end());
        expect_counts(son, m);
    }
    {
        // The quadrilateral's half side with invalid flags: the same, with its own wording.
        TwoSquares s(NodeOrders::uniform(2), false);
        const int lower = s.sons[0];
        std::array<int, 9> qloc{};
        std::array<int, 4> qorient{};
        rt::Arr2<int, 5, narvel::kQuadRecords> qcons;
        narvel::logicq1(lower, qloc, qorient, qcons.view());
        ASSERT_LT(qloc[5], 0);  // side 2, half of R's side
        const int r = -qloc[5];
        qcons(4, r) = -1;
        qcons(5, r) = 1;
        MaxwellModifiedElement m;
        m.NRCONE.fill(kUnwritten);
        m.NRCONP.fill(kUnwritten);
        int NRLOCP = 0, NRALLP = 0;
        rt::TerminalRedirect term;
        narvel::logicmqem_analysed(lower, qloc, qorient, std::as_const(qcons).view(), m.NOD1.view(), m.NVERT,
                                   m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3, m.NDOF3E,
                                   m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(), m.NRCONP.view(),
                                   m.NACP.view(), m.CONSTRP.view(), NRLOCP, NRALLP);
        std::string want;
        for (int i = 0; i < 4; ++i) want += " logicqm: INCONSISTENCY !!\n";
        EXPECT_EQ(term.output(), want);
        // P rows: 4 vertices, side 1 (rows 5, 6), side 2 (rows 7, 8) with zero coefficients.
        EXPECT_EQ(NRLOCP, local_counts(lower).second);
        for (int k : {7, 8}) {
            EXPECT_EQ(m.NRCONP(k), 2);
            expect_row(row_p(m, k), {}, "P row " + std::to_string(k));
        }
        EXPECT_EQ(m.NRCONP(9), 1);
        // E rows: side 1 (rows 1-3), side 2 (rows 4-6) empty, side 3 from row 7 on.
        for (int k : {4, 5, 6}) EXPECT_EQ(m.NRCONE(k), 0);
        EXPECT_EQ(m.NRCONE(7), 1);
        EXPECT_EQ(m.NRCONE(local_counts(lower).first + 1), kUnwritten);
    }
}

// ---------------------------------------------------------------------------------------
// Traces.

TEST_F(LogicEm, TracesFollowTheirSwitches) {
    HpMesh mesh;
    const CutTwice c = cut_twice(mesh);
    const int A = mesh.add_initial("trian", {{5, 0}, {6, 0}, {5, 1}});
    mesh.build_nodes(NodeOrders::uniform(2));
    gutil::cdbg1.NRBREAKS = 4;
    gutil::cdbg1.LPRNAME(1) = "LOGICEM";
    gutil::cdbg1.LPRNAME(2) = "LOGICTEM";
    gutil::cdbg1.LPRNAME(3) = "LOGICQEM";
    gutil::cdbg1.LPRNAME(4) = "LOGICMQE";
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    auto output_of = [](int nel) {
        rt::TerminalRedirect term;
        MaxwellModifiedElement m;
        narvel::logicem(nel, m);
        return term.output();
    };
    auto expect_in_order = [](const std::string& out, std::initializer_list<const char*> labels) {
        std::size_t at = 0;
        for (const char* l : labels) {
            const std::size_t p = out.find(l, at);
            ASSERT_NE(p, std::string::npos) << l << "\n" << out;
            at = p + 1;
        }
    };
    output_of(A);  // registers the names
    output_of(c.S2);

    // logicem for one element only.
    gutil::cdbg.IPRINT(13) = -c.S2;
    EXPECT_EQ(output_of(A), "");
    std::string out = output_of(c.S2);
    expect_in_order(out, {"LOGICEM :NEL", "LOGICEM :NVERT", "LOGICEM :NOD1", "LOGICEM :NMSID", "LOGICEM :NOD2",
                          "LOGICEM :NDOF2P", "LOGICEM :NDOF2E", "LOGICEM :NOD3", "LOGICEM :NDOF3P", "LOGICEM :NDOF3E",
                          "LOGICEM :NRCONP", "LOGICEM :NACP", "LOGICEM :CONSTRP", "LOGICEM :NRCONE", "LOGICEM :NACE",
                          "LOGICEM :CONSTRE"});
    EXPECT_EQ(out.find("LOGICQEM"), std::string::npos);
    gutil::cdbg.IPRINT(13) = 0;

    // The triangle routine traces its steps with switch 1, only the element with -NEL.
    gutil::cdbg.IPRINT(14) = -A;
    out = output_of(A);
    EXPECT_NE(out.find("LOGICTEM:NEL"), std::string::npos) << out;
    EXPECT_EQ(out.find("FROM LOGIC1T..."), std::string::npos) << out;
    gutil::cdbg.IPRINT(14) = 1;
    out = output_of(A);
    expect_in_order(out, {"LOGICTEM:NEL", "FROM LOGIC1T...", "LOGICTEM:NODLOC", "LOGICTEM:NORIENT", "LOGICTEM:NCONS",
                          "LOGICTEM:NVERT", "AFTER STEP 2:", "LOGICTEM:NA2P", "LOGICTEM:NRDOFP", "AFTER STEP 3 - p:",
                          "LOGICTEM:NRCONP", "LOGICTEM:I", "LOGICTEM:NACP", "AFTER STEP 3 - E:", "LOGICTEM:NRCONE",
                          "LOGICTEM:NACE", "LOGICTEM:CONSTRE"});
    gutil::cdbg.IPRINT(14) = 0;

    // The quadrilateral routines, the renumbering and substitution included.
    gutil::cdbg.IPRINT(15) = 1;
    gutil::cdbg.IPRINT(16) = 1;
    out = output_of(c.S2);
    expect_in_order(out, {"LOGICQEM:NEL", "LOGICMQE:NEL", "FROM LOGICQ1...", "LOGICMQE:NODLOC", "LOGICMQE:NCONS",
                          "AFTER STEP 1", "AFTER STEP 2", "AFTER STEP 3:", "LOGICMQE:NA2P", "AFTER STEP 4 - p:",
                          "AFTER STEP 4 - E:", "LOGICQEM:NVERT", "LOGICQEM:NRNOD", "LOGICQEM:NACP", "LOGICQEM:NAF",
                          "AFTER STEP 4 - p:", "LOGICQEM:CONSTRP"});
}


// A row of one entry is traced with its own entry, not the first row's.
TEST_F(LogicEm, ATraceRowShowsItsOwnEntries) {
    HpMesh mesh;
    const int A = mesh.add_initial("trian", {{5, 0}, {6, 0}, {5, 1}});
    mesh.build_nodes(NodeOrders::uniform(2));
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "LOGICTEM";
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    MaxwellModifiedElement m;
    {
        rt::TerminalRedirect quiet;
        narvel::logicem(A, m);  // registers the name
    }
    gutil::cdbg.IPRINT(13) = 1;
    rt::TerminalRedirect term;
    narvel::logicem(A, m);
    gutil::cdbg.IPRINT(13) = 0;
    // After "AFTER STEP 3 - E:", each "I = i" is followed by row i's entry and coefficient.
    const std::string out = term.output();
    const std::regex row(R"( LOGICTEM:I +=\s+(\d+)\n LOGICTEM:NACE +=\s+(-?\d+)\n LOGICTEM:CONSTRE +=\s+(\S+)\n)");
    int rows = 0;
    for (auto it = std::sregex_iterator(out.begin() + static_cast<long>(out.find("AFTER STEP 3 - E:")), out.end(), row);
         it != std::sregex_iterator(); ++it) {
        const int i = std::stoi((*it)[1]);
        ASSERT_EQ(m.NRCONE(i), 1) << i;
        EXPECT_EQ(std::stoi((*it)[2]), m.NACE(1, i)) << i;
        EXPECT_EQ(std::stod((*it)[3]), m.CONSTRE(1, i)) << i;
        ++rows;
    }
    EXPECT_GE(rows, 3) << out;
}
}  // namespace
}  // namespace logicem_tests
