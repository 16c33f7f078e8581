// celemem: the modified element matrix and load of one active element for the solver.
#include <array>
#include <complex>
#include <string>
#include <utility>

#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "narvel/complex_solvers/zsolve.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/solve/modified_scatter.hpp"
#include "narvel/solve/work.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

constexpr int kMaxDebugSolve = CelememWork::kMaxDebugSolve;


constexpr std::string_view kCelememRout = "CELEMEM";

// The trace of the routine: every element (switch 1), or element NEL (-NEL) when NEL is given.
gutil::Trace celemem_trace(int NEL = 0) { return gutil::Trace(gutil::routine<"celemem">, kCelememRout, NEL); }

// The local system, its E block and (with P dofs) its off-diagonal blocks.
void print_local(const gutil::Trace& t, rt::fmat<zc> ZALOC, rt::fvec<zc> ZBLOC, int NRDOF, int NE) {
    t.array("ZBLOC", ZBLOC, 1, NRDOF).matrix("ZALOC", ZALOC, 1, NE, 1, NE);
    if (NRDOF > NE) t.matrix("ZALOC", ZALOC, 1, NE, NE + 1, NRDOF).matrix("ZALOC", ZALOC, NE + 1, NRDOF, 1, NE).stop();
}

void pause_line(const std::string& line) {
    rt::term_write(line);
    ffld::pause_();
}

// Solves the leading N-square block of A x = B in place (B becomes x) with the element solver.
void debug_solve(rt::fmat<zc> A, rt::fvec<zc> B, int N, int NEL) {
    if (N > kMaxDebugSolve)
        rt::fail_run(rt::fmt::free("CELEMEM: DEBUG SOLVE OF", N, " UNKNOWNS IN ELEMENT", NEL, ", AT MOST",
                                   kMaxDebugSolve));
    const rt::fvec<int> IP = celemem_work.IP.view();
    zz_gdecomp(A, N, IP);
    zz_linvpx(rt::fmat<const zc>(A.data(), A.ld(), A.ncol()), B, N, rt::fvec<const int>(IP.data(), IP.size()));
    zz_uinvx(rt::fmat<const zc>(A.data(), A.ld(), A.ncol()), B, N);
}

// The first debug solve: the local system after the side terms, block by block with pauses,
// then solved (E unknowns only when IWS = 2); ends the run.
[[noreturn]] void first_debug_solve(int NEL, rt::fmat<zc> A, rt::fvec<zc> B, int NE, int NP) {
    const int NRDOF = NE + NP;
    auto block = [&](const char* head, int r0, int nr, int c0, int nc) {
        pause_line(head);
        for (int i = 1; i <= nr; ++i)
            for (int j = 1; j <= nc; ++j) rt::term_write(rt::fmt::free(i, j, A(r0 + i, c0 + j)));
        ffld::pause_();
    };
    block("K diagnal block=", 0, NE, 0, NE);
    block("K top-right off-diagnal block=", 0, NE, NE, NP);
    block("K bottom-left off-diagnal block=", NE, NP, 0, NE);
    block("K bottom diagnal block=", NE, NP, NE, NP);
    pause_line("load=");
    for (int i = 1; i <= NRDOF; ++i) rt::term_write(rt::fmt::free(i, B(i)));
    ffld::pause_();
    rt::term_write("at 1 celemEM, solve, iWS=1/2");
    int IWS = 0;
    ffld::readi("IWS", IWS);
    const int N = IWS == 2 ? NE : NRDOF;
    rt::term_write("celemEM: rhsv");
    debug_solve(A, B, N, NEL);
    rt::term_write("celemEM: solution");
    pause_line("solution=");
    for (int i = 1; i <= NRDOF; ++i) rt::term_write(rt::fmt::free(i, B(i)));
    ffld::pause_();
    rt::stop_run(rt::kStatusOk, "celemem debug solve");
}

// The second debug solve: the modified system after the Dirichlet elimination; ends the run.
[[noreturn]] void second_debug_solve(int NEL, rt::fmat<zc> A, rt::fvec<zc> B, int NRDOFES, int NRDOFS) {
    rt::term_write("at 2 celemEM, solve, iWS=1/2");
    int IWS = 0;
    ffld::readi("IWS", IWS);
    const int N = IWS == 2 ? NRDOFES : NRDOFS;
    rt::term_write("celeEM: rhsv");
    const auto t = gutil::Trace::when(kCelememRout, true);
    t.array("ZBLOAD", B, 1, N);
    debug_solve(A, B, N, NEL);
    rt::term_write("celeEM: solution");
    t.array("ZBLOAD", B, 1, N);
    rt::stop_run(rt::kStatusOk, "celemem debug solve");
}

}  // namespace

void celemem(int NEL, rt::fmat<zc> ZALOC, rt::fvec<zc> ZBLOC, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD,
             int& NRDOFS) {
    celemem_trace(NEL).value("NEL", NEL).stop();
    const int MAXDOF = static_cast<int>(ZALOC.ld());
    if (MAXDOF < 1 || (ZALOC.ncol() >= 0 && ZALOC.ncol() < MAXDOF) || (ZBLOC.size() >= 0 && ZBLOC.size() < MAXDOF))
        rt::fail_run(rt::fmt::free("CELEMEM: THE LOCAL ELEMENT ARRAYS ARE NOT ALLOCATED, ELEMENT", NEL));

    // Local system and its side terms.
    melemem(NEL, MAXDOF, ZALOC, ZBLOC);
    std::array<int, 5> NORDER{};
    findap(NEL, NORDER);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    const auto type = data_structure2D.ELEMS(NEL).type.view();
    celndofem(type, NORDER, NRDOFG, NRDOFP, NRDOFE);
    int NRDOF = NRDOFE + NRDOFP;
    if (const auto t = celemem_trace()) {
        rt::term_write("JUST AFTER MELEM...");
        print_local(t, ZALOC, ZBLOC, NRDOF, NRDOFE);
    }
    bcelemem(NEL, MAXDOF, ZALOC, ZBLOC);
    celemem_trace()
        .array("NORDER", NORDER, 1, type == "trian" ? 4 : 5)
        .value("NRDOFP", NRDOFP)
        .value("NRDOFE", NRDOFE)
        .value("NRDOF", NRDOF)
        .stop();
    if (const auto t = celemem_trace()) {
        rt::term_write("JUST AFTER BCELEM...");
        print_local(t, ZALOC, ZBLOC, NRDOF, NRDOFE);
    }
    if (celemem_trace()) first_debug_solve(NEL, ZALOC, ZBLOC, NRDOFE, NRDOFP);

    // The modified element.
    MaxwellModifiedElement& M = celemem_work.M;
    logicem(NEL, M);
    int NRDOFES = M.NDOF3E, NRDOFPS = M.NVERT + M.NDOF3P;
    for (int l = 1; l <= M.NMSID; ++l) {
        NRDOFES += M.NDOF2E(l);
        NRDOFPS += M.NDOF2P(l);
    }
    NRDOFS = NRDOFES + NRDOFPS;
    celemem_trace().value("NRDOFES", NRDOFES).value("NRDOFPS", NRDOFPS).stop();
    const long need = static_cast<long>(NRDOFS) * NRDOFS;
    if ((ZASTIF.size() >= 0 && ZASTIF.size() < need) || (ZBLOAD.size() >= 0 && ZBLOAD.size() < NRDOFS))
        rt::fail_run(rt::fmt::free("CELEMEM: ELEMENT", NEL, " HAS", NRDOFS,
                                   " MODIFIED DOFS, MORE THAN THE SOLVER'S ARRAYS HOLD"));
    const rt::fmat<zc> A(ZASTIF.data(), NRDOFS > 0 ? NRDOFS : 1, NRDOFS);

    // Load C^T F and matrix C^T K C.
    scatter_modified(M, ZALOC, ZBLOC, NRDOFE, NRDOFP, NRDOFES, NRDOFS, ZBLOAD, A);
    celemem_trace().array("ZBLOAD", ZBLOAD, 1, NRDOFS);
    if (const auto t = celemem_trace()) {
        rt::term_write("BEFORE BCMOD and TRANSPOSING...");
        t.matrix("ZASTIF", A, 1, NRDOFES, 1, NRDOFES);
        if (NRDOFPS > 0) t.matrix("ZASTIF", A, 1, NRDOFES, NRDOFES + 1, NRDOFS).matrix("ZASTIF", A, NRDOFES + 1, NRDOFS, 1, NRDOFES).stop();
    }

    // Dirichlet dofs and the static pin.
    const MaxwellModifiedElement& C = M;
    bcmodem(NEL, C.NOD1.view(), C.NVERT, C.NOD2.view(), C.NDOF2E.view(), C.NDOF2P.view(), C.NMSID, C.NOD3, C.NDOF3E,
            C.NDOF3P, ZASTIF, ZBLOAD);
    if (celemem_trace()) second_debug_solve(NEL, A, ZBLOAD, NRDOFES, NRDOFS);

    // The solver takes the transpose.
    for (int b = 2; b <= NRDOFS; ++b)
        for (int a = 1; a < b; ++a) std::swap(A(a, b), A(b, a));
}

}  // namespace narvel
