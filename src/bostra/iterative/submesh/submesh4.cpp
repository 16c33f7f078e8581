// The fourth pass of the subdomain generator. For every initial element it rebuilds the final
// quarts (the subdomains), checks that the side points along a side shared with a neighbouring
// initial element are 1-irregular with the neighbour's, numbers the corner nodes of the
// subdomains, lists the active boundary nodes of each side and, for every corner node, the
// subdomains around it with the activity words of their elements, and rewrites the element's
// record of the subdomain file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr std::string_view kSubm4Pause = " PAUSE - type go to continue, anything else ends the run";
constexpr int kSubm4Ia[5] = {0, 3, 4, 1, 2};  // IA: the side of the neighbour facing side s
// IN2(t, s): the start (t = 1) and end (t = 2) vertex of side s in increasing coordinate order.
constexpr int kSubm4In2[3][5] = {{0, 0, 0, 0, 0}, {0, 1, 2, 4, 1}, {0, 2, 3, 3, 4}};
// NEI2(t, s): the side across which the next quart along side s lies, at its start and end.
constexpr int kSubm4Nei2[3][5] = {{0, 0, 0, 0, 0}, {0, 4, 1, 4, 1}, {0, 2, 3, 2, 3}};

// Vertices and sides both run 1..4 counter-clockwise, side s going from vertex s to vertex s mod 4
// + 1. These helpers step round that cycle: from 1 they give 2, 4 and 3, from 4 they give 1, 3 and
// 2.
int kSubm4Next(int p) { return p % 4 + 1; }
int kSubm4Prev(int p) { return (p + 2) % 4 + 1; }
int kSubm4Opp(int p) { return (p + 1) % 4 + 1; }

void kSubm4Line(const std::string& s) { rt::units().write_line(rt::kTerminalOut, s); }

int kSubm4Row(int q) {
    int r = 0;
    findnoq(q, r);
    return r;
}

// The neighbours of quart Q, NB[1..8] (NB[0] unused).
std::array<int, 9> kSubm4Neighbours(int q) {
    // The view handed to neigbrq starts at nb[1], so side numbers index the array directly; nb[s +
    // 4] is nonzero only when the equal-size quart across side s is broken.
    std::array<int, 9> nb{};
    neigbrq(q, rt::fvec<int>(nb.data() + 1, 8));
    return nb;
}

// NB2(t) of quart X: its neighbour across side t (0 for no quart).
int kSubm4Nb2(int x, int t) { return x == 0 ? 0 : kSubm4Neighbours(x)[static_cast<std::size_t>(t)]; }

// A box addressed by vertex number: vertices 1 and 4 lie on the left edge, 1 and 2 on the lower
// edge.
struct Subm4Box {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int x(int v) const { return v == 1 || v == 4 ? x0 : x1; }
    int y(int v) const { return v <= 2 ? y0 : y1; }
};

Subm4Box kSubm4Box(Qcode code) {
    Subm4Box b;
    int s = 0;
    // Final quarts carry a negated code in IQUART, so the sign is dropped before decoding.
    decquart(kFrameLevels, code < 0 ? -code : code, b.x0, b.x1, b.y0, b.y1, s);
    return b;
}

// The most significant decimal digit of a quart code: the quart's place in its father.
int kSubm4Position(Qcode code) {
    while (code >= 10) code /= 10;
    // Code 321 gives 3 and the root's code 1 gives 1. The code must be positive: a negative one
    // skips the loop and comes back unchanged, so callers strip the sign first.
    return static_cast<int>(code);
}

// The 1-irregularity test of side s against the facing neighbour's side points LISTNODI.
void kSubm4Irregular(int s) {
    Csubm4& w = csubm4;
    // Both lists are increasing and start with the common point 0, so the walk starts at the
    // second entries. This also keeps 0 out of the marking, where a negated 0 could not be told
    // apart.
    int i = 2, j = 2;
    while (i <= w.NDB(s) && j <= w.NDBI) {
        const int a = w.LISTNODB(i, s), b = w.LISTNODI(j);
        if (a == b) {
            ++i, ++j;
        } else if (a > b) {
            if (j + 1 > w.NDBI || w.LISTNODI(j + 1) != a) {
                kSubm4Line(rt::fmt::free("SUBMESH4:1-IRR TEST FAILED...1"));
                rt::halt_go(kSubm4Pause);
                return;
            }
            // The neighbour has one extra point b before the common point a. With own points 0,
            // 524288 and facing points 0, 262144, 524288, the 262144 is negated and both walks
            // step past 524288.
            w.LISTNODI(j) = -b;
            i += 1, j += 2;
        } else {
            if (i + 1 > w.NDB(s) || w.LISTNODB(i + 1, s) != b) {
                kSubm4Line(rt::fmt::free("SUBMESH4:1-IRR TEST FAILED...2"));
                rt::halt_go(kSubm4Pause);
                return;
            }
            // The mirrored case: the own point a hangs in the middle of a facing side and is
            // stored negated as constrained. Because i advances by two, the point after it is a
            // common one and stays positive, so no two consecutive own points are marked.
            w.LISTNODB(i, s) = -a;
            i += 2, j += 1;
        }
    }
}

void kSubm4TraceSides(const gutil::Trace& t, std::string_view label, rt::fvec<const int> ND, rt::fmat<const int> L,
                      std::string_view name) {
    if (!t) return;
    kSubm4Line(rt::fmt::free(label));
    for (int s = 1; s <= 4; ++s) t.matrix(name, L, 1, ND(s), s, s);
}

// Steps of one initial element, after its quarts are rebuilt.

// NELSQRT and LISTSUB: the subdomain of every element and the quart of every subdomain.
void kSubm4Subdomains(int NELINIT) {
    Csubm4& w = csubm4;
    Csubwk& k = csubwk;
    const int nq = datasq.NRELEMQ;
    // The subdomain index m runs over arrays of kMaxRecSubdomains entries, so the count is checked
    // before anything is stored.
    if (nq > kMaxRecSubdomains)
        rt::fail_run(rt::fmt::free("SUBMESH4: INITIAL ELEMENT", NELINIT, " HAS", nq, " SUBDOMAINS, MORE THAN",
                                   kMaxRecSubdomains, " - STOP"));
    // Tree order defines the subdomain index m for the rest of the pass. The loop asks for exactly
    // nq quarts because nelconq stops the run when called after the last one.
    int q = 0;
    for (int m = 1; m <= nq; ++m) {
        q = nelconq(q);
        w.LISTSUB(m) = q;
        const int r = kSubm4Row(q);
        // The mark of a final quart has done its work here; later steps such as kSubm4Activity
        // hand the code on to actsides4, which needs it positive.
        if (k.IQUART(r) < 0) k.IQUART(r) = -k.IQUART(r);
    }
    for (int e = 1; e <= k.NRELEMI; ++e) {
        // The first quart whose box holds both the lower-left and the upper-right corner of the
        // element takes it. An element larger than its quart fits in no box, stays at 0 and stops
        // the run below, so later steps can use NELSQRT as an index unchecked.
        w.NELSQRT(e) = 0;
        for (int m = 1; m <= nq && w.NELSQRT(e) == 0; ++m) {
            const Subm4Box b = kSubm4Box(k.IQUART(kSubm4Row(w.LISTSUB(m))));
            if (k.IXY(1, 1, 1, e) >= b.x0 && k.IXY(1, 2, 2, e) <= b.x1 && k.IXY(2, 1, 1, e) >= b.y0 &&
                k.IXY(2, 2, 2, e) <= b.y1)
                w.NELSQRT(e) = m;
        }
        if (w.NELSQRT(e) == 0)
            rt::fail_run(rt::fmt::free("SUBMESH4: ELEMENT", k.NELI(e), " OF INITIAL ELEMENT", NELINIT,
                                       " LIES IN NO SUBDOMAIN - CHOOSE K2 = 1 - STOP"));
    }
}

// The active boundary nodes of each side (LISTNOD1); a quart vertex at a constrained side point
// takes the node of the quart next to it along the side.
void kSubm4BoundaryNodes(int NELINIT, const gutil::Trace& t) {
    Csubm4& w = csubm4;
    Subrec& R = w.rec;
    // The record being built is reused for each initial element, and a 0 here means "no active
    // node at this point" for the squeeze at the end.
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= kMaxSidePoints; ++k) R.LISTNOD1(k, s) = 0;
    if (t) kSubm4Line(rt::fmt::free("REMOVE CONSTRAINED NODES ON BOUNDARY..."));
    for (int m = 1; m <= datasq.NRELEMQ; ++m) {
        const int Q = w.LISTSUB(m), row = kSubm4Row(Q);
        const auto nb = kSubm4Neighbours(Q);
        const Subm4Box b = kSubm4Box(csubwk.IQUART(row));
        for (int s = 1; s <= 4; ++s) {
            // Only a side without a neighbouring quart lies on the boundary of the initial
            // element.
            if (nb[static_cast<std::size_t>(s)] != 0) continue;
            for (int tt = 1; tt <= 2; ++tt) {
                const int v = kSubm4In2[tt][s];
                // Sides 1 and 3 run along x and sides 2 and 4 along y, so the position on the side
                // is an x or a y coordinate of the box.
                const int coor = s == 1 || s == 3 ? (tt == 1 ? b.x0 : b.x1) : (tt == 1 ? b.y0 : b.y1);
                int k = 0;
                // Constrained points are stored negated, hence the comparison by absolute value;
                // the sign is examined only after the point is found.
                for (int i = 1; i <= w.NDB(s) && k == 0; ++i)
                    if (std::abs(w.LISTNODB(i, s)) == coor) k = i;
                if (k == 0) {
                    std::string list = rt::fmt::free("LISTNODB=");
                    for (int i = 1; i <= w.NDB(s); ++i) list += rt::fmt::free(w.LISTNODB(i, s));
                    kSubm4Line(rt::fmt::free(tt == 1 ? "SUBMESH4: UNEXPECTED NODE...1" : "SUBMESH4: UNEXPECTED NODE...2"));
                    kSubm4Line(rt::fmt::free("NELINIT=", NELINIT));
                    kSubm4Line(rt::fmt::free("IS,ICOOR=", s, coor));
                    kSubm4Line(list);
                    rt::halt_go(kSubm4Pause);
                    continue;
                }
                if (w.LISTNODB(k, s) < 0) {
                    const int other = nb[static_cast<std::size_t>(kSubm4Nei2[tt][s])];
                    if (other == 0) continue;
                    const int was = w.NODSUB(v, row);
                    // The vertex takes the same-numbered vertex of the next quart, which is the
                    // far end of the facing bigger side. With two equal quarts meeting at a
                    // constrained 262144 on side 1, the left one's vertex 2 takes the node at
                    // 524288 and the right one's vertex 1 the node at 0. The two quarts then
                    // disagree about the node at their meeting point, which actsides4 uses to
                    // recognise it.
                    w.NODSUB(v, row) = w.NODSUB(v, kSubm4Row(other));
                    if (t) {
                        kSubm4Line(rt::fmt::free(tt == 1 ? "FIRST NODE..." : "SECOND NODE..."));
                        t.value("ISUB", m).value("NODOLD", was).value("NODNEW", w.NODSUB(v, row));
                    }
                } else {
                    R.LISTNOD1(k, s) = w.NODSUB(v, row);
                }
            }
        }
    }
    // Squeezes out the zeros left at constrained points. Working in place is sound because n never
    // passes k.
    for (int s = 1; s <= 4; ++s) {
        int n = 0;
        for (int k = 1; k <= w.NDB(s); ++k)
            if (R.LISTNOD1(k, s) != 0) R.LISTNOD1(++n, s) = R.LISTNOD1(k, s);
        for (int k = n + 1; k <= w.NDB(s); ++k) R.LISTNOD1(k, s) = 0;
        R.ND1(s) = n;
    }
    kSubm4TraceSides(t, "LISTS OF ACTIVE BOUNDARY NODES:", R.ND1.view(), R.LISTNOD1.view(), "LISTNOD1");
}

// IFBOUND, the element runs of the subdomains and the subdomains around every node.
void kSubm4Lists() {
    Csubm4& w = csubm4;
    Subrec& R = w.rec;
    const int nq = datasq.NRELEMQ, ne = csubwk.NRELEMI;
    R.NODTOT = w.NODTOT;
    for (int n = 1; n <= w.NODTOT; ++n) R.IFBOUND(n) = 0;
    // An inner node of a side gets its place in the active list and the side number: the third
    // active node of side 2 gets 32. Since k starts at 2 these codes are at least 21 and cannot be
    // confused with the corner codes 1 to 4.
    for (int s = 1; s <= 4; ++s)
        for (int k = 2; k <= R.ND1(s) - 1; ++k) R.IFBOUND(R.LISTNOD1(k, s)) = 10 * k + s;
    const auto corner = [&](int n, int code) {
        if (n >= 1 && n <= w.NODTOT) R.IFBOUND(n) = code;
    };
    // Sides 3 and 4 are listed in increasing coordinate order, not round the element, so side 3
    // starts at vertex 4 and vertex 3 is taken as the last node of side 2.
    if (R.ND1(1) >= 1) corner(R.LISTNOD1(1, 1), 1);
    if (R.ND1(2) >= 1) corner(R.LISTNOD1(1, 2), 2);
    if (R.ND1(3) >= 1) corner(R.LISTNOD1(1, 3), 4);
    if (R.ND1(2) >= 1) corner(R.LISTNOD1(R.ND1(2), 2), 3);

    R.NRSUBT = nq;
    for (int m = 1; m <= nq; ++m) R.NRELSUB(m) = 0;
    for (int e = 1; e <= ne; ++e) R.NRELSUB(w.NELSQRT(e)) += 1;
    // Each run starts where the previous one ends: subdomains with 3, 2 and 4 elements start at 1,
    // 4 and 6. LELSUB is filled with positions in NELI for now; kSubm4Activity turns them into
    // element numbers.
    for (int m = 1; m <= nq; ++m) R.IPELSUB(m) = m == 1 ? 1 : R.IPELSUB(m - 1) + R.NRELSUB(m - 1);
    std::vector<int> fill(static_cast<std::size_t>(nq) + 1, 0);
    for (int e = 1; e <= ne; ++e) {
        const int m = w.NELSQRT(e);
        R.LELSUB(R.IPELSUB(m) + fill[static_cast<std::size_t>(m)]++) = e;
    }
    R.NRELEMI = ne;

    // The same count, start and fill scheme for the subdomains round each node. It reads NODSUB
    // after the boundary vertices were redirected, and NODTOT is not lowered, so a node that no
    // vertex refers to any more keeps an empty run. The runs hold 4*nq entries together, at most
    // 2000, the size of LSUBNOD.
    for (int n = 1; n <= w.NODTOT; ++n) R.NRSUBNOD(n) = 0;
    for (int m = 1; m <= nq; ++m)
        for (int j = 1; j <= 4; ++j) R.NRSUBNOD(w.NODSUB(j, kSubm4Row(w.LISTSUB(m)))) += 1;
    for (int n = 1; n <= w.NODTOT; ++n) R.IPSUBNOD(n) = n == 1 ? 1 : R.IPSUBNOD(n - 1) + R.NRSUBNOD(n - 1);
    std::vector<int> at(static_cast<std::size_t>(w.NODTOT) + 1, 0);
    for (int m = 1; m <= nq; ++m)
        for (int j = 1; j <= 4; ++j) {
            const int n = w.NODSUB(j, kSubm4Row(w.LISTSUB(m)));
            R.LSUBNOD(R.IPSUBNOD(n) + at[static_cast<std::size_t>(n)]++) = m;
        }
}

// The activity words of every patch, the own subdomains' codes and corner nodes.
void kSubm4Activity(const gutil::Trace& t) {
    Csubm4& w = csubm4;
    Csubwk& k = csubwk;
    Subrec& R = w.rec;
    const int nq = datasq.NRELEMQ;
    R.NRELEMQ = nq;
    // The words are built by addition below and so must start at 0.
    for (int e = 1; e <= R.NRELEMI; ++e) R.IACTPK(e) = 0;
    for (int m = 1; m <= nq; ++m)
        for (int j = 1; j <= 4; ++j) R.NODGLOB(j, m) = 0;
    const rt::farr4<const int> IXY(k.IXY.a.data(), 2, 2, 2, kMaxSideElems);
    if (t) kSubm4Line(rt::fmt::free("TEST  A C T I V E NODES OF ELEMENTS"));
    for (int n = 1; n <= w.NODTOT; ++n) {
        for (int i = 0; i < R.NRSUBNOD(n); ++i) {
            const int pos = R.IPSUBNOD(n) + i;
            const int m = R.LSUBNOD(pos), Q = w.LISTSUB(m), row = kSubm4Row(Q);
            int INOD0 = 0;
            for (int j = 1; j <= 4 && INOD0 == 0; ++j)
                if (w.NODSUB(j, row) == n) INOD0 = j;
            const Qcode code = k.IQUART(row);
            std::array<int, 4> IACT{};
            actsides4(Q, code, INOD0, w.NODSUB.view(), rt::fvec<int>(IACT.data(), 4));
            // A code beyond 32 bits does not fit its slot; nothing reads it.
            R.ICODSUB(m) = code <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(code) : 0;
            // Read straight after actsides4, since the next call overwrites cactside4. P = 3 with
            // A1 = 1 and A2 = 0 gives 310; the unbroken root gives 0.
            R.ISIDSUB(m) = 100 * cactside4.P + 10 * cactside4.A1 + cactside4.A2;
            // The sign marks a local node number that has no global number yet.
            R.NODGLOB(INOD0, m) = -n;
            const Subm4Box b = kSubm4Box(code);
            for (int e = R.IPELSUB(m); e < R.IPELSUB(m) + R.NRELSUB(m); ++e) {
                std::array<int, 4> IACTEL{};
                actnodes(R.LELSUB(e), k.NELI.view(), IXY, b.x0, b.x1, b.y0, b.y1, rt::fvec<const int>(IACT.data(), 4),
                         INOD0, rt::fvec<int>(IACTEL.data(), 4));
                // Each corner INOD0 owns four bits of the word, one per element vertex. For INOD0
                // = 2 with vertices 2 and 3 active, the sum 2 + 4 = 6 is shifted by four bits and
                // adds 96. Addition acts as a bitwise or as long as each corner is handled once.
                R.IACTPK(e) += (1 << (4 * (INOD0 - 1))) * (IACTEL[0] + 2 * IACTEL[1] + 4 * IACTEL[2] + 8 * IACTEL[3]);
                if (t) {
                    std::string line = " " + rt::fmt::A("nel,iac=", 8) + rt::fmt::I(k.NELI(R.LELSUB(e)), 4);
                    for (int v = 0; v < 4; ++v) line += rt::fmt::I(IACTEL[static_cast<std::size_t>(v)], 2);
                    kSubm4Line(line);
                }
            }
            // The plain index m has been used by now; the entry becomes index and corner together,
            // so subdomain 12 at its vertex 3 is stored as 123.
            R.LSUBNOD(pos) = 10 * m + INOD0;
        }
    }
    // This has to wait until the loop is done, because actnodes takes positions in NELI and IXY,
    // not element numbers.
    for (int e = 1; e <= R.NRELEMI; ++e) R.LELSUB(e) = k.NELI(R.LELSUB(e));
}

void kSubm4Element(int NELINIT, int K2, int L2, int IUNIT) {
    Csubm4& w = csubm4;
    Csubwk& k = csubwk;
    Subrec& R = w.rec;
    const gutil::Trace t(gutil::routine<"submesh4">, "SUBMESH4");
    subrec_read(IUNIT, NELINIT, R.ND0.view(), R.LISTNOD0.view());
    // Rebuilds the quart tree, IQUART, NELI and IXY for this element, refusing the breaks at
    // forbidden points. The new side lists only land in work space; the record keeps the lists
    // just read.
    quarter_element(NELINIT, K2, L2, k.ND0NEW.view(), k.LISTNEW.view(), R.ND0.data(), R.LISTNOD0.view(), gutil::routine<"submesh4">,
                    "SUBMESH4");
    kSubm4Subdomains(NELINIT);

    kSubm4TraceSides(t, "BEFORE REMOVING FORBIDDEN NODES...", R.ND0.view(), R.LISTNOD0.view(), "LISTNOD0");
    for (int s = 1; s <= 4; ++s) {
        int n = 0;
        // Forbidden points are negative, and the test is >= 0 so that the starting point 0 stays.
        // The result goes to LISTNODB, leaving LISTNOD0 unmarked by constraints for the neighbours
        // that read it from the record.
        for (int i = 1; i <= R.ND0(s); ++i)
            if (R.LISTNOD0(i, s) >= 0) w.LISTNODB(++n, s) = R.LISTNOD0(i, s);
        w.NDB(s) = n;
    }
    kSubm4TraceSides(t, "AFTER REMOVING FORBIDDEN NODES...", w.NDB.view(), w.LISTNODB.view(), "LISTNODB");
    for (int s = 1; s <= 4; ++s) {
        const int NEIG = cneig.NEIG(s, NELINIT);
        if (NEIG <= 0) continue;
        subrec_read(IUNIT, NEIG, k.ND0OLD.view(), k.LISTOLD.view());
        const int ia = kSubm4Ia[s];
        w.NDBI = 0;
        for (int i = 1; i <= k.ND0OLD(ia); ++i)
            if (k.LISTOLD(i, ia) >= 0) w.LISTNODI(++w.NDBI) = k.LISTOLD(i, ia);
        kSubm4Irregular(s);
    }
    kSubm4TraceSides(t, "AFTER MARKING CONSTRAINED NODES...", w.NDB.view(), w.LISTNODB.view(), "LISTNODB");

    // The next steps depend on their order: nodes are numbered, boundary vertices redirected in
    // NODSUB, runs counted from the redirected numbers, and activity words computed from those
    // runs.
    estabnodes(w.NODSUB.view(), w.NODTOT, kMaxRecNodes, datasq.NRELEMQ, k.IQUART.view());
    if (w.NODTOT > kMaxRecNodes) {
        kSubm4Line(rt::fmt::free("SUBMESH4: NODTOT TOO BIG..."));
        rt::fail_run(rt::fmt::free("INITIAL ELEMENT", NELINIT, " HAS", w.NODTOT, " CORNER NODES, MORE THAN",
                                   kMaxRecNodes, " - STOP"));
    }
    kSubm4BoundaryNodes(NELINIT, t);
    kSubm4Lists();
    kSubm4Activity(t);
    const int ISUM = subrec_put(IUNIT, NELINIT, R);
    // The record is already written at this point; answering go accepts it as it is.
    if (ISUM > kMaxRecItems) {
        kSubm4Line(rt::fmt::free("SUBMESH4: ISUM TOO BIG - NELINIT,ISUM", NELINIT, ISUM));
        rt::halt_go(kSubm4Pause);
    }
}

}  // namespace

void submesh4(int K2, int L2, int IUNIT) {
    if (K2 < 1 || L2 < 1) rt::fail_run(rt::fmt::free("SUBMESH4: K2 AND L2 MUST BE AT LEAST 1, K2,L2=", K2, L2));
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) kSubm4Element(NELINIT, K2, L2, IUNIT);
}

void estabnodes(rt::fmat<int> NODSUB, int& NODTOT, int MAXNOD, int NRELEMQ, rt::fvec<const Qcode> IQUART) {
    for (int r = 1; r <= MAXNOD; ++r)
        for (int j = 1; j <= 4; ++j) NODSUB(j, r) = 0;
    const gutil::Trace t(gutil::routine<"estabnodes">, "ESTABNOD");
    if (t) kSubm4Line(rt::fmt::free("ESTABNODE:    ISUB, nod1,...,nod4"));
    NODTOT = 0;
    // An unbroken root has no place in a father, on which the general case below rests, so its
    // vertices are numbered directly.
    if (NRELEMQ == 1) {
        for (int j = 1; j <= 4; ++j) NODSUB(j, 1) = j;
        NODTOT = 4;
        if (t) kSubm4Line(rt::fmt::free(1, 1, 2, 3, 4));
        return;
    }
    struct Slot {
        int q, v;
    };
    int q = 0;
    for (int m = 1; m <= NRELEMQ; ++m) {
        q = nelconq(q);
        const int row = kSubm4Row(q);
        const Qcode code = IQUART(row);
        // P is the son's place in its father and also the vertex it shares with the father's
        // corner. O is then the father's centre, and N and R are the middles of two father sides,
        // the only vertices that can hang. For the upper-right son P = 3, N = 4, R = 2 and O = 1.
        const int P = kSubm4Position(code < 0 ? -code : code);
        const int N = kSubm4Next(P), R = kSubm4Prev(P), O = kSubm4Opp(P);
        const auto nbv = kSubm4Neighbours(q);
        const auto NB = [&](int s) { return nbv[static_cast<std::size_t>(s)]; };
        // The vertex V of the quart and its candidate slots.
        const auto assign = [&](int V, const std::vector<Slot>& cand) {
            // The vertex takes the largest number found in its own slot or in a candidate slot.
            // Only when all are 0 does it get a new one, which is also written to the candidates
            // so that quarts visited later find it.
            int val = NODSUB(V, row);
            for (const Slot& c : cand)
                if (c.q != 0) val = std::max(val, NODSUB(c.v, kSubm4Row(c.q)));
            if (val == 0) {
                val = ++NODTOT;
                for (const Slot& c : cand)
                    if (c.q != 0 && kSubm4Row(c.q) <= MAXNOD) NODSUB(c.v, kSubm4Row(c.q)) = val;
            }
            NODSUB(V, row) = val;
        };
        // Both sons of a broken neighbour appear. For P = 1 with a broken left neighbour, the
        // lower son's vertex 2 lies on this corner, while the upper son's vertex 2 hangs at the
        // middle of the left side and takes this corner's node as the far end.
        std::vector<Slot> c{{NB(R), N}, {NB(R + 4), N}, {NB(P), R}, {NB(P + 4), R}};
        // If the quart across side O has the same neighbour across side R as this one, that
        // neighbour is bigger and spans both. The vertex between the two hangs, and the other
        // quart's copy of it takes the node of this corner P.
        if (NB(O + 4) == 0 && NB(R) != 0 && NB(R + 4) == 0 && kSubm4Nb2(NB(O), R) == NB(R)) c.push_back({NB(O), P});
        if (NB(N + 4) == 0 && NB(P) != 0 && NB(P + 4) == 0 && kSubm4Nb2(NB(N), P) == NB(P)) c.push_back({NB(N), P});
        assign(P, c);

        // Vertex V at the middle of the father's side: A the quart's side along the father's
        // side, B its inner side through V.
        const auto middle = [&](int V, int A, int B) {
            // One slot serves two sizes: vertex O of an equal neighbour coincides with V, while
            // vertex O of a bigger one is the far end of its side, which is the node a hanging V
            // must take.
            std::vector<Slot> cm{{NB(A), O}, {NB(A + 4), O}};
            if (NB(B + 4) == 0) {
                // When V hangs, the brother's vertex V is the far end itself; otherwise the
                // brother's vertex P coincides with V.
                cm.push_back({NB(B), NB(A) != 0 && kSubm4Nb2(NB(B), A) == NB(A) ? V : P});
            } else {
                cm.push_back({NB(B + 4), P});
                cm.push_back({NB(B), P});
            }
            assign(V, cm);
        };
        middle(N, P, N);
        middle(R, R, O);

        // The father's centre cannot hang, since all four brothers meet there, so only coinciding
        // vertices and the sons' hanging ones that resolve to it are candidates.
        assign(O, {{NB(N), R}, {NB(N + 4), R}, {NB(O), N}, {NB(O + 4), N}});
    }
    if (t) {
        q = 0;
        for (int m = 1; m <= NRELEMQ; ++m) {
            q = nelconq(q);
            const int row = kSubm4Row(q);
            kSubm4Line(rt::fmt::free(m, NODSUB(1, row), NODSUB(2, row), NODSUB(3, row), NODSUB(4, row)));
        }
    }
}

void actsides4(int ISUB, Qcode ICODE, int INOD0, rt::fmat<const int> NODSUB, rt::fvec<int> IACT) {
    Cactside4& c = cactside4;
    for (int j = 1; j <= 4; ++j) IACT(j) = 0;
    const gutil::Trace t(gutil::routine<"actsides4">, "ACTSIDES");
    c.P = c.A1 = c.A2 = 0;
    // The root has no position digit, so P and both flags stay 0 for it.
    if (ICODE != 1) {
        const int P = kSubm4Position(ICODE);
        const int N = kSubm4Next(P), R = kSubm4Prev(P), O = kSubm4Opp(P);
        const auto nbv = kSubm4Neighbours(ISUB);
        const auto NB = [&](int s) { return nbv[static_cast<std::size_t>(s)]; };
        const int row = kSubm4Row(ISUB);
        c.P = P;
        // On the boundary there is no quart to compare, so hanging is read from the node numbers:
        // this quart and its brother hold different nodes at their meeting point only after
        // kSubm4BoundaryNodes redirected them. Inside, the vertex hangs when both have the same
        // bigger neighbour.
        if (NB(P) == 0)
            c.A1 = NB(N + 4) == 0 && NB(N) != 0 && NODSUB(N, row) != NODSUB(P, kSubm4Row(NB(N))) ? 1 : 0;
        else
            c.A1 = NB(P + 4) == 0 && NB(N + 4) == 0 && kSubm4Nb2(NB(N), P) == NB(P) ? 1 : 0;
        if (NB(R) == 0)
            c.A2 = NB(O + 4) == 0 && NB(O) != 0 && NODSUB(R, row) != NODSUB(P, kSubm4Row(NB(O))) ? 1 : 0;
        else
            c.A2 = NB(R + 4) == 0 && NB(O + 4) == 0 && kSubm4Nb2(NB(O), R) == NB(R) ? 1 : 0;
        // A hanging vertex lies midway along a bigger side that starts at P, hence inside the
        // patch round P, and counts as active there.
        if (INOD0 == P) {
            if (c.A1 == 1) IACT(N) = 1;
            if (c.A2 == 1) IACT(R) = 1;
        }
    }
    IACT(INOD0) = 1;
    if (t) {
        t.value("ISUB", ISUB).value("INOD0", INOD0).value("P", c.P).value("A1", c.A1).value("A2", c.A2);
        t.array("IACT", IACT, 1, 4);
    }
}

void actnodes(int IEL, rt::fvec<const int> NELI, rt::farr4<const int> IXY, int IXMIN, int IXMAX, int IYMIN, int IYMAX,
              rt::fvec<const int> IACT, int INOD0, rt::fvec<int> IACTEL) {
    const gutil::Trace t(gutil::routine<"actnodes">, "ACTNODES");
    const int NEL = NELI(IEL);
    // Grid positions (1 or 3) of the four vertices, and the vertex at a grid position.
    constexpr int gi[5] = {0, 1, 3, 3, 1}, gj[5] = {0, 1, 1, 3, 3};
    const auto vertex_at = [](int i, int j) { return i == 1 ? (j == 1 ? 1 : 4) : (j == 1 ? 2 : 3); };
    std::array<int, 5> cx{}, cy{};
    for (int v = 1; v <= 4; ++v) {
        const int i = gi[v] == 1 ? 1 : 2, j = gj[v] == 1 ? 1 : 2;
        cx[static_cast<std::size_t>(v)] = IXY(1, i, j, IEL);
        cy[static_cast<std::size_t>(v)] = IXY(2, i, j, IEL);
    }
    int row = 0;
    findno(NEL, row);
    std::array<int, 10> node{}, order{};
    bool constrained = false;
    for (int k = 1; k <= 9; ++k) {
        gutil::decode(celem.nick(k, row), node[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(k)]);
        if (order[static_cast<std::size_t>(k)] < 0) constrained = true;
    }
    if (constrained) {
        std::vector<int> h;
        // A negative order marks a constrained node. Vertices are collected in the order 1, 2, 4,
        // 3, so an adjacent pair can appear in either rotation, which the two tests below cover.
        // The pair's outer neighbours are the kept ends: vertices 1 and 2 hanging give J = {4, 3}.
        for (int v : {1, 2, 4, 3})
            if (order[static_cast<std::size_t>(v)] < 0) h.push_back(v);
        std::vector<int> J;
        if (h.size() >= 2 && h[1] == kSubm4Next(h[0])) {
            J = {kSubm4Prev(h[0]), kSubm4Next(h[1])};
        } else if (h.size() >= 2 && h[0] == kSubm4Next(h[1])) {
            J = {kSubm4Next(h[0]), kSubm4Prev(h[1])};
        } else if (!h.empty()) {
            const int hv = h[0];
            std::array<int, 8> neig{};
            neigbr(NEL, rt::fvec<int>(neig.data(), 8));
            const int E = neig[static_cast<std::size_t>(hv - 1)];
            // With no adjacent pair, one kept end is chosen next to the first hanging vertex. For
            // hv = 1 it is vertex 2 if the neighbour across side 1 has the same node at its vertex
            // 3, and vertex 4 otherwise.
            int keep = kSubm4Next(hv);
            if (E <= 0) {
                keep = kSubm4Prev(hv);
            } else {
                int erow = 0;
                findno(E, erow);
                if (celem.nick(kSubm4Prev(hv), erow) < 1 ||
                    celem.nick(kSubm4Opp(hv), erow) / 100 != node[static_cast<std::size_t>(kSubm4Next(hv))])
                    keep = kSubm4Prev(hv);
            }
            J = {keep};
        }
        // A hanging corner V moves away from the kept end J along coordinate C to the far end of
        // the bigger side.
        const auto move = [&](std::array<int, 5>& C, int V, int j, std::string_view label, std::string_view name) {
            if (order[static_cast<std::size_t>(V)] >= 1) return;
            auto& c = C[static_cast<std::size_t>(V)];
            if (t) kSubm4Line(rt::fmt::free(label));
            t.value("IVERT", V).value(name, c);
            // The distance from the kept end doubles: with the kept end at 0, a hanging corner at
            // 131072 moves to 262144. Corners of order 1 or more have returned above.
            c = C[static_cast<std::size_t>(j)] + 2 * (c - C[static_cast<std::size_t>(j)]);
            if (t) kSubm4Line(rt::fmt::free("AFTER..."));
            t.value(name, c);
        };
        // From each kept end the two adjacent corners are tried, 4 - g swapping grid positions 1
        // and 3; the corner on the same vertical line moves in y, the one on the same horizontal
        // line in x.
        for (int j : J) {
            move(cy, vertex_at(gi[j], 4 - gj[j]), j, "BEFORE...PERP Y", "IY");
            move(cx, vertex_at(4 - gi[j], gj[j]), j, "BEFORE...PERP X", "IX");
        }
    }
    const Subm4Box b{IXMIN, IXMAX, IYMIN, IYMAX};
    for (int v = 1; v <= 4; ++v) {
        IACTEL(v) = 0;
        // A vertex is inside the patch when it is less than one box size away from an active
        // corner in both directions. In a box from 0 to 262144 with corner 1 active, a vertex at x
        // = 131072 passes and one at x = 262144 does not. Moved corners may lie outside the box,
        // hence the absolute values.
        for (int c = 1; c <= 4; ++c)
            if (IACT(c) == 1 && std::abs(cx[static_cast<std::size_t>(v)] - b.x(c)) < IXMAX - IXMIN &&
                std::abs(cy[static_cast<std::size_t>(v)] - b.y(c)) < IYMAX - IYMIN)
                IACTEL(v) = 1;
    }
    // An unmoved vertex INOD0 of an element inside the box passes the test anyway; this keeps it
    // active when the move above took it a full box size away.
    IACTEL(INOD0) = 1;
}

}  // namespace bostra
