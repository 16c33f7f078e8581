// gnsort and sort: the record sort of the generator and its plots, a partition sort with a
// moving split fraction and a stack of 24 pending segments.
#include <array>

#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

constexpr int kGnsortStack = 24;
constexpr int kGnsortMaxCols = 6;

// The records of A: record j is column j, its key A(KEY, j).
struct GnsortRecords {
    rt::fmat<double> A;
    int NCOL;
    int KEY;
    double key(int J) const { return A(KEY, J); }
    void get(int J, std::array<double, kGnsortMaxCols>& R) const {
        for (int c = 1; c <= NCOL; ++c) R[static_cast<std::size_t>(c - 1)] = A(c, J);
    }
    void put(int J, const std::array<double, kGnsortMaxCols>& R) {
        for (int c = 1; c <= NCOL; ++c) A(c, J) = R[static_cast<std::size_t>(c - 1)];
    }
    void swap(int J1, int J2) {
        for (int c = 1; c <= NCOL; ++c) {
            const double t = A(c, J1);
            A(c, J1) = A(c, J2);
            A(c, J2) = t;
        }
    }
};

}  // namespace

void gnsort(rt::fmat<double> A, int NCOL, int KEY, int N) {
    if (N <= 0) return;
    if (NCOL < 1 || NCOL > kGnsortMaxCols || KEY < 1 || KEY > NCOL) {
        ffld::ffldou(0, 2, "GNSORT: A RECORD HOLDS 1 TO 6 VALUES, THE KEY ONE OF THEM");
        ffld::sstop(0, "GNSORT");
    }
    GnsortRecords r{A, NCOL, KEY};
    std::array<int, kGnsortStack> il{}, iu{};
    int depth = 0;
    int I = 1, J = N;
    double R = 0.375;
    std::array<double, kGnsortMaxCols> t{}, w{};
    // A segment I..J: partitioned while long (or when it starts at record 1), else sorted by
    // insertion; then the next pending segment.
    enum class Step { start, control, pop };
    Step step = Step::start;
    for (;;) {
        bool partition = false;
        if (step == Step::start) {
            partition = I != J;
            if (!partition) step = Step::pop;
        } else if (step == Step::control) {
            if (J - I > 10) {
                partition = true;
            } else if (I == 1) {
                partition = I != J;
                if (!partition) step = Step::pop;
            } else {
                // Straight insertion; record I - 1 bounds every move from below.
                for (int k = I; k < J; ++k) {
                    r.get(k + 1, t);
                    if (r.key(k) <= t[static_cast<std::size_t>(KEY - 1)]) continue;
                    int m = k;
                    do {
                        r.get(m, w);
                        r.put(m + 1, w);
                        --m;
                    } while (t[static_cast<std::size_t>(KEY - 1)] < r.key(m));
                    r.put(m + 1, t);
                }
                step = Step::pop;
            }
        }
        if (partition) {
            R = R > 0.5898436903953552 ? R - 0.21875 : R + 0.0390625;
            const int ij = I + static_cast<int>((J - I) * R);
            const auto tkey = [&t, KEY] { return t[static_cast<std::size_t>(KEY - 1)]; };
            r.get(ij, t);
            if (r.key(I) > tkey()) {
                r.swap(I, ij);
                r.get(ij, t);
            }
            if (r.key(J) < tkey()) {
                r.swap(J, ij);
                r.get(ij, t);
                if (r.key(I) > tkey()) {
                    r.swap(I, ij);
                    r.get(ij, t);
                }
            }
            int L = J, K = I;
            for (;;) {
                do --L;
                while (r.key(L) > tkey());
                do ++K;
                while (r.key(K) < tkey());
                if (K > L) break;
                if (r.key(K) != r.key(L)) r.swap(K, L);
            }
            if (depth >= kGnsortStack) {
                ffld::ffldou(0, 2, "GNSORT: MORE THAN 24 SEGMENTS PENDING");
                ffld::sstop(0, "GNSORT");
            }
            if (L - I > J - K) {
                il[static_cast<std::size_t>(depth)] = I;
                iu[static_cast<std::size_t>(depth)] = L;
                I = K;
            } else {
                il[static_cast<std::size_t>(depth)] = K;
                iu[static_cast<std::size_t>(depth)] = J;
                J = L;
            }
            ++depth;
            if (depth > cgnsort.MAXDEPTH) cgnsort.MAXDEPTH = depth;
            step = Step::control;
            continue;
        }
        if (step == Step::pop) {
            if (depth == 0) return;
            --depth;
            I = il[static_cast<std::size_t>(depth)];
            J = iu[static_cast<std::size_t>(depth)];
            step = Step::control;
        }
    }
}

void sort(rt::fmat<double> A, int NCOL, int KEY, int N) { gnsort(A, NCOL, KEY, N); }

}  // namespace bostra
