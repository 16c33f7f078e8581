// The fifth pass of the subdomain generator: global numbers of the subdomain corners, and the
// patches of the nodes that several initial elements share, completed in the record of the
// lowest-numbered of them.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr std::string_view kSubm5Pause = " PAUSE - type go to continue, anything else ends the run";
constexpr int kSubm5Facing[5] = {0, 3, 4, 1, 2};  // IA: the side facing side s
// The two ways to the diagonal neighbour at corner c: across side kSubm5In1[p][c], then across
// side kSubm5In2[p][c] of that neighbour.
constexpr int kSubm5In1[2][5] = {{0, 4, 1, 2, 3}, {0, 1, 2, 3, 4}};
constexpr int kSubm5In2[2][5] = {{0, 1, 2, 3, 4}, {0, 4, 1, 2, 3}};

void kSubm5Line(const std::string& s) { rt::units().write_line(rt::kTerminalOut, s); }

// Stops the run when one more import of NEL' elements would overrun the lists of the record.
void kSubm5Room(int NELINIT, const Subrec& R, int nel) {
    const int entries = R.NODTOT > 0 ? R.IPSUBNOD(R.NODTOT) + R.NRSUBNOD(R.NODTOT) - 1 : 0;
    if (R.NRSUBT + 1 > kMaxRecSubdomains || R.NRELEMI + nel > kMaxRecElements || entries + 1 > kMaxRecNodeLists)
        rt::fail_run(rt::fmt::free("SUBMESH5: THE PATCHES OF INITIAL ELEMENT", NELINIT,
                                   " NEED MORE THAN", kMaxRecSubdomains, " SUBDOMAINS,", kMaxRecElements,
                                   " ELEMENTS OR", kMaxRecNodeLists, " NODE-LIST ENTRIES - STOP"));
}

// Copies subdomain Q' of the neighbour record N as a new subdomain of R; returns its index.
int kSubm5Import(int NELINIT, Subrec& R, const Subrec& N, int q) {
    kSubm5Room(NELINIT, R, N.NRELSUB(q));
    const int k = R.NRSUBT + 1;
    R.IPELSUB(k) = R.NRELEMI + 1;
    R.NRELSUB(k) = N.NRELSUB(q);
    for (int i = 0; i < N.NRELSUB(q); ++i) {
        R.LELSUB(R.NRELEMI + 1 + i) = N.LELSUB(N.IPELSUB(q) + i);
        R.IACTPK(R.NRELEMI + 1 + i) = N.IACTPK(N.IPELSUB(q) + i);
    }
    R.NRSUBT = k;
    R.NRELEMI += N.NRELSUB(q);
    return k;
}

// Appends entry V at the end of node n's list; the lists of the later nodes move up by one.
void kSubm5Append(Subrec& R, int n, int v) {
    const int pos = R.IPSUBNOD(n) + R.NRSUBNOD(n);
    const int last = R.IPSUBNOD(R.NODTOT) + R.NRSUBNOD(R.NODTOT) - 1;
    for (int i = last; i >= pos; --i) R.LSUBNOD(i + 1) = R.LSUBNOD(i);
    R.LSUBNOD(pos) = v;
    for (int m = n + 1; m <= R.NODTOT; ++m) ++R.IPSUBNOD(m);
    ++R.NRSUBNOD(n);
}

// The entries of node n' of the neighbour record go into node n's list of the own record.
// Side imports (MARKS) import each neighbour subdomain once; corner imports always anew.
void kSubm5Take(int NELINIT, int n, int np, bool marks, std::string_view unexpected) {
    Subm5& w = subm5;
    Subrec& R = w.own;
    Subrec& N = w.neig;
    for (int i = 0; i < N.NRSUBNOD(np); ++i) {
        const int v = N.LSUBNOD(N.IPSUBNOD(np) + i);
        const int q = v / 10, c = v % 10;
        if (q < 1 || q > N.NRSUBT || c < 1 || c > 4)
            rt::fail_run(rt::fmt::free("SUBMESH5: A NODE LIST NAMES SUBDOMAIN", q, " VERTEX", c,
                                       " WHICH ITS RECORD DOES NOT HOLD - INITIAL ELEMENT", NELINIT, " - STOP"));
        int k = marks ? w.MARK(q) : 0;
        if (k == 0) {
            k = kSubm5Import(NELINIT, R, N, q);
            if (marks) w.MARK(q) = k;
        }
        if (q > N.NRELEMQ) {
            kSubm5Line(rt::fmt::free(unexpected));
            rt::halt_go(kSubm5Pause);
        } else {
            N.NODGLOB(c, q) = w.NADRES(n);
        }
        kSubm5Room(NELINIT, R, 0);
        kSubm5Append(R, n, 10 * k + c);
    }
    N.IFBOUND(np) = -std::abs(N.IFBOUND(np));
}

void kSubm5Trace(const Subrec& R, std::string_view label) {
    const gutil::Trace t(gutil::routine<"submesh5">, "SUBMESH5");
    if (!t) return;
    kSubm5Line(rt::fmt::free(label));
    t.array("NADRES", subm5.NADRES.view(), 1, R.NODTOT);
    for (int m = 1; m <= R.NRELEMQ; ++m) t.matrix("NODGLOB", R.NODGLOB.view(), 1, 4, m, m);
    kSubm5Line(rt::fmt::free("SUBMESH5: SUBDOMAINS CONNECTED TO NODES:"));
    for (int n = 1; n <= R.NODTOT; ++n) {
        std::string s = rt::fmt::free(n, R.IFBOUND(n));
        for (int i = 0; i < R.NRSUBNOD(n); ++i) s += rt::fmt::free(R.LSUBNOD(R.IPSUBNOD(n) + i));
        kSubm5Line(s);
    }
    kSubm5Line(rt::fmt::free("SUBMESH5: ELEMENTS IN SUBDOMAINS: ISUB,NELs"));
    for (int q = 1; q <= R.NRSUBT; ++q) {
        std::string s = rt::fmt::free(q);
        for (int i = 0; i < R.NRELSUB(q); ++i) s += rt::fmt::free(R.LELSUB(R.IPELSUB(q) + i));
        kSubm5Line(s);
    }
    kSubm5Line(rt::fmt::free("INFORMATION ABOUT ACTIVE NODES..."));
    rt::Arr1<int, 16> d;
    for (int k = 1; k <= R.NRELEMI; ++k) {
        decode16(R.IACTPK(k), d.view());
        std::string s = " " + rt::fmt::A("nel,iac=", 8) + rt::fmt::I(R.LELSUB(k), 4);
        for (int i = 1; i <= 16; ++i) s += rt::fmt::I(d(i), 2);
        kSubm5Line(s);
    }
}

}  // namespace

void submesh5(int IUNIT) {
    Subm5& w = subm5;
    w.NRCORN = 0;
    w.NHBAND = 0;
    Subrec& R = w.own;
    Subrec& N = w.neig;
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
        subrec_get(IUNIT, NELINIT, R);
        for (int n = 1; n <= R.NODTOT; ++n) w.NADRES(n) = 0;
        kSubm5Trace(R, "SUBMESH5: BEFORE NUMBERING");
        // Global numbers of the own subdomains' corners.
        for (int m = 1; m <= R.NRELEMQ; ++m) {
            for (int j = 1; j <= 4; ++j) {
                if (R.NODGLOB(j, m) >= 0) continue;
                const int n = -R.NODGLOB(j, m);
                if (n > R.NODTOT)
                    rt::fail_run(rt::fmt::free("SUBMESH5: SUBDOMAIN", m, " OF INITIAL ELEMENT", NELINIT,
                                               " NAMES NODE", n, " BEYOND ITS", R.NODTOT, " NODES - STOP"));
                if (w.NADRES(n) == 0) w.NADRES(n) = ++w.NRCORN;
                R.NODGLOB(j, m) = w.NADRES(n);
            }
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) w.NHBAND = std::max(w.NHBAND, std::abs(R.NODGLOB(j, m) - R.NODGLOB(i, m)));
        }
        // Side neighbours.
        for (int s = 1; s <= 4; ++s) {
            const int NEIG = cneig.NEIG(s, NELINIT);
            if (NEIG <= 0) continue;
            subrec_get(IUNIT, NEIG, N);
            for (int q = 1; q <= N.NRSUBT; ++q) w.MARK(q) = 0;
            const int ia = kSubm5Facing[s];
            if (N.ND1(ia) != R.ND1(s))
                rt::fail_run(rt::fmt::free("SUBMESH5: SIDE", s, " OF INITIAL ELEMENT", NELINIT, " HAS", R.ND1(s),
                                           " ACTIVE NODES, THE FACING SIDE OF ELEMENT", NEIG, N.ND1(ia), " - STOP"));
            for (int k = 1; k <= R.ND1(s); ++k) {
                const int n = R.LISTNOD1(k, s);
                if (R.IFBOUND(n) >= 0) kSubm5Take(NELINIT, n, N.LISTNOD1(k, ia), true, "SUBMESH5: UNEXPEC");
            }
            subrec_put(IUNIT, NEIG, N);
        }
        // Diagonal neighbours at the corners.
        for (int c = 1; c <= 4; ++c) {
            if (R.ND1(c) < 1) continue;
            const int n = c <= 2 ? R.LISTNOD1(1, c) : R.LISTNOD1(R.ND1(c), c);
            if (R.IFBOUND(n) < 0) continue;
            int D = 0;
            for (int p = 0; p < 2 && D == 0; ++p) {
                const int a = cneig.NEIG(kSubm5In1[p][c], NELINIT);
                if (a > 0 && cneig.NEIG(kSubm5In2[p][c], a) > 0) D = cneig.NEIG(kSubm5In2[p][c], a);
            }
            if (D == 0) continue;
            subrec_get(IUNIT, D, N);
            const int ia = kSubm5Facing[c];
            if (N.ND1(ia) < 1) continue;
            const int np = c <= 2 ? N.LISTNOD1(N.ND1(ia), ia) : N.LISTNOD1(1, ia);
            kSubm5Take(NELINIT, n, np, false, "SUBMESH5: UNEXP");
            subrec_put(IUNIT, D, N);
        }
        kSubm5Trace(R, "SUBMESH5: AFTER NUMBERING");
        const int ISUM = subrec_put(IUNIT, NELINIT, R);
        if (ISUM > kMaxRecItems) {
            kSubm5Line(rt::fmt::free("SUBMESH5: ISUM TOO BIG - ", ISUM));
            rt::halt_go(kSubm5Pause);
        }
    }
    const int C = w.NRCORN, H = w.NHBAND;
    kSubm5Line(rt::fmt::free("SUBMESH5: NRCORN,NBAND=", C, std::min(C, std::min(2 * H, C - 1) + H + 1)));
    kSubm5Line(rt::fmt::free("SUBMESH5: NRCORN,NBAND=", C, std::min(C, std::min(H, C - 1) + H + 1)));
}

}  // namespace bostra
