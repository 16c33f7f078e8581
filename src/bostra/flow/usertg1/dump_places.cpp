// misplaced_dump_node: the places of a flow dump's nodes against the refinement of the mesh in
// memory.
//
// A node that no initial element has at a corner was made by the node routines from nodes that
// were there before it, and it never moves. In the tree of the dump every such node sits in the
// middle of a side of an element of the tree (a vertex made when that element was cut, or the
// side's node) or inside an element (an interior node), and the places the node routines may
// have given it follow from the element and the elements above it:
// - the middle of the side's two corners (genod1 on a straight side, or with the geometry
//   frozen), or on a side along a curved boundary the curve's point halfway (gcoord);
// - on a half of the father's side: the parabola through the father's side and its middle at
//   -1/2 or +1/2, or the curve between the side's end and that middle (split1);
// - on a side the father passes whole: what the father's side had;
// - on the father's cut line: the father's centre (genod2), its interior node (split2 keeps
//   it as the centre, split2xy puts the cut line's node there);
// - inside an element: the mean of its corners (genod2), or the father's biquadratic map at the
//   son's centre (split2xy), or the grandfather's when the two make a refinement into four
//   (split2, which puts the inner half sides by that map too); the nine points of a map are
//   the corners, the sides' nodes or middles and the interior node or the mean of the corners,
//   as they were when the element was cut;
// - at a side or inside an initial element: where the mesh in memory has its node;
// - a node in the middle of a side may have been made from the element on the other side too.
// The corners these start from are the dump's own (checked in their turn, down from the
// corners of the initial elements, which the caller compares with the mesh in memory), so the
// check is local: a node is taken when it lies at one of its places to the dump's digits (and
// to the accuracy of a curve's own arithmetic), refused when it lies at none. Where a node that
// a place was made from has gone since (an order lowered, a neighbour unrefined), the place is
// one of those of that node; where the places of a node are too many to list, the box that
// holds them all stands for them, so a place is never missed, only told less sharply: a node
// that only such a box holds is looked at again with many more places listed.
#include "bostra/flow/usertg1/dump_places.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// A place that the node routines give a node, with what its digits allow: SCALE the sum of the
// weights times the coordinates it is computed from (their digits and the arithmetic's rounding
// grow with it), SLACK an absolute allowance (the arithmetic of a curve).
struct PlaceCandidate {
    NodePlace at{};
    NodePlace scale{};
    double slack = 0;
};

// Places too many to list: LO to HI in each coordinate, with what the digits allow.
struct PlaceBox {
    NodePlace lo{}, hi{};
    NodePlace scale{};
    double slack = 0;
};
// The places a node may have: some places, and boxes that hold others. PARTIAL: a place could
// not be told (a curve the node routines do not follow, a point with no node around it), so a
// node at none of them is still taken.
struct PlaceSet {
    std::vector<PlaceCandidate> places;  // in the order found: the first is the plainest
    std::vector<PlaceBox> boxes;
    bool partial = false;
    // The places by x (x, index in PLACES), to find the one that a new place is; the largest
    // scale in x among them.
    std::vector<std::pair<double, std::size_t>> by_x;
    double widest = 0;
};

// The places a set lists before a box holds the others: few enough to be quick for every node,
// and many for a second look at a node that only a box holds.
constexpr std::size_t kPlacesListed = 32;
constexpr std::size_t kPlacesListedClosely = 1024;
constexpr std::size_t kPlaceBoxesMax = 4;

// No run refines this deep (every level halves a side of an element): the nodes of an element
// this many families below its initial element are not looked at, which keeps the search of
// places (up the tree from that element) short.
constexpr int kPlacesDeepest = 60;

// pspline ends its search for a point's parameter within this distance of the point (the
// square root of its squared distance 1.0E-10): two points of a spline computed from coordinates
// that differ in their last digits may differ by up to about this much.
constexpr double kPlacesSplineSearch = 1.0e-5;

// The larger coordinate of P by magnitude.
double places_magnitude(const NodePlace& P) { return std::max(std::fabs(P[0]), std::fabs(P[1])); }

// What the digits allow between X and a place of scale SCALE and slack SLACK, in coordinate I.
double places_tolerance(const NodePlace& x, const NodePlace& scale, double slack, std::size_t i) {
    return kDumpPlaceDigits * (scale[i] + std::fabs(x[i])) + slack;
}

// Whether X is one of the places that S lists.
bool places_hold_listed(const PlaceSet& S, const NodePlace& x) {
    for (const PlaceCandidate& c : S.places)
        if (std::fabs(x[0] - c.at[0]) <= places_tolerance(x, c.scale, c.slack, 0) &&
            std::fabs(x[1] - c.at[1]) <= places_tolerance(x, c.scale, c.slack, 1))
            return true;
    return false;
}

// Whether X is one of the places of S, listed or in a box.
bool places_hold(const PlaceSet& S, const NodePlace& x) {
    if (places_hold_listed(S, x)) return true;
    for (const PlaceBox& b : S.boxes) {
        bool in = true;
        for (std::size_t i = 0; i < 2; ++i) {
            const double tol = places_tolerance(x, b.scale, b.slack, i);
            in = in && x[i] >= b.lo[i] - tol && x[i] <= b.hi[i] + tol;
        }
        if (in) return true;
    }
    return false;
}

PlaceCandidate places_exact(const NodePlace& P) { return {P, {std::fabs(P[0]), std::fabs(P[1])}, 0}; }

PlaceBox places_box_of(const PlaceCandidate& c) { return {c.at, c.at, c.scale, c.slack}; }

void places_widen(PlaceBox& b, const PlaceBox& o) {
    for (std::size_t i = 0; i < 2; ++i) {
        b.lo[i] = std::min(b.lo[i], o.lo[i]);
        b.hi[i] = std::max(b.hi[i], o.hi[i]);
        b.scale[i] = std::max(b.scale[i], o.scale[i]);
    }
    b.slack = std::max(b.slack, o.slack);
}

// The box that holds every place of S.
std::optional<PlaceBox> places_hull(const PlaceSet& S) {
    std::optional<PlaceBox> h;
    auto take = [&h](const PlaceBox& b) {
        if (h)
            places_widen(*h, b);
        else
            h = b;
    };
    for (const PlaceCandidate& c : S.places) take(places_box_of(c));
    for (const PlaceBox& b : S.boxes) take(b);
    return h;
}

void places_add_box(PlaceSet& S, const PlaceBox& b) {
    for (std::size_t i = 0; i < 2; ++i)
        if (!std::isfinite(b.lo[i]) || !std::isfinite(b.hi[i])) {
            S.partial = true;
            return;
        }
    if (S.boxes.size() >= kPlaceBoxesMax) {
        places_widen(S.boxes.back(), b);
        return;
    }
    S.boxes.push_back(b);
}

void places_add(PlaceSet& S, const PlaceCandidate& c, std::size_t cap) {
    if (!std::isfinite(c.at[0]) || !std::isfinite(c.at[1])) {
        S.partial = true;
        return;
    }
    // A place that another one gives to the digits is that one: it keeps the difference as
    // slack, so that what the other would take stays taken.
    const double reach = kDumpPlaceDigits * (c.scale[0] + S.widest);
    auto it = std::lower_bound(S.by_x.begin(), S.by_x.end(), std::pair{c.at[0] - reach, std::size_t{0}});
    for (; it != S.by_x.end() && it->first <= c.at[0] + reach; ++it) {
        PlaceCandidate& e = S.places[it->second];
        bool same = true;
        for (std::size_t i = 0; i < 2; ++i)
            same = same && std::fabs(e.at[i] - c.at[i]) <= kDumpPlaceDigits * (e.scale[i] + c.scale[i]);
        if (!same) continue;
        const double d = std::max(std::fabs(e.at[0] - c.at[0]), std::fabs(e.at[1] - c.at[1]));
        e.slack = std::max(e.slack, d + c.slack);
        for (std::size_t i = 0; i < 2; ++i) e.scale[i] = std::max(e.scale[i], c.scale[i]);
        S.widest = std::max(S.widest, e.scale[0]);
        return;
    }
    if (S.places.size() < cap) {
        const std::pair key{c.at[0], S.places.size()};
        S.by_x.insert(std::lower_bound(S.by_x.begin(), S.by_x.end(), key), key);
        S.places.push_back(c);
        S.widest = std::max(S.widest, c.scale[0]);
        return;
    }
    // Too many to list: the later ones go into a box.
    places_add_box(S, places_box_of(c));
}

void places_add_all(PlaceSet& S, const PlaceSet& from, std::size_t cap) {
    for (const PlaceCandidate& c : from.places) places_add(S, c, cap);
    for (const PlaceBox& b : from.boxes) places_add_box(S, b);
    S.partial = S.partial || from.partial;
}

// SUM + F x P for every place of each, added as the node routines add them; sums that agree to
// the digits are one, and what is too many to list goes into the box of the sum of the boxes.
PlaceSet places_sum(const PlaceSet& sum, double f, const PlaceSet& P, std::size_t cap) {
    PlaceSet next;
    next.partial = sum.partial || P.partial;
    const bool listed = sum.boxes.empty() && P.boxes.empty() && sum.places.size() * P.places.size() <= cap;
    if (listed) {
        for (const PlaceCandidate& s : sum.places)
            for (const PlaceCandidate& p : P.places) {
                PlaceCandidate t = s;
                for (std::size_t i = 0; i < 2; ++i) {
                    t.at[i] += f * p.at[i];
                    t.scale[i] += std::fabs(f) * p.scale[i];
                }
                t.slack += std::fabs(f) * p.slack;
                places_add(next, t, cap);
            }
        return next;
    }
    const auto a = places_hull(sum), b = places_hull(P);
    if (!a || !b) return next;
    PlaceBox t = *a;
    for (std::size_t i = 0; i < 2; ++i) {
        t.lo[i] += f >= 0 ? f * b->lo[i] : f * b->hi[i];
        t.hi[i] += f >= 0 ? f * b->hi[i] : f * b->lo[i];
        t.scale[i] += std::fabs(f) * b->scale[i];
    }
    t.slack += std::fabs(f) * b->slack;
    places_add_box(next, t);
    return next;
}

// The places of the weighted sum of one place of each set, in the order given.
PlaceSet places_combine(std::initializer_list<std::pair<double, const PlaceSet*>> terms, std::size_t cap) {
    PlaceSet S;
    places_add(S, PlaceCandidate{}, cap);
    for (const auto& [f, P] : terms) S = places_sum(S, f, *P, cap);
    return S;
}

// S scaled by F (a positive power of two: exact).
void places_scale(PlaceSet& S, double f) {
    for (auto& [x, k] : S.by_x) x *= f;
    S.widest *= f;
    for (PlaceCandidate& c : S.places) {
        for (std::size_t i = 0; i < 2; ++i) c.at[i] *= f, c.scale[i] *= f;
        c.slack *= f;
    }
    for (PlaceBox& b : S.boxes) {
        for (std::size_t i = 0; i < 2; ++i) b.lo[i] *= f, b.hi[i] *= f, b.scale[i] *= f;
        b.slack *= f;
    }
}

// How side s of son K of a family of split type T lies on the father: the whole of the same
// side of the father, a half of it, or the cut line.
enum class PlacesSide { whole, half, cut };

PlacesSide places_side_of(int T, int K, int s) {
    if (T != 2) {  // the cut along eta = 0 halves sides 2 and 4
        if (s == 2 || s == 4) return PlacesSide::half;
        return (K == 1) == (s == 1) ? PlacesSide::whole : PlacesSide::cut;
    }
    if (s == 1 || s == 3) return PlacesSide::half;
    return (K == 1) == (s == 4) ? PlacesSide::whole : PlacesSide::cut;
}

// Corner J of son K of a family of split type T: 0 when it is the father's corner J, else the
// father's side whose middle it is.
int places_corner_from(int T, int K, int J) {
    static constexpr int kType1[2][4] = {{0, 0, 2, 4}, {4, 2, 0, 0}};
    static constexpr int kType2[2][4] = {{0, 1, 3, 0}, {1, 0, 0, 3}};
    if (K < 1 || K > 2 || J < 1 || J > 4) return 0;
    return (T == 2 ? kType2 : kType1)[K - 1][J - 1];
}

// A point (XI, ETA) of son K of a family of split type T in its father's coordinates.
std::array<double, 2> places_in_father(int T, int K, double XI, double ETA) {
    const double shift = K == 1 ? -1 : 1;
    if (T != 2) return {XI, (ETA + shift) / 2};
    return {(XI + shift) / 2, ETA};
}

// The middle of side s of an element in its own coordinates.
std::array<double, 2> places_side_middle(int s) {
    static constexpr double kMiddle[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    return {kMiddle[s - 1][0], kMiddle[s - 1][1]};
}

// The elements of a tree, active or not, and the nodes at their corners and in the middles of
// their sides, found through the active elements below them.
class PlacesTree {
public:
    explicit PlacesTree(const PlacedMesh& m)
        : m_(m), depths_(kLastElement + 1, kUnknown), corners_(4 * (kLastElement + 1), kUnknown) {}

    bool initial(int E) const { return E >= 1 && E <= m_.nrelin; }
    // The family that E belongs to and its son number (1 or 2); 0 for an initial element.
    int family(int E) const {
        const int F = (E - m_.nrelin - 1) / 2 + 1;
        return E > m_.nrelin && F >= 1 && F <= kMaxTre ? F : 0;
    }
    int son(int E) const { return E - m_.nrelin - 2 * (family(E) - 1); }
    int father(int E) const {
        const int F = family(E);
        return F ? m_.tree.family(1, F) : 0;
    }
    // The split type of E's own family (E not initial).
    int type(int E) const {
        const int F = family(E);
        return F ? m_.tree.family(4, F) : 0;
    }
    int first_son(int E) const {
        if (initial(E)) return m_.tree.nrson(E);
        const int F = family(E);
        return F ? m_.tree.family(son(E) + 1, F) : 0;
    }
    // The split type of the family that cuts E.
    int split(int E) const { return type(first_son(E)); }
    // The nickname row of the active element E.
    int row(int E) const {
        int row = E, up = E;
        for (int depth = 0; up > m_.nrelin && depth <= kMaxTre; ++depth) {
            const int F = family(up);
            if (!F) return 0;
            if (son(up) == 2) return m_.nrelin + F;
            up = m_.tree.family(1, F);
            row = up;
        }
        return row >= 1 && row <= kMaxElements ? row : 0;
    }
    // The node at position J of the active element E; 0 when it names none.
    int named(int E, int J) const {
        const int R = row(E);
        const int n = R ? m_.elem.nick(J, R) : 0;
        return n >= 100 && n / 100 <= kMaxNodes ? n / 100 : 0;
    }
    // The node at corner J of E: that of the active element below E at that corner; 0 when it
    // is a hanging point there. Each element's corners are found once.
    int corner(int E, int J) const {
        if (E < 1 || E > kLastElement || J < 1 || J > 4) return 0;
        std::vector<int> path;
        int n = 0;
        for (int depth = 0; depth <= kMaxTre; ++depth) {
            const std::size_t at = 4 * static_cast<std::size_t>(E) + static_cast<std::size_t>(J - 1);
            if (corners_[at] != kUnknown) {
                n = corners_[at];
                break;
            }
            path.push_back(E);
            const int fs = first_son(E);
            if (fs == 0) {
                n = named(E, J);
                break;
            }
            const bool second = split(E) == 2 ? (J == 2 || J == 3) : J >= 3;
            E = fs + (second ? 1 : 0);
            if (E < 1 || E > kLastElement) break;
        }
        for (const int up : path) corners_[4 * static_cast<std::size_t>(up) + static_cast<std::size_t>(J - 1)] = n;
        return n;
    }
    // The node in the middle of side s of E: the corner its cut made there, or the side node of
    // the son that has the side whole, or E's own side node; 0 when there is none.
    int side_node(int E, int s) const {
        for (int depth = 0; depth <= kMaxTre; ++depth) {
            const int fs = first_son(E);
            if (fs == 0) return named(E, s + 4);
            const int T = split(E);
            if (places_side_of(T, 1, s) == PlacesSide::half) {
                // The corner of son 1 on that side that is not E's.
                for (int J : {s, s % 4 + 1})
                    if (places_corner_from(T, 1, J) == s) return corner(fs, J);
                return 0;
            }
            E = places_side_of(T, 1, s) == PlacesSide::whole ? fs : fs + 1;
        }
        return 0;
    }
    // The node in the middle of E: its interior node while E is active, else the node in the
    // middle of its cut line.
    int middle_node(int E) const {
        const int fs = first_son(E);
        if (fs == 0) return named(E, 9);
        return side_node(fs, split(E) == 2 ? 2 : 3);
    }
    // The number of families above E, found once for each element.
    int depth(int E) const {
        if (E < 1 || E > kLastElement) return 0;
        std::vector<int> path;
        int d = 0;
        for (int up = E; !initial(up) && up >= 1 && up <= kLastElement && path.size() <= kMaxTre; up = father(up)) {
            if (depths_[static_cast<std::size_t>(up)] != kUnknown) {
                d = depths_[static_cast<std::size_t>(up)];
                break;
            }
            path.push_back(up);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) depths_[static_cast<std::size_t>(*it)] = ++d;
        return initial(E) ? 0 : depths_[static_cast<std::size_t>(E)];
    }
    std::optional<NodePlace> place(int n) const {
        if (n < 1 || n > kMaxNodes) return std::nullopt;
        return NodePlace{m_.node.XNODE(1, n), m_.node.XNODE(2, n)};
    }

private:
    static constexpr int kLastElement = kMaxIel + 2 * kMaxTre;
    static constexpr int kUnknown = -1;
    const PlacedMesh& m_;
    mutable std::vector<int> depths_, corners_;
};

// The places of the dump's nodes, element by element of its tree.
class DumpPlaces {
public:
    // ORDER and ROWS: the active elements of DUMP and their nickname rows. CAP: the places a
    // set lists before a box holds the others.
    DumpPlaces(const PlacedMesh& dump, const PlacedMesh& memory, const std::vector<int>& ORDER, const std::vector<int>& ROWS,
               std::size_t cap)
        : d_(dump), mem_(memory), cap_(cap) {
        unknown_.partial = true;
        // The side nodes by the nodes at the side's ends, as the active elements name them: an
        // element whose side ends in a hanging point finds there the node of the larger
        // neighbour's side.
        for (std::size_t e = 0; e < ORDER.size() && e < ROWS.size(); ++e)
            for (int s = 1; s <= 4; ++s) {
                const int a = d_.named(ORDER[e], s), b = d_.named(ORDER[e], s % 4 + 1), n = d_.named(ORDER[e], s + 4);
                if (a && b && n) side_nodes_.emplace(pair_key(a, b), n);
            }
        // The sides of every element of the tree by their ends and number, each with the lowest
        // element that has it whole.
        std::unordered_set<int> elements;
        for (int E : ORDER)
            for (int depth = 0; E != 0 && depth <= kMaxTre && elements.insert(E).second; ++depth)
                E = d_.initial(E) ? 0 : d_.father(E);
        for (const int E : elements) {
            const int depth = d_.depth(E);
            if (depth > kPlacesDeepest) continue;
            for (int s = 1; s <= 4; ++s) {
                const int a = d_.corner(E, s), b = d_.corner(E, s % 4 + 1);
                if (a == 0 || b == 0) continue;
                auto [it, fresh] = twins_.emplace(side_key(a, b, s), std::pair{E, depth});
                if (!fresh && depth > it->second.second) it->second = {E, depth};
            }
        }
    }

    // The places of the node at corner J of the active element E; nullptr for a corner of an
    // initial element.
    const PlaceSet* vertex(int E, int J) {
        const auto [F, s] = birth(E, J);
        return F ? &side(F, s) : nullptr;
    }

    // The places of a node in the middle of side s of E: those that the history of E gives it,
    // and with TWIN those that the history of the element on the other side gives it.
    const PlaceSet& side(int E, int s, bool twin = true) {
        const long key = 2 * (4L * E + s) + (twin ? 1 : 0);
        if (auto it = sides_.find(key); it != sides_.end()) return it->second;
        // A side met again while its places are being gathered, or too deep down the tree,
        // cannot be told here.
        if (d_.depth(E) > kPlacesDeepest || !busy_.insert(key).second) return unknown_;
        PlaceSet S;
        const PlaceSet a = corner(E, s), b = corner(E, s % 4 + 1);
        // The refinement passes sides 1 and 2 from corner s, sides 3 and 4 from the other end.
        const PlaceSet& first = s <= 2 ? a : b;
        const PlaceSet& second = s <= 2 ? b : a;
        const int B = boundary(E, s);
        const bool curved = B != 0 && B <= kMaxCurves + 1 && cgeomtyp.IBCURV(B) != 0;
        if (curved) {
            curves(S, B, first, second);
            curves(S, B, second, first);
        }
        places_add_all(S, places_combine({{0.5, &first}, {0.5, &second}}, cap_), cap_);
        if (!d_.initial(E)) {
            const int F = d_.father(E), T = d_.type(E), K = d_.son(E);
            switch (places_side_of(T, K, s)) {
                case PlacesSide::half: halves(S, E, s, F, T, K, B, curved); break;
                case PlacesSide::whole: places_add_all(S, side(F, s, false), cap_); break;
                case PlacesSide::cut: places_add_all(S, point9(F), cap_); break;
            }
            const auto [xi, eta] = places_side_middle(s);
            maps(S, E, xi, eta, false);
        } else if (const int n = mem_.side_node(E, s); n != 0) {
            places_add(S, places_exact(*mem_.place(n)), cap_);
        }
        if (twin) {
            const int o = (s + 1) % 4 + 1;
            if (const auto it = twins_.find(side_key(d_.corner(E, s), d_.corner(E, s % 4 + 1), o)); it != twins_.end())
                places_add_all(S, side(it->second.first, o, false), cap_);
        }
        busy_.erase(key);
        return sides_.emplace(key, std::move(S)).first->second;
    }

    // The places of the interior node of E.
    const PlaceSet& interior(int E) {
        const long key = -static_cast<long>(E);
        if (auto it = interiors_.find(key); it != interiors_.end()) return it->second;
        if (d_.depth(E) > kPlacesDeepest || !busy_.insert(key).second) return unknown_;
        PlaceSet S = centres(E);
        if (!d_.initial(E)) {
            maps(S, E, 0, 0, true);
        } else if (const int n = mem_.middle_node(E); n != 0) {
            places_add(S, places_exact(*mem_.place(n)), cap_);
        }
        busy_.erase(key);
        return interiors_.emplace(key, std::move(S)).first->second;
    }

private:
    // The element of the tree that made corner J of E and the side whose middle it is: (0, 0)
    // for a corner of an initial element.
    std::pair<int, int> birth(int E, int J) const {
        for (int depth = 0; depth <= kMaxTre && !d_.initial(E); ++depth) {
            const int F = d_.father(E);
            if (const int s = places_corner_from(d_.type(E), d_.son(E), J); s != 0) return {F, s};
            E = F;
        }
        return {0, 0};
    }

    PlaceSet exact(const PlacesTree& t, int n) const {
        PlaceSet S;
        places_add(S, places_exact(*t.place(n)), cap_);
        return S;
    }

    // The places of corner J of E: its node's, or, when it is a hanging point there, where the
    // larger neighbour's side has its node or its middle (nodcor), or where a node that was there
    // and has gone since lay (wherever a node in the middle of that side may have been).
    PlaceSet corner(int E, int J) {
        if (const int n = d_.corner(E, J); n != 0) return exact(d_, n);
        PlaceSet S;
        const auto [F, s] = birth(E, J);
        if (F == 0) {
            S.partial = true;
            return S;
        }
        const int a = d_.corner(F, s), b = d_.corner(F, s % 4 + 1);
        if (a == 0 || b == 0) {
            places_add_all(S, side(F, s), cap_);
            return S;
        }
        if (const int n = middle_of(a, b); n != 0) places_add(S, places_exact(*d_.place(n)), cap_);
        const PlaceSet A = exact(d_, a), C = exact(d_, b);
        const int bn = boundary(F, s);
        if (bn != 0 && bn <= kMaxCurves + 1 && cgeomtyp.IBCURV(bn) != 0) {
            curves(S, bn, A, C);
            curves(S, bn, C, A);
        }
        places_add_all(S, places_combine({{0.5, &A}, {0.5, &C}}, cap_), cap_);
        places_add_all(S, side(F, s), cap_);
        return S;
    }

    static long pair_key(int a, int b) { return static_cast<long>(std::min(a, b)) * (kMaxNodes + 1) + std::max(a, b); }
    static long side_key(int a, int b, int s) { return 4 * pair_key(a, b) + s - 1; }

    // The node in the middle of the side from node A to node B, as an active element names it.
    int middle_of(int a, int b) const {
        const auto it = side_nodes_.find(pair_key(a, b));
        return it == side_nodes_.end() ? 0 : it->second;
    }

    // The node in the middle of side s of E, found below E or by the side's ends.
    int side_node(int E, int s) const {
        if (const int n = d_.side_node(E, s); n != 0) return n;
        const int a = d_.corner(E, s), b = d_.corner(E, s % 4 + 1);
        return a && b ? middle_of(a, b) : 0;
    }

    // The node in the middle of E: its interior node while E is active, else the node in the
    // middle of its cut line.
    int middle_node(int E) const {
        const int fs = d_.first_son(E);
        return fs == 0 ? d_.named(E, 9) : side_node(fs, d_.split(E) == 2 ? 2 : 3);
    }

    // The means of E's corners (genod2), for every place of each corner.
    PlaceSet centres(int E) {
        const PlaceSet C1 = corner(E, 1), C2 = corner(E, 2), C3 = corner(E, 3), C4 = corner(E, 4);
        PlaceSet S = places_combine({{1, &C1}, {1, &C2}, {1, &C3}, {1, &C4}}, cap_);
        places_scale(S, 0.25);
        return S;
    }

    // The boundary number of side s of E: that of the same side of its initial element when no
    // cut of the tree runs along it; 0 inside the mesh.
    int boundary(int E, int s) const {
        for (int depth = 0; depth <= kMaxTre && !d_.initial(E); ++depth) {
            if (places_side_of(d_.type(E), d_.son(E), s) == PlacesSide::cut) return 0;
            E = d_.father(E);
        }
        if (!d_.initial(E) || E > kMaxIel) return 0;
        const int v = cneig.NEIG(s, E);
        return v < 0 ? -v : 0;
    }

    // The points of the curve of boundary B halfway between a place of A and one of C, with what
    // the curve's arithmetic allows.
    void curves(PlaceSet& S, int B, const PlaceSet& A, const PlaceSet& C) const {
        const BoundaryCurve kind = boundary_curve(B);
        if (kind == BoundaryCurve::none || !A.boxes.empty() || !C.boxes.empty() || A.partial || C.partial) {
            S.partial = true;
            return;
        }
        // Through the ellipse's angle, a change of the ends comes back larger by up to the ratio
        // of its semi-axes: RATIO times the digits of the ends and of the ellipse's record.
        double ratio = 0, size = 0;
        if (kind == BoundaryCurve::ellipse) {
            const int first = cgeomtyp.IPCURV(cgeomtyp.IBCURV(B) / 100);
            if (first < 1 || first + 4 > kMaxCurveValues) {
                S.partial = true;
                return;
            }
            const double a = std::fabs(cgeomtyp.RCURV(first)), b = std::fabs(cgeomtyp.RCURV(first + 1));
            ratio = std::min(a, b) > 0 ? std::min(std::max(a, b) / std::min(a, b), 1e6) : 1e6;
            size = a + b + std::fabs(cgeomtyp.RCURV(first + 2)) + std::fabs(cgeomtyp.RCURV(first + 3));
        }
        for (const PlaceCandidate& x : A.places)
            for (const PlaceCandidate& y : C.places) {
                PlaceCandidate c;
                if (!curve_middle(B, x.at, y.at, c.at)) {
                    S.partial = true;
                    return;
                }
                const double in = std::max(places_magnitude(x.at), places_magnitude(y.at));
                c.scale = {std::fabs(c.at[0]) + in, std::fabs(c.at[1]) + in};
                c.slack = x.slack + y.slack +
                          (kind == BoundaryCurve::ellipse ? 8 * kDumpPlaceDigits * ratio * (size + in) : 4 * kPlacesSplineSearch);
                places_add(S, c, cap_);
            }
    }

    // A half of the father's side s (E is son K of the family of split type T of F): where
    // split1 put the node of E's half when the father's side had one. split1 takes the side from
    // the end of the smaller local coordinate (FIRST) to the other (SECOND).
    void halves(PlaceSet& S, int E, int s, int F, int T, int K, int B, bool curved) {
        const PlaceSet fa = corner(F, s), fb = corner(F, s % 4 + 1);
        const PlaceSet m = corner(E, places_corner_from(T, K, s) != 0 ? s : s % 4 + 1);
        const PlaceSet& first = s <= 2 ? fa : fb;
        const PlaceSet& second = s <= 2 ? fb : fa;
        // Whether E holds the first end: the first half is E's.
        const bool first_half = places_corner_from(T, K, s <= 2 ? s : s % 4 + 1) == 0;
        if (curved) {
            const PlaceSet& end = first_half ? first : second;
            curves(S, B, first_half ? end : m, first_half ? m : end);
            curves(S, B, first_half ? m : end, first_half ? end : m);
            return;
        }
        const bool listed = first.boxes.empty() && second.boxes.empty() && m.boxes.empty() &&
                            first.places.size() * second.places.size() * m.places.size() <= cap_;
        if (!listed) {
            // x + 0.25 l -+ 0.5 m with l = (first + second) / 2 - x and m = (second - first) / 2.
            places_add_all(S, first_half ? places_combine({{0.375, &first}, {0.75, &m}, {-0.125, &second}}, cap_)
                                         : places_combine({{-0.125, &first}, {0.75, &m}, {0.375, &second}}, cap_), cap_);
            return;
        }
        S.partial = S.partial || first.partial || second.partial || m.partial;
        for (const PlaceCandidate& f : first.places)
            for (const PlaceCandidate& g : second.places)
                for (const PlaceCandidate& x : m.places) {
                    PlaceCandidate c;
                    c.at = side_halves(f.at, x.at, g.at)[first_half ? 0 : 1];
                    c.slack = 1.25 * std::max({f.slack, x.slack, g.slack});
                    for (std::size_t i = 0; i < 2; ++i) c.scale[i] = 0.375 * f.scale[i] + 0.75 * x.scale[i] + 0.125 * g.scale[i];
                    places_add(S, c, cap_);
                }
    }

    // The places that the father's point 9 may have had: the mean of its corners, its interior
    // node.
    PlaceSet point9(int F) {
        PlaceSet S = centres(F);
        places_add_all(S, interior(F), cap_);
        return S;
    }

    // The nine points of A's biquadratic map when A was cut, each with its possible places: the
    // corners; the middle of a side, or the side's node then: the node there now, or, when there
    // is none or it lies where a node made later would (the middle, the curve), one that has gone
    // since, wherever a node there may have been; likewise the mean of the corners, or the
    // interior node then: the node in the middle of the cut line now (split2 keeps it as the
    // centre, split2xy puts the cut line's node there), or one that has gone.
    std::array<PlaceSet, 9> points(int A) {
        std::array<PlaceSet, 9> P;
        for (int J = 1; J <= 4; ++J) P[static_cast<std::size_t>(J - 1)] = corner(A, J);
        for (int s = 1; s <= 4; ++s) {
            PlaceSet& Ps = P[static_cast<std::size_t>(s + 3)];
            Ps = places_combine({{0.5, &P[static_cast<std::size_t>(s - 1)]}, {0.5, &P[static_cast<std::size_t>(s % 4)]}}, cap_);
            const int B = boundary(A, s);
            if (B != 0 && B <= kMaxCurves + 1 && cgeomtyp.IBCURV(B) != 0) {
                curves(Ps, B, P[static_cast<std::size_t>(s - 1)], P[static_cast<std::size_t>(s % 4)]);
                curves(Ps, B, P[static_cast<std::size_t>(s % 4)], P[static_cast<std::size_t>(s - 1)]);
            }
            const int n = side_node(A, s);
            if (n == 0 || places_hold(Ps, *d_.place(n))) {
                places_add_all(Ps, side(A, s), cap_);
            } else {
                places_add(Ps, places_exact(*d_.place(n)), cap_);
            }
        }
        PlaceSet& P9 = P[8];
        P9 = centres(A);
        const int n = middle_node(A);
        if (n == 0 || places_hold(P9, *d_.place(n))) {
            places_add_all(P9, interior(A), cap_);
        } else {
            places_add(P9, places_exact(*d_.place(n)), cap_);
        }
        return P;
    }

    // The places that the biquadratic map of A gives the point (XI, ETA) of A, summed as the node
    // routines sum them (a zero weight adds nothing to their sum either).
    void map(PlaceSet& S, int A, double XI, double ETA) {
        const std::array<PlaceSet, 9> P = points(A);
        PlaceSet sum;
        places_add(sum, PlaceCandidate{}, cap_);
        for (int c = 1; c <= 9; ++c)
            if (const double f = funsh2(c, XI, ETA); f != 0) sum = places_sum(sum, f, P[static_cast<std::size_t>(c - 1)], cap_);
        places_add_all(S, sum, cap_);
    }

    // The places that split2xy and split2 gave a node at the point (XI, ETA) of E: split2xy puts
    // the interiors of the two sons by the father's map (POINT_OF_FATHER: at the son's centre);
    // split2 makes a refinement into four, a cut of type 1 whose sons are both cut by type 2, and
    // puts the inner half sides and the sons' interiors by the grandfather's map, at points half
    // way between its centre and its sides' middles or its corners.
    void maps(PlaceSet& S, int E, double XI, double ETA, bool point_of_father) {
        if (d_.initial(E)) return;
        const int F = d_.father(E);
        const auto [x, y] = places_in_father(d_.type(E), d_.son(E), XI, ETA);
        if (point_of_father) map(S, F, x, y);
        if (d_.initial(F) || d_.type(E) != 2 || d_.type(F) != 1) return;
        const int G = d_.father(F), fs = d_.first_son(G);
        if (d_.first_son(fs) == 0 || d_.first_son(fs + 1) == 0 || d_.split(fs) != 2 || d_.split(fs + 1) != 2) return;
        const auto [gx, gy] = places_in_father(d_.type(F), d_.son(F), x, y);
        const bool inner = (gx == 0 && std::fabs(gy) == 0.5) || (gy == 0 && std::fabs(gx) == 0.5);
        const bool son_interior = std::fabs(gx) == 0.5 && std::fabs(gy) == 0.5;
        if (inner || son_interior) map(S, G, gx, gy);
    }

    PlacesTree d_, mem_;
    std::size_t cap_;
    std::unordered_map<long, int> side_nodes_;
    std::unordered_map<long, std::pair<int, int>> twins_;  // a side: its element and that one's depth
    std::unordered_map<long, PlaceSet> sides_;
    std::unordered_map<long, PlaceSet> interiors_;
    std::unordered_set<long> busy_;
    PlaceSet unknown_;
};

}  // namespace

std::string misplaced_dump_node(const PlacedMesh& DUMP, const std::vector<int>& ORDER, const std::vector<int>& ROWS) {
    const PlacedMesh memory{cdata.nrelin, ctree, celem, cnode};
    const PlacesTree tree(DUMP);
    DumpPlaces places(DUMP, memory, ORDER, ROWS, kPlacesListed);
    std::unique_ptr<DumpPlaces> closely;
    // A node's places are computed from nodes made before it, higher in the tree: a node in the
    // middle of a side from the corners and nodes of the elements above the highest element
    // that has the side whole, an interior node from those of its element and above. The nodes
    // are looked at from the top of the tree down (in the dump's order at each level), each at
    // the position of least level that names it, so that a node moved is named rather than one
    // whose places follow from it.
    struct Named {
        int level, at, node, E, k;
    };
    // The level of the middle of side s of E: that of the highest element with the side whole.
    auto side_level = [&](int E, int s) {
        while (!tree.initial(E) && places_side_of(tree.type(E), tree.son(E), s) == PlacesSide::whole) E = tree.father(E);
        return 2 * tree.depth(E);
    };
    std::vector<Named> named;
    std::unordered_map<int, std::size_t> index;
    for (std::size_t e = 0; e < ORDER.size() && e < ROWS.size(); ++e) {
        const int E = ORDER[e], R = ROWS[e];
        if (tree.depth(E) > kPlacesDeepest) continue;
        for (int k = 1; k <= 9; ++k) {
            const int nick = DUMP.elem.nick(k, R);
            if (nick < 100 || nick / 100 > kMaxNodes) continue;
            int level = 2 * tree.depth(E) + 1;
            if (k <= 4) {
                // A vertex is the middle of the side it halves.
                level = 0;
                for (int F = E; !tree.initial(F); F = tree.father(F))
                    if (const int s = places_corner_from(tree.type(F), tree.son(F), k); s != 0) {
                        level = side_level(tree.father(F), s);
                        break;
                    }
            } else if (k <= 8) {
                level = side_level(E, k - 4);
            }
            const auto [it, first] = index.emplace(nick / 100, named.size());
            if (first) {
                named.push_back({level, static_cast<int>(named.size()), nick / 100, E, k});
            } else if (Named& m = named[it->second]; level < m.level) {
                m.level = level;
                m.E = E;
                m.k = k;
            }
        }
    }
    std::sort(named.begin(), named.end(),
              [](const Named& a, const Named& b) { return std::tie(a.level, a.at) < std::tie(b.level, b.at); });
    for (const Named& m : named) {
        auto places_of = [&m](DumpPlaces& P) {
            return m.k <= 4 ? P.vertex(m.E, m.k) : m.k <= 8 ? &P.side(m.E, m.k - 4) : &P.interior(m.E);
        };
        const PlaceSet* S = places_of(places);
        if (!S || S->partial || (S->places.empty() && S->boxes.empty())) continue;
        const NodePlace x{DUMP.node.XNODE(1, m.node), DUMP.node.XNODE(2, m.node)};
        if (places_hold_listed(*S, x)) continue;
        if (places_hold(*S, x)) {
            // Held by a box only: a closer look, with more places listed.
            if (!closely) closely = std::make_unique<DumpPlaces>(DUMP, memory, ORDER, ROWS, kPlacesListedClosely);
            S = places_of(*closely);
            if (!S || S->partial || places_hold(*S, x)) continue;
        }
        NodePlace want{};
        if (!S->places.empty()) {
            want = S->places.front().at;
        } else {
            for (std::size_t i = 0; i < 2; ++i) want[i] = 0.5 * (S->boxes.front().lo[i] + S->boxes.front().hi[i]);
        }
        return "node " + std::to_string(m.node) + " of element " + std::to_string(m.E) + " lies at " + rt::fmt::real(x[0]) +
               " " + rt::fmt::real(x[1]) + "; the refinement of the mesh in memory puts it at " + rt::fmt::real(want[0]) + " " +
               rt::fmt::real(want[1]);
    }
    return {};
}

}  // namespace bostra
