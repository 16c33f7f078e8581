// Helpers of the refinement tests: a single element written by hand (vertex k is node k), the
// active elements and their rows, random values in both arrays, and a snapshot of the field
// that every later mesh must still carry.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "nodes.hpp"
#include "support/bostra_test_element.hpp"

namespace test {

// One unit square, element 1, all sides on boundaries 1 to 4: vertices 1 to 4 at its corners,
// then a node for every position of ORDERS(5..9) above 0 (numbered on from 5 in position
// order, at the side's middle or the centre) with its chain of p - 1 or (p - 1)^2 locations.
inline void one_element(const std::array<int, 9>& ORDERS = {1, 1, 1, 1, 0, 0, 0, 0, 0}) {
    using namespace bostra;  // NOLINT: the blocks by their names
    const double X[9][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0.5}};
    cdata.nrelin = 1;
    int node = 0;
    std::vector<int> len;
    for (int j = 1; j <= 9; ++j) {
        const int p = ORDERS[static_cast<std::size_t>(j - 1)];
        if (j <= 4 || p > 0) {
            ++node;
            celem.nick(j, 1) = 100 * node + (j <= 4 ? 1 : p);
            cnode.XNODE(1, node) = X[j - 1][0];
            cnode.XNODE(2, node) = X[j - 1][1];
            len.push_back(j <= 4 ? 1 : std::max(1, j <= 8 ? p - 1 : (p - 1) * (p - 1)));
        }
    }
    cdata.NRNODE = node;
    for (int s = 1; s <= 4; ++s) cneig.NEIG(s, 1) = -s;
    ceqsys.NREQNS = 4;
    ceqsys.MAXNREQNS = 4;
    setcon(icolu.ICOLU);
    setvec();
    for (int n = 1; n <= node; ++n) {
        int last = cnode.NADRES(n);
        for (int i = 2; i <= len[static_cast<std::size_t>(n - 1)]; ++i) {
            const int loc = cpoint.NPDOF;
            cpoint.NPDOF = cnu.NU(loc);
            cnu.NU(last) = loc;
            cnu.NU(loc) = 0;
            last = loc;
            cdata.nrdof += 1;
        }
    }
}

// The active elements in the walk's order.
inline std::vector<int> actives() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= bostra::cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
    return v;
}

inline int row(int NEL) {
    int R = 0;
    bostra::findno(NEL, R);
    return R;
}

inline std::array<int, 9> nicks(int NEL) {
    std::array<int, 9> a{};
    for (int j = 1; j <= 9; ++j) a[static_cast<std::size_t>(j - 1)] = bostra::celem.nick(j, row(NEL));
    return a;
}

// What the nodes in use hold, by node number: coordinates, then the values of both arrays
// along the chain.
inline std::map<int, std::vector<double>> node_contents() {
    using namespace bostra;  // NOLINT: the blocks by their names
    std::map<int, std::vector<double>> m;
    for (int NEL : actives())
        for (int n : nicks(NEL)) {
            if (n <= 0 || m.count(n / 100)) continue;
            auto& v = m[n / 100];
            v = {cnode.XNODE(1, n / 100), cnode.XNODE(2, n / 100)};
            for (int L = cnode.NADRES(n / 100); L != 0; L = cnu.NU(L))
                for (int c = 1; c <= 4; ++c) v.push_back(uold()(L, c)), v.push_back(unew()(L, c));
        }
    return m;
}

// Every active element with its nicknames, in the walk's order.
inline std::vector<std::array<int, 10>> element_rows() {
    std::vector<std::array<int, 10>> r;
    for (int NEL : actives()) {
        std::array<int, 10> a{NEL};
        const auto n = nicks(NEL);
        std::copy(n.begin(), n.end(), a.begin() + 1);
        r.push_back(a);
    }
    return r;
}

// The top of the 2 x 1 rectangle (boundary 3) on the ellipse with centre (1, 0), semi-axes
// 1.5 and 1.2: every node at y = 1 goes up or down to the ellipse at its x.
inline void elliptic_top() {
    using namespace bostra;  // NOLINT: the blocks by their names
    cgeomtyp.IPCURV(1) = 1;
    cgeomtyp.NPCURV(1) = -5;
    const double r[5] = {1.5, 1.2, 1.0, 0.0, 0.0};
    for (int i = 0; i < 5; ++i) cgeomtyp.RCURV(1 + i) = r[i];
    cgeomtyp.IBCURV(3) = 101;
    for (int n = 1; n <= cdata.NRNODE; ++n)
        if (cnode.XNODE(2, n) == 1.0) {
            const double u = (cnode.XNODE(1, n) - 1.0) / 1.5;
            cnode.XNODE(2, n) = 1.2 * std::sqrt(1 - u * u);
        }
}

// Random values of both signs in every location and component of both arrays.
inline void random_values(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) {
            uold()(L, c) = u(rng);
            unew()(L, c) = u(rng);
        }
}

// On a mesh of straight-sided elements, where every node must be: a mid-side node at the
// middle of its side's ends, an interior node at the mean of the four corners (hanging
// vertices at the middle of their larger sides, as nodcor gives them). The faults, one per line.
inline std::string straight_faults() {
    std::ostringstream out;
    for (int NEL : actives()) {
        rt::Arr2<double, 2, 9> X;
        bostra::nodcor(NEL, X.view());
        const auto n = nicks(NEL);
        for (int j = 5; j <= 9; ++j) {
            const int nick = n[static_cast<std::size_t>(j - 1)];
            if (nick <= 0) continue;
            for (int i = 1; i <= 2; ++i) {
                const double want = j <= 8 ? (X(i, j - 4) + X(i, j == 8 ? 1 : j - 3)) / 2
                                           : (X(i, 1) + X(i, 2) + X(i, 3) + X(i, 4)) / 4;
                if (std::fabs(bostra::cnode.XNODE(i, nick / 100) - want) > 1e-12)
                    out << "element " << NEL << ": node " << nick / 100 << " at position " << j << " has coordinate " << i
                        << " = " << bostra::cnode.XNODE(i, nick / 100) << " instead of " << want << "\n";
            }
        }
    }
    return out.str();
}

// The field of both arrays on the active elements of one moment. After refinements, every
// active element must carry the same function: a point of an element is mapped up the tree
// to the element of the snapshot that contains it, in the masters' coordinates.
class FieldSnapshot {
public:
    void take() {
        elems_.clear();
        for (int NEL : actives()) {
            Entry& e = elems_[NEL];
            e.IDG = own_orders(NEL);
            for (int c = 1; c <= 4; ++c) {
                e.u[0][static_cast<std::size_t>(c - 1)] = vector(NEL, uold(), c);
                e.u[1][static_cast<std::size_t>(c - 1)] = vector(NEL, unew(), c);
            }
        }
    }

    // The differences beyond TOL at N random points of every active element, one per line.
    std::string compare(std::mt19937& rng, int N = 3, double TOL = 1e-11) const {
        std::ostringstream out;
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        int faults = 0;
        for (int NEL : actives()) {
            const auto IDG = own_orders(NEL);
            std::array<std::array<std::vector<double>, 4>, 2> mine;
            for (int c = 1; c <= 4; ++c) {
                mine[0][static_cast<std::size_t>(c - 1)] = vector(NEL, uold(), c);
                mine[1][static_cast<std::size_t>(c - 1)] = vector(NEL, unew(), c);
            }
            for (int k = 0; k < N; ++k) {
                double xi = u(rng), eta = u(rng);
                const double x0 = xi, y0 = eta;
                int E = NEL;
                while (!elems_.count(E)) {
                    if (E <= bostra::cdata.nrelin) return "element " + std::to_string(NEL) + " is below no element of the snapshot";
                    int F = 0, S = 0;
                    bostra::faminf(E, F, S);
                    const double shift = S == 1 ? -1.0 : 1.0;
                    if (bostra::ctree.family(4, F) == 1)
                        eta = (eta + shift) / 2;
                    else
                        xi = (xi + shift) / 2;
                    E = bostra::ctree.family(1, F);
                }
                const Entry& e = elems_.at(E);
                for (int a = 0; a < 2; ++a)
                    for (std::size_t c = 0; c < 4; ++c) {
                        const double want = expansion(e.IDG, e.u[static_cast<std::size_t>(a)][c], xi, eta);
                        const double got = expansion(IDG, mine[static_cast<std::size_t>(a)][c], x0, y0);
                        if (!(std::fabs(got - want) <= TOL * std::max(1.0, std::fabs(want))) && faults++ < 20)
                            out << "element " << NEL << (a ? " UNEW" : " UOLD") << " component " << c + 1 << " at (" << x0
                                << ", " << y0 << "): " << got << " instead of " << want << " (from element " << E << ")\n";
                    }
            }
        }
        return out.str();
    }

private:
    struct Entry {
        std::array<int, 9> IDG;
        std::array<std::array<std::vector<double>, 4>, 2> u;
    };
    static std::vector<double> vector(int NEL, rt::fmat<double> U, int c) {
        int NDOF = 0;
        rt::Arr1<int, 9> LOC;
        rt::Arr1<double, bostra::kMaxElementDofs> UE;
        bostra::solelm(NEL, NDOF, LOC, UE, rt::fvec<const double>(&U(1, c), U.ld()));
        return std::vector<double>(UE.data(), UE.data() + NDOF);
    }
    std::map<int, Entry> elems_;
};

}  // namespace test
