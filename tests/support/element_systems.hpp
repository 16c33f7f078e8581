// Test support: element systems for the frontal solver, with call-backs that hand the solver
// the element arrays and collect its solutions, and an independent reference: the assembled
// global matrix solved by the textbook dense elimination of dense_ref.hpp.
#pragma once

#include <algorithm>
#include <complex>
#include <map>
#include <utility>
#include <vector>

#include "support/dense_ref.hpp"
#include "surfs/surfs.hpp"

namespace test {

struct Mesh {
    std::vector<std::vector<int>> codes;  // per element: group codes key * 100 + ndof
};

// k x k quadrilaterals, one group of NDOF unknowns per vertex, elements row by row; with OWN,
// each element also has a group of OWN unknowns of its own, first in its list.
inline Mesh quad_mesh(int k, int ndof, int own = 0) {
    Mesh m;
    auto node = [k](int i, int j) { return j * (k + 1) + i + 1; };
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            m.codes.push_back({node(i, j) * 100 + ndof, node(i + 1, j) * 100 + ndof, node(i + 1, j + 1) * 100 + ndof,
                               node(i, j + 1) * 100 + ndof});
            // The element's own group (a middle node), listed first.
            if (own > 0) m.codes.back().insert(m.codes.back().begin(), ((k + 1) * (k + 1) + j * k + i + 1) * 100 + own);
        }
    return m;
}

// NELEM elements taking 1 to 4 groups from a pool of POOL keys (ndof 1 to 3 fixed per key);
// element EMPTY (1-based, 0 for none) has no groups; with TWO_PARTS the second half of the
// elements uses keys of its own, so the front empties between the two parts.
inline Mesh random_mesh(Rand& r, int nelem, int pool, int empty, bool two_parts) {
    Mesh m;
    std::vector<int> ndof(static_cast<std::size_t>(2 * pool + 1));
    for (auto& n : ndof) n = 1 + r.below(3);
    std::vector<int> used(static_cast<std::size_t>(2 * pool + 1), 0);
    for (int e = 1; e <= nelem; ++e) {
        std::vector<int> c;
        if (e != empty) {
            const int base = two_parts && e > nelem / 2 ? pool : 0;
            const int n = 1 + r.below(4);
            while (static_cast<int>(c.size()) < n) {
                const int key = base + 1 + r.below(pool);
                const int code = key * 100 + ndof[static_cast<std::size_t>(key)];
                if (std::find(c.begin(), c.end(), code) == c.end()) c.push_back(code);
            }
        }
        m.codes.push_back(c);
    }
    return m;
}

template <class T>
struct ElementSystem {
    Mesh mesh;
    bool sym = false;
    int nrhs = 1;
    int iassem = 1;
    std::vector<std::vector<T>> mat;  // per element, NDOFM x NDOFM, entry (i, j) at i * n + j (0-based)
    std::vector<std::vector<T>> rhs;  // per element, column c, unknown i at c * n + i
    std::map<int, int> first;         // key -> first global unknown
    int neq = 0;

    // Collected by the call-backs.
    std::vector<std::vector<int>> dest;
    std::vector<std::vector<T>> sol;
    std::vector<int> solout_order;
    int solin2_calls = 0;

    int ndofm(int e) const {
        int n = 0;
        for (int c : mesh.codes[e]) n += c % 100;
        return n;
    }
    // Global unknown of local unknown i of element e.
    int global(int e, int i) const {
        for (int c : mesh.codes[e]) {
            if (i < c % 100) return first.at(c / 100) + i;
            i -= c % 100;
        }
        return -1;
    }

    // Random element arrays: diagonal entries of sign SIGN(global) and size D, off-diagonal
    // entries in [-1, 1] (symmetric when SYM).
    template <class Sign>
    void fill(Rand& r, double D, Sign sign) {
        neq = 0;
        first.clear();
        for (auto& codes : mesh.codes)
            for (int c : codes)
                if (!first.count(c / 100)) {
                    first[c / 100] = neq;
                    neq += c % 100;
                }
        mat.clear();
        rhs.clear();
        for (std::size_t e = 0; e < mesh.codes.size(); ++e) {
            const int n = ndofm(static_cast<int>(e));
            std::vector<T> a(static_cast<std::size_t>(n) * n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    if (sym && j < i) {
                        a[i * n + j] = a[j * n + i];
                        continue;
                    }
                    a[i * n + j] = i == j ? T(D * sign(global(static_cast<int>(e), i))) + T(0.1) * r.value<T>() : r.value<T>();
                }
            mat.push_back(a);
        }
        new_rhs(r);
    }
    void new_rhs(Rand& r) {
        rhs.clear();
        for (std::size_t e = 0; e < mesh.codes.size(); ++e) {
            std::vector<T> b(static_cast<std::size_t>(ndofm(static_cast<int>(e))) * nrhs);
            for (auto& v : b) v = r.value<T>();
            rhs.push_back(b);
        }
    }

    // The solution of the assembled system, per right-hand side.
    std::vector<std::vector<T>> reference() const {
        std::vector<T> g(static_cast<std::size_t>(neq) * neq, T(0.0));
        std::vector<std::vector<T>> b(static_cast<std::size_t>(nrhs), std::vector<T>(static_cast<std::size_t>(neq), T(0.0)));
        for (std::size_t e = 0; e < mesh.codes.size(); ++e) {
            const int n = ndofm(static_cast<int>(e));
            for (int i = 0; i < n; ++i) {
                const int gi = global(static_cast<int>(e), i);
                for (int j = 0; j < n; ++j) g[gi * static_cast<std::size_t>(neq) + global(static_cast<int>(e), j)] += mat[e][i * n + j];
                for (int c = 0; c < nrhs; ++c) b[c][gi] += rhs[e][c * n + i];
            }
        }
        return dense_solve_many<T>(neq, [&](int i, int j) { return g[i * static_cast<std::size_t>(neq) + j]; }, std::move(b));
    }

    // Largest relative difference between the solutions handed to solout and REF.
    double error_against(const std::vector<std::vector<T>>& ref) const {
        double d = 0, s = 0;
        for (const auto& col : ref)
            for (const auto& v : col) s = std::max(s, mag(v));
        for (std::size_t e = 0; e < mesh.codes.size(); ++e) {
            const int n = ndofm(static_cast<int>(e));
            if (n == 0) continue;
            if (sol[e].size() != static_cast<std::size_t>(n) * nrhs) return 1e300;
            for (int c = 0; c < nrhs; ++c)
                for (int i = 0; i < n; ++i) d = std::max(d, mag(sol[e][c * n + i] - ref[c][global(static_cast<int>(e), i)]));
        }
        return d / s;
    }

    surfs::Callbacks<T> callbacks() {
        surfs::Callbacks<T> cb;
        dest.assign(mesh.codes.size(), {});
        sol.assign(mesh.codes.size(), {});
        cb.preout = [this](int IEL, int NNOD, rt::fvec<const int> IDEST) {
            auto& d = dest[IEL - 1];
            d.clear();
            for (int i = 1; i <= NNOD; ++i) d.push_back(IDEST(i));
        };
        cb.solin1 = [this](int IEL, int& NNOD, rt::fvec<T> DEST) {
            const auto& d = dest[IEL - 1];
            NNOD = static_cast<int>(d.size());
            for (int i = 1; i <= NNOD; ++i) DEST(i) = T(static_cast<double>(d[i - 1]));
        };
        cb.solin2 = [this](int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const T> LDEST, rt::fvec<T> ELEMA,
                           rt::fmat<T> ELEMB) {
            ++solin2_calls;
            const int e = IEL - 1, n = NDOFM;
            const auto& a = mat[e];
            const auto& b = rhs[e];
            if (iassem == 1) {
                if (MODE == 2) {
                    if (sym) {
                        for (int i = 1; i <= n; ++i)
                            for (int j = 1; j <= i; ++j) ELEMA(i * (i - 1) / 2 + j) = a[(j - 1) * n + (i - 1)];
                    } else {
                        for (int i = 1; i <= n * n; ++i) ELEMA(i) = a[i - 1];
                    }
                }
                for (int c = 1; c <= NRHS; ++c)
                    for (int i = 1; i <= n; ++i) ELEMB(i, c) = b[(c - 1) * n + i - 1];
                return;
            }
            // Added straight into the front.
            auto pos = [&](int i) { return static_cast<long>(std::abs(re_of(LDEST(i + 1)))); };
            const long kfw = surfs::surfc2.KFW;
            if (MODE == 2) {
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const long li = pos(i), lj = pos(j);
                        if (sym) {
                            if (li > lj) continue;
                            ELEMA(lj * (lj - 1) / 2 + li) += a[i * n + j];
                        } else {
                            ELEMA((li - 1) * kfw + lj) += a[i * n + j];
                        }
                    }
            }
            for (int c = 0; c < NRHS; ++c)
                for (int i = 0; i < n; ++i) ELEMB(pos(i), c + 1) += b[c * n + i];
        };
        cb.solout = [this](int IEL, int NDOFM, int NRHS, rt::fvec<const T> LDEST, rt::fmat<const T> SOL) {
            solout_order.push_back(IEL);
            auto& s = sol[IEL - 1];
            s.assign(static_cast<std::size_t>(NDOFM) * NRHS, T(0.0));
            for (int c = 1; c <= NRHS; ++c)
                for (int i = 1; i <= NDOFM; ++i)
                    s[(c - 1) * NDOFM + i - 1] =
                        iassem == 1 ? SOL(i, c) : SOL(static_cast<long>(std::abs(re_of(LDEST(i)))), c);
        };
        return cb;
    }

    // The code list and IN of the mesh.
    void code_list(std::vector<int>& IN, std::vector<int>& IA, long extra = 0) const {
        IN.clear();
        IA.clear();
        for (const auto& c : mesh.codes) {
            IN.push_back(static_cast<int>(c.size()));
            IA.insert(IA.end(), c.begin(), c.end());
        }
        long ncode = static_cast<long>(IA.size()), mldest = 0;
        for (int n : IN) mldest = std::max<long>(mldest, n);
        IA.resize(static_cast<std::size_t>(2 * (ncode + mldest) + extra), 0);
    }
};

}  // namespace test
