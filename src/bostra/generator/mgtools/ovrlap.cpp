// ovrlap: the merge of coincident generator nodes, so that blocks generated apart share the
// nodes of their common lines.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "bostra/display/window/menu.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Positions of the row of element E in use.
int ovrlap_positions(int E) {
    const int n = ccon2.NPEL(E);
    return n < 0 ? 0 : (n > 9 ? 9 : n);
}

}  // namespace

void ovrlap() {
    auto& w = locals;
    const int n = ccon.NGNOD;
    if (n > kMaxSortRows) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxSortRows, 6) + " NODES MAY BE MERGED ***");
        ffld::sstop(0, "OVRLAP");
    }
    for (int r = 1; r <= n; ++r) {
        w.XYSORT(1, r) = r;
        w.XYSORT(2, r) = cnodet.XNOD(r);
        w.XYSORT(3, r) = cnodet.YNOD(r);
    }
    sort(w.XYSORT.view(), 3, 2, n);
    w.NMATCH = 0;
    // Row s follows row r within the tolerance in x from r + 1 up to the first row beyond it;
    // the rows of that window are kept ordered by y, so that only the rows near r in y are
    // looked at. Their matches are taken in the order of the rows.
    const double tol = static_cast<double>(1.0E-6F);
    std::multimap<double, int> window;
    int last = 0;  // the last row in the window
    std::vector<int> hits;
    for (int r = 1; r <= n; ++r) {
        // Row r leaves the window: only rows after it are compared with it.
        if (r <= last) {
            auto range = window.equal_range(w.XYSORT(3, r));
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == r) {
                    window.erase(it);
                    break;
                }
        } else {
            last = r;
        }
        const double xr = w.XYSORT(2, r), yr = w.XYSORT(3, r);
        while (last < n && std::fabs(w.XYSORT(2, last + 1) - xr) <= tol) {
            ++last;
            window.emplace(w.XYSORT(3, last), last);
        }
        if (w.XYSORT(1, r) == 0.0) continue;
        hits.clear();
        for (auto it = window.lower_bound(yr - 2 * tol); it != window.end() && it->first <= yr + 2 * tol; ++it)
            if (std::fabs(it->first - yr) <= tol) hits.push_back(it->second);
        std::sort(hits.begin(), hits.end());
        for (int s : hits) {
            ++w.NMATCH;
            w.MATCH(1, w.NMATCH) = static_cast<int>(w.XYSORT(1, s));
            w.MATCH(2, w.NMATCH) = static_cast<int>(w.XYSORT(1, r));
            w.XYSORT(1, s) = 0.0;
            rt::term_write(rt::fmt::free("MATCHING NODE NUMBERS : ", w.MATCH(1, w.NMATCH), w.MATCH(2, w.NMATCH)));
        }
    }
    if (w.NMATCH == 0) return;
    // Each node is merged away at most once; a merge recorded for a row merged away earlier
    // names node 0 and changes no row.
    std::vector<int> into(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 1; m <= w.NMATCH; ++m) {
        const int away = w.MATCH(1, m);
        if (away >= 1 && away <= n && into[static_cast<std::size_t>(away)] == 0)
            into[static_cast<std::size_t>(away)] = w.MATCH(2, m);
    }
    for (int e = 1; e <= ccon.NGELEM; ++e) {
        bool changed = false;
        for (int p = 1; p <= ovrlap_positions(e); ++p) {
            const int v = celem.nick(p, e);
            if (v < 1 || v > n || into[static_cast<std::size_t>(v)] == 0) continue;
            celem.nick(p, e) = into[static_cast<std::size_t>(v)];
            changed = true;
        }
        if (changed) rt::term_write(rt::fmt::free("ELEMENT ", e, " NODE NUMBERS ADJUSTED"));
    }
}

}  // namespace bostra
