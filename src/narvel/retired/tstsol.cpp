// tstsol, scatterr, telem, enfzero, noelnod: the scattering test kit.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/retired/scattering_test.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/retired/work.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace integrals_detail;

// Bounds the dofs of an element in telem, whose work matrix holds 100 x 100 entries.
constexpr int kTelemDofs = 100;


// Only checks that nod is a valid index of INODES; the callers set the flags themselves.
void flag_node(int nod) {
    if (nod < 1 || nod > kMaxTestNodes)
        rt::fail_run(rt::fmt::free("TSTSOL: NODE", nod, " IS BEYOND THE", kMaxTestNodes, " NODES THE COUNT HOLDS"));
}

void scattering(bool traced) {
    const auto& ds = data_structure2D;
    if (traced) {
        gutil::Trace(gutil::routine<"tstsol">, "TSTSOL")
            .value("NRELES", ds.NRELES)
            .value("NRINFELEM", infelm.NRINFELEM)
            .value("NRNODS", ds.NRNODS)
            .stop();
    }
    rt::term_write("order of approx, nint = ? ");
    int NAPPR = 0, nint = 0;
    // Repeats until nint lies within 1 to 10. NAPPR is taken as given, since it enters only the
    // ring's counts at the end.
    for (;;) {
        ask_terminal("NAPPR, NINT", NAPPR, nint);
        if (nint >= 1 && nint <= 10) break;
        rt::term_write("*** NINT = " + std::to_string(nint) + " REFUSED, MUST BE FROM 1 TO 10");
        answer_again();
    }

    // This work block is shared with telem and noelnod, but those two use its element N for their
    // node lists, not the M used here.
    TstsolWork& w = tstsol_work;
    ElementData& D = w.D;
    MaxwellModifiedElement& M = w.M;
    auto& INODES = ctstsol.INODES;
    double A = 0, S0 = 0, S1 = 0;
    long ieldofE = 0, ieldofp = 0;
    int NEL = 0;
    for (int iel = 1; iel <= ds.NRELES; ++iel) {
        // NEL is both the previous element and the result, starting from 0; iel only counts the
        // steps.
        nelcon(NEL, NEL);
        D.triangle = false;  // every element is integrated as a quadrilateral
        // Cleared first so that no order of the preceding element remains in an entry findap
        // leaves alone.
        D.NORDER.fill(0);
        findap(NEL, D.NORDER);
        celndofem(ds.ELEMS(NEL).type.view(), D.NORDER, D.NRDOFG, D.NRDOFP, D.NRDOFE);
        constraint_services().nodcor(NEL, D.XNOD.view());
        solelmem(NEL, w.ZSOL.view());
        const rt::fvec<const int> nord(D.NORDER.data(), ds.ELEMS(NEL).type == "trian" ? 4 : 5);
        const rt::fmat<const double> xnod(D.XNOD.data(), 3, kMaxGeometryDofs);
        const rt::fvec<const zc> zsol(w.ZSOL.data(), kMaxElementDofs);
        for (int k = 1; k <= nint; ++k)
            for (int l = 1; l <= nint; ++l) {
                const std::array<double, 2> XI = {cint.XIGAUS(k, nint), cint.XIGAUS(l, nint)};
                const double W = cint.WAGAUS(k, nint) * cint.WAGAUS(l, nint);
                evaluate(D, XI, w.S);
                // The derivatives of the two coordinates along the master directions, summed over
                // the geometry shape functions.
                double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
                for (int m = 1; m <= w.S.NRDOFG; ++m) {
                    j11 += D.XNOD(1, m) * w.S.DVSHAPG(1, m);
                    j12 += D.XNOD(1, m) * w.S.DVSHAPG(2, m);
                    j21 += D.XNOD(2, m) * w.S.DVSHAPG(1, m);
                    j22 += D.XNOD(2, m) * w.S.DVSHAPG(2, m);
                }
                // Holds the Gauss weight as well as the determinant, so the sums below need no
                // further factor. The determinant keeps its sign.
                const double J = W * (j11 * j22 - j12 * j21);
                std::array<double, 2> XY{};
                double s2 = 0, e2 = 0;
                for (int c : {1, -1, 2, -2}) {
                    double u = 0, ex = 0;
                    int code = c;
                    interp(NEL, code, XI, nord, xnod, zsol, XY, u);
                    // Turns a computed-field code into the exact-field code of the same component:
                    // 1 to 4, -1 to -4, 2 to 5, -2 to -5. It starts from c again, so the pairing
                    // does not depend on what the first interp call did to code.
                    code = c > 0 ? c + 3 : c - 3;
                    interp(NEL, code, XI, nord, xnod, zsol, XY, ex);
                    s2 += ex * ex;
                    e2 += (u - ex) * (u - ex);
                }
                S0 += J * s2;
                S1 += J * e2;
                A += J;
            }
        rt::term_write(rt::fmt::free(iel, A));

        logicem(NEL, M);
        // The E dofs of the sides must be counted before the P passes: those set the flag to 2,
        // and a node no longer at 0 would lose its E dofs. A side shared by two elements is
        // counted at the first one only.
        for (int i = 1; i <= M.NMSID; ++i) {
            const int nod = M.NOD2(i);
            flag_node(nod);
            if (INODES(nod) == 0) {
                ieldofE += M.NDOF2E(i);
                INODES(nod) = 1;
            }
        }
        for (int i = 1; i <= M.NVERT; ++i) {
            const int nod = M.NOD1(i);
            flag_node(nod);
            if (INODES(nod) != 2) {
                ieldofp += 1;
                INODES(nod) = 2;
            }
        }
        // No range check is needed here, as the first loop has already checked these same nodes.
        for (int i = 1; i <= M.NMSID; ++i) {
            const int nod = M.NOD2(i);
            if (INODES(nod) != 2) {
                ieldofp += M.NDOF2P(i);
                INODES(nod) = 2;
            }
        }
        // The middle node's dofs are added once per element, without a flag.
        ieldofE += M.NDOF3E;
        ieldofp += M.NDOF3P;
    }
    // ring and NINF are long, so the products are formed in long. With NAPPR = 2, NINF = 3 and 8
    // ring elements the counts are 3*7*8 = 168 and 3*3*8 = 72.
    const long ring = infelm.NRINFELEM, NINF = infelm.NINF;
    rt::term_write(rt::fmt::free("ieldofE,ieldofp, infE, infP = ", ieldofE, ieldofp, (NAPPR + 1) * (2 * NINF + 1) * ring,
                                 NINF * (NAPPR + 1) * ring));
    // With no active elements both sums are 0 and the ratio comes out as NaN.
    rt::term_write(rt::fmt::free("area, rel.err. = ", A, std::sqrt(S1) / std::sqrt(S0)));
    ffld::pause_();
}

}  // namespace

void tstsol() { scattering(true); }

void scatterr() { scattering(false); }

// The system is built in the kit's work arrays and copied out at the end, so ZA and ZB stay
// untouched until their sizes have been checked.
void telem(int NEL, int& NRDOF, int& NRNOD, rt::fmat<zc> ZA, rt::fvec<zc> ZB) {
    TstsolWork& w = tstsol_work;
    rt::term_write(rt::fmt::free(NEL, NRDOF));
    w.ZALHS.assign(static_cast<std::size_t>(kTelemDofs) * kTelemDofs, zc(0.0));
    w.ZARHS.assign(kTelemDofs, zc(0.0));
    if (NEL >= 1) {
        w.ZALOC.assign(static_cast<std::size_t>(kMaxElementDofs) * kMaxElementDofs, zc(0.0));
        w.ZBLOC.assign(kMaxElementDofs, zc(0.0));
        celemem(NEL, rt::fmat<zc>(w.ZALOC.data(), kMaxElementDofs, kMaxElementDofs), rt::fvec<zc>(w.ZBLOC),
                rt::fvec<zc>(w.ZALHS), rt::fvec<zc>(w.ZARHS), NRDOF);
        NRNOD = 9;
    } else {
        MaxwellModifiedElement& M = w.N;
        int NRDOFP = 0, NRDOFE = 0;
        logicinfem(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2E.view(), M.NDOF2P.view(), M.NMSID, M.NOD3,
                   M.NDOF3E, M.NDOF3P, NRDOFP, NRDOFE);
        NRDOF = NRDOFP + NRDOFE;
        // Has to come before cinfelemem, because the NRDOF x NRDOF view made for it would
        // otherwise reach past the work matrix.
        if (NRDOF > kTelemDofs)
            rt::fail_run(rt::fmt::free("TELEM: INFINITE ELEMENT", NEL, " HAS", NRDOF, " DOFS, MORE THAN", kTelemDofs));
        cinfelemem(NEL, rt::fvec<zc>(w.ZALHS.data(), static_cast<long>(NRDOF) * NRDOF),
                   rt::fvec<zc>(w.ZARHS.data(), NRDOF));
        NRNOD = 6;
    }
    // NRDOF is known only after the branches above, hence the late check. It compares the rows of
    // ZA and the length of ZB.
    if (ZA.ld() < NRDOF || (ZB.size() >= 0 && ZB.size() < NRDOF))
        rt::fail_run(rt::fmt::free("TELEM: ELEMENT", NEL, " HAS", NRDOF, " DOFS, MORE THAN THE CALLER'S ARRAYS HOLD"));
    for (int j = 1; j <= NRDOF; ++j) {
        ZB(j) = w.ZARHS[static_cast<std::size_t>(j - 1)];
        // The work matrix is packed with leading dimension NRDOF, not 100, and is read transposed.
        // For NRDOF = 20, ZA(2, 3) comes from element 2 + 1*20 = 22, which is entry (3, 2).
        for (int i = 1; i <= NRDOF; ++i) ZA(i, j) = w.ZALHS[static_cast<std::size_t>((j - 1) + (i - 1) * NRDOF)];
    }
}

void enfzero(int N, int NRDOF, int, rt::fmat<zc> ZA, rt::fvec<zc> ZB) {
    for (int j = 1; j <= NRDOF; ++j) ZA(N, j) = 0.0;
    // Must follow the clearing loop, which also zeroes the diagonal. Equation N then reads:
    // unknown N equals 0.
    ZA(N, N) = 1.0;
    ZB(N) = 0.0;
}

// Rebuilds the modified element on each call and picks one node from its lists, so the answer
// reflects the current mesh. The lists go into the work element that telem also fills for infinite
// elements.
int noelnod(int NEL, int J) {
    const bool finite = NEL >= 1;
    // The bound is checked before any list is built, which keeps the index shifts below in range.
    if (J < 1 || J > (finite ? 9 : 6)) rt::fail_run(rt::fmt::free("NOELNOD: there is no such node NEL,j = ", NEL, J));
    MaxwellModifiedElement& M = tstsol_work.N;
    if (finite) {
        logicem(NEL, M);
        if (J <= 4) return M.NOD1(J);
        // Mid-side nodes follow the 4 vertices, so J = 6 is NOD2(2).
        if (J <= 8) return M.NOD2(J - 4);
        return M.NOD3;
    }
    int NRDOFP = 0, NRDOFE = 0;
    logicinfem(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2E.view(), M.NDOF2P.view(), M.NMSID, M.NOD3,
               M.NDOF3E, M.NDOF3P, NRDOFP, NRDOFE);
    if (J <= 2) return M.NOD1(J);
    // An infinite element has only 2 vertices ahead of its sides, so here J = 4 is NOD2(2).
    if (J <= 5) return M.NOD2(J - 2);
    return M.NOD3;
}

}  // namespace narvel
