// gmres: restart cycles of GMRES(MVECT) on the operator u -> u - M u, the Arnoldi process by
// classical Gram-Schmidt, the least-squares problem by its normal equations.
//
// The convergence test of a step is the least-squares residual of that step, which Givens
// rotations of the Hessenberg columns give as they come; it is the residual of the iterate the
// step would make, measured in the state's own units, so it is compared with EPS times the
// first residual. An Arnoldi breakdown (the new vector vanishes against the operator applied to
// the last one) means the Krylov space is invariant: the update of the vectors so far solves.
#include <cfloat>
#include <cmath>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A new Arnoldi vector this small against the operator's image of the last one is round-off.
constexpr double kGmresBreakdown = 16 * DBL_EPSILON;
// The smallest reduction per Krylov step that is worth another cycle (a single-precision
// constant of the method).
constexpr double kGmresSlowRate = static_cast<double>(0.99f);

struct GmresState {
    rt::Arr2<double, kGmresMaxVect + 1, kGmresMaxVect> H;     // Hessenberg matrix
    rt::Arr1<double, kGmresMaxVect * kGmresMaxVect> A;        // normal matrix, packed by columns
    rt::Arr1<double, kGmresMaxVect> F, Y;
    rt::Arr1<int, kGmresMaxVect> IP, IPW;
    rt::Arr1<double, kGmresMaxVect> CS, SN;                   // Givens rotations of the columns
    rt::Arr1<double, kGmresMaxVect + 1> G;                    // rotated right-hand side
};

}  // namespace

void gmres(rt::fmat<double> U, rt::fvec<double> W, int ICOLV, int MVECT, const GmresSweep& SWEEP, int MAXIT,
           double EPS, int IPRINT, double& ERROR, double& RATE, int& ICONV, int& ITER, int& NWRITE) {
    namespace fmt = rt::fmt;
    rt::term_write(fmt::free("ENTERING GMRES..."));
    ICONV = 0;
    ITER = 0;
    NWRITE = 0;
    if (MVECT > kGmresMaxVect) rt::fail_run(fmt::free("GMRES: TOO LARGE MVECT - STOP"));
    const int NREQNS = ceqsys.NREQNS;
    if (MVECT < 1 || static_cast<long>(MVECT + 1) * ICOLV * NREQNS > W.size())
        rt::fail_run(fmt::free("GMRES: NO SPACE FOR", MVECT, "KRYLOV VECTORS OF", ICOLV, "LOCATIONS - STOP"));
    auto V = [&](int k) {
        return rt::fmat<double>(W.data() + static_cast<long>(k - 1) * ICOLV * NREQNS, ICOLV, NREQNS);
    };

    const gutil::Trace t(gutil::routine<"gmres">, "GMRES");
    const int LSHOW = t.on() ? gmres_last_location() : 0;  // rows the trace shows
    auto show = [&](rt::fmat<const double> X, std::string_view name, const auto&... heading) {
        t.say(heading...);
        t.matrix(name, X, 1, LSHOW, 1, NREQNS);
    };

    // The locations of the solve, found once.
    const LocationRuns R = location_runs();
    GmresState s;
    double BETA0 = 0, BETAPREV = 0;
    int NWLATER = 0;  // later applications spill nothing
    for (;;) {
        ITER += 1;
        s.H = {};
        // Residual of the iterate: BJ(U) - U.
        SWEEP(U, V(1), ITER == 1 ? 1 : 0, 1, ITER == 1 ? NWRITE : NWLATER);
        show(V(1), "V1", "AFTER FIRST JACOBI:");
        saxpyds(R, V(1), U, 1, -1);
        show(V(1), "V1", "AFTER FIRST SAXPY:");
        double SQ = 0;
        snrm2ds(R, V(1), SQ);
        const double BETA = std::sqrt(SQ);
        if (ITER == 1) {
            BETA0 = BETA;
            RATE = 0;
        } else {
            RATE = std::pow(BETA / BETAPREV, static_cast<double>(1.0f / static_cast<float>(MVECT)));
        }
        if (IPRINT == 1) rt::term_write(fmt::free("ITER,BETA,RATE = ", ITER, BETA, RATE));
        // A start at the fixed point (BETA 0) needs nothing more either.
        if (BETA == 0 || EPS * BETA0 > BETA) {
            rt::term_write(fmt::free("LUCKY CRASH !!!"));
            ERROR = BETA;
            ICONV = 1;
            return;
        }
        smultds(R, V(1), 1 / BETA);
        show(V(1), "V1", "AFTER NORMALIZING:");

        int m = MVECT;
        s.G = {};
        s.G(1) = BETA;
        for (int j = 1; j <= MVECT; ++j) {
            const rt::fmat<double> Vj = V(j), Vn = V(j + 1);
            SWEEP(Vj, Vn, 0, 0, NWLATER);
            show(Vn, "V", "AFTER  JACOBI: J = ", j);
            saxpyds(R, Vn, Vj, -1, 1);
            show(Vn, "V", "AFTER SAXPY:");
            double WSQ = 0;
            snrm2ds(R, Vn, WSQ);
            const double WNORM = std::sqrt(WSQ);
            for (int i = 1; i <= j; ++i) sdotds(R, Vn, V(i), s.H(i, j));
            for (int i = 1; i <= j; ++i) saxpyds(R, Vn, V(i), 1, -s.H(i, j));
            if (t.on()) {
                t.say("AFTER ORHOGONALIZING:");
                t.matrix("V", rt::fmat<const double>(Vn), 1, LSHOW, 1, NREQNS);
                for (int i = 1; i <= j; ++i) {
                    double DOT = 0;
                    sdotds(R, Vn, V(i), DOT);
                    rt::term_write(fmt::free("I,DOT=", i, DOT));
                }
            }
            snrm2ds(R, Vn, SQ);
            s.H(j + 1, j) = std::sqrt(SQ);

            // The least-squares residual after this step: rotate column j like the earlier
            // ones, then annihilate its subdiagonal entry.
            rt::Arr1<double, kGmresMaxVect + 1> c;
            for (int i = 1; i <= j + 1; ++i) c(i) = s.H(i, j);
            for (int i = 1; i < j; ++i) {
                const double x = c(i), y = c(i + 1);
                c(i) = s.CS(i) * x + s.SN(i) * y;
                c(i + 1) = -s.SN(i) * x + s.CS(i) * y;
            }
            const double a = c(j), b = c(j + 1);
            const double r = std::hypot(a, b);
            s.CS(j) = r > 0 ? a / r : 1;
            s.SN(j) = r > 0 ? b / r : 0;
            s.G(j + 1) = -s.SN(j) * s.G(j);
            s.G(j) = s.CS(j) * s.G(j);
            const double LSRES = std::fabs(s.G(j + 1));
            ERROR = LSRES;

            if (s.H(j + 1, j) <= kGmresBreakdown * WNORM) {
                rt::term_write(fmt::free("LUCKY CRASH !!!"));
                ICONV = 1;
                m = j;
                break;
            }
            if (LSRES <= EPS * BETA0) {
                m = j;
                break;
            }
            smultds(R, Vn, 1 / s.H(j + 1, j));
        }

        // Least squares by the normal equations: (H^T H) Y = BETA H^T e1.
        const rt::fmat<double> A(s.A.data(), m, m);
        for (int k = 1; k <= m; ++k) {
            for (int i = 1; i <= m; ++i) {
                double sum = 0;
                for (int l = 1; l <= m + 1; ++l) sum += s.H(l, k) * s.H(l, i);
                A(k, i) = sum;
            }
            s.F(k) = BETA * s.H(1, k);
        }
        t.matrix("H", rt::fmat<const double>(s.H.data(), kGmresMaxVect + 1, kGmresMaxVect), 1, m + 1, 1, m);
        t.matrix("A", rt::fmat<const double>(A), 1, m, 1, m);
        t.array("F", s.F, 1, m);
        int ISIGN = 0, IERR = 0;
        double DLOG = 0;
        usol(A, rt::fmat<const double>(s.F.data(), m, 1), rt::fmat<double>(s.Y.data(), m, 1), s.IP, s.IPW, m, 1, ISIGN,
             DLOG, 1, 1, IERR);
        t.array("Y", s.Y, 1, m);
        for (int k = 1; k <= m; ++k) saxpyds(R, U, V(k), 1, s.Y(k));
        show(U, "U", "FINAL:");
        BETAPREV = BETA;
        if (ICONV == 1 || ERROR <= EPS * BETA0) {
            ICONV = 1;
            return;
        }
        if (!(RATE < kGmresSlowRate && ITER < MAXIT)) return;
    }
}

}  // namespace bostra
