// Forward elimination of a complete solution.
#include <string>

#include "blas/gemm.hpp"
#include "surfs/fast.hpp"
#include "surfs/passes.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {

// Writes the equation buffer (and for ISYM 3 the multipliers) to the tapes; false on an error.
template <class T>
bool dump(T* B) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    if (c1.IPFSZD() == 1)
        out("FRWCP: IFU,IFL,IL,IU,MBUF" + rt::fmt::I(c2.IFU, 8) + rt::fmt::I(c2.IFL, 8) + rt::fmt::I(c2.IL, 8) +
            rt::fmt::I(c2.IU, 8) + rt::fmt::I(c2.MBUF, 8));
    if (c1.IPFSBF() == 1) {
        first40("FRWCP: First 40 items in Buf:", B, c2.IU - 1);
        if (c1.ISYM == 3) first40("FRWCP: First 40 items in Buf(IL+1):", B + c2.IL, c2.MBUF - c2.IL);
    }
    int err = 0;
    c2.IFU += 1;
    int len = c2.IU - 1;
    zdirio<T>("U", "WRITE", c2.IFU, len, rt::fvec<T>(B, c2.MBUF), err);
    c2.NDUMP = 1;
    c2.IU = 1;
    if (err == 0 && c1.ISYM == 3) {
        c2.IFL += 1;
        len = c2.MBUF - c2.IL;
        zdirio<T>("L", "WRITE", c2.IFL, len, rt::fvec<T>(B + c2.IL, c2.MBUF - c2.IL), err);
        c2.IL = c2.MBUF;
    }
    if (err != 0) {
        c1.IERR = err * ierr::tape_scale;
        return false;
    }
    return true;
}

// Whether one of the N values at V is nonzero with a cheap magnitude at or below TOL (which
// being at or below TOL needs): one pass without branches, so that a block whose multipliers
// hold none skips the pass per row.
template <class T>
bool any_small(const T* v, long n, double tol) {
    bool a0 = false, a1 = false, a2 = false, a3 = false;
    auto small = [tol](const T& x) {
        const double m = Scalar<T>::cheap_mag(x);
        return (m <= tol) & (m != 0.0);
    };
    long j = 0;
    for (; j + 4 <= n; j += 4) {
        a0 |= small(v[j]);
        a1 |= small(v[j + 1]);
        a2 |= small(v[j + 2]);
        a3 |= small(v[j + 3]);
    }
    for (; j < n; ++j) a0 |= small(v[j]);
    return (a0 | a1) | (a2 | a3);
}

// Whether V is a nonzero entry at or below the multiplier threshold, whose update the
// one-at-a-time elimination skips (the cheap magnitude settles most entries without the modulus).
template <class T>
bool tiny(const T& v) {
    constexpr double tol = Scalar<T>::mult_tol;
    return v != T(0.0) && Scalar<T>::cheap_mag(v) <= tol && Scalar<T>::mag(v) <= tol;
}

// One pass over slots 1..HI once the pivot is known: A (the pivot's column) scaled by RP into
// the multipliers, kept in LK, and what the pivot owes the front kept in UK (symmetric: the
// column entries, those at or below the threshold left out; unsymmetric: the row W, and the
// multipliers at or below the threshold left out of LK); with RHS, the right-hand side F less
// the multipliers times BB, the pivot's own slot S taken with a zero multiplier.
template <bool SYM, bool RHS, class T>
[[gnu::always_inline]] inline void pivot_pass_body(long hi, long s, T rp, T* __restrict a, const T* __restrict w,
                                                   T* __restrict lk, T* __restrict uk, T* __restrict f, T bb) {
    for (long x = 1; x <= hi; ++x) {
        const T v = a[x];
        const T m = mul(v, rp);
        a[x] = m;
        if constexpr (SYM) {
            uk[x] = tiny(v) ? T(0.0) : v;
            lk[x] = m;
        } else {
            uk[x] = w[x];
            lk[x] = tiny(m) ? T(0.0) : m;
        }
        if constexpr (RHS) f[x - 1] = msub(f[x - 1], x == s ? T(0.0) : m, bb);
    }
}

template <class T>
[[gnu::always_inline]] inline void pivot_pass_cases(bool sym, bool rhs, long hi, long s, T rp, T* a, const T* w, T* lk,
                                                    T* uk, T* f, T bb) {
    if (sym && rhs)
        pivot_pass_body<true, true, T>(hi, s, rp, a, nullptr, lk, uk, f, bb);
    else if (sym)
        pivot_pass_body<true, false, T>(hi, s, rp, a, nullptr, lk, uk, f, bb);
    else if (rhs)
        pivot_pass_body<false, true, T>(hi, s, rp, a, w, lk, uk, f, bb);
    else
        pivot_pass_body<false, false, T>(hi, s, rp, a, w, lk, uk, f, bb);
}

// Real values: vectorised, also for the 512-bit units. Products and differences stay separate
// operations (no fused multiply-subtract), as in the code for any processor, so that the results
// do not depend on the processor.
[[gnu::target_clones("avx512f", "default"), gnu::optimize("fp-contract=off", "vect-cost-model=dynamic")]] void
pivot_pass_real(bool sym, bool rhs, long hi, long s, double rp, double* a, const double* w, double* lk, double* uk,
                double* f, double bb) {
    pivot_pass_cases(sym, rhs, hi, s, rp, a, w, lk, uk, f, bb);
}

template <class T>
void pivot_pass(bool sym, bool rhs, long hi, long s, T rp, T* a, const T* w, T* lk, T* uk, T* f, T bb) {
    if constexpr (std::is_same_v<T, double>)
        pivot_pass_real(sym, rhs, hi, s, rp, a, w, lk, uk, f, bb);
    else
        pivot_pass_cases(sym, rhs, hi, s, rp, a, w, lk, uk, f, bb);
}

template <class T>
void front_trace(const char* title, const T* F, long n) {
    out(title);
    out_values(F, n);
}

// Eliminates the waiting block of FF: the same pivots, records, right-hand sides and (ISYM 3)
// multipliers, in the same order, as the one-at-a-time elimination, with the work arranged for
// the memory: the block's slots are moved to the end of the front; then
//   1. the pivots one by one on the block's own rows and columns (and, unsymmetric, the
//      multipliers of the rest of the front, a column each);
//   2. the pivot rows over the rest of the front, column by column;
//   3. the rest of the front, once, by a matrix product;
//   4. per pivot, the equation record, the right-hand sides and the multipliers.
// A multiplier (unsymmetric) or a column entry (symmetric) at or below the threshold changes
// nothing in the front, as in the one-at-a-time elimination; it is kept for the records.
// False (IERR set, message written) on a zero pivot or a tape error.
template <class T>
bool flush(FastFront<T>& ff, T* B) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    if (ff.npending == 0) return true;
    const int NRHS = c1.NRHS;
    const double tol = Scalar<T>::mult_tol;
    const long n = ff.used, k = ff.npiv, n1 = n - k;
    // The pivots' slots (their ids were kept in elimination order) moved to the end.
    ff.pivots_to_end(n1 + 1);
    ff.atil.assign(static_cast<std::size_t>(k), T(0.0));
    ff.kept.clear();
    // Symmetric: the pivot columns (all slots; the multipliers of slots 1..n1 are written
    // there) and the pivot rows over slots 1..n1. The columns are the front's own, or a copy
    // when the front is packed; the rows are always copied, into one contiguous panel (a row
    // of the full front is spread over every column, and each later pass over it would pay a
    // cache miss per column), and left clear in the front.
    T* Lp = nullptr;
    T* Up = nullptr;
    long ldL = ff.ld, ldU = ff.ld;
    bool rows_clear = false;
    if (ff.sym && ff.packed) {
        ldL = n;
        ldU = k;
        ff.panel.resize(static_cast<std::size_t>(n * k));
        ff.urows.resize(static_cast<std::size_t>(k * std::max<long>(n1, 1)));
        Lp = ff.panel.data();
        Up = ff.urows.data();
        for (long j = 0; j < k; ++j) {
            const long q = n1 + 1 + j;
            for (long r = q; r <= n; ++r) Lp[(r - 1) + j * ldL] = ff.at(r, q);
            const T* row = &ff.at(q, 1);
            for (long c = 0; c < n1; ++c) Up[j + c * ldU] = row[c];
        }
    } else if (ff.sym) {
        Lp = &ff.at(1, n1 + 1);
        ldU = k;
        ff.urows.resize(static_cast<std::size_t>(k * std::max<long>(n1, 1)));
        Up = ff.urows.data();
        for (long c = 1; c <= n1; ++c) {
            T* row = &ff.at(n1 + 1, c);
            std::copy(row, row + k, Up + (c - 1) * k);
            std::fill(row, row + k, T(0.0));
        }
        rows_clear = true;
    }
    // Entry of slot R in the pivot column of pivot J (0-based).
    auto Lc = [Lp, ldL](long r, long j) -> T& { return Lp[(r - 1) + j * ldL]; };

    // 1. The pivots on the block's own rows and columns (slots n1+1..n), one by one; kf of them
    // pass the pivot test.
    long kf = 0;
    for (; kf < k; ++kf) {
        const long q = n1 + 1 + kf;
        const T pivot = ff.sym ? Lc(q, q - n1 - 1) : ff.at(q, q);
        if (Scalar<T>::mag(pivot) <= Scalar<T>::pivot_tol) break;
        if (ff.sym) {
            for (long x = q + 1; x <= n; ++x) {
                const T a = Lc(x, kf);
                ff.atil[static_cast<std::size_t>(x - q - 1)] = Scalar<T>::mag(a) <= tol ? T(0.0) : a;
                Lc(x, kf) = a / pivot;
            }
            for (long qq = q + 1; qq <= n; ++qq) {
                const T a = ff.atil[static_cast<std::size_t>(qq - q - 1)];
                if (a != T(0.0)) {
                    T* dst = &Lc(1, qq - n1 - 1);
                    const T* src = &Lc(1, kf);
                    for (long r = qq; r <= n; ++r) dst[r - 1] = msub(dst[r - 1], src[r - 1], a);
                }
            }
        } else {
            T* lq = &ff.at(1, q);
            for (long x = q + 1; x <= n; ++x) {
                lq[x - 1] = lq[x - 1] / pivot;
                if (tiny(lq[x - 1])) {
                    ff.kept.push_back({x, kf, lq[x - 1]});
                    lq[x - 1] = T(0.0);
                }
            }
            for (long qq = q + 1; qq <= n; ++qq) {
                const T u = ff.at(q, qq);
                if (u == T(0.0)) continue;
                T* col = &ff.at(1, qq);
                for (long r = q; r < n; ++r) col[r] = msub(col[r], lq[r], u);
            }
        }
    }
    T* L11 = ff.sym ? &Lc(n1 + 1, 0) : &ff.at(n1 + 1, n1 + 1);
    // 2. Unsymmetric: the multipliers of slots 1..n1, L21 := A21 * U11^-1. A multiplier at or
    // below the threshold did not update the later columns of its row: where that differs from
    // rounding (the multiplier is not negligible beside the row's largest), the row is solved
    // again one pivot at a time from its entries; it is zeroed for the rest of the front.
    if (!ff.sym && n1 > 0 && kf > 0) {
        T* L21 = &ff.at(1, n1 + 1);
        linalg::trsm_right_upper(n1, kf, L11, ff.ld, L21, ff.ld);
        bool any = false;
        for (long j = 0; j < kf && !any; ++j) any = any_small(L21 + j * ff.ld, n1, tol);
        if (any) {
            // Per row, the largest entry and the largest one at or below the threshold.
            auto& big = ff.rowbig;
            auto& small = ff.rowsmall;
            big.assign(static_cast<std::size_t>(n1), 0.0);
            small.assign(static_cast<std::size_t>(n1), 0.0);
            for (long j = 0; j < kf; ++j) {
                T* l = L21 + j * ff.ld;
                for (long x = 0; x < n1; ++x) {
                    const double m = Scalar<T>::cheap_mag(l[x]);
                    big[static_cast<std::size_t>(x)] = std::max(big[static_cast<std::size_t>(x)], m);
                    if (m <= tol && tiny(l[x])) small[static_cast<std::size_t>(x)] = std::max(small[static_cast<std::size_t>(x)], m);
                }
            }
            for (long x = 0; x < n1; ++x) {
                const double sm = small[static_cast<std::size_t>(x)];
                if (sm == 0.0) continue;
                if (sm <= 1e-12 * big[static_cast<std::size_t>(x)]) {
                    for (long j = 0; j < kf; ++j)
                        if (tiny(L21[x + j * ff.ld])) {
                            ff.kept.push_back({x + 1, j, L21[x + j * ff.ld]});
                            L21[x + j * ff.ld] = T(0.0);
                        }
                    continue;
                }
                // The row's entries back (row times U11), then the elimination in order.
                auto& a = ff.atil;
                for (long j = 0; j < kf; ++j) {
                    T s(0.0);
                    for (long i = 0; i <= j; ++i) s += L21[x + i * ff.ld] * L11[i + j * ff.ld];
                    a[static_cast<std::size_t>(j)] = s;
                }
                for (long j = 0; j < kf; ++j) {
                    T l = a[static_cast<std::size_t>(j)] / L11[j + j * ff.ld];
                    L21[x + j * ff.ld] = l;
                    if (tiny(l)) {
                        ff.kept.push_back({x + 1, j, l});
                        L21[x + j * ff.ld] = l = T(0.0);
                    }
                    if (l != T(0.0))
                        for (long jj = j + 1; jj < kf; ++jj)
                            a[static_cast<std::size_t>(jj)] = msub(a[static_cast<std::size_t>(jj)], l, L11[j + jj * ff.ld]);
                }
            }
        }
    }
    // 3. The pivot rows over slots 1..n1: U12 := L11^-1 * A12. Symmetric: an entry at or below
    // the threshold did not update the later rows of its column: where that differs from
    // rounding, the column is solved again one pivot at a time; then the rows' entries give the
    // multipliers of slots 1..n1, stored in the pivots' columns above the block, and the entries
    // at or below the threshold are zeroed for the rest of the front.
    if (n1 > 0 && kf > 0) {
        const long ldl = ff.sym ? ldL : ff.ld, ldu = ff.sym ? ldU : ff.ld;
        T* U12 = ff.sym ? Up : &ff.at(n1 + 1, 1);
        linalg::trsm_lower_unit(kf, n1, L11, ldl, U12, ldu);
        ff.rpiv.resize(static_cast<std::size_t>(kf));
        for (long j = 0; j < kf; ++j) ff.rpiv[static_cast<std::size_t>(j)] = T(1.0) / L11[j + j * ldl];
        if (ff.sym) {
            // One scan per column: whether it holds entries at or below the threshold (zeroed
            // below), and whether one among the first kf - 1 is not negligible beside the largest
            // of them: only then can skipping its updates differ from making them by more than
            // rounding, and the column is solved again one pivot at a time.
            auto& tinycol = ff.rowsmall;
            tinycol.assign(static_cast<std::size_t>(n1), 0.0);
            // The small entries are the cheap magnitudes that pass the exact test: their largest
            // and the largest of all are kept in two independent pairs of maxima.
            auto small_mag = [tol](const T& v) {
                const double m = Scalar<T>::cheap_mag(v);
                return m <= tol && m != 0.0 && Scalar<T>::mag(v) <= tol ? m : 0.0;
            };
            for (long c = 0; c < n1; ++c) {
                T* u = U12 + c * ldu;
                double b0 = 0.0, b1 = 0.0, s0 = 0.0, s1 = 0.0;
                long j = 0;
                for (; j + 2 <= kf - 1; j += 2) {
                    b0 = std::max(b0, Scalar<T>::cheap_mag(u[j]));
                    b1 = std::max(b1, Scalar<T>::cheap_mag(u[j + 1]));
                    s0 = std::max(s0, small_mag(u[j]));
                    s1 = std::max(s1, small_mag(u[j + 1]));
                }
                for (; j < kf - 1; ++j) {
                    b0 = std::max(b0, Scalar<T>::cheap_mag(u[j]));
                    s0 = std::max(s0, small_mag(u[j]));
                }
                const double big = std::max(b0, b1), small = std::max(s0, s1);
                if (small > 0.0 || small_mag(u[kf - 1]) > 0.0) tinycol[static_cast<std::size_t>(c)] = 1.0;
                if (!(small > 0.0 && small > 1e-12 * big)) continue;
                for (long j = kf - 1; j >= 1; --j)  // the column's entries back (L11 times it)
                    for (long i = 0; i < j; ++i) u[j] += L11[j + i * ldl] * u[i];
                for (long j = 0; j < kf; ++j) {
                    const T v = Scalar<T>::mag(u[j]) <= tol ? T(0.0) : u[j];
                    if (v != T(0.0))
                        for (long jj = j + 1; jj < kf; ++jj) u[jj] = msub(u[jj], L11[jj + j * ldl], v);
                }
            }
            // The multipliers (the rows scaled by the pivots' reciprocals, transposed into the
            // pivots' columns), eight columns at a time; then the small entries are zeroed.
            constexpr long tile = 8;
            for (long c0 = 0; c0 < n1; c0 += tile) {
                const long c1e = std::min(n1, c0 + tile);
                for (long j = 0; j < kf; ++j) {
                    const T r = ff.rpiv[static_cast<std::size_t>(j)];
                    T* l = &Lc(1, j);
                    for (long c = c0; c < c1e; ++c) l[c] = U12[j + c * ldu] * r;
                }
            }
            for (long c = 0; c < n1; ++c) {
                if (tinycol[static_cast<std::size_t>(c)] == 0.0) continue;
                T* u = U12 + c * ldu;
                for (long j = 0; j < kf; ++j)
                    if (Scalar<T>::cheap_mag(u[j]) <= tol && Scalar<T>::mag(u[j]) <= tol) u[j] = T(0.0);
            }
        }
    }
    // 4. The rest of the front: C := C - L * U (unsymmetric), or its lower triangle by column
    // blocks (symmetric: L the multipliers, U the pivot rows).
    if (n1 > 0 && kf == k) {
        if (ff.sym && ff.packed && k < 16) {
            // A few pivots (the packed front has no spare slots to gather more): one pass over the
            // triangle with the pivot rows transposed.
            ff.strip.resize(static_cast<std::size_t>(n1 * k));
            T* UT = ff.strip.data();
            for (long c = 0; c < n1; ++c)
                for (long j = 0; j < k; ++j) UT[c + j * n1] = Up[j + c * ldU];
            linalg::packed_lower_sub(n1, k, &Lc(1, 0), ldL, UT, n1, &ff.at(1, 1));
        } else if (ff.sym && ff.packed) {
            // Strips of rows of the packed triangle: the strip's products with every slot up to
            // its last row in one product (negated, into a scratch), then added to its rows.
            constexpr long sb = 48;
            ff.strip.resize(static_cast<std::size_t>(n1 * std::min(sb, n1)));
            T* S = ff.strip.data();
            for (long s0 = 1; s0 <= n1; s0 += sb) {
                const long s1 = std::min(n1, s0 + sb - 1), m = s1 - s0 + 1;
                linalg::gemm_neg_tt(s1, m, k, Up, ldU, &Lc(s0, 0), ldL, S, s1);
                for (long r = s0; r <= s1; ++r) {
                    T* row = &ff.at(r, 1);
                    const T* add = S + (r - s0) * s1;
                    for (long t = 0; t < r; ++t) row[t] += add[t];
                }
            }
        } else if (ff.sym) {
            // Column blocks of nb: the rows below the block's diagonal part in one product, the
            // diagonal part in narrower strips, so that little of the upper triangle is computed.
            constexpr long nb = 96, sb = 24;
            auto product = [&ff, &Lc, Up, ldU, k](long r0, long c0, long m, long n) {
                linalg::gemm_sub(m, n, k, &Lc(r0, 0), ff.ld, Up + (c0 - 1) * ldU, ldU, &ff.at(r0, c0), ff.ld);
            };
            for (long j0 = 1; j0 <= n1; j0 += nb) {
                const long jb = std::min(nb, n1 - j0 + 1);
                for (long s0 = j0; s0 < j0 + jb; s0 += sb) product(s0, s0, j0 + jb - s0, std::min(sb, j0 + jb - s0));
                if (j0 + jb <= n1) product(j0 + jb, j0, n1 - (j0 + jb) + 1, jb);
            }
        } else {
            linalg::gemm_sub(n1, n1, k, &ff.at(1, n1 + 1), ff.ld, &ff.at(n1 + 1, 1), ff.ld, &ff.at(1, 1), ff.ld);
        }
    }
    // The multipliers kept aside go back for the records and the right-hand sides.
    for (const auto& t : ff.kept) ff.at(t.x, n1 + 1 + t.j) = t.v;

    // 5. Per pivot: the room test, the record, the right-hand sides, the multipliers. The slots
    // of each element's front positions are looked up once; each elimination removes its own.
    long j = 0;
    auto& sl = ff.sl;
    for (int e = 0; e < ff.npending; ++e) {
        auto& pe = ff.pending[static_cast<std::size_t>(e)];
        sl.resize(pe.map.size());
        for (std::size_t c = 0; c < sl.size(); ++c) sl[c] = ff.phys[static_cast<std::size_t>(pe.map[c])];
        for (long ID : pe.andest) {
            const long q = n1 + 1 + j;
            const long NFW = static_cast<long>(sl.size());
            if (c2.IU + NFW + NRHS - 1 >= c2.IL - NFW * (c1.ISYM == 3 ? 1 : 0) + 1)
                if (!dump(B)) return false;
            T* R = B + c2.IU - 1;
            const T pivot = ff.sym ? Lc(q, q - n1 - 1) : ff.at(q, q);
            if (ff.sym) R[ID - 1] = pivot;
            if (!take_pivot(pe.iel, NFW, ID, pivot)) {
                c2.IU += static_cast<int>(NFW + NRHS);
                out("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:" + rt::fmt::I(pe.iel, 4));
                return false;
            }
            // Symmetric: the multipliers and the pivot (the entries of the pivot's column, MCOL);
            // unsymmetric: the pivot equation (its row), MCOL its multipliers.
            const T* mcol = ff.sym ? &Lc(1, j) : &ff.at(1, q);
            const long* x = sl.data();
            if (ff.sym) {
                for (long c = 0; c < NFW; ++c) R[c] = mcol[x[c] - 1];
            } else {
                const T* row = &ff.at(q, 1);
                for (long c = 0; c < NFW; ++c) R[c] = row[(x[c] - 1) * ff.ld];
            }
            for (int col = 0; col < NRHS; ++col) {
                const T b = ff.rhs(q, col);
                R[NFW + col] = b;
                if (Scalar<T>::mag(b) <= tol) continue;
                // Every slot but this pivot and the earlier ones: the slots outside the record
                // (unknowns that entered after this pivot's element) hold no multiplier, exactly.
                T* f = &ff.rhs(1, col);
                for (long t = 0; t < n1; ++t) f[t] = msub(f[t], mcol[t], b);
                for (long t = q; t < n; ++t) f[t] = msub(f[t], mcol[t], b);
            }
            c2.IU += static_cast<int>(NFW + NRHS);
            sl.erase(sl.begin() + (ID - 1));
            if (c1.ISYM == 3) {
                if (NFW == 1) {
                    B[c2.IL - 1] = T(0.0);
                    c2.IL -= 1;
                }
                for (long c = 0; c < NFW - 1; ++c) {
                    B[c2.IL - 1] = mcol[sl[static_cast<std::size_t>(c)] - 1];
                    c2.IL -= 1;
                }
            }
            ++j;
        }
    }
    for (long q = n1 + 1; q <= n; ++q) ff.free_ids.push_back(ff.who[static_cast<std::size_t>(q)]);
    ff.release(n1 + 1, n, rows_clear);
    ff.used = n1;
    ff.npending = 0;
    ff.npiv = 0;
    ff.pivid.clear();
    return true;
}

// The front in its own area, without spare slots, whatever the work array's size: a pivot
// does not wait in its slot for a block to gather, each is eliminated as its element comes,
// its column and row first brought up to date with the updates that the waiting pivots still
// owe the front; its slot is free at once. The update of the rest of the front waits until kb
// pivots have gathered and is then made by matrix products (symmetric: on the triangle in
// rectangular full storage).
// Slots are their own ids here (phys is the identity).
// Symmetric: the pair {x, y}, x >= y, owes L(x) U(y) to each waiting pivot, as in a block.
template <class T>
struct Deferred {
    long kb = 0;              // pivots gathered before their update of the front is made
    long kp = 0;              // waiting pivots
    long hi = 0;              // highest slot used so far
    long ldw = 0;             // rows of Lw and Uw: slots 0..ld
    std::vector<T> Lw, Uw;    // kb columns: per waiting pivot, the multipliers and pivot-row entries of every slot
    // Free slots, taken from the back: those that eliminations left (the latest last) after those
    // never used (the lowest last), so a slot never used is taken only as the next above hi.
    std::vector<int> freel;
    std::vector<T> tl, tu;    // scratch by slot: the pivot's column and row
    std::vector<long> reached; // scratch: the slots a pivot's update reaches

    void init(FastFront<T>& ff) {
        // Each pivot pays for what the waiting ones owe its column and row (a product of kp
        // columns by slot), so that few wait: one product per kb pivots (measured on fronts
        // of 131 to 524 against 8, 16, 24 and 32: unsymmetric 8, symmetric 16).
        kb = ff.sym ? 16 : 8;
        kp = hi = 0;
        ldw = ff.ld + 1;
        Lw.assign(static_cast<std::size_t>(ldw * kb), T(0.0));
        Uw = Lw;
        tl.assign(static_cast<std::size_t>(ldw), T(0.0));
        tu = tl;
        freel.clear();
        for (long x = ff.ld; x >= 1; --x) freel.push_back(static_cast<int>(x));
        ff.pos.clear();
        for (long x = 0; x <= ff.ld; ++x) ff.phys[static_cast<std::size_t>(x)] = static_cast<int>(x);
        ff.use_rfp();
    }
    T& L(long x, long j) { return Lw[static_cast<std::size_t>(x + j * ldw)]; }
    T& U(long x, long j) { return Uw[static_cast<std::size_t>(x + j * ldw)]; }

    // Today's front grows to NFW positions. A slot left by an elimination was cleared then (its
    // row, column, right-hand sides and waiting products, which keeps it clear through the
    // updates); a slot never used before is cleared here.
    void enter(FastFront<T>& ff, long NFW) {
        while (static_cast<long>(ff.pos.size()) < NFW) {
            const long x = freel.back();
            freel.pop_back();
            ff.pos.push_back(static_cast<int>(x));
            if (x <= hi) continue;
            hi = x;
            if (ff.packed) {
                for (long c = 1; c <= x; ++c) ff.at(x, c) = T(0.0);
            } else {
                std::fill(&ff.at(1, x), &ff.at(1, x) + x, T(0.0));
                for (long c = 1; c <= x; ++c) ff.at(x, c) = T(0.0);
            }
            for (int c = 0; c < ff.nrhs; ++c) ff.rhs(x, c) = T(0.0);
        }
    }

    // The waiting pivots' update of the front (slots 1..hi), by matrix products: unsymmetric
    // one; symmetric the triangle's first columns (a lower trapezoid) and the rest (an upper
    // triangle, transposed).
    void update(FastFront<T>& ff) {
        if (kp == 0) return;
        const long n = hi;
        const T* Lp = Lw.data() + 1;  // slot 1 on
        const T* Up = Uw.data() + 1;
        if (!ff.sym) {
            linalg::gemm_sub_nt(n, n, kp, Lp, ldw, Up, ldw, &ff.at(1, 1), ff.ld);
        } else {
            const long k = ff.rk, m1 = std::min(n, k);
            linalg::lower_sub_nt(n, m1, kp, Lp, ldw, Up, ldw, ff.P + ff.re, ff.rld);
            if (n > k)
                linalg::upper_sub_nt(n - k, kp, Up + k, ldw, Lp + k, ldw, ff.P + (1 - ff.re) * ff.rld, ff.rld);
        }
        // The columns need no clearing: each pivot writes its own over slots 1..hi, and those
        // above hi have never been written.
        kp = 0;
    }

    // A(1..hi) := the front's column of slot S (symmetric: the pairs {x, S}) and, unsymmetric,
    // B(1..hi) := its row, by runs of slots that lie in one column or one row of the storage;
    // the words read are cleared (the slot leaves the front).
    void take(FastFront<T>& ff, long s, T* A, T* B) const {
        auto take_run = [](T* from, long n, T* to) {
            std::copy(from, from + n, to);
            std::fill(from, from + n, T(0.0));
        };
        auto take_word = [](T& from, T& to) {
            to = from;
            from = T(0.0);
        };
        if (!ff.sym) {
            take_run(&ff.at(1, s), hi, A + 1);
            for (long x = 1; x <= hi; ++x) take_word(ff.at(s, x), B[x]);
            return;
        }
        // The pairs {x, s}: x < s in row s, x >= s in column s; each part split at rk, where
        // the storage turns from the columns below the diagonal to the transposed rows.
        const long k = ff.rk;
        for (long x = 1; x <= std::min(s - 1, k); ++x) take_word(ff.at(s, x), A[x]);
        if (s - 1 > k) take_run(&ff.at(s, k + 1), s - 1 - k, A + k + 1);
        if (s <= k) {
            take_run(&ff.at(s, s), hi - s + 1, A + s);
        } else {
            for (long x = s; x <= hi; ++x) take_word(ff.at(x, s), A[x]);
        }
    }

    // Eliminates today's front position ID (element IEL): the same record, right-hand sides,
    // multipliers, counts and messages as the one-at-a-time elimination. False (IERR set) on a
    // zero pivot or a tape error. The work runs over the slots 1..hi: a slot outside today's
    // front is clear, with no waiting products, and stays so.
    bool eliminate(FastFront<T>& ff, T* B, int iel, long ID) {
        auto& c1 = surfc1;
        auto& c2 = surfc2;
        const int NRHS = c1.NRHS;
        const double tol = Scalar<T>::mult_tol;
        const long NFW = static_cast<long>(ff.pos.size());
        const long s = ff.pos[static_cast<std::size_t>(ID - 1)];
        if (c2.IU + NFW + NRHS - 1 >= c2.IL - NFW * (c1.ISYM == 3 ? 1 : 0) + 1)
            if (!dump(B)) return false;
        T* R = B + c2.IU - 1;
        // The pivot's column (A, by slot: the pairs {x, s}) and, unsymmetric, its row (W), less
        // what the waiting pivots owe them: symmetric L(x) U(s) for x >= s, L(s) U(x) below;
        // unsymmetric L(x) U(s) in the column, L(s) U(x) in the row.
        T* a = tl.data();
        T* w = ff.sym ? a : tu.data();
        take(ff, s, a, w);
        // A slot that no waiting pivot reaches (one that entered after them, as an element's own
        // unknowns do) owes them nothing: its column and row are the front's as they stand.
        bool owes = false;
        for (long j = 0; j < kp && !owes; ++j) owes = L(s, j) != T(0.0) || U(s, j) != T(0.0);
        if (owes && ff.sym) {
            linalg::gemv_sub(hi - s + 1, kp, &L(s, 0), ldw, &U(s, 0), ldw, a + s);
            linalg::gemv_sub(s - 1, kp, &U(1, 0), ldw, &L(s, 0), ldw, a + 1);
        } else if (owes) {
            linalg::gemv_sub(hi, kp, &L(1, 0), ldw, &U(s, 0), ldw, a + 1);
            linalg::gemv_sub(hi, kp, &U(1, 0), ldw, &L(s, 0), ldw, w + 1);
        }
        const T pivot = a[s];
        if (ff.sym) R[ID - 1] = pivot;
        if (!take_pivot(iel, NFW, ID, pivot)) {
            c2.IU += static_cast<int>(NFW + NRHS);
            out("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:" + rt::fmt::I(iel, 4));
            return false;
        }
        // What the pivot owes the rest of the front, kept for the next product: symmetric, the
        // column entries (a column entry at or below the threshold owes nothing) and the
        // multipliers (A scaled by the pivot's reciprocal); unsymmetric, the multipliers (one at
        // or below the threshold owes nothing) and the row.
        // One right-hand side is brought up to date in the same pass (its update does not
        // depend on the record or on the pairs updated at once below).
        T* lk = &L(0, kp);
        T* uk = &U(0, kp);
        const T rp = T(1.0) / pivot;
        T* f1 = nullptr;
        T bb1 = T(0.0);
        if (NRHS == 1) {
            f1 = &ff.rhs(1, 0);  // slot x at f1[x - 1]
            bb1 = f1[s - 1];
            R[NFW] = bb1;
            f1[s - 1] = T(0.0);
        }
        const bool rhs1 = f1 && !(Scalar<T>::mag(bb1) <= tol);
        pivot_pass(ff.sym, rhs1, hi, s, rp, a, w, lk, uk, f1, bb1);
        if (rhs1) a[s] = T(0.0);
        for (long j = 0; j < kb; ++j) L(s, j) = U(s, j) = T(0.0);
        // A pivot that owes nothing and reaches few slots (an element's own unknown, whose
        // column holds the element's slots only) updates those pairs of the front at once,
        // instead of waiting for a product over the whole front.
        const bool few = !owes && sparse_update(ff, s, lk, uk);
        // The record (symmetric the multipliers, W being A; unsymmetric the row), the pivot in
        // its place.
        const int* pos = ff.pos.data();
        for (long c = 0; c < NFW; ++c) R[c] = w[pos[c]];
        R[ID - 1] = pivot;
        // The right-hand sides (one was done above): the pivot's own is recorded and cleared
        // with its slot.
        for (int col = 0; NRHS > 1 && col < NRHS; ++col) {
            T* f = &ff.rhs(1, col);  // slot x at f[x - 1]
            const T bb = f[s - 1];
            R[NFW + col] = bb;
            f[s - 1] = T(0.0);
            if (Scalar<T>::mag(bb) <= tol) continue;
            a[s] = T(0.0);
            for (long x = 1; x <= hi; ++x) f[x - 1] = msub(f[x - 1], a[x], bb);
        }
        c2.IU += static_cast<int>(NFW + NRHS);
        if (c1.ISYM == 3) {
            if (NFW == 1) {
                B[c2.IL - 1] = T(0.0);
                c2.IL -= 1;
            }
            for (long c = 0; c < NFW; ++c) {
                if (c == ID - 1) continue;
                B[c2.IL - 1] = a[pos[c]];
                c2.IL -= 1;
            }
        }
        ff.pos.erase(ff.pos.begin() + (ID - 1));
        freel.push_back(static_cast<int>(s));
        if (!few && ++kp == kb) update(ff);
        return true;
    }

    // The update of the front by one pivot whose multipliers LK and column or row entries UK
    // (slots 1..hi) are nonzero on at most a third of the slots: made at once on the pairs of
    // those slots (symmetric {x, y}, x >= y, less LK(x) UK(y); unsymmetric (x, y) less LK(x)
    // UK(y)), and LK and UK cleared again. False, with nothing changed, when more slots are
    // reached.
    bool sparse_update(FastFront<T>& ff, long s, T* lk, T* uk) {
        auto& S = reached;
        S.clear();
        const long most = hi / 3;
        for (long x = 1; x <= hi; ++x) {
            if (x == s || (lk[x] == T(0.0) && uk[x] == T(0.0))) continue;
            if (static_cast<long>(S.size()) == most) return false;
            S.push_back(x);
        }
        const long n = static_cast<long>(S.size());
        if (ff.sym) {
            for (long i = 0; i < n; ++i) {
                const long x = S[static_cast<std::size_t>(i)];
                const T l = lk[x];
                if (l == T(0.0)) continue;
                for (long j = 0; j <= i; ++j) {
                    const long y = S[static_cast<std::size_t>(j)];
                    T& c = ff.at(x, y);
                    c = msub(c, l, uk[y]);
                }
            }
        } else {
            for (long j = 0; j < n; ++j) {
                const long y = S[static_cast<std::size_t>(j)];
                const T u = uk[y];
                if (u == T(0.0)) continue;
                for (long i = 0; i < n; ++i) {
                    const long x = S[static_cast<std::size_t>(i)];
                    T& c = ff.at(x, y);
                    c = msub(c, lk[x], u);
                }
            }
        }
        for (long x : S) lk[x] = uk[x] = T(0.0);
        lk[s] = uk[s] = T(0.0);
        return true;
    }
};

// Whether the records of the waiting block and of NE more eliminations from a front of NFW
// would reach buffer word TOP before the buffer is next dumped.
template <class T>
bool records_reach(const FastFront<T>& ff, long NFW, int NE, long top) {
    const long nrhs = surfc1.NRHS, mbuf = surfc2.MBUF;
    long iu = surfc2.IU;
    auto one = [&](long w) {
        if (iu + w + nrhs - 1 >= mbuf + 1) iu = 1;
        const bool hit = iu + w + nrhs - 1 >= top;
        iu += w + nrhs;
        return hit;
    };
    for (int e = 0; e < ff.npending; ++e) {
        const auto& pe = ff.pending[static_cast<std::size_t>(e)];
        long w = static_cast<long>(pe.map.size());
        for (std::size_t m = 0; m < pe.andest.size(); ++m)
            if (one(w--)) return true;
    }
    for (int m = 0; m < NE; ++m)
        if (one(NFW - m)) return true;
    return false;
}

// Whether a switch asks for the front or the pivots one elimination at a time: then every
// element takes the one-at-a-time elimination, whose layouts the prints show.
bool per_pivot_prints() {
    const auto& c1 = surfc1;
    const int sw[] = {c1.SWITCH[4], c1.SWITCH[5], c1.SWITCH[7], c1.SWITCH[8]};  // IPFSLF, IPFSRF, IPFSLE, IPFSRE
    for (int v : sw)
        if (v != 0) return true;
    return c1.IPRPIV == 1 || c1.SWITCH[6] == 1 || c1.SWITCH[9] == 1;  // IPFSZD, IPFSBF
}

}  // namespace

template <class T>
void frwcp(const Areas<T>& w, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    const bool sym = c1.ISYM == 1 || c1.ISYM == 4;
    const int NRHS = c1.NRHS;
    const long MFW = c2.MFW;
    T* F = w.AF;
    T* FR = w.AF + c2.MKF;
    T* B = w.AB;
    const auto trace = solver_trace("frwcp", "FRWCP");
    c2.IFU = c2.IFL = 0;
    c2.IU = 1;
    c2.IL = c2.MBUF;
    c2.NRHSF = NRHS;
    c2.NFW = c2.LFW = c2.NDUMP = c2.LENMEM = 0;
    trace.value("NUMELM", c1.NUMELM);

    // How the front is eliminated: while a print of the front or the pivots is on, or with
    // IASSEM 0, one unknown at a time; else in fixed slots of the front area itself (unsymmetric
    // MFW squared words, symmetric the packed triangle), each pivot at once with the update of
    // the rest of the front deferred. Measured on the benchmark's meshes with fronts of 67 and
    // more against pivots waiting in blocks in spare slots at the top of the buffer, it took 0.67
    // to 1.0 of the blocks' time on 42 of 45 (at most 1.07 times it on the others: unsymmetric,
    // many unknowns per element); without spare slots it was as fast or faster on 67 of 71.
    // The blocks are kept for comparison (elimination.way): in the buffer where it has room for
    // the front with spare slots (not for ISYM 3, whose multipliers fill the top of the
    // buffer), else in the front area as its width allows.
    enum class Home { none, region, own, deferred } home = Home::none;
    FastFront<T> ff;
    Deferred<T> dd;
    long top = c2.MBUF + 1;  // first buffer word of the region
    const long kb = elimination.block > 0 ? elimination.block : block_pivots(MFW, !std::is_same_v<T, double>);
    if (elimination.blocked && c1.IASSEM == 1 && !trace.on() && !per_pivot_prints()) {
        const long W = MFW + kDelaySlots;
        const long S = W * W + W * NRHS;
        if (elimination.way == Elimination::Way::deferred) {
            home = Home::deferred;
            ff.reset(F, FR, MFW, NRHS, sym, sym, MFW);
            dd.init(ff);
        } else if (c1.ISYM != 3 && S + MFW + NRHS <= c2.MBUF) {
            home = Home::region;
            top = c2.MBUF - S + 1;
            ff.reset(B + top - 1, B + top - 1 + W * W, W, NRHS, sym);
        } else {
            home = Home::own;
            ff.reset(F, FR, MFW, NRHS, sym, sym, MFW);
        }
    }
    bool resident = home != Home::none;
    int ifu_at_leave = 0;

    for (int k = 1; k <= c1.NUMELM; ++k) {
        int NE = 0;
        const int go = start_element(w, cb, k, NE);
        if (go < 0) return;
        if (go == 0) continue;
        const int NDOFM = c2.NDOFM;
        c2.KFW = c2.NFW;
        const long KFW = c2.KFW, LFW = c2.LFW;
        const long mke = c1.IASSEM == 1 ? (sym ? static_cast<long>(NDOFM) * (NDOFM + 1) / 2 : static_cast<long>(NDOFM) * NDOFM)
                                        : c2.MKF;
        if (on_for(c1.IPFSST(), k)) {
            out("FRWCP: iel,NRHS,NDOFM,NFW,KFW,LFW,NE,mke,mkf");
            out_ints({k, NRHS, NDOFM, c2.NFW, KFW, LFW, NE, mke, c2.MKF}, 8);
        }
        // The region must stay clear of the equation records: before they would reach it, the
        // front moves to its own area; after the next dump it may come back.
        if (home == Home::region) {
            if (resident && records_reach(ff, KFW, NE, top)) {
                if (!flush(ff, B)) return;
                ff.to_positions(F, FR, MFW);
                resident = false;
                ifu_at_leave = c2.IFU;
            } else if (!resident && c2.IFU > ifu_at_leave && !records_reach(ff, KFW, NE, top)) {
                ff.from_positions(F, FR, MFW, LFW);
                resident = true;
            }
        }
        if (home == Home::deferred) {
            dd.enter(ff, KFW);
        } else if (resident) {
            if (ff.used + (KFW - LFW) > ff.ld && !flush(ff, B)) return;
            ff.enter(KFW);
        } else if (c2.NFW != LFW) {
            if (sym)
                zeros(F, LFW, c2.NFW);
            else
                zerou(F, LFW, c2.NFW);
            if (NRHS > 0) zeror(FR, MFW, NRHS, LFW, c2.NFW);
        }
        cb.solin2(k, 2, NDOFM, NRHS, rt::fvec<const T>(w.AM, NDOFM), rt::fvec<T>(w.AE, mke),
                 rt::fmat<T>(w.AE + mke, c1.IASSEM == 1 ? NDOFM : MFW, NRHS));
        if (on_for(c1.IPFSLH(), k)) front_trace("FRWCP: Elem: Element LHS", w.AE, c1.IASSEM == 1 ? mke : 0);
        if (on_for(c1.IPFSRH(), k))
            front_trace("FRWCP: Elem: Element RHS", w.AE + mke, c1.IASSEM == 1 ? static_cast<long>(NDOFM) * NRHS : 0);
        if (c1.IASSEM == 1) {
            for (int i = 0; i < NDOFM; ++i)
                if (Scalar<T>::re(w.AM[i]) < 0) w.AM[i] = -w.AM[i];
            if (NDOFM > 324) {
                c1.IERR = ierr::no_room;
                out(std::string("THE TEMP ARRAY: ntemp MUST ") + (sym ? "BE INCREASED IN SYMASM" : "BE INCREASED IN UNSASM"));
                return;
            }
            if (resident) {
                ff.assemble(w.AM, NDOFM, w.AE, w.AE + mke);
            } else {
                if (sym)
                    symasm(w.AM, NDOFM, w.AE, F);
                else
                    unsasm(w.AM, NDOFM, w.AE, F, KFW);
                if (NRHS > 0) semrhs(w.AM, NDOFM, NRHS, w.AE + mke, FR, MFW);
            }
        }
        if (home == Home::deferred) {
            for (int m = 0; m < NE; ++m) {
                if (!dd.eliminate(ff, B, k, ival(w.AN[m]))) return;
                c2.NFW -= 1;
            }
            c2.LFW = c2.NFW;
            w.A1[k - 1] = T(static_cast<double>(c2.NFW));
            continue;
        }
        if (resident) {
            ff.add_pending(k, w.AN, NE);
            c2.NFW -= NE;
            if (ff.npiv >= kb && !flush(ff, B)) return;
            c2.LFW = c2.NFW;
            w.A1[k - 1] = T(static_cast<double>(c2.NFW));
            continue;
        }
        if (on_for(c1.IPFSLF(), k))
            front_trace("FRWCP: Frnt: Assembled LHS", F, sym ? KFW * (KFW + 1) / 2 : KFW * KFW);
        if (on_for(c1.IPFSRF(), k)) front_trace("FRWCP: Frnt: Assembled RHS", FR, MFW * NRHS);
        for (int m = 1; m <= NE; ++m) {
            const long ID = ival(w.AN[m - 1]);
            const long NFW = c2.NFW;
            if (c2.IU + NFW + NRHS - 1 >= c2.IL - NFW * (c1.ISYM == 3 ? 1 : 0) + 1)
                if (!dump(B)) return;
            T* R = B + c2.IU - 1;
            if (sym)
                symelm(k, ID, NFW, F, R);
            else
                unselm(k, ID, NFW, KFW, F, R);
            c2.IU += static_cast<int>(NFW + NRHS);
            if (c1.IERR == ierr::zero_pivot) {
                out("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:" + rt::fmt::I(k, 4));
                return;
            }
            if (NRHS > 0) {
                if (sym)
                    elmrhs(ID, NFW, NRHS, FR, MFW, R + NFW, [R](long p) { return R[p - 1]; });
                else
                    elmrhs(ID, NFW, NRHS, FR, MFW, R + NFW,
                           [F, ID, NFW, KFW](long p) { return F[((p < ID ? p : p - 1) - 1) * KFW + NFW - 1]; });
            }
            if (c1.ISYM == 3) {
                const long n = std::max<long>(NFW - 1, 1);
                for (long q = 1; q <= n; ++q) {
                    B[c2.IL - 1] = NFW == 1 ? T(0.0) : F[(q - 1) * KFW + NFW - 1];
                    c2.IL -= 1;
                }
            }
            c2.NFW -= 1;
            if (trace) trace.value("IEL", k).value("NE", NE).value("IE", m).value("NEWU", c2.IU).value("NEWL", c2.IL);
            if (on_for(c1.IPFSLE(), k)) {
                out("FRWCP: iel,Andest(ie):" + rt::fmt::I(k, 8) + rt::fmt::I(ID, 8));
                front_trace("Frnt: Eliminated LHS", F, sym ? static_cast<long>(c2.NFW) * (c2.NFW + 1) / 2 : KFW * c2.NFW);
            }
            if (on_for(c1.IPFSRE(), k)) {
                out("FRWCP:  iel,Andest(ie):" + rt::fmt::I(k, 8) + rt::fmt::I(ID, 8));
                front_trace("Frnt: Eliminated RHS", FR, MFW * NRHS);
            }
        }
        c2.LFW = c2.NFW;
        w.A1[k - 1] = T(static_cast<double>(c2.NFW));
        if (!sym && NE > 0) repack(F, KFW, c2.NFW);
    }
    if (resident && !flush(ff, B)) return;
    // The last buffer: kept in memory when it is the only one of an ISYM 1 or 2 solution.
    c2.IFU += 1;
    int err = 0;
    if (c2.IFU > 1 || c1.ISYM == 3 || c1.ISYM == 4) {
        c2.NDUMP = 1;
        int len = c2.IU - 1;
        zdirio<T>("U", "WRITE", c2.IFU, len, rt::fvec<T>(B, c2.MBUF), err);
    } else {
        c2.LENMEM = c2.IU - 1;
    }
    if (err == 0 && c1.ISYM == 3) {
        int rec = c2.IFL + 1;
        int len = c2.MBUF - c2.IL;
        zdirio<T>("L", "WRITE", rec, len, rt::fvec<T>(B + c2.IL, c2.MBUF - c2.IL), err);
    }
    if (err == 0) err = flush_tapes();  // the records held back, before the back substitution reads them
    if (c1.IPFSBF() == 1) {
        first40("FRWCP: First 40 items in Buf: ", B, c2.IU - 1);
        if (c1.ISYM == 3) first40("FRWCP: First 40 items in Buf(il+1):", B + c2.IL, c2.MBUF - c2.IL);
    }
    if (err != 0) c1.IERR = err * ierr::tape_scale;
}

template void frwcp<double>(const Areas<double>&, const Callbacks<double>&);
template void frwcp<std::complex<double>>(const Areas<std::complex<double>>&,
                                          const Callbacks<std::complex<double>>&);

}  // namespace surfs
