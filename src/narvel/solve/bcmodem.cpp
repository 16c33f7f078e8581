// bcmodem and bcmodem1: the Dirichlet condition on the modified element system, by
// elimination (with the static pin) or by a penalty.
#include <algorithm>
#include <complex>
#include <string>

#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// Above this OMEGA the problem is time-harmonic; at or below it (or not a number) static.
constexpr double kStaticOmega = 1.0e-10;
constexpr int kMaxModNodes = 20;

// The node list of the modified element: vertices (0 E, 1 P dof), mid-side nodes, and the
// middle node when it has P dofs; offsets of each entry's E and P dofs and the totals.
struct NodeList {
    rt::Arr1<int, kMaxModNodes> NODMOD, NDOFMODE, NDOFMODP, NAMODE, NAMODP;
    int NRNODMOD = 0, NRDOFMODE = 0, NRDOFMODP = 0, NRDOFMOD = 0;
};

struct Args {
    int NEL;
    rt::fvec<const int> NOD1;
    int NVERT;
    rt::fvec<const int> NOD2, NDOF2E, NDOF2P;
    int NMSID, NOD3, NDOF3E, NDOF3P;
};

NodeList build_list(const Args& a) {
    NodeList L;
    auto add = [&](int nod, int ne, int np) {
        if (L.NRNODMOD >= kMaxModNodes)
            rt::fail_run(rt::fmt::free("BCMODEM: MORE THAN", kMaxModNodes, " NODES IN ELEMENT", a.NEL));
        const int k = ++L.NRNODMOD;
        L.NODMOD(k) = nod;
        L.NDOFMODE(k) = ne;
        L.NDOFMODP(k) = np;
        L.NAMODE(k) = L.NRDOFMODE;
        L.NAMODP(k) = L.NRDOFMODP;
        L.NRDOFMODE += ne;
        L.NRDOFMODP += np;
    };
    for (int i = 1; i <= a.NVERT; ++i) add(a.NOD1(i), 0, 1);
    for (int i = 1; i <= a.NMSID; ++i) add(a.NOD2(i), a.NDOF2E(i), a.NDOF2P(i));
    if (a.NDOF3P >= 1) add(a.NOD3, a.NDOF3E, a.NDOF3P);
    L.NRDOFMOD = L.NRDOFMODE + L.NRDOFMODP;
    return L;
}

// The system as a NRDOFMOD-square matrix view; the caller's storage must hold it.
rt::fmat<zc> system_view(const char* who, int NEL, int n, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD) {
    const long need = static_cast<long>(n) * n;
    if ((ZASTIF.size() >= 0 && ZASTIF.size() < need) || (ZBLOAD.size() >= 0 && ZBLOAD.size() < n))
        rt::fail_run(rt::fmt::free(who, ": ELEMENT", NEL, " HAS", n, " DOFS, MORE THAN ITS ARRAYS HOLD"));
    return rt::fmat<zc>(ZASTIF.data(), n > 0 ? n : 1, n);
}

constexpr std::string_view kBcmodemRout = "BCMODEM";

// The routine's trace under its key: every element (switch 1), or element NEL (-NEL) when
// NEL is given. The switch is read afresh at each trace: the breakpoint loop may change it.
gutil::Trace bcmodem_trace(gutil::RoutineKey key, int NEL = 0) { return gutil::Trace(key, kBcmodemRout, NEL); }

void trace_entry(const gutil::Trace& t, const Args& a) {
    t.value("NEL", a.NEL).value("NVERT", a.NVERT).array("NOD1", a.NOD1, 1, a.NVERT).value("NMSID", a.NMSID);
    t.array("NOD2", a.NOD2, 1, a.NMSID).array("NDOF2P", a.NDOF2P, 1, a.NMSID).array("NDOF2E", a.NDOF2E, 1, a.NMSID);
    t.value("NOD3", a.NOD3).value("NDOF3P", a.NDOF3P).value("NDOF3E", a.NDOF3E).stop();
}

void trace_list(const gutil::Trace& t, const NodeList& L) {
    const int n = L.NRNODMOD;
    t.value("NRDOFMODE", L.NRDOFMODE).value("NRDOFMODP", L.NRDOFMODP).value("NRDOFMOD", L.NRDOFMOD).value("NRNODMOD", n);
    t.array("NODMOD", L.NODMOD, 1, n).array("NAMODP", L.NAMODP, 1, n).array("NAMODE", L.NAMODE, 1, n);
    t.array("NDOFMODP", L.NDOFMODP, 1, n).array("NDOFMODE", L.NDOFMODE, 1, n);
    if (n >= 1) t.stop();  // an element without nodes prints no list and does not stop
}

// The result: ZASTIF in the blocks of rows and columns 1-8 and 13-21 (as far as the element
// has them), then the load. Its lines carry the names BCMODEMEM and CELEMEM.
void trace_result(int n, rt::fmat<zc> A, rt::fvec<zc> B) {
    const int lo[2] = {1, 13}, hi[2] = {8, 21};
    const auto t = gutil::Trace::when("BCMODEMEM", true);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const int r2 = std::min(hi[r], n), c2 = std::min(hi[c], n);
            if (lo[r] > r2 || lo[c] > c2) continue;
            t.matrix("ZASTIF", A, lo[r], r2, lo[c], c2);
        }
    if (n >= 1) gutil::Trace::when("CELEMEM", true).array("ZBLOAD", B, 1, n).stop();
}

// Visits every Dirichlet dof: DOF(d, u, m, k) for dof d with value u, the m-th dof of entry k
// (m counted over E and then P, so m <= NDOFMODE(k) is an E dof).
template <class Dof>
void each_dirichlet(const NodeList& L, Dof&& dof) {
    const auto& nodes = data_structure2D.NODES;
    for (int k = 1; k <= L.NRNODMOD; ++k) {
        const Node& node = nodes(L.NODMOD(k));
        if (node.bcond != 1) continue;
        for (int m = 1; m <= L.NDOFMODE(k); ++m) dof(L.NAMODE(k) + m, node.zdofs(1, m), m, k);
        for (int m = 1; m <= L.NDOFMODP(k); ++m)
            dof(L.NRDOFMODE + L.NAMODP(k) + m, node.zdofs(1, L.NDOFMODE(k) + m), L.NDOFMODE(k) + m, k);
    }
}



// Fixes dof D of the N-square system to U: the column moves into the load, the row and
// column are cleared, 1 on the diagonal.
void eliminate(int n, int d, zc u, rt::fmat<zc> A, rt::fvec<zc> B) {
    for (int i = 1; i <= n; ++i) {
        if (i != d) {
            B(i) -= A(i, d) * u;
            A(i, d) = 0.0;
        } else {
            B(d) = u;
            for (int j = 1; j <= n; ++j) A(d, j) = 0.0;
            A(d, d) = 1.0;
        }
    }
}

// The static pin on the element's copies of mid-side node |NODEXTBC|.
void pin(const Args& a, int n, rt::fmat<zc> A, rt::fvec<zc> B) {
    auto& s = cbcmod;
    if (s.IROUT4 != 100) {
        s.IROUT4 = 100;
        rt::term_write("BCMOD: SET NOD,EVAL=?");
        int nod = 0;
        double eval = 0;
        ffld::readi("NOD", nod);
        ffld::readr("EVAL", eval);
        s.NODEXTBC = nod;
        s.EVAL = eval;
    }
    const int N = s.NODEXTBC < 0 ? -s.NODEXTBC : s.NODEXTBC;
    int first = 1;
    for (int i = 1; i <= a.NMSID; first += a.NDOF2E(i), ++i) {
        if (a.NOD2(i) != N || N == 0) continue;
        const int d = first;
        if (s.NODEXTBC < 0) {
            B(d) = zc(s.EVAL / 1.0e-7, 0.0);
            A(d, d) = 10000000.0;
        } else {
            for (int j = 1; j <= n; ++j) B(j) -= s.EVAL * A(j, d);
            B(d) = zc(s.EVAL, 0.0);
            for (int j = 1; j <= n; ++j) A(d, j) = A(j, d) = 0.0;
            A(d, d) = 1.0;
        }
        rt::term_write(rt::fmt::free("BCMOD: modify NEL,NR=", a.NEL, d));
        ffld::pause_();
    }
}

}  // namespace

void bcmodem(int NEL, rt::fvec<const int> NOD1, int NVERT, rt::fvec<const int> NOD2, rt::fvec<const int> NDOF2E,
             rt::fvec<const int> NDOF2P, int NMSID, int NOD3, int NDOF3E, int NDOF3P, rt::fvec<zc> ZASTIF,
             rt::fvec<zc> ZBLOAD) {
    const Args a{NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P};
    if (const auto t = bcmodem_trace(gutil::routine<"bcmodem">, NEL)) trace_entry(t, a);
    const NodeList L = build_list(a);
    if (const auto t = bcmodem_trace(gutil::routine<"bcmodem">, NEL)) trace_list(t, L);
    const int n = L.NRDOFMOD;
    const rt::fmat<zc> A = system_view("BCMODEM", NEL, n, ZASTIF, ZBLOAD);
    each_dirichlet(L, [&](int d, zc u, int m, int k) {
        if (m <= L.NDOFMODE(k)) bcmodem_trace(gutil::routine<"bcmodem">, NEL).value("J", m).value("K", d).value("NOD", L.NODMOD(k)).stop();
        eliminate(n, d, u, A, ZBLOAD);
    });
    if (bcmodem_trace(gutil::routine<"bcmodem">)) trace_result(n, A, ZBLOAD);
    if (comega.OMEGA > kStaticOmega) return;
    pin(a, n, A, ZBLOAD);
}

void bcmodem1(int NEL, rt::fvec<const int> NOD1, int NVERT, rt::fvec<const int> NOD2, rt::fvec<const int> NDOF2E,
              rt::fvec<const int> NDOF2P, int NMSID, int NOD3, int NDOF3E, int NDOF3P, rt::fvec<zc> ZASTIF,
              rt::fvec<zc> ZBLOAD) {
    const Args a{NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P};
    if (const auto t = bcmodem_trace(gutil::routine<"bcmodem1">, NEL)) trace_entry(t, a);
    const NodeList L = build_list(a);
    if (const auto t = bcmodem_trace(gutil::routine<"bcmodem1">, NEL)) trace_list(t, L);
    const int n = L.NRDOFMOD;
    const rt::fmat<zc> A = system_view("BCMODEM1", NEL, n, ZASTIF, ZBLOAD);
    each_dirichlet(L, [&](int d, zc u, int m, int k) {
        if (m <= L.NDOFMODE(k)) bcmodem_trace(gutil::routine<"bcmodem1">, NEL).value("J", m).value("K", d).value("NOD", L.NODMOD(k)).stop();
        if (d < 1 || d > n) return;
        ZBLOAD(d) = zc(u.real() / 1.0e-4, u.imag() / 1.0e-4);
        A(d, d) = 10000.0;
    });
    if (bcmodem_trace(gutil::routine<"bcmodem1">)) trace_result(n, A, ZBLOAD);
}

}  // namespace narvel
