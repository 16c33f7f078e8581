// Routines kept beside the solve that nothing in the program runs: the in-core twin of the
// frontal solver's tape routine, the scalar predecessor of the Maxwell element assembly with
// its empty element and boundary routines, the scalar solution gather placeholder, and the
// global dof number of a structured grid of quadrilaterals.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// The solver's switch to the in-core tape routine: 1 would make it call zdiriodum in place of
// its tape routine. Nothing sets it and the solver never reads it.
struct Csurfsw {
    int surfsw = 0;
};
inline Csurfsw csurfsw;

// Tape bookkeeping of zdiriodum, one entry per tape t = 1..9 (U, B, L for ISYM 1-2, then 3,
// then 4): physical records per logical record, data words per physical record, highest
// record written; LBUF the unit of each tape.
struct Czdirio1 {
    rt::Arr1<int, 9> NBUF;
    rt::Arr1<int, 9> LENF;
    rt::Arr1<int, 9> IRSAVE;
    static constexpr std::array<int, 9> LBUF{19, 18, 20, 21, 22, 23, 24, 25, 26};
};
inline Czdirio1 czdirio1;

// Per unit number 1..100: the length of the last record written to it, as (LEN, 0).
struct Czdirio2 {
    rt::Arr1<std::complex<double>, 100> ZLEN;
};
inline Czdirio2 czdirio2;

// The in-core tape routine: the bookkeeping of the solver's tape routine without moving data.
// NAME "U", "B" or "L"; COMMAND "OPEN" (LEN the longest record: the physical record length is
// LEN*16 + 16 bytes below 10000, else 10000 bytes with NBUF = (LEN*16 + 16) / 10000 + 1 and
// LENF 624; the unit is closed and its file "tape<unit>" opened for direct access), "WRITE"
// (IRSAVE and the stored length only), "READ" (IREC < 0 becomes the highest record written;
// LEN the length of the last WRITE to the unit), "CLOSE" (the file stays, the entry is
// cleared). IERR: 0; 1 the open failed ("ERROR IN OPENING DIRECT ACCESS FILE" on NFSOUT); 5
// another NAME or COMMAND ("IO PROBLEMS: UNKNOWN COMMAND", the tables unchanged). DATA is
// never touched. With the switch IPFSZD of surfc1 at 1 each request is traced on NFSOUT.
void zdiriodum(std::string_view NAME, std::string_view COMMAND, int& IREC, int& LEN,
               rt::fvec<std::complex<double>> DATA, int& IERR);

// The element routine and the boundary routine of the scalar assembly: empty.
void elem(int NEL, int MAXDOF, rt::fmat<std::complex<double>> ZALOC, rt::fvec<std::complex<double>> ZBLOC);
void bcmod(int NEL, rt::fvec<const int> NOD1, int NVERT, rt::fvec<const int> NOD2, rt::fvec<const int> NDOF2,
           int NMSID, int NOD3, int NDOF3, rt::fvec<double> AL, rt::fvec<double> BL);

// The scalar (real, symmetric) modified element of NEL from logic: NEQ = (NVERT + sum NDOF2 +
// NDOF3) * NREQNS equations, BL(1..NEQ) the load and AL(1..NEQ(NEQ+1)/2) the upper triangle
// packed column by column (entry (I, J), I <= J, at I + J(J-1)/2), both from the real parts of
// the local system of elem, which is empty: the arrays come back zero. The modified node lists
// are returned as logic gives them. Ends the run when AL or BL is shorter than NEQ needs.
void celem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
           int& NDOF3, rt::fvec<double> AL, rt::fvec<double> BL);

// Once-marker of solelm for the run (100 once it has spoken). Tests reset the block.
struct Csolelm {
    int IROUT = 0;
};
inline Csolelm csolelm;

// The retired scalar gather: on its first call of the run writes "SOLELM: inoperational-real*8
// routine" and pauses; sets nothing.
void solelm(int NEL, rt::fvec<double> ZSOL);

// The global number of local dof K of the quadrilateral in row I, column J of a structured
// grid of NX columns, order parameter N (word2 is not read).
int ngl(int N, int word2, int NX, int I, int J, int K);

}  // namespace narvel
