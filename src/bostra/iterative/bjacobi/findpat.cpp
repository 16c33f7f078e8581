// findpat and the element queries of the patch method: nickbj1, nickbj, neigbj, nelconbj.
#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

[[noreturn]] void kFindpatStop(std::string_view what) { rt::fail_run(rt::fmt::free(what)); }

// Node and count of each of the nine nicknames NICK: truncated toward zero, a count below
// zero (a slot without degrees of freedom) taken as none.
void kFindpatSplit(rt::fvec<const int> NICK, rt::fvec<int> LNOD, rt::fvec<int> LOC) {
    for (int i = 1; i <= 9; ++i) {
        // A nickname of 1203 is node 12 with count 3. For -1203 the node is -12 and the remainder
        // -3, which becomes a count of 0.
        LNOD(i) = NICK(i) / 100;
        LOC(i) = NICK(i) - 100 * LNOD(i);
        if (LOC(i) < 0) LOC(i) = 0;
    }
}

// Position of NODE in LIST(1..N), 0 when absent.
int kFindpatFind(rt::fvec<const int> LIST, int N, int NODE) {
    // Searches from the front, so the result is the first match; N = 0 gives 0.
    for (int k = 1; k <= N; ++k)
        if (LIST(k) == NODE) return k;
    return 0;
}

}  // namespace

void findpat(int NODTOT, const Bjrecord& R, int N, int& NEL, const Bjcaps& C, Bjpatch& P) {
    // The capacities handed in may be smaller than the arrays of Bjpatch but not larger, as the
    // later overflow checks compare with them alone.
    if (C.MAXIANO0 > kBjMaxNodes) kFindpatStop("FINDPAT: MAXIANO0 TOO SMALL");
    if (C.MAXINNO0 > kBjMaxNodes) kFindpatStop("FINDPAT: MAXINNO0 TOO SMALL");
    if (C.MAXNREL1 > kBjMaxRel) kFindpatStop("FINDPAT: MAXNREL1 TOO SMALL...");
    if (N < 1 || N > NODTOT) rt::fail_run(rt::fmt::free("FINDPAT: NO LOCAL NODE", N, " OF", NODTOT));

    // P is reused from patch to patch, so its counts start over here.
    P.NREL0 = 0;
    rt::Arr1<int, 16> IDIG;
    for (int k = R.IPSUBNOD(N); k <= R.IPSUBNOD(N) + R.NRSUBNOD(N) - 1; ++k) {
        // An entry packs the subdomain and the node's place in it: 123 is subdomain 12, place 3.
        // The place has to be 1 to 4 for the digit index below to stay within 16.
        const int ISUB = R.LSUBNOD(k) / 10;
        const int INOD0 = R.LSUBNOD(k) - 10 * ISUB;
        for (int j = R.IPELSUB(ISUB); j <= R.IPELSUB(ISUB) + R.NRELSUB(ISUB) - 1; ++j) {
            P.NREL0 += 1;
            if (P.NREL0 > C.MAXNREL1) rt::fail_run(rt::fmt::free("FINDPAT: NREL0 TOO BIG", P.NREL0, C.MAXNREL1));
            NEL = R.LELSUB(j);
            // An element listed twice would be assembled twice into the patch.
            for (int l = 1; l < P.NREL0; ++l)
                if (P.NELS0(l) == NEL)
                    rt::fail_run(rt::fmt::free("FINDPAT: ELEMENT", NEL, " LISTED TWICE IN THE PATCH OF LOCAL NODE", N,
                                               " - STOP"));
            P.NELS0(P.NREL0) = NEL;
            decode16(R.IACTPK(j), IDIG);
            // Each place owns four of the sixteen digits, one per vertex slot: place 3 takes
            // digits 9 to 12.
            for (int m = 1; m <= 4; ++m) P.IACTEL(m, P.NREL0) = IDIG(4 * (INOD0 - 1) + m);
        }
    }

    if (C.MAXELNOD < C.MAXNODBJ) kFindpatStop("FINDPAT: MAXELNOD TOO BIG");
    if (C.MAXNODBJ > kBjMaxElNod) kFindpatStop("FINDPAT: MAXNICEL TOO SMALL");

    rt::Arr1<int, kBjMaxElNod> LNOD, LOC;
    for (int l = 1; l <= P.NREL0; ++l) {
        nickbj1(P.NELS0(l), LNOD, LOC, kBjMaxElNod, 8);
        for (int m = 1; m <= 4; ++m) {
            P.LNODS(m, l) = LNOD(m);
            P.LOCS(m, l) = LOC(m);
            // The sign carries the activity from here on: a negated node is inactive in this
            // element. The numbering below and asse both choose their branch by it.
            if (LNOD(m) != 0 && P.IACTEL(m, l) == 0) P.LNODS(m, l) = -LNOD(m);
        }
        // The assembly sums the counts over more slots than the four filled here, so leftovers of
        // an earlier patch have to be cleared.
        for (int m = 5; m <= kBjMaxNodBj; ++m) {
            P.LNODS(m, l) = 0;
            P.LOCS(m, l) = 0;
        }
    }

    // Numbering: the first element's slots are new nodes by construction; later elements reuse
    // the position recorded for a node met before.
    P.NRNODAC = P.NRNODIN = 0;
    // The next free active and inactive positions, from 1. Nodes with counts 1, 2, 1 get positions
    // 1, 2, 4 and leave the next one at 5, so the total is 4.
    int pa = 1, pi = 1;
    rt::Arr1<int, kBjMaxNodes> APOS, IPOS;
    for (int l = 1; l <= P.NREL0; ++l)
        for (int m = 1; m <= 4; ++m) {
            const int node = P.LNODS(m, l);
            // The two lists are searched separately, so a node that is active in one element and
            // inactive in another gets a position in each.
            if (node < 0) {
                const int at = l == 1 ? 0 : kFindpatFind(P.INNOD, P.NRNODIN, -node);
                if (at != 0) {
                    // Sharing the position makes the elements around a node add into the same rows
                    // and columns of the patch.
                    P.INNODLOC(m, l) = IPOS(at);
                    continue;
                }
                if (P.NRNODIN + 1 > C.MAXINNO0) kFindpatStop("FINDPAT: NRNODIN TOO BIG");
                P.NRNODIN += 1;
                P.INNOD(P.NRNODIN) = -node;
                IPOS(P.NRNODIN) = pi;
                P.INNODLOC(m, l) = pi;
                pi += P.LOCS(m, l);
            } else if (node > 0) {
                const int at = l == 1 ? 0 : kFindpatFind(P.IANOD, P.NRNODAC, node);
                if (at != 0) {
                    P.IANODLOC(m, l) = APOS(at);
                    continue;
                }
                if (P.NRNODAC + 1 > C.MAXIANO0) kFindpatStop("FINDPAT: NRNODAC TOO BIG");
                P.NRNODAC += 1;
                P.IANOD(P.NRNODAC) = node;
                APOS(P.NRNODAC) = pa;
                P.IANODLOC(m, l) = pa;
                pa += P.LOCS(m, l);
            }
        }
    P.NDOFAC = pa - 1;
    P.NDOFIN = pi - 1;
}

// LNOD and LOC are filled for nine slots, which is why MAXNICEL has to be at least 9.
void nickbj1(int NEL, rt::fvec<int> LNOD, rt::fvec<int> LOC, int MAXNICEL, int MAXNODCO) {
    if (MAXNICEL < 9) kFindpatStop("NICKBJ1: MAXNICEL TOO SMALL");
    if (MAXNODCO < 8) kFindpatStop("NICKBJ1: MAXNODCO TOO SMALL");
    rt::Arr1<int, 9> NICK;
    dbase_services().infnick(NEL, NICK);
    kFindpatSplit(NICK, LNOD, LOC);
}

void nickbj(int NEL, rt::fvec<int> LNOD, rt::fvec<int> LOC, int MAXNICEL) {
    if (MAXNICEL < 9) kFindpatStop("NICKBJ: TOO LITTLE SPACE");
    rt::Arr1<int, 9> NICK;
    dbase_services().infnick(NEL, NICK);
    kFindpatSplit(NICK, LNOD, LOC);
}

void neigbj(int NEL, rt::fvec<int> NEIG, int& NUMNEIG, int MAXNUMNE) {
    rt::Arr1<int, 8> N8;
    // Zero slots are dropped and the order kept: 0, 5, 0, 7 followed by zeros gives 5, 7 and a
    // count of 2.
    neigbr(NEL, N8);
    NUMNEIG = 0;
    for (int s = 1; s <= 8; ++s) {
        if (N8(s) == 0) continue;
        NUMNEIG += 1;
        if (NUMNEIG > MAXNUMNE) rt::fail_run(rt::fmt::free("NEIGBJ: MAXNUMNE TOO SMALL", NUMNEIG, MAXNUMNE));
        NEIG(NUMNEIG) = N8(s);
    }
}

int nelconbj(int IEL, int NEL, int MAXELNOD, int IKIND, rt::fvec<int> NDPAT, int MAXNDPAT, int& NUMNDPAT) {
    if (MAXELNOD > kBjMaxElNod) kFindpatStop("NELCONBJ: MAXELNOD TOO BIG");
    auto& mark = cbjrun.MARK;
    // A walk starts with no node marked, even if an earlier walk was broken off. The caller then
    // passes each returned element back as NEL.
    if (NEL == 0)
        for (int i = 1; i <= static_cast<int>(mark.size()); ++i) mark(i) = 0;
    NEL = nelcon(NEL);
    rt::Arr1<int, kBjMaxElNod> LNOD, LOC;
    nickbj(NEL, LNOD, LOC, kBjMaxElNod);
    // IKIND 1 looks at the four vertex slots only, other kinds at up to nine.
    const int nslots = IKIND == 1 ? 4 : (MAXELNOD < 9 ? MAXELNOD : 9);
    NUMNDPAT = 0;
    for (int k = 1; k <= nslots; ++k) {
        const int node = LNOD(k);
        // A node is reported only by the first element of the walk that carries it with a positive
        // count. Node numbers have to fit the size of MARK.
        if (node <= 0 || LOC(k) <= 0 || mark(node) != 0) continue;
        NUMNDPAT += 1;
        if (NUMNDPAT > MAXNDPAT) rt::fail_run(rt::fmt::free("NELCONBJ: NUMNDPAT TOO BIG ", NUMNDPAT));
        NDPAT(NUMNDPAT) = node;
        mark(node) = 1;
    }
    // The marks are cleared with the last element, which is recognised by the call count, so IEL
    // has to rise by one per call from 1.
    if (IEL == cdata.NRELEM)
        for (int i = 1; i <= static_cast<int>(mark.size()); ++i) mark(i) = 0;
    return NEL;
}

}  // namespace bostra
