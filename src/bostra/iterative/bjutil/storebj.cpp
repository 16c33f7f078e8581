// storebj: the element store of the patch assembly, a cache of element matrices keyed by
// element number. It is the ring store of the restart folder under the name the solver uses:
// one algorithm, one state block (cstore). Its reset also begins a new pass of the records that
// the assembly keeps beside it (cbjstore).
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/restart/restart.hpp"

namespace bostra {

void storebj(rt::fvec<double> STORAGE, int LSTOR, rt::fvec<int> IKEY, int NSLOT, rt::fvec<int> INEXT,
             rt::fvec<int> ISTART, int KEY, rt::fvec<double> REC, int LEN, int MODE, int& IFOUND) {
    if (MODE == 0) {
        cbjstore.PASS += 1;
        cbjstore.USED = 0;
    }
    store(STORAGE, LSTOR, IKEY, NSLOT, INEXT, ISTART, KEY, REC, LEN, MODE, IFOUND);
}

}  // namespace bostra
