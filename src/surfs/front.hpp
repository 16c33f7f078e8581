// The inner steps of the frontal solver's passes: decoding an element's destination codes,
// clearing and assembling the front, eliminating one unknown (symmetric packed or
// unsymmetric slot layout), eliminating it from the right-hand sides, and solving it again
// in the back substitution. Positions are 1-based as in the layouts; a pointer P stands for
// the area whose word i is P[i-1].
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/kernel.hpp"
#include "runtime/profile.hpp"
#include "surfs/control.hpp"
#include "surfs/output.hpp"

namespace surfs {

// Thresholds and magnitudes by scalar: the real build holds 1e-30 and 1e-15 as the nearest
// 32-bit reals widened to 64 bits; the complex build compares moduli with 64-bit 1e-30, 1e-15.
template <class T>
struct Scalar;
template <>
struct Scalar<double> {
    static constexpr double pivot_tol = static_cast<double>(1.0e-30f);
    static constexpr double mult_tol = static_cast<double>(1.0e-15f);
    static double mag(double v) { return std::fabs(v); }
    static double cheap_mag(double v) { return std::fabs(v); }  // between mag / sqrt(2) and mag
    static double re(double v) { return v; }
};
template <>
struct Scalar<std::complex<double>> {
    static constexpr double pivot_tol = 1.0e-30;
    static constexpr double mult_tol = 1.0e-15;
    static double mag(std::complex<double> v) { return std::abs(v); }
    static double cheap_mag(std::complex<double> v) { return std::max(std::fabs(v.real()), std::fabs(v.imag())); }
    static double re(std::complex<double> v) { return v.real(); }
};

template <class T>
long ival(const T& v) {
    return static_cast<long>(Scalar<T>::re(v));
}

// x * r, written out for complex values (no library call for infinities).
inline double mul(double x, double r) { return x * r; }
inline std::complex<double> mul(std::complex<double> x, std::complex<double> r) {
    return {x.real() * r.real() - x.imag() * r.imag(), x.real() * r.imag() + x.imag() * r.real()};
}

// x - r * a, written out for complex values so that the update loops stay plain arithmetic.
inline double msub(double x, double r, double a) { return x - r * a; }
inline std::complex<double> msub(std::complex<double> x, std::complex<double> r, std::complex<double> a) {
    const double rr = r.real(), ri = r.imag(), ar = a.real(), ai = a.imag();
    return {x.real() - (rr * ar - ri * ai), x.imag() - (rr * ai + ri * ar)};
}

// DST[p] := SRC[p] - R[p] * A, p = 0..N-1 in increasing order. DST may be SRC (an update in
// place) or lie one word below it (the shift down of a compaction). A complex array is worked
// on as an array of pairs of reals, so that the loop stays plain arithmetic.
template <class T>
void update(T* DST, const T* SRC, const T* R, T A, long N) {
    if constexpr (std::is_same_v<T, double>) {
        for (long p = 0; p < N; ++p) DST[p] = SRC[p] - R[p] * A;
    } else {
        double* D = reinterpret_cast<double*>(DST);
        const double* S = reinterpret_cast<const double*>(SRC);
        const double* Rr = reinterpret_cast<const double*>(R);
        const double ar = A.real(), ai = A.imag();
        for (long p = 0; p < N; ++p) {
            const double rr = Rr[2 * p], ri = Rr[2 * p + 1];
            const double sr = S[2 * p], si = S[2 * p + 1];
            D[2 * p] = sr - (rr * ar - ri * ai);
            D[2 * p + 1] = si - (rr * ai + ri * ar);
        }
    }
}

// Areas of the work array (each pointer at word 1 of its area).
template <class T>
struct Areas {
    T* A1 = nullptr;  // front width left after each element
    T* AL = nullptr;  // destination codes of the current element
    T* AM = nullptr;  // LDEST
    T* AN = nullptr;  // ANDEST
    T* AE = nullptr;  // element matrix and right-hand sides
    T* AF = nullptr;  // front matrix, then front right-hand sides
    T* AB = nullptr;  // buffer of eliminated equations
};

// Decodes one element's destination codes: LDEST (negative for unknowns eliminated after this
// element), ANDEST (the positions of the eliminations, in the order they are made), NE, NDOFM
// and the element's largest front position NFWEL. Returns false (IERR 7, with a message) when
// the codes do not fit the sizes of the prefront.
template <class T>
bool dest(int NNOD, const T* DEST, int& NE, T* LDEST, T* ANDEST, int& NFWEL) {
    auto& c2 = surfc2;
    const long mul = surfc1.NICMUL;
    long ndofm = 0;
    NE = 0;
    NFWEL = 0;
    bool ok = NNOD >= 0 && NNOD <= c2.MLDEST && mul > 0;
    for (int i = 0; ok && i < NNOD; ++i) {
        const long code = ival(DEST[i]);
        const long flag = code % 10, ndof = (code % (mul * 10)) / 10, first = code / (mul * 10);
        if (code < 0 || first < 1 || first + ndof - 1 > c2.MFW || ndofm + ndof > c2.MDOF) {
            ok = false;
            break;
        }
        for (long u = 0; u < ndof; ++u) {
            const long pos = first + u;
            LDEST[ndofm++] = T(static_cast<double>(flag > 1 ? -pos : pos));
            if (flag > 1) ANDEST[NE++] = T(static_cast<double>(pos));
        }
        NFWEL = static_cast<int>(std::max<long>(NFWEL, first + ndof - 1));
    }
    if (!ok) {
        surfc1.IERR = ierr::bad_codes;
        out("");
        out("");
        out("ERROR IN DEST: DESTINATION CODES DO NOT MATCH THE PREFRONT");
        return false;
    }
    c2.NDOFM = static_cast<int>(ndofm);
    // Each elimination closes its position before the next one is made.
    for (int r = 0; r < NE; ++r)
        for (int s = r + 1; s < NE; ++s)
            if (ival(ANDEST[r]) < ival(ANDEST[s])) ANDEST[s] -= T(1.0);
    if (surfc1.IPRDES == 1) {
        std::vector<long> v;
        out("IN DEST: NODAL DESTINATION VECTORS");
        for (int i = 0; i < NNOD; ++i) v.push_back(ival(DEST[i]));
        out_ints(v, 7);
        out("DOF DESTINATION VECTORS");
        v.clear();
        for (long i = 0; i < ndofm; ++i) v.push_back(ival(LDEST[i]));
        out_ints(v, 7);
        if (NE > 0) {
            out("ELIM. DESTINATION VECTORS");
            v.clear();
            for (int i = 0; i < NE; ++i) v.push_back(ival(ANDEST[i]));
            out_ints(v, 7);
        }
    }
    return true;
}

// Clears the entering part of the packed symmetric front.
template <class T>
void zeros(T* F, long LFW, long NFW) {
    for (long i = LFW * (LFW + 1) / 2; i < NFW * (NFW + 1) / 2; ++i) F[i] = T(0.0);
}

// Widens the unsymmetric front from slot length LFW to NFW: the old slots move (the last
// first), their new positions and the new slots are cleared.
template <class T>
void zerou(T* F, long LFW, long NFW) {
    if (NFW == LFW) return;
    for (long c = LFW; c >= 1; --c) {
        std::memmove(static_cast<void*>(F + (c - 1) * NFW), F + (c - 1) * LFW, static_cast<std::size_t>(LFW) * sizeof(T));
        std::fill(F + (c - 1) * NFW + LFW, F + c * NFW, T(0.0));
    }
    std::fill(F + LFW * NFW, F + NFW * NFW, T(0.0));
}

// Clears positions LFW+1..NFW of every right-hand-side column.
template <class T>
void zeror(T* FR, long MFW, int NRHS, long LFW, long NFW) {
    for (int k = 0; k < NRHS; ++k) std::fill(FR + k * MFW + LFW, FR + k * MFW + NFW, T(0.0));
}

// Re-packs the unsymmetric front from slot length KFW to NFW (after an element's eliminations).
template <class T>
void repack(T* F, long KFW, long NFW) {
    if (KFW == NFW) return;
    for (long c = 1; c <= NFW; ++c)
        std::memmove(static_cast<void*>(F + (c - 1) * NFW), F + (c - 1) * KFW, static_cast<std::size_t>(NFW) * sizeof(T));
}

// Adds the packed element matrix (upper triangle by columns) into the packed front.
template <class T>
void symasm(const T* LDEST, int NDOFM, const T* E, T* F) {
    for (long i = 1; i <= NDOFM; ++i) {
        const long Li = ival(LDEST[i - 1]);
        for (long j = 1; j <= i; ++j) {
            const long Lj = ival(LDEST[j - 1]);
            const long m = std::max(Li, Lj), n = std::min(Li, Lj);
            F[m * (m - 1) / 2 + n - 1] += E[i * (i - 1) / 2 + j - 1];
        }
    }
}

// Adds the element matrix (equation by equation) into the unsymmetric front of slot length W.
template <class T>
void unsasm(const T* LDEST, int NDOFM, const T* E, T* F, long W) {
    for (long i = 1; i <= NDOFM; ++i) {
        const long Li = ival(LDEST[i - 1]);
        for (long j = 1; j <= NDOFM; ++j) F[(Li - 1) * W + ival(LDEST[j - 1]) - 1] += E[(i - 1) * NDOFM + j - 1];
    }
}

// Adds the element right-hand sides into the front right-hand sides.
template <class T>
void semrhs(const T* LDEST, int NDOFM, int NRHS, const T* EB, T* FR, long MFW) {
    for (long k = 0; k < NRHS; ++k)
        for (long i = 1; i <= NDOFM; ++i) FR[k * MFW + ival(LDEST[i - 1]) - 1] += EB[k * NDOFM + i - 1];
}

// Writes the pivot line, tests the pivot and counts its sign; false on a zero pivot (IERR 2).
template <class T>
bool take_pivot(int IEL, long NFW, long ID, T pivot) {
    if (surfc1.IPRPIV == 1)
        out("IEL,NFW,ID,PIVOT" + rt::fmt::I(IEL, 5) + rt::fmt::I(NFW, 5) + rt::fmt::I(ID, 5) + sci3(pivot));
    if (Scalar<T>::mag(pivot) <= Scalar<T>::pivot_tol) {
        surfc1.IERR = ierr::zero_pivot;
        return false;
    }
    if constexpr (std::is_same_v<T, double>) {
        if (pivot < 0) surfc1.NEGPIV += 1;
        if (pivot > 0) surfc1.POSPIV += 1;
    } else {
        surfc1.POSPIV += 1;  // a modulus is never negative
    }
    return true;
}

// Symmetric elimination of position ID from the packed front of width NFW. The record gets
// a(c, ID)/pivot for c != ID and the pivot at word ID; the front is compacted.
template <class T>
void symelm(int IEL, long ID, long NFW, T* F, T* R) {
    const long colID = ID * (ID - 1) / 2;
    const T pivot = F[colID + ID - 1];
    R[ID - 1] = pivot;
    if (!take_pivot(IEL, NFW, ID, pivot)) return;
    const double tol = Scalar<T>::mult_tol;
    for (long c = 1; c < ID; ++c) {
        const T a = F[colID + c - 1];
        R[c - 1] = a / pivot;
        if (!(Scalar<T>::mag(a) <= tol)) {
            update(F + c * (c - 1) / 2, F + c * (c - 1) / 2, R, a, c);
        }
    }
    for (long c = ID + 1; c <= NFW; ++c) {
        T* src = F + c * (c - 1) / 2;
        T* dst = F + (c - 1) * (c - 2) / 2;
        const T a = src[ID - 1];
        R[c - 1] = a / pivot;
        if (Scalar<T>::mag(a) <= tol) {
            std::memmove(static_cast<void*>(dst), src, static_cast<std::size_t>(ID - 1) * sizeof(T));
            std::memmove(static_cast<void*>(dst + ID - 1), src + ID, static_cast<std::size_t>(c - ID) * sizeof(T));
        } else {
            update(dst, src, R, a, ID - 1);
            update(dst + ID - 1, src + ID, R + ID, a, c - ID);
        }
    }
}

// Unsymmetric elimination of position ID from the front of width NFW and slot length KFW.
// The record gets the pivot equation; every other equation moves up past the pivot slot, its
// multiplier stored at position NFW of its new slot.
template <class T>
void unselm(int IEL, long ID, long NFW, long KFW, T* F, T* R) {
    const T pivot = F[(ID - 1) * KFW + ID - 1];
    if (!take_pivot(IEL, NFW, ID, pivot)) return;
    std::copy(F + (ID - 1) * KFW, F + (ID - 1) * KFW + NFW, R);
    const double tol = Scalar<T>::mult_tol;
    for (long c = 1; c <= NFW; ++c) {
        if (c == ID) continue;
        T* src = F + (c - 1) * KFW;
        const T l = src[ID - 1] / pivot;
        if (c < ID) {
            if (Scalar<T>::mag(l) <= tol) {
                std::memmove(static_cast<void*>(src + ID - 1), src + ID, static_cast<std::size_t>(NFW - ID) * sizeof(T));
            } else {
                update(src, src, R, l, ID - 1);
                update(src + ID - 1, src + ID, R + ID, l, NFW - ID);
            }
            src[NFW - 1] = l;
        } else {
            T* dst = F + (c - 2) * KFW;
            if (Scalar<T>::mag(l) <= tol) {
                std::memmove(static_cast<void*>(dst), src, static_cast<std::size_t>(ID - 1) * sizeof(T));
                std::memmove(static_cast<void*>(dst + ID - 1), src + ID, static_cast<std::size_t>(NFW - ID) * sizeof(T));
            } else {
                update(dst, src, R, l, ID - 1);
                update(dst + ID - 1, src + ID, R + ID, l, NFW - ID);
            }
            dst[NFW - 1] = l;
        }
    }
}

// Eliminates position ID from every right-hand-side column (columns of MFW values), writing
// the pivot's right-hand sides to OUT(1..NRHS). MULT(p) is the multiplier of front position
// p (p != ID).
template <class T, class Mult>
void elmrhs(long ID, long NFW, int NRHS, T* FR, long MFW, T* OUT, Mult MULT) {
    const double tol = Scalar<T>::mult_tol;
    for (long k = 0; k < NRHS; ++k) {
        T* s = FR + k * MFW;
        const T b = s[ID - 1];
        OUT[k] = b;
        if (Scalar<T>::mag(b) <= tol) {
            for (long p = ID + 1; p <= NFW; ++p) s[p - 2] = s[p - 1];
            continue;
        }
        for (long p = 1; p < ID; ++p) s[p - 1] = msub(s[p - 1], MULT(p), b);
        for (long p = ID + 1; p <= NFW; ++p) s[p - 2] = msub(s[p - 1], MULT(p), b);
    }
}

// Solves the unknown at position ID for every column of the front solution S (columns of MFW
// values) from its record R (NFW words) and right-hand sides RHS, re-expanding the front.
template <class T>
void elmsol(long ID, long NFW, bool sym, const T* R, const T* RHS, int NRHS, T* S, long MFW) {
    for (long c = 0; c < NRHS; ++c) {
        T* s = S + c * MFW;
        T x = sym ? RHS[c] / R[ID - 1] : RHS[c];
        for (long p = NFW; p >= ID + 1; --p) {
            s[p - 1] = s[p - 2];
            x = msub(x, R[p - 1], s[p - 1]);
        }
        for (long p = ID - 1; p >= 1; --p) x = msub(x, R[p - 1], s[p - 1]);
        if (!sym) x = x / R[ID - 1];
        s[ID - 1] = x;
    }
}

// The solver's breakpoint trace of routine ROUTINE under NAME, on while its switch is 1. Only a
// program whose profile says so traces the solver; elsewhere the trace is off and the routine
// is not registered.
inline rt::KernelTrace solver_trace(std::string_view ROUTINE, std::string_view NAME) {
    return rt::profile().frontal.traces ? rt::KernelTrace(ROUTINE, NAME) : rt::KernelTrace::off(NAME);
}

}  // namespace surfs
