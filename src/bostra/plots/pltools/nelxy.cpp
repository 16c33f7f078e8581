// nelxy: the active element that holds a point.
#include <array>
#include <utility>

#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/display/window/window.hpp"

namespace bostra {

void nelxy(double X, double Y, int& NEL) {
    NEL = 0;
    const std::array<double, 2> P{X, Y};
    rt::Arr2<double, 2, 4> V;
    for (int i = 1; i <= cdata.nrelin; ++i) {
        bool known = true;  // an element whose vertices were never handed over holds no point
        for (int k = 1; k <= 4 && known; ++k) {
            const int node = celem0.NICK0(k, i) / 100;
            known = node >= 1 && node <= kMaxNodes;
            if (!known) break;
            V(1, k) = cnode.XNODE(1, node);
            V(2, k) = cnode.XNODE(2, node);
        }
        if (!known) continue;
        int IN = 0;
        point2(std::as_const(V).view(), P, 4, IN);
        if (IN != 1) continue;
        double xi = (X - (V(1, 1) + V(1, 2)) / 2) / ((V(1, 2) - V(1, 1)) / 2);
        double eta = (Y - (V(2, 1) + V(2, 4)) / 2) / ((V(2, 4) - V(2, 1)) / 2);
        // Down the two-son families: the son on the point's side of the cut.
        int E = i;
        for (;;) {
            int S = 0;
            findfs(E, S);
            if (S == 0) break;
            int IFAM = 0, ISON = 0;
            faminf(S, IFAM, ISON);
            double& t = ctree.family(4, IFAM) == 1 ? eta : xi;
            E = t <= 0 ? S : S + 1;
            t = t <= 0 ? 2 * t + 1 : 2 * t - 1;
        }
        NEL = E;
        return;
    }
}

}  // namespace bostra
