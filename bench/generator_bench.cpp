// The mesh generator from nodes to a closed mesh: a square of n x n LINEAR elements made of
// four blocks in four regions that share their edges (so that the nodes of the common edges
// are merged), for n from 10 to 84 (7056 elements, next to the 7200 the neighbour table holds).
// GRID and ELEMENT read their cards from a deck; the closing passes of BOUNDARY (merge,
// boundary sides, neighbours, renumbering) run on the lines of the outer boundary. Prints the
// time of each step and the time per element, which should stay flat as n grows.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace {

double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Times {
    double nodes = 0, elements = 0, ovrlap = 0, setbc = 0, frefac = 0, adjust = 0;
    double total() const { return nodes + elements + ovrlap + setbc + frefac + adjust; }
};

Times run(int n) {
    bostra::reset_run_state();
    bostra::cnodix = {};
    bostra::idfc = {};
    bostra::locals = {};
    bostra::init_node_store();
    bostra::cregion();
    const int m = n / 2;
    std::string grid, elements = "ILOOP=" + std::to_string(m) + "\nJLOOP=" + std::to_string(m) + "\n";
    for (int k = 0; k < 4; ++k) {
        const int bx = k % 2, by = k / 2;
        const double x0 = bx * m, y0 = by * m, x1 = x0 + m, y1 = y0 + m;
        grid += "POINT=4,IJ=1,1," + std::to_string(m + 1) + "," + std::to_string(m + 1) + ",REGION=" + std::to_string(k + 2) +
                "\n" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y0) +
                "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x0) + "," + std::to_string(y1) + "\n";
        elements += "LINEAR,1,1,REGION=" + std::to_string(k + 2) + "\n";
        // The sides of the block on the square's boundary.
        auto& c = bostra::cbcons;
        auto line = [&c, k](int imin, int jmin, int imax, int jmax) {
            const int l = ++c.NBLINE;
            c.NBLN(l) = -1;
            c.IBREG(l) = k + 2;
            c.IBMIN(l) = imin;
            c.JBMIN(l) = jmin;
            c.IBMAX(l) = imax;
            c.JBMAX(l) = jmax;
        };
        if (by == 0) line(1, 1, m + 1, 1);
        if (by == 1) line(1, m + 1, m + 1, m + 1);
        if (bx == 0) line(1, 1, 1, m + 1);
        if (bx == 1) line(m + 1, 1, m + 1, m + 1);
    }
    test::Project p("bench", grid + "END\n" + elements + "ENDLOOPS\nEND\n");
    rt::TerminalRedirect term("");
    Times t;
    int nblock = 0, iblock = 0;
    t.nodes = seconds([&iblock] { bostra::grid(iblock); });
    t.elements = seconds([&nblock] { bostra::relem(nblock); });
    t.ovrlap = seconds([] { bostra::ovrlap(); });
    t.setbc = seconds([] { bostra::setbc(); });
    int ierr = 0;
    t.frefac = seconds([&ierr] { bostra::frefac(ierr); });
    t.adjust = seconds([] { bostra::adjust(); });
    if (ierr != 0 || bostra::ccon.NGELEM != n * n || bostra::ccon.NGNOD != (n + 1) * (n + 1))
        std::printf("n = %d: WRONG MESH (ierr %d, %d elements, %d nodes)\n", n, ierr, bostra::ccon.NGELEM, bostra::ccon.NGNOD);
    return t;
}

}  // namespace

int main() {
    std::printf("%4s %6s %9s %9s %9s %9s %9s %9s %12s\n", "n", "elems", "nodes s", "elems s", "ovrlap s", "setbc s",
                "frefac s", "adjust s", "us/element");
    std::vector<double> per;
    for (int n : {10, 20, 40, 60, 84}) {
        Times best;
        for (int rep = 0; rep < 3; ++rep) {
            const Times t = run(n);
            if (rep == 0 || t.total() < best.total()) best = t;
        }
        const double us = 1e6 * best.total() / (n * n);
        per.push_back(us);
        std::printf("%4d %6d %9.5f %9.5f %9.5f %9.5f %9.5f %9.5f %12.3f\n", n, n * n, best.nodes, best.elements, best.ovrlap,
                    best.setbc, best.frefac, best.adjust, us);
    }
    std::printf("time per element, largest over smallest mesh: %.2f\n", per.back() / per.front());
    return 0;
}
