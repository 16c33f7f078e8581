// melemem: the element matrix and load of the Maxwell problem on one element.
//
// The geometric integrals (curl-curl, E mass, E-grad p coupling) are real: they are summed in
// real work arrays at the quadrature points, the symmetric ones over one triangle of entries,
// and the complex material coefficients, constant on the element, are applied once at the end.
#include <algorithm>
#include <array>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/elements/work.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace integrals_detail;

constexpr std::string_view kMelememRout = "MELEMEM";


// The values of MELEM2 at one point, after the point's own numbers.
void trace_point(const gutil::Trace& t, int L, const MelememWork& w, rt::fvec<const zc> ZRHS) {
    const Shapes& S = w.S;
    t.value("L", L);
    t.array("VSHAPG", S.VSHAPG, 1, S.NRDOFG).matrix("DVSHAPG", S.DVSHAPG.view(), 1, 2, 1, S.NRDOFG);
    t.array("VSHAPP", S.VSHAPP, 1, S.NRDOFP).matrix("DVSHAPP", S.DVSHAPP.view(), 1, 2, 1, S.NRDOFP);
    t.matrix("VSHAPE", S.VSHAPE.view(), 1, 2, 1, S.NRDOFE);
    for (int i = 1; i <= S.NRDOFE; ++i)
        t.value("I", i).matrix("DVSHAPE", rt::fmat<const double>(&S.DVSHAPE(1, 1, i), 2, 2), 1, 2, 1, 2);
    t.array("X", w.M.X, 1, 2).matrix("DXDXI", w.M.DXDXI.view(), 1, 2, 1, 2);
    if (!w.D.triangle) t.value("NRDOFG", S.NRDOFG).value("RJAC", w.M.RJAC).matrix("DXIDX", w.M.DXIDX.view(), 1, 2, 1, 2);
    t.matrix("VSHAPEa", w.VSHAPEA.view(), 1, 2, 1, S.NRDOFE);
    t.array("ZRHS", ZRHS, 1, 2).stop();
}

// Adds the integrands at one point of weight W (master measure) to the work arrays and ZBLOC.
void add_point(int NEL, int L, double W, const std::array<double, 2>& XI, rt::fvec<zc> ZBLOC) {
    MelememWork& w = melemem_work;
    evaluate(w.D, XI, w.S);
    map_at(NEL, kMelememRout, w.D, w.S, w.M);
    const int NE = w.S.NRDOFE, NP = w.S.NRDOFP;
    const double a11 = w.M.DXIDX(1, 1), a12 = w.M.DXIDX(1, 2), a21 = w.M.DXIDX(2, 1), a22 = w.M.DXIDX(2, 2);
    for (int m = 1; m <= NP; ++m) {
        const double d1 = w.S.DVSHAPP(1, m), d2 = w.S.DVSHAPP(2, m);
        w.DVSPDX(1, m) = d1 * a11 + d2 * a21;
        w.DVSPDX(2, m) = d1 * a12 + d2 * a22;
    }
    covariant(w.S, w.M, w.VSHAPEA);

    std::array<zc, 2> zrhs{};
    const std::array<double, 2> x = {w.M.X[0], w.M.X[1]};
    getf(NEL, x, zrhs);
    if (const auto t = gutil::Trace::word(7, kMelememRout, NEL)) trace_point(t, L, w, zrhs);
    if (NE == 0) return;

    const double WJ = W * w.M.RJAC;
    const double WC = WJ / (w.M.RJAC * w.M.RJAC);  // the physical curl is the master curl / RJAC
    for (int k = 1; k <= NE; ++k) {
        ZBLOC(k) += (w.VSHAPEA(1, k) * zrhs[0] + w.VSHAPEA(2, k) * zrhs[1]) * WJ;
        w.CURL[static_cast<std::size_t>(k - 1)] = w.S.DVSHAPE(1, 2, k) - w.S.DVSHAPE(2, 1, k);
    }
    for (int j = 1; j <= NE; ++j) {
        const double cj = w.CURL[static_cast<std::size_t>(j - 1)] * WC;
        const double e1 = w.VSHAPEA(1, j) * WJ, e2 = w.VSHAPEA(2, j) * WJ;
        for (int i = 1; i <= j; ++i) {
            w.CTEMP(i, j) += w.CURL[static_cast<std::size_t>(i - 1)] * cj;
            w.ATEMP(i, j) += w.VSHAPEA(1, i) * e1 + w.VSHAPEA(2, i) * e2;
        }
    }
    for (int m = 1; m <= NP; ++m) {
        const double g1 = w.DVSPDX(1, m) * WJ, g2 = w.DVSPDX(2, m) * WJ;
        for (int i = 1; i <= NE; ++i) w.BTEMP(i, m) += w.VSHAPEA(1, i) * g1 + w.VSHAPEA(2, i) * g2;
    }
}

}  // namespace

void melemem(int NEL, int MAXDOF, rt::fmat<zc> ZALOC, rt::fvec<zc> ZBLOC) {
    MelememWork& w = melemem_work;
    ElementData& D = w.D;
    element_data(NEL, MAXDOF, kMelememRout, "MELEMEM: ELEMENT", D);
    const int NE = D.NRDOFE, NP = D.NRDOFP, NRDOF = D.NRDOF;

    if (const auto t = gutil::Trace::word(6, kMelememRout, NEL)) {
        t.value("NEL", NEL).value("NREQNS", data_structure2D.NREQNS).value("MAXDOF", MAXDOF);
        if (gutil::Trace::word(6, kMelememRout).on()) t.array("NORDER", D.NORDER, 1, D.triangle ? 4 : 5).value("NRDOF", NRDOF);
        t.matrix("XNOD", D.XNOD.view(), 1, 2, 1, D.NRDOFG);
        if (D.triangle) t.stop();
    }

    for (int j = 1; j <= NRDOF; ++j) {
        for (int i = 1; i <= MAXDOF; ++i) ZALOC(i, j) = 0.0;
        ZBLOC(j) = 0.0;
    }
    for (int j = 1; j <= NE; ++j)
        for (int i = 1; i <= j; ++i) w.CTEMP(i, j) = w.ATEMP(i, j) = 0.0;
    for (int m = 1; m <= NP; ++m)
        for (int i = 1; i <= NE; ++i) w.BTEMP(i, m) = 0.0;

    if (D.triangle) {
        const int NMAX = std::max({1, D.NORDER[0], D.NORDER[1], D.NORDER[2], D.NORDER[3]});
        const int rule = cintr.IRULTRI(NMAX + 1);
        for (int l = 1; l <= cintr.NPTRI(rule); ++l) {
            const std::array<double, 2> XI = {cintr.XIGAUSS(2, l, rule), cintr.XIGAUSS(3, l, rule)};
            add_point(NEL, l, 0.5 * cintr.WAGAUSS(l, rule), XI, ZBLOC);
        }
    } else {
        int NORDH = 0, NORDV = 0;
        decode(D.NORDER[4], NORDH, NORDV);
        gutil::Trace::word(6, kMelememRout, NEL).value("NORDH", NORDH).value("NORDV", NORDV).stop();
        const int NINTH = std::max({1, NORDH, D.NORDER[0], D.NORDER[2]}) + 2;
        const int NINTV = std::max({1, NORDV, D.NORDER[1], D.NORDER[3]}) + 2;
        gutil::Trace::word(7, kMelememRout, NEL).value("NINTH", NINTH).value("NINTV", NINTV);
        int L = 0;
        for (int L1 = 1; L1 <= NINTH; ++L1) {
            for (int L2 = 1; L2 <= NINTV; ++L2) {
                const std::array<double, 2> XI = {cint.XIGAUS(L1, NINTH), cint.XIGAUS(L2, NINTV)};
                const double WA1 = cint.WAGAUS(L1, NINTH), WA2 = cint.WAGAUS(L2, NINTV);
                gutil::Trace::word(7, kMelememRout, NEL)
                    .value("L1", L1)
                    .value("L2", L2)
                    .array("XI", XI, 1, 2)
                    .value("WA1", WA1)
                    .value("WA2", WA2);
                add_point(NEL, ++L, WA1 * WA2, XI, ZBLOC);
            }
        }
    }

    // The material coefficients, once.
    Material mat;
    material(NEL, kMelememRout, mat);
    const double OMEGA = comega.OMEGA;
    for (int k = 1; k <= NE; ++k) ZBLOC(k) *= -OMEGA;
    for (int j = 1; j <= NE; ++j) {
        for (int i = 1; i <= j; ++i) {
            const zc a = mat.ZCOEF1 * w.CTEMP(i, j) - mat.ZCOEF2 * w.ATEMP(i, j);
            ZALOC(i, j) = a;
            ZALOC(j, i) = a;
        }
    }
    for (int m = 1; m <= NP; ++m) {
        for (int i = 1; i <= NE; ++i) {
            const zc b = -mat.ZCOUP * w.BTEMP(i, m);
            ZALOC(i, NE + m) = b;
            ZALOC(NE + m, i) = b;
        }
    }

    if (const auto t = gutil::Trace::word(6, kMelememRout, NEL)) {
        t.value("NEL", NEL).value("ZMU", mat.ZMU).value("ZEPS", mat.ZEPS).value("ZSIGMA", mat.ZSIGMA);
        t.value("ZCOEF1", mat.ZCOEF1).value("ZCOEF2", mat.ZCOEF2);
        rt::term_write(rt::fmt::free("E x E"));
        t.matrix("ZALOC", ZALOC, 1, NE, 1, NE);
        rt::term_write(rt::fmt::free("E x p"));
        t.matrix("ZALOC", ZALOC, 1, NE, NE + 1, NRDOF);
        rt::term_write(rt::fmt::free("p x E"));
        t.matrix("ZALOC", ZALOC, NE + 1, NRDOF, 1, NE);
        rt::term_write(rt::fmt::free("LOAD"));
        t.array("ZBLOC", ZBLOC, 1, NE).stop();
    }
}

}  // namespace narvel
