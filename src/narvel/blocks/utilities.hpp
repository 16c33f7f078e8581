// narvel's small utilities: its fixed files, decimal unpacking, list search, copies, a matrix
// print and a sort by value.
#pragma once

#include <string_view>


namespace narvel {

// Opens "files/input" (unit 10), "files/output" (unit 11) and "files/control" (unit 14); the
// unit of "files/dump" is set to 12 without opening it.
void opfil();
// Closes the three files opfil opened.
void clfil();

// Ends the run on a value that was read well but that narvel cannot use: writes
// "*** ERROR IN <file> (<WHAT>): <PROBLEM>" on the terminal (the file of UNIT, or "the
// terminal") and stops with status 1. PROBLEM names the value, e.g. "NRTRIAN = -1, MUST BE 0 TO 100".
[[noreturn]] void refuse_input(int unit, std::string_view what, std::string_view problem);

// M = N / 10 (truncated toward zero), K = N - 10 M.
void decode(int N, int& M, int& K);
// D1 units, D2 tens, D3 everything above.
void decod3(int N, int& D1, int& D2, int& D3);
// D1 units, D2 tens, D3 hundreds, D4 everything above.
void decod4(int N, int& D1, int& D2, int& D3, int& D4);

// IPOS = first position i <= NL with LIST(i) = N, 0 when absent.
void locate(int N, const int* LIST, int NL, int& IPOS);

void cpvec(const double* A, double* B, int N);
void cpveci(const int* IA, int* IB, int N);
// A and B are N x M: IFLAG 1 copies the columns, -1 copies them in reverse order.
void cparray(const double* A, double* B, int N, int M, int IFLAG);

// Writes A(i, 1..NCOL), i = 1..NROW, one row per line, on the terminal (IUNIT 0) or IUNIT.
void printm(const double* A, int LDA, int NROW, int NCOL, int IUNIT);

// Sorts the pairs (LIST(i), VAL(i)) into descending order of VAL (the first of equal values
// stays first), listing them before and after on "files/output".
void sort(int* LIST, double* VAL, int N);

}  // namespace narvel
