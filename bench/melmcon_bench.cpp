// Benchmark of bostra's constrained element: every element matrix of a mesh formed through
// melmcon, on 1-irregular meshes of about 400, 500, 2000 and 7000 elements refined at random
// (each chosen element into four) to a depth of 0 to 6 families, orders 1 to 4, one and four
// equations. Two times per element, each the best of repeated walks over the mesh:
// with the test element (mass and Laplace, Gauss rule of order + 2 points) and with an empty
// element library, which leaves the data base's share alone (the gather of both solutions,
// the hanging-node analysis, the node points and the condensation). The cost per element
// must not grow with the mesh: at one depth and order the columns of the three sizes agree.
//
// The data base holds at most 8000 nodes and 8000 degree-of-freedom locations, which bounds
// the mesh at each order: order 1 (vertices only) up to 7000 elements and more, order 2 about
// 2000, order 3 about 800, order 4 about 450; larger cases are left out (order 4 runs on the
// meshes of 400).
//
//   melmcon_bench [seconds per case, default 0.3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"

namespace {

struct Case {
    int target;  // elements wanted
    int depth;   // refinement depth (families above) up to which elements are chosen for a cut
    int nx, ny;  // initial elements
};

int level_of(int e) {
    int level = 0, ini = 0;
    bostra::findlv(e, level, ini);
    return level;
}

// The larger neighbour whose side a side of E is half of; 0 when E has none (E may be split).
int larger_neighbour(const test::BostraMesh& mesh, int e) {
    const auto nb = mesh.neighbours(e);
    const test::Rect& r = mesh.rect(e);
    for (int s = 1; s <= 4; ++s) {
        const int n = nb[static_cast<std::size_t>(s - 1)];
        if (n == 0 || nb[static_cast<std::size_t>(s + 3)] != 0) continue;
        const test::Rect& q = mesh.rect(n);
        if ((s == 1 || s == 3) && q.x1 - q.x0 > r.x1 - r.x0) return n;
        if ((s == 2 || s == 4) && q.y1 - q.y0 > r.y1 - r.y0) return n;
    }
    return 0;
}

// Refines elements chosen at random, each into four, until about TARGET elements are active;
// an element is chosen while fewer than DEPTH families lie above it. An element that may not be
// cut yet has its larger neighbour cut first, as the data base's refinement does.
void refine_to(test::BostraMesh& mesh, int target, int depth, std::mt19937& rng) {
    for (int round = 0; round < 1000 && bostra::cdata.NRELEM < target; ++round) {
        std::vector<std::pair<int, int>> cuts;
        std::vector<int> act = mesh.active();
        std::shuffle(act.begin(), act.end(), rng);
        for (int e : act) {
            if (level_of(e) >= depth || rng() % 2 != 0) continue;
            int cur = e;
            for (int larger = larger_neighbour(mesh, cur); larger != 0; larger = larger_neighbour(mesh, cur)) cur = larger;
            cuts.emplace_back(cur, 4);
            if (bostra::cdata.NRELEM + 3 * static_cast<int>(cuts.size()) >= target) break;
        }
        if (cuts.empty()) break;
        mesh.split_all(cuts);
    }
}

// Locations and nodes a mesh of N elements needs at order P (vertices only at order 1).
bool fits(int N, int P) {
    const long per = P == 1 ? 1 : 1 + 2L * (P - 1) + static_cast<long>(P - 1) * (P - 1);
    return N * per < 7600 && (P == 1 || 4L * N < 7600);
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Microseconds per element of the fastest walk over all elements through melmcon, walks being
// repeated for SECONDS (the best walk, since other work on a shared machine only slows walks).
double per_element(double seconds) {
    auto& X = bostra::cxkyk;
    const int n = bostra::cdata.NRELEM;
    const double t0 = now();
    double best = 1e300;
    for (double t = t0; t - t0 < seconds;) {
        const double w0 = now();
        int NEL = 0;
        for (int k = 1; k <= n; ++k) {
            NEL = bostra::nelcon(NEL);
            bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                            X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                            X.W1.view(), X.W2.view());
        }
        t = now();
        best = std::min(best, t - w0);
    }
    return 1e6 * best / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.3;
    bostra::install_profile();
    test::fill_crrr();
    const std::vector<Case> cases = {
        {400, 0, 20, 20},  {400, 2, 10, 10},  {400, 4, 5, 5},    {400, 6, 3, 3},   {500, 0, 20, 25},
        {500, 2, 12, 12},  {500, 4, 6, 6},    {500, 6, 3, 3},    {2000, 2, 20, 25}, {2000, 4, 12, 12},
        {2000, 6, 6, 6},   {7000, 4, 21, 22}, {7000, 6, 11, 11},
    };
    std::printf("%7s %6s %6s %6s %6s %6s %12s %10s %12s\n", "target", "depth", "order", "NREQNS", "elems", "deepest",
                "constrained", "us/elem", "us/elem(db)");
    for (int P = 1; P <= 4; ++P)
        for (const Case& c : cases) {
            if (!fits(c.target, P)) continue;
            for (int NRQ : {1, 4}) {
                bostra::cdata = {};
                bostra::cpoint = {};
                bostra::celem = {};
                bostra::ctree = {};
                bostra::cneig = {};
                bostra::cnode = {};
                bostra::cnu = {};
                std::mt19937 rng(static_cast<unsigned>(c.target + 10 * c.depth));
                auto mesh = test::BostraMesh::rectangle(c.nx, c.ny, P == 1 ? test::MeshOrders{0, 0} : test::MeshOrders{P, P});
                mesh.hand_over();
                refine_to(mesh, c.target, c.depth, rng);
                bostra::ceqsys.NREQNS = NRQ;
                for (int L = 1; L <= bostra::kMaxDofs; ++L)
                    for (int k = 1; k <= 4; ++k) {
                        bostra::cuold.UOLD(L, k) = std::sin(L + k);
                        bostra::cunew.UNEW(L, k) = std::cos(L - k);
                    }
                int constrained = 0, deepest = 0;
                for (int NEL : mesh.active()) {
                    deepest = std::max(deepest, level_of(NEL));
                    int row = 0;
                    bostra::findno(NEL, row);
                    for (int k = 1; k <= 9; ++k)
                        if (bostra::celem.nick(k, row) < 0) {
                            ++constrained;
                            break;
                        }
                }
                test::TestElement elem;
                elem.stiff = 1.0;
                elem.install();
                const double full = per_element(seconds);
                auto& s = bostra::elem_services();
                s.melem = [](int, rt::fvec<const int>, int NDOF, rt::fmat<const double>, int, rt::fmat<double> XK,
                             rt::fvec<double> RH) {
                    const int n = NDOF * bostra::ceqsys.NREQNS;
                    for (int j = 1; j <= n; ++j) {
                        for (int i = 1; i <= n; ++i) XK(i, j) = i == j ? 2.0 : 0.25;
                        RH(j) = 1.0;
                    }
                };
                s.bcelem = [](int, rt::fvec<const int>, int, rt::fmat<const double>, int, rt::fmat<double>,
                              rt::fvec<double>) {};
                const double db = per_element(seconds);
                std::printf("%7d %6d %6d %6d %6d %6d %12d %10.2f %12.2f\n", c.target, c.depth, P, NRQ,
                            bostra::cdata.NRELEM, deepest, constrained, full, db);
                std::fflush(stdout);
            }
        }
    return 0;
}
