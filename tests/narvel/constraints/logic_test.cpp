// The modified element of the scalar unknowns and nodcor, on meshes with hanging nodes built
// by the test fixture: the coefficients of the typical constrained nodes, the orientation
// rules, the removal of chained vertices, conformity of the field between small and big
// elements, the geometry of curved sides, and every reachable stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using meshfix::HpMesh;
using meshfix::NodeOrders;
using meshfix::Pt;
using narvel::ModifiedElement;
using Element = narvel::Element;

class Logic : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

Element& E(int nel) { return HpMesh::E(nel); }

ModifiedElement modified(int nel) {
    ModifiedElement m;
    narvel::logic(nel, m);
    return m;
}

// The actual dof of vertex node NOD, and of dof D of mid-side node NOD.
int vertex_dof(const ModifiedElement& m, int nod) {
    for (int i = 1; i <= m.NVERT; ++i)
        if (m.NOD1(i) == nod) return i;
    ADD_FAILURE() << "node " << nod << " is not an actual vertex";
    return 0;
}
int side_dof(const ModifiedElement& m, int nod, int d) {
    int first = m.NVERT + 1;
    for (int i = 1; i <= m.NMSID; ++i) {
        if (m.NOD2(i) == nod) return first + d - 1;
        first += m.NDOF2(i);
    }
    ADD_FAILURE() << "node " << nod << " is not an actual mid-side node";
    return 0;
}

// Local dof K as actual dof -> coefficient.
std::map<int, double> row(const ModifiedElement& m, int k) {
    std::map<int, double> r;
    for (int j = 1; j <= m.NRCON(k); ++j) r[m.NAC(j, k)] += m.CONSTR(j, k);
    return r;
}

void expect_row(const ModifiedElement& m, int k, const std::map<int, double>& want, double tol = 1e-15) {
    const auto got = row(m, k);
    for (const auto& [dof, c] : want) {
        const auto it = got.find(dof);
        const double g = it == got.end() ? 0.0 : it->second;
        EXPECT_NEAR(g, c, tol) << "local dof " << k << ", actual dof " << dof;
    }
    for (const auto& [dof, c] : got)
        if (!want.count(dof)) {
            EXPECT_NEAR(c, 0.0, tol) << "local dof " << k << ", unexpected actual dof " << dof;
        }
}

// Geometry dofs of NEL (nodcor) and the element's field at master point XI.
struct Geometry {
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> XNOD;
    int nrdof = 0;
};
Geometry geometry(int nel) {
    Geometry g;
    narvel::nodcor(nel, g.XNOD.view());
    std::array<int, 5> norder{};
    narvel::findap(nel, norder);
    narvel::celndof(E(nel).type.view(), norder, g.nrdof);
    return g;
}
Pt field(int nel, const std::array<double, 2>& xi) {
    const Geometry g = geometry(nel);
    std::array<int, 5> norder{};
    narvel::findap(nel, norder);
    rt::Arr1<double, narvel::kMaxShapeFunctions> v;
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> dv;
    int n = 0;
    narvel::shape2(E(nel).type.view(), xi, norder, n, v.view(), dv.view());
    EXPECT_EQ(n, g.nrdof);
    Pt p;
    for (int k = 1; k <= n; ++k) {
        p.x += g.XNOD(1, k) * v(k);
        p.y += g.XNOD(2, k) * v(k);
    }
    return p;
}

// Parameter of P along side SIDE of NEL, or -1 when P is not on it.
double on_side(const HpMesh& mesh, int nel, int side, Pt p) {
    const auto [a, b] = mesh.side_ends(nel, side);
    const double L2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (std::abs(meshfix::cross(a, b, p)) > 1e-12) return -1;
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / L2;
    return t > -1e-12 && t < 1 + 1e-12 ? std::clamp(t, 0.0, 1.0) : -1;
}

// Random values on every node's geometry dofs; along every side of every active element, at
// several points, the field of every other active element through the same point agrees.
// Returns the number of comparisons made.
int expect_conforming(HpMesh& mesh, unsigned seed) {
    HpMesh::randomize_coord(seed);
    int compared = 0;
    const auto act = HpMesh::active();
    for (int e : act)
        for (int s = 1; s <= HpMesh::nsides(e); ++s)
            for (double t : {0.0, 0.11, 0.25, 0.37, 0.5, 0.62, 0.75, 0.93}) {
                const Pt p = mesh.side_point(e, s, t);
                const Pt ue = field(e, HpMesh::side_master(e, s, t));
                for (int f : act) {
                    if (f == e) continue;
                    for (int r = 1; r <= HpMesh::nsides(f); ++r) {
                        const double tf = on_side(mesh, f, r, p);
                        if (tf < 0) continue;
                        const Pt uf = field(f, HpMesh::side_master(f, r, tf));
                        EXPECT_NEAR(ue.x, uf.x, 1e-12) << "elements " << e << " and " << f << " at t = " << t;
                        EXPECT_NEAR(ue.y, uf.y, 1e-12) << "elements " << e << " and " << f << " at t = " << t;
                        ++compared;
                    }
                }
            }
    return compared;
}

const double kRR1mid = 0.25;  // the quadratic bubble at the mid-point

// ---------------------------------------------------------------------------------------
// Meshes.

// Triangles A = (0,0),(1,0),(0,1) and B across its side 2; A broken into four. With
// B_REVERSED, B's vertices are listed so that the shared side's node numbers run against A's
// side 2.
struct TwoTriangles {
    HpMesh mesh;
    int A = 0, B = 0;
    std::vector<int> sons;
    TwoTriangles(int p, bool B_reversed) {
        A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
        B = B_reversed ? mesh.add_initial("trian", {{0, 1}, {1, 0}, {1, 1}})
                       : mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
        sons = mesh.refine(A, 4);
        mesh.build_nodes(NodeOrders::uniform(p));
    }
};

// Squares Q = (0,0)-(1,1) and R = (1,0)-(2,1) beside it; Q cut parallel to sides 1 and 3.
struct TwoSquares {
    HpMesh mesh;
    int Q = 0, R = 0;
    std::vector<int> sons;
    TwoSquares(int p, bool R_reversed) {
        Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        R = R_reversed ? mesh.add_initial("quadr", {{1, 1}, {1, 0}, {2, 0}, {2, 1}})
                       : mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
        sons = mesh.refine(Q, 1);
        mesh.build_nodes(NodeOrders::uniform(p));
    }
};

// Square G = (0,0)-(1,1) with L = (-1,0)-(0,1) on its left; G cut parallel to sides 1 and 3,
// its lower half cut again across: the lower half's vertex (0, 1/2) hangs on L's side, and
// the quarters' vertex (1/2, 1/2) hangs on the upper half's side, which ends there.
struct ChainedSquares {
    HpMesh mesh;
    int G = 0, L = 0, G1 = 0, G2 = 0, S1 = 0, S2 = 0;
    explicit ChainedSquares(const NodeOrders& orders) {
        G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        L = mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
        const auto halves = mesh.refine(G, 1);
        G1 = halves[0];
        G2 = halves[1];
        const auto quarters = mesh.refine(G1, 2);
        S1 = quarters[0];
        S2 = quarters[1];
        mesh.build_nodes(orders);
    }
};

// ---------------------------------------------------------------------------------------
// The cases of the typical constrained nodes.

TEST_F(Logic, ElementWithoutHangingNodes) {
    // Two triangles and a square sharing sides, orders 4: every local dof is one actual dof
    // with coefficient 1, except the odd bubbles of sides that run against their node.
    HpMesh mesh;
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    const int B = mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    const int C = mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    mesh.build_nodes(NodeOrders::uniform(4));
    int against = 0;
    for (int e : {A, B, C}) {
        const ModifiedElement m = modified(e);
        const int n = HpMesh::nsides(e);
        EXPECT_EQ(m.NVERT, n);
        EXPECT_EQ(m.NMSID, n);
        int k = 0;
        for (int i = 1; i <= n; ++i) expect_row(m, ++k, {{vertex_dof(m, E(e).nodes(i)), 1.0}});
        for (int s = 1; s <= n; ++s) {
            const int a = E(e).nodes(s), b = E(e).nodes(s % n + 1);
            against += a > b;
            for (int d = 1; d <= 3; ++d) {
                EXPECT_EQ(m.NRCON(k + 1), 1);
                expect_row(m, ++k, {{side_dof(m, E(e).nodes(n + s), d), a < b || d % 2 == 1 ? 1.0 : -1.0}});
            }
        }
        const int nmiddle = n == 3 ? 3 : 9;
        for (int d = 1; d <= nmiddle; ++d) expect_row(m, ++k, {{m.NVERT + 3 * n + d, 1.0}});
    }
    EXPECT_GT(against, 0);

    // nodcor hands out the nodes' coord with that sign rule, and the shared curved sides
    // come out the same from both elements.
    mesh.curve(A, 2, {{0.1, 0.2}, {0.05, -0.02}, {0.03, 0.01}});
    mesh.curve(B, 1, {{-0.1, 0.04}, {0.02, 0.03}, {-0.01, 0.02}});
    for (int e : {A, B, C}) {
        const Geometry g = geometry(e);
        const int n = HpMesh::nsides(e);
        for (int i = 1; i <= n; ++i) {
            const auto& c = narvel::data_structure2D.NODES(E(e).nodes(i)).coord;
            EXPECT_EQ(g.XNOD(1, i), c(1, 1));
            EXPECT_EQ(g.XNOD(2, i), c(2, 1));
        }
        for (int s = 1; s <= n; ++s) {
            const bool with = E(e).nodes(s) < E(e).nodes(s % n + 1);
            const auto& c = narvel::data_structure2D.NODES(E(e).nodes(n + s)).coord;
            for (int d = 1; d <= 3; ++d) {
                const double sign = with || d % 2 == 1 ? 1.0 : -1.0;
                EXPECT_EQ(g.XNOD(1, n + 3 * (s - 1) + d), sign * c(1, d));
                EXPECT_EQ(g.XNOD(2, n + 3 * (s - 1) + d), sign * c(2, d));
            }
        }
    }
    for (double t : {0.2, 0.5, 0.8}) {
        const Pt a = field(A, HpMesh::side_master(A, 2, t)), b = field(B, HpMesh::side_master(B, 3, 1 - t));
        EXPECT_NEAR(a.x, b.x, 1e-14);
        EXPECT_NEAR(a.y, b.y, 1e-14);
        const Pt c = field(B, HpMesh::side_master(B, 1, t)), q = field(C, HpMesh::side_master(C, 4, 1 - t));
        EXPECT_NEAR(c.x, q.x, 1e-14);
        EXPECT_NEAR(c.y, q.y, 1e-14);
    }
}

TEST_F(Logic, HangingVertexOnAnOrderTwoSide) {
    // Son 2 of the broken triangle: its vertex 3 at the mid-point of B's side. The same for
    // the lower half of a cut square: its vertex 3 on R's side.
    for (bool quad : {false, true}) {
        SCOPED_TRACE(quad ? "quadrilateral" : "triangle");
        std::unique_ptr<TwoTriangles> tri;
        std::unique_ptr<TwoSquares> sq;
        HpMesh* mesh = nullptr;
        int son = 0;
        Pt end1, end2, mid;
        if (quad) {
            sq = std::make_unique<TwoSquares>(2, false);
            mesh = &sq->mesh;
            son = sq->sons[0];
            end1 = {1, 0};
            end2 = {1, 1};
            mid = {1, 0.5};
        } else {
            tri = std::make_unique<TwoTriangles>(2, false);
            mesh = &tri->mesh;
            son = tri->sons[1];
            end1 = {1, 0};
            end2 = {0, 1};
            mid = {0.5, 0.5};
        }
        EXPECT_EQ(E(son).nodes(3), -1);
        const ModifiedElement m = modified(son);
        EXPECT_EQ(m.NRCON(3), 3);
        expect_row(m, 3,
                   {{vertex_dof(m, mesh->vertex_node(end1)), 0.5},
                    {vertex_dof(m, mesh->vertex_node(end2)), 0.5},
                    {side_dof(m, mesh->side_node(end1, end2), 1), kRR1mid}});
        const Geometry g = geometry(son);
        EXPECT_NEAR(g.XNOD(1, 3), mid.x, 1e-15);
        EXPECT_NEAR(g.XNOD(2, 3), mid.y, 1e-15);
    }
}

TEST_F(Logic, ConstrainedHalfSideOfOrderThreeBothWays) {
    // The half of the big side next to its vertex (1, 0), seen by the son whose side starts
    // there: with the big side's node running from (1, 0), and against it.
    struct Case {
        bool quad, reversed;
        double d1u1, d1u2, d2u1, d2u2;
    };
    const Case cases[] = {
        {false, false, 0.25, -3.0 / 16, 0.0, 1.0 / 8}, {false, true, 0.25, 3.0 / 16, 0.0, -1.0 / 8},
        {true, false, 0.25, -3.0 / 16, 0.0, 1.0 / 8},  {true, true, 0.25, 3.0 / 16, 0.0, -1.0 / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quad ? "quadrilateral" : "triangle") + (c.reversed ? ", reversed" : ""));
        std::unique_ptr<TwoTriangles> tri;
        std::unique_ptr<TwoSquares> sq;
        int son = 0, side = 0, big = 0;
        if (c.quad) {
            sq = std::make_unique<TwoSquares>(3, c.reversed);
            son = sq->sons[0];
            side = 2;
            big = sq->mesh.side_node({1, 0}, {1, 1});
            EXPECT_EQ(sq->mesh.vertex_node({1, 0}) < sq->mesh.vertex_node({1, 1}), !c.reversed);
        } else {
            tri = std::make_unique<TwoTriangles>(3, c.reversed);
            son = tri->sons[1];
            side = 2;
            big = tri->mesh.side_node({1, 0}, {0, 1});
            EXPECT_EQ(tri->mesh.vertex_node({1, 0}) < tri->mesh.vertex_node({0, 1}), !c.reversed);
        }
        const int n = HpMesh::nsides(son);
        EXPECT_EQ(E(son).nodes(n + side), -3);
        const ModifiedElement m = modified(son);
        const int k = n + 2 * (side - 1) + 1;  // its first local side dof
        const int u1 = side_dof(m, big, 1), u2 = side_dof(m, big, 2);
        expect_row(m, k, {{u1, c.d1u1}, {u2, c.d1u2}});
        expect_row(m, k + 1, {{u1, c.d2u1}, {u2, c.d2u2}});
    }
}

TEST_F(Logic, MiddleSonAndCornerSonsOfATriangleWithThreeBigNeighbours) {
    HpMesh mesh;
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("trian", {{0, 0}, {0.5, -1}, {1, 0}});
    mesh.add_initial("trian", {{0, 0}, {0, 1}, {-1, 0.5}});
    const auto sons = mesh.refine(A, 4);
    mesh.build_nodes(NodeOrders::uniform(3));

    std::array<int, 7> nodloc{};
    std::array<int, 3> norient{};
    rt::Arr2<int, 5, narvel::kTriangleRecords> ncons;
    narvel::logict1(sons[3], nodloc, norient, ncons.view());
    EXPECT_EQ(nodloc[0], -1);
    EXPECT_EQ(nodloc[1], -2);
    EXPECT_EQ(nodloc[2], -3);
    EXPECT_EQ(norient, (std::array<int, 3>{-1, -1, -1}));
    const ModifiedElement m = modified(sons[3]);
    EXPECT_EQ(m.NVERT, 3);
    EXPECT_EQ(m.NMSID, 6);
    for (int i = 1; i <= 3; ++i) EXPECT_GT(vertex_dof(m, E(A).nodes(i)), 0);

    // Each corner son's interior side runs as its own side, whatever its end numbers; its
    // halves of the father's sides take no orientation.
    for (int s = 1; s <= 3; ++s) {
        narvel::logict1(sons[static_cast<std::size_t>(s - 1)], nodloc, norient, ncons.view());
        const int n = s % 3 + 1;
        EXPECT_EQ(norient[static_cast<std::size_t>(n - 1)], 1) << "son " << s;
        EXPECT_EQ(norient[static_cast<std::size_t>(s - 1)], 0) << "son " << s;
        EXPECT_EQ(nodloc[static_cast<std::size_t>(n - 1)], -1);
    }
}

TEST_F(Logic, CornerSonWithoutHangingVerticesFollowsTheNodeNumbers) {
    HpMesh mesh;
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    const auto sons = mesh.refine(A, 4);
    mesh.build_nodes(NodeOrders::uniform(3));
    int against = 0;
    for (int son : sons) {
        std::array<int, 7> nodloc{};
        std::array<int, 3> norient{};
        rt::Arr2<int, 5, narvel::kTriangleRecords> ncons;
        narvel::logict1(son, nodloc, norient, ncons.view());
        for (int i = 1; i <= 3; ++i) {
            const int a = E(son).nodes(i), b = E(son).nodes(i % 3 + 1);
            EXPECT_EQ(norient[static_cast<std::size_t>(i - 1)], a < b ? 1 : -1);
            against += a > b;
        }
    }
    EXPECT_GT(against, 0);
}

TEST_F(Logic, QuadrilateralCutWithBothEndsHanging) {
    // The cut of a square with big neighbours at both its ends runs along the master
    // coordinate: forwards in the son whose side 1 or 2 it is, backwards in the son whose side
    // 3 or 4 it is.
    struct Case {
        int kind;
        std::array<Pt, 2> ends;       // the cut
        std::array<Pt, 4> neighbour;  // one of the big neighbours (the other is its mirror)
        int first_side, second_side;  // the cut as a side of son 1 and of son 2
    };
    const Case cases[] = {
        {1, {{{0, 0.5}, {1, 0.5}}}, {{{1, 0}, {2, 0}, {2, 1}, {1, 1}}}, 3, 1},
        {2, {{{0.5, 0}, {0.5, 1}}}, {{{0, 1}, {1, 1}, {1, 2}, {0, 2}}}, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("refinement kind " + std::to_string(c.kind));
        HpMesh mesh;
        const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        std::vector<Pt> n1(c.neighbour.begin(), c.neighbour.end()), n2;
        for (const Pt& p : n1) n2.push_back(c.kind == 1 ? Pt{1 - p.x, p.y} : Pt{p.x, 1 - p.y});
        std::reverse(n2.begin(), n2.end());  // mirrored, counterclockwise again
        mesh.add_initial("quadr", n1);
        mesh.add_initial("quadr", n2);
        const auto sons = mesh.refine(Q, c.kind);
        mesh.build_nodes(NodeOrders::uniform(4));
        const int cut = mesh.side_node(c.ends[0], c.ends[1]);
        ASSERT_GT(cut, 0);
        const int sides[2] = {c.first_side, c.second_side};
        for (int k = 0; k < 2; ++k) {
            const int son = sons[static_cast<std::size_t>(k)], side = sides[k];
            EXPECT_EQ(E(son).nodes(side), -1);  // both ends hang
            EXPECT_EQ(E(son).nodes(side % 4 + 1), -1);
            std::array<int, 9> nodloc{};
            std::array<int, 4> norient{};
            rt::Arr2<int, 5, narvel::kQuadRecords> ncons;
            narvel::logicq1(son, nodloc, norient, ncons.view());
            EXPECT_EQ(nodloc[static_cast<std::size_t>(4 + side - 1)], cut);
            const int want = side <= 2 ? 1 : -1;
            EXPECT_EQ(norient[static_cast<std::size_t>(side - 1)], want) << "son " << k + 1;
            // The cut's local dofs follow (4 vertices, then 3 dofs per side before it).
            const ModifiedElement m = modified(son);
            for (int d = 1; d <= 3; ++d)
                expect_row(m, 4 + 3 * (side - 1) + d, {{side_dof(m, cut, d), want == 1 || d % 2 == 1 ? 1.0 : -1.0}});
        }
    }
}

TEST_F(Logic, ChainedVertexOfTwoLevelsOfCuts) {
    ChainedSquares c(NodeOrders::uniform(3));
    auto& mesh = c.mesh;
    // The lower half's vertex (0, 1/2) hangs on L's side; S2's vertex 4 hangs on the upper
    // half's side 1, which ends there.
    EXPECT_EQ(E(c.G1).nodes(4), -1);
    EXPECT_EQ(E(c.S2).nodes(4), -1);
    const int cut = mesh.side_node({0, 0.5}, {1, 0.5});
    const int big = mesh.side_node({0, 0}, {0, 1});
    ASSERT_GT(cut, 0);
    ASSERT_GT(big, 0);

    // Before the removal: one chained vertex in NOD1 and its row after the local dofs.
    {
        ModifiedElement w;
        rt::Arr2<int, narvel::kMaxConstraintEntries, 109> nac;
        rt::Arr2<double, narvel::kMaxConstraintEntries, 109> constr;
        rt::Arr1<int, 109> nrcon;
        int A = 0, B = 0;
        narvel::logicmq(c.S2, w.NOD1.view(), w.NVERT, w.NOD2.view(), w.NDOF2.view(), w.NMSID, w.NOD3, w.NDOF3,
                        nrcon.view(), nac.view(), constr.view(), A, B);
        EXPECT_EQ(B, A + 1);
        int chained = 0;
        for (int i = 1; i <= w.NVERT; ++i) chained += w.NOD1(i) < 0;
        EXPECT_EQ(chained, 1);
    }

    const ModifiedElement m = modified(c.S2);
    EXPECT_EQ(m.NVERT, 5);  // (1/2,0), (1,0), (1,1/2), and (0,0), (0,1) for the chain
    int total = m.NVERT + m.NDOF3;
    for (int i = 1; i <= m.NMSID; ++i) total += m.NDOF2(i);
    for (int i = 1; i <= m.NVERT; ++i) EXPECT_GT(m.NOD1(i), 0);
    for (int k = 1; k <= 4 + 8 + 4; ++k)
        for (int j = 1; j <= m.NRCON(k); ++j) {
            EXPECT_GE(m.NAC(j, k), 1);
            EXPECT_LE(m.NAC(j, k), total);
        }
    // Vertex 4 at (1/2, 1/2): 1/2 of the real end (1, 1/2) and of the cut's mid-point value,
    // 1/2 of the chained vertex's row: 1/4 for each end of L's side, 1/2 of its mid-point value.
    expect_row(m, 4,
               {{vertex_dof(m, mesh.vertex_node({1, 0.5})), 0.5},
                {vertex_dof(m, mesh.vertex_node({0, 0})), 0.25},
                {vertex_dof(m, mesh.vertex_node({0, 1})), 0.25},
                {side_dof(m, big, 1), 0.5 * kRR1mid},
                {side_dof(m, big, 2), 0.0},
                {side_dof(m, cut, 1), kRR1mid},
                {side_dof(m, cut, 2), 0.0}});
    const Geometry g = geometry(c.S2);
    EXPECT_NEAR(g.XNOD(1, 4), 0.5, 1e-15);
    EXPECT_NEAR(g.XNOD(2, 4), 0.5, 1e-15);
    // S1 has the chained vertex as its own vertex 4.
    const Geometry g1 = geometry(c.S1);
    EXPECT_NEAR(g1.XNOD(1, 4), 0.0, 1e-15);
    EXPECT_NEAR(g1.XNOD(2, 4), 0.5, 1e-15);
}

TEST_F(Logic, HangingVertexBetweenOrderOneSides) {
    TwoTriangles tri(1, false);
    const ModifiedElement t = modified(tri.sons[1]);
    EXPECT_EQ(t.NRCON(3), 2);
    expect_row(t, 3, {{vertex_dof(t, tri.mesh.vertex_node({1, 0})), 0.5}, {vertex_dof(t, tri.mesh.vertex_node({0, 1})), 0.5}});
    TwoSquares sq(1, false);
    const ModifiedElement q = modified(sq.sons[0]);
    EXPECT_EQ(q.NRCON(3), 2);
    expect_row(q, 3, {{vertex_dof(q, sq.mesh.vertex_node({1, 0})), 0.5}, {vertex_dof(q, sq.mesh.vertex_node({1, 1})), 0.5}});
}

// ---------------------------------------------------------------------------------------
// Conformity: the field of every element, from random values on the actual dofs, agrees along
// every shared side, whole or half.

// Triangles: A broken into four and its corner son 1 again (hanging on A's middle son), C
// broken into four next to the whole B.
void triangle_mesh(HpMesh& mesh) {
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    const int C = mesh.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    const auto sons = mesh.refine(A, 4);
    mesh.refine(sons[0], 4);
    mesh.refine(C, 4);
}

// Squares: G cut twice with the chained vertex; R cut across and its right half along (cut
// twice, the other way round); U above G cut across; L whole.
void square_mesh(HpMesh& mesh) {
    const int G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    const int R = mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    const int U = mesh.add_initial("quadr", {{0, 1}, {1, 1}, {1, 2}, {0, 2}});
    const auto halves = mesh.refine(G, 1);
    mesh.refine(halves[0], 2);
    const auto rh = mesh.refine(R, 2);
    mesh.refine(rh[1], 1);
    mesh.refine(U, 2);
}

// Triangles and squares: T broken into four next to the square Q, Q cut along next to the
// triangle T2 above it.
void mixed_mesh(HpMesh& mesh) {
    const int Q = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int T = mesh.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
    mesh.refine(T, 4);
    mesh.refine(Q, 2);
}

TEST_F(Logic, FieldsAgreeAlongEverySharedSide) {
    struct Case {
        const char* name;
        void (*build)(HpMesh&);
        int tmax, qmax;
    };
    const Case cases[] = {{"triangles", triangle_mesh, 7, 5}, {"squares", square_mesh, 7, 5}, {"mixed", mixed_mesh, 7, 5}};
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            HpMesh mesh;
            c.build(mesh);
            mesh.build_nodes(NodeOrders::random(seed, c.tmax, c.qmax));
            int hanging = 0;
            for (int e : HpMesh::active())
                for (int i = 1; i <= HpMesh::nsides(e); ++i) hanging += E(e).nodes(i) < 0;
            EXPECT_GT(hanging, 3);
            EXPECT_GT(expect_conforming(mesh, 100 + seed), 100);
        }
    }
    // Every order at once, up to 7 on triangles and 5 on squares.
    for (int p = 1; p <= 7; ++p) {
        HpMesh mesh;
        triangle_mesh(mesh);
        mesh.build_nodes(NodeOrders::uniform(p));
        expect_conforming(mesh, 7u + static_cast<unsigned>(p));
    }
    for (int p = 1; p <= 5; ++p) {
        HpMesh mesh;
        square_mesh(mesh);
        mesh.build_nodes(NodeOrders::uniform(p));
        expect_conforming(mesh, 17u + static_cast<unsigned>(p));
    }
}

TEST_F(Logic, SmallElementsFollowACurvedBigSide) {
    HpMesh mesh;
    mixed_mesh(mesh);
    mesh.build_nodes(NodeOrders::uniform(4));
    // The square's right half keeps the whole side x = 1, the triangle T2 the side y = 1.
    const int Q2 = mesh.active_at({0.75, 0.5});
    const int T2 = mesh.active_at({0.2, 1.2});
    ASSERT_GT(Q2, 0);
    ASSERT_GT(T2, 0);
    struct Big {
        int nel, side;
        std::vector<Pt> bubbles;
    };
    const Big bigs[] = {{Q2, 2, {{0.2, 0.05}, {-0.1, 0.03}, {0.04, -0.02}}},
                        {T2, 1, {{0.03, -0.25}, {0.02, 0.1}, {-0.05, 0.01}}}};
    for (const Big& b : bigs) mesh.curve(b.nel, b.side, b.bubbles);
    int checked = 0;
    for (const Big& b : bigs) {
        const auto [a, e] = mesh.side_ends(b.nel, b.side);
        auto curve = [&](double t) {
            Pt x{a.x * (1 - t) + e.x * t, a.y * (1 - t) + e.y * t};
            double bub = t * (1 - t);
            for (const Pt& c : b.bubbles) {
                x.x += c.x * bub;
                x.y += c.y * bub;
                bub *= t - 0.5;
            }
            return x;
        };
        // The big element itself, and every small element with a half side on it.
        for (double t : {0.1, 0.3, 0.5, 0.8}) {
            const Pt x = field(b.nel, HpMesh::side_master(b.nel, b.side, t));
            EXPECT_NEAR(x.x, curve(t).x, 1e-14);
            EXPECT_NEAR(x.y, curve(t).y, 1e-14);
        }
        for (int f : HpMesh::active()) {
            if (f == b.nel) continue;
            for (int s = 1; s <= HpMesh::nsides(f); ++s) {
                const auto [c, d] = mesh.side_ends(f, s);
                if (!HpMesh::part_of(c, d, a, e)) continue;
                EXPECT_LT(E(f).nodes(HpMesh::nsides(f) + s), 0) << "element " << f << " side " << s;
                for (double sg : {0.0, 0.2, 0.5, 0.7, 1.0}) {
                    const double t = on_side(mesh, b.nel, b.side, mesh.side_point(f, s, sg));
                    const Pt x = field(f, HpMesh::side_master(f, s, sg));
                    EXPECT_NEAR(x.x, curve(t).x, 1e-14) << "element " << f << " at " << sg;
                    EXPECT_NEAR(x.y, curve(t).y, 1e-14) << "element " << f << " at " << sg;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 4 * 5);
}

// ---------------------------------------------------------------------------------------
// Stops.

TEST_F(Logic, InputsThatCannotBeDescribedStopTheRun) {
    struct Case {
        const char* name;
        // Builds the mesh, returns the element to take and fills the expected output.
        std::function<int(HpMesh&, std::string&)> build;
    };
    const Case cases[] = {
        {"square with a hanging vertex and no father",
         [](HpMesh& m, std::string& out) {
             const int Q = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.build_nodes();
             E(Q).nodes(3) = -1;
             out = " logicq1: INCONSISTENCY IN DTA STRUCTURE !\n Nel,nfath = 1 -10001\n";
             return Q;
         }},
        {"vertical cut whose father does not list the son",
         [](HpMesh& m, std::string& out) {
             const int Q = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.add_initial("quadr", {{0, 1}, {1, 1}, {1, 2}, {0, 2}});
             const auto sons = m.refine(Q, 2);
             m.build_nodes();
             E(Q).sons(1) = 0;
             out = " logicq2: WRONG INPUT !\n Nref = 2\n";
             return sons[0];
         }},
        {"horizontal cut whose father does not list the son",
         [](HpMesh& m, std::string& out) {
             const int Q = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
             const auto sons = m.refine(Q, 1);
             m.build_nodes();
             E(Q).sons(1) = 0;
             out = " logicq1: INCONSISTENCY IN DTA STRUCTURE !\n Nel,nfath = " + std::to_string(sons[0]) + " " +
                   std::to_string(Q) + "\n";
             return sons[0];
         }},
        {"quarter side on a whole side",
         [](HpMesh& m, std::string& out) {
             const int G = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
             const auto halves = m.refine(G, 1);
             const auto quarters = m.refine(halves[0], 1);
             m.build_nodes();
             out = " ERROR: LOGICMQ - 2 IRREG MESH!!!\n nodp = -2\n";
             return quarters[0];
         }},
        {"chained vertex on a constrained grandfather side",
         [](HpMesh& m, std::string& out) {
             const int G = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
             const auto halves = m.refine(G, 1);
             const auto quarters = m.refine(halves[0], 2);
             m.build_nodes(NodeOrders::uniform(3));
             E(G).nodes(8) = -3;
             out = " logicmq: INCONSISTENCY 15 !!\n logicmq: Nel = " + std::to_string(quarters[1]) + "\n";
             return quarters[1];
         }},
        {"more than 80 actual geometry dofs",
         [](HpMesh& m, std::string& out) {
             const int Q = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.build_nodes(NodeOrders::uniform(9));
             out = " ERROR IN NODCOR: TOTAL NUMBER OF ACTUAL DOF = 100\n";
             return Q;
         }},
        {"triangle hanging on a bisected father",
         [](HpMesh& m, std::string& out) {
             const int A = m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             m.add_initial("trian", {{0, 0}, {0.5, -1}, {1, 0}});
             const auto sons = m.refine(A, 1);
             m.build_nodes();
             out = " logict1: INCONSISTENCY IN DATA STRUCTURE !\n Nel,nfath = " + std::to_string(sons[0]) + " " +
                   std::to_string(A) + "\n";
             return sons[0];
         }},
        {"triangle with a hanging vertex and no father",
         [](HpMesh& m, std::string& out) {
             const int A = m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             m.build_nodes();
             E(A).nodes(2) = -1;
             out = " logict1: INCONSISTENCY IN DATA STRUCTURE !\n Nel,nfath = 1 -10001\n";
             return A;
         }},
        {"corner son of a father with a hanging vertex",
         [](HpMesh& m, std::string& out) {
             // A's son 2 broken again while its vertex (1/2, 1/2) hangs on B: a grandson hangs
             // on a side of its father that is itself constrained.
             const int A = m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
             m.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
             m.add_initial("trian", {{0, 0}, {0.5, -1}, {1, 0}});
             const auto sons = m.refine(A, 4);
             const auto grandsons = m.refine(sons[1], 4);
             m.build_nodes();
             out = " logict1: INCONSISTENCY IN DATA STRUCTURE !\n Nel,nfath = " + std::to_string(grandsons[1]) + " " +
                   std::to_string(sons[1]) + "\n";
             return grandsons[1];
         }},
        {"constraint chain of three levels",
         [](HpMesh& m, std::string& out) {
             const int H = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             m.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
             const auto g = m.refine(H, 1);
             const auto f = m.refine(g[0], 1);
             const auto s = m.refine(f[0], 2);
             m.build_nodes();
             out = " logicq1: CONSTRAINT CHAIN DEEPER THAN TWO LEVELS !\n Nel,nfath = " + std::to_string(s[1]) + " " +
                   std::to_string(f[0]) + "\n";
             return s[1];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh mesh;
        std::string want;
        const int nel = c.build(mesh, want);
        rt::TerminalRedirect term;
        Geometry g;
        EXPECT_EQ(test::stop_status([&] { narvel::nodcor(nel, g.XNOD.view()); }), 1);
        EXPECT_EQ(term.output(), want);
    }
}

// ---------------------------------------------------------------------------------------
// The trace.

TEST_F(Logic, NodcorTracesTheElementItIsAskedFor) {
    TwoTriangles tri(3, false);
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "NODCOR";
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    const int son = tri.sons[1];
    gutil::cdbg.IPRINT(13) = -son;
    Geometry g;
    {
        rt::TerminalRedirect term;
        narvel::nodcor(tri.sons[0], g.XNOD.view());
        EXPECT_EQ(term.output().find("NODCOR  :"), std::string::npos) << term.output();
    }
    rt::TerminalRedirect term("G\n");
    narvel::nodcor(son, g.XNOD.view());
    const std::string out = term.output();
    std::size_t at = 0;
    for (const char* t : {"NODCOR  :NEL", "NODCOR  :NVERT", "NODCOR  :NOD1", "NODCOR  :NMSID", "NODCOR  :NOD2",
                          "NODCOR  :NOD3", "AFTER VERTICES:", "NODCOR  :VAL", "AFTER MIDSIDE:", "NODCOR  :VAL",
                          "AFTER MIDDLE:", "NODCOR  :VAL", "ON EXIT:", "NODCOR  :XNOD"}) {
        const std::size_t p = out.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << "\n" << out;
        at = p + 1;
    }
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

}  // namespace
