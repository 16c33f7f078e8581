// Small utilities: zeroing, decimal packing, a timer placeholder and a row sort.
#pragma once

namespace gutil {

// A(1..N) = 0.
void setz(double* A, int N);
void setzi(int* IA, int N);

// M = N / 100 (truncated toward zero), K = N - 100 M: a nickname node * 100 + order apart.
void decode(int N, int& M, int& K);

// K = sum of IDIG(i) * 10^(i-1), i = 1..ND.
void code1(const int* IDIG, int ND, int& K);
// Splits N into ND digit slots, the last slot taking everything above the others.
void decod1(int N, int ND, int* IDIG);

// Timer placeholder: leaves T as it is (no clock is read, so printed times are 0).
void zecond(double& T);

// Sorts rows 1..N of A (leading dimension LDA, row = A(row, 1..IDIM)) into ascending order
// of column KEY, moving whole rows (Singleton's quicksort with straight insertion for short
// segments). IDIM is limited to 100 and the segment stack to 21 entries.
void zsortr(double* A, int LDA, int IDIM, int KEY, int N);

}  // namespace gutil
