// Test support: meshes for bostra's data base (see bostra_mesh.hpp).
#include "support/bostra_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace test {

using bostra::cdata;
using bostra::celem;
using bostra::cneig;
using bostra::cnode;
using bostra::cnu;
using bostra::cpoint;
using bostra::ctree;

namespace {

// The kind is remembered for each node in kind_, because hand_over sets the chain lengths only
// after all nodes have been numbered.
constexpr int kVertex = 0, kSide = 1, kInterior = 2;

// For order 4 a mid-side node gets 3 locations and an interior node 9. Order 1 would give 0 and is
// raised to 1, since NADRES needs a first location to point to.
int chain_length(int kind, int order) {
    if (kind == kVertex) return 1;
    const int p1 = order - 1;
    const int n = kind == kSide ? p1 : p1 * p1;
    return n > 1 ? n : 1;
}

// One side of an element on a line of the plane: its interval along the line, the element,
// its side number, and on which side of the line the element lies (0 below or left).
struct Piece {
    double a0, a1;
    int elem, side, face;
};

}  // namespace

namespace maps {

PointMap affine(double a11, double a12, double a21, double a22, double b1, double b2) {
    return [=](double x, double y) { return std::array<double, 2>{a11 * x + a12 * y + b1, a21 * x + a22 * y + b2}; };
}

// Turns counter-clockwise by an angle in radians: a quarter turn carries (1, 0) to (0, 1), up to
// rounding.
PointMap rotated(double ANGLE) {
    const double c = std::cos(ANGLE), s = std::sin(ANGLE);
    return affine(c, -s, s, c);
}

PointMap stretched(double sx, double sy) { return affine(sx, 0, 0, sy); }

// Lines of constant x or y stay straight and their midpoints stay midpoints, so a hanging vertex
// still lies in the middle of the larger side. The Jacobian is 1 + eps * (y - x); eps must be
// small enough for the mesh's size to keep it positive.
PointMap distorted(double eps) {
    return [=](double x, double y) { return std::array<double, 2>{x + eps * x * y, y - eps * x * y}; };
}

}  // namespace maps

// SIDES holds the boundary numbers of bottom, right, top and left, each used along the whole side.
BostraMesh BostraMesh::rectangle(int nx, int ny, MeshOrders orders, std::array<int, 4> SIDES) {
    return rectangle(nx, ny, orders, [SIDES](int S, int) { return SIDES[S]; });
}

// Cells are numbered row by row from the lower left: with nx = 3, cell i = 1 of row j = 2 is
// element 8. NUMBER gets the side from 0 and the cell's index along it, counted from the left or
// from the bottom.
BostraMesh BostraMesh::rectangle(int nx, int ny, MeshOrders orders, const std::function<int(int S, int k)>& NUMBER) {
    BostraMesh m;
    m.orders_ = orders;
    std::vector<std::array<int, 4>> bnd;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            m.add_cell(i, j);
            bnd.push_back({j == 0 ? NUMBER(0, i) : 0, i == nx - 1 ? NUMBER(1, j) : 0, j == ny - 1 ? NUMBER(2, i) : 0,
                           i == 0 ? NUMBER(3, j) : 0});
        }
    m.finish_initial(bnd);
    return m;
}

// Builds a square of 2k by 2k cells without its upper right quarter, 3k^2 cells in all. SIDES goes
// counter-clockwise from the bottom: bottom, right, top of the lower arm, right of the upper arm,
// top, left.
BostraMesh BostraMesh::lshape(int k, MeshOrders orders, std::array<int, 6> SIDES) {
    BostraMesh m;
    m.orders_ = orders;
    std::vector<std::array<int, 4>> bnd;
    for (int j = 0; j < 2 * k; ++j)
        for (int i = 0; i < 2 * k; ++i) {
            // Skipped cells take no number and no entry in bnd, so cells_ and bnd stay in step.
            if (i >= k && j >= k) continue;
            m.add_cell(i, j);
            const int bottom = j == 0 ? SIDES[0] : 0;
            const int right = (i == 2 * k - 1) ? SIDES[1] : (i == k - 1 && j >= k) ? SIDES[3] : 0;
            const int top = (j == 2 * k - 1) ? SIDES[4] : (j == k - 1 && i >= k) ? SIDES[2] : 0;
            const int left = i == 0 ? SIDES[5] : 0;
            bnd.push_back({bottom, right, top, left});
        }
    m.finish_initial(bnd);
    return m;
}

// The builder reasons in unmapped coordinates throughout; the map is applied only when a node's
// position is stored. Comparisons of coordinates therefore stay exact under any map.
std::array<double, 2> BostraMesh::place(double x, double y) const {
    return map_ ? map_(x, y) : std::array<double, 2>{x, y};
}

void BostraMesh::put_node(int node, double x, double y) const {
    const auto p = place(x, y);
    cnode.XNODE(1, node) = p[0];
    cnode.XNODE(2, node) = p[1];
}

void BostraMesh::add_cell(double x, double y) { cells_.push_back(Rect{x, x + 1, y, y + 1}); }

// Needs the cells already added and one entry of bnd for each, in the same order. Seeding the
// generator here makes equal orders and equal steps give equal meshes.
void BostraMesh::finish_initial(const std::vector<std::array<int, 4>>& bnd) {
    bnd_ = bnd;
    nrelin_ = static_cast<int>(cells_.size());
    order_rng_.seed(orders_.seed);
    for (int e = 1; e <= nrelin_; ++e) {
        rect_[e] = cells_[static_cast<std::size_t>(e - 1)];
        row_[e] = e;
    }
}

int BostraMesh::boundary(int E, int S) const { return bnd_.at(static_cast<std::size_t>(E - 1))[static_cast<std::size_t>(S - 1)]; }

// Measured before the map is applied. A rotation keeps it, but stretched(2, 3) makes the real
// domain six times as large.
double BostraMesh::domain_area() const {
    double a = 0;
    for (const Rect& r : cells_) a += r.area();
    return a;
}

// Sons are numbered above nrelin_, so the climb ends at the first number that belongs to an
// initial element.
int BostraMesh::ancestor(int NEL) const {
    while (NEL > nrelin_) NEL = father_.at(NEL);
    return NEL;
}

bool BostraMesh::is_active(int NEL) const { return active_.count(NEL) != 0; }

std::vector<int> BostraMesh::active() const {
    std::vector<int> out;
    std::vector<int> stack;
    // A stack returns the last element pushed first, so pushing from the highest number down
    // brings element 1 out first. Below, son 2 goes in before son 1 for the same reason, and the
    // whole subtree of son 1 comes before son 2.
    for (int e = nrelin_; e >= 1; --e) stack.push_back(e);
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        if (is_active(e)) {
            out.push_back(e);
            continue;
        }
        const int son1 = son1_.at(e);
        stack.push_back(son1 + 1);
        stack.push_back(son1);
    }
    return out;
}

// Side s has its first neighbour at position s and, if two smaller ones lie there, the second at
// position s + 4, counted from 1. A boundary side leaves both 0.
std::array<int, 8> BostraMesh::neighbours(int NEL) const {
    std::array<int, 8> n{};
    const auto& acr = across_.at(NEL);
    for (int s = 1; s <= 4; ++s) {
        const Across& a = acr[static_cast<std::size_t>(s - 1)];
        if (a.kind == 0) continue;
        if (a.kind != 3) {
            n[static_cast<std::size_t>(s - 1)] = a.elems[0];
            continue;
        }
        // Two smaller neighbours: the one met first going round NEL counterclockwise.
        int first = a.elems[0], second = a.elems[1];
        const Rect &r0 = rect(first), &r1 = rect(second);
        bool swap = false;
        // Counter-clockwise means rightwards along the bottom, upwards on the right, leftwards
        // along the top and downwards on the left, so the smaller coordinate comes first on sides
        // 1 and 2 and the larger on sides 3 and 4.
        if (s == 1) swap = r0.x0 > r1.x0;
        if (s == 2) swap = r0.y0 > r1.y0;
        if (s == 3) swap = r0.x0 < r1.x0;
        if (s == 4) swap = r0.y0 < r1.y0;
        if (swap) std::swap(first, second);
        n[static_cast<std::size_t>(s - 1)] = first;
        n[static_cast<std::size_t>(s + 3)] = second;
    }
    return n;
}

// Takes unmapped coordinates and matches them exactly, which works because they are whole numbers
// halved repeatedly. A hanging vertex has no node and gives 0.
int BostraMesh::vertex_node(double x, double y) const {
    auto it = vertex_nodes_.find({x, y});
    return it == vertex_nodes_.end() ? 0 : it->second;
}

// Finds what lies across each side: kind 0 nothing, 1 an equal side, 2 a side twice as long, 3 two
// sides half as long. It returns false for any other contact, with out then filled only in part.
bool BostraMesh::classify(const std::vector<std::pair<int, Rect>>& elems,
                          std::map<int, std::array<Across, 4>>* out) const {
    // Pieces on horizontal lines (sides 1 and 3) and vertical lines (sides 2 and 4).
    std::map<double, std::vector<Piece>> hor, ver;
    std::map<int, int> halves;
    for (const auto& [e, r] : elems) {
        // Each element adds one piece to each of its four lines. The cell with lower left corner
        // (2, 0) adds [2, 3] to the lines y = 0 and y = 1, and [0, 1] to x = 3 and x = 2.
        hor[r.y0].push_back({r.x0, r.x1, e, 1, 1});
        ver[r.x1].push_back({r.y0, r.y1, e, 2, 0});
        hor[r.y1].push_back({r.x0, r.x1, e, 3, 0});
        ver[r.x0].push_back({r.y0, r.y1, e, 4, 1});
    }
    for (auto* lines : {&hor, &ver}) {
        for (auto& [line, pieces] : *lines) {
            for (const Piece& p : pieces) {
                std::vector<const Piece*> ov;
                // Only pieces from the other side of the line count, and only with an overlap of
                // positive length; elements that meet at a corner are not neighbours.
                for (const Piece& q : pieces)
                    if (q.face != p.face && std::min(p.a1, q.a1) > std::max(p.a0, q.a0)) ov.push_back(&q);
                Across a;
                const double len = p.a1 - p.a0;
                if (ov.empty()) {
                    a.kind = 0;
                } else if (ov.size() == 1 && ov[0]->a0 == p.a0 && ov[0]->a1 == p.a1) {
                    a.kind = 1;
                } else if (ov.size() == 1 && ov[0]->a1 - ov[0]->a0 == 2 * len && ov[0]->a0 <= p.a0 &&
                           ov[0]->a1 >= p.a1) {
                    // For example [0.5, 1] facing [0, 1]: the length 1 is twice 0.5 and the larger
                    // side contains the smaller.
                    a.kind = 2;
                } else if (ov.size() == 2 && ov[0]->a1 - ov[0]->a0 == len / 2 && ov[1]->a1 - ov[1]->a0 == len / 2 &&
                           std::min(ov[0]->a0, ov[1]->a0) == p.a0 && std::max(ov[0]->a1, ov[1]->a1) == p.a1) {
                    // For example [0, 1] facing [0, 0.5] and [0.5, 1]: both are half as long and
                    // together reach both ends.
                    a.kind = 3;
                } else {
                    // Reached, for example, when a side faces a quarter of itself or three pieces;
                    // the mesh is then not regular.
                    return false;
                }
                // Each half side hangs one vertex; an element holds at most two.
                if (a.kind == 2 && ++halves[p.elem] > 2) return false;
                // The order is that in which the pieces were collected, not the order along the
                // side, which is why neighbours() sorts the pair.
                for (const Piece* q : ov) a.elems.push_back(q->elem);
                if (out) (*out)[p.elem][static_cast<std::size_t>(p.side - 1)] = a;
            }
        }
    }
    return true;
}

std::vector<std::pair<int, Rect>> BostraMesh::actives() const {
    std::vector<std::pair<int, Rect>> v;
    for (int e : active_) v.emplace_back(e, rect(e));
    return v;
}

// A positive random_max overrides the wanted order and draws from 1 up, so no node is left out
// then. Each new node uses one draw, so the sequence in which sync_nodes creates nodes decides
// which order each gets.
int BostraMesh::new_order(int wanted) {
    if (orders_.random_max > 0) return std::uniform_int_distribution<int>(1, orders_.random_max)(order_rng_);
    return wanted;
}

int BostraMesh::take_node(int order, int kind, double x, double y) {
    const int node = cpoint.NPNOD;
    if (node == 0) throw std::runtime_error("mesh builder: no free node left");
    // While a node is free, its NADRES holds the next free node. This must be read before NADRES
    // is given the first location further down.
    cpoint.NPNOD = cnode.NADRES(node);
    const int len = chain_length(kind, order);
    const int first = cpoint.NPDOF;
    int last = first;
    // Walks along the free locations to the last one needed. With 10, 11, 12, 13 linked and len 3,
    // last is 12; the free list then starts at 13 and the link of 12 is cut.
    for (int i = 2; i <= len && last != 0; ++i) last = cnu.NU(last);
    if (first == 0 || last == 0) throw std::runtime_error("mesh builder: no free location left");
    cpoint.NPDOF = cnu.NU(last);
    cnu.NU(last) = 0;
    cnode.NADRES(node) = first;
    cdata.nrdof += len;
    cdata.NRNODE += 1;
    put_node(node, x, y);
    order_[node] = order;
    kind_[node] = kind;
    return node;
}

// Hooks the node's whole chain in front of the free locations and the node in front of the free
// nodes, so the next take_node uses them first. The caller must drop the node from its own map.
void BostraMesh::free_node(int node) {
    const int first = cnode.NADRES(node);
    int last = first, len = 1;
    while (cnu.NU(last) != 0) {
        last = cnu.NU(last);
        ++len;
    }
    cnu.NU(last) = cpoint.NPDOF;
    cpoint.NPDOF = first;
    cdata.nrdof -= len;
    cnode.NADRES(node) = cpoint.NPNOD;
    cpoint.NPNOD = node;
    cdata.NRNODE -= 1;
    order_.erase(node);
    kind_.erase(node);
}

// The nodes the current elements need, created and freed through the free lists (or, for
// the hand-over, numbered 1, 2, ... in the order met), and every active row rewritten.
void BostraMesh::sync_nodes() {
    // True only in hand_over, which has just cleared both; later calls go through the free lists.
    const bool initial = cdata.NRNODE == 0 && vertex_nodes_.empty();
    std::set<Point> hanging;
    std::map<Point, int> want_v;
    std::map<SegKey, int> want_s;  // key -> its order (existing keys keep theirs)
    std::set<int> want_i;
    // The key is the direction, the line and the interval, so the two elements on an equal side
    // build the same key and share its node.
    auto seg = [](const Rect& r, int s) -> SegKey {
        if (s == 1) return {0, r.y0, r.x0, r.x1};
        if (s == 3) return {0, r.y1, r.x0, r.x1};
        if (s == 2) return {1, r.x1, r.y0, r.y1};
        return {1, r.x0, r.y0, r.y1};
    };
    auto corner = [](const Rect& r, int v) -> Point {
        if (v == 1) return {r.x0, r.y0};
        if (v == 2) return {r.x1, r.y0};
        if (v == 3) return {r.x1, r.y1};
        return {r.x0, r.y1};
    };
    for (const auto& [e, acr] : across_)
        for (int s = 1; s <= 4; ++s)
            if (acr[static_cast<std::size_t>(s - 1)].kind == 3) {
                const Rect& r = rect(e);
                const Point a = corner(r, s), b = corner(r, s % 4 + 1);
                // Hanging vertices are found from the larger element: the middle of a side that
                // faces two halves.
                hanging.insert({(a.first + b.first) / 2, (a.second + b.second) / 2});
            }
    for (const auto& [e, acr] : across_) {
        const Rect& r = rect(e);
        for (int v = 1; v <= 4; ++v)
            if (!hanging.count(corner(r, v))) want_v[corner(r, v)] = 1;
        // A half side gets no node of its own, as it uses the one of the larger side across it.
        // That larger side keeps its key, so its node survives until its element is split too.
        for (int s = 1; s <= 4; ++s)
            if (acr[static_cast<std::size_t>(s - 1)].kind != 2) want_s[seg(r, s)] = 0;
        // Interior nodes are keyed by element number. Sons have new numbers, so a split frees the
        // father's node and makes new ones for them.
        want_i.insert(e);
    }
    if (!initial) {
        // Freeing comes before creating, so that the nodes and locations given back can serve the
        // new ones even when the tables are nearly full.
        for (auto it = vertex_nodes_.begin(); it != vertex_nodes_.end();)
            if (!want_v.count(it->first)) {
                free_node(it->second);
                it = vertex_nodes_.erase(it);
            } else {
                ++it;
            }
        for (auto it = side_nodes_.begin(); it != side_nodes_.end();)
            if (!want_s.count(it->first)) {
                // A side of order 0 is kept in the map with node 0, and there is nothing to give
                // back.
                if (it->second) free_node(it->second);
                it = side_nodes_.erase(it);
            } else {
                ++it;
            }
        for (auto it = interior_nodes_.begin(); it != interior_nodes_.end();)
            if (!want_i.count(it->first)) {
                if (it->second) free_node(it->second);
                it = interior_nodes_.erase(it);
            } else {
                ++it;
            }
    }
    int next = 0;  // hand-over numbering
    // During the hand-over only numbers, positions, orders and kinds are recorded; the locations
    // follow at the end of hand_over.
    auto make = [&](int order, int kind, double x, double y) {
        if (!initial) return take_node(order, kind, x, y);
        const int node = ++next;
        put_node(node, x, y);
        order_[node] = order;
        kind_[node] = kind;
        return node;
    };
    // Vertices come first, then sides, then interiors, each in the order of their map, so the
    // numbering does not depend on the order of the cells.
    for (const auto& [p, unused] : want_v)
        if (!vertex_nodes_.count(p)) vertex_nodes_[p] = make(1, kVertex, p.first, p.second);
    for (const auto& [k, unused] : want_s)
        if (!side_nodes_.count(k)) {
            const int order = new_order(orders_.side);
            const auto [dir, line, from, to] = k;
            const double mid = (from + to) / 2;
            side_nodes_[k] = order > 0 ? make(order, kSide, dir == 0 ? mid : line, dir == 0 ? line : mid) : 0;
        }
    for (int e : want_i)
        if (!interior_nodes_.count(e)) {
            const int order = new_order(orders_.interior);
            const Rect& r = rect(e);
            interior_nodes_[e] = order > 0 ? make(order, kInterior, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2) : 0;
        }
    // Later calls need no such line, because take_node and free_node keep the count themselves.
    if (initial) cdata.NRNODE = next;

    // Node 12 of order 3 becomes 1203; a position without a node becomes 0.
    auto nick = [this](int node) { return node ? node * 100 + order_.at(node) : 0; };
    for (const auto& [e, acr] : across_) {
        const Rect& r = rect(e);
        const int row = row_.at(e);
        for (int v = 1; v <= 4; ++v) {
            const Point p = corner(r, v);
            celem.nick(v, row) = hanging.count(p) ? -1 : nick(vertex_nodes_.at(p));
        }
        for (int s = 1; s <= 4; ++s) {
            const Across& a = acr[static_cast<std::size_t>(s - 1)];
            if (a.kind == 2) {
                // Half of the larger neighbour's side: its mid-side order, as -p.
                const int big = a.elems[0];
                // The side facing s on the neighbour: 1 and 3 face each other, as do 2 and 4.
                const int bs = (s + 1) % 4 + 1;
                const int node = side_nodes_.at(seg(rect(big), bs));
                const int p = node ? order_.at(node) : 0;
                // A larger side of order 3 is written as -3; one of order 1 or without a node is
                // written as 0.
                celem.nick(s + 4, row) = p > 1 ? -p : 0;
            } else {
                celem.nick(s + 4, row) = nick(side_nodes_.at(seg(r, s)));
            }
        }
        celem.nick(9, row) = nick(interior_nodes_.at(e));
    }
}

// Writes the unrefined mesh into bostra's blocks. The bookkeeping of nodes is cleared first, so
// that sync_nodes numbers them from 1.
void BostraMesh::hand_over(PointMap MAP) {
    map_ = std::move(MAP);
    std::vector<std::pair<int, Rect>> cells;
    for (int e = 1; e <= nrelin_; ++e) cells.emplace_back(e, rect(e));
    active_.clear();
    for (int e = 1; e <= nrelin_; ++e) active_.insert(e);
    across_.clear();
    if (!classify(cells, &across_)) throw std::runtime_error("mesh builder: initial mesh not conforming");
    cdata = {};
    cpoint = {};
    vertex_nodes_.clear();
    side_nodes_.clear();
    interior_nodes_.clear();
    order_.clear();
    kind_.clear();
    cdata.nrelin = nrelin_;
    sync_nodes();
    // Neighbours of the initial elements: the cell across each side, or minus the boundary.
    std::map<std::pair<double, double>, int> at;
    for (int e = 1; e <= nrelin_; ++e) at[{rect(e).x0, rect(e).y0}] = e;
    for (int e = 1; e <= nrelin_; ++e) {
        const Rect& r = rect(e);
        // Initial cells have side 1, so the cell across a side has its lower left corner one unit
        // away; the four entries follow the side numbers.
        const std::pair<double, double> next[4] = {{r.x0, r.y0 - 1}, {r.x0 + 1, r.y0}, {r.x0, r.y0 + 1}, {r.x0 - 1, r.y0}};
        for (int s = 1; s <= 4; ++s) {
            auto it = at.find(next[s - 1]);
            cneig.NEIG(s, e) = it != at.end() ? it->second : -boundary(e, s);
        }
    }
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    // The chain loop below needs a first location in NADRES and a free list at NPDOF. sync_nodes
    // sets up neither during the hand-over, so the loop has to come after these calls.
    bostra::setcon(bostra::icolu.ICOLU);
    bostra::setvec();
    // Chains longer than one location, from the free list.
    for (const auto& [node, order] : order_) {
        int last = cnode.NADRES(node);
        // Starts at 2 because the first location is already there: an interior node of order 3
        // needs 4 and takes 3 more, and nrdof grows by those alone.
        for (int i = 2; i <= chain_length(kind_.at(node), order); ++i) {
            const int loc = cpoint.NPDOF;
            if (loc == 0) throw std::runtime_error("mesh builder: no free location left");
            cpoint.NPDOF = cnu.NU(loc);
            cnu.NU(last) = loc;
            cnu.NU(loc) = 0;
            last = loc;
            cdata.nrdof += 1;
        }
    }
}

// An element with a half side is refused whatever the type of cut, since cutting that side again
// would leave a quarter of the larger one. refine() removes such half sides first.
bool BostraMesh::may_split(int NEL) const {
    if (!is_active(NEL)) return false;
    for (const Across& a : across_.at(NEL))
        if (a.kind == 2) return false;
    return true;
}

bool BostraMesh::split(int NEL, int TYPE) { return may_split(NEL) && cut(NEL, TYPE); }

bool BostraMesh::cut(int NEL, int TYPE, bool sync) {
    const Rect r = rect(NEL);
    Rect s1 = r, s2 = r;
    // Type 1 halves the height, with son 1 below son 2; otherwise the width is halved, with son 1
    // on the left.
    if (TYPE == 1) {
        s1.y1 = s2.y0 = (r.y0 + r.y1) / 2;
    } else {
        s1.x1 = s2.x0 = (r.x0 + r.x1) / 2;
    }
    // The free families are linked through entry 2, so the next one is read before the entry is
    // cleared. The limit is checked first because son 2 takes row nrelin_ + F; a refusal changes
    // nothing.
    const int F = cpoint.NPFAM;
    if (F == 0 || nrelin_ + F > bostra::kMaxElements) return false;
    cpoint.NPFAM = ctree.family(2, F);
    ctree.family(1, F) = NEL;
    ctree.family(2, F) = 0;
    ctree.family(3, F) = 0;
    ctree.family(4, F) = TYPE;
    ctree.family(5, F) = 0;
    // With 6 initial elements, family 2 has the sons 9 and 10.
    const int son1 = nrelin_ + 2 * F - 1, son2 = son1 + 1;
    if (NEL <= nrelin_) {
        ctree.nrson(NEL) = son1;
    } else {
        // Turns a son's number back into its family and place: with 6 initial elements, 10 gives
        // FE = 2 and S = 2, so entry 3 of family 2 receives the new first son.
        const int FE = (NEL - nrelin_ - 1) / 2 + 1;
        const int S = NEL - nrelin_ - 2 * (FE - 1);
        ctree.family(S + 1, FE) = son1;
    }
    cdata.NRFAM += 1;
    // One element leaves the active mesh and two enter it, so the count grows by one.
    cdata.NRELEM += 1;
    rect_[son1] = s1;
    rect_[son2] = s2;
    row_[son1] = row_.at(NEL);
    row_[son2] = nrelin_ + F;
    father_[son1] = NEL;
    father_[son2] = NEL;
    son1_[NEL] = son1;
    active_.erase(NEL);
    active_.insert(son1);
    active_.insert(son2);
    // Without the update across_ and the nodes still describe the mesh before the cut; a caller
    // that passes false must call update() when its cuts are done.
    if (sync) update();
    return true;
}

void BostraMesh::update() {
    // Classified into a local map, so across_ keeps its old contents if the mesh proves irregular.
    std::map<int, std::array<Across, 4>> acr;
    if (!classify(actives(), &acr)) throw std::logic_error("mesh builder: a split left the mesh irregular");
    across_ = std::move(acr);
    sync_nodes();
}

bool BostraMesh::split4(int NEL) {
    if (!may_split(NEL) || !cut(NEL, 1, false)) return false;
    const int son1 = son1_.at(NEL);
    // The first cut gave a lower and an upper half; cutting each across its width yields the four
    // quarters. The update follows even if a cut failed, so that the nodes match the elements that
    // exist.
    const bool done = cut(son1, 2, false) && cut(son1 + 1, 2, false);
    update();
    return done;
}

bool BostraMesh::refine(int NEL, int TYPE) { return refine_at(NEL, TYPE, 1); }

// DEPTH counts the elements waiting, as the stack of the data base's refinement does (it holds
// the element and at most eight larger ones).
bool BostraMesh::refine_at(int NEL, int TYPE, int depth) {
    if (depth > 9) return false;
    for (int guard = 0; guard < 1000; ++guard) {
        if (!is_active(NEL)) return false;
        // Looked up again on each pass, because a cut replaces across_ as a whole and the
        // reference would not outlive it.
        const auto& acr = across_.at(NEL);
        int half = 0;
        for (int s = 1; s <= 4 && !half; ++s)
            if (acr[static_cast<std::size_t>(s - 1)].kind == 2) half = s;
        if (half == 0) return cut(NEL, TYPE);
        const int big = acr[static_cast<std::size_t>(half - 1)].elems[0];
        const int facing = (half + 1) % 4 + 1;
        // The larger neighbour must be cut so that the side facing NEL is halved: type 1 halves
        // sides 2 and 4, type 2 sides 1 and 3. The next pass then looks for a further half side,
        // and NEL is cut once none is left.
        if (!refine_at(big, (facing == 2 || facing == 4) ? 1 : 2, depth + 1)) return false;
    }
    return false;
}

int BostraMesh::refine_randomly(std::mt19937& rng, int N) {
    int made = 0;
    for (int k = 0; k < N; ++k) {
        const std::vector<int> act = active();
        const int e = act[std::uniform_int_distribution<std::size_t>(0, act.size() - 1)(rng)];
        const int type = std::uniform_int_distribution<int>(1, 2)(rng);
        const int before = cdata.NRFAM;
        refine(e, type);
        // Counts families and not calls, since one refinement can also cut larger neighbours or be
        // refused.
        made += cdata.NRFAM - before;
    }
    return made;
}

int BostraMesh::split_all(const std::vector<std::pair<int, int>>& cuts) {
    // All requests are judged against the mesh as it was on entry, because across_ is not renewed
    // until the cuts are finished.
    std::vector<std::pair<int, int>> allowed;
    for (const auto& c : cuts)
        if (may_split(c.first)) allowed.push_back(c);
    int made = 0;
    for (const auto& [e, type] : allowed) {
        if (!is_active(e)) continue;  // named twice
        // Type 4 starts as a type 1 cut, and both sons are then cut with type 2, making three
        // families. When a table is full the loop ends, and the update still covers what was cut.
        if (!cut(e, type == 4 ? 1 : type, false)) break;
        ++made;
        if (type != 4) continue;
        const int son1 = son1_.at(e);
        if (!cut(son1, 2, false) || !cut(son1 + 1, 2, false)) break;
        made += 2;
    }
    update();
    return made;
}

void reset_sets() {
    auto& s = bostra::csetf;
    s = {};
    // Links the entries into one free list from 1 to the last, whose link 0 marks the end.
    for (int i = 1; i < bostra::kMaxSetEntries; ++i) s.ISNEXT(i) = i + 1;
    s.ISNEXT(bostra::kMaxSetEntries) = 0;
    s.ISFREE = 1;
    s.ISHIGH = 1;
    s.NSETS = 1;
    s.SETNAM(1) = "MESH";
    s.ISETC = 1;
}

namespace {

int take_entry() {
    auto& s = bostra::csetf;
    const int e = s.ISFREE;
    if (e == 0) throw std::runtime_error("element sets: no free entry left");
    s.ISFREE = s.ISNEXT(e);
    s.ISNEXT(e) = 0;
    // Records the highest number the head of the free list has reached: after a reset, taking
    // entry 1 makes both ISFREE and ISHIGH 2.
    s.ISHIGH = std::max(s.ISHIGH, s.ISFREE);
    return e;
}

}  // namespace

// A set's list ends in an entry without an element. A new set has just that one as its head, with
// tail 0 to show that it is empty, and becomes the current set.
int create_set(const std::string& name) {
    auto& s = bostra::csetf;
    const int set = ++s.NSETS;
    s.SETNAM(set) = name;
    s.ISHEAD(set) = take_entry();
    s.ISTAIL(set) = 0;
    s.ISETC = set;
    return set;
}

// Fills the open entry at the end and links a new open one behind it, so n elements take n + 1
// entries. If a set starts with entry 1, adding 7 and then 9 puts them in entries 1 and 2 and
// leaves 3 as the tail.
void add_to_set(int set, int element) {
    auto& s = bostra::csetf;
    const int last = s.ISTAIL(set) != 0 ? s.ISTAIL(set) : s.ISHEAD(set);
    s.ISELEM(last) = element;
    const int fresh = take_entry();
    s.ISNEXT(last) = fresh;
    s.ISTAIL(set) = fresh;
}

}  // namespace test
