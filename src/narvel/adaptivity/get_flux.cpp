// get_flux_t and get_flux_q: the flux of an element on one of its sides, for the estimator of
// a smaller neighbour. The residual of the element's own equations at its current orders, on
// the E rows of the side, is turned into a polynomial along the side by the side's
// one-dimensional mass matrix.
#include <array>
#include <complex>

#include "narvel/adaptivity/estimator.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/elements/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/shapes/shape.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// Largest number of one-dimensional functions on a side, and of current dofs of an element.
constexpr int kMaxSideFunctions = 10;
constexpr int kMaxCurrentDofs = 262;

struct GetFluxWork {
    std::array<int, 5> NORDER{};
    std::array<zc, kMaxCurrentDofs> ZSOL{};
    rt::Arr2<double, kMaxSideFunctions + 1, kMaxSideFunctions + 1> STIFFB;
    std::array<zc, kMaxSideFunctions> ZRESLOAD{};
    std::array<double, kMaxSideFunctions> VSHAP{}, DVSHAP{};
};
GetFluxWork get_flux_work;

template <int LD>
void get_flux(CerrestBlock<LD>& B, int NEL, int NSIDE, rt::fvec<zc> ZFLUX) {
    GetFluxWork& w = get_flux_work;
    const bool tri = data_structure2D.ELEMS(NEL).type == "trian";
    // 1. Orders and counts.
    w.NORDER.fill(0);
    findap(NEL, w.NORDER);
    const rt::fvec<const int> nord(w.NORDER.data(), tri ? 4 : 5);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(tri ? "trian" : "quadr", nord, NRDOFG, NRDOFP, NRDOFE);
    // 2. The element's own problem, no enrichment.
    if (tri) elem_em_mod_t(NEL, nord, B.zamod(), B.zbmod(), B.armod());
    else elem_em_mod_q(NEL, nord, B.zamod(), B.zbmod(), B.armod());
    // 3. The rows of the side.
    int OFF = 0;
    for (int i = 1; i < NSIDE; ++i) OFF += w.NORDER[static_cast<std::size_t>(i - 1)] + 1;
    const int p = w.NORDER[static_cast<std::size_t>(NSIDE - 1)];
    const int n = p + 1;
    // 4. The current solution.
    solelmem(NEL, w.ZSOL);
    // 5. The side's mass matrix, exact with the n-point rule.
    for (int k = 1; k <= kMaxSideFunctions; ++k) ZFLUX(k) = 0.0;
    for (int j = 1; j <= kMaxSideFunctions + 1; ++j)
        for (int i = 1; i <= kMaxSideFunctions + 1; ++i) w.STIFFB(i, j) = 0.0;
    for (int l = 1; l <= n; ++l) {
        shape1(cint.XIGAUS(l, n), p, w.VSHAP, w.DVSHAP);
        const double wl = cint.WAGAUS(l, n);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i)
                w.STIFFB(i, j) += wl * w.VSHAP[static_cast<std::size_t>(i - 1)] * w.VSHAP[static_cast<std::size_t>(j - 1)];
    }
    // 6. The residual of the side rows, E columns only.
    const auto A = B.zamod();
    const auto b = B.zbmod();
    for (int i = 1; i <= n; ++i) {
        zc r = -b(OFF + i);
        for (int j = 1; j <= NRDOFE; ++j) r += A(OFF + i, j) * w.ZSOL[static_cast<std::size_t>(j - 1)];
        w.ZRESLOAD[static_cast<std::size_t>(i - 1)] = r;
    }
    // 7. The flux.
    gausse_m(w.STIFFB.view(), w.ZRESLOAD, ZFLUX, n);
}

}  // namespace

void get_flux_t(int NEL, int NSIDE, rt::fvec<zc> ZFLUX) { get_flux(cflux_t, NEL, NSIDE, ZFLUX); }

void get_flux_q(int NEL, int NSIDE, rt::fvec<zc> ZFLUX) { get_flux(cerrest_q, NEL, NSIDE, ZFLUX); }

}  // namespace narvel
