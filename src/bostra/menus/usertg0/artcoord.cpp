// artcoord: the elements of an element set as rectangles of the logical plane.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The corner (i, j) of each vertex: i from side 4 to side 2, j from side 1 to side 3.
constexpr int kArtcoordI[4] = {1, 2, 2, 1};
constexpr int kArtcoordJ[4] = {1, 1, 2, 2};

// The corners of one element: C[c][i][j], c 0 for x and 1 for y, i and j 0 or 1.
using ArtcoordCorners = double[2][2][2];

}  // namespace

void artcoord(rt::fvec<double> W1, int N1, rt::fvec<double> W2, int N2, rt::fvec<int> LIST, int& NART,
              std::span<const ffld::Option> CARRIES) {
    // The room the views really give.
    const int MAXN = W1.size() >= 0 ? std::min<long>(N1, W1.size() / 2) : N1;
    const int MAXE = std::min<long>(W2.size() >= 0 ? std::min<long>(N2, W2.size() / 8) : N2,
                                    LIST.size() >= 0 ? LIST.size() : N2);
    for (const char* line : {"*************************************", "*                                   *",
                             "*  CAUTION REAL*8 ROUTINE!!!        *", "*                                   *",
                             "*************************************", "IN ROUTINE ARTCOORD:", "SET ELSET=?"})
        rt::term_write(rt::fmt::free(line));
    // The set's card: ELSET=name or number, and the options of the plot that asks for the
    // layout (its LASER=name), which the plot reads from the current card when it draws.
    (void)ffld::read_declared("ELSET", kToolSetAnswer, CARRIES);
    csetf.ISETC = 1;
    if (ffld::taken().has("ELSET")) {
        int mode = kSetLookup;
        fset(ffld::taken().value("ELSET"), mode);
    }

    // The placing number of each node placed so far (0: not placed). Kept apart from the node
    // table, which the data base owns.
    std::vector<int> placed(static_cast<std::size_t>(kMaxNodes) + 1, 0);
    const auto XA = [&W1](int c, int m) -> double& { return W1(2 * (m - 1) + c); };
    int NODCOUNT = 0;
    // Places NODE as the next vertex, at (X, Y).
    const auto place = [&](int NODE, double X, double Y) {
        ++NODCOUNT;
        if (NODCOUNT > MAXN) rt::fail_run(rt::fmt::free("TOO BIG NODCOUNT=", NODCOUNT));
        placed[static_cast<std::size_t>(NODE)] = NODCOUNT;
        XA(1, NODCOUNT) = X;
        XA(2, NODCOUNT) = Y;
    };

    NART = 0;
    int NEL = 0;
    for (int k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (csetf.ISETC != 1) {
            int IN = 0;
            findst(NEL, IN);
            if (IN != 1) continue;
        }
        ++NART;
        if (NART > MAXE) rt::fail_run(rt::fmt::free("TOO BIG NEL0=", NART));
        LIST(NART) = NEL;
        int NO = 0, LX = 0, LY = 0, NELINI = 0;
        findno(NEL, NO);
        findlvxy(NEL, LX, LY, NELINI);
        const double HX = std::ldexp(1.0, -LX), HY = std::ldexp(1.0, -LY);
        int node[4];
        for (int v = 0; v < 4; ++v) {
            const int n = celem.nick(v + 1, NO) / 100;
            node[v] = n >= 1 && n <= kMaxNodes ? n : 0;
        }

        // The anchor: the first vertex already placed.
        int j = -1;
        for (int v = 0; v < 4 && j < 0; ++v)
            if (node[v] > 0 && placed[static_cast<std::size_t>(node[v])] > 0) j = v;
        double X0 = 0, Y0 = 0;
        if (j < 0) {
            // A new layout at the origin, from the first vertex that has a node.
            if (NODCOUNT != 0) rt::term_write(rt::fmt::free("ERROR!!!"));
            for (int v = 0; v < 4 && j < 0; ++v)
                if (node[v] > 0) j = v;
            if (j >= 0) place(node[j], 0, 0);
        } else {
            const int m = placed[static_cast<std::size_t>(node[j])];
            X0 = XA(1, m);
            Y0 = XA(2, m);
        }
        const int I0 = j >= 0 ? kArtcoordI[j] : 1, J0 = j >= 0 ? kArtcoordJ[j] : 1;

        ArtcoordCorners C{};
        for (int v = 0; v < 4; ++v) {
            if (node[v] <= 0) continue;
            const int I = kArtcoordI[v], J = kArtcoordJ[v];
            if (placed[static_cast<std::size_t>(node[v])] == 0) place(node[v], (I - I0) * HX + X0, (J - J0) * HY + Y0);
            const int m = placed[static_cast<std::size_t>(node[v])];
            C[0][I - 1][J - 1] = XA(1, m);
            C[1][I - 1][J - 1] = XA(2, m);
        }
        // A vertex on a constrained side: x from the corner beside it in y, y from the one
        // beside it in x; where that corner is on a constrained side too (an element between
        // two larger ones), from the anchor and the element's size.
        bool has[2][2] = {};
        for (int v = 0; v < 4; ++v) has[kArtcoordI[v] - 1][kArtcoordJ[v] - 1] = node[v] > 0;
        for (int v = 0; v < 4; ++v) {
            const int I = kArtcoordI[v] - 1, J = kArtcoordJ[v] - 1;
            if (node[v] <= 0) {
                C[0][I][J] = has[I][1 - J] ? C[0][I][1 - J] : (I + 1 - I0) * HX + X0;
                C[1][I][J] = has[1 - I][J] ? C[1][1 - I][J] : (J + 1 - J0) * HY + Y0;
            }
            const int o = 8 * (NART - 1) + 2 * I + 4 * J;
            W2(o + 1) = C[0][I][J];
            W2(o + 2) = C[1][I][J];
        }
    }
}

}  // namespace bostra
