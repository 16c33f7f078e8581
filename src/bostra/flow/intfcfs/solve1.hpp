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
// solver fails. ISYM 1 takes the element matrices as symmetric (their lower triangles), any
// other value as unsymmetric; solin2 hands them over in that mode.
void solve1(int ISYM);

// The call-backs, on views over the solver's work array (see surfs::Callbacks).
void preout(int IEL, int NNOD, rt::fvec<const int> IDEST);
void solin1(int IEL, int& NNOD, rt::fvec<double> DEST);
void solin2(int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fvec<double> ELEMA,
            rt::fmat<double> ELEMB);
void solout(int IEL, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fmat<const double> SOL);

// The four call-backs as the solver takes them.
surfs::Callbacks<double> frontal_callbacks();

}  // namespace bostra
