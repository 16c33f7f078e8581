// transfc, correct, vp: the repair of nonphysical vertex states before an adaptation.
#include <cmath>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The margin of the repaired states above the kinetic energy, and the first step of the root
// search (single-precision constants, widened).
constexpr double kTransfcMargin = static_cast<double>(1.001f);
constexpr double kCorrectStep = static_cast<double>(0.1f);
constexpr double kCorrectTolerance = 1e-6;

// Steps of 0.1 before the search widens its steps, and the bounds of the searches: vp runs
// from -infinity at 0+ to +infinity, so a search the right way always ends within them.
constexpr int kCorrectPlainSteps = 100;
constexpr int kCorrectMaxSteps = 2000;
constexpr int kCorrectMaxIterations = 1000;

// The next trial point of the bracket search from X: X + STEP, or half of X where that would
// not be positive.
double correct_next(double X, double STEP) { return X + STEP > 0 ? X + STEP : X / 2; }

// Looks from X0 (where vp is F0) in the direction of STEP for a sign change of vp: XL, FL the
// last point before it, X, FX the first after. False when none was met within the bound.
bool correct_bracket(double X0, double F0, double STEP, double& XL, double& FL, double& X, double& FX) {
    XL = X0;
    FL = F0;
    X = correct_next(XL, STEP);
    FX = vp(X);
    for (int n = 1; FL * FX > 0; ++n) {
        if (n > kCorrectMaxSteps || !std::isfinite(FX)) return false;
        if (n > kCorrectPlainSteps) STEP *= 2;
        XL = X;
        FL = FX;
        X = correct_next(X, STEP);
        FX = vp(X);
    }
    return true;
}

}  // namespace

double vp(double X) { return X - cvp.BIG - cvp.Q * (cvp.Q / X - cvp.SMALL) / (X * X); }

void correct(double RHO, double E, double Q, double& RHON, double& EN) {
    if (RHO * E >= Q && RHO > 0 && E > 0) {
        RHON = RHO;
        EN = E;
        return;
    }
    if (!(Q > 0)) {  // no curve with both values positive: the state stays as it is
        RHON = RHO;
        EN = E;
        return;
    }
    if (RHO == E) {
        RHON = EN = std::sqrt(Q);
        return;
    }
    const bool rho_big = RHO > E;
    cvp.Q = Q;
    cvp.BIG = rho_big ? RHO : E;
    cvp.SMALL = rho_big ? E : RHO;

    const double X0 = std::sqrt(Q);
    const double F0 = vp(X0);
    const double F1 = vp(X0 + kCorrectStep);
    double step = kCorrectStep;
    if (F0 < 0)
        step = F1 > F0 ? kCorrectStep : -kCorrectStep;
    else
        step = F1 > F0 ? -kCorrectStep : kCorrectStep;
    double XL = 0, FL = 0, X = 0, FX = 0;
    if (!correct_bracket(X0, F0, step, XL, FL, X, FX)) {
        // The way that surely meets the root: towards 0 where vp is positive, outwards where it
        // is negative.
        correct_bracket(X0, F0, F0 > 0 ? -kCorrectStep : kCorrectStep, XL, FL, X, FX);
    }
    double FM = FX;
    for (int n = 0; n < kCorrectMaxIterations && FX != FL; ++n) {
        const double XM = X - FX * (X - XL) / (FX - FL);
        FM = vp(XM);
        if (FM * FL > 0) {
            XL = XM;
            FL = FM;
        } else {
            X = XM;
            FX = FM;
        }
        if (!(std::fabs(FM) > kCorrectTolerance)) break;
    }
    const double R = FX != FL ? X - FX * (X - XL) / (FX - FL) : X;
    if (rho_big) {
        RHON = R;
        EN = Q / R;
    } else {
        EN = R;
        RHON = Q / R;
    }
}

void transfc(rt::fmat<double> U) {
    struct Unmark {
        ~Unmark() { unmark_nodes(); }
    } unmark;
    const double GM1 = cmat1.W(2);
    int visited = 0, repaired = 0;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 4; ++j) {
            int NOD = 0, NORD = 0;
            gutil::decode(celem.nick(j, NROW), NOD, NORD);
            if (NOD <= 0 || cnode.NADRES(NOD) < 0) continue;
            for (int L = cnode.NADRES(NOD); L != 0; L = cnu.NU(L)) {
                ++visited;
                const double rho = U(L, 1), m = U(L, 2), n = U(L, 3), e = U(L, 4);
                const double p = GM1 * (e - 0.5 * (m * m + n * n) / rho);
                if (p > 0 && rho >= 0 && e >= 0) continue;
                rt::term_write(rt::fmt::free("TRANSFC - NEL,NOD=", NEL, NOD));
                const double Q = 0.5 * (m * m + n * n) * kTransfcMargin;
                double RHON = 0, EN = 0;
                correct(rho, e, Q, RHON, EN);
                U(L, 1) = RHON;
                U(L, 4) = EN;
                rt::term_write(rt::fmt::free("TRANSFC:", rho, e));
                rt::term_write(rt::fmt::free("TRANSFC:", RHON, EN));
                ++repaired;
            }
            cnode.NADRES(NOD) = -cnode.NADRES(NOD);
        }
    }
    if (repaired > 0)
        rt::term_write(rt::fmt::free("TRANSFC ACTIVATED:", static_cast<float>(repaired) / static_cast<float>(visited)));
}

}  // namespace bostra
