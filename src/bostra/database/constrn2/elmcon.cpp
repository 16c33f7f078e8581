// elmcon and elmcon2: an element block and its load condensed onto the modified degrees of
// freedom, K := T^T K T and R := T^T R, with T the transformation of the constrained
// approximation (see constrn2.hpp). elmcon takes one anchor for all walls (ICASE 1 and 2),
// elmcon2 gives each of the two walls its own anchor (ICASE 3).
//
// T is kept by columns: the column of a free position is its own unit vector; the column of an
// anchor J is e(J) + 0.5 e(H) for each hanging vertex H of a wall from J; the column of the
// j-th position C(j) of a wall holds RRR(j, i, IT) at C(i) for i = 1 .. j (the table is zero
// above that). First KN := K T (column by column), then the block := T^T KN (row by row).
#include <array>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"

namespace bostra {

namespace {

// The columns of T: column c holds the entries first(c) .. first(c + 1) - 1 of row/coef.
struct Transform {
    static constexpr int kMaxEntries = kMaxElementDofs + 2 * 3 + 2 * 36;
    std::array<int, kMaxElementDofs + 2> first{};
    std::array<int, kMaxEntries> row{};
    std::array<double, kMaxEntries> coef{};
    int n = 0;
};

struct Wall {
    int J = 0;  // the anchor
    int H = 0;  // the hanging vertex
    rt::fvec<const int> C;
    int NC = 0;
};

Transform build(int NDOF, rt::fvec<const int> NFREE, int NFR, const Wall* walls, int nwalls) {
    std::array<int, kMaxElementDofs + 1> kind{};  // 0 unlisted, 1 free, 2 anchor, 3 wall position
    std::array<int, kMaxElementDofs + 1> wall_of{}, index_in_wall{};
    for (int f = 1; f <= NFR; ++f) kind[static_cast<std::size_t>(NFREE(f))] = 1;
    for (int w = 0; w < nwalls; ++w) {
        kind[static_cast<std::size_t>(walls[w].J)] = 2;
        for (int j = 1; j <= walls[w].NC; ++j) {
            const auto c = static_cast<std::size_t>(walls[w].C(j));
            kind[c] = 3;
            wall_of[c] = w;
            index_in_wall[c] = j;
        }
    }
    Transform T;
    for (int c = 1; c <= NDOF; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        T.first[uc] = T.n;
        auto add = [&T](int r, double v) {
            T.row[static_cast<std::size_t>(T.n)] = r;
            T.coef[static_cast<std::size_t>(T.n)] = v;
            ++T.n;
        };
        switch (kind[uc]) {
            case 1:
                add(c, 1.0);
                break;
            case 2:
                add(c, 1.0);
                for (int w = 0; w < nwalls; ++w)
                    if (walls[w].J == c) add(walls[w].H, 0.5);
                break;
            case 3: {
                const Wall& W = walls[wall_of[uc]];
                const int j = index_in_wall[uc];
                const int IT = IT0(W.J, W.H);
                for (int i = 1; i <= j; ++i) add(W.C(i), crrr.RRR(j, i, IT));
                break;
            }
            default:
                break;
        }
    }
    T.first[static_cast<std::size_t>(NDOF + 1)] = T.n;
    return T;
}

void condense(int NDOF, rt::fmat<double> XK, rt::fvec<double> RH, rt::fmat<double> KN, rt::fvec<double> RN,
              const Transform& T) {
    // KN := K T.
    for (int c = 1; c <= NDOF; ++c) {
        for (int i = 1; i <= NDOF; ++i) KN(i, c) = 0.0;
        for (int e = T.first[static_cast<std::size_t>(c)]; e < T.first[static_cast<std::size_t>(c + 1)]; ++e) {
            const int r = T.row[static_cast<std::size_t>(e)];
            const double t = T.coef[static_cast<std::size_t>(e)];
            for (int i = 1; i <= NDOF; ++i) KN(i, c) += t * XK(i, r);
        }
    }
    // The block := T^T KN, and R := T^T R.
    for (int d = 1; d <= NDOF; ++d)
        for (int c = 1; c <= NDOF; ++c) {
            double s = 0.0;
            for (int e = T.first[static_cast<std::size_t>(c)]; e < T.first[static_cast<std::size_t>(c + 1)]; ++e)
                s += T.coef[static_cast<std::size_t>(e)] * KN(T.row[static_cast<std::size_t>(e)], d);
            XK(c, d) = s;
        }
    for (int c = 1; c <= NDOF; ++c) {
        double s = 0.0;
        for (int e = T.first[static_cast<std::size_t>(c)]; e < T.first[static_cast<std::size_t>(c + 1)]; ++e)
            s += T.coef[static_cast<std::size_t>(e)] * RH(T.row[static_cast<std::size_t>(e)]);
        RN(c) = s;
    }
    for (int c = 1; c <= NDOF; ++c) RH(c) = RN(c);
}

}  // namespace

void elmcon(int /*NEL*/, int NDOF, int /*NRDIM*/, rt::fmat<double> XK, rt::fvec<double> RH, int /*NDIM*/,
            rt::fmat<double> KN, rt::fvec<double> RN, int ICASE, rt::fvec<const int> J00, int NCW1, int NCW2,
            rt::fvec<const int> NFREE, int NFR, rt::fvec<const int> NWIN1, int NC1, rt::fvec<const int> NWIN2,
            int NC2) {
    if (ICASE == 0) return;
    const Wall walls[2] = {{J00(1), NCW1, NWIN1, NC1}, {J00(1), NCW2, NWIN2, NC2}};
    condense(NDOF, XK, RH, KN, RN, build(NDOF, NFREE, NFR, walls, ICASE == 2 ? 2 : 1));
}

void elmcon2(int /*NEL*/, int NDOF, int /*NRDIM*/, rt::fmat<double> XK, rt::fvec<double> RH, int /*NDIM*/,
             rt::fmat<double> KN, rt::fvec<double> RN, int ICASE, rt::fvec<const int> J00, int NCW1, int NCW2,
             rt::fvec<const int> NFREE, int NFR, rt::fvec<const int> NWIN1, int NC1, rt::fvec<const int> NWIN2,
             int NC2) {
    if (ICASE == 0) return;
    const Wall walls[2] = {{J00(1), NCW1, NWIN1, NC1}, {J00(2), NCW2, NWIN2, NC2}};
    condense(NDOF, XK, RH, KN, RN, build(NDOF, NFREE, NFR, walls, 2));
}

}  // namespace bostra
