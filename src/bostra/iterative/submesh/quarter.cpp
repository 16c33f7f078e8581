// The quartering passes submesh1 and submesh3, and the side-point records of unit 14 that all
// passes of the generator share.
//
// For every initial element the frame is quartered, starting from the root quart: the top quart
// of the waiting list is final when the elements it holds have the size K2 and L2 ask for
// (size rule), or when a bigger neighbour is final already (balance rule: it waits at the
// bottom of the list while that neighbour is undecided); in the second pass also when the
// midpoint of its side on the initial element's boundary is a forbidden point. Otherwise it is
// broken, its sons go on top of the list, and the midpoints of its sides on the boundary of
// the initial element join that side's list.
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Inserts V into the increasing list S of (ND, LIST); stops the run when the list is full.
void kQuarterInsert(int NELINIT, int s, int v, rt::fvec<int> ND, rt::fmat<int> LIST) {
    if (ND(s) >= kMaxSidePoints)
        rt::fail_run(rt::fmt::free("SUBMESH: MORE THAN", kMaxSidePoints, " POINTS ON SIDE", s, " OF INITIAL ELEMENT",
                                   NELINIT, " - STOP"));
    int k = ND(s);
    for (;;) {
        LIST(k + 1, s) = LIST(k, s);
        if (k > 1 && LIST(k - 1, s) < v) break;
        --k;
        if (k <= 1) break;
    }
    LIST(k, s) = v;
    ND(s) += 1;
}

void kQuarterStartLists(rt::fvec<int> ND, rt::fmat<int> LIST) {
    for (int s = 1; s <= 4; ++s) {
        ND(s) = 2;
        LIST(1, s) = 0;
        LIST(2, s) = kFrameSize;
    }
}

// The size rule: true when quart box B of size S is final; IEL the element that decided it.
bool kQuarterSizeFinal(int K2, int L2, int xmin, int xmax, int ymin, int ymax, int S, int& IEL) {
    auto& w = csubwk;
    int minext = 1000000;
    IEL = 0;
    for (int e = 1; e <= w.NRELEMI; ++e) {
        const int ex0 = w.IXY(1, 1, 1, e), ex1 = w.IXY(1, 2, 2, e), ey0 = w.IXY(2, 1, 1, e), ey1 = w.IXY(2, 2, 2, e);
        if (ex0 < xmin || ex1 > xmax || ey0 < ymin || ey1 > ymax) continue;
        const int wd = ex1 - ex0, ht = ey1 - ey0;
        if (wd == S / K2 || ht == S / K2) {
            IEL = e;
            return true;
        }
        minext = std::min(minext, std::min(wd, ht));
    }
    return minext >= S / L2;
}

void kQuarterPop() { csubwk.NWAIT -= 1; }

void kQuarterPush(int q) {
    auto& w = csubwk;
    if (w.NWAIT >= kMaxWaiting) rt::fail_run(rt::fmt::free("SUBMESH: WAITING LIST FULL -", kMaxWaiting, " QUARTS - STOP"));
    w.NWAIT += 1;
    w.IWAIT(w.NWAIT) = q;
}

// The top quart goes to the bottom of the waiting list.
void kQuarterToBottom() {
    auto& w = csubwk;
    const int top = w.IWAIT(w.NWAIT);
    for (int i = w.NWAIT; i >= 2; --i) w.IWAIT(i) = w.IWAIT(i - 1);
    w.IWAIT(1) = top;
}

void kQuarterTraceLists(gutil::RoutineKey routine, std::string_view name, std::string_view label,
                        rt::fvec<const int> ND, rt::fmat<const int> LIST) {
    const gutil::Trace t(routine, name);
    if (!t) return;
    t.say(label);
    t.array("ND0", ND);
    for (int s = 1; s <= 4; ++s) t.matrix("LISTNOD0", LIST, 1, ND(s), s, s);
}

void kQuarterCheckK(int K2, int L2) {
    if (K2 < 1 || L2 < 1) rt::fail_run(rt::fmt::free("SUBMESH: K2 AND L2 MUST BE AT LEAST 1, K2,L2=", K2, L2));
}

}  // namespace

void quarter_element(int NELINIT, int K2, int L2, rt::fvec<int> ND, rt::fmat<int> LIST, const int* oldnd,
                     rt::fmat<const int> OLD, gutil::RoutineKey ROUTINE, std::string_view NAME) {
    auto& w = csubwk;
    auto& t = datasq;
    for (int f = 1; f <= kMaxQuartFamilies; ++f) t.NTREEQ(2, f) = f < kMaxQuartFamilies ? f + 1 : 0;
    t.NRSONQ = 0;
    t.NRFAMQ = 0;
    t.NFREEQ = 1;
    t.NRELINQ = 1;
    t.NRELEMQ = 1;
    artcoor4(NELINIT, kFrameLevels, w.IXYNOD.view(), kMaxSideNodes, w.IXY.view(), kMaxSideElems, w.NELI.view(),
             w.NRELEMI);
    kQuarterStartLists(ND, LIST);
    w.NWAIT = 0;
    kQuarterPush(1);
    w.IQUART(1) = 1;

    int NEIG[8];
    while (w.NWAIT > 0) {
        const int NELQ = w.IWAIT(w.NWAIT);
        const gutil::Trace tr(ROUTINE, NAME, NELQ);
        int NO = 0;
        findnoq(NELQ, NO);
        const Qcode IQUARTER = w.IQUART(NO);
        int xmin = 0, xmax = 0, ymin = 0, ymax = 0, S = 0;
        decquart(kFrameLevels, IQUARTER, xmin, xmax, ymin, ymax, S);
        tr.say("T O P   O F   S E A R C H...");
        tr.value("NWAIT", w.NWAIT).value("NELQ", NELQ).value("NO", NO).value("IQUARTER", static_cast<double>(IQUARTER));
        tr.value("IXMIN", xmin).value("IXMAX", xmax).value("IYMIN", ymin).value("IYMAX", ymax);

        auto make_final = [&] {
            w.IQUART(NO) = -w.IQUART(NO);
            kQuarterPop();
            tr.say("REMOVE NELQ FROM CANDIDATES...");
        };

        int IEL = 0;
        if (kQuarterSizeFinal(K2, L2, xmin, xmax, ymin, ymax, S, IEL)) {
            tr.say("WILL NOT BE BROKEN BECAUSE ...");
            tr.value("IEL", IEL);
            make_final();
            continue;
        }
        neigbrq(NELQ, rt::fvec<int>(NEIG, 8));
        tr.say("SIZE OK, CHECK NEIGHBORS ...");
        tr.array("NEIG", rt::fvec<const int>(NEIG, 8));
        int decided = 0;  // 1 final, 2 waits
        for (int s = 1; s <= 4 && decided == 0; ++s) {
            if (NEIG[s - 1] == 0 || NEIG[s + 3] != 0) continue;
            int NO1 = 0;
            findnoq(NEIG[s - 1], NO1);
            const Qcode IQRT = w.IQUART(NO1);
            int a = 0, b = 0, c = 0, d = 0, ISIZE0 = 0;
            decquart(kFrameLevels, IQRT < 0 ? -IQRT : IQRT, a, b, c, d, ISIZE0);
            if (ISIZE0 <= S) continue;
            tr.say("NEIGHBOR IS BIG...");
            tr.value("ISIZE0", ISIZE0);
            decided = IQRT > 0 ? 2 : 1;
        }
        if (decided == 2) {
            kQuarterToBottom();
            tr.say("SHIFT NELQ TO TOP...");
            continue;
        }
        if (decided == 1) {
            make_final();
            continue;
        }
        const int mids[4] = {(xmin + xmax) / 2, (ymin + ymax) / 2, (xmin + xmax) / 2, (ymin + ymax) / 2};
        if (oldnd != nullptr) {
            int forbidden = 0;
            for (int s = 1; s <= 4 && forbidden == 0; ++s) {
                if (NEIG[s - 1] != 0) continue;
                for (int i = 1; i <= oldnd[s - 1]; ++i)
                    if (OLD(i, s) == -mids[s - 1]) forbidden = s;
            }
            if (forbidden != 0) {
                kQuarterInsert(NELINIT, forbidden, mids[forbidden - 1], ND, LIST);
                make_final();
                continue;
            }
        }
        Qcode IQUARTS[4];
        brequart(NELQ, IQUARTER, rt::fvec<Qcode>(IQUARTS, 4));
        kQuarterPop();
        int NSON1 = t.NRSONQ;
        int NRF = 0, NRS = 0;
        if (NELQ > t.NRELINQ) {
            faminfq(NELQ, NRF, NRS);
            NSON1 = t.NTREEQ(NRS + 1, NRF);
        }
        if (tr) {
            tr.say("AFTER BREAKNG...");
            const double codes[4] = {static_cast<double>(IQUARTS[0]), static_cast<double>(IQUARTS[1]),
                                     static_cast<double>(IQUARTS[2]), static_cast<double>(IQUARTS[3])};
            tr.array("IQUARTS", rt::fvec<const double>(codes, 4));
            tr.say("FAMINF...");
            tr.value("NRF", NRF).value("NRS", NRS).value("NSON1", NSON1);
        }
        for (int k = 1; k <= 4; ++k) {
            int row = 0;
            findnoq(NSON1 + k - 1, row);
            w.IQUART(row) = IQUARTS[k - 1];
            kQuarterPush(NSON1 + k - 1);
        }
        for (int s = 1; s <= 4; ++s)
            if (NEIG[s - 1] == 0) kQuarterInsert(NELINIT, s, mids[s - 1], ND, LIST);
    }

    // The final quarts in tree order (their codes positive again), and for the trace the first
    // of them that holds each element.
    const gutil::Trace tr(ROUTINE, NAME);
    std::vector<int> listsub, nelsqrt;
    int q = 0;
    for (int i = 1; i <= t.NRELEMQ; ++i) {
        q = nelconq(q);
        int row = 0;
        findnoq(q, row);
        w.IQUART(row) = std::llabs(w.IQUART(row));
        if (tr) listsub.push_back(q);
    }
    if (tr) {
        for (int e = 1; e <= w.NRELEMI; ++e) {
            int found = 0;
            for (std::size_t i = 0; i < listsub.size() && found == 0; ++i) {
                int row = 0, a = 0, b = 0, c = 0, d = 0, s = 0;
                findnoq(listsub[i], row);
                decquart(kFrameLevels, w.IQUART(row), a, b, c, d, s);
                if (w.IXY(1, 1, 1, e) >= a && w.IXY(1, 2, 2, e) <= b && w.IXY(2, 1, 1, e) >= c && w.IXY(2, 2, 2, e) <= d)
                    found = static_cast<int>(i) + 1;
            }
            nelsqrt.push_back(found);
        }
        tr.array("NELSQRT", rt::fvec<const int>(nelsqrt.data(), static_cast<long>(nelsqrt.size())));
        tr.array("LISTSUB", rt::fvec<const int>(listsub.data(), static_cast<long>(listsub.size())));
    }
}

void submesh1(int K2, int L2, int IUNIT) {
    kQuarterCheckK(K2, L2);
    rt::OpenSpec spec;
    spec.form = rt::Form::unformatted;
    spec.access = rt::Access::direct;
    spec.status = rt::Status::scratch;
    spec.recl = kSubdomainRecl;
    spec.caller_reports = true;
    std::string err;
    if (!rt::units().open(IUNIT, spec, &err))
        rt::fail_run(rt::fmt::free("SUBMESH1: THE SUBDOMAIN FILE COULD NOT BE OPENED:", err));
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
        quarter_element(NELINIT, K2, L2, csubme3.ND0.view(), csubme3.LISTNOD0.view(), nullptr, {}, gutil::routine<"submesh">, "SUBMESH");
        subrec_write(IUNIT, NELINIT, csubme3.ND0.view(), csubme3.LISTNOD0.view());
        kQuarterTraceLists(gutil::routine<"submesh1">, "SUBMESH1", "WRITTING IN SUBMESH1...", csubme3.ND0.view(),
                           csubme3.LISTNOD0.view());
    }
}

void submesh3(int K2, int L2, int IUNIT) {
    kQuarterCheckK(K2, L2);
    auto& w = csubwk;
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
        subrec_read(IUNIT, NELINIT, w.ND0OLD.view(), w.LISTOLD.view());
        kQuarterTraceLists(gutil::routine<"submesh3">, "SUBMESH3", "READING IN SUBMESH3...", w.ND0OLD.view(), w.LISTOLD.view());
        quarter_element(NELINIT, K2, L2, w.ND0NEW.view(), w.LISTNEW.view(), w.ND0OLD.data(), w.LISTOLD.view(),
                        gutil::routine<"submesh">, "SUBMESH");
        subrec_write(IUNIT, NELINIT, w.ND0NEW.view(), w.LISTNEW.view());
        kQuarterTraceLists(gutil::routine<"submesh3">, "SUBMESH3", "WRITTING IN SUBMESH3...", w.ND0NEW.view(), w.LISTNEW.view());
    }
}

}  // namespace bostra
