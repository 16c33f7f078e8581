// Helpers of the unrefinement and enrichment tests: the data base described without its node
// and location numbers (so that a mesh refined and unrefined back can be compared with the
// mesh it started from), and short calls of the routines on the test arrays.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "nodes.hpp"
#include "refine_support.hpp"

namespace test {

// The data base as the mesh it describes: the counters, the tree's families in use, and for
// every active element in the walk's order its nine positions, where a node is named by the
// order in which the walk meets it, with its coordinates and the values of both arrays.
struct Canonical {
    std::vector<int> counters;
    std::vector<int> positions;         // per element: element, then 9 x (node index or mark, order)
    std::vector<double> coordinates;    // per node index: x, y
    std::vector<std::vector<double>> values;  // per node index: both arrays along the chain

    static Canonical take() {
        using namespace bostra;  // NOLINT: the blocks by their names
        Canonical c;
        c.counters = {cdata.nrelin, cdata.NRELEM, cdata.NRFAM, cdata.NRNODE, cdata.nrdof};
        std::map<int, int> index;
        for (int NEL : actives()) {
            c.positions.push_back(NEL);
            for (int nick : nicks(NEL)) {
                if (nick <= 0) {
                    c.positions.push_back(nick);
                    c.positions.push_back(0);
                    continue;
                }
                const int n = nick / 100;
                auto [it, fresh] = index.emplace(n, static_cast<int>(index.size()) + 1);
                c.positions.push_back(it->second);
                c.positions.push_back(nick % 100);
                if (!fresh) continue;
                c.coordinates.push_back(cnode.XNODE(1, n));
                c.coordinates.push_back(cnode.XNODE(2, n));
                std::vector<double> v;
                for (int L = cnode.NADRES(n); L != 0; L = cnu.NU(L))
                    for (int k = 1; k <= ceqsys.NREQNS; ++k) v.push_back(uold()(L, k)), v.push_back(unew()(L, k));
                c.values.push_back(v);
            }
        }
        return c;
    }

    // What differs from OTHER (values beyond TOL relative to 1), or empty.
    std::string differences(const Canonical& other, double tol = 1e-11) const {
        std::ostringstream out;
        if (counters != other.counters) out << "counters differ\n";
        if (positions != other.positions) out << "elements or nicknames differ\n";
        if (coordinates != other.coordinates) out << "coordinates differ\n";
        if (values.size() != other.values.size()) return out.str() + "node counts differ\n";
        int shown = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i].size() != other.values[i].size()) {
                out << "node " << i + 1 << ": chain lengths differ\n";
                continue;
            }
            for (std::size_t j = 0; j < values[i].size(); ++j)
                if (!(std::fabs(values[i][j] - other.values[i][j]) <= tol) && shown++ < 10)
                    out << "node " << i + 1 << " value " << j << ": " << values[i][j] << " instead of " << other.values[i][j]
                        << "\n";
        }
        return out.str();
    }
};

inline void unrefi(int NEL, int& IER, int& NEXELE) { bostra::unrefi(NEL, IER, NEXELE, uold(), unew(), kIcolu); }
inline void unrefixy(int NEL, int& IER, int& NEXELE) { bostra::unrefixy(NEL, IER, NEXELE, uold(), unew(), kIcolu); }
inline void refine(int NEL) { bostra::refine(NEL, uold(), unew(), kIcolu); }
inline void refinexy(int NEL, int IXY) { bostra::refinexy(NEL, IXY, uold(), unew(), kIcolu); }
inline void enrich(int NEL, int NORDER) { bostra::enrich(NEL, NORDER, uold(), unew(), kIcolu); }
inline void unrich(int NEL, int NORD) { bostra::unrich(NEL, NORD, uold(), unew(), kIcolu); }

// The order of position J of element NEL (0 no node, negative a constrained mark).
inline int order(int NEL, int J) {
    const int n = nicks(NEL)[static_cast<std::size_t>(J - 1)];
    return n > 0 ? n % 100 : n;
}

// checkun on every family in use, smallest first; the families answering 1, 2 or 3 with
// their codes.
inline std::vector<std::pair<int, int>> candidates() {
    std::vector<std::pair<int, int>> v;
    for (int F = 1; F <= bostra::kMaxTre; ++F) {
        if (bostra::ctree.family(1, F) == 0) continue;
        int IRES = 0, NEL = 0;
        rt::Arr1<int, 4> LIST;
        bostra::checkun(F, IRES, NEL, LIST);
        if (IRES > 0) v.emplace_back(F, IRES);
    }
    return v;
}

}  // namespace test
