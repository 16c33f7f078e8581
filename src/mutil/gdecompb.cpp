// Banded LU with partial pivoting (gdecompb), the band index (ind) and the banded
// substitutions (linvxb, linvpxb, linvpxib, uinvxb, xuinvb). U keeps the fill-in of the row
// interchanges: its upper bandwidth is IP + IQ (see dense.hpp for the storage).
#include <algorithm>
#include <cmath>
#include <utility>

#include "mutil/dense.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace linalg {

// Factors a band matrix in place into L and U with row interchanges, then solves with the factors,
// touching only entries inside the band. The factorisation comes first: it leaves multipliers
// below the diagonal, U on and above it, and the chosen rows in IPVT, which the pivoted forward
// solve must replay before the back solve with U. Columns up to IP + 1 keep their row number and
// later ones shift up: with IP = 1, entry (2, 3) sits in row 2 + 1 - 3 + 1 = 1.
int ind(int I, int J, int IQ, int IP, int N) {
    if (std::min(I + IP, N) < J || std::min(J + IQ, N) < I || I < 1 || J < 1)
        rt::fail_in("IND", {rt::fmt::free("IND: I,J OUT OF RANGE, I,J,IQ,IP,N=", I, J, IQ, IP, N)});
    const int IND = IP + 1 >= J ? I : I + IP - J + 1;
    if (IND > IP + IQ + 1 || IND < 1)
        rt::fail_in("IND", {rt::fmt::free("IND: IND OUT OF RANGE, I,J,IQ,IP,IND=", I, J, IQ, IP, IND)});
    return IND;
}

namespace {

// Entry (I, J) of the band matrix kept in A.
struct kGdecompbBand {
    // A reference, not a copy: the matrix view must outlive this accessor.
    const Mat& A;
    int N, IQ, IP;
    double& operator()(int I, int J) const { return A(indb(I, J, IQ, IP, N), J); }
};

struct kGdecompbCBand {
    const CMat& A;
    int N, IQ, IP;
    double operator()(int I, int J) const { return A(indb(I, J, IQ, IP, N), J); }
};

void kGdecompbCheckPivot(double pivot) {
    if (std::fabs(pivot) < kGdecompSmallPivot) rt::fail_in("GDECOMPB", {rt::fmt::free("SMALL PIVOT = ", pivot)});
}

}  // namespace

void gdecompb(Mat A, int N, int IQ, int IP, rt::fvec<int> IPVT) {
    const int NC = static_cast<int>(A.ld());
    const int IPW = IP + IQ;  // upper bandwidth of U
    // With IQ = 1 and IP = 2, U can reach 3 above the diagonal, so 1 + 3 + 1 = 5 rows are needed,
    // or N if that is smaller.
    if (NC < std::min(IQ + IPW + 1, N))
        rt::fail_in("GDECOMPB", {rt::fmt::free("GDECOMPB: NC TOO SMALL, NC,IP,IQ=", NC, IP, IQ)});
    const kGdecompbBand a{A, N, IQ, IP};
    double PIVMIN = kGdecompbPivmin;
    for (int I = 1; I <= N - 1; ++I) {
        rt::term_write(rt::fmt::free("PROCESSING ROW K=", I));
        const int last_row = std::min(I + IQ, N);
        // The pivot row can come from I + IQ, whose entries reach IQ columns further right than
        // those of row I.
        const int last_col = std::min(I + IPW, N);
        int P = I;
        for (int J = I + 1; J <= last_row; ++J)
            if (std::fabs(a(J, I)) > std::fabs(a(P, I))) P = J;
        kGdecompbCheckPivot(a(P, I));
        PIVMIN = std::min(PIVMIN, std::fabs(a(P, I)));
        // The swap starts at column I, so multipliers of earlier columns stay where they were;
        // linvpxib relies on this.
        if (P != I)
            for (int K = I; K <= last_col; ++K) std::swap(a(I, K), a(P, K));
        IPVT(I) = P;
        for (int J = I + 1; J <= last_row; ++J) {
            const double M = a(J, I) / a(I, I);
            for (int K = I + 1; K <= last_col; ++K) a(J, K) = a(J, K) - a(I, K) * M;
            // The eliminated entry would be zero, so its place holds the multiplier.
            a(J, I) = M;
        }
    }
    // The substitutions divide by the last pivot too.
    if (N >= 1) kGdecompbCheckPivot(a(N, N));
    // PIVMIN covers the pivots before the last, capped by its starting value; the last pivot is
    // printed separately.
    rt::term_write(rt::fmt::free("MINIMUM PIVOT = ", PIVMIN, N >= 1 ? std::fabs(a(N, N)) : 0.0));
}

// Reads no IPVT, so it suits factors whose rows were not interchanged.
void linvxb(CMat A, Vec B, int IQ, int IP, int N) {
    const kGdecompbCBand a{A, N, IQ, IP};
    for (int I = 2; I <= N; ++I) {
        double S = 0.0;
        for (int J = std::max(1, I - IQ); J <= I - 1; ++J) S += B(J) * a(I, J);
        B(I) = B(I) - S;
    }
}

// Swaps and eliminations alternate in the order of gdecompb. NI must not pass N - 1, the last
// entry of IPVT it fills.
void linvpxib(CMat A, Vec B, int N, int NI, int IQ, int IP, rt::fvec<const int> IPVT) {
    const kGdecompbCBand a{A, N, IQ, IP};
    for (int I = 1; I <= NI; ++I) {
        std::swap(B(I), B(IPVT(I)));
        for (int J = I + 1; J <= std::min(N, I + IQ); ++J) B(J) = B(J) - B(I) * a(J, I);
    }
}

void linvpxb(CMat A, Vec B, int IQ, int IP, int N, rt::fvec<const int> IPVT) {
    linvpxib(A, B, N, N - 1, IQ, IP, IPVT);
}

void uinvxb(CMat A, Vec B, int IQ, int IP, int N) {
    if (N <= 0) return;
    const kGdecompbCBand a{A, N, IQ, IP};
    B(N) = B(N) / a(N, N);
    for (int I = N - 1; I >= 1; --I) {
        double S = 0.0;
        // Sums over IP + IQ columns, since U includes the fill-in.
        for (int J = I + 1; J <= std::min(N, I + IP + IQ); ++J) S += B(J) * a(I, J);
        B(I) = (B(I) - S) / a(I, I);
    }
}

// Solves with U transposed, hence a(J, I) and the forward order.
void xuinvb(CMat A, Vec B, int N, int IQ, int IP) {
    if (N <= 0) return;
    const kGdecompbCBand a{A, N, IQ, IP};
    B(1) = B(1) / a(1, 1);
    for (int I = 2; I <= N; ++I) {
        double S = 0.0;
        for (int J = std::max(1, I - IP - IQ); J <= I - 1; ++J) S += B(J) * a(J, I);
        B(I) = (B(I) - S) / a(I, I);
    }
}

}  // namespace linalg
