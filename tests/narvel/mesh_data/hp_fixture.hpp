// Node records for the test meshes of mesh_fixture.hpp, laid out as narvel's refinement leaves
// them, hanging nodes included, so that the constrained approximation can be tested before
// refinement exists. Everything is derived from the elements' vertex geometry alone:
// - a vertex point is an actual vertex node unless it lies inside a side of an active element
//   (a hanging vertex: entry -1);
// - an active element's side is an actual mid-side node, shared by the elements on both sides,
//   unless it is part of a longer side of an active element (a constrained half side: entry
//   minus the order of that longer side's node);
// - every active element has its own middle node;
// - a refined element keeps entries for its vertices and sides by the same rules; a side of it
//   that is split on both sides keeps a node of its own that no active element uses, as the
//   refinement leaves the father's old nodes in place.
// Geometry is straight: vertex nodes hold their point, mid-side and middle nodes zero bubbles,
// until a test gives a side its own bubbles (curve), every side random bubbles (bend_sides) or
// every node random values (randomize).
// zdofs are sized by node_ndof and zero until randomize_zdofs.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mesh_fixture.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"

namespace meshfix {

// Orders of the new nodes. side(nel, side, other): the order of the node of side SIDE of
// active element NEL (the first element met along it, in element order), OTHER the active
// element across it or holding it as part of a longer side (0 on the boundary). middle(nel):
// a triangle's middle order p, a quadrilateral's code h * 10 + v.
struct NodeOrders {
    std::function<int(int nel, int side, int other)> side = [](int, int, int) { return 2; };
    std::function<int(int nel)> middle = [](int nel) { return TestMesh::E(nel).type == "trian" ? 2 : 22; };

    // Every side P, triangles' middles P, quadrilaterals' middles P * 11.
    static NodeOrders uniform(int p) {
        NodeOrders o;
        o.side = [p](int, int, int) { return p; };
        o.middle = [p](int nel) { return TestMesh::E(nel).type == "trian" ? p : 11 * p; };
        return o;
    }
    // Every side SIDE, triangles' middles TMIDDLE, quadrilaterals' middles the code QMIDDLE.
    static NodeOrders split(int side, int tmiddle, int qmiddle) {
        NodeOrders o;
        o.side = [side](int, int, int) { return side; };
        o.middle = [tmiddle, qmiddle](int nel) { return TestMesh::E(nel).type == "trian" ? tmiddle : qmiddle; };
        return o;
    }
    // Random orders from 1 to TMAX on triangles and 1 to QMAX on quadrilaterals (a side that
    // touches a quadrilateral at most QMAX).
    static NodeOrders random(unsigned seed, int tmax, int qmax) {
        auto gen = std::make_shared<std::mt19937>(seed);
        NodeOrders o;
        auto pick = [gen](int hi) { return std::uniform_int_distribution<int>(1, hi)(*gen); };
        o.side = [pick, tmax, qmax](int nel, int, int other) {
            const bool quad = TestMesh::E(nel).type == "quadr" || (other > 0 && TestMesh::E(other).type == "quadr");
            return pick(quad ? qmax : tmax);
        };
        o.middle = [pick, tmax, qmax](int nel) {
            return TestMesh::E(nel).type == "trian" ? pick(tmax) : 10 * pick(qmax) + pick(qmax);
        };
        return o;
    }
};

class HpMesh : public TestMesh {
public:
    explicit HpMesh(int maxeles = 400, int maxnods = 2000) : TestMesh(maxeles, maxnods) {}

    // Every element record in use, in slot order.
    static std::vector<int> elements() {
        std::vector<int> r;
        const auto& ds = narvel::data_structure2D;
        for (int e = 1; e <= ds.ELEMS.size(); ++e)
            if (E(e).type == "trian" || E(e).type == "quadr") r.push_back(e);
        return r;
    }
    static std::vector<int> active() {
        std::vector<int> r;
        for (int e : elements())
            if (E(e).kindrf == 0) r.push_back(e);
        return r;
    }
    static int nsides(int nel) { return E(nel).type == "trian" ? 3 : 4; }

    // Side SIDE of NEL as the segment from its vertex SIDE to the next.
    std::pair<Pt, Pt> side_ends(int nel, int side) const {
        const auto& v = vertices(nel);
        const auto n = v.size();
        return {v[static_cast<std::size_t>(side - 1)], v[static_cast<std::size_t>(side) % n]};
    }
    // The point at parameter T along side SIDE of NEL (straight geometry).
    Pt side_point(int nel, int side, double t) const {
        const auto [a, b] = side_ends(nel, side);
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
    // Master coordinates of parameter T along side SIDE.
    static std::array<double, 2> side_master(int nel, int side, double t) {
        if (E(nel).type == "trian") {
            if (side == 1) return {t, 0.0};
            if (side == 2) return {1.0 - t, t};
            return {0.0, 1.0 - t};
        }
        if (side == 1) return {t, 0.0};
        if (side == 2) return {1.0, t};
        if (side == 3) return {1.0 - t, 1.0};
        return {0.0, 1.0 - t};
    }

    // Whether P lies strictly inside the segment A-B.
    static bool inside(Pt p, Pt a, Pt b) {
        const double L2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        if (std::abs(cross(a, b, p)) > 1e-12 * std::sqrt(L2)) return false;
        const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / L2;
        return t > 1e-9 && t < 1 - 1e-9;
    }
    // Whether segment A-B is a strict part of segment C-D.
    static bool part_of(Pt a, Pt b, Pt c, Pt d) {
        auto within = [&](Pt p) { return same(p, c) || same(p, d) || inside(p, c, d); };
        const bool whole = (same(a, c) && same(b, d)) || (same(a, d) && same(b, c));
        return !whole && within(a) && within(b);
    }

    // Whether P lies inside a side of an active element (a hanging vertex).
    bool hangs(Pt p) const {
        for (int e : active())
            for (int s = 1; s <= nsides(e); ++s) {
                const auto [a, b] = side_ends(e, s);
                if (inside(p, a, b)) return true;
            }
        return false;
    }
    // The longest active side that holds segment A-B as a strict part: (element, side), or
    // (0, 0).
    std::pair<int, int> holder(Pt a, Pt b) const {
        std::pair<int, int> best{0, 0};
        double len = 0;
        for (int e : active())
            for (int s = 1; s <= nsides(e); ++s) {
                const auto [c, d] = side_ends(e, s);
                if (part_of(a, b, c, d) && dist(c, d) > len) {
                    best = {e, s};
                    len = dist(c, d);
                }
            }
        return best;
    }
    // The active element other than NEL whose side is the segment A-B, 0 when none.
    int across(int nel, Pt a, Pt b) const {
        for (int e : active()) {
            if (e == nel) continue;
            for (int s = 1; s <= nsides(e); ++s) {
                const auto [c, d] = side_ends(e, s);
                if ((same(a, d) && same(b, c)) || (same(a, c) && same(b, d))) return e;
            }
        }
        return 0;
    }

    // The vertex node at P, 0 when there is none.
    int vertex_node(Pt p) const {
        for (const auto& [q, n] : vertex_nodes_)
            if (same(q, p)) return n;
        return 0;
    }
    // The mid-side node of segment A-B, 0 when there is none.
    int side_node(Pt a, Pt b) const {
        for (const auto& s : side_nodes_)
            if ((same(s.a, a) && same(s.b, b)) || (same(s.a, b) && same(s.b, a))) return s.node;
        return 0;
    }

    // Creates the node records and fills the `nodes` entries of every element.
    void build_nodes(const NodeOrders& orders = {}) {
        auto& ds = narvel::data_structure2D;
        vertex_nodes_.clear();
        side_nodes_.clear();
        for (int k = 1; k <= ds.NODES.size(); ++k) ds.NODES(k) = narvel::Node{};
        ds.NRNODS = 0;
        const std::vector<int> act = active();

        // Vertex nodes, in element order.
        for (int e : act)
            for (const Pt& p : vertices(e))
                if (!hangs(p) && vertex_node(p) == 0) vertex_nodes_.emplace_back(p, make_node("vert", 1, p));
        // Mid-side nodes of the sides that are not part of a longer one.
        for (int e : act)
            for (int s = 1; s <= nsides(e); ++s) {
                const auto [a, b] = side_ends(e, s);
                if (holder(a, b).first != 0 || side_node(a, b) != 0) continue;
                int other = across(e, a, b);
                if (other == 0) {
                    // A longer neighbour side does not make this side constrained: the
                    // neighbours hang on it.
                    for (int f : act)
                        for (int t = 1; t <= nsides(f) && other == 0; ++t) {
                            const auto [c, d] = side_ends(f, t);
                            if (part_of(c, d, a, b)) other = f;
                        }
                }
                side_nodes_.push_back({a, b, make_node("msid", orders.side(e, s, other), {})});
            }
        // Middle nodes.
        for (int e : act) E(e).nodes(nsides(e) == 3 ? 7 : 9) = make_node(nsides(e) == 3 ? "mdlt" : "mdlq", orders.middle(e), {});

        // The entries of every element, active or refined.
        for (int e : elements()) {
            const int n = nsides(e);
            const bool is_active = E(e).kindrf == 0;
            for (int i = 1; i <= n; ++i) {
                const int v = vertex_node(vertices(e)[static_cast<std::size_t>(i - 1)]);
                E(e).nodes(i) = v != 0 ? v : -1;
            }
            for (int s = 1; s <= n; ++s) {
                const auto [a, b] = side_ends(e, s);
                int entry = side_node(a, b);
                if (entry == 0) {
                    const auto [h, hs] = holder(a, b);
                    if (h != 0) {
                        const auto [c, d] = side_ends(h, hs);
                        entry = -order_of(side_node(c, d));
                    } else if (!is_active) {
                        // Split on both sides: the father's old node stays.
                        entry = make_node("msid", orders.side(e, s, 0), {});
                        side_nodes_.push_back({a, b, entry});
                    }
                }
                E(e).nodes(n + s) = entry;
            }
            if (!is_active) E(e).nodes(n == 3 ? 7 : 9) = make_node(n == 3 ? "mdlt" : "mdlq", orders.middle(e), {});
        }
        // The free node chain after the nodes made.
        ds.NPNODS = ds.NRNODS < ds.MAXNODS ? ds.NRNODS + 1 : 0;
        for (int k = ds.NRNODS + 1; k <= ds.MAXNODS; ++k) ds.NODES(k).order = k < ds.MAXNODS ? k + 1 : 0;
    }

    // Whether side SIDE of NEL runs in the direction its mid-side node's dofs belong to: from
    // the lower-numbered end vertex node to the higher; with a hanging end, as the corner son's
    // side for a triangle's interior side (the middle son runs against it) and along the
    // master coordinate for a quadrilateral (sides 1 and 2 with it, 3 and 4 against).
    bool runs_with_node(int nel, int side) const {
        const int n = nsides(nel);
        const int a = E(nel).nodes(side), b = E(nel).nodes(side % n + 1);
        if (a > 0 && b > 0) return a < b;
        if (n == 3) {
            const int F = E(nel).nfather;
            return !(F > 0 && E(F).sons(4) == nel);
        }
        return side <= 2;
    }

    // Gives the mid-side node of side SIDE of NEL the bubbles BUBBLES (one point per bubble, in
    // the direction of NEL's side): the side then runs on the curve
    //   x(t) = a (1 - t) + b t + sum over d of BUBBLES[d-1] t (1 - t) (t - 1/2)^(d-1).
    void curve(int nel, int side, const std::vector<Pt>& bubbles) {
        const int nod = E(nel).nodes(nsides(nel) + side);
        if (nod < 1) throw std::runtime_error("curve: the side has no node of its own");
        auto& coord = narvel::data_structure2D.NODES(nod).coord;
        if (static_cast<int>(bubbles.size()) != coord.cols()) throw std::runtime_error("curve: wrong number of bubbles");
        const bool with = runs_with_node(nel, side);
        for (int d = 1; d <= coord.cols(); ++d) {
            const double sign = with || d % 2 == 1 ? 1.0 : -1.0;
            coord(1, d) = sign * bubbles[static_cast<std::size_t>(d - 1)].x;
            coord(2, d) = sign * bubbles[static_cast<std::size_t>(d - 1)].y;
        }
    }

    // Random values in [-1, 1] for every geometry dof of every node.
    static void randomize_coord(unsigned seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        auto& ds = narvel::data_structure2D;
        for (int k = 1; k <= ds.NRNODS; ++k) {
            auto& c = ds.NODES(k).coord;
            for (int j = 1; j <= c.cols(); ++j)
                for (int i = 1; i <= c.rows(); ++i) c(i, j) = u(gen);
        }
    }
    // Random bubbles in [-AMPLITUDE, AMPLITUDE] on the geometry of every mid-side node: every
    // side with a node of order 2 or more is bent (the vertices stay where they are).
    static void bend_sides(unsigned seed, double amplitude) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-amplitude, amplitude);
        auto& ds = narvel::data_structure2D;
        for (int k = 1; k <= ds.NRNODS; ++k) {
            if (!(ds.NODES(k).type == "msid")) continue;
            auto& c = ds.NODES(k).coord;
            for (int j = 1; j <= c.cols(); ++j)
                for (int i = 1; i <= c.rows(); ++i) c(i, j) = u(gen);
        }
    }
    // Random complex values for every solution dof of every node.
    static void randomize_zdofs(unsigned seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        auto& ds = narvel::data_structure2D;
        for (int k = 1; k <= ds.NRNODS; ++k) {
            auto& z = ds.NODES(k).zdofs;
            for (int j = 1; j <= z.cols(); ++j)
                for (int i = 1; i <= z.rows(); ++i) z(i, j) = {u(gen), u(gen)};
        }
    }

private:
    static int order_of(int nod) { return narvel::data_structure2D.NODES(nod).order; }

    // A new node record of TYPE and ORDER; a vertex holds point P.
    static int make_node(const char* type, int order, Pt p) {
        auto& ds = narvel::data_structure2D;
        if (ds.NRNODS >= ds.MAXNODS) throw std::runtime_error("test mesh: no free node slot");
        const int nod = ++ds.NRNODS;
        narvel::Node& node = ds.NODES(nod);
        node = narvel::Node{};
        node.type = type;
        node.order = order;
        int ndof = 0, ndofg = 0;
        narvel::node_ndof(type, order, ndof, ndofg);
        node.coord.allocate(ds.NDIMEN, ndofg);
        node.zdofs.allocate(ds.MAXEQNS, ndof);
        if (std::string(type) == "vert") {
            node.coord(1, 1) = p.x;
            node.coord(2, 1) = p.y;
        }
        return nod;
    }

    struct SideNode {
        Pt a, b;
        int node;
    };
    std::vector<std::pair<Pt, int>> vertex_nodes_;
    std::vector<SideNode> side_nodes_;
};

}  // namespace meshfix
