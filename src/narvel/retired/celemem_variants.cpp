// celemem0, celemem1, celemem2, celemem3: variants of the modified element assembly.
#include <array>
#include <complex>
#include <string>
#include <utility>

#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/retired/assembly_variants.hpp"
#include "narvel/retired/work.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/solve/modified_scatter.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
// Both the largest local dof count accepted and the leading dimension of the own matrices, so run,
// assemble and the storage must agree on it.
constexpr int LD = kOwnElementDofs;
constexpr std::string_view kRout = "CELEMEM";

// What each variant does of celemem's steps.
struct Variant {
    const gutil::RoutineKey* key;  // its own registration with the breakpoint facility
    const char* name;  // its name in messages
    bool own;          // local system in its own arrays (else no local system at all)
    bool perm;         // the nodal permutation
    bool dirichlet;    // bcmodem
    bool transpose;    // the solver's transpose
};
// run recognises variants 1 and 3 by the address of these objects, so they must be passed by
// reference; a copy with equal fields would not print the once-only messages.
constexpr Variant kVariant0{&gutil::routine<"celemem0">, "CELEMEM0", true, false, true, false};
constexpr Variant kVariant1{&gutil::routine<"celemem1">, "CELEMEM1", true, true, true, true};
constexpr Variant kVariant2{&gutil::routine<"celemem2">, "CELEMEM2", false, true, false, false};
constexpr Variant kVariant3{&gutil::routine<"celemem3">, "CELEMEM3", true, true, false, true};

using Own = CelememOwn;

// The constraint tables of the element (switch 1).
void trace_rows(const gutil::Trace& t, const MaxwellModifiedElement& M, int NRDOFE, int NRDOFP) {
    t.array("NRCONP", M.NRCONP, 1, NRDOFP);
    for (int i = 1; i <= NRDOFP; ++i)
        t.value("I", i).array("NACP", M.NACP.view().col(i), 1, M.NRCONP(i)).array("CONSTRP", M.CONSTRP.view().col(i), 1, M.NRCONP(i));
    t.array("NRCONE", M.NRCONE, 1, NRDOFE);
    // The last NDOF3E local E dofs get no row here, although their counts appear in NRCONE above.
    for (int i = 1; i <= NRDOFE - M.NDOF3E; ++i)
        t.value("I", i).array("NACE", M.NACE.view().col(i), 1, M.NRCONE(i)).array("CONSTRE", M.CONSTRE.view().col(i), 1, M.NRCONE(i));
}

// The nodal permutation and its check.
void permutation(const MaxwellModifiedElement& M, int NRDOFES, int NRDOFPS, int NRDOFS, rt::fvec<int> IPERM,
                 int NEL, const Variant& v) {
    // Checked before the first store. A view with a negative size() is taken without a length
    // check.
    if (IPERM.size() >= 0 && IPERM.size() < NRDOFS)
        rt::fail_run(rt::fmt::free(v.name, ": ELEMENT", NEL, " HAS", NRDOFS, " MODIFIED DOFS, IPERM HOLDS",
                                   IPERM.size()));
    // The modified numbering puts all E dofs first, 1..NRDOFES, and the P dofs after them up to
    // NRDOFS. nE and np hold the last number given out in each block, and nr the position in the
    // nodal list.
    int nE = 0, np = NRDOFES, nr = 0;
    // Entries beyond NRDOFS are counted but not stored: the check reports them.
    auto put = [&](int value) {
        ++nr;
        if (nr <= NRDOFS) IPERM(nr) = value;
    };
    // With 4 vertices, 4 mid-side nodes of one E and one P dof each and an empty middle node,
    // NRDOFES = 4 and NRDOFS = 12: the vertices give 5, 6, 7, 8 and the sides then give 1, 9, 2,
    // 10, 3, 11, 4, 12.
    for (int i = 1; i <= M.NVERT; ++i) put(NRDOFES + i);
    np = NRDOFES + M.NVERT;
    for (int i = 1; i <= M.NMSID; ++i) {
        for (int d = 1; d <= M.NDOF2E(i); ++d) put(++nE);
        for (int d = 1; d <= M.NDOF2P(i); ++d) put(++np);
    }
    for (int d = 1; d <= M.NDOF3E; ++d) put(++nE);
    for (int d = 1; d <= M.NDOF3P; ++d) put(++np);
    // np is compared with NRDOFS, not with the printed NRDOFPS, because it counts on from the end
    // of the E block. run sums its totals from the same M, so they agree as long as no count is
    // negative.
    if (nE != NRDOFES || np != NRDOFS || nr != NRDOFS) {
        rt::term_write("CELEMEM1: error, nE,nrdofEs,np,nrdofPs,nr,nrdofs");
        rt::term_write(rt::fmt::free(nE, NRDOFES, np, NRDOFPS, nr, NRDOFS));
        ffld::pause_();
    }
}

// ZBLOAD = C^T ZBLOC and ZASTIF = C^T ZALOC C in the modified numbering (leading dimension
// NRDOFS), from the own local system.
void assemble(const Own& o, int NRDOFE, int NRDOFP, int NRDOFES, int NRDOFS, rt::fvec<zc> ZBLOAD, rt::fmat<zc> A) {
    const MaxwellModifiedElement& M = o.M;
    // Converts 1-based (i, j) to column-major storage with 77 rows: K(2, 3) reads element 1 + 2*77
    // = 155.
    auto K = [&](int i, int j) { return o.ZALOC[static_cast<std::size_t>((i - 1) + (j - 1) * LD)]; };
    auto F = [&](int i) { return o.ZBLOC[static_cast<std::size_t>(i - 1)]; };
    scatter_modified(M, K, F, NRDOFE, NRDOFP, NRDOFES, NRDOFS, ZBLOAD, A);
}

// The common body of the four variants: count and check, form the local system, get the
// constraints, number the dofs, assemble, treat the boundary, transpose. The flags in v skip steps
// but do not reorder them. NRDOFS is set for every variant, even when no matrix is formed.
void run(const Variant& v, Own& o, int NEL, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD, int& NRDOFS,
         rt::fvec<int> IPERM) {
    // The switch is read afresh at each trace: the breakpoint loop may change it.
    const auto trace = [&] { return gutil::Trace(*v.key, kRout); };
    gutil::Trace(*v.key, kRout, NEL).value("NEL", NEL);

    // Counts first: the own arrays must hold the element before anything is written to them.
    findap(NEL, o.NORDER);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    const auto type = data_structure2D.ELEMS(NEL).type.view();
    celndofem(type, o.NORDER, NRDOFG, NRDOFP, NRDOFE);
    const int NRDOF = NRDOFE + NRDOFP;
    if (v.own && NRDOF > LD)
        rt::fail_run(rt::fmt::free(v.name, ": ELEMENT", NEL, " HAS", NRDOF, " LOCAL DOFS, MORE THAN THE", LD,
                                   " ITS ARRAYS HOLD"));
    const rt::fmat<zc> ZALOC(o.ZALOC.data(), LD, LD);
    const rt::fvec<zc> ZBLOC(o.ZBLOC.data(), LD);
    if (v.own) {
        // Both routines receive the same local arrays, bcelemem after melemem, and the trace below
        // shows the result of the two together.
        melemem(NEL, LD, ZALOC, ZBLOC);
        bcelemem(NEL, LD, ZALOC, ZBLOC);
    }
    if (const auto t = trace()) {
        // A triangle has three sides and a middle node, hence 4 orders; other types print 5.
        t.array("NORDER", o.NORDER, 1, type == "trian" ? 4 : 5);
        t.value("NRDOFP", NRDOFP).value("NRDOFE", NRDOFE).value("NRDOF", NRDOF);
        if (v.own) {
            t.array("ZBLOC", ZBLOC, 1, NRDOF);
            // Three 6 x 6 corner blocks, printed whatever NRDOF is; the indices stay within the 77
            // x 77 storage.
            t.matrix("ZALOC", ZALOC, 1, 6, 1, 6).matrix("ZALOC", ZALOC, 1, 6, 7, 12).matrix("ZALOC", ZALOC, 7, 12, 1, 6);
        }
    }

    MaxwellModifiedElement& M = o.M;
    // M now holds the node lists, dof counts and constraint rows that the permutation, the scatter
    // and bcmodem read, so this must precede them all.
    logicem(NEL, M);
    if (const auto t = trace()) trace_rows(t, M, NRDOFE, NRDOFP);
    // Each vertex adds one P dof and no E dof; the sides and the middle node add to both blocks.
    int NRDOFES = M.NDOF3E, NRDOFPS = M.NVERT + M.NDOF3P;
    for (int l = 1; l <= M.NMSID; ++l) {
        NRDOFES += M.NDOF2E(l);
        NRDOFPS += M.NDOF2P(l);
    }
    NRDOFS = NRDOFES + NRDOFPS;
    trace().value("NRDOFES", NRDOFES).value("NRDOFPS", NRDOFPS);
    if (v.perm) permutation(M, NRDOFES, NRDOFPS, NRDOFS, IPERM, NEL, v);
    // celemem2 ends here. It passes empty ZASTIF and ZBLOAD views, so nothing below may run for
    // it.
    if (!v.own) return;

    // The product is formed in long before the comparison, and the check stands before the first
    // write to the caller's arrays.
    const long need = static_cast<long>(NRDOFS) * NRDOFS;
    if ((ZASTIF.size() >= 0 && ZASTIF.size() < need) || (ZBLOAD.size() >= 0 && ZBLOAD.size() < NRDOFS))
        rt::fail_run(rt::fmt::free(v.name, ": ELEMENT", NEL, " HAS", NRDOFS,
                                   " MODIFIED DOFS, MORE THAN THE CALLER'S ARRAYS HOLD"));
    // A is a view of ZASTIF's own storage, so changes made through either are seen by the other.
    // The leading dimension is kept at 1 or more for an element without dofs.
    const rt::fmat<zc> A(ZASTIF.data(), NRDOFS > 0 ? NRDOFS : 1, NRDOFS);
    assemble(o, NRDOFE, NRDOFP, NRDOFES, NRDOFS, ZBLOAD, A);
    if (const auto t = trace()) {
        rt::term_write("BEFORE BCMOD and TRANSPOSING...");
        t.matrix("ZASTIF", A, 1, NRDOFES, 1, NRDOFES).matrix("ZASTIF", A, 1, NRDOFES, NRDOFES + 1, NRDOFS);
        t.matrix("ZASTIF", A, NRDOFES + 1, NRDOFS, 1, NRDOFES).array("ZBLOAD", ZBLOAD, 1, NRDOFS).stop();
    }

    const MaxwellModifiedElement& C = M;
    // bcmodem gets the matrix as assembled, so it has to come before the transposition below;
    // swapping the two would hand it rows in place of columns.
    if (v.dirichlet)
        bcmodem(NEL, C.NOD1.view(), C.NVERT, C.NOD2.view(), C.NDOF2E.view(), C.NDOF2P.view(), C.NMSID, C.NOD3,
                C.NDOF3E, C.NDOF3P, ZASTIF, ZBLOAD);
    if (&v == &kVariant1 && ccelemem.IROUT4_1 != 100) {
        ccelemem.IROUT4_1 = 100;
        rt::term_write("CELEMEM1: DIRICHLET VIA ELIMINATION !!!");
    }
    if (&v == &kVariant3 && ccelemem.IROUT4_3 != 100) {
        // The marker is set before the pause, so the message is not repeated for later elements.
        ccelemem.IROUT4_3 = 100;
        rt::term_write("CELEMEM3: NO DIRICHLET !!!");
        ffld::pause_();
    }
    // Swaps each pair above the diagonal once, in place and without conjugation; for NRDOFS = 3
    // the pairs are (1,2), (1,3) and (2,3). Letting a run past b would swap pairs back.
    if (v.transpose)
        for (int b = 2; b <= NRDOFS; ++b)
            for (int a = 1; a < b; ++a) std::swap(A(a, b), A(b, a));
}

}  // namespace

void celemem0(int NEL, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD) {
    // The count stays local: this variant's caller does not get NRDOFS and must know the size of
    // the matrix it receives.
    int NRDOFS = 0;
    run(kVariant0, celemem0_own, NEL, ZASTIF, ZBLOAD, NRDOFS, rt::fvec<int>());
}

void celemem1(int NEL, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD, int& NRDOFS, rt::fvec<int> IPERM) {
    run(kVariant1, celemem1_own, NEL, ZASTIF, ZBLOAD, NRDOFS, IPERM);
}

void celemem2(int NEL, int& NRDOFS, rt::fvec<int> IPERM) {
    // The empty views are never read because kVariant2 has own false and run returns before
    // assembling.
    run(kVariant2, celemem2_own, NEL, rt::fvec<zc>(), rt::fvec<zc>(), NRDOFS, IPERM);
}

void celemem3(int NEL, rt::fvec<zc> ZASTIF, rt::fvec<zc> ZBLOAD, int& NRDOFS, rt::fvec<int> IPERM) {
    run(kVariant3, celemem3_own, NEL, ZASTIF, ZBLOAD, NRDOFS, IPERM);
}

}  // namespace narvel
