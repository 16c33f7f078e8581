// Test support: the invariant checker of bostra's mesh data base (see bostra_dbcheck.hpp).
#include "support/bostra_dbcheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "runtime/stop.hpp"

namespace test {

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cneig;
using bostra::cnode;
using bostra::cnu;
using bostra::cpoint;
using bostra::ctree;
using bostra::kMaxDofs;
using bostra::kMaxElements;
using bostra::kMaxIel;
using bostra::kMaxNodes;
using bostra::kMaxTre;

// These double as the marks in the kind table of the node check, where -1 means not seen yet and 9
// means on the free list.
constexpr int kVertex = 0, kSide = 1, kInterior = 2;
// Seen from the element's own side: kHalf means that it is half of a larger side across,
// kTwoHalves that it is the larger one. kIrregular is reported as a fault.
constexpr int kBoundary = 0, kEqual = 1, kHalf = 2, kTwoHalves = 3, kIrregular = 4;

// Pairs 1 with 3 and 2 with 4; for s = 4, 5 % 4 + 1 = 2.
int opposite(int s) { return (s + 1) % 4 + 1; }
// Side s runs from vertex s to next_vertex(s), so side 4 closes the circle from vertex 4 to vertex
// 1.
int next_vertex(int v) { return v % 4 + 1; }

// An active element: its number, row, initial ancestor and its rectangle in the ancestor's
// own coordinates (0 to 1 along sides 1 and 4).
struct Leaf {
    // The row is where the nicknames are stored and in general differs from the element number.
    // The rectangle comes from repeated halving of 0 to 1, which is why later code may compare its
    // bounds exactly.
    int elem = 0, row = 0, anc = 0;
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    int nick(int j) const { return celem.nick(j, row); }
};

// A side of an active element on a line: the interval along the line, the leaf, its side,
// and on which face of the line the element lies.
struct Piece {
    // The interval is in the initial element's coordinate, u for sides 1 and 3 and v for sides 2
    // and 4.
    double a0, a1;
    int leaf, side, face;
};

// What lies across one side of a leaf.
struct Across {
    int kind = kBoundary;
    // Zero-based index into the leaves and a side from 1 to 4. An equal or half side has one
    // partner, a side facing two halves has two, in order along the line.
    std::vector<std::pair<int, int>> partners;  // (leaf, side)
    double a0 = 0, a1 = 0;                      // the side's own interval on the line
};

// The vertices at the low and the high end of side S's interval: sides 1 and 2 run with the
// coordinate, sides 3 and 4 against it.
int low_end(int s) { return s <= 2 ? s : next_vertex(s); }
// Side 3 runs from vertex 3 to vertex 4 while u falls, so its high end is vertex 3 and its low end
// vertex 4.
int high_end(int s) { return s <= 2 ? next_vertex(s) : s; }

// Collects faults instead of stopping at the first. The steps build on each other: tree() fills
// the leaves, sides() classifies what lies across their sides, and the geometric checks use both.
// A step whose result later ones index with returns false to end the run early.
struct Checker {
    // Held by reference, so the options must outlive the checker.
    const DbCheckOptions& opt;
    std::vector<std::string> faults;
    int nfaults = 0;

    std::vector<Leaf> leaves;
    std::vector<int> leaf_of;  // element number -> leaf index + 1
    std::vector<char> fam_used;
    int nfam_used = 0;
    // Parallel to leaves; side s is at index s - 1.
    std::vector<std::array<Across, 4>> across;

    explicit Checker(const DbCheckOptions& o) : opt(o) {}

    template <class... T>
    void fault(const T&... parts) {
        // Counted before the limit is applied, so that the report can give the number left out: 45
        // faults give 40 lines and "... 5 more".
        ++nfaults;
        if (faults.size() >= 40) return;
        std::ostringstream s;
        (s << ... << parts);
        faults.push_back(s.str());
    }

    // The following steps use these counters as loop bounds and offsets into the tables, so a
    // value out of range ends the check here.
    bool counters_in_range() {
        if (cdata.nrelin < 1 || cdata.nrelin > kMaxIel) fault("nrelin = ", cdata.nrelin, " is not 1 to 500");
        if (cdata.NRFAM < 0 || cdata.NRFAM > kMaxTre) fault("NRFAM = ", cdata.NRFAM, " is not 0 to 7750");
        return nfaults == 0;
    }

    void initial_neighbours() {
        for (int a = 1; a <= cdata.nrelin; ++a)
            for (int s = 1; s <= 4; ++s) {
                const int b = cneig.NEIG(s, a);
                // A value of 0 or less means no element across; curves() reads its negative as the
                // boundary number.
                if (b <= 0) continue;
                // The range test comes first because the next condition uses b as an index. That
                // one asks for the way back: if b lies across side 2 of a, then a must lie across
                // side 4 of b.
                if (b > cdata.nrelin || b == a)
                    fault("initial element ", a, " side ", s, ": neighbour ", b, " is not another initial element");
                else if (cneig.NEIG(opposite(s), b) != a)
                    fault("initial elements ", a, " and ", b, " do not face each other with opposite sides");
            }
    }

    // The tree below the initial elements, in tree order.
    bool tree() {
        const int nrelin = cdata.nrelin;
        fam_used.assign(kMaxTre + 1, 0);
        // Son numbers reach nrelin + 2 * kMaxTre, and one more place is needed because index 0 is
        // unused.
        leaf_of.assign(static_cast<std::size_t>(nrelin + 2 * kMaxTre + 1), 0);
        std::vector<Leaf> stack;
        // Pushed from the last to the first, so that element 1 is popped first and the leaves come
        // out in tree order. An initial element uses its own number as its row.
        for (int e = nrelin; e >= 1; --e) stack.push_back(Leaf{e, e, e});
        while (!stack.empty()) {
            Leaf l = stack.back();
            stack.pop_back();
            int fs = 0;
            if (l.elem <= nrelin) {
                fs = ctree.nrson(l.elem);
            } else {
                // Family F holds the elements nrelin + 2F - 1 and nrelin + 2F. With nrelin = 10,
                // element 13 gives F = 2 and S = 1. The first-born of son S is in word S + 1 of
                // the family.
                const int F = (l.elem - nrelin - 1) / 2 + 1, S = l.elem - nrelin - 2 * (F - 1);
                fs = ctree.family(S + 1, F);
            }
            // No son means that the element is active.
            if (fs == 0) {
                leaves.push_back(l);
                // Stored plus one, so that 0 keeps meaning that the element is not a leaf.
                leaf_of[static_cast<std::size_t>(l.elem)] = static_cast<int>(leaves.size());
                continue;
            }
            // A first-born lies an odd distance above nrelin: with nrelin = 10 these are 11, 13
            // and so on. Anything else would give a wrong family index below, so the walk ends.
            if (fs <= nrelin || (fs - nrelin) % 2 != 1 || fs > nrelin + 2 * kMaxTre) {
                fault("element ", l.elem, ": first-born son ", fs, " is not a son 1");
                return false;
            }
            const int F = (fs - nrelin + 1) / 2;
            // Besides finding a shared family, this is what makes the walk end when the links form
            // a loop.
            if (fam_used[static_cast<std::size_t>(F)]) {
                fault("family ", F, " is reached twice in the tree");
                return false;
            }
            fam_used[static_cast<std::size_t>(F)] = 1;
            ++nfam_used;
            // The descent does not use the father's word, so a wrong one is reported and the walk
            // goes on.
            if (ctree.family(1, F) != l.elem) fault("family ", F, ": father ", ctree.family(1, F), " instead of ", l.elem);
            const int type = ctree.family(4, F);
            if (type != 1 && type != 2) {
                fault("family ", F, ": split type ", type);
                return false;
            }
            // Both sons start as copies of the father. Son 1 thereby keeps the father's row, while
            // son 2 gets the row nrelin + F that belongs to the family.
            Leaf s1 = l, s2 = l;
            s1.elem = fs;
            s2.elem = fs + 1;
            s2.row = nrelin + F;
            // Type 1 halves v, with son 1 below son 2; type 2 halves u, with son 1 on the left. A
            // father with v from 0 to 0.5 split by type 1 gives 0 to 0.25 and 0.25 to 0.5.
            if (type == 1) {
                s1.v1 = s2.v0 = (l.v0 + l.v1) / 2;
            } else {
                s1.u1 = s2.u0 = (l.u0 + l.u1) / 2;
            }
            // Son 2 goes on the stack first, so son 1 and everything below it is visited before
            // it.
            stack.push_back(s2);
            stack.push_back(s1);
        }
        return true;
    }

    void walk_and_rows() {
        // The walk below takes one step for each leaf, so it is compared only when the counts
        // agree.
        if (cdata.NRELEM != static_cast<int>(leaves.size())) {
            fault("NRELEM = ", cdata.NRELEM, " but the tree has ", leaves.size(), " active elements");
            return;
        }
        try {
            // Starting from 0, nelcon has to yield the first active element, and from each element
            // the next one in tree order.
            int NEL = 0;
            for (const Leaf& l : leaves) {
                NEL = bostra::nelcon(NEL);
                if (NEL != l.elem) {
                    fault("the walk of nelcon meets ", NEL, " where the tree has ", l.elem);
                    break;
                }
            }
        } catch (const rt::RunStop&) {
            // The stop is turned into a fault, so the remaining checks can still run.
            fault("the walk of nelcon stopped the run");
        }
        std::vector<char> row_used(kMaxElements + 1, 0);
        for (const Leaf& l : leaves) {
            if (l.row < 1 || l.row > kMaxElements) {
                fault("element ", l.elem, ": row ", l.row, " outside the nickname table");
                continue;
            }
            if (row_used[static_cast<std::size_t>(l.row)]) fault("row ", l.row, " belongs to two active elements");
            row_used[static_cast<std::size_t>(l.row)] = 1;
        }
    }

    // Asked again on its own because walk_and_rows() can return before it looks at the rows, and
    // every nickname read from here on indexes with them.
    bool rows_ok() const {
        for (const Leaf& l : leaves)
            if (l.row < 1 || l.row > kMaxElements) return false;
        return true;
    }

    void nodes_chains_and_free_lists() {
        // For each node, the kind and order under which it was first met; later mentions are
        // compared with these.
        std::vector<int> kind(kMaxNodes + 1, -1), order(kMaxNodes + 1, 0);
        int nused = 0;
        for (const Leaf& l : leaves) {
            for (int j = 1; j <= 9; ++j) {
                const int n = l.nick(j);
                const int k = j <= 4 ? kVertex : j <= 8 ? kSide : kInterior;
                if (n <= 0) {
                    // Values that name no node: -1 marks a hanging vertex, -2 to -8 a half of a
                    // larger side of order 2 to 8, and 0 a side or interior without a node of its
                    // own.
                    const bool ok = (k == kVertex && n == -1) || (k == kSide && (n == 0 || (n <= -2 && n >= -8))) ||
                                    (k == kInterior && n == 0);
                    if (!ok) fault("element ", l.elem, ": nickname ", n, " at position ", j);
                    continue;
                }
                // A nickname is 100 * node + order: 1203 is node 12 with order 3. Vertices have
                // order 1.
                const int node = n / 100, p = n % 100;
                if (node < 1 || node > kMaxNodes || p < 1 || p > 8 || (k == kVertex && p != 1)) {
                    fault("element ", l.elem, ": nickname ", n, " at position ", j);
                    continue;
                }
                const auto u = static_cast<std::size_t>(node);
                if (kind[u] < 0) {
                    kind[u] = k;
                    order[u] = p;
                    ++nused;
                } else if (kind[u] != k) {
                    fault("node ", node, " is named as a ", k == kVertex ? "vertex" : k == kSide ? "mid-side" : "interior",
                          " node by element ", l.elem, " and as another kind elsewhere");
                } else if (order[u] != p) {
                    fault("node ", node, " has order ", p, " in element ", l.elem, " and ", order[u], " elsewhere");
                } else if (k == kInterior) {
                    // Vertices and mid-sides may be shared by neighbours, but an interior node met
                    // a second time is a fault even when kind and order agree.
                    fault("interior node ", node, " belongs to two elements");
                }
            }
        }

        // Chains.
        std::vector<int> owner(kMaxDofs + 1, 0);
        long nlocs = 0;
        for (int node = 1; node <= kMaxNodes; ++node) {
            const auto u = static_cast<std::size_t>(node);
            if (kind[u] < 0) continue;
            const int p = order[u];
            // A vertex needs one location, a side of order p needs p - 1 and an interior (p -
            // 1)^2, with at least one each. For p = 3 that is 2 and 4; for p = 1 it is 1.
            const int need = kind[u] == kVertex ? 1 : std::max(1, kind[u] == kSide ? p - 1 : (p - 1) * (p - 1));
            int len = 0;
            // NADRES gives the first location and NU the next, with 0 as the end. The owner test
            // also ends a chain that runs back into itself.
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                if (L < 1 || L > kMaxDofs) {
                    fault("node ", node, ": location ", L, " outside the table");
                    break;
                }
                if (owner[static_cast<std::size_t>(L)] != 0) {
                    fault("location ", L, " is in the chains of nodes ", owner[static_cast<std::size_t>(L)], " and ", node);
                    break;
                }
                owner[static_cast<std::size_t>(L)] = node;
                ++len;
            }
            nlocs += len;
            if (len != need) fault("node ", node, ": chain of ", len, " locations instead of ", need);
        }

        // Free nodes, chained through NADRES.
        int nfree = 0;
        // For a free node NADRES holds the next free node, not a location as it does for a node in
        // use.
        for (int n = cpoint.NPNOD; n != 0; n = cnode.NADRES(n)) {
            if (n < 1 || n > kMaxNodes) {
                fault("free node list: ", n, " outside the table");
                break;
            }
            if (kind[static_cast<std::size_t>(n)] >= 0) {
                fault("free node list: node ", n, " is in use or listed twice");
                break;
            }
            // Marking the node makes a list that loops back stop at the test above.
            kind[static_cast<std::size_t>(n)] = 9;
            ++nfree;
        }
        // Each node must be either in use or on the free list; a smaller sum means that nodes were
        // lost from both.
        if (nused + nfree != kMaxNodes)
            fault("nodes: ", nused, " in use and ", nfree, " free do not make the table's ", kMaxNodes);

        // Free locations, chained through NU.
        int nfreeloc = 0;
        for (int L = cpoint.NPDOF; L != 0; L = cnu.NU(L)) {
            if (L < 1 || L > kMaxDofs) {
                fault("free location list: ", L, " outside the table");
                break;
            }
            if (owner[static_cast<std::size_t>(L)] != 0) {
                fault("free location list: location ", L, " is in use or listed twice");
                break;
            }
            // Marks the location as listed, so a second visit is caught like one that is in use.
            owner[static_cast<std::size_t>(L)] = -1;
            ++nfreeloc;
        }
        if (nlocs + nfreeloc != kMaxDofs)
            fault("locations: ", nlocs, " in chains and ", nfreeloc, " free do not make the table's ", kMaxDofs);

        // Free families, chained through word 2.
        int nfreefam = 0;
        // A copy, so that fam_used goes on describing the tree alone. In a free family word 2 is
        // the link to the next free one, whereas in a used family it is the first-born of son 1.
        std::vector<char> seen = fam_used;
        for (int F = cpoint.NPFAM; F != 0; F = ctree.family(2, F)) {
            if (F < 1 || F > kMaxTre) {
                fault("free family list: ", F, " outside the table");
                break;
            }
            if (seen[static_cast<std::size_t>(F)]) {
                fault("free family list: family ", F, " is in use or listed twice");
                break;
            }
            seen[static_cast<std::size_t>(F)] = 1;
            ++nfreefam;
        }
        if (nfam_used + nfreefam != kMaxTre)
            fault("families: ", nfam_used, " in use and ", nfreefam, " free do not make the table's ", kMaxTre);

        // The stored counters are compared with what was counted above, independently of them.
        if (cdata.NRNODE != nused) fault("NRNODE = ", cdata.NRNODE, " but ", nused, " nodes are in use");
        if (cdata.nrdof != nlocs) fault("nrdof = ", cdata.nrdof, " but the chains hold ", nlocs, " locations");
        if (cdata.NRFAM != nfam_used) fault("NRFAM = ", cdata.NRFAM, " but the tree holds ", nfam_used, " families");
        // Each split replaces one active element by two, so every family adds one: 10 initial
        // elements and 3 families make 13 active ones.
        if (cdata.NRELEM != cdata.nrelin + cdata.NRFAM)
            fault("NRELEM = ", cdata.NRELEM, " is not nrelin + NRFAM = ", cdata.nrelin + cdata.NRFAM);
    }

    // Side matching in the coordinates of the initial elements.
    void sides() {
        using Key = std::tuple<int, int, int, double>;
        // Pieces with the same key lie on the same line. The coordinate can be part of an exact
        // key because it comes from halving alone.
        std::map<Key, std::vector<Piece>> lines;
        across.assign(leaves.size(), {});
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const Leaf& l = leaves[i];
            // Index 0 is a filler so that sides can be used as they are numbered, from 1 to 4.
            const double c[5] = {0, l.v0, l.u1, l.v1, l.u0};    // the line of each side
            const double lo[5] = {0, l.u0, l.v0, l.u0, l.v0};  // its interval
            const double hi[5] = {0, l.u1, l.v1, l.u1, l.v1};
            for (int s = 1; s <= 4; ++s) {
                Across& a = across[i][static_cast<std::size_t>(s - 1)];
                a.a0 = lo[s];
                a.a1 = hi[s];
                const bool on_initial_side = (s == 1 && l.v0 == 0) || (s == 2 && l.u1 == 1) || (s == 3 && l.v1 == 1) ||
                                             (s == 4 && l.u0 == 0);
                Key key;
                int face = 0;
                if (on_initial_side) {
                    // A side on the rim of its initial element faces whatever lies across the
                    // initial side, so the ancestor's neighbour decides.
                    const int b = cneig.NEIG(s, l.anc);
                    if (b <= 0) {
                        a.kind = kBoundary;
                        continue;
                    }
                    // Each initial side gets the number 4 * element + side - 1. Side 2 of element
                    // 2 is 9 and the facing side 4 of element 5 is 23, so both elements form the
                    // key from 9 and 23, and the smaller number is face 0.
                    const int mine = l.anc * 4 + s - 1, theirs = b * 4 + opposite(s) - 1;
                    key = {1, std::min(mine, theirs), std::max(mine, theirs), 0.0};
                    face = mine < theirs ? 0 : 1;
                } else {
                    // Inside one initial element, s % 2 tells lines of constant v (sides 1 and 3)
                    // from lines of constant u. An element touching the line with side 1 or 4 lies
                    // above or to the right of it, which is face 1.
                    key = {0, l.anc, s % 2, c[s]};
                    face = (s == 1 || s == 4) ? 1 : 0;
                }
                // Classification has to wait until the pieces of all leaves are gathered.
                a.kind = -1;  // to be classified
                lines[key].push_back({lo[s], hi[s], static_cast<int>(i), s, face});
            }
        }
        for (auto& [key, pieces] : lines) {
            // The pieces of each face in order along the line (those of one face do not overlap).
            std::array<std::vector<const Piece*>, 2> face;
            for (const Piece& p : pieces) face[static_cast<std::size_t>(p.face)].push_back(&p);
            for (auto& f : face)
                std::sort(f.begin(), f.end(), [](const Piece* x, const Piece* y) { return x->a0 < y->a0; });
            for (const Piece& p : pieces) {
                const auto& other = face[static_cast<std::size_t>(1 - p.face)];
                // Skips the pieces that end at or before the start of p, so merely touching at a
                // point is no overlap. The search relies on the sorting above and on pieces of one
                // face not overlapping.
                auto it = std::partition_point(other.begin(), other.end(), [&p](const Piece* q) { return q->a1 <= p.a0; });
                std::vector<const Piece*> ov;
                for (; it != other.end() && (*it)->a0 < p.a1; ++it) ov.push_back(*it);
                Across& a = across[static_cast<std::size_t>(p.leaf)][static_cast<std::size_t>(p.side - 1)];
                const double len = p.a1 - p.a0;
                // Exact comparison of doubles is sound here, since the bounds are fractions with
                // powers of two below.
                if (ov.size() == 1 && ov[0]->a0 == p.a0 && ov[0]->a1 == p.a1) {
                    a.kind = kEqual;
                } else if (ov.size() == 1 && ov[0]->a1 - ov[0]->a0 == 2 * len && ov[0]->a0 <= p.a0 && ov[0]->a1 >= p.a1) {
                    // For example 0.5 to 1 facing 0 to 1.
                    a.kind = kHalf;
                } else if (ov.size() == 2 && ov[0]->a1 - ov[0]->a0 == len / 2 && ov[1]->a1 - ov[1]->a0 == len / 2 &&
                           std::min(ov[0]->a0, ov[1]->a0) == p.a0 && std::max(ov[0]->a1, ov[1]->a1) == p.a1) {
                    // For example 0 to 1 facing 0 to 0.5 and 0.5 to 1.
                    a.kind = kTwoHalves;
                } else {
                    // Among others a side facing one four times as long, or three or more smaller
                    // ones, which breaks the rule of one level of difference.
                    a.kind = kIrregular;
                    fault("element ", leaves[static_cast<std::size_t>(p.leaf)].elem, " side ", p.side,
                          ov.empty() ? ": nothing across an inner side" : ": not shared with one equal side, a side "
                                                                          "twice as long or two halves");
                }
                for (const Piece* q : ov) a.partners.emplace_back(q->leaf, q->side);
            }
        }
        // A separate loop, because the marks of one leaf are judged with the classification of its
        // partner's side.
        for (std::size_t i = 0; i < leaves.size(); ++i) side_marks(i);
    }

    void side_marks(std::size_t i) {
        const Leaf& l = leaves[i];
        // Indexed by vertex number; set when a half side accounts for the hanging vertex.
        std::array<bool, 5> explained{};
        for (int s = 1; s <= 4; ++s) {
            const Across& a = across[i][static_cast<std::size_t>(s - 1)];
            const int mid = l.nick(s + 4);
            if (a.kind == kBoundary || a.kind == kTwoHalves) {
                if (mid < 0) fault("element ", l.elem, " side ", s, ": constrained mark ", mid, " on a side that is not a half");
            } else if (a.kind == kEqual) {
                const auto [pi, t] = a.partners[0];
                const Leaf& p = leaves[static_cast<std::size_t>(pi)];
                if (mid < 0) fault("element ", l.elem, " side ", s, ": constrained mark ", mid, " on a side that is not a half");
                if (mid != p.nick(t + 4))
                    fault("elements ", l.elem, " and ", p.elem, ": the shared side has mid-side nicknames ", mid, " and ",
                          p.nick(t + 4));
                // Neighbours run along the shared side in opposite directions. For side 2 against
                // side 4, vertex 2 meets the partner's vertex 1 and vertex 3 its vertex 4.
                if (l.nick(s) != p.nick(next_vertex(t)) || l.nick(next_vertex(s)) != p.nick(t))
                    fault("elements ", l.elem, " and ", p.elem, ": the shared side has different end nicknames");
                // A nickname without a node counts as order 1, and so does an order of 0.
                const auto order = [](int nick) { return nick > 0 ? std::max(1, nick % 100) : 1; };
                if (opt.side_orders && order(mid) < std::max(order(l.nick(9)), order(p.nick(9))))
                    fault("elements ", l.elem, " and ", p.elem, ": the shared side of order ", order(mid),
                          " is below the interior orders ", order(l.nick(9)), " and ", order(p.nick(9)));
            } else if (a.kind == kHalf) {
                const auto [pi, t] = a.partners[0];
                const Leaf& p = leaves[static_cast<std::size_t>(pi)];
                const Across& b = across[static_cast<std::size_t>(pi)][static_cast<std::size_t>(t - 1)];
                const int big = p.nick(t + 4);
                const int order = big > 0 ? big % 100 : 0;
                // The half repeats the larger side's order with a minus sign: nickname 1203 there
                // asks for -3 here. Order 1 leaves nothing to mark, so 0 is expected.
                const int want = order > 1 ? -order : 0;
                if (mid != want)
                    fault("element ", l.elem, " side ", s, ": mid-side nickname ", mid, " on a half of a side of order ",
                          order, " (", want, " expected)");
                // The end at the middle of the larger side hangs; the other is the larger side's end.
                const bool low_hangs = a.a0 == (b.a0 + b.a1) / 2;
                const int hang = low_hangs ? low_end(s) : high_end(s);
                const int keep = low_hangs ? high_end(s) : low_end(s);
                const int theirs = low_hangs ? high_end(t) : low_end(t);
                if (l.nick(hang) != -1)
                    fault("element ", l.elem, ": vertex ", hang, " in the middle of a larger side has nickname ", l.nick(hang));
                else
                    explained[static_cast<std::size_t>(hang)] = true;
                if (l.nick(keep) != p.nick(theirs))
                    fault("element ", l.elem, ": vertex ", keep, " at the end of the larger side of element ", p.elem,
                          " has nickname ", l.nick(keep), " instead of ", p.nick(theirs));
            }
        }
        int hanging = 0;
        for (int v = 1; v <= 4; ++v) {
            if (l.nick(v) != -1) continue;
            ++hanging;
            // Catches the reverse error: a vertex marked -1 although neither of its sides is a
            // half that hangs there.
            if (!explained[static_cast<std::size_t>(v)])
                fault("element ", l.elem, ": vertex ", v, " is marked hanging but lies in the middle of no larger side");
        }
        if (hanging > 2) fault("element ", l.elem, ": ", hanging, " hanging vertices");
    }

    // The corner V of leaf I: its node, or the middle of the larger side it hangs on.
    std::array<double, 2> corner(std::size_t i, int v, int depth = 0) {
        const Leaf& l = leaves[i];
        const int n = l.nick(v);
        if (n > 0) return {cnode.XNODE(1, n / 100), cnode.XNODE(2, n / 100)};
        // The two sides that meet at the vertex: side v and the one before it, which for v = 1 is
        // side 4.
        for (int s : {v, (v + 2) % 4 + 1}) {
            const Across& a = across[i][static_cast<std::size_t>(s - 1)];
            // The depth limit ends the recursion if hanging corners lead back to each other.
            if (a.kind != kHalf || depth > 60) continue;
            const auto [pi, t] = a.partners[0];
            const auto p = static_cast<std::size_t>(pi);
            // The ends of the larger side may hang themselves, so they are found the same way.
            const auto x = corner(p, t, depth + 1), y = corner(p, next_vertex(t), depth + 1);
            const bool low_hangs = a.a0 == (across[p][static_cast<std::size_t>(t - 1)].a0 + across[p][static_cast<std::size_t>(t - 1)].a1) / 2;
            if ((low_hangs ? low_end(s) : high_end(s)) == v) return {(x[0] + y[0]) / 2, (x[1] + y[1]) / 2};
        }
        // NaN carries through to the element's area, where the negated test reports it.
        return {NAN, NAN};
    }

    void areas() {
        double sum = 0;
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            std::array<std::array<double, 2>, 4> c;
            for (int v = 1; v <= 4; ++v) c[static_cast<std::size_t>(v - 1)] = corner(i, v);
            double a = 0;
            for (int v = 0; v < 4; ++v) {
                const auto& p = c[static_cast<std::size_t>(v)];
                const auto& q = c[static_cast<std::size_t>((v + 1) % 4)];
                // The shoelace formula over the four corners. It is positive for a
                // counterclockwise element, so a folded or reversed one can show up as zero or
                // negative.
                a += p[0] * q[1] - q[0] * p[1];
            }
            a /= 2;
            // Written as a negation so that NaN counts as a fault too.
            if (!(a > 0)) fault("element ", leaves[i].elem, ": area ", a);
            sum += a;
        }
        // The tolerance is absolute for areas up to 1 and relative above that.
        if (!(std::fabs(sum - opt.area) <= opt.tol * std::max(1.0, opt.area)))
            fault("the elements' areas sum to ", sum, " instead of ", opt.area);
    }

    // The nodes on boundary sides whose boundary follows an ellipse arc lie on the ellipse.
    void curves() {
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const Leaf& l = leaves[i];
            for (int s = 1; s <= 4; ++s) {
                if (across[i][static_cast<std::size_t>(s - 1)].kind != kBoundary) continue;
                // Boundary sides carry the negative of their boundary number; 0 gives no boundary
                // to look up.
                const int b = -cneig.NEIG(s, l.anc);
                if (b < 1 || b > bostra::kMaxCurves + 1) continue;
                const int code = bostra::cgeomtyp.IBCURV(b);
                // The last two digits give the type of curve, 1 being the ellipse, and the rest is
                // the curve number: 301 is an ellipse whose data start at IPCURV(3).
                if (code % 100 != 1) continue;
                const int first = bostra::cgeomtyp.IPCURV(code / 100);
                // Five values in a row describe the ellipse: the two half-axes, the centre and the
                // angle of rotation.
                const double A = bostra::cgeomtyp.RCURV(first), B = bostra::cgeomtyp.RCURV(first + 1);
                const double XC = bostra::cgeomtyp.RCURV(first + 2), YC = bostra::cgeomtyp.RCURV(first + 3);
                const double ALPHA = bostra::cgeomtyp.RCURV(first + 4);
                // Both ends and the mid-side node; a position that names no node is passed over.
                for (int j : {s, next_vertex(s), s + 4}) {
                    const int n = l.nick(j);
                    if (n <= 0) continue;
                    const double dx = cnode.XNODE(1, n / 100) - XC, dy = cnode.XNODE(2, n / 100) - YC;
                    // Shifts the point to the centre and turns it back by ALPHA, so that the plain
                    // equation in u and v applies. On the ellipse r is 1.
                    const double u = std::cos(ALPHA) * dx + std::sin(ALPHA) * dy;
                    const double v = -std::sin(ALPHA) * dx + std::cos(ALPHA) * dy;
                    const double r = (u / A) * (u / A) + (v / B) * (v / B);
                    if (!(std::fabs(r - 1) <= opt.curve_tol))
                        fault("element ", l.elem, " side ", s, " on boundary ", b, ": node ", n / 100,
                              " lies off its ellipse ((u/A)^2 + (v/B)^2 = ", r, ")");
                }
            }
        }
    }

    std::string run() {
        if (!counters_in_range()) return report();
        initial_neighbours();
        if (!tree()) return report();
        walk_and_rows();
        if (!rows_ok()) return report();
        nodes_chains_and_free_lists();
        sides();
        // A negative area in the options switches this check off. Both geometric checks wait for a
        // mesh without faults, because they follow nicknames and partners that earlier steps have
        // to confirm first.
        if (opt.area >= 0 && nfaults == 0) areas();
        if (opt.curves && nfaults == 0) curves();
        return report();
    }

    std::string report() const {
        std::string r;
        for (const auto& f : faults) r += f + "\n";
        if (nfaults > static_cast<int>(faults.size())) r += "... " + std::to_string(nfaults - static_cast<int>(faults.size())) + " more\n";
        return r;
    }
};

}  // namespace

// An empty result means that no fault was found; otherwise there is one line for each fault, up to
// the limit.
std::string check_dbase(const DbCheckOptions& options) {
    Checker c(options);
    return c.run();
}

}  // namespace test
