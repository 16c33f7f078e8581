// Test support: meshes for bostra's data base, built the way the mesh generator hands them
// over (setcon, setvec) and refined by hand-written families until refinement exists.
//
// The meshes are unit squares of the plane (a rectangle of nx x ny squares, or an L of three
// k x k blocks), numbered row by row from the bottom left, all with the same orientation.
// Every split takes a family from the data base's free list, writes the family record, the
// father's first-born-son entry and the sons' nickname rows, and then brings the nodes up to
// date: a node appears for every vertex that is not hanging, for every side that is not half
// of a larger side, and for every interior (sides and interiors of order 0 get none); nodes
// that are no longer needed go back to the free lists with their locations, new ones are
// taken from them, so node numbers soon stop being contiguous. Constrained half sides get
// -1 at the hanging vertex and -p (or 0) at the mid-side position.
//
// The builder keeps its own geometry (exact: every coordinate is a dyadic fraction), so
// tests can compare the data base's answers with independent facts: the rectangle of each
// element, its neighbours, its initial ancestor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test {

// Orders of the nodes the builder creates: 0 means no node, 1 to 8 the order. With
// random_max > 0 every new side or interior node draws its order from 1..random_max instead.
struct MeshOrders {
    int side = 2;
    int interior = 2;
    int random_max = 0;
    std::uint32_t seed = 1;
};

struct Rect {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double area() const { return (x1 - x0) * (y1 - y0); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A map of the plane: where the data base places a node of the builder's geometry.
using PointMap = std::function<std::array<double, 2>(double x, double y)>;

// Maps for hand_over. A bilinear map keeps the sides straight and their middles in the middle.
namespace maps {
// (a11 x + a12 y + b1, a21 x + a22 y + b2).
PointMap affine(double a11, double a12, double a21, double a22, double b1 = 0, double b2 = 0);
// Rotation by ANGLE (radians) about the origin.
PointMap rotated(double ANGLE);
// (sx x, sy y).
PointMap stretched(double sx, double sy);
// (x + eps x y, y - eps x y): bilinear, so squares become general quadrilaterals.
PointMap distorted(double eps);
}  // namespace maps

class BostraMesh {
public:
    // nx x ny unit squares [0, nx] x [0, ny]; boundary numbers SIDES of the bottom, right, top
    // and left sides (by default 1, 2, 3, 4).
    static BostraMesh rectangle(int nx, int ny, MeshOrders orders = {}, std::array<int, 4> SIDES = {1, 2, 3, 4});
    // The same rectangle with the boundary number NUMBER(S, k) on the k-th square (from 0,
    // counted along x or y) of side S (0 bottom, 1 right, 2 top, 3 left): a side may change
    // its condition part way, as a symmetry line ahead of a wall.
    static BostraMesh rectangle(int nx, int ny, MeshOrders orders, const std::function<int(int S, int k)>& NUMBER);
    // The L of (2k x 2k) squares without the top right k x k block; boundary numbers SIDES of
    // its six sides counterclockwise from the bottom: bottom, right, the inner horizontal side,
    // the inner vertical side, top, left (by default 1 to 6).
    static BostraMesh lshape(int k, MeshOrders orders = {}, std::array<int, 6> SIDES = {1, 2, 3, 4, 5, 6});

    // Fills the data base with the initial mesh (nrelin, NRNODE, nicknames, neighbours,
    // coordinates, NREQNS = 4), calls setcon and setvec, and lengthens the chains of nodes
    // of order above 2 from the free list. With MAP, every node the data base gets, now and
    // after later splits, lies at MAP of its place in the builder's geometry (rect() and the
    // other facts stay in the builder's own unit squares).
    void hand_over(PointMap MAP = {});
    // Where the data base has the builder's point (x, y).
    std::array<double, 2> place(double x, double y) const;

    // Splits active element NEL by a cut of type TYPE (1: parallel to sides 1 and 3, 2:
    // parallel to sides 2 and 4), as the data base's refinement does: only an element none of
    // whose sides is half of a larger side may be split, so the mesh stays 1-irregular and no
    // hanging vertex depends on another. Returns false, changing nothing, when NEL may not be
    // split (or is not active).
    bool split(int NEL, int TYPE);
    // Splits into four: a cut of type 1 on NEL, then cuts of type 2 on both sons (three
    // families), when NEL may be split.
    bool split4(int NEL);
    // Splits NEL after splitting, the same way and first, every larger neighbour across a half
    // side of NEL, across the side that touches it (type 1 for its sides 2 and 4, type 2 for
    // 1 and 3). False when more than eight larger elements would have to wait (the splits
    // already made stay).
    bool refine(int NEL, int TYPE);
    // Makes N refinements of random active elements with random types; returns the number of
    // splits made (at least N unless the tables fill up).
    int refine_randomly(std::mt19937& rng, int N);
    // Splits every element of CUTS (element, type; type 4 into four as split4) that may be
    // split before any of them is, all at once, and brings the nodes up to date once (large
    // meshes are built fast this way); elements split together keep the mesh 1-irregular.
    // Returns the number of families made.
    int split_all(const std::vector<std::pair<int, int>>& cuts);

    // Facts of the builder's own geometry.
    int nrelin() const { return nrelin_; }
    double domain_area() const;
    const Rect& rect(int NEL) const { return rect_.at(NEL); }
    int ancestor(int NEL) const;
    int row(int NEL) const { return row_.at(NEL); }
    std::vector<int> active() const;  // in tree order
    bool is_active(int NEL) const;
    // The neighbours of an active element as neigbr should list them.
    std::array<int, 8> neighbours(int NEL) const;
    // The boundary number of side S of initial element E (0 for an inner side).
    int boundary(int E, int S) const;
    // The node at a point, or 0.
    int vertex_node(double x, double y) const;

private:
    struct Across {
        int kind = 0;  // 0 boundary, 1 equal, 2 half of a larger side, 3 two smaller sides
        std::vector<int> elems;
    };
    using Point = std::pair<double, double>;
    using SegKey = std::tuple<int, double, double, double>;  // direction, line, from, to

    BostraMesh() = default;
    bool may_split(int NEL) const;
    bool cut(int NEL, int TYPE, bool sync = true);
    void update();
    bool refine_at(int NEL, int TYPE, int depth);
    void add_cell(double x, double y);
    void finish_initial(const std::vector<std::array<int, 4>>& bnd);
    std::vector<std::pair<int, Rect>> actives() const;
    // Classifies every side of every element of ELEMS; false when a side is irregular.
    bool classify(const std::vector<std::pair<int, Rect>>& elems,
                  std::map<int, std::array<Across, 4>>* out) const;
    void sync_nodes();
    int new_order(int wanted);
    int take_node(int order, int kind, double x, double y);
    void free_node(int node);

    void put_node(int node, double x, double y) const;

    MeshOrders orders_;
    PointMap map_;
    std::mt19937 order_rng_;
    int nrelin_ = 0;
    std::vector<Rect> cells_;                    // the initial elements
    std::vector<std::array<int, 4>> bnd_;        // boundary numbers of the initial sides (0 inner)
    std::map<int, Rect> rect_;                   // every element made so far
    std::map<int, int> row_;                     // nickname row of every element
    std::map<int, int> father_;                  // father of every son
    std::map<int, int> son1_;                    // son 1 of every element split
    std::set<int> active_;
    std::map<int, std::array<Across, 4>> across_;  // of the active elements
    std::map<Point, int> vertex_nodes_;
    std::map<SegKey, int> side_nodes_;
    std::map<int, int> interior_nodes_;
    std::map<int, int> order_;                   // order of every node in use
    std::map<int, int> kind_;                    // 0 vertex, 1 mid-side, 2 interior node
};

// Element sets in the generator's store, built by its chain rules: reset leaves set 1 "MESH"
// without a chain; a new set takes one free entry as its head; each addition writes the
// element into the chain's last entry and links a fresh entry behind it.
void reset_sets();
int create_set(const std::string& name);  // the new set's number (made current)
void add_to_set(int set, int element);

}  // namespace test
