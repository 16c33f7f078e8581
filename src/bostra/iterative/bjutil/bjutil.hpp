// Utilities of the block-Jacobi solver: the dense LU driver usol with its kernels, the packed
// Cholesky family, the factor stream (a memory buffer that spills to scratch unit 13) and the
// element store storebj.
#pragma once

#include <vector>

#include "runtime/farray.hpp"

namespace bostra {

// Thresholds of the dense kernels. The values hold from start-up; the GMRES driver stores
// them again at the start of every solve. TOL is not read by the kernels.
struct Erinfo {
    double PIVMIN = 2.2e-25;  // absolute pivot threshold
    double BIGNUM = 1.8e25;   // minus the log10 of the determinant of a singular matrix
    double TOL = 1e-7;
    double EPSMCH = 2.2e-16;  // relative precision in the threshold of sptou
};
inline Erinfo erinfo;

// The number of words of the factor buffer the iterative solver may use.
struct Cbuff31 {
    int LENBUF = 0;
};
inline Cbuff31 cbuff31;

// The factor stream: the position of the next value in BUF (1..LENBUF+1), the number of the
// next record of unit 13 to write or read, and the buffer (LENBUF of its words in use,
// LENBUF in cbuff31). The buffer is 20 MB: reset the block by setting IPOS and IREC, never
// by assigning a fresh value.
inline constexpr int kMaxLenbuf = 2500000;
struct Cbuff3 {
    int IPOS = 1;
    int IREC = 1;
    rt::Arr1<double, kMaxLenbuf> BUF;
};
inline Cbuff3 cbuff3;

// The scratch unit of the factor stream.
inline constexpr int kFactorUnit = 13;

// The records of the factor stream kept in memory: a record that has to leave the buffer stays
// in memory while the records up to it hold at most LIMIT words, and only later ones go to
// unit 13. What the stream reports (the records written, the messages) is the same either way.
// Record k is RECS[(k - 1) * LEN ...]; NREC records of length LEN are held. WIN is where the
// values being read lie: BUF, or a record in memory. STREAMS counts the streams begun
// (awrbuf1m), so that what belongs to one stream can tell it is still the current one.
inline constexpr long kStreamMemoryWords = 16000000;  // 128 MB
struct Cbuffmem {
    long LIMIT = kStreamMemoryWords;
    int LEN = 0;
    int NREC = 0;
    std::vector<double> RECS;
    const double* WIN = nullptr;
    long STREAMS = 0;
};
inline Cbuffmem cbuffmem;

// ---- Dense LU (matrices by columns, leading dimension N; rows are never moved: IP(k) names
// the row of A that holds the k-th pivot row) ----

// Decomposes (IDEC = 1) and/or solves (ISOL = 1) A X = B for NRHS columns. A singular
// matrix ends the run. ISIGN and DLOG: sign and log10 |det A|. IPW is work (a copy of IP).
void usol(rt::fmat<double> A, rt::fmat<const double> B, rt::fmat<double> X, rt::fvec<int> IP,
          rt::fvec<int> IPW, int N, int NRHS, int& ISIGN, double& DLOG, int IDEC, int ISOL, int& IERR);
// LU decomposition in place with row pivoting; IERR = 1 and the zero-pivot line on failure.
void sludcp(rt::fmat<double> A, int N, rt::fvec<int> IP, int& IERR);
// Forward and back substitution for NRHS columns of B into X.
void sluslv(rt::fmat<const double> A, int N, rt::fmat<const double> B, int NRHS, rt::fmat<double> X,
            rt::fvec<const int> IP);
// Sign and log10 |det| from the factors; sorts IPW back to 1..N.
void srldet(rt::fmat<const double> A, int N, rt::fvec<int> IPW, int& ISIGN, double& DLOG);
// Sum over k = 1..M of V(k) A(IROW, k).
double sizms(rt::fmat<const double> A, int N, rt::fvec<const double> V, int IROW, int M);

// ---- Packed Cholesky (upper triangle by columns: (i, j), i <= j, at j(j-1)/2 + i) ----

// Factors the packed SPD matrix A into U (IDEC = 1; an indefinite matrix ends the run) and/or
// solves A X = B (ISOL = 1).
void cholsol(rt::fvec<const double> A, rt::fmat<const double> B, rt::fmat<double> X, rt::fvec<double> U,
             int N, int NRHS, int IDEC, int ISOL, int& IERR);
// A = U^T U; IERR = 1 when A is not positive definite to working precision.
void sptou(rt::fvec<const double> A, int N, rt::fvec<double> U, int& IERR);
// Solves U^T X = B; IERR = 1 on a pivot below PIVMIN (otherwise unchanged).
void situmr(rt::fvec<const double> U, int N, int NRHS, rt::fmat<const double> B, rt::fmat<double> X, int& IERR);
// Solves U X = Y; X may be the same array as Y.
void siumr(rt::fvec<const double> U, int N, int NRHS, rt::fmat<const double> Y, rt::fmat<double> X, int& IERR);
// Sum over k = J1..J2 of X(k) times a packed row of U, U starting at the row's entry in
// column J1 (entries of the row lie k apart from column k to column k + 1).
double siprx(rt::fvec<const double> U, rt::fvec<const double> X, int J1, int J2);
// Sum over k = 1..M of A(k) B(k).
double sisms(rt::fvec<const double> A, rt::fvec<const double> B, int M);

// ---- The factor stream ----
// An item is an M x N array of leading dimension LDA, taken column by column. Integers pass
// through single precision (exact up to 2^24) and are read back truncated toward zero.
// An item longer than LENBUF ends the run before anything is copied. A record that cannot be
// written or read on unit 13 ends the run.

void awrbuf1m();
void awrbuf1p(rt::fvec<const int> IA, int LDA, int M, int N);
void awrbuf2p(rt::fvec<const double> A, int LDA, int M, int N);
// Ends the stream; NWRITE = the records written before this call.
void awrbuf0(int& NWRITE);
void arebuf1m();
void arebuf1p(rt::fvec<int> IA, int LDA, int M, int N);
void arebuf2p(rt::fvec<double> A, int LDA, int M, int N);
// The next REAL*8 item of COUNT values, taken as one column: a pointer to the values where
// they lie in the stream, or, when the item runs over the end of a buffer load, to SCRATCH
// (at least COUNT words) into which they were copied.
const double* arebuf2v(rt::fvec<double> SCRATCH, int COUNT);

// Beside the element store: every element record (XKEL by columns, then RHEL) since the store
// was last reset, so that the patch assembly computes each element matrix once a factorisation
// pass however many patches hold the element (the store's 10,000 words keep 36 records, and
// patches taken initial element after initial element come back to an element after many
// more). Each reset of the store (storebj MODE 0) begins a new PASS; element NEL's record lies
// at AT[NEL] in RECS when WHEN[NEL] is the current pass.
struct Cbjstore {
    int PASS = 0;
    std::vector<int> WHEN;
    std::vector<long> AT;
    std::vector<double> RECS;
    long USED = 0;
};
inline Cbjstore cbjstore;

// ---- The element store ----
// MODE 0 resets (and begins a new pass of cbjstore), -1 stores REC(1..LEN) under KEY, 1 looks KEY up (IFOUND 1 and the record in
// REC, or IFOUND 0). Its state is the block cstore; the algorithm is that of store.
void storebj(rt::fvec<double> STORAGE, int LSTOR, rt::fvec<int> IKEY, int NSLOT, rt::fvec<int> INEXT,
             rt::fvec<int> ISTART, int KEY, rt::fvec<double> REC, int LEN, int MODE, int& IFOUND);

}  // namespace bostra
