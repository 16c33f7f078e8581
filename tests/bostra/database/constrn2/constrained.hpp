// Helpers of the constrained-approximation tests: fresh blocks, infelm's results in one record,
// and the transformation T of the constrained element as a dense matrix, built straight from
// its definition (x = T y).
#pragma once

#include <array>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_test_element.hpp"

namespace test {

inline void reset_constrained() {
    bostra::reset_run_state();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    bostra::cpreso = {};
    bostra::celsize = {};
    bostra::cflags = {};
    bostra::cdec = {};
    bostra::ctime_ = {};
    bostra::elem_services() = {};
    bostra::dbase_services() = {};
    fill_crrr();
}

struct Info {
    int ICASE = 0, NCW1 = 0, NCW2 = 0, NFR = 0, NC1 = 0, NC2 = 0;
    std::array<int, 2> J00{};
    std::vector<int> NFREE, NWIN1, NWIN2;
    std::array<int, 9> NICKS{}, IDGS{};
    int NDOF() const {
        int n = 0;
        for (int v : NICKS) n += v - 100 * (v / 100);
        return n;
    }
};

inline Info info(int NEL) {
    rt::Arr1<int, 2> J00;
    rt::Arr1<int, bostra::kMaxElementDofs> NFREE;
    rt::Arr1<int, 8> NWIN1, NWIN2;
    rt::Arr1<int, 9> NICKS, IDGS;
    Info r;
    bostra::infelm(NEL, r.ICASE, J00, r.NCW1, r.NCW2, NFREE, r.NFR, NWIN1, r.NC1, NWIN2, r.NC2, NICKS, IDGS);
    r.J00 = {J00(1), J00(2)};
    for (int i = 1; i <= r.NFR; ++i) r.NFREE.push_back(NFREE(i));
    for (int i = 1; i <= r.NC1; ++i) r.NWIN1.push_back(NWIN1(i));
    for (int i = 1; i <= r.NC2; ++i) r.NWIN2.push_back(NWIN2(i));
    for (int k = 0; k < 9; ++k) {
        r.NICKS[static_cast<std::size_t>(k)] = NICKS(k + 1);
        r.IDGS[static_cast<std::size_t>(k)] = IDGS(k + 1);
    }
    return r;
}

// T (N x N, column-major, T[(i - 1) + (j - 1) N] = T(i, j)): the identity at free positions
// and anchors; for wall w with anchor J, hanging vertex H = C(1) and positions C(1..n),
// T(C(i), C(j)) = RRR(j, i, IT0(J, H)) for j >= i and T(H, J) = 1/2.
inline std::vector<double> dense_T(const Info& c, int N) {
    std::vector<double> T(static_cast<std::size_t>(N) * N, 0.0);
    auto at = [&](int i, int j) -> double& { return T[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; };
    if (c.ICASE == 0) {
        for (int i = 1; i <= N; ++i) at(i, i) = 1;
        return T;
    }
    for (int f : c.NFREE) at(f, f) = 1;
    struct W {
        int J, H;
        const std::vector<int>* C;
    };
    std::vector<W> walls = {{c.J00[0], c.NCW1, &c.NWIN1}};
    if (c.ICASE >= 2) walls.push_back({c.ICASE == 3 ? c.J00[1] : c.J00[0], c.NCW2, &c.NWIN2});
    for (const W& w : walls) {
        at(w.J, w.J) = 1;
        at(w.H, w.J) = 0.5;
        const int IT = bostra::IT0(w.J, w.H);
        const auto& C = *w.C;
        for (std::size_t i = 0; i < C.size(); ++i)
            for (std::size_t j = i; j < C.size(); ++j)
                at(C[i], C[j]) = bostra::crrr.RRR(static_cast<int>(j) + 1, static_cast<int>(i) + 1, IT);
    }
    return T;
}

// T^T K T for column-major matrices of order N; ttr: T^T r.
inline std::vector<double> tkt(const std::vector<double>& T, const std::vector<double>& K, int N) {
    std::vector<double> KT(static_cast<std::size_t>(N) * N, 0.0), R(static_cast<std::size_t>(N) * N, 0.0);
    auto idx = [N](int i, int j) { return static_cast<std::size_t>(i + j * N); };
    for (int j = 0; j < N; ++j)
        for (int l = 0; l < N; ++l)
            for (int i = 0; i < N; ++i) KT[idx(i, j)] += K[idx(i, l)] * T[idx(l, j)];
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i)
            for (int l = 0; l < N; ++l) R[idx(i, j)] += T[idx(l, i)] * KT[idx(l, j)];
    return R;
}

inline std::vector<double> ttr(const std::vector<double>& T, const std::vector<double>& r, int N) {
    std::vector<double> out(static_cast<std::size_t>(N), 0.0);
    for (int i = 0; i < N; ++i)
        for (int l = 0; l < N; ++l) out[static_cast<std::size_t>(i)] += T[static_cast<std::size_t>(l + i * N)] * r[static_cast<std::size_t>(l)];
    return out;
}

}  // namespace test
