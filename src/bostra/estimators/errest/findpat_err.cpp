// findpat_err: the patch of elements around one node, with the numbering of its nodes.
#include <algorithm>
#include <utility>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kFindpatErrNeighbours = 108;
constexpr int kFindpatErrNodes = 200;
constexpr int kFindpatErrSlots = 27;

bool kFindpatErrListed(rt::fvec<const int> NELS0, int NREL0, int MAXR, int NELN) {
    for (int j = 1; j <= NREL0 && j <= MAXR; ++j)
        if (NELS0(j) == NELN) return true;
    return false;
}

// The neighbours of NELD that hold NOD0 among their first MAXELNOD positions and are not in
// the patch yet, appended. CHECKED: an append beyond MAXR stops the run; otherwise it is
// counted and not stored.
void kFindpatErrRing(int NELD, int NOD0, int MAXELNOD, int MAXR, int& NREL0, rt::fvec<int> NELS0, bool CHECKED,
                     const gutil::Trace& t) {
    rt::Arr1<int, kFindpatErrNeighbours> NEIG;
    int NUMNEIG = 0;
    neigbj(NELD, NEIG.view(), NUMNEIG, kFindpatErrNeighbours);
    t.value("NUMNEIG", NUMNEIG).array("NEIG", NEIG, 1, NUMNEIG);
    for (int n = 1; n <= NUMNEIG; ++n) {
        const int NELN = NEIG(n);
        if (NELN <= 0 || kFindpatErrListed(NELS0, NREL0, MAXR, NELN)) continue;  // boundary numbers are negative
        rt::Arr1<int, kFindpatErrSlots> LNOD, LOC;
        nickbj(NELN, LNOD.view(), LOC.view(), kFindpatErrSlots);
        bool holds = false;
        for (int p = 1; p <= std::min(MAXELNOD, kFindpatErrSlots); ++p) holds = holds || LNOD(p) == NOD0;
        if (!holds) continue;
        if (NREL0 + 1 > MAXR) {
            if (CHECKED) rt::fail_run(rt::fmt::free("FINDPAT: NREL0 TOO BIG"));
            NREL0 += 1;
            continue;
        }
        NREL0 += 1;
        NELS0(NREL0) = NELN;
    }
}

// The location of node NODE in the list LIST(1 .. NR) with its recorded locations AT, appended
// with the running location NEXT (advanced by COUNT) when new; a list beyond MAXL stops the run
// with MESSAGE.
int kFindpatErrNumber(int NODE, int COUNT, rt::fvec<int> LIST, rt::Arr1<int, kFindpatErrNodes>& AT, int& NR, int MAXL,
                      int& NEXT, const char* MESSAGE) {
    for (int q = 1; q <= NR; ++q)
        if (LIST(q) == NODE) return AT(q);
    if (NR + 1 > MAXL) rt::fail_run(rt::fmt::free(MESSAGE));
    NR += 1;
    LIST(NR) = NODE;
    AT(NR) = NEXT;
    NEXT += COUNT;
    return AT(NR);
}

}  // namespace

void findpat_err(int NOD0, int NEL, int MAXELNOD, int MAXNICEL, int MAXR, int& NREL0, rt::fvec<int> NELS0,
                 rt::fmat<int> LNODS, rt::fmat<int> LOCS, int KIND, rt::fvec<int> IANOD, int MAXIANO0, int& NRNODAC,
                 rt::fmat<int> IALOC, rt::fvec<int> INNOD, int MAXINNO0, int& NRNODIN, rt::fmat<int> INLOC,
                 int& NDOFAC, int& NDOFIN) {
    if (MAXIANO0 > kFindpatErrNodes) rt::fail_run(rt::fmt::free("FINDPAT: MAXIANO0 TOO SMALL"));
    if (MAXINNO0 > kFindpatErrNodes) rt::fail_run(rt::fmt::free("FINDPAT: MAXINNO0 TOO SMALL"));
    const gutil::Trace t(gutil::routine<"findpat_err">, "FINDPAT");
    const gutil::Trace t1(gutil::routine<"findpat_err1">, "FINDPAT1");
    NRNODAC = NRNODIN = NDOFAC = NDOFIN = 0;
    NREL0 = 1;
    NELS0(1) = NEL;

    kFindpatErrRing(NEL, NOD0, MAXELNOD, MAXR, NREL0, NELS0, false, t);
    t.say("AFTER THE FIRST PASS:");
    t.value("NREL0", NREL0).array("NELS0", rt::fvec<const int>(NELS0), 1, std::min(NREL0, MAXR));
    if (NREL0 > MAXR) return;  // the caller reports the overflow
    for (int pass = 2; pass <= 3; ++pass) {
        const int last = NREL0;
        for (int D = 1; D <= last; ++D) kFindpatErrRing(NELS0(D), NOD0, MAXELNOD, MAXR, NREL0, NELS0, true, t);
    }
    t.say("AFTER THE SECOND PASS:");
    t.value("NREL0", NREL0).array("NELS0", rt::fvec<const int>(NELS0), 1, NREL0);

    if (MAXNICEL < MAXELNOD) rt::fail_run(rt::fmt::free("FINDPAT: MAXELNOD TOO BIG"));
    if (MAXELNOD > kFindpatErrSlots) rt::fail_run(rt::fmt::free("FINDPAT: MAXNICEL TOO SMALL"));

    // A node passes the test of any KIND when it is the centre: the associated nodes of a node
    // are taken as the node itself.
    for (int i = 1; i <= NREL0; ++i) {
        rt::Arr1<int, kFindpatErrSlots> LNOD, LOC;
        nickbj1(NELS0(i), LNOD.view(), LOC.view(), kFindpatErrSlots, 8);
        for (int p = 1; p <= MAXELNOD; ++p) {
            LNODS(p, i) = LNOD(p);
            LOCS(p, i) = LOC(p);
            const bool passes = KIND < 1 || KIND > 3 || LNOD(p) == NOD0;
            if (LNOD(p) != 0 && !passes) LNODS(p, i) = -LNOD(p);
        }
    }

    rt::Arr1<int, kFindpatErrNodes> IANODLOC, INNODLOC;
    int NEXTAC = 1, NEXTIN = 1;
    for (int i = 1; i <= NREL0; ++i)
        for (int p = 1; p <= MAXELNOD; ++p) {
            const int L = LNODS(p, i);
            IALOC(p, i) = INLOC(p, i) = 0;
            if (L < 0)
                INLOC(p, i) = kFindpatErrNumber(-L, LOCS(p, i), INNOD, INNODLOC, NRNODIN, MAXINNO0, NEXTIN,
                                                "FINDPAT: NRNODIN TOO BIG");
            else if (L > 0)
                IALOC(p, i) = kFindpatErrNumber(L, LOCS(p, i), IANOD, IANODLOC, NRNODAC, MAXIANO0, NEXTAC,
                                                "FINDPAT: NRNODAC TOO BIG");
        }
    NDOFAC = NEXTAC - 1;
    NDOFIN = NEXTIN - 1;
    if (t1) {
        rt::term_write(rt::fmt::free("AFTER THE SECOND PASS:"));
        t1.matrix("LNODS", rt::fmat<const int>(LNODS), 1, MAXELNOD, 1, NREL0);
        t1.matrix("LOCS", rt::fmat<const int>(LOCS), 1, MAXELNOD, 1, NREL0);
        t1.value("NRNODIN", NRNODIN).array("INNOD", rt::fvec<const int>(INNOD), 1, NRNODIN);
        t1.matrix("INLOC", rt::fmat<const int>(INLOC), 1, MAXELNOD, 1, NREL0).array("INNODLOC", INNODLOC, 1, NRNODIN);
        t1.value("NRNODAC", NRNODAC).array("IANOD", rt::fvec<const int>(IANOD), 1, NRNODAC);
        t1.matrix("IALOC", rt::fmat<const int>(IALOC), 1, MAXELNOD, 1, NREL0).array("IANODLOC", IANODLOC, 1, NRNODAC);
    }
}

}  // namespace bostra
