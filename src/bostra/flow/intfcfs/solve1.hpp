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
// other value as unsymmetric; solin2 hands them over in that mode. The element matrices are
// those of the step from UOLD to UNEW (melmcon reads both); the solution is written into UNEW.
void solve1(int ISYM, rt::fmat<const double> UOLD, rt::fmat<double> UNEW);

// The call-backs, on views over the solver's work array (see surfs::Callbacks); solin2 and
// solout also take the solutions the solve was handed: solin2 only reads UOLD and UNEW,
// solout writes the element's solution into UNEW.
void preout(int IEL, int NNOD, rt::fvec<const int> IDEST);
void solin1(int IEL, int& NNOD, rt::fvec<double> DEST);
void solin2(int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fvec<double> ELEMA,
            rt::fmat<double> ELEMB, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW);
void solout(int IEL, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fmat<const double> SOL,
            rt::fmat<double> UNEW);

// The four call-backs as the solver takes them, for the step from UOLD to UNEW.
surfs::Callbacks<double> frontal_callbacks(rt::fmat<const double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
