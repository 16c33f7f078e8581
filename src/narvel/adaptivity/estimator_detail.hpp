// What the estimator's routines share: the limits of the orders, the groups of E degrees of
// freedom of an element at given orders, and the embedding of the E degrees of freedom at
// lower orders into the numbering at higher ones.
#pragma once

#include <array>
#include <string>

#include "narvel/blocks/utilities.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"

namespace narvel::errest_detail {

// Whether every order of NORDER (a triangle's 4, a quadrilateral's 5 with the middle code
// h*10 + v) lies between 1 and MAXORDER.
inline bool orders_fit(bool tri, rt::fvec<const int> NORDER, int MAXORDER) {
    const int ns = tri ? 3 : 4;
    auto ok = [&](int p) { return p >= 1 && p <= MAXORDER; };
    for (int k = 1; k <= ns; ++k)
        if (!ok(NORDER(k))) return false;
    if (tri) return ok(NORDER(4));
    if (NORDER(5) < 0) return false;
    int h = 0, v = 0;
    decode(NORDER(5), h, v);
    return ok(h) && ok(v);
}

// The orders as a text for messages: " 2 2 3 3 23".
inline std::string orders_text(bool tri, rt::fvec<const int> NORDER) {
    std::string s;
    for (int k = 1; k <= (tri ? 4 : 5); ++k) s += " " + std::to_string(NORDER(k));
    return s;
}

// The groups of E degrees of freedom at NORDER: NDOFE(g) their sizes, NA(g) the number of
// dofs before group g. Triangle: 8 groups (sides 1-3, the three groups of side-normal
// bubbles, and the two interior groups, which shape2tem interleaves: they are handled as one
// block of (p-1)(p-2) in group 7, group 8 being empty). Quadrilateral: 10 groups (sides 1-4,
// the normal bubbles of sides 1-4, the two interior families). Returns the number of groups.
struct Groups {
    std::array<int, 10> NDOFE{}, NA{};
    int count = 0;
    int total = 0;
    int ndofe(int g) const { return NDOFE[static_cast<std::size_t>(g - 1)]; }
    int na(int g) const { return NA[static_cast<std::size_t>(g - 1)]; }
};

inline Groups e_groups(bool tri, rt::fvec<const int> NORDER) {
    Groups G;
    auto add = [&](int n) {
        G.NA[static_cast<std::size_t>(G.count)] = G.total;
        G.NDOFE[static_cast<std::size_t>(G.count)] = n;
        ++G.count;
        G.total += n;
    };
    if (tri) {
        const int p = NORDER(4);
        for (int k = 1; k <= 3; ++k) add(NORDER(k) + 1);
        for (int k = 1; k <= 3; ++k) add(p - 1);
        add((p - 1) * (p - 2));
        add(0);
        return G;
    }
    int h = 0, v = 0;
    decode(NORDER(5), h, v);
    for (int k = 1; k <= 4; ++k) add(NORDER(k) + 1);
    add(h), add(v), add(h), add(v);
    add((h - 1) * v);
    add(h * (v - 1));
    return G;
}

// MAP(k), k = 1..NRDOFE at NORDER: the number of E dof k in the numbering at NORDERM, every
// order of which is at least that of NORDER. Each function keeps its place in its group; a
// quadrilateral's interior families keep both indices of each function.
inline void e_embedding(bool tri, rt::fvec<const int> NORDER, rt::fvec<const int> NORDERM, rt::fvec<int> MAP) {
    const Groups G = e_groups(tri, NORDER), GM = e_groups(tri, NORDERM);
    const int last = tri ? 7 : 8;
    for (int g = 1; g <= last; ++g)
        for (int i = 1; i <= G.ndofe(g); ++i) MAP(G.na(g) + i) = GM.na(g) + i;
    if (tri) return;
    int h = 0, v = 0, hm = 0, vm = 0;
    decode(NORDER(5), h, v);
    decode(NORDERM(5), hm, vm);
    for (int i = 1; i <= h - 1; ++i)
        for (int j = 1; j <= v; ++j) MAP(G.na(9) + (i - 1) * v + j) = GM.na(9) + (i - 1) * vm + j;
    for (int i = 1; i <= h; ++i)
        for (int j = 1; j <= v - 1; ++j) MAP(G.na(10) + (i - 1) * (v - 1) + j) = GM.na(10) + (i - 1) * (vm - 1) + j;
}

}  // namespace narvel::errest_detail
