// The checker of a mesh closed by the generator (see bostra_gencheck.hpp).
#include "support/bostra_gencheck.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"

namespace test {

namespace {

// Side k runs from vertex k to vertex k % 4 + 1, so side 4 closes the ring from vertex 4 back to
// vertex 1. The pair keeps that direction, which lets a neighbour's side be recognised by its
// reversed pair.
std::pair<int, int> side_of(int e, int k) { return {bostra::celem.nick(k, e), bostra::celem.nick(k % 4 + 1, e)}; }

struct Place {
    int i, j, k;
};

// Every place (i, j, region) of the node store's region lists, by node number.
std::multimap<int, Place> all_places() {
    // A multimap is needed because one node number can stand at several places, for instance in
    // two regions that share it.
    std::multimap<int, Place> m;
    const auto& c = bostra::cnodet;
    for (int k = 1; k <= bostra::kMaxRegions; ++k) {
        int steps = 0;
        // A list ends at the first link outside the node table. The step count also ends a list
        // whose links run in a circle, so a damaged store cannot hang the check.
        for (int t = c.LHEAD(k); t >= 1 && t <= bostra::kMaxGeneratorNodes && steps < bostra::kMaxGeneratorNodes;
             t = c.LINK(t), ++steps)
            m.emplace(c.NUMNOD(t), Place{c.INOD(t), c.JNOD(t), k});
    }
    return m;
}

}  // namespace

// Copies by value, so the generator's later commands cannot alter what was taken. The stores count
// from 1 and the vectors from 0: element e is rows[e - 1], node n is x[n - 1] and y[n - 1].
GeneratorSnapshot generator_snapshot() {
    GeneratorSnapshot s;
    s.ngnod = bostra::ccon.NGNOD;
    s.ngelem = bostra::ccon.NGELEM;
    for (int e = 1; e <= s.ngelem; ++e) {
        std::array<int, 9> r{};
        for (int p = 1; p <= 9; ++p) r[static_cast<std::size_t>(p - 1)] = bostra::celem.nick(p, e);
        s.rows.push_back(r);
        s.npel.push_back(bostra::ccon2.NPEL(e));
        std::array<int, 4> nb{};
        for (int k = 1; k <= 4; ++k) nb[static_cast<std::size_t>(k - 1)] = bostra::idfc.NEIGH(k, e);
        s.neigh.push_back(nb);
    }
    for (int n = 1; n <= s.ngnod; ++n) {
        s.x.push_back(bostra::cnodet.XNOD(n));
        s.y.push_back(bostra::cnodet.YNOD(n));
    }
    return s;
}

// Works out from the snapshot what the closed mesh must be and compares it with the blocks. The
// merges are read from MATCH in the locals block, so call it while that table still holds those of
// the command under test.
std::string check_generated_mesh(const GeneratorSnapshot& before, int euler) {
    std::ostringstream out;
    const auto& nb = bostra::idfc.NEIGH;
    const auto& w = bostra::locals;
    const int ne = bostra::ccon.NGELEM;
    // A wrong count does not end the check; the comparison of rows below therefore runs only over
    // the elements both sides have.
    if (ne != before.ngelem) out << "element count " << ne << " != " << before.ngelem << "\n";

    // The merges: the node each old node went into.
    std::map<int, int> into;
    std::multimap<int, int> partners;  // old node -> old nodes merged with it
    // Column 1 of MATCH is the node given up, column 2 the node it went into; a 0 in column 1
    // marks an entry without a merge. For a node listed twice, emplace keeps the first target,
    // while partners records both directions of each entry.
    for (int m = 1; m <= w.NMATCH; ++m) {
        if (w.MATCH(1, m) == 0) continue;
        into.emplace(w.MATCH(1, m), w.MATCH(2, m));
        partners.emplace(w.MATCH(1, m), w.MATCH(2, m));
        partners.emplace(w.MATCH(2, m), w.MATCH(1, m));
    }
    // Follows merges of merges to the last node: with 7 into 5 and 5 into 3, merged(7) is 3. The
    // limit of 100 steps ends the walk if the table holds a circle.
    auto merged = [&into](int v) {
        for (int guard = 0; guard < 100; ++guard) {
            const auto it = into.find(v);
            if (it == into.end()) return v;
            v = it->second;
        }
        return v;
    };
    // The renumbering.
    std::set<int> used;
    // The set holds each surviving node once and in rising order, which is what gives the expected
    // new numbers: survivors 2, 5 and 9 become 1, 2 and 3.
    for (int e = 0; e < before.ngelem; ++e)
        for (int p = 0; p < before.npel[static_cast<std::size_t>(e)]; ++p)
            if (before.rows[static_cast<std::size_t>(e)][static_cast<std::size_t>(p)] != 0)
                used.insert(merged(before.rows[static_cast<std::size_t>(e)][static_cast<std::size_t>(p)]));
    std::map<int, int> renumber;
    // Entry 0 is a filler, so that old_of is indexed directly by the new node number and its size
    // is the next number to give.
    std::vector<int> old_of(1, 0);
    for (int v : used) {
        renumber[v] = static_cast<int>(old_of.size());
        old_of.push_back(v);
    }
    if (bostra::ccon.NGNOD != static_cast<int>(used.size()))
        out << "NGNOD " << bostra::ccon.NGNOD << " != used nodes " << used.size() << "\n";
    for (int n = 1; n < static_cast<int>(old_of.size()) && n <= bostra::ccon.NGNOD; ++n) {
        const int o = old_of[static_cast<std::size_t>(n)];
        if (o < 1 || o > before.ngnod) continue;
        // Compared exactly, without a tolerance, since renumbering may only copy coordinates and
        // not recompute them.
        if (bostra::cnodet.XNOD(n) != before.x[static_cast<std::size_t>(o - 1)] ||
            bostra::cnodet.YNOD(n) != before.y[static_cast<std::size_t>(o - 1)])
            out << "node " << n << " (old " << o << ") moved\n";
    }
    for (int e = 1; e <= std::min(ne, before.ngelem); ++e) {
        const auto& r = before.rows[static_cast<std::size_t>(e - 1)];
        const int np = before.npel[static_cast<std::size_t>(e - 1)];
        for (int p = 1; p <= 9; ++p) {
            const int old = p <= np ? r[static_cast<std::size_t>(p - 1)] : 0;
            // The lookup cannot add an entry to renumber: a nonzero old number within the first np
            // positions was put through merged() into the used set above.
            const int want = old == 0 ? 0 : renumber[merged(old)];
            if (bostra::celem.nick(p, e) != want)
                out << "element " << e << " position " << p << ": " << bostra::celem.nick(p, e) << " != " << want << "\n";
        }
    }
    // Orientation.
    for (int e = 1; e <= ne; ++e) {
        // Sums the cross products of successive vertices, which is twice the signed area: the unit
        // square taken counter-clockwise gives 2. The negated test below also reports a zero area
        // and a NaN.
        double a = 0;
        for (int k = 1; k <= 4; ++k) {
            const auto [p, q] = side_of(e, k);
            a += bostra::cnodet.XNOD(p) * bostra::cnodet.YNOD(q) - bostra::cnodet.XNOD(q) * bostra::cnodet.YNOD(p);
        }
        if (!(a > 0)) out << "element " << e << " not counter-clockwise\n";
    }
    // Sides.
    const auto store = all_places();
    auto places = [&store](int old) {
        std::vector<Place> v;
        const auto range = store.equal_range(old);
        for (auto it = range.first; it != range.second; ++it) v.push_back(it->second);
        return v;
    };
    // The key is the vertex pair in rising order, so both directions of a side fall under one key.
    // The number of keys is thus the number of distinct sides, used again for the Euler
    // characteristic.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> by_vertices;
    for (int e = 1; e <= ne; ++e)
        for (int k = 1; k <= 4; ++k) {
            const auto [a, b] = side_of(e, k);
            by_vertices[{std::min(a, b), std::max(a, b)}].emplace_back(e, k);
        }
    for (int e = 1; e <= ne; ++e)
        for (int k = 1; k <= 4; ++k) {
            const auto [a, b] = side_of(e, k);
            // A positive entry is the element across the side, a negative one minus a boundary
            // number, and 0 was never filled in.
            const int f = nb(k, e);
            const auto& sharing = by_vertices[{std::min(a, b), std::max(a, b)}];
            if (f > 0) {
                bool back = false;
                // Two counter-clockwise elements run through their common side in opposite
                // directions, hence (b, a). One and the same side l must both name e and have
                // these vertices.
                for (int l = 1; l <= 4 && f <= ne; ++l)
                    if (nb(l, f) == e && side_of(f, l) == std::make_pair(b, a)) back = true;
                if (!back) out << "element " << e << " side " << k << ": " << f << " does not face it back\n";
                continue;
            }
            if (sharing.size() > 1) out << "element " << e << " side " << k << " is shared but has no neighbour\n";
            if (f == 0) {
                out << "element " << e << " side " << k << " undefined\n";
                continue;
            }
            // A boundary line of number -f holding both vertices.
            auto old_places = [&](int v) {
                std::vector<Place> all;
                // The region lists are searched by old numbers, so the new number v is first
                // turned back; a number outside the renumbering gives 0.
                const int o = v >= 1 && v < static_cast<int>(old_of.size()) ? old_of[static_cast<std::size_t>(v)] : 0;
                for (const Place& p : places(o)) all.push_back(p);
                // A merged vertex may touch the boundary only through the place of the node it was
                // merged with, so the partners' places count too.
                const auto range = partners.equal_range(o);
                for (auto it = range.first; it != range.second; ++it)
                    for (const Place& p : places(it->second)) all.push_back(p);
                return all;
            };
            const auto pa = old_places(a), pb = old_places(b);
            bool on = false;
            for (int l = 1; l <= bostra::cbcons.NBLINE && !on; ++l) {
                const auto& c = bostra::cbcons;
                // The boundary number of a line is stored negated, as in NEIGH, so it is compared
                // with f directly; only the message turns the sign.
                if (c.NBLN(l) != f) continue;
                // The bounds are inclusive, so the end points of a line belong to it.
                auto holds = [&c, l](const Place& p) {
                    return p.k == c.IBREG(l) && p.i >= c.IBMIN(l) && p.i <= c.IBMAX(l) && p.j >= c.JBMIN(l) && p.j <= c.JBMAX(l);
                };
                // One place of each vertex is enough, but both must lie on the same line l and
                // therefore in the same region.
                for (const Place& x : pa)
                    for (const Place& y : pb)
                        if (x.k == y.k && holds(x) && holds(y)) on = true;
            }
            if (!on) out << "element " << e << " side " << k << ": no line of boundary " << -f << " holds it\n";
        }
    // Euler characteristic.
    std::set<int> vertices;
    // Only positions 1 to 4 are counted; middle and interior nodes would spoil the sum. Four
    // elements in a 2 by 2 block give 9 - 12 + 4 = 1, eight around a square hole give 16 - 24 + 8
    // = 0.
    for (int e = 1; e <= ne; ++e)
        for (int k = 1; k <= 4; ++k) vertices.insert(bostra::celem.nick(k, e));
    const long chi = static_cast<long>(vertices.size()) - static_cast<long>(by_vertices.size()) + ne;
    if (chi != euler) out << "V - E + F = " << chi << ", not " << euler << "\n";
    return out.str();
}

// Compares the data base with a snapshot taken after the mesh was closed, when node numbers and
// neighbours are final. It expects an unrefined mesh: no families, and as many degrees of freedom
// as nodes.
std::string check_handed_over(const GeneratorSnapshot& closed) {
    std::ostringstream out;
    const auto& d = bostra::cdata;
    if (d.NRELEM != closed.ngelem || d.nrelin != closed.ngelem || d.NRNODE != closed.ngnod || d.nrdof != closed.ngnod ||
        d.NRFAM != 0)
        out << "counts " << d.NRELEM << " " << d.nrelin << " " << d.NRNODE << " " << d.nrdof << " " << d.NRFAM << "\n";
    const int ne = std::min(closed.ngelem, d.nrelin);
    for (int e = 1; e <= ne; ++e) {
        const auto& r = closed.rows[static_cast<std::size_t>(e - 1)];
        const auto& nb = closed.neigh[static_cast<std::size_t>(e - 1)];
        const bool quadr = closed.npel[static_cast<std::size_t>(e - 1)] == 9;
        for (int p = 1; p <= 9; ++p) {
            const int node = r[static_cast<std::size_t>(p - 1)];
            // A nickname is 100 times the node plus its order: node 7 gives 701 at a vertex and
            // 702 at the later positions of a nine-node element.
            int want = p <= 4 ? 100 * node + 1 : quadr && node != 0 ? 100 * node + 2 : 0;
            // A LINEAR side may take the middle node of a QUADR element across it.
            if (p > 4 && p < 9 && !quadr && want == 0 && bostra::celem.nick(p, e) != 0) {
                // Position p lies on side p - 4, which is index p - 5 here. On a boundary f is
                // negative, the loop does not run, and a node found there is reported.
                const int f = nb[static_cast<std::size_t>(p - 5)];
                bool found = false;
                for (int q = 5; q <= 8 && f > 0 && f <= d.nrelin; ++q)
                    found = found || bostra::celem.nick(q, f) == bostra::celem.nick(p, e);
                if (found) want = bostra::celem.nick(p, e);
            }
            if (bostra::celem.nick(p, e) != want)
                out << "element " << e << " position " << p << ": " << bostra::celem.nick(p, e) << " != " << want << "\n";
            // NICK0 is held against the same expected value as the row, but for the vertices only.
            if (p <= 4 && bostra::celem0.NICK0(p, e) != want)
                out << "element " << e << " NICK0 " << p << ": " << bostra::celem0.NICK0(p, e) << "\n";
        }
        for (int k = 1; k <= 4; ++k)
            if (bostra::cneig.NEIG(k, e) != nb[static_cast<std::size_t>(k - 1)])
                out << "element " << e << " NEIG " << k << ": " << bostra::cneig.NEIG(k, e) << " != "
                    << nb[static_cast<std::size_t>(k - 1)] << "\n";
    }
    for (int n = 1; n <= std::min(closed.ngnod, d.NRNODE); ++n)
        if (bostra::cnode.XNODE(1, n) != closed.x[static_cast<std::size_t>(n - 1)] ||
            bostra::cnode.XNODE(2, n) != closed.y[static_cast<std::size_t>(n - 1)])
            out << "node " << n << " not where the generator put it\n";
    return out.str();
}

}  // namespace test
