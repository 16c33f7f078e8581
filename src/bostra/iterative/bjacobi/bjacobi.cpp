// bjacobi: the factorisation pass over the patches of the subdomain corner nodes and the later
// sweeps that apply the stored factors; the chain operations of the sweep.
#include <algorithm>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The lists of a subdomain record side by side in the integer work block: each list's first
// position and its length, each list starting where the one before it ends.
struct BjacobiList {
    int at = 1;
    int len = 0;
    // Chaining keeps the lists free of gaps and overlaps: the next one starts at at + len, so {1,
    // 10}.then(4) is {11, 4}.
    constexpr BjacobiList then(int n) const { return {at + len, n}; }
};
constexpr int kBjacobiElementLists = 2000;  // room of LELSUB and IACTPK
constexpr BjacobiList kBjacobiIfbound{1, kMaxRecNodes};
constexpr BjacobiList kBjacobiIpelsub = kBjacobiIfbound.then(kMaxRecSubdomains);
constexpr BjacobiList kBjacobiNrelsub = kBjacobiIpelsub.then(kMaxRecSubdomains);
constexpr BjacobiList kBjacobiLsubnod = kBjacobiNrelsub.then(kMaxRecNodeLists);
constexpr BjacobiList kBjacobiIpsubnod = kBjacobiLsubnod.then(kMaxRecNodes);
constexpr BjacobiList kBjacobiNrsubnod = kBjacobiIpsubnod.then(kMaxRecNodes);
constexpr BjacobiList kBjacobiLelsub = kBjacobiNrsubnod.then(kBjacobiElementLists);
constexpr BjacobiList kBjacobiIactpk = kBjacobiLelsub.then(kBjacobiElementLists);
// The last word used is at + len - 1 of the last list. As the lists are chained, this one check
// bounds the whole layout, and enlarging one list shifts those after it.
static_assert(kBjacobiIactpk.at + kBjacobiIactpk.len - 1 <= kPrefrontWords + kMaxElements,
              "the subdomain record's lists fit the integer work block");

// The count n has to stay within to.len, since words beyond it would land in the list that
// follows.
void kBjacobiCopy(rt::fvec<const int> from, int n, BjacobiList to) {
    for (int k = 1; k <= n; ++k) ciwork.IWORK(to.at + k - 1) = from(k);
}

// The view spans the list's full capacity, not just the words last copied, so a reader has to stop
// by the counts held in the record.
rt::fvec<const int> kBjacobiWork(BjacobiList l) { return rt::fvec<const int>(&ciwork.IWORK(l.at), l.len); }

// A count goes out as a vector of length one, through the same calls as the node lists around it.
void kBjacobiWrite1(int v) {
    int a = v;
    awrbuf1p(rt::fvec<const int>(&a, 1), 1, 1, 1);
}
// Has to be called at the point of the sequence where kBjacobiWrite1 put the count, as the value
// read is used as the length of what follows.
int kBjacobiRead1() {
    int a = 0;
    arebuf1p(rt::fvec<int>(&a, 1), 1, 1, 1);
    return a;
}

// The traces of a patch: FULL prints everything (switch 1), PATCH its number and load only
// (switch 1, or minus the patch's number); LROWS rows of U2 are shown.
struct BjacobiTraces {
    gutil::Trace full;
    gutil::Trace patch;
    int LROWS;
};

// The traces of patch K under NAME, whose switch is at SLOT.
BjacobiTraces kBjacobiTraces(int SLOT, std::string_view NAME, int K) {
    const int sw = gutil::cdbg.IPRINT(SLOT + 12);
    // A switch of -3 prints the number and load of patch 3 only; K != 0 keeps a switch of 0 from
    // matching a patch number of 0.
    BjacobiTraces t{gutil::Trace::when(NAME, sw == 1), gutil::Trace::when(NAME, sw == 1 || (K != 0 && sw == -K)), 0};
    // The highest location bounds the printed rows of U2. The walk is made only under full
    // tracing, as it would otherwise be repeated for every patch.
    if (t.full) walk_locations([&t](int L) { t.LROWS = std::max(t.LROWS, L); });
    return t;
}

// Applies the patch in hand (cbjrun.patch lists, csolve2.UNEWP, its coupling WP: NDOFTOT rows
// by NDOFINTOT columns).
void kBjacobiApply(rt::fmat<const double> U1, rt::fmat<double> U2, const double* WP, int NDOFTOT, int NDOFINTOT,
                   int INHOM, int IFGS, const BjacobiTraces& t) {
    // Works on the patch last placed in the shared blocks. UNEWP comes in as the load solution and
    // is overwritten here, so it has to be filled anew before each call.
    const Bjpatch& P = cbjrun.patch;
    auto& s = csolve2;
    auto& w = csolve21;
    const int NREQNS = ceqsys.NREQNS;
    t.full.say("U2 BEFORE CALLING SOLRECOV...");
    t.full.matrix("U2", rt::fmat<const double>(U2), 1, t.LROWS, 1, NREQNS);
    // The additive sweep gathers the inactive values from the old iterate U1, so patches do not
    // see each other's results. The multiplicative one gathers them from U2, where earlier patches
    // have already stored, so there the order of the patches matters.
    if (IFGS == 0)
        solrecov(w.UIJ, P.INNOD, P.NRNODIN, U1);
    else
        solrecov(w.UIJ, P.INNOD, P.NRNODIN, U2);
    t.full.array("UIJ", w.UIJ, 1, NDOFINTOT);
    // UNEWP1 = WP UIJ column after column: each row's sum takes its terms in the order of j.
    double* y = s.UNEWP1.data();
    // The sums below accumulate, and UNEWP1 still holds values of the patch before, so it is
    // cleared first.
    std::fill(y, y + NDOFTOT, 0.0);
    for (int j = 0; j < NDOFINTOT; ++j) {
        const double u = w.UIJ(j + 1);
        const double* col = WP + static_cast<long>(j) * NDOFTOT;
        for (int r = 0; r < NDOFTOT; ++r) y[r] += u * col[r];
    }
    t.full.array("UNEWP1", s.UNEWP1, 1, NDOFTOT);
    // With INHOM 1 the stored load solution is added to the coupling part, otherwise it is left
    // out: a load solution of 2 and a coupling sum of 3 give 5 or 3.
    for (int r = 1; r <= NDOFTOT; ++r) s.UNEWP(r) = INHOM == 1 ? s.UNEWP1(r) + s.UNEWP(r) : s.UNEWP1(r);
    t.full.value("IFGS", IFGS).array("UNEWP", s.UNEWP, 1, NDOFTOT);
    if (IFGS == 1) {
        solstore(s.UNEWP, P.IANOD, P.NRNODAC, U2);
    } else {
        // UNEWP1 is free again and now takes the old values at the active nodes, so that only the
        // change goes into U2. Where U1 holds 3 and two overlapping patches give 5 and 4, U2
        // starts at 3 and ends at 3 + 2 + 1 = 6.
        solrecov(s.UNEWP1, P.IANOD, P.NRNODAC, U1);
        t.full.say("RECOVERED...");
        t.full.array("UNEWP1", s.UNEWP1, 1, NDOFTOT);
        for (int r = 1; r <= NDOFTOT; ++r) s.UNEWP(r) -= s.UNEWP1(r);
        t.full.say("TO BE ADDAD...");
        t.full.array("UNEWP", s.UNEWP, 1, NDOFTOT);
        solstor2(s.UNEWP, P.IANOD, P.NRNODAC, U2);
    }
    t.full.say("U2 AFTER CALLING SOLSTORE...");
    t.full.matrix("U2", rt::fmat<const double>(U2), 1, t.LROWS, 1, NREQNS);
}

}  // namespace

void bjacobi(rt::fmat<double> U1, rt::fmat<double> U2, int MAXNODBJ, int IFIRST, int INHOM, int ICOPY, int IFGS,
             int NSWEEP, int IPRINT, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int& ITER, int& NWRITE) {
    const int LENBUF = cbuff31.LENBUF;
    if (LENBUF > kMaxLenbuf) rt::fail_run(rt::fmt::free("BJACOBI: LENBUF TOO BIG: ", LENBUF, kMaxLenbuf));
    if (LENBUF < 1) rt::fail_run(rt::fmt::free("BJACOBI: LENBUF TOO SMALL: ", LENBUF));
    if (MAXNODBJ > kBjMaxElNod) rt::fail_run(rt::fmt::free("BJACOBI: MAXNODBJ TOO SMALL", MAXNODBJ, kBjMaxElNod));
    // A factorisation pass needs current subdomains; a later sweep needs only the stream that a
    // completed pass left behind.
    if (IFIRST == 1) {
        if (csubact.made != 1)
            rt::fail_run(rt::fmt::free("BJACOBI: NO SUBDOMAINS IN THIS RUN - SUBMESH0 MUST RUN FIRST - STOP"));
        if (subdomains_stale())
            rt::fail_run(rt::fmt::free("BJACOBI: THE MESH CHANGED SINCE SUBMESH0 MADE THE SUBDOMAINS - STOP"));
    } else if (cbjrun.factored != 1) {
        rt::fail_run(rt::fmt::free("BJACOBI: NO FACTORISATION PASS IN THIS RUN - STOP"));
    }
    const int NREQNS = ceqsys.NREQNS;
    auto& s = csolve2;
    auto& w = csolve21;
    Bjpatch& P = cbjrun.patch;
    // The copies between the vectors run over the locations' ranges, found by the
    // factorisation pass (the mesh stays as it is for the later sweeps of a solve), or again
    // when the stream was written otherwise.
    if (IFIRST == 1 || cbjrun.runs_stream != cbuffmem.STREAMS) {
        cbjrun.runs = location_runs();
        cbjrun.runs_stream = cbuffmem.STREAMS;
    }
    // Each run (a, b) includes both ends, hence the + 1: a run (3, 5) copies three rows. Rows
    // outside the runs keep their values in B. When both arguments are the same array there is
    // nothing to do.
    auto copy = [&](rt::fmat<const double> A, rt::fmat<double> B) {
        if (A.data() == B.data() && A.ld() == B.ld()) return;
        for (int c = 1; c <= NREQNS; ++c)
            for (const auto& [a, b] : cbjrun.runs) std::copy(&A(a, c), &A(b, c) + 1, &B(a, c));
    };
    // The factorisation pass traces as BJACOBI0, later sweeps as BJACOBI1; BJACOBI2 has a
    // switch and traces nothing.
    const int SLOT0 = gutil::dbgslot(gutil::routine<"bjacobi0">, "BJACOBI0");
    const int SLOT1 = gutil::dbgslot(gutil::routine<"bjacobi1">, "BJACOBI1");
    (void)gutil::dbgslot(gutil::routine<"bjacobi2">, "BJACOBI2");
    // U2 has to start as U1 because the patches change it only at their active nodes, and because
    // the additive form adds its increments to it.
    copy(U1, U2);

    if (IFIRST == 1) {
        // Stays 0 until the whole stream is written, so a later sweep cannot start on a partly
        // written one.
        cbjrun.factored = 0;
        ITER = 1;
        if (IPRINT == 1) rt::term_write(rt::fmt::free("  BJ: ITER = ", ITER));
        awrbuf1m();
        // Taken again after awrbuf1m, so that the runs found above count as belonging to the
        // stream this pass writes.
        cbjrun.runs_stream = cbuffmem.STREAMS;
        int IFOUND = 0;
        storebj(w.STORAGE, kBjStorage, w.IKEY, kBjSlots, w.INEXT, w.ISTART, 0, w.ANEL, 0, 0, IFOUND);
        cbjrun.NRCORN = 0;
        Subrec& R = cbjrun.rec;
        for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
            subrec_get(kSubdomainUnit, NELINIT, R);
            const int NODTOT = R.NODTOT;
            kBjacobiCopy(R.IFBOUND, NODTOT, kBjacobiIfbound);
            kBjacobiCopy(R.IPSUBNOD, NODTOT, kBjacobiIpsubnod);
            kBjacobiCopy(R.NRSUBNOD, NODTOT, kBjacobiNrsubnod);
            int nl = 0;
            // The length of LSUBNOD is the furthest end of the nodes' stretches: starts 1, 4, 6
            // with counts 3, 2, 4 end at 3, 5, 9, so nine words are copied.
            for (int n = 1; n <= NODTOT; ++n) nl = std::max(nl, R.IPSUBNOD(n) + R.NRSUBNOD(n) - 1);
            kBjacobiCopy(R.LSUBNOD, nl, kBjacobiLsubnod);
            kBjacobiCopy(R.IPELSUB, R.NRSUBT, kBjacobiIpelsub);
            kBjacobiCopy(R.NRELSUB, R.NRSUBT, kBjacobiNrelsub);
            kBjacobiCopy(R.LELSUB, R.NRELEMI, kBjacobiLelsub);
            kBjacobiCopy(R.IACTPK, R.NRELEMI, kBjacobiIactpk);
            const Bjrecord rec{kBjacobiWork(kBjacobiIpelsub),  kBjacobiWork(kBjacobiNrelsub),
                               kBjacobiWork(kBjacobiLelsub),   kBjacobiWork(kBjacobiLsubnod),
                               kBjacobiWork(kBjacobiIpsubnod), kBjacobiWork(kBjacobiNrsubnod),
                               kBjacobiWork(kBjacobiIactpk)};
            for (int n = 1; n <= NODTOT; ++n) {
                if (ciwork.IWORK(kBjacobiIfbound.at + n - 1) < 0 || ciwork.IWORK(kBjacobiNrsubnod.at + n - 1) <= 0)
                    continue;
                // Only nodes that get a patch are counted, running on across the initial elements.
                // The final count tells the later sweeps how many patches to read.
                cbjrun.NRCORN += 1;
                int NEL = 0;
                findpat(NODTOT, rec, n, NEL, Bjcaps{}, P);
                // The order in the stream is active count and list, inactive count and list, the
                // two orders, the load solution, then the coupling block. The sweep loop below
                // reads it back in exactly this order, so a change here needs the same change
                // there.
                kBjacobiWrite1(P.NRNODAC);
                awrbuf1p(P.IANOD, P.NRNODAC, P.NRNODAC, 1);
                kBjacobiWrite1(P.NRNODIN);
                awrbuf1p(P.INNOD, P.NRNODIN, P.NRNODIN, 1);
                const int NDOFTOT = NREQNS * P.NDOFAC;
                const int NDOFINTOT = NREQNS * P.NDOFIN;
                // Both orders are checked before asse fills the fixed-size arrays. With NREQNS 2,
                // NDOFAC 5 and NDOFIN 8 the matrix is 10 by 10 and the coupling block 10 by 16.
                if (NDOFTOT > kBjMaxDof)
                    rt::fail_run({rt::fmt::free("BJACOBI: NDOFTOT TOO BIG", NDOFTOT, kBjMaxDof),
                                  rt::fmt::free("NELINIT=", NELINIT)});
                if (NDOFINTOT > kBjMaxDofIn)
                    rt::fail_run(rt::fmt::free("BJACOBI: NDOFINTOT TOO BIG", NDOFINTOT, kBjMaxDofIn));
                asse(P, MAXNODBJ, kBjMaxElNod, NREQNS, NDOFTOT, NDOFINTOT, UOLD, UNEW, s.XK, s.RH, w.XKRHUIJ);
                const BjacobiTraces t0 = kBjacobiTraces(SLOT0, "BJACOBI0", cbjrun.NRCORN);
                // Keeps the leading dimension at least 1 for a patch without active degrees of
                // freedom.
                const int LDP = NDOFTOT > 0 ? NDOFTOT : 1;
                t0.full.value("NREQNS", NREQNS);
                t0.patch.value("NRCORN", cbjrun.NRCORN);
                t0.full.value("NDOFTOT", NDOFTOT).value("NDOFINTOT", NDOFINTOT);
                t0.full.matrix("XK", rt::fmat<const double>(s.XK.data(), LDP, NDOFTOT), 1, NDOFTOT, 1, NDOFTOT);
                t0.patch.array("RH", rt::fvec<const double>(s.RH), 1, NDOFTOT);
                t0.full.matrix("XKRHUIJ", rt::fmat<const double>(w.XKRHUIJ.data(), LDP, NDOFINTOT), 1, NDOFTOT, 1,
                               NDOFINTOT);
                // A patch without active degrees of freedom has nothing to solve, but its record
                // is still written below, so the stream keeps one record per counted patch.
                if (NDOFTOT > 0) {
                    const rt::fmat<double> A(s.XK.data(), NDOFTOT, NDOFTOT);
                    int ISIGN = 0, IERR = 0;
                    double DLOG = 0;
                    // This call has to come first: it leaves the triangular factors in A and the
                    // pivots in IP, which the solve for the coupling block then uses. The load
                    // solution goes to UNEWP.
                    usol(A, rt::fmat<const double>(s.RH.data(), NDOFTOT, 1), rt::fmat<double>(s.UNEWP.data(), NDOFTOT, 1),
                         s.IP, s.IPW, NDOFTOT, 1, ISIGN, DLOG, 1, 1, IERR);
                    t0.full.say("AFTER TRIAGULARIZATION:");
                    t0.full.matrix("XK", rt::fmat<const double>(A), 1, NDOFTOT, 1, NDOFTOT);
                    t0.full.array("UNEWP", s.UNEWP, 1, NDOFTOT);
                    // Every column of the coupling block in one call (each column solved as
                    // alone), then in its place.
                    const long nw = static_cast<long>(NDOFTOT) * NDOFINTOT;
                    usol(A, rt::fmat<const double>(w.XKRHUIJ.data(), NDOFTOT, NDOFINTOT),
                         rt::fmat<double>(w.WP.data(), NDOFTOT, NDOFINTOT), s.IP, s.IPW, NDOFTOT, NDOFINTOT, ISIGN,
                         DLOG, 0, 1, IERR);
                    // The tracing, the stream and the apply step below all take the solved block
                    // from XKRHUIJ.
                    std::copy_n(w.WP.data(), nw, w.XKRHUIJ.data());
                    t0.full.say("AFTER MULTIPLYING XKINV * XKRHUIJ");
                    t0.full.matrix("XKRHUIJ", rt::fmat<const double>(w.XKRHUIJ.data(), LDP, NDOFINTOT), 1, NDOFTOT, 1,
                                   NDOFINTOT);
                }
                kBjacobiWrite1(NDOFTOT);
                kBjacobiWrite1(NDOFINTOT);
                // The load solution has to be written before kBjacobiApply runs, since that
                // overwrites UNEWP with the patch's new values.
                awrbuf2p(s.UNEWP, NDOFTOT, NDOFTOT, 1);
                const long nw = static_cast<long>(NDOFTOT) * NDOFINTOT;
                awrbuf2p(rt::fvec<const double>(w.XKRHUIJ.data(), nw), static_cast<int>(nw), static_cast<int>(nw), 1);
                // Each patch is applied as soon as it is factored, so this pass is itself the
                // first sweep, which is why ITER was set to 1.
                kBjacobiApply(U1, U2, w.XKRHUIJ.data(), NDOFTOT, NDOFINTOT, INHOM, IFGS, t0);
            }
        }
        // A differing count means that the patches do not match the corners numbered with the
        // subdomains, so the pass ends before it is marked as complete.
        if (cbjrun.NRCORN != csubact.NRCORN)
            rt::fail_run(rt::fmt::free("BJACOBI: THE PASS FOUND", cbjrun.NRCORN, " PATCHES, SUBMESH5 NUMBERED",
                                       csubact.NRCORN, " CORNERS - STOP"));
        // With more sweeps to come, U1 has to hold the new iterate, since the additive form starts
        // from it; after a single sweep U1 is changed only on request.
        if (ICOPY == 1 || NSWEEP > 1) copy(U2, U1);
        awrbuf0(NWRITE);
        cbjrun.factored = 1;
        if (ITER >= NSWEEP) return;
    } else {
        ITER = 0;
    }

    // With NSWEEP 3, a call that began with the factorisation pass runs sweeps 2 and 3 here, any
    // other call runs all three.
    while (ITER < NSWEEP) {
        ITER += 1;
        if (IPRINT == 1) rt::term_write(rt::fmt::free("  BJ: ITER = ", ITER));
        // Every sweep reads the patches again from the first one written.
        arebuf1m();
        // The additive increments are relative to U1, so U2 is reset to it; the multiplicative
        // form carries on from the U2 it has.
        if (IFGS == 0) copy(U1, U2);
        for (int k = 1; k <= cbjrun.NRCORN; ++k) {
            // Only the node lists and their counts are refreshed in P. Its element tables and
            // NDOFAC, NDOFIN are not read back, so the apply step must not rely on them.
            P.NRNODAC = kBjacobiRead1();
            arebuf1p(P.IANOD, P.NRNODAC, P.NRNODAC, 1);
            P.NRNODIN = kBjacobiRead1();
            arebuf1p(P.INNOD, P.NRNODIN, P.NRNODIN, 1);
            const int NDOFTOT = kBjacobiRead1();
            const int NDOFINTOT = kBjacobiRead1();
            arebuf2p(s.UNEWP, NDOFTOT, NDOFTOT, 1);
            const long nw = static_cast<long>(NDOFTOT) * NDOFINTOT;
            // The product is compared with the size of WP before the block is fetched, as WP is
            // the area handed to arebuf2v.
            if (nw > static_cast<long>(w.WP.size()))
                rt::fail_run(rt::fmt::free("BJACOBI: NDOFTOT TOO BIG", NDOFTOT, kBjMaxDof));
            // The coupling block where it lies in the stream.
            const double* WP = arebuf2v(w.WP, static_cast<int>(nw));
            const BjacobiTraces t1 = kBjacobiTraces(SLOT1, "BJACOBI1", k);
            t1.full.value("NREQNS", NREQNS);
            t1.patch.value("NRCORN", k);
            t1.full.value("NDOFTOT", NDOFTOT).value("NDOFINTOT", NDOFINTOT);
            t1.full.array("UNEWP", s.UNEWP, 1, NDOFTOT);
            t1.full.matrix("XKRHUIJ", rt::fmat<const double>(WP, NDOFTOT > 0 ? NDOFTOT : 1, NDOFINTOT), 1, NDOFTOT, 1,
                           NDOFINTOT);
            kBjacobiApply(U1, U2, WP, NDOFTOT, NDOFINTOT, INHOM, IFGS, t1);
        }
        if (ICOPY == 1 || NSWEEP > 1) copy(U2, U1);
    }
}

// Copies only locations that the walk reaches; other rows of U2 keep their values.
void scopybj(rt::fmat<const double> U1, rt::fmat<double> U2) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) U2(L, c) = U1(L, c);
    });
}

// Clears only locations that the walk reaches, in all NREQNS components.
void setzbj(rt::fmat<double> U) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) U(L, c) = 0;
    });
}

namespace {

// Runs OP(i, loc, c) along the chains of NODES(1..N), components outer, one running index i;
// a node without locations adds nothing.
template <class Op>
void kBjacobiChains(rt::fvec<const int> NODES, int N, Op op) {
    // The index runs on over nodes and components, giving the same order as the assembly's
    // numbering. For two nodes with chains 4, 7 and 9 and two components, entries 1 to 3 are
    // locations 4, 7, 9 of component 1, and 4 to 6 the same of component 2. The match holds only
    // if each chain is as long as the count findpat used for that node.
    int i = 0;
    for (int c = 1; c <= ceqsys.NREQNS; ++c)
        for (int k = 1; k <= N; ++k) {
            for (int L = cnode.NADRES(NODES(k)); L > 0; L = cnu.NU(L)) op(++i, L, c);
        }
}

}  // namespace

// X needs room for NREQNS times the number of locations on the chains of the N nodes.
void solrecov(rt::fvec<double> X, rt::fvec<const int> NODES, int N, rt::fmat<const double> U) {
    kBjacobiChains(NODES, N, [&](int i, int L, int c) { X(i) = U(L, c); });
}

// Overwrites, so where patches overlap the last one stored stands.
void solstore(rt::fvec<const double> X, rt::fvec<const int> NODES, int N, rt::fmat<double> U) {
    kBjacobiChains(NODES, N, [&](int i, int L, int c) { U(L, c) = X(i); });
}

// Adds, so where patches overlap their increments sum up.
void solstor2(rt::fvec<const double> X, rt::fvec<const int> NODES, int N, rt::fmat<double> U) {
    kBjacobiChains(NODES, N, [&](int i, int L, int c) { U(L, c) += X(i); });
}

}  // namespace bostra
