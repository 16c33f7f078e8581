// errest, errest_t, errest_q: the residual error estimate of one active element, the energy
// norm of the solution of a local problem in the enriched space.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/estimator_detail.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace errest_detail;

constexpr int kErrestMaxSideFunctions = ErrestWork::kMaxSideFunctions;
constexpr int kErrestMaxCurrentDofs = 262;
constexpr int kMaxEnrichedE = ErrestWork::kMaxEnrichedE;
constexpr double kPenalty = 1.0e30;
constexpr std::string_view kErrestRout = "ERREST";


std::size_t errest_z(int i) { return static_cast<std::size_t>(i - 1); }

// The local problem's size of an element of kind TRI at orders NORDER: E dofs and all dofs.
void counts(bool tri, rt::fvec<const int> NORDER, int& NRDOFE, int& N) {
    int g = 0, p = 0;
    celndofem(tri ? "trian" : "quadr", NORDER, g, p, NRDOFE);
    N = NRDOFE + p;
}

// The refusal of an element of kind TRI beyond the estimator, or "" (see errest_beyond).
std::string beyond(int NEL, bool tri) {
    const int LD = tri ? kLdErrestT : kLdErrestQ, LDFLUX = tri ? kLdFluxT : kLdErrestQ;
    auto refusal = [&](const std::string& who) {
        return " errest: ELEMENT " + std::to_string(NEL) + who + " IS BEYOND THE ESTIMATOR: ORDERS 1 TO " +
               std::to_string(kMaxOrderErrest) + ", AT MOST " + std::to_string(LD) + " LOCAL AND " +
               std::to_string(LDFLUX) + " NEIGHBOUR DEGREES OF FREEDOM";
    };
    std::array<int, 5> own{};
    findap(NEL, own);
    const rt::fvec<const int> nord(own.data(), tri ? 4 : 5);
    bool ok = orders_fit(tri, nord, kMaxOrderErrest);
    if (ok) {
        std::array<int, 5> up = own;
        for (int k = 0; k < 4; ++k) ++up[static_cast<std::size_t>(k)];
        if (!tri) up[4] += 11;
        int ne = 0, n = 0, nem = 0, nm = 0;
        counts(tri, nord, ne, n);
        counts(tri, rt::fvec<const int>(up.data(), tri ? 4 : 5), nem, nm);
        ok = n <= kErrestMaxCurrentDofs && nem <= kMaxEnrichedE && nm <= LD;
    }
    if (!ok) return refusal(" OF ORDERS" + orders_text(tri, nord));
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NSIDE;
    neigbr(NEL, NEIG.view(), NSIDE.view());
    for (int k = 1; k <= (tri ? 3 : 4); ++k) {
        if (NEIG(1, k) >= 0) continue;
        const int big = -NEIG(1, k);
        const bool btri = data_structure2D.ELEMS(big).type == "trian";
        std::array<int, 5> bord{};
        findap(big, bord);
        const rt::fvec<const int> bn(bord.data(), btri ? 4 : 5);
        int ne = 0, n = 0;
        bool bok = orders_fit(btri, bn, kMaxOrderErrest);
        if (bok) {
            counts(btri, bn, ne, n);
            bok = n <= LDFLUX && n <= kErrestMaxCurrentDofs;
        }
        if (!bok) return refusal(": ITS LARGER NEIGHBOUR " + std::to_string(big) + " OF ORDERS" + orders_text(btri, bn));
    }
    return {};
}

template <int LD>
void estimate(CerrestBlock<LD>& B, int NEL, double& ERROR, bool tri) {
    ErrestWork& w = errest_work;
    const int ns = tri ? 3 : 4;
    const int nn = tri ? 4 : 5;
    // Only the quadrilateral's estimate is traced.
    const gutil::Trace trace = tri ? gutil::Trace::when(kErrestRout, false) : gutil::Trace(gutil::routine<"errest_q">, "ERREST", NEL);

    // 1. Orders and neighbours.
    w.NORDER.fill(0);
    findap(NEL, w.NORDER);
    neigbr(NEL, w.NEIG.view(), w.NSIDE.view());
    // The arrays and tables hold elements of orders up to kMaxOrderErrest whose problems fit
    // the leading dimensions: anything beyond is refused before it is touched.
    if (const std::string why = beyond(NEL, tri); !why.empty()) rt::fail_run(why);
    const rt::fvec<const int> nord(w.NORDER.data(), nn);

    // 2. The larger neighbours' fluxes, turned to this element's direction. They come first:
    // the quadrilaterals' flux routine fills the block the element's own problem goes into.
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= kErrestMaxSideFunctions; ++i) w.ZFLUX_BIG(i, j) = 0.0;
    for (int k = 1; k <= ns; ++k) {
        if (w.NEIG(1, k) >= 0) continue;
        const rt::fvec<zc> f(&w.ZFLUX_BIG(1, k), kErrestMaxSideFunctions);
        if (tri) get_flux_t(-w.NEIG(1, k), w.NSIDE(k), f);
        else get_flux_q(-w.NEIG(1, k), w.NSIDE(k), f);
        std::swap(f(1), f(2));
        const int p = w.NORDER[errest_z(k)];
        if (p >= 3)
            for (int m = 1; m <= (p - 1) / 2; ++m) f(2 + 2 * m) = -f(2 + 2 * m);
    }

    // 3, 4. Flags and enriched orders.
    const Element& el = data_structure2D.ELEMS(NEL);
    w.IBC.fill(0);
    if (tri) decod3(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3));
    else decod4(el.bcond, w.IBC(1), w.IBC(2), w.IBC(3), w.IBC(4));
    w.NORDERM = w.NORDER;
    bool dirichlet = false;
    for (int k = 1; k <= ns; ++k) {
        if (w.IBC(k) == 1) dirichlet = true;
        else ++w.NORDERM[errest_z(k)];
    }
    w.NORDERM[errest_z(nn)] += tri ? 1 : 11;
    const rt::fvec<const int> nordm(w.NORDERM.data(), nn);

    // 5. The element's own problem at the enriched orders.
    const auto ZAMOD = B.zamod();
    const auto ZBMOD = B.zbmod();
    const auto ARMOD = B.armod();
    const auto ZRHS = B.zrhs();
    if (tri) elem_em_mod_t(NEL, nordm, ZAMOD, ZBMOD, ARMOD);
    else elem_em_mod_q(NEL, nordm, ZAMOD, ZBMOD, ARMOD);

    // 6. Groups and counts.
    w.G = e_groups(tri, nord);
    w.GM = e_groups(tri, nordm);
    int NRDOFE = 0, NRDOFEM = 0, NRDOF = 0, N = 0;
    counts(tri, nord, NRDOFE, NRDOF);
    counts(tri, nordm, NRDOFEM, N);

    // 7. The current E dofs in the enriched numbering; the higher ones and all P dofs stay 0.
    for (int i = 1; i <= LD; ++i) ZRHS(i) = 0.0;
    w.ZSOL.fill(0.0);
    solelmem(NEL, rt::fvec<zc>(w.ZSOL.data(), kErrestMaxCurrentDofs));
    w.ZSOLM.fill(0.0);
    e_embedding(tri, nord, nordm, w.MAP);
    for (int i = 1; i <= NRDOFE; ++i) w.ZSOLM[errest_z(w.MAP[errest_z(i)])] = w.ZSOL[errest_z(i)];

    if (trace) {
        trace.value("NEL", NEL);
        trace.array("NORDER", w.NORDER, 1, nn);
        trace.matrix("NEIG", w.NEIG.view(), 1, 2, 1, ns);
        trace.matrix("ZFLUXBIG", w.ZFLUX_BIG.view(), 1, kErrestMaxSideFunctions, 1, ns);
        trace.array("IBC", w.IBC, 1, ns);
        trace.array("NORDERM", w.NORDERM, 1, nn);
        trace.value("NRDOFE", NRDOFE);
        trace.value("NRDOFEM", NRDOFEM);
        trace.value("NRDOFM", N);
        trace.array("NA", w.G.NA, 1, w.G.count);
        trace.array("NAM", w.GM.NA, 1, w.GM.count);
        trace.array("NDOFE", w.G.NDOFE, 1, w.G.count);
        trace.array("NDOFEM", w.GM.NDOFE, 1, w.GM.count);
        trace.array("ZSOL", w.ZSOL, 1, NRDOF);
        trace.array("ZSOLM", w.ZSOLM, 1, NRDOFEM);
        trace.array("ZRHS", ZRHS, 1, N);
        if (N >= 1) trace.stop();
    }

    // 8. Side loads of the interior sides.
    auto residual_row = [&](int r) {
        zc s = -ZBMOD(r);
        for (int j = 1; j <= NRDOFEM; ++j) s += ZAMOD(r, j) * w.ZSOLM[errest_z(j)];
        return s;
    };
    w.ZFLUX.fill(0.0);
    for (int k = 1; k <= ns; ++k) {
        if (w.IBC(k) != 0) continue;
        const int pm = w.NORDERM[errest_z(k)];
        const int nm = pm + 1;
        const int n = w.G.ndofe(k);
        const int NAM = w.GM.na(k);
        // 8.1 The side's mass matrix at the enriched order, exact with nm points.
        for (int j = 1; j <= kErrestMaxSideFunctions + 1; ++j)
            for (int i = 1; i <= kErrestMaxSideFunctions + 1; ++i) w.STIFFB(i, j) = 0.0;
        for (int l = 1; l <= nm; ++l) {
            shape1(cint.XIGAUS(l, nm), pm, w.VSHAP, w.DVSHAP);
            const double wl = cint.WAGAUS(l, nm);
            for (int j = 1; j <= nm; ++j)
                for (int i = 1; i <= nm; ++i) w.STIFFB(i, j) += wl * w.VSHAP[errest_z(i)] * w.VSHAP[errest_z(j)];
        }
        w.STIFFB_SAVE = w.STIFFB;
        // 8.2 The residual of the side's current functions.
        for (int i = 1; i <= n; ++i) {
            w.ZRESLOAD[errest_z(i)] = residual_row(NAM + i);
            if (trace) {
                static constexpr int kList[] = {1, 2, 4, 5, 7, 8, 10, 11, 13, 15, 17, 19};
                std::array<zc, 12> t1{}, t2{};
                zc zzz = 0.0;
                int m = 0;
                for (int j : kList) {
                    if (j > NRDOFEM) break;
                    t1[static_cast<std::size_t>(m)] = w.ZSOLM[errest_z(j)];
                    t2[static_cast<std::size_t>(m)] = ZAMOD(NAM + i, j);
                    zzz += t1[static_cast<std::size_t>(m)] * t2[static_cast<std::size_t>(m)];
                    ++m;
                }
                const int K1 = NAM + i;
                trace.value("K1", K1);
                trace.array("ZTEMP1", t1, 1, m);
                trace.array("ZTEMP2", t2, 1, m);
                trace.value("ZZZ", zzz);
            }
        }
        // 8.3 The own flux, 8.4 its moments against the enriched side functions.
        gausse_m(w.STIFFB.view(), w.ZRESLOAD, w.ZFLUX, n);
        for (int i = 1; i <= nm; ++i) {
            zc s = 0.0;
            for (int j = 1; j <= n; ++j) s += w.STIFFB_SAVE(i, j) * w.ZFLUX[errest_z(j)];
            ZRHS(NAM + i) = -s;
        }
        // 8.5 A larger neighbour: its flux restricted to the half this element covers loads
        // the new top side function.
        if (w.NEIG(1, k) < 0) {
            const int p = w.NORDER[errest_z(k)];
            auto F = [&](int i) { return w.ZFLUX_BIG(i, k); };
            const auto& R = crrr.RR1;
            w.ZFLUX_SMALL.fill(0.0);
            zc mid = 0.5 * (F(1) + F(2));
            for (int j = 1; j <= p - 1; ++j) mid += R(3, j, 1, 1) * F(2 + j);
            const bool first = el.nodes(k) > 0;
            w.ZFLUX_SMALL[0] = first ? F(1) : mid;
            w.ZFLUX_SMALL[1] = first ? mid : F(2);
            for (int i = 1; i <= p - 1; ++i) {
                zc s = 0.0;
                for (int j = 1; j <= p - 1; ++j) s += R(3, j, first ? 2 : 3, i) * F(2 + j);
                w.ZFLUX_SMALL[errest_z(2 + i)] = s;
            }
            zc s = 0.0;
            for (int j = 1; j <= n; ++j) s += w.STIFFB_SAVE(nm, j) * w.ZFLUX_SMALL[errest_z(j)];
            ZRHS(NAM + nm) = -s;
        }
        if (trace) {
            trace.value("I", k);
            trace.array("ZRESLOAD", w.ZRESLOAD, 1, n);
            trace.array("ZFLUX", w.ZFLUX, 1, n);
            if (n >= 1) trace.stop();
        }
    }

    // 9. The residual of every E row.
    for (int i = 1; i <= NRDOFEM; ++i) ZRHS(i) += residual_row(i);

    // 10. The real E-E block, kept for the norm.
    const auto ARMODS = B.armods();
    for (int j = 1; j <= NRDOFEM; ++j)
        for (int i = 1; i <= NRDOFEM; ++i) ARMODS(i, j) = ARMOD(i, j);

    // 11. Without a Dirichlet side the multiplier is held at vertex 1 by a penalty.
    if (!dirichlet) ARMOD(NRDOFEM + 1, NRDOFEM + 1) = kPenalty;

    // 12. The local solve.
    if (trace) {
        rt::term_write(rt::fmt::free("LOCAL PROBLEM SOLVED WITH..."));
        trace.array("ZRHS", ZRHS, 1, N);
    }
    w.ZSOL.fill(0.0);
    gausse_m(ARMOD, ZRHS, rt::fvec<zc>(w.ZSOL.data(), LD), N);

    // 13. The energy norm of the E part.
    zc ZERROR = 0.0;
    for (int j = 1; j <= NRDOFEM; ++j) {
        zc s = 0.0;
        for (int i = 1; i <= NRDOFEM; ++i) s += std::conj(w.ZSOL[errest_z(i)]) * ARMODS(i, j);
        ZERROR += s * w.ZSOL[errest_z(j)];
    }
    if (trace) {
        rt::term_write(rt::fmt::free("SOLUTION..."));
        trace.array("ZSOL", w.ZSOL, 1, N);
        trace.value("ZERROR", ZERROR).stop();
    }
    ERROR = std::sqrt(std::max(ZERROR.real(), 0.0));
}

}  // namespace

void errest_t(int NEL, double& ERROR) { estimate(cerrest_t, NEL, ERROR, true); }

void errest_q(int NEL, double& ERROR) { estimate(cerrest_q, NEL, ERROR, false); }

namespace {

std::string wrong_type(int NEL) {
    return " errest: ELEMENT " + std::to_string(NEL) + " OF TYPE " + std::string(data_structure2D.ELEMS(NEL).type.view()) +
           " IS NEITHER A TRIANGLE NOR A QUADRILATERAL";
}

}  // namespace

void errest(int NEL, double& ERROR) {
    const Element& el = data_structure2D.ELEMS(NEL);
    if (el.type == "trian") return errest_t(NEL, ERROR);
    if (el.type == "quadr") return errest_q(NEL, ERROR);
    rt::fail_run(wrong_type(NEL));
}

std::string errest_beyond(int NEL) {
    const Element& el = data_structure2D.ELEMS(NEL);
    if (el.type == "trian") return beyond(NEL, true);
    if (el.type == "quadr") return beyond(NEL, false);
    return wrong_type(NEL);
}

}  // namespace narvel
