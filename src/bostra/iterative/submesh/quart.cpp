// The quart tree of one initial element: boxes of quart codes (decquart), breaks (brequart),
// storage rows (findnoq), the depth-first walk (nelconq), neighbours (neigbrq) and families
// (faminfq).
//
// Quart numbers: the root is 1 (quarts 1..NRELINQ are roots); son k of family f is
// NRELINQ + 4(f - 1) + k. Son 1 keeps its father's storage row; sons 2 to 4 of family f take
// row NRELINQ + 3(f - 1) + k - 1, so the active quarts use rows 1..NRELINQ + 3 NRFAMQ.
#include <algorithm>
#include <array>

#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The number of decimal digits of a code (at most 19).
int kQuartDigits(Qcode c) {
    int d = 0;
    while (c != 0 && d < 19) {
        c /= 10;
        ++d;
    }
    return d;
}

bool kQuartIsRoot(int q) { return q >= 1 && q <= datasq.NRELINQ; }

// The first son of quart Q's family's son at position K (0 while unbroken); for a root, NRSONQ.
int kQuartSonOf(int q) {
    if (kQuartIsRoot(q)) return datasq.NRSONQ;
    int f = 0, k = 0;
    faminfq(q, f, k);
    return datasq.NTREEQ(k + 1, f);
}

}  // namespace

void decquart(int N, Qcode ICODE, int& IXMIN, int& IXMAX, int& IYMIN, int& IYMAX, int& ISIZE) {
    std::array<int, 19> dig{};
    int nd = 0;
    for (Qcode c = ICODE; c != 0 && nd < 19; c /= 10) dig[static_cast<std::size_t>(nd++)] = static_cast<int>(c % 10);
    IXMIN = 0;
    IYMIN = 0;
    IXMAX = 1 << N;
    IYMAX = 1 << N;
    for (int i = 1; i < nd; ++i) {
        const int xm = (IXMIN + IXMAX) / 2, ym = (IYMIN + IYMAX) / 2;
        switch (dig[static_cast<std::size_t>(i)]) {
            case 1: IXMAX = xm, IYMAX = ym; break;
            case 2: IXMIN = xm, IYMAX = ym; break;
            case 3: IXMIN = xm, IYMIN = ym; break;
            case 4: IXMAX = xm, IYMIN = ym; break;
            default: break;
        }
    }
    ISIZE = std::max(IXMAX - IXMIN, IYMAX - IYMIN);
}

void brequart(int NQ, Qcode ICODE, rt::fvec<Qcode> ICODES) {
    const int d = kQuartDigits(ICODE);
    // A code of 19 digits is a quart of level 18: its sons' codes would not fit in 64 bits.
    if (d > kMaxQuartLevel)
        rt::fail_run(rt::fmt::free("BREAQUART: QUART", NQ, " IS AT LEVEL", d - 1, " - NO FINER QUARTS - STOP"));
    datasq.NRFAMQ += 1;
    datasq.NRELEMQ += 3;
    const int f = datasq.NFREEQ;
    datasq.NFREEQ = datasq.NTREEQ(2, f);
    if (datasq.NFREEQ == 0) rt::fail_run(" BREAQUART: NO ENTRY IN NTREEQ AVAILABLE - STOP");
    datasq.NTREEQ(1, f) = NQ;
    for (int w = 2; w <= 5; ++w) datasq.NTREEQ(w, f) = 0;
    const int f1 = datasq.NRELINQ + 4 * (f - 1) + 1;
    if (kQuartIsRoot(NQ)) {
        datasq.NRSONQ = f1;
    } else {
        int nf = 0, k = 0;
        faminfq(NQ, nf, k);
        datasq.NTREEQ(k + 1, nf) = f1;
    }
    Qcode D = 1;
    for (int i = 0; i < d; ++i) D *= 10;
    for (int k = 1; k <= 4; ++k) ICODES(k) = ICODE + k * D;
}

void findnoq(int NQ, int& NO) {
    int q = NQ;
    while (!kQuartIsRoot(q)) {
        int f = 0, k = 0;
        faminfq(q, f, k);
        if (k == 1) {
            q = datasq.NTREEQ(1, f);
            continue;
        }
        NO = datasq.NRELINQ + 3 * (f - 1) + k - 1;
        return;
    }
    NO = q;
}

int nelconq(int NQ) {
    int q = NQ;
    int start = 0;
    while (q != 0 && !kQuartIsRoot(q)) {
        int f = 0, k = 0;
        faminfq(q, f, k);
        if (k <= 3) {
            start = q + 1;
            break;
        }
        q = datasq.NTREEQ(1, f);
    }
    if (start == 0) {
        if (q == datasq.NRELINQ) rt::fail_run(" ERROR IN NELCONQ");
        start = q + 1;
    }
    q = start;
    if (kQuartIsRoot(q)) {
        if (datasq.NRSONQ == 0) return q;
        q = datasq.NRSONQ;
    }
    for (int s = kQuartSonOf(q); s != 0; s = kQuartSonOf(q)) q = s;
    return q;
}

void neigbrq(int NQ, rt::fvec<int> NEIG) {
    for (int s = 1; s <= 8; ++s) NEIG(s) = 0;
    std::array<int, 5> lev{}, opp{};
    std::array<int, 21> pos{};
    int L = 1;
    int q = NQ;
    while (!kQuartIsRoot(q)) {
        int f = 0, k = 0;
        faminfq(q, f, k);
        if (L <= 20) pos[static_cast<std::size_t>(L)] = k;
        // Side k mod 4 + 1 faces brother k mod 4 + 1; side (k + 1) mod 4 + 1 faces brother
        // (k + 2) mod 4 + 1.
        const int sides[2] = {k % 4 + 1, (k + 1) % 4 + 1};
        const int brothers[2] = {k % 4 + 1, (k + 2) % 4 + 1};
        for (int i = 0; i < 2; ++i) {
            const int t = sides[i];
            if (NEIG(t) != 0) continue;
            NEIG(t) = datasq.NRELINQ + 4 * (f - 1) + brothers[i];
            lev[static_cast<std::size_t>(t)] = L;
            opp[static_cast<std::size_t>(t)] = (t + 1) % 4 + 1;
        }
        if (NEIG(1) != 0 && NEIG(2) != 0 && NEIG(3) != 0 && NEIG(4) != 0) break;
        ++L;
        q = datasq.NTREEQ(1, f);
    }
    for (int s = 1; s <= 4; ++s) {
        if (NEIG(s) == 0) continue;
        const int K = opp[static_cast<std::size_t>(s)];
        for (;;) {
            const int n = NEIG(s);
            if (kQuartIsRoot(n)) {
                rt::units().write_line(rt::kTerminalOut, " NEIGBRQ: UNEXPECTED 2");
                rt::halt_go(" PAUSE - type go to continue, anything else ends the run");
                break;
            }
            const int son1 = kQuartSonOf(n);
            if (son1 == 0) break;
            int& lv = lev[static_cast<std::size_t>(s)];
            if (lv <= 1) {
                NEIG(s) = son1 + (K % 4 + 1) - 1;
                NEIG(s + 4) = son1 + K - 1;
                break;
            }
            lv -= 1;
            NEIG(s) = son1 + (pos[static_cast<std::size_t>(lv)] == s ? K % 4 + 1 : K) - 1;
        }
    }
}

void faminfq(int NQ, int& NFAM, int& NSON) {
    NFAM = (NQ - datasq.NRELINQ - 1) / 4 + 1;
    NSON = NQ - datasq.NRELINQ - 4 * (NFAM - 1);
}

}  // namespace bostra
