// narvel's small utilities: fixed files, decimal unpacking, list search, copies, print, sort.
#include "narvel/blocks/utilities.hpp"

#include <string>
#include <utility>

#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Gives narvel its fixed files and small array helpers. The unit numbers are shared through
// cinout: opfil sets them and opens the files, clfil closes them, and sort writes its listings to
// NOUT, so opfil has to run before sort. A failed open ends the run. Arrays are raw pointers
// counted from 1 in the loops, with matrices stored column by column.
void open_file(int unit, const rt::OpenSpec& spec) {
    std::string err;
    if (!rt::units().open(unit, spec, &err)) rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

}  // namespace

// A unit with no path is named by its number, such as "unit 10", so the message still says where
// the value came from.
void refuse_input(int unit, std::string_view what, std::string_view problem) {
    std::string where = unit == rt::kTerminalIn ? std::string("the terminal's answer") : rt::units().path(unit);
    if (where.empty()) where = "unit " + std::to_string(unit);
    rt::fail_run("*** ERROR IN " + where + " (" + std::string(what) + "): " + std::string(problem));
}

void opfil() {
    // The input is only read: a missing one is an error, never created empty.
    cinout.NIN = 10;
    open_file(cinout.NIN, rt::OpenSpec{"files/input", rt::Form::formatted, rt::Access::sequential, rt::Status::old,
                                       rt::Action::read});
    cinout.NOUT = 11;
    open_file(cinout.NOUT, rt::OpenSpec{"files/output"});
    cinout.NDUMP = 12;
    cinout.NCONTROL = 14;
    open_file(cinout.NCONTROL, rt::OpenSpec{"files/control"});
}

// NDUMP is left out because opfil only assigns its number.
void clfil() {
    rt::units().close(cinout.NIN);
    rt::units().close(cinout.NOUT);
    rt::units().close(cinout.NCONTROL);
}

void decode(int N, int& M, int& K) {
    M = N / 10;
    K = N - 10 * M;
}

// The last digit group is not reduced modulo 10: 1234 gives D1 = 4, D2 = 3, D3 = 12.
void decod3(int N, int& D1, int& D2, int& D3) {
    D1 = N % 10;
    D2 = (N / 10) % 10;
    D3 = N / 100;
}

void decod4(int N, int& D1, int& D2, int& D3, int& D4) {
    D1 = N % 10;
    D2 = (N / 10) % 10;
    D3 = (N / 100) % 10;
    D4 = N / 1000;
}

// Duplicates give the first match: 7 in {4, 7, 7} gives 2. An NL of 0 gives 0.
void locate(int N, const int* LIST, int NL, int& IPOS) {
    IPOS = 0;
    for (int i = 1; i <= NL; ++i) {
        if (LIST[i - 1] == N) {
            IPOS = i;
            return;
        }
    }
}

void cpvec(const double* A, double* B, int N) {
    for (int i = 0; i < N; ++i) B[i] = A[i];
}

void cpveci(const int* IA, int* IB, int N) {
    for (int i = 0; i < N; ++i) IB[i] = IA[i];
}

void cparray(const double* A, double* B, int N, int M, int IFLAG) {
    if (IFLAG != 1 && IFLAG != -1) rt::fail_run("WRONG FLAG IN CPARRAY !!!");
    for (int j = 1; j <= M; ++j) {
        // With M = 3 and IFLAG -1, column 1 of B takes column 3 of A. B must not share A's storage
        // here, since column 1 would be overwritten before it is read.
        int from = IFLAG == 1 ? j : M - j + 1;
        for (int i = 1; i <= N; ++i) B[(j - 1) * N + (i - 1)] = A[(from - 1) * N + (i - 1)];
    }
}

void printm(const double* A, int LDA, int NROW, int NCOL, int IUNIT) {
    const int unit = IUNIT == 0 ? rt::kTerminalOut : IUNIT;
    for (int i = 1; i <= NROW; ++i) {
        std::string line;
        // LDA, not NROW, is the step between columns, so a leading block of a larger matrix can be
        // printed.
        for (int j = 1; j <= NCOL; ++j) line += rt::fmt::F(A[(j - 1) * LDA + (i - 1)], 12, 5);
        rt::units().write_line(unit, line);
    }
}

namespace {

void list_pairs(const int* LIST, const double* VAL, int N) {
    for (int i = 1; i <= N; ++i)
        rt::units().write_line(cinout.NOUT, "i,List,Val = " + rt::fmt::I(i, 4) + rt::fmt::I(LIST[i - 1], 6) +
                                                rt::fmt::E(VAL[i - 1], 12, 4));
}

}  // namespace

void sort(int* LIST, double* VAL, int N) {
    rt::units().write_line(cinout.NOUT, "ORIGINAL LISTS FROM SORT :");
    list_pairs(LIST, VAL, N);
    // Selection sort: each pass moves the largest remaining value to position i, so 2, 5, 3
    // becomes 5, 2, 3 and then 5, 3, 2.
    for (int i = 1; i <= N - 1; ++i) {
        double best = -1e30;
        int h = i;
        for (int k = i; k <= N; ++k) {
            if (VAL[k - 1] > best) {
                best = VAL[k - 1];
                h = k;
            }
        }
        // LIST takes the same swap as VAL to keep the pairs together; when h is still i, both
        // swaps change nothing.
        std::swap(LIST[i - 1], LIST[h - 1]);
        std::swap(VAL[i - 1], VAL[h - 1]);
    }
    rt::units().write_line(cinout.NOUT, "SORTED OUT LISTS FROM SORT :");
    list_pairs(LIST, VAL, N);
}

}  // namespace narvel
