// timestep: the global time step of a CFL condition over the Gauss points of the active
// elements, with the local Courant numbers and streamline weights shown on request;
// cfl_time_step: the same step without traces.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr double kTimestepHuge = 1.0e30;
constexpr double kTimestepHuge32 = static_cast<double>(1.0e30f);  // the per-element start
constexpr int kTimestepSecond = 8000;                              // the second display array

// The element's values of the four components of USOL and its shape-function orders.
struct TimestepElement {
    rt::Arr2<double, kMaxElementDofs, 4> UE;
    rt::Arr1<int, 9> NORD;
    rt::Arr2<double, 2, 9> XNOD;
    int NDOF = 0;
    int NGAUSS = 2;
    int ROW = 0;
};

void timestep_gather(int NEL, rt::fmat<const double> USOL, TimestepElement& e) {
    findno(NEL, e.ROW);
    int p = 1;
    for (int j = 1; j <= 9; ++j) {
        int node = 0, order = 0;
        gutil::decode(celem.nick(j, e.ROW), node, order);
        e.NORD(j) = std::abs(order);
        if (j >= 5 && j <= 8) p = std::max(p, e.NORD(j));
    }
    e.NGAUSS = p + 1;
    nodcor(NEL, e.XNOD.view());
    rt::Arr1<int, 9> LOC;
    for (int k = 1; k <= 4; ++k) solelm(NEL, e.NDOF, LOC.view(), e.UE.view().col(k), USOL.col(k));
}

// The streamline length of the element at a point over the speed along the gradient of the
// state (the weight of the streamline upwinding, times ASUPG), 0 where the state is uniform.
double timestep_taus(const TimestepElement& e, double xi, double eta, rt::fvec<const double> U,
                     rt::fvec<const double> W, double c, double ASUPG) {
    double XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ;
    bjcbian(std::as_const(e.XNOD).view(), xi, eta, XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
    rt::Arr1<double, kMaxElementDofs> PXI, PETA;
    dshap2(std::as_const(e.NORD).view(), xi, eta, PXI.view(), PETA.view());
    double Gx = 0, Gy = 0;
    for (int k = 1; k <= 4; ++k) {
        double gx = 0, gy = 0;
        for (int i = 1; i <= 4; ++i) {
            gx += e.UE(i, k) * (PXI(i) * XIX + PETA(i) * ETAX);
            gy += e.UE(i, k) * (PXI(i) * XIY + PETA(i) * ETAY);
        }
        Gx += U(k) * gx;
        Gy += U(k) * gy;
    }
    const double g = std::hypot(Gx, Gy);
    if (g == 0) return 0;
    Gx /= g;
    Gy /= g;
    double B = ETAY * Gx - ETAX * Gy, A = XIX * Gy - XIY * Gx;
    const double ab = std::hypot(A, B);
    if (ab == 0) return 0;
    A /= ab;
    B /= ab;
    const double W1 = XXI * B + XETA * A, W2 = YXI * B + YETA * A;
    const double H = 2 * std::fabs(Gx * W1 + Gy * W2);
    return ASUPG * H / (std::fabs(W(2) * Gx + W(3) * Gy) + c);
}

// The display loop of the two per-element arrays.
void timestep_display() {
    for (;;) {
        rt::term_write(rt::fmt::free("DISPLAY MAP OF LOCAL CFL,SUPG  ? IWS=0/1/2"));
        int IWS = 0;
        // Its card carries the options of the display (diserr).
        ask_flow("IWS", IWS, plotcards::kDiserrOptions);
        if (IWS == 0) return;
        const auto& w = std::as_const(cwrksp).WRKSP;
        if (IWS == 1) flow_services().diserr(rt::fvec<const double>(w.data(), kTimestepSecond));
        if (IWS == 2) flow_services().diserr(rt::fvec<const double>(w.data() + kTimestepSecond, kTimestepSecond));
    }
}

// The smallest local step over the Gauss points of the active elements, with the traces T
// (the per-element arrays of the display) and TP (the values at every point).
void timestep_scan(double CFL, rt::fmat<const double> USOL, const gutil::Trace& t, const gutil::Trace& tp,
                   double ASUPG, double& DTMAX) {
    DTMAX = kTimestepHuge;
    auto& wk = cwrksp.WRKSP;
    TimestepElement e;
    rt::Arr1<double, kMaxElementDofs> PHI;
    rt::Arr1<double, 4> U, W;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        timestep_gather(NEL, USOL, e);
        const auto& X = e.XNOD;
        const double E1x = X(1, 2) - X(1, 1), E1y = X(2, 2) - X(2, 1);
        const double E2x = X(1, 4) - X(1, 1), E2y = X(2, 4) - X(2, 1);
        const double DL1 = std::hypot(E1x, E1y), DL2 = std::hypot(E2x, E2y);
        const double T1x = E1x / DL1, T1y = E1y / DL1, T2x = E2x / DL2, T2y = E2y / DL2;
        if (t) t.value("NEL", NEL).matrix("UELM", std::as_const(e.UE).view(), 1, e.NDOF, 1, 4).value("DL1", DL1).value("DL2", DL2);
        double DTEL = kTimestepHuge32;
        for (int l = 1; l <= e.NGAUSS; ++l)
            for (int m = 1; m <= e.NGAUSS; ++m) {
                const double xi = cint.XG(m, e.NGAUSS), eta = cint.XG(l, e.NGAUSS);
                shape2(std::as_const(e.NORD).view(), xi, eta, PHI.view());
                soleval1(4, e.NDOF, std::as_const(e.UE).view(), std::as_const(PHI).view(), U.view());
                convert(std::as_const(U).view(), W.view());
                const double c = std::sqrt(cmat.GAMMA * W(4) / W(1));
                const double EIGMAX1 = std::fabs(W(2) * T1x + W(3) * T1y) + c;
                const double EIGMAX2 = std::fabs(W(2) * T2x + W(3) * T2y) + c;
                const double DTLOC = CFL * std::min(DL1 / EIGMAX1, DL2 / EIGMAX2);
                DTMAX = std::min(DTMAX, DTLOC);
                tp.array("CVECT", U.view())
                    .value("EIGMAX1", EIGMAX1)
                    .value("EIGMAX2", EIGMAX2)
                    .value("DTLOC", DTLOC);
                if (!t) continue;
                DTEL = std::min(DTEL, DTLOC);
                wk(kTimestepSecond + e.ROW) =
                    timestep_taus(e, xi, eta, std::as_const(U).view(), std::as_const(W).view(), c, ASUPG);
            }
        if (t) wk(e.ROW) = DTEL;
    }
}

}  // namespace

double cfl_time_step(double CFL, rt::fmat<const double> USOL) {
    const auto off = gutil::Trace::when("TIMESTEP", false);
    double DTMAX = 0;
    timestep_scan(CFL, USOL, off, off, 0, DTMAX);
    return DTMAX;
}

void timestep(double CFL, rt::fmat<const double> USOL, double& DTMAX) {
    const gutil::Trace t(gutil::routine<"timestep">, "TIMESTEP");
    const gutil::Trace tp(gutil::routine<"timeste1">, "TIMESTE1");
    double ASUPG = 0;
    if (t) {
        rt::term_write(rt::fmt::free("TIMESTEP: SET ASUPG=?"));
        ask_flow("ASUPG", ASUPG);
        t.value("CFL", CFL).matrix("USOL", USOL, 1, std::max(cdata.nrdof, 1), 1, 4);
    }
    timestep_scan(CFL, USOL, t, tp, ASUPG, DTMAX);
    t.value("DTMAX", DTMAX);
    if (!t) return;

    rt::term_write(rt::fmt::free("LOCAL CFL-numbers CALCULATED..."));
    auto& wk = cwrksp.WRKSP;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int ROW = 0;
        findno(NEL, ROW);
        wk(ROW) = CFL * DTMAX / wk(ROW);
        wk(kTimestepSecond + ROW) = wk(kTimestepSecond + ROW) / (DTMAX / 2);
    }
    timestep_display();
}

}  // namespace bostra
