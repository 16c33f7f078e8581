// preout and solin1: the destination codes kept between the prefront and the passes.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "runtime/stop.hpp"

namespace bostra {

void preout(int IEL, int NNOD, rt::fvec<const int> IDEST) {
    if (NNOD > 17) rt::fail_run(" PREOUT: MORE THAN 17 DESTINATION CODES IN ONE ELEMENT");
    cdesve.NDESVE(IEL) = NNOD;
    for (int i = 1; i <= NNOD; ++i) cdesve.IDESVE(i, IEL) = IDEST(i);
}

// The codes go straight to 64-bit reals, which hold every 32-bit integer exactly.
void solin1(int IEL, int& NNOD, rt::fvec<double> DEST) {
    NNOD = cdesve.NDESVE(IEL);
    for (int i = 1; i <= NNOD; ++i) DEST(i) = static_cast<double>(cdesve.IDESVE(i, IEL));
}

surfs::Callbacks<double> frontal_callbacks(rt::fmat<const double> UOLD, rt::fmat<double> UNEW) {
    surfs::Callbacks<double> cb;
    cb.preout = preout;
    cb.solin1 = solin1;
    cb.solin2 = [UOLD, UNEW](int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const double> LDEST,
                             rt::fvec<double> ELEMA, rt::fmat<double> ELEMB) {
        solin2(IEL, MODE, NDOFM, NRHS, LDEST, ELEMA, ELEMB, UOLD, UNEW);
    };
    cb.solout = [UNEW](int IEL, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fmat<const double> SOL) {
        solout(IEL, NDOFM, NRHS, LDEST, SOL, UNEW);
    };
    return cb;
}

}  // namespace bostra
