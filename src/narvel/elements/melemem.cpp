// melemem: the element matrix and load of the Maxwell problem on one element.
//
// The geometric integrals (curl-curl, E mass, E-grad p coupling) are real: they are summed in
// real work arrays at the quadrature points, the symmetric ones over one triangle of entries,
// and the complex material coefficients, constant on the element, are applied once at the end.
#include <algorithm>
#include <array>
#include <complex>

#include "gutil/dbg.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace integrals_detail;

// Integrates one element by quadrature and assembles its matrix and load. melemem loads the
// element data, clears the sums, chooses the points by element type and passes them to add_point,
// which evaluates shapes, map and source and adds to the sums. Afterwards the material factors
// turn the real sums into the blocks of ZALOC, while the load gathers directly in ZBLOC.
// Everything in between passes through the single melemem_work, so the clearing must come before
// the first point and the scaling after the last.
constexpr std::string_view kMelememRout = "MELEMEM";

// Work space of one element evaluation (fixed size: nothing is allocated per element).
struct MelememWork {
    // D is set once per element. S, M, VSHAPEA, DVSPDX and CURL are overwritten at a point, while
    // CTEMP, ATEMP and BTEMP accumulate over the points.
    ElementData D;
    Shapes S;
    Map M;
    rt::Arr2<double, 2, kMaxElementE> VSHAPEA;
    rt::Arr2<double, 2, kMaxElementP> DVSPDX;
    std::array<double, kMaxElementE> CURL;               // master curls at the point
    rt::Arr2<double, kMaxElementE, kMaxElementE> CTEMP;  // curl-curl integrals (upper triangle)
    rt::Arr2<double, kMaxElementE, kMaxElementE> ATEMP;  // mass integrals (upper triangle)
    rt::Arr2<double, kMaxElementE, kMaxElementP> BTEMP;  // (E_i, grad q_m)
};
// One instance serves all calls, so two evaluations must not overlap or their sums would mix. The
// three integral arrays alone hold 7056 + 7056 + 4116 = 18228 doubles.
MelememWork melemem_work;

// Trace switch WORD of cdbg is on for element NEL (read afresh: the breakpoint loop may change it).
bool traced(int WORD, int NEL) {
    // A switch of 1 traces every element, -12 traces element 12 alone, and 0 traces none, since
    // element numbers are positive.
    const int s = gutil::cdbg.IPRINT(WORD);
    return s == 1 || s == -NEL;
}

void print_int(std::string_view label, int value, int stop) {
    gutil::dbgprint(1, kMelememRout, label, &value, nullptr, 1, 1, 1, 1, 1, stop);
}
void melemem_print_real(std::string_view label, double value, int stop) {
    gutil::dbgprint(2, kMelememRout, label, nullptr, &value, 1, 1, 1, 1, 1, stop);
}
void print_complex(std::string_view label, zc value, int stop) {
    gutil::zbgprint(2, kMelememRout, label, nullptr, &value, 1, 1, 1, 1, 1, stop);
}

// The values of MELEM2 at one point, after the point's own numbers.
void trace_point(int L, const MelememWork& w, rt::fvec<const zc> ZRHS) {
    const Shapes& S = w.S;
    print_int("L", L, 0);
    gutil::dbgprint(2, kMelememRout, "VSHAPG", nullptr, S.VSHAPG.data(), 1, 1, 1, 1, S.NRDOFG, 0);
    gutil::dbgprint(2, kMelememRout, "DVSHAPG", nullptr, S.DVSHAPG.data(), 2, 1, 2, 1, S.NRDOFG, 0);
    gutil::dbgprint(2, kMelememRout, "VSHAPP", nullptr, S.VSHAPP.data(), 1, 1, 1, 1, S.NRDOFP, 0);
    gutil::dbgprint(2, kMelememRout, "DVSHAPP", nullptr, S.DVSHAPP.data(), 2, 1, 2, 1, S.NRDOFP, 0);
    gutil::dbgprint(2, kMelememRout, "VSHAPE", nullptr, S.VSHAPE.data(), 2, 1, 2, 1, S.NRDOFE, 0);
    for (int i = 1; i <= S.NRDOFE; ++i) {
        print_int("I", i, 0);
        // Passes the 2 by 2 block of function i by its first entry, which relies on the first
        // index running fastest in storage.
        gutil::dbgprint(2, kMelememRout, "DVSHAPE", nullptr, &S.DVSHAPE(1, 1, i), 2, 1, 2, 1, 2, 0);
    }
    gutil::dbgprint(2, kMelememRout, "X", nullptr, w.M.X.data(), 1, 1, 1, 1, 2, 0);
    gutil::dbgprint(2, kMelememRout, "DXDXI", nullptr, w.M.DXDXI.data(), 2, 1, 2, 1, 2, 0);
    if (!w.D.triangle) {
        print_int("NRDOFG", S.NRDOFG, 0);
        melemem_print_real("RJAC", w.M.RJAC, 0);
        gutil::dbgprint(2, kMelememRout, "DXIDX", nullptr, w.M.DXIDX.data(), 2, 1, 2, 1, 2, 0);
    }
    gutil::dbgprint(2, kMelememRout, "VSHAPEa", nullptr, w.VSHAPEA.data(), 2, 1, 2, 1, S.NRDOFE, 0);
    // The final 1 is the stop argument; the other prints of the point pass 0, so a stop can come
    // only after the whole group.
    gutil::zbgprint(2, kMelememRout, "ZRHS", nullptr, ZRHS.data(), 1, 1, 1, 1, 2, 1);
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
        // Chain rule with the transposed inverse, the same transformation that covariant applies
        // to the E functions. Under x1 = 2 xi1, x2 = 3 xi2 the master gradient (1, 1) becomes
        // (1/2, 1/3).
        w.DVSPDX(1, m) = d1 * a11 + d2 * a21;
        w.DVSPDX(2, m) = d1 * a12 + d2 * a22;
    }
    covariant(w.S, w.M, w.VSHAPEA);

    std::array<zc, 2> zrhs{};
    const std::array<double, 2> x = {w.M.X[0], w.M.X[1]};
    // For OMEGA up to 1.0e-4 getf returns zeros, so the volume load then stays zero.
    getf(NEL, x, zrhs);
    if (traced(7, NEL)) trace_point(L, w, zrhs);
    // P functions enter the integrals only paired with E functions, so without any E function
    // there is nothing to add. The trace above is still printed.
    if (NE == 0) return;

    // WJ is the physical measure of the point. With W = 0.5 and RJAC = 6, WJ is 3 and WC is 3 / 36
    // = 1/12.
    const double WJ = W * w.M.RJAC;
    const double WC = WJ / (w.M.RJAC * w.M.RJAC);  // the physical curl is the master curl / RJAC
    for (int k = 1; k <= NE; ++k) {
        ZBLOC(k) += (w.VSHAPEA(1, k) * zrhs[0] + w.VSHAPEA(2, k) * zrhs[1]) * WJ;
        // CURL is used only in products of two curls, so its overall sign would not change the
        // matrix.
        w.CURL[static_cast<std::size_t>(k - 1)] = w.S.DVSHAPE(1, 2, k) - w.S.DVSHAPE(2, 1, k);
    }
    for (int j = 1; j <= NE; ++j) {
        // The weight goes into the factor of function j, outside the inner loop, so it enters each
        // product exactly once.
        const double cj = w.CURL[static_cast<std::size_t>(j - 1)] * WC;
        const double e1 = w.VSHAPEA(1, j) * WJ, e2 = w.VSHAPEA(2, j) * WJ;
        // Only entries with i <= j are summed, 3570 instead of 7056 for 84 E functions; melemem
        // mirrors them at the end.
        for (int i = 1; i <= j; ++i) {
            w.CTEMP(i, j) += w.CURL[static_cast<std::size_t>(i - 1)] * cj;
            w.ATEMP(i, j) += w.VSHAPEA(1, i) * e1 + w.VSHAPEA(2, i) * e2;
        }
    }
    for (int m = 1; m <= NP; ++m) {
        // This block pairs two different families and has no symmetry to use, so the full
        // rectangle is summed.
        const double g1 = w.DVSPDX(1, m) * WJ, g2 = w.DVSPDX(2, m) * WJ;
        for (int i = 1; i <= NE; ++i) w.BTEMP(i, m) += w.VSHAPEA(1, i) * g1 + w.VSHAPEA(2, i) * g2;
    }
}

}  // namespace

void melemem(int NEL, int MAXDOF, rt::fmat<zc> ZALOC, rt::fvec<zc> ZBLOC) {
    MelememWork& w = melemem_work;
    ElementData& D = w.D;
    // Ends the run if NRDOF exceeds MAXDOF, before anything is written to the caller's arrays; the
    // loops below rely on that bound.
    element_data(NEL, MAXDOF, kMelememRout, "MELEMEM: ELEMENT", D);
    const int NE = D.NRDOFE, NP = D.NRDOFP, NRDOF = D.NRDOF;

    if (traced(6, NEL)) {
        print_int("NEL", NEL, 0);
        print_int("NREQNS", data_structure2D.NREQNS, 0);
        print_int("MAXDOF", MAXDOF, 0);
        if (gutil::cdbg.IPRINT(6) == 1) {
            gutil::dbgprint(1, kMelememRout, "NORDER", D.NORDER.data(), nullptr, 1, 1, 1, 1, D.triangle ? 4 : 5, 0);
            print_int("NRDOF", NRDOF, 0);
        }
        // For a triangle this is the last print of the group and carries the stop; for a
        // quadrilateral the stop waits until NORDV is printed.
        gutil::dbgprint(2, kMelememRout, "XNOD", nullptr, D.XNOD.data(), 3, 1, 2, 1, D.NRDOFG, D.triangle ? 1 : 0);
    }

    for (int j = 1; j <= NRDOF; ++j) {
        // Columns beyond NRDOF keep what the caller had in them. ZBLOC has to start at zero
        // because add_point adds to it directly.
        for (int i = 1; i <= MAXDOF; ++i) ZALOC(i, j) = 0.0;
        ZBLOC(j) = 0.0;
    }
    // The work arrays still hold the previous element's sums. Clearing the triangle i <= j is
    // enough, as the rest is neither written nor read.
    for (int j = 1; j <= NE; ++j)
        for (int i = 1; i <= j; ++i) w.CTEMP(i, j) = w.ATEMP(i, j) = 0.0;
    for (int m = 1; m <= NP; ++m)
        for (int i = 1; i <= NE; ++i) w.BTEMP(i, m) = 0.0;

    if (D.triangle) {
        // The highest of the four orders decides the rule: orders 2, 3, 2 and middle order 4 look
        // up entry 5 of IRULTRI. The floor of 1 keeps the index at 2 or more.
        const int NMAX = std::max({1, D.NORDER[0], D.NORDER[1], D.NORDER[2], D.NORDER[3]});
        const int rule = cintr.IRULTRI(NMAX + 1);
        for (int l = 1; l <= cintr.NPTRI(rule); ++l) {
            const std::array<double, 2> XI = {cintr.XIGAUSS(2, l, rule), cintr.XIGAUSS(3, l, rule)};
            // The factor 0.5, the area of the unit right triangle, turns the table weight into the
            // master measure that add_point expects.
            add_point(NEL, l, 0.5 * cintr.WAGAUSS(l, rule), XI, ZBLOC);
        }
    } else {
        int NORDH = 0, NORDV = 0;
        // Splits the middle code h*10 + v: 32 gives NORDH = 3 and NORDV = 2.
        decode(D.NORDER[4], NORDH, NORDV);
        if (traced(6, NEL)) {
            print_int("NORDH", NORDH, 0);
            print_int("NORDV", NORDV, 1);
        }
        // Sides 1 and 3 count with the horizontal order, sides 2 and 4 with the vertical one. Side
        // orders 2, 4, 3, 1 with middle code 32 give NINTH = 3 + 2 = 5 and NINTV = 4 + 2 = 6, so
        // 30 points.
        const int NINTH = std::max({1, NORDH, D.NORDER[0], D.NORDER[2]}) + 2;
        const int NINTV = std::max({1, NORDV, D.NORDER[1], D.NORDER[3]}) + 2;
        if (traced(7, NEL)) {
            print_int("NINTH", NINTH, 0);
            print_int("NINTV", NINTV, 0);
        }
        // Numbers the points through both loops for the trace: with NINTV = 6, the point L1 = 2,
        // L2 = 3 is number 9.
        int L = 0;
        for (int L1 = 1; L1 <= NINTH; ++L1) {
            for (int L2 = 1; L2 <= NINTV; ++L2) {
                const std::array<double, 2> XI = {cint.XIGAUS(L1, NINTH), cint.XIGAUS(L2, NINTV)};
                const double WA1 = cint.WAGAUS(L1, NINTH), WA2 = cint.WAGAUS(L2, NINTV);
                if (traced(7, NEL)) {
                    print_int("L1", L1, 0);
                    print_int("L2", L2, 0);
                    gutil::dbgprint(2, kMelememRout, "XI", nullptr, XI.data(), 1, 1, 1, 1, 2, 0);
                    melemem_print_real("WA1", WA1, 0);
                    melemem_print_real("WA2", WA2, 0);
                }
                add_point(NEL, ++L, WA1 * WA2, XI, ZBLOC);
            }
        }
    }

    // The material coefficients, once.
    Material mat;
    material(NEL, kMelememRout, mat);
    const double OMEGA = comega.OMEGA;
    // The factor OMEGA cancels the division by OMEGA in getf. Only E rows are scaled; the P
    // entries of the load remain zero.
    for (int k = 1; k <= NE; ++k) ZBLOC(k) *= -OMEGA;
    for (int j = 1; j <= NE; ++j) {
        for (int i = 1; i <= j; ++i) {
            // The value is mirrored without conjugation, so the matrix is complex symmetric, not
            // Hermitian. On the diagonal both assignments write the same entry.
            const zc a = mat.ZCOEF1 * w.CTEMP(i, j) - mat.ZCOEF2 * w.ATEMP(i, j);
            ZALOC(i, j) = a;
            ZALOC(j, i) = a;
        }
    }
    for (int m = 1; m <= NP; ++m) {
        for (int i = 1; i <= NE; ++i) {
            // The coupling in the E rows and in the P rows is the same integral, so one value
            // fills both blocks. The P by P block is never written and keeps its zeros.
            const zc b = -mat.ZCOUP * w.BTEMP(i, m);
            ZALOC(i, NE + m) = b;
            ZALOC(NE + m, i) = b;
        }
    }

    if (traced(6, NEL)) {
        print_int("NEL", NEL, 0);
        print_complex("ZMU", mat.ZMU, 0);
        print_complex("ZEPS", mat.ZEPS, 0);
        print_complex("ZSIGMA", mat.ZSIGMA, 0);
        print_complex("ZCOEF1", mat.ZCOEF1, 0);
        print_complex("ZCOEF2", mat.ZCOEF2, 0);
        // The prints address blocks from the start of ZALOC, so they need its actual leading
        // dimension, not the element's NRDOF.
        const int ld = static_cast<int>(ZALOC.ld());
        rt::term_write(rt::fmt::free("E x E"));
        gutil::zbgprint(2, kMelememRout, "ZALOC", nullptr, ZALOC.data(), ld, 1, NE, 1, NE, 0);
        rt::term_write(rt::fmt::free("E x p"));
        gutil::zbgprint(2, kMelememRout, "ZALOC", nullptr, ZALOC.data(), ld, 1, NE, NE + 1, NRDOF, 0);
        rt::term_write(rt::fmt::free("p x E"));
        gutil::zbgprint(2, kMelememRout, "ZALOC", nullptr, ZALOC.data(), ld, NE + 1, NRDOF, 1, NE, 0);
        rt::term_write(rt::fmt::free("LOAD"));
        // Only the E entries are shown, as the P entries are zero; this last print carries the
        // stop.
        gutil::zbgprint(2, kMelememRout, "ZBLOC", nullptr, ZBLOC.data(), 1, 1, 1, 1, NE, 1);
    }
}

}  // namespace narvel
