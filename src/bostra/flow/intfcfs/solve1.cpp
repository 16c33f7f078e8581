// bostra's frontal solve driver.
#include "bostra/flow/intfcfs/solve1.hpp"

#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "surfs/surfs.hpp"

namespace bostra {

void solve1(int ISYM, rt::fmat<const double> UOLD, rt::fmat<double> UNEW) {
    auto& u = rt::units();
    if (u.is_open(ffld::kFrontUnit)) u.rewind(ffld::kFrontUnit);

    auto& c1 = surfs::surfc1;
    c1.NFSOUT = ffld::cinout.IERRL;
    c1.ISYM = ISYM == 1 ? 1 : 2;
    c1.IRESOL = 0;
    c1.NRHS = 1;
    c1.MA = kPrefrontWords;
    c1.IWRT = 0;
    c1.IASSEM = 1;
    c1.IPRTIM = c1.IPRPIV = c1.IPRDES = 0;
    c1.IERR = surfs::ierr::ok;
    c1.NICMUL = 100;
    c1.NUMELM = cdata.NRELEM;
    if (c1.NUMELM > kMaxElements || c1.NUMELM < 0) {
        ffld::ffldou(0, 2, " TOO MANY ELEMENTS FOR THE FRONTAL SOLVER");
        ffld::sstop(0, "SOLVE1");
    }

    // The active elements in tree order and their nicknames.
    auto& db = dbase_services();
    int NEL = 0;
    celseq.NSEQ = 0;
    for (int k = 1; k <= c1.NUMELM; ++k) {
        NEL = db.nelcon(NEL);
        celseq.NELSEQ(k) = NEL;
        celseq.NSEQ = k;
        db.infnick(NEL, rt::fvec<int>(&ciaele.IAELE(1, k), 9));
        // A position without unknowns (-1, or a node with no degree of freedom in this
        // element, 100 x node + 0) joins no group.
        for (int j = 1; j <= 9; ++j)
            if (ciaele.IAELE(j, k) % 100 <= 0) ciaele.IAELE(j, k) = 0;
    }

    // Group codes: a node's group holds all its units for all equations.
    int* IA = ciwork.IWORK.data();
    int* IN = IA + kPrefrontWords;
    long ncode = 0;
    for (int k = 1; k <= c1.NUMELM; ++k) {
        IN[k - 1] = 0;
        for (int j = 1; j <= 9; ++j) {
            const int nick = ciaele.IAELE(j, k);
            if (nick == 0) continue;
            IN[k - 1] += 1;
            if (ncode < kPrefrontWords) IA[ncode] = (nick / 100) * c1.NICMUL + (nick % 100) * ceqsys.NREQNS;
            ++ncode;
        }
    }

    const auto cb = frontal_callbacks(UOLD, UNEW);
    int MINSYM = 0, MINUNS = 0, MINRHS = 0;
    surfs::surfsp<double>(rt::fvec<const int>(IN, c1.NUMELM), rt::fvec<int>(IA, kPrefrontWords), MINSYM, MINUNS,
                          MINRHS, cb);
    if (c1.IERR != surfs::ierr::ok) {
        ffld::ffldou(0, 2, " ERROR DETECTED IN SURFSP:  SEE project.ERR FILE FOR MESSAGE");
        ffld::sstop(0, "SOLVE1");
    }

    // The shared work array holds the solution of every mesh whose widest front leaves it a
    // buffer of one equation record. A wider front (a mesh near the data base's cap whose
    // element order makes the front long) gets a work array of its own, with the least size
    // the prefront names and a buffer as large as the shared array's whole.
    const long least = static_cast<long>(c1.ISYM == 1 ? MINSYM : MINUNS) + static_cast<long>(MINRHS) * c1.NRHS;
    std::vector<double> own;
    rt::fvec<double> work = cwrksp.WRKSP.view();
    if (least > kWorkWords) {
        own.assign(static_cast<std::size_t>(least + kWorkWords), 0.0);
        work = rt::fvec<double>(own);
    }
    c1.MA = static_cast<int>(work.size());
    rt::term_write(rt::fmt::free("enter surfss"));
    surfs::surfss<double>(work, cb);
    rt::term_write(rt::fmt::free("exit surfss, IERR=", c1.IERR));
    if (c1.IERR == surfs::ierr::ok) {
        cflags.IFLAG(1) = 1;
        cflags.IFLAG(2) = 0;
        cflags.IFLAG(3) = 1;
        return;
    }
    ffld::ffldou(0, 2, " ERROR DETECTED IN SURFSS:  SEE project.ERR FILE FOR MESSAGE");
    ffld::sstop(0, "SOLVE1");
}

}  // namespace bostra
