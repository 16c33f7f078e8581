// The call-backs of the Maxwell solve: preout keeps each element's destination vector, solin1
// hands it back, solin2 delivers the element system (solin20), solout stores the element's
// solution in its actual nodes (solout0). While contrf is set, solin21 and solout1 stand in
// for solin20 and solout0 and do nothing.
#include <algorithm>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/solve/work.hpp"
#include "runtime/stop.hpp"
#include "surfs/control.hpp"

namespace narvel {

namespace {

// The element of solver index IEL, from the index the second pass of the solve filled.
int element_of(int IEL) {
    const auto& idx = frsolmod.NELIEL;
    if (IEL < 1 || IEL > static_cast<int>(idx.size()))
        rt::fail_run(rt::fmt::free("SOLVE1: THE SOLVER ASKED FOR ELEMENT", IEL, " OF", static_cast<int>(idx.size())));
    return idx[static_cast<std::size_t>(IEL - 1)];
}

}  // namespace

void solver_order(const MaxwellModifiedElement& M, std::vector<int>& ORDER) {
    int ne2 = 0, np2 = 0;
    for (int l = 1; l <= M.NMSID; ++l) {
        ne2 += M.NDOF2E(l);
        np2 += M.NDOF2P(l);
    }
    const int ne = ne2 + M.NDOF3E, n = ne + M.NVERT + np2 + M.NDOF3P;
    ORDER.clear();
    for (int d = 1; d <= M.NDOF3E; ++d) ORDER.push_back(ne2 + d);
    for (int d = 1; d <= M.NDOF3P; ++d) ORDER.push_back(n - M.NDOF3P + d);
    for (int d = 1; d <= ne2; ++d) ORDER.push_back(d);
    for (int d = ne + 1; d <= n - M.NDOF3P; ++d) ORDER.push_back(d);
}

void preout(int IEL, int NDV, rt::fvec<const int> IDV) {
    auto& f = frsolmod;
    f.NDESVE[static_cast<std::size_t>(2 * (IEL - 1))] = NDV;
    f.NDESVE[static_cast<std::size_t>(2 * (IEL - 1) + 1)] = f.NPDESV;
    if (NDV <= 0) return;
    for (int i = 1; i <= NDV; ++i) f.IDESVE.at(static_cast<std::size_t>(f.NPDESV - 2 + i)) = IDV(i);
    f.NPDESV += NDV;
}

void solin1(int IEL, int& NDV, rt::fvec<zcomplex> DV) {
    const auto& f = frsolmod;
    NDV = f.NDESVE[static_cast<std::size_t>(2 * (IEL - 1))];
    const int first = f.NDESVE[static_cast<std::size_t>(2 * (IEL - 1) + 1)];
    // Passed exactly: a code through a single-precision float would lose its units above 2^24.
    for (int i = 1; i <= NDV; ++i)
        DV(i) = zcomplex(static_cast<double>(f.IDESVE[static_cast<std::size_t>(first - 2 + i)]), 0.0);
}

void solin2(int IEL, int MODE, int IFG, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fvec<zcomplex> ZALHS,
            rt::fmat<zcomplex> ZARHS) {
    if (frsolmod.contrf == 0)
        solin20(IEL, MODE, IFG, NRHS, LDEST, ZALHS, ZARHS);
    else
        solin21(IEL, MODE, IFG, NRHS, LDEST, ZALHS, ZARHS);
}

void solin20(int IEL, int, int IFG, int, rt::fvec<const zcomplex>, rt::fvec<zcomplex> ZALHS, rt::fmat<zcomplex> ZARHS) {
    int NEL = element_of(IEL);
    // SOLIN21 (switch word 1).
    const auto trace = gutil::Trace::word(1, "SOLIN20");
    trace.value("IFG", IFG).value("IEL", IEL).value("NEL", NEL).stop();
    const rt::fvec<zcomplex> B = ZARHS.col(1);
    // A symmetric solve takes the lower triangle packed: the whole matrix is formed aside.
    const bool packed = surfs::surfc1.ISYM == 1;
    const rt::fvec<zcomplex> A = packed ? frsolmod.zasym() : ZALHS;
    if (NEL >= 1) {
        int NRDOFS = 0;
        celemem(NEL, frsolmod.zaloc(), frsolmod.zbloc(), A, B, NRDOFS);
        if (NRDOFS != IFG)
            rt::fail_run(rt::fmt::free("SOLIN20: ELEMENT", NEL, " HAS", NRDOFS, " DOFS, THE SOLVER GAVE", IFG));
    } else {
        if (packed) rt::fail_run(rt::fmt::free("SOLIN20: INFINITE ELEMENT", NEL, " IN A SYMMETRIC SOLVE"));
        cinfelemem(NEL, A, B);
    }
    if (IFG > 0) trace.matrix("ZALHS", rt::fmat<zcomplex>(A.data(), IFG, IFG), 1, IFG, 1, IFG).array("ZARHS", B, 1, IFG).stop();
    // The system in the order of the element's list: an active element's dofs permuted (the
    // modified element of celemem gives their order), an infinite element's as they are.
    auto& o = solver_order_work;
    o.ORDER.clear();
    if (NEL >= 1) solver_order(celemem_work.M, o.ORDER);
    bool permuted = false;
    for (std::size_t k = 0; k < o.ORDER.size() && !permuted; ++k) permuted = o.ORDER[k] != static_cast<int>(k) + 1;
    if (permuted && static_cast<int>(o.ORDER.size()) != IFG)
        rt::fail_run(rt::fmt::free("SOLIN20: ELEMENT", NEL, " HAS", static_cast<int>(o.ORDER.size()), " DOFS IN ITS LIST, THE SOLVER GAVE", IFG));
    auto at = [&, permuted](int i) { return permuted ? o.ORDER[static_cast<std::size_t>(i - 1)] : i; };
    if (permuted) {
        o.Z.assign(B.data(), B.data() + IFG);
        for (int i = 1; i <= IFG; ++i) B(i) = o.Z[static_cast<std::size_t>(at(i) - 1)];
    }
    if (packed) {
        // Scaled by kSymmetricScale (see there): the solution stays as it is. Each pair takes
        // the lower triangle's word of the modified order.
        const rt::fmat<zcomplex> F(A.data(), IFG > 0 ? IFG : 1, IFG);
        int k = 0;
        for (int i = 1; i <= IFG; ++i)
            for (int j = 1; j <= i; ++j) {
                const int a = at(i), b = at(j);
                ZALHS(++k) = kSymmetricScale * F(std::max(a, b), std::min(a, b));
            }
        for (int i = 1; i <= IFG; ++i) B(i) *= kSymmetricScale;
    } else if (permuted) {
        const long n = IFG;
        o.Z.assign(ZALHS.data(), ZALHS.data() + n * n);
        for (int j = 1; j <= IFG; ++j)
            for (int i = 1; i <= IFG; ++i) ZALHS((j - 1) * n + i) = o.Z[static_cast<std::size_t>((at(j) - 1) * n + at(i) - 1)];
    }
}

void solin21(int, int, int, int, rt::fvec<const zcomplex>, rt::fvec<zcomplex>, rt::fmat<zcomplex>) {}

void solout(int IEL, int NDOF, int NRHS, rt::fvec<const zcomplex> LDEST, rt::fmat<const zcomplex> ZELE) {
    if (frsolmod.contrf == 0)
        solout0(IEL, NDOF, NRHS, LDEST, ZELE);
    else
        solout1(IEL, NDOF, NRHS, LDEST, ZELE);
}

void solout0(int IEL, int NDOF, int, rt::fvec<const zcomplex>, rt::fmat<const zcomplex> ZELE) {
    const int NEL = element_of(IEL);
    // SOLOUT (switch word 12): every element, or this one.
    const auto trace = gutil::Trace::word(12, "SOLOUT", NEL);
    trace.value("IEL", IEL).value("NDOF", NDOF);
    if (NEL < 1) {
        if (NDOF > 0) trace.array("ZELE", ZELE.col(1), 1, NDOF).stop();
        soloutinf(NEL, NDOF, ZELE.col(1));
        return;
    }
    MaxwellModifiedElement& M = solout_work.M;
    logicem(NEL, M);
    auto& nodes = data_structure2D.NODES;
    int NRDOFES = M.NDOF3E;
    for (int l = 1; l <= M.NMSID; ++l) NRDOFES += M.NDOF2E(l);
    int needed = NRDOFES + M.NVERT + M.NDOF3P;
    for (int l = 1; l <= M.NMSID; ++l) needed += M.NDOF2P(l);
    // The solution in the modified order (the solver's is the element's list order), which the
    // trace shows.
    auto& o = solver_order_work;
    o.Z.assign(ZELE.col(1).data(), ZELE.col(1).data() + std::max(NDOF, 0));
    if (needed == NDOF) {
        solver_order(M, o.ORDER);
        for (int k = 1; k <= NDOF; ++k) o.Z[static_cast<std::size_t>(o.ORDER[static_cast<std::size_t>(k - 1)] - 1)] = ZELE(k, 1);
    }
    const rt::fvec<const zcomplex> Z(o.Z.data(), NDOF);
    if (NDOF > 0) trace.array("ZELE", Z, 1, NDOF).stop();
    if (needed != NDOF)
        rt::fail_run(rt::fmt::free("SOLOUT: ELEMENT", NEL, " HAS", needed, " DOFS, THE SOLVER GAVE", NDOF));
    int e = 0, q = NRDOFES;
    for (int l = 1; l <= M.NMSID; ++l) {
        Node& node = nodes(M.NOD2(l));
        for (int m = 1; m <= M.NDOF2E(l); ++m) node.zdofs(1, m) = Z(++e);
    }
    if (M.NDOF3E > 0) {
        Node& node = nodes(M.NOD3);
        for (int m = 1; m <= M.NDOF3E; ++m) node.zdofs(1, m) = Z(++e);
    }
    for (int j = 1; j <= M.NVERT; ++j) nodes(M.NOD1(j)).zdofs(1, 1) = Z(++q);
    for (int l = 1; l <= M.NMSID; ++l) {
        Node& node = nodes(M.NOD2(l));
        for (int m = 1; m <= M.NDOF2P(l); ++m) node.zdofs(1, M.NDOF2E(l) + m) = Z(++q);
    }
    if (M.NDOF3P > 0) {
        Node& node = nodes(M.NOD3);
        for (int m = 1; m <= M.NDOF3P; ++m) node.zdofs(1, M.NDOF3E + m) = Z(++q);
    }
}

void solout1(int, int, int, rt::fvec<const zcomplex>, rt::fmat<const zcomplex>) {}

surfs::Callbacks<zcomplex> solve_callbacks() {
    surfs::Callbacks<zcomplex> cb;
    cb.preout = preout;
    cb.solin1 = solin1;
    cb.solin2 = solin2;
    cb.solout = solout;
    return cb;
}

}  // namespace narvel
