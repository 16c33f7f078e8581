// bcelemem: the side integrals of the Maxwell problem by boundary flag, and the material
// pass that marks the interfaces where the material changes (first call of a run).
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "gutil/dbg.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using namespace integrals_detail;

constexpr std::string_view kBcelememRout = "BCELEMEM";
constexpr double kBcelememPi = 3.141592653589793;
// The square of kBcelememPi, and the two must agree: the port mode cos(pi y) exp(-i beta x) used
// below has beta squared = k squared - pi squared.
constexpr double kBcelememPi2 = 9.869604401089358;
// The jump of ZMU and ZEPS that makes an interface: 1.0e-5 in single precision.
constexpr double kJump = 9.999999747378752e-06;
// Most points of a side rule: a side of the largest order.
constexpr int kMaxSidePoints = kMaxOrderTriangle + 1;

// Scratch storage with static lifetime, shared by bcelemem and material_pass, so neither can run
// twice at the same time. Each element overwrites the arrays only as far as its own counts reach;
// entries beyond them are left from earlier elements.
struct BcelememWork {
    ElementData D;
    Shapes S;
    Map M;
    rt::Arr1<int, 4> IBC;
    // Column l of XILOC and entry l of WLOC belong to the same Gauss point of the side being
    // integrated; both are refilled for each side.
    rt::Arr2<double, 2, kMaxSidePoints> XILOC;
    rt::Arr1<double, kMaxSidePoints> WLOC;
    // The E functions after covariant() has taken them to physical coordinates: row 1 is the x
    // component, row 2 the y component.
    rt::Arr2<double, 2, kMaxElementE> VSHAPEA;
    rt::Arr2<double, 2, kMaxElementP> DVSHAPPC;
    std::array<double, kMaxElementE> EY, ET;
    std::array<double, kMaxElementP> DQ;
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
};
BcelememWork bcelemem_work;

// Passes a single number to dbgprint as a 1 by 1 array: kind 1 takes the integer pointer, kind 2
// the real one, and the other pointer stays null.
void bcelemem_print_int(std::string_view label, int value, int stop) {
    gutil::dbgprint(1, kBcelememRout, label, &value, nullptr, 1, 1, 1, 1, 1, stop);
}
void bcelemem_print_real(std::string_view label, double value, int stop) {
    gutil::dbgprint(2, kBcelememRout, label, nullptr, &value, 1, 1, 1, 1, 1, stop);
}

// The side digits of BCOND: three for a triangle, four for a quadrilateral.
int split_flags(bool triangle, int BCOND, rt::Arr1<int, 4>& IBC) {
    // Clearing first matters for triangles: only three entries are set below, and the fourth would
    // otherwise keep the flag of an earlier quadrilateral.
    IBC.fill(0);
    if (triangle) {
        decod3(BCOND, IBC(1), IBC(2), IBC(3));
        return 3;
    }
    decod4(BCOND, IBC(1), IBC(2), IBC(3), IBC(4));
    return 4;
}

// Material pass: every interior flag-0 side of an active element across which ZMU or ZEPS
// changes becomes a flag-8 side. The count n takes each new flag twice and each flag-8 side
// once more; it is halved once when a flag was set, and the message shows half of it.
void material_pass() {
    BcelememWork& w = bcelemem_work;
    // Marks the pass as done, so later calls of bcelemem skip it for as long as IENTER stays
    // nonzero.
    cbcelem.IENTER = 1;
    int n = 0;
    bool newflag = false;
    auto& ds = data_structure2D;
    int nel = 0;
    for (int k = 1; k <= ds.NRELES; ++k) {
        // nel is both input and output: starting from 0, each call replaces it by the next active
        // element, which is why it must not be changed inside the loop.
        nelcon(nel, nel);
        neigbr(nel, w.NEIG.view(), w.NNSIDE.view());
        zc zmu, zeps, zsigma;
        getmat(nel, zmu, zeps, zsigma);
        Element& e = ds.ELEMS(nel);
        const int nsides = split_flags(e.type == "trian", e.bcond, w.IBC);
        for (int s = 1; s <= nsides; ++s) {
            if (w.IBC(s) != 0) continue;
            // A flag-0 side on the boundary has no element across: it keeps its flag.
            const int f = std::abs(w.NEIG(1, s));
            if (f == 0) continue;
            zc fmu, feps, fsigma;
            getmat(f, fmu, feps, fsigma);
            // The two jumps are added before the comparison, so small changes of both can make an
            // interface together. ZSIGMA is fetched but does not count.
            if (std::abs(zmu - fmu) + std::abs(zeps - feps) > kJump) {
                w.IBC(s) = 8;
                ++n;
                newflag = true;
            }
        }
        // Packs the flags back into one number with side 1 as the units digit: flags 2, 0, 8, 0 of
        // sides 1 to 4 give 802. The loop runs downwards for this reason, and flags other than 0
        // come through unchanged.
        int bcond = 0;
        for (int s = nsides; s >= 1; --s) {
            if (w.IBC(s) == 8) ++n;
            bcond = 10 * bcond + w.IBC(s);
        }
        e.bcond = bcond;
    }
    // Example: one new interface between two elements is flagged from both sides, each adding 2,
    // so n = 4; halved here it is 2, and the message shows 1 edge. When both flags were there
    // already, n = 2 without this halving and the message is again 1.
    if (newflag) n /= 2;
    rt::term_write(rt::fmt::free("BCELEM: ", n / 2, " edges with jump of material constant(s)"));
}

// The master point of side IEDGE at parameter t, and T = dx/dt there.
void side_point(bool triangle, int IEDGE, double t, double& xi1, double& xi2) {
    // The sides are run through in a closed circuit, each starting where the one before ends. At t
    // = 0.25, side 2 of a triangle gives (0.75, 0.25) and side 3 of a quadrilateral (0.75, 1).
    if (triangle) {
        switch (IEDGE) {
            case 1: xi1 = t, xi2 = 0.0; return;
            case 2: xi1 = 1.0 - t, xi2 = t; return;
            default: xi1 = 0.0, xi2 = 1.0 - t; return;
        }
    }
    switch (IEDGE) {
        case 1: xi1 = t, xi2 = 0.0; return;
        case 2: xi1 = 1.0, xi2 = t; return;
        case 3: xi1 = 1.0 - t, xi2 = 1.0; return;
        default: xi1 = 0.0, xi2 = 1.0 - t; return;
    }
}

// The derivative of the physical point along side_point's path, by the chain rule. Side 2 of a
// triangle has xi = (1 - t, t), hence dx/dt = dx/dxi2 - dx/dxi1. A change of direction in
// side_point must be repeated here, or normals and signs turn over.
std::array<double, 2> side_tangent(bool triangle, int IEDGE, const Map& M) {
    const double a1 = M.DXDXI(1, 1), a2 = M.DXDXI(2, 1);  // dx/dxi1
    const double b1 = M.DXDXI(1, 2), b2 = M.DXDXI(2, 2);  // dx/dxi2
    if (triangle) {
        switch (IEDGE) {
            case 1: return {a1, a2};
            case 2: return {b1 - a1, b2 - a2};
            default: return {-b1, -b2};
        }
    }
    switch (IEDGE) {
        case 1: return {a1, a2};
        case 2: return {b1, b2};
        case 3: return {-a1, -a2};
        default: return {-b1, -b2};
    }
}

// Prints what was computed at one Gauss point, after covariant() has filled VSHAPEA. Only the last
// print passes 1 as its stop argument.
void trace_point(int L, const BcelememWork& w, double RJAC, double TX, double TY, const std::array<double, 2>& RN) {
    const Shapes& S = w.S;
    bcelemem_print_int("L", L, 0);
    gutil::dbgprint(2, kBcelememRout, "VSHAPG", nullptr, S.VSHAPG.data(), 1, 1, 1, 1, S.NRDOFG, 0);
    gutil::dbgprint(2, kBcelememRout, "DVSHAPG", nullptr, S.DVSHAPG.data(), 2, 1, 2, 1, S.NRDOFG, 0);
    gutil::dbgprint(2, kBcelememRout, "VSHAPP", nullptr, S.VSHAPP.data(), 1, 1, 1, 1, S.NRDOFP, 0);
    gutil::dbgprint(2, kBcelememRout, "DVSHAPP", nullptr, S.DVSHAPP.data(), 2, 1, 2, 1, S.NRDOFP, 0);
    gutil::dbgprint(2, kBcelememRout, "VSHAPE", nullptr, S.VSHAPE.data(), 2, 1, 2, 1, S.NRDOFE, 0);
    for (int i = 1; i <= S.NRDOFE; ++i) {
        bcelemem_print_int("I", i, 0);
        gutil::dbgprint(2, kBcelememRout, "DVSHAPE", nullptr, &S.DVSHAPE(1, 1, i), 2, 1, 2, 1, 2, 0);
    }
    gutil::dbgprint(2, kBcelememRout, "X", nullptr, w.M.X.data(), 1, 1, 1, 1, 2, 0);
    gutil::dbgprint(2, kBcelememRout, "DXDXI", nullptr, w.M.DXDXI.data(), 2, 1, 2, 1, 2, 0);
    bcelemem_print_real("RJAC", RJAC, 0);
    bcelemem_print_real("TX", TX, 0);
    bcelemem_print_real("TY", TY, 0);
    gutil::dbgprint(2, kBcelememRout, "RN", nullptr, RN.data(), 1, 1, 1, 1, 2, 0);
    gutil::dbgprint(2, kBcelememRout, "VSHAPEA", nullptr, w.VSHAPEA.data(), 2, 1, 2, 1, S.NRDOFE, 1);
}

}  // namespace

// Adds the side integrals of element NEL to ZALOC and ZBLOC, which must hold valid values on entry
// because nothing is cleared here. Rows and columns 1..NE belong to the E functions, NE + 1..NE +
// NP to the P functions. For each flagged side it builds a Gauss rule, maps every point to the
// physical element, and adds either a load (flags 2 and 8) or the port terms (4 and 5).
void bcelemem(int NEL, int MAXDOF, rt::fmat<zc> ZALOC, rt::fvec<zc> ZBLOC) {
    BcelememWork& w = bcelemem_work;
    ElementData& D = w.D;
    element_data(NEL, MAXDOF, kBcelememRout, "BCELEMEM: ELEMENT", D);
    // Must come before the flags are split: the pass covers the whole mesh, may change this
    // element's bcond and uses w.IBC for its own work.
    if (cbcelem.IENTER == 0) material_pass();
    const int nsides = split_flags(D.triangle, data_structure2D.ELEMS(NEL).bcond, w.IBC);
    const int NE = D.NRDOFE, NP = D.NRDOFP, NRDOF = D.NRDOF;

    // The switches are read through functions at each use, so a value changed during a trace stop
    // takes effect at once.
    auto sw1 = [] { return gutil::cdbg.IPRINT(8); };
    auto sw2 = [] { return gutil::cdbg.IPRINT(9); };
    if (sw1() == 1 || sw1() == -NEL) {
        const bool all = sw1() == 1;
        bcelemem_print_int("NREQNS", data_structure2D.NREQNS, all ? 0 : 1);
        if (all) {
            gutil::dbgprint(1, kBcelememRout, "NORDER", D.NORDER.data(), nullptr, 1, 1, 1, 1, D.triangle ? 4 : 5, 0);
            bcelemem_print_int("NRDOFG", D.NRDOFG, 0);
            bcelemem_print_int("NRDOFP", NP, 0);
            bcelemem_print_int("NRDOFE", NE, 0);
            bcelemem_print_int("NRDOF", NRDOF, 0);
            gutil::dbgprint(2, kBcelememRout, "XNOD", nullptr, D.XNOD.data(), 3, 1, 2, 1, D.NRDOFG, 0);
            gutil::dbgprint(1, kBcelememRout, "IBC", w.IBC.data(), nullptr, 1, 1, 1, 1, nsides, 1);
        }
    }

    const double OMEGA = comega.OMEGA;
    Material mat;
    bool have_material = false;
    for (int IEDGE = 1; IEDGE <= nsides; ++IEDGE) {
        const int flag = w.IBC(IEDGE);
        // Sides with any other flag, 0 among them, add nothing.
        if (flag != 2 && flag != 3 && flag != 4 && flag != 5 && flag != 8) continue;

        // The side rule: order + 1 Gauss points, one for a side without order.
        const int NINT = std::max(D.NORDER[static_cast<std::size_t>(IEDGE - 1)], 0) + 1;
        // A side of order 3 gets 4 points; a negative order counts as 0 and gets 1.
        for (int l = 1; l <= NINT; ++l) {
            w.WLOC(l) = cint.WAGAUS(l, NINT);
            side_point(D.triangle, IEDGE, cint.XIGAUS(l, NINT), w.XILOC(1, l), w.XILOC(2, l));
        }
        if (sw1() == 1) {
            bcelemem_print_int("IEDGE", IEDGE, 0);
            bcelemem_print_int("IBC", flag, 0);
            bcelemem_print_int("NINT", NINT, 0);
            gutil::dbgprint(2, kBcelememRout, "WLOC", nullptr, w.WLOC.data(), 1, 1, 1, 1, NINT, 0);
            gutil::dbgprint(2, kBcelememRout, "XILOC", nullptr, w.XILOC.data(), 2, 1, 2, 1, NINT, 1);
        }

        for (int l = 1; l <= NINT; ++l) {
            if (flag == 3) rt::fail_run(rt::fmt::free("bcelemEM: not completed"));
            evaluate(D, {w.XILOC(1, l), w.XILOC(2, l)}, w.S);
            map_at(NEL, kBcelememRout, D, w.S, w.M);
            const auto T = side_tangent(D.triangle, IEDGE, w.M);
            // RJAC is the length of dx/dt and scales the weights. RN is the tangent turned
            // clockwise by a right angle, RT the unit tangent again: T = (2, 0) gives RJAC = 2, RN
            // = (0, -1), RT = (1, 0).
            const double RJAC = std::hypot(T[0], T[1]);
            const std::array<double, 2> RN = {T[1] / RJAC, -T[0] / RJAC};
            const std::array<double, 2> RT = {-RN[1], RN[0]};
            const double TX = RT[0], TY = RT[1];
            covariant(w.S, w.M, w.VSHAPEA);
            if (sw2() == 1) trace_point(l, w, RJAC, TX, TY, RN);

            zc ZET, ZDETDS, ZCURL, ZEN;
            exactem(rt::fvec<const double>(w.M.X.data(), 2), RT, ZET, ZDETDS, ZCURL, ZEN);
            // The material is fetched once per call, at the first point that needs it; an element
            // without flagged sides never asks for it.
            if (!have_material) {
                material(NEL, kBcelememRout, mat);
                have_material = true;
            }
            const double wt = RJAC * w.WLOC(l);
            const int NET = w.S.NRDOFET;

            // These sides change the load only. The curl value from exactem is tested with the
            // tangential component of the first NET E functions, the normal value ZEN with the P
            // functions, and the continue keeps them out of the port terms.
            if (flag == 2 || flag == 8) {
                const zc fe = mat.ZCOEF1 * ZCURL * wt;
                for (int j = 1; j <= NET; ++j) ZBLOC(j) += fe * (w.VSHAPEA(1, j) * TX + w.VSHAPEA(2, j) * TY);
                const zc fp = mat.ZCOUP * ZEN * wt;
                for (int m = 1; m <= NP; ++m) ZBLOC(NE + m) -= fp * w.S.VSHAPP(m);
                if (cbcelem.IROUT8 != 100) {
                    rt::term_write(rt::fmt::free("BCELEM: second eqn scaled !!!"));
                    cbcelem.IROUT8 = 100;
                }
                continue;
            }

            // Waveguide ports (4: incoming mode, 5: outgoing): the y components of the E
            // functions, the tangential derivatives of the P functions. The P rows carry the
            // factor 1/OMEGA^2 of every P row.
            const double k = cwavenum.WAVENUM;
            // Written as a negated comparison so that a NaN wave number ends the run too. For k =
            // 4, beta = sqrt(16 - 9.8696) = 2.476 and K = 6.462 i.
            if (!(k * k - kBcelememPi2 > 0.0))
                rt::fail_run(rt::fmt::free(kBcelememRout, ": ELEMENT", NEL, ", SIDE", IEDGE, ": A PORT SIDE NEEDS A WAVE NUMBER ABOVE PI, WAVENUM =", k));
            const double beta = std::sqrt(k * k - kBcelememPi2);
            const zc K = zc(0.0, k * k / beta);
            const double a11 = w.M.DXIDX(1, 1), a12 = w.M.DXIDX(1, 2), a21 = w.M.DXIDX(2, 1), a22 = w.M.DXIDX(2, 2);
            // DQ is the derivative of each P function along RT, since RT = (-RN[1], RN[0]).
            for (int m = 1; m <= NP; ++m) {
                const double d1 = w.S.DVSHAPP(1, m), d2 = w.S.DVSHAPP(2, m);
                w.DVSHAPPC(1, m) = a11 * d1 + a21 * d2;
                w.DVSHAPPC(2, m) = a12 * d1 + a22 * d2;
                w.DQ[static_cast<std::size_t>(m - 1)] = w.DVSHAPPC(2, m) * RN[0] - w.DVSHAPPC(1, m) * RN[1];
            }
            for (int j = 1; j <= NE; ++j) w.EY[static_cast<std::size_t>(j - 1)] = w.VSHAPEA(2, j);
            const zc kc = K * mat.ZCOEF1 * wt;
            const zc kp = kc / (OMEGA * OMEGA);
            for (int j = 1; j <= NE; ++j) {
                const zc ej = kc * w.EY[static_cast<std::size_t>(j - 1)];
                for (int i = 1; i <= NE; ++i) ZALOC(i, j) += ej * w.EY[static_cast<std::size_t>(i - 1)];
            }
            // On a flag-4 side with RN = (-1, 0), RT points down the y axis and the factor -1
            // turns DQ into the y derivative; on a flag-5 side with RN = (1, 0) it already is.
            // This matches EY, which is the y component and not the tangential one.
            const double sign = flag == 4 ? -1.0 : 1.0;
            for (int j = 1; j <= NET; ++j) {
                const zc ej = sign * kp * w.EY[static_cast<std::size_t>(j - 1)];
                for (int m = 1; m <= NP; ++m) ZALOC(NE + m, j) += ej * w.DQ[static_cast<std::size_t>(m - 1)];
            }
            // Only the incoming port has a load: twice the mode's value g at the point, with the
            // same factors kc and kp as the matrix terms.
            if (flag == 4) {
                const double x = w.M.X[0], y = w.M.X[1];
                const zc g = std::cos(kBcelememPi * y) * std::exp(zc(0.0, -beta * x));
                for (int j = 1; j <= NE; ++j) ZBLOC(j) += 2.0 * kc * g * w.EY[static_cast<std::size_t>(j - 1)];
                for (int m = 1; m <= NP; ++m) ZBLOC(NE + m) -= 2.0 * kp * g * w.DQ[static_cast<std::size_t>(m - 1)];
            }
        }
    }

    // Printed once, after all sides. ld is the leading dimension of ZALOC, which may exceed NRDOF
    // and is needed to step from column to column.
    if (sw1() == 1) {
        const int ld = static_cast<int>(ZALOC.ld());
        rt::term_write(rt::fmt::free("E x E"));
        gutil::zbgprint(2, kBcelememRout, "ZALOC", nullptr, ZALOC.data(), ld, 1, NE, 1, NE, 0);
        rt::term_write(rt::fmt::free("E x p"));
        gutil::zbgprint(2, kBcelememRout, "ZALOC", nullptr, ZALOC.data(), ld, 1, NE, NE + 1, NRDOF, 0);
        rt::term_write(rt::fmt::free("LOAD"));
        gutil::zbgprint(2, kBcelememRout, "ZBLOC", nullptr, ZBLOC.data(), 1, 1, 1, 1, NE, 1);
    }
}

}  // namespace narvel
