// Small utilities: zeroing, decimal packing, the timer placeholder and the row sort (zsortr).
#include "gutil/utils.hpp"

#include <array>

#include "ffld/messages.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace gutil {

// Zeroes arrays, packs and unpacks decimal digits, and sorts matrix rows in place; the routines
// share no state. zsortr partitions a segment until it spans at most 11 rows, finishes it by
// insertion, then pops the next one from its stack.
void setz(double* A, int N) {
    for (int i = 0; i < N; ++i) A[i] = 0.0;
}

void setzi(int* IA, int N) {
    for (int i = 0; i < N; ++i) IA[i] = 0;
}

void decode(int N, int& M, int& K) {
    M = N / 100;
    // 1203 gives M = 12 and K = 3; -1203 gives -12 and -3.
    K = N - 100 * M;
}

void code1(const int* IDIG, int ND, int& K) {
    K = 0;
    int p = 1;
    for (int i = 0; i < ND; ++i) {
        // The lowest digit comes first: 3, 2, 1 gives 3 + 20 + 100 = 123.
        K += IDIG[i] * p;
        p *= 10;
    }
}

void decod1(int N, int ND, int* IDIG) {
    if (ND <= 0) return;
    int C = 1;
    for (int i = 1; i < ND; ++i) C *= 10;
    int A = N;
    for (int i = ND; i >= 1; --i) {
        // N = 1234 with ND = 3 starts at C = 100: slot 3 gets 12, then slots 2 and 1 get 3 and 4.
        IDIG[i - 1] = A / C;
        A = A % C;
        C = C / 10;
    }
}

void zecond(double& /*T*/) {}

void zsortr(double* A, int LDA, int IDIM, int KEY, int N) {
    constexpr int kMaxDim = 100;
    constexpr int kStack = 21;
    // The row buffer t has kMaxDim entries, so a wider row could not be saved in it.
    if (IDIM > kMaxDim) {
        rt::term_write(rt::fmt::free("*** ZSORTR HAS A LIMIT OF ", kMaxDim, " ON IDIM ***"));
        ffld::sstop(0, "ZSORTR");
    }
    if (N < 1) return;
    rt::fmat<double> a(A, LDA);
    auto key = [&](int row) { return a(row, KEY); };
    auto swap_rows = [&](int r, int s) {
        for (int c = 1; c <= IDIM; ++c) std::swap(a(r, c), a(s, c));
    };
    std::array<double, kMaxDim> t{};
    auto save = [&](int row) {
        for (int c = 1; c <= IDIM; ++c) t[static_cast<std::size_t>(c - 1)] = a(row, c);
    };
    auto restore = [&](int row) {
        for (int c = 1; c <= IDIM; ++c) a(row, c) = t[static_cast<std::size_t>(c - 1)];
    };
    auto copy_row = [&](int to, int from) {
        for (int c = 1; c <= IDIM; ++c) a(to, c) = a(from, c);
    };

    std::array<int, kStack> il{}, iu{};
    int m = 0;  // segments on the stack
    int i = 1, j = N;
    double r = 0.375;
    for (;;) {
        while (j - i > 10) {
            // Varies the relative place of the pivot from one partition to the next. For i = 1, j
            // = 21 the first r is 0.4140625, so ij = 1 + 8 = 9.
            if (r <= 0.5898437)
                r += 0.0390625;
            else
                r -= 0.21875;
            const int ij = i + static_cast<int>((j - i) * r);
            // Order rows I, IJ and J by their keys.
            if (key(i) > key(ij)) swap_rows(i, ij);
            if (key(j) < key(ij)) {
                swap_rows(j, ij);
                if (key(i) > key(ij)) swap_rows(i, ij);
            }
            // Here key(i) <= pivot <= key(j), so the end rows stop the first scans without a
            // bounds test. The key is copied because row ij may move in the exchanges.
            const double pivot = key(ij);
            int k = i, l = j;
            for (;;) {
                do --l;
                while (key(l) > pivot);
                do ++k;
                while (key(k) < pivot);
                if (k > l) break;
                swap_rows(k, l);
            }
            // Keep the smaller part, stack the larger.
            if (m >= kStack) {
                rt::term_write(rt::fmt::free("*** ZSORTR HAS A LIMIT OF ", kStack, " ON ITS SEGMENT STACK ***"));
                ffld::sstop(0, "ZSORTR");
            }
            // Rows i..l and k..j no longer overlap. The part kept is at most half the segment, so
            // the stack depth grows no faster than log2 of N.
            if (l - i > j - k) {
                il[static_cast<std::size_t>(m)] = i;
                iu[static_cast<std::size_t>(m)] = l;
                i = k;
            } else {
                il[static_cast<std::size_t>(m)] = k;
                iu[static_cast<std::size_t>(m)] = j;
                j = l;
            }
            ++m;
        }
        // Straight insertion for a short segment.
        for (int p = i + 1; p <= j; ++p) {
            if (key(p - 1) <= key(p)) continue;
            save(p);
            const double v = t[static_cast<std::size_t>(KEY - 1)];
            int q = p - 1;
            // The bound is tested first, so no row before the segment is read. The strict
            // comparison leaves equal keys in their order here, though the partitioning may
            // reorder them.
            while (q >= i && key(q) > v) {
                copy_row(q + 1, q);
                --q;
            }
            restore(q + 1);
        }
        if (m == 0) return;
        --m;
        i = il[static_cast<std::size_t>(m)];
        j = iu[static_cast<std::size_t>(m)];
    }
}

}  // namespace gutil
