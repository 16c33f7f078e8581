// bostra's frontal solve driver and the four call-backs of the frontal solver.
#pragma once

#include "runtime/farray.hpp"
#include "surfs/callbacks.hpp"

namespace bostra {

// The active elements in the order of the last solve1 (element sequence number -> element).
struct Celseq {
    int NSEQ = 0;
    rt::Arr1<int, 8000> NELSEQ;
};
inline Celseq celseq;

// One complete solve of the current problem with one right-hand side; stops the run when the
// solver fails.
void solve1();

void preout(int IEL, int NNOD, const int* IDEST);
void solin1(int IEL, int& NNOD, double* DEST);
void solin2(int IEL, int MODE, int NDOFM, int NRHS, const double* LDEST, double* ELEMA, double* ELEMB);
void solout(int IEL, int NDOFM, int NRHS, const double* LDEST, const double* SOL);

// The four call-backs as the solver takes them.
surfs::Callbacks<double> frontal_callbacks();

}  // namespace bostra
