// The front in fixed slots, for the blocked elimination.
//
// The front is a full column-major matrix with leading dimension ld (and ld values of each
// right-hand-side column) whose rows and columns are physical slots. A front position is
// mapped to a slot through an id: each unknown gets an id when it enters, pos[p-1] is the id
// of today's front position p, phys[id] its slot. An elimination removes an entry from the
// map instead of moving the front; the slots of a block of eliminated unknowns are the last
// ones, so the live slots stay 1..used.
//
// Unsymmetric (ISYM 2, 3): entry (slot i, slot j) is the coefficient of unknown j in equation i.
// Symmetric (ISYM 1, 4): only the lower triangle holds values: the pair {i, j} lives at
// (max(i, j), min(i, j)); the upper triangle of the eliminated slots holds their multipliers.
// Symmetric and packed (the smallest work array, which has room for the packed triangle only):
// the lower triangle by rows, row i (slots 1..i) from word i(i-1)/2 on, ld the number of slots;
// a block's pivot columns and pivot rows are worked on in copies (panel, urows).
// Packed in rectangular full storage (rfp: the symmetric front whose pivots are eliminated at
// once, the update of the rest deferred): the same words hold the triangle of
// order ld as a full column-major rectangle of ceil(ld/2) columns, so that the update is made by
// matrix products. With k = ceil(ld/2), e = 1 for even ld (else 0) and leading dimension
// ld + e, the pair (x, y), x >= y (0-based), lives at (x + e, y) for y < k and at
// (y - k, x - k + 1 - e) for y >= k: the first k columns of the triangle below their diagonal,
// the rest transposed above it.
//
// The pivots of an element are not eliminated at once: they wait (pending) until a block of at
// least block_pivots pivots is reached or the front has no free slot for the next element. Each
// waiting element keeps a copy of the map as it stood at its eliminations, so that every
// equation record is written in exactly the layout of the one-at-a-time elimination.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "surfs/front.hpp"

namespace surfs {

// Free slots beyond MFW for the waiting pivots.
inline constexpr long kDelaySlots = 32;

// Pivots gathered before a block is eliminated, from the front's largest width MFW. A block's
// own triangle, its triangular solves and its per-pivot work grow with the block against the
// product that updates the rest of the front, so narrow fronts take small blocks; complex
// arithmetic makes the product pay off later. Measured on the benchmark's meshes (fronts of 67
// to 640): blocks of 8 below a width of 100 (complex 150), 12 below 200 (complex 300), else 16;
// blocks of 32 were up to 1.57 times slower on the narrow fronts and no faster on the wide ones.
inline long block_pivots(long MFW, bool complex) {
    const long w = complex ? MFW * 2 / 3 : MFW;
    return w < 100 ? 8 : w < 200 ? 12 : 16;
}

template <class T>
struct FastFront {
    T* P = nullptr;   // matrix, leading dimension ld
    T* FR = nullptr;  // right-hand sides, NRHS columns of ld values
    long ld = 0;
    int nrhs = 0;
    bool sym = false;
    bool packed = false;
    bool rfp = false;          // packed in rectangular full storage
    long rk = 0, re = 0, rld = 0;
    long ldr = 0;              // leading dimension of the right-hand sides
    long used = 0;             // slots in use: today's front and the waiting pivots
    long clean = 0;            // slots used..clean are clear (rows, columns, right-hand sides)
    std::vector<int> pos;      // ids of today's front positions
    std::vector<int> phys;     // id -> slot
    std::vector<int> who;      // slot -> id
    std::vector<int> free_ids;

    struct Pending {
        int iel = 0;
        std::vector<int> map;     // ids of the front positions at the element's eliminations
        std::vector<long> andest; // positions of its eliminations, in order
    };
    std::vector<Pending> pending;
    int npending = 0;
    long npiv = 0;
    std::vector<int> pivid;    // ids of the waiting pivots, in elimination order
    std::vector<T> atil;       // scratch: the pivot's column entries of later pivots (symmetric)
    std::vector<long> sl;      // scratch: the slots of an element's local unknowns or front positions
    std::vector<int> scratch;  // scratch: a copy of a map
    struct Kept {
        long x, j;
        T v;
    };
    std::vector<Kept> kept;    // multipliers at or below the threshold, zeroed in the front
    std::vector<double> rowbig, rowsmall;  // scratch: per row, largest entry and largest small one
    std::vector<T> rpiv;       // scratch: reciprocals of the block's pivots
    std::vector<std::pair<long, long>> exchanges;  // scratch: slot exchanges of pivots_to_end
    std::vector<T> panel, urows, strip;             // scratch of the packed front's blocks

    // Packed: only i >= j.
    long packed_index(long i, long j) const {
        if (!rfp) return i * (i - 1) / 2 + j - 1;
        return j <= rk ? (i - 1 + re) + (j - 1) * rld : (j - 1 - rk) + (i - rk - re) * rld;
    }
    T& at(long i, long j) const { return packed ? P[packed_index(i, j)] : P[(i - 1) + (j - 1) * ld]; }

    // The packed triangle in rectangular full storage from here on (symmetric only).
    void use_rfp() {
        if (!packed) return;
        rfp = true;
        rk = (ld + 1) / 2;
        re = ld % 2 == 0 ? 1 : 0;
        rld = ld + re;
    }
    T& val(long i, long j) const { return (sym && i < j) ? at(j, i) : at(i, j); }
    T& rhs(long i, int c) const { return FR[(i - 1) + static_cast<long>(c) * ldr]; }

    // LD slots (the leading dimension, or the packed triangle's order); right-hand-side columns
    // of LDR values (LD when 0).
    void reset(T* p, T* fr, long LD, int NRHS, bool SYM, bool PACKED = false, long LDR = 0) {
        P = p;
        FR = fr;
        ld = LD;
        ldr = LDR > 0 ? LDR : LD;
        nrhs = NRHS;
        sym = SYM;
        packed = PACKED && SYM;
        rfp = false;
        used = 0;
        clean = 0;
        pos.clear();
        phys.assign(static_cast<std::size_t>(ld + 1), 0);
        who.assign(static_cast<std::size_t>(ld + 1), 0);
        free_ids.clear();
        for (long id = ld; id >= 1; --id) free_ids.push_back(static_cast<int>(id));
        npending = 0;
        npiv = 0;
        pivid.clear();
    }

    int new_id() {
        const int id = free_ids.back();
        free_ids.pop_back();
        used += 1;
        phys[static_cast<std::size_t>(id)] = static_cast<int>(used);
        who[static_cast<std::size_t>(used)] = id;
        return id;
    }
    long slot(long position) const { return phys[static_cast<std::size_t>(pos[static_cast<std::size_t>(position - 1)])]; }

    // Clears slots FROM..TO (rows and columns within 1..TO) and their right-hand sides.
    void clear(long from, long to) {
        if (to < from) return;
        if (rfp) {
            for (long r = from; r <= to; ++r)
                for (long c = 1; c <= r; ++c) at(r, c) = T(0.0);
            for (int c = 0; c < nrhs; ++c) std::fill(&rhs(from, c), &rhs(from, c) + (to - from + 1), T(0.0));
            return;
        }
        if (packed) {
            std::fill(P + from * (from - 1) / 2, P + to * (to + 1) / 2, T(0.0));
            for (int c = 0; c < nrhs; ++c) std::fill(&rhs(from, c), &rhs(from, c) + (to - from + 1), T(0.0));
            return;
        }
        for (long j = 1; j <= to; ++j) {
            const long r0 = sym ? std::max(j, from) : (j < from ? from : 1);
            std::fill(&at(r0, j), &at(r0, j) + (to - r0 + 1), T(0.0));
        }
        for (int c = 0; c < nrhs; ++c) std::fill(&rhs(from, c), &rhs(from, c) + (to - from + 1), T(0.0));
    }

    // Today's front grows to NFW positions: the entering unknowns get fresh slots. Full
    // layouts: the slots a block left were cleared when it was eliminated, only slots never
    // used yet are cleared here.
    void enter(long NFW) {
        const long first = used + 1;
        while (static_cast<long>(pos.size()) < NFW) pos.push_back(new_id());
        if (packed) {
            clear(first, used);
        } else if (used > clean) {
            clear(std::max(first, clean + 1), used);
            clean = used;
        }
    }

    // Full layouts: clears the slots FROM..TO that a block leaves (their rows and columns within
    // 1..TO, and their right-hand sides; symmetric, the lower triangle). ROWS_CLEAR: their rows
    // left of FROM are clear already.
    void release(long from, long to, bool rows_clear = false) {
        if (packed || to < from) return;
        if (!rows_clear)
            for (long j = 1; j < from; ++j) std::fill(&at(from, j), &at(from, j) + (to - from + 1), T(0.0));
        for (long j = from; j <= to; ++j) {
            const long r0 = sym ? j : 1;
            std::fill(&at(r0, j), &at(r0, j) + (to - r0 + 1), T(0.0));
        }
        for (int c = 0; c < nrhs; ++c) std::fill(&rhs(from, c), &rhs(from, c) + (to - from + 1), T(0.0));
    }

    // Adds the element arrays (solver layouts, LDEST already positive) through the map.
    void assemble(const T* LDEST, int NDOFM, const T* E, const T* EB) {
        auto& s = sl;
        s.clear();
        for (int i = 0; i < NDOFM; ++i) s.push_back(slot(ival(LDEST[i])));
        if (sym) {
            for (long i = 1; i <= NDOFM; ++i)
                for (long j = 1; j <= i; ++j) {
                    const long a = s[static_cast<std::size_t>(i - 1)], b = s[static_cast<std::size_t>(j - 1)];
                    at(std::max(a, b), std::min(a, b)) += E[i * (i - 1) / 2 + j - 1];
                }
        } else {
            for (long j = 1; j <= NDOFM; ++j) {
                T* col = &at(1, s[static_cast<std::size_t>(j - 1)]);
                for (long i = 1; i <= NDOFM; ++i) col[s[static_cast<std::size_t>(i - 1)] - 1] += E[(i - 1) * NDOFM + j - 1];
            }
        }
        for (int c = 0; c < nrhs; ++c)
            for (long i = 0; i < NDOFM; ++i) rhs(s[static_cast<std::size_t>(i)], c) += EB[c * NDOFM + i];
    }

    // The element's NE eliminations (positions ANDEST) join the waiting block; today's map
    // loses them in the same order as the one-at-a-time elimination closes their positions.
    void add_pending(int iel, const T* ANDEST, int NE) {
        if (NE <= 0) return;
        if (static_cast<int>(pending.size()) <= npending) pending.emplace_back();
        Pending& pe = pending[static_cast<std::size_t>(npending++)];
        pe.iel = iel;
        pe.map = pos;
        pe.andest.clear();
        for (int m = 0; m < NE; ++m) {
            const long ID = ival(ANDEST[m]);
            pe.andest.push_back(ID);
            pivid.push_back(pos[static_cast<std::size_t>(ID - 1)]);
            pos.erase(pos.begin() + (ID - 1));
        }
        npiv += NE;
    }

    // Exchanges slots A and B (values, right-hand sides and the map).
    void swap_slots(long a, long b) {
        if (a == b) return;
        if (sym) {
            // The pairs {a, t} and {b, t}: t below both (rows a and b), between them, above both
            // (columns a and b).
            const long lo = std::min(a, b), hi = std::max(a, b);
            if (packed && !rfp)
                std::swap_ranges(&at(lo, 1), &at(lo, 1) + (lo - 1), &at(hi, 1));
            else
                for (long t = 1; t < lo; ++t) std::swap(at(lo, t), at(hi, t));
            for (long t = lo + 1; t < hi; ++t) std::swap(at(t, lo), at(hi, t));
            if (packed)
                for (long t = hi + 1; t <= used; ++t) std::swap(at(t, lo), at(t, hi));
            else if (hi < used)
                std::swap_ranges(&at(hi + 1, lo), &at(hi + 1, lo) + (used - hi), &at(hi + 1, hi));
            std::swap(at(a, a), at(b, b));
        } else {
            for (long t = 1; t <= used; ++t) std::swap(at(a, t), at(b, t));
            std::swap_ranges(&at(1, a), &at(1, a) + used, &at(1, b));
        }
        for (int c = 0; c < nrhs; ++c) std::swap(rhs(a, c), rhs(b, c));
        const int ia = who[static_cast<std::size_t>(a)], ib = who[static_cast<std::size_t>(b)];
        std::swap(who[static_cast<std::size_t>(a)], who[static_cast<std::size_t>(b)]);
        phys[static_cast<std::size_t>(ia)] = static_cast<int>(b);
        phys[static_cast<std::size_t>(ib)] = static_cast<int>(a);
    }

    // Moves the waiting pivots' slots to the end, slot FIRST on, in elimination order.
    // Unsymmetric: the exchanges are found on the map first; then the columns are exchanged,
    // and the rows in one pass over the columns (row and column exchanges commute), so that no
    // row is walked across the front once per pivot.
    void pivots_to_end(long first) {
        const long k = static_cast<long>(pivid.size());
        if (sym) {
            for (long j = 0; j < k; ++j) swap_slots(phys[static_cast<std::size_t>(pivid[static_cast<std::size_t>(j)])], first + j);
            return;
        }
        auto& ex = exchanges;
        ex.clear();
        for (long j = 0; j < k; ++j) {
            const long a = phys[static_cast<std::size_t>(pivid[static_cast<std::size_t>(j)])], b = first + j;
            if (a == b) continue;
            ex.push_back({a, b});
            const int ia = who[static_cast<std::size_t>(a)], ib = who[static_cast<std::size_t>(b)];
            std::swap(who[static_cast<std::size_t>(a)], who[static_cast<std::size_t>(b)]);
            phys[static_cast<std::size_t>(ia)] = static_cast<int>(b);
            phys[static_cast<std::size_t>(ib)] = static_cast<int>(a);
        }
        if (ex.empty()) return;
        for (const auto& [a, b] : ex) std::swap_ranges(&at(1, a), &at(1, a) + used, &at(1, b));
        auto rows = [&ex](T* col) {
            for (const auto& [a, b] : ex) std::swap(col[a - 1], col[b - 1]);
        };
        for (long t = 1; t <= used; ++t) rows(&at(1, t));
        for (int c = 0; c < nrhs; ++c) rows(&rhs(1, c));
    }

    // Writes today's front (no waiting pivots) in the layouts of the one-at-a-time
    // elimination: the packed triangle, or equation slots of length NFW; right-hand sides in
    // columns of MFW values.
    void to_positions(T* F, T* FRp, long MFW) const {
        const long n = static_cast<long>(pos.size());
        for (long c = 1; c <= n; ++c) {
            const long xc = slot(c);
            for (long p = 1; p <= (sym ? c : n); ++p) {
                const long xp = slot(p);
                if (sym)
                    F[c * (c - 1) / 2 + p - 1] = val(xp, xc);
                else
                    F[(c - 1) * n + p - 1] = at(xc, xp);
            }
        }
        for (int k = 0; k < nrhs; ++k)
            for (long p = 1; p <= n; ++p) FRp[k * MFW + p - 1] = rhs(slot(p), k);
    }

    // The reverse: today's front of NFW positions taken from those layouts.
    void from_positions(const T* F, const T* FRp, long MFW, long NFW) {
        reset(P, FR, ld, nrhs, sym, packed, ldr);
        enter(NFW);
        for (long c = 1; c <= NFW; ++c)
            for (long p = 1; p <= (sym ? c : NFW); ++p) {
                if (sym)
                    at(c, p) = F[c * (c - 1) / 2 + p - 1];
                else
                    at(c, p) = F[(c - 1) * NFW + p - 1];
            }
        for (int k = 0; k < nrhs; ++k)
            for (long p = 1; p <= NFW; ++p) rhs(p, k) = FRp[k * MFW + p - 1];
    }
};

}  // namespace surfs
