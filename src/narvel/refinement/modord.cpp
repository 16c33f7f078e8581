// modordt, modordq: an active element given new orders. Its geometry and solution are carried
// over, Dirichlet sides take the boundary data again, the mid-side nodes whose order changed and
// the middle node are re-created, and the elements across a changed side are brought up to date.
#include <array>
#include <complex>
#include <string>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using Pt = std::array<double, 3>;

constexpr int kSolCols = kMaxDofsQuad > kMaxDofsTri ? kMaxDofsQuad : kMaxDofsTri;
constexpr int kModordNodeCols = kSolCols;

bool active(int nel) {
    const Element& e = data_structure2D.ELEMS(nel);
    return e.kindrf == 0 && (e.type == "trian" || e.type == "quadr");
}

// The neighbour N across the changed side I of NEL, seen from N as its side J, whose side
// now has order P: N, or its sons (and grandsons) along that side, get the new order in their
// constrained entries and are brought up to date. Elements broken since are skipped: only
// active elements own values that the side feeds.
void update_across(bool tri, int NEL, int I, int N, int J, int P) {
    auto& ds = data_structure2D;
    const char* who = tri ? "modordt: " : "modordq: ";
    Element& n = ds.ELEMS(N);
    auto update = [](int nel) {
        if (!active(nel)) return;
        if (data_structure2D.ELEMS(nel).type == "trian")
            updatet(nel);
        else
            updateq(nel);
    };
    auto inconsistent = [&] {
        rt::fail_run({std::string(" ") + who + "INCONSISTENCY IN DATA STRUCTURE!",
                      rt::fmt::free("        Nel,i = ", NEL, I)});
    };
    if (n.type == "trian") {
        if (n.kindrf == 0) {
            updatet(N);
        } else if (n.kindrf == 4) {
            const int S1 = n.sons(J), S2 = n.sons(J % 3 + 1);
            ds.ELEMS(S1).nodes(3 + J) = -P;
            ds.ELEMS(S2).nodes(3 + J) = -P;
            update(S1);
            update(S2);
            update(n.sons(4));
        } else {
            inconsistent();
        }
    } else if (n.type == "quadr") {
        if (n.kindrf == 0) {
            updateq(N);
        } else if ((n.kindrf == 1 && (J == 2 || J == 4)) || (n.kindrf == 2 && (J == 1 || J == 3))) {
            const int S1 = n.sons(1), S2 = n.sons(2);
            ds.ELEMS(S1).nodes(4 + J) = -P;
            ds.ELEMS(S2).nodes(4 + J) = -P;
            update(S1);
            update(S2);
            // A son broken across: its son along side J.
            const int across = n.kindrf == 1 ? 2 : 1;
            const int G_index = n.kindrf == 1 ? (J == 4 ? 1 : 2) : (J == 1 ? 1 : 2);
            for (int S : {S1, S2}) {
                const Element& s = ds.ELEMS(S);
                if (s.kindrf == across) {
                    const int G = s.sons(G_index);
                    ds.ELEMS(G).nodes(4 + J) = -P;
                    update(G);
                } else if (s.kindrf != 0) {
                    rt::term_write(std::string(" ") + who + "INCONSISTENCY !!");
                    rt::halt_any(" modord: type a line to go on");
                }
            }
        } else {
            inconsistent();
        }
    } else {
        rt::fail_run(rt::fmt::free(std::string(who) + "ELEMS(neignel)%type = ", n.type.str()));
    }
}

void modord(int NEL, rt::fvec<const int> NORDNEW, bool tri) {
    auto& ds = data_structure2D;
    const char* name = tri ? "MODORDT" : "MODORDQ";
    // Only the quadrilateral's changes are traced.
    const gutil::Trace trace = tri ? gutil::Trace::when(name, false) : gutil::Trace(gutil::routine<"modordq">, "MODORDQ", NEL);
    const int nv = tri ? 3 : 4;
    const int no = nv + 1;
    const int MAXEQNS = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;
    if (trace) {
        trace.value("NEL", NEL);
        trace.array("NORDNEW", NORDNEW, 1, no);
    }

    // 1. The middle order. An element may carry a higher order than a change may ask for (the
    // initial mesh reaches the supported maxima); a change of one of its sides keeps it.
    std::array<int, 5> NORDOLD{};
    findap(NEL, rt::fvec<int>(NORDOLD.data(), 5));
    {
        const int mid = NORDNEW(no);
        const bool kept = mid == NORDOLD[static_cast<std::size_t>(no - 1)];
        int h = mid, v = 1;
        if (!tri) decode(mid, h, v);
        if (!kept && (h > kMaxOrderBreak || v > kMaxOrderBreak))
            rt::fail_run(tri ? " MODORDT: nordnew too large" : " MODORDQ: nordnew too large");
    }

    // 2. The side of each equal neighbour that faces the element.
    Element& el = ds.ELEMS(NEL);
    std::array<int, 4> NNSIDE{};
    for (int i = 1; i <= nv; ++i) {
        const int N = el.neig(i);
        if (N > 0) locate(NEL, ds.ELEMS(N).neig.data(), 4, NNSIDE[static_cast<std::size_t>(i - 1)]);
    }

    // 3. The old geometry and solution (node order).
    const rt::fvec<const int> nold(NORDOLD.data(), no);
    std::vector<double> xold(static_cast<std::size_t>(3 * kMaxGeometryDofs), 0.0), xnew = xold;
    const rt::fmat<double> XNODOLD(xold.data(), 3, kMaxGeometryDofs), XNODNEW(xnew.data(), 3, kMaxGeometryDofs);
    nodcor(NEL, XNODOLD);
    std::vector<zc> zold(static_cast<std::size_t>(MAXEQNS * kSolCols), zc{}), znew = zold;
    const rt::fmat<zc> ZDOFOLD(zold.data(), MAXEQNS, kSolCols), ZDOFNEW(znew.data(), MAXEQNS, kSolCols);
    refinement_services().solelmem(NEL, ZDOFOLD);
    if (tri)
        reordtem(nold, ZDOFOLD);
    else
        reordqem(nold, ZDOFOLD);
    std::array<int, 5> NAGOLD{};
    if (!tri) refinement_detail::geometry_offsets_quad(nold, rt::fvec<int>(NAGOLD.data(), 5));
    if (trace) {
        trace.array("NORDOLD", NORDOLD, 1, no);
        const int h = NORDOLD[4] / 10, v = NORDOLD[4] % 10;
        trace.matrix("XNODOLD", rt::fmat<const double>(xold.data(), 3), 1, 3, 1, NAGOLD[4] + (h - 1) * (v - 1));
    }

    // 4, 5. The new geometry and solution.
    inicor1(NEL, nold, NORDNEW, 3, rt::fmat<const double>(xold.data(), 3, kMaxGeometryDofs), XNODNEW);
    inidof1(NEL, nold, NORDNEW, MAXEQNS, rt::fmat<const zc>(zold.data(), MAXEQNS, kSolCols), ZDOFNEW);

    // 6. Offsets of the new vectors.
    std::array<int, 5> NA{}, NAG{};
    if (tri) {
        fdoflt(NORDNEW, rt::fvec<int>(NA.data(), 4));
        refinement_detail::geometry_offsets_tri(NORDNEW, rt::fvec<int>(NAG.data(), 5));
    } else {
        fdoflq(NORDNEW, rt::fvec<int>(NA.data(), 5));
        refinement_detail::geometry_offsets_quad(NORDNEW, rt::fvec<int>(NAG.data(), 5));
    }
    auto at = [](const std::array<int, 5>& a, int i) { return a[static_cast<std::size_t>(i - 1)]; };
    if (trace) {
        const int h = NORDNEW(5) / 10, v = NORDNEW(5) % 10;
        trace.matrix("XNODNEW", rt::fmat<const double>(xnew.data(), 3), 1, 3, 1, NAG[4] + (h - 1) * (v - 1));
    }

    // 7. Dirichlet sides the element owns take the boundary data.
    auto point = [&](int v) -> Pt { return {XNODNEW(1, v), XNODNEW(2, v), XNODNEW(3, v)}; };
    for (int i = 1; i <= nv; ++i) {
        const int nod = el.nodes(nv + i);
        if (nod <= 0 || ds.NODES(nod).bcond != 1 || NORDNEW(i) < 1) continue;
        dhpmedg(NORDNEW(i), point(i), point(i % nv + 1), rt::fmat<const double>(xnew.data() + 3 * at(NAG, i), 3),
                rt::fmat<zc>(znew.data() + static_cast<std::ptrdiff_t>(MAXEQNS) * at(NA, i), MAXEQNS));
    }

    // 8. The sides.
    std::vector<double> xa(static_cast<std::size_t>(3 * kModordNodeCols), 0.0);
    std::vector<zc> za(static_cast<std::size_t>(MAXEQNS * kModordNodeCols), zc{});
    const rt::fmat<double> XNODA(xa.data(), 3, kModordNodeCols);
    const rt::fmat<zc> ZDOFA(za.data(), MAXEQNS, kModordNodeCols);
    const rt::fmat<const double> cX(xnew.data(), 3, kMaxGeometryDofs);
    const rt::fmat<const zc> cZ(znew.data(), MAXEQNS, kSolCols);
    bool changed = false;
    for (int i = 1; i <= nv; ++i) {
        const int nod = el.nodes(nv + i);
        const int pold = NORDOLD[static_cast<std::size_t>(i - 1)], pnew = NORDNEW(i);
        if (pnew == pold) continue;
        if (nod < 0) {
            rt::fmt::Free o, n;
            o << (tri ? "        nordold = " : "nordold = ");
            n << (tri ? "        Nordnew = " : "Nordnew = ");
            for (int k = 1; k <= no; ++k) o << NORDOLD[static_cast<std::size_t>(k - 1)], n << NORDNEW(k);
            rt::fail_run({tri ? " modordt: WRONG INPUT DATA !!!" : " modordq: WRONG DATA ON INPUT TO MODORD !!!", o.str(), n.str()});
        }
        changed = true;
        int orient = 0;
        findord(NEL, i, orient);
        if (tri)
            cpdoft(NORDNEW, 3 + i, orient, cX, 3, cZ, MAXEQNS, XNODA, ZDOFA);
        else
            cpdofq(NORDNEW, 4 + i, orient, cX, 3, cZ, MAXEQNS, XNODA, ZDOFA);
        nodmod("msid", nod, pnew, rt::fmat<const double>(xa.data(), 3, kModordNodeCols),
               rt::fmat<const zc>(za.data(), MAXEQNS, kModordNodeCols));
        const int N = el.neig(i);
        if (N > 0) update_across(tri, NEL, i, N, NNSIDE[static_cast<std::size_t>(i - 1)], pnew);
    }

    // 9. The middle node.
    const int mid = nv == 3 ? 7 : 9;
    if (changed || NORDNEW(no) != NORDOLD[static_cast<std::size_t>(no - 1)]) {
        int NOD = el.nodes(mid);
        if (trace) {
            rt::term_write(rt::fmt::free("CALL NODMOD..."));
            int NDOFG = (NORDNEW(5) / 10 - 1) * (NORDNEW(5) % 10 - 1);
            trace.value("NOD", NOD);
            trace.array("NORDNEW", NORDNEW, 1, no);
            trace.array("NAG", NAG, 1, no);
            trace.value("NDOFG", NDOFG);
            if (NDOFG > 0) trace.matrix("XNODNEW", rt::fmat<const double>(xnew.data() + 3 * NAG[4], 3), 1, 3, 1, NDOFG);
        }
        nodmod(tri ? "mdlt" : "mdlq", NOD, NORDNEW(no), rt::fmat<const double>(xnew.data() + 3 * at(NAG, no), 3),
               rt::fmat<const zc>(znew.data() + static_cast<std::ptrdiff_t>(MAXEQNS) * at(NA, no), MAXEQNS));
    }
}

}  // namespace

void modordt(int NEL, rt::fvec<const int> NORDNEW) { modord(NEL, NORDNEW, true); }
void modordq(int NEL, rt::fvec<const int> NORDNEW) { modord(NEL, NORDNEW, false); }

}  // namespace narvel
