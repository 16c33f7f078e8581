// exactem: the problem menu and the exact fields of the benchmark problems.
#include <array>
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

constexpr zc kC(1.0, 0.5);
constexpr zc kI(0.0, 1.0);
constexpr double kExactemPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;
constexpr double kPi3 = 31.006276680299816;
// The screen of the diffraction problem: |y| < 1e-6 and kScreenLeft < x < 1e-6, the left
// bound being -0.999999 in single precision.
constexpr double kScreenLeft = -0.9999989867210388;
constexpr double kScreenEps = 1e-6;

// A field with its first and pure second derivatives.
struct Field {
    zc E1, E2;
    zc E1x, E2x, E1y, E2y;
    zc E1xx, E2xx, E1yy, E2yy;
};

// The fields of problems 5 to 9 at (x, y).
Field manufactured(int IPROB, double x, double y) {
    Field f;
    switch (IPROB) {
        case 5:
            f.E1 = kC * x;
            f.E2 = -kC * y;
            f.E1x = kC;
            f.E2y = -kC;
            break;
        case 6:
            f.E1 = 1.0;
            break;
        case 7: {
            const double sx = std::sin(kExactemPi * x), cx = std::cos(kExactemPi * x);
            const double sy = std::sin(kExactemPi * y), cy = std::cos(kExactemPi * y);
            f.E1 = kExactemPi * cx * sy;
            f.E2 = -kExactemPi * sx * cy;
            f.E1x = -kPi2 * sx * sy;
            f.E2x = -kPi2 * cx * cy;
            f.E1y = kPi2 * cx * cy;
            f.E2y = kPi2 * sx * sy;
            f.E1xx = -kPi3 * cx * sy;
            f.E2xx = kPi3 * sx * cy;
            f.E1yy = -kPi3 * cx * sy;
            f.E2yy = kPi3 * sx * cy;
            break;
        }
        case 8:
            f.E1 = kC * (x * x + y * y);
            f.E2 = kC * (-2.0 * x * y);
            f.E1x = kC * (2.0 * x);
            f.E2x = kC * (-2.0 * y);
            f.E1y = kC * (2.0 * y);
            f.E2y = kC * (-2.0 * x);
            f.E1xx = kC * 2.0;
            f.E1yy = kC * 2.0;
            break;
        case 9: {
            // q = 4/3 exactly, so that the stored derivatives are those of the field and its
            // divergence vanishes.
            constexpr double q = 4.0 / 3.0;
            const double u = x + 2.0, v = y + 2.0, r2 = u * u + v * v;
            f.E1 = r2 * r2;
            f.E2 = -(4.0 * u * u + q * v * v) * u * v;
            f.E1x = 4.0 * u * r2;
            f.E2x = -(12.0 * u * u + q * v * v) * v;
            f.E1y = 4.0 * v * r2;
            f.E2y = -4.0 * u * r2;
            f.E1xx = 12.0 * u * u + 4.0 * v * v;
            f.E2xx = -24.0 * u * v;
            f.E1yy = 4.0 * u * u + 12.0 * v * v;
            f.E2yy = -8.0 * u * v;
            break;
        }
        default:
            break;
    }
    return f;
}

// The menu, shown once per run, and the problem number, asked until it names a problem.
void choose_problem() {
    cexactem.IROUT1 = 100;
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("S E L E C T   P R O B L E M:"));
    rt::term_write(rt::fmt::free("        bench     1"));
    rt::term_write(rt::fmt::free("        benchq    1"));
    rt::term_write(rt::fmt::free("        guide     2"));
    rt::term_write(rt::fmt::free("        guide0    2"));
    rt::term_write(rt::fmt::free("      diffraction 3"));
    rt::term_write(rt::fmt::free("  dipole,cyl,cylq 4"));
    for (;;) {
        int answer = 0;
        ask_terminal("the problem number", answer);
        if (answer >= 1 && answer <= 9) {
            cexactem.IPROB = answer;
            return;
        }
        rt::term_write(rt::fmt::free("exactem: THERE IS NO PROBLEM", answer, ", ANSWER 1 TO 9"));
        answer_again();
    }
}

}  // namespace

void exactem(rt::fvec<const double> XPOINT, rt::fvec<const double> RT, zc& ZET, zc& ZDETDS, zc& ZCURL, zc& ZEN) {
    gutil::Trace(gutil::routine<"exactem">, "EXACT").array("XPOINT", XPOINT, 1, 2).array("RT", RT, 1, 2).stop();
    if (cexactem.IROUT1 != 100) choose_problem();
    const int IPROB = cexactem.IPROB;
    if (IPROB < 1 || IPROB > 9) return;

    const double x = XPOINT(1), y = XPOINT(2);
    const double t1 = RT(1), t2 = RT(2);

    // Problems 1 to 4 store no derivatives.
    Field f;
    if (IPROB >= 5) f = manufactured(IPROB, x, y);
    auto& D = cder1.ZDER;
    D(1) = f.E1;
    D(2) = f.E2;
    D(3) = f.E1x;
    D(4) = f.E2x;
    D(6) = f.E1y;
    D(7) = f.E2y;
    auto& D2 = cder.ZDER2;
    D2(1) = f.E1xx;
    D2(2) = f.E2xx;
    D2(3) = f.E1yy;
    D2(4) = f.E2yy;

    switch (IPROB) {
        case 1:
            ZET = ZDETDS = ZEN = 0.0;
            ZCURL = 1.0;
            return;
        case 2:
            ZET = ZDETDS = ZCURL = ZEN = 0.0;
            return;
        case 3:
        case 4: {
            // Minus the incident plane wave: the data of the field scattered by the boundary.
            // The total field's tangential E vanishes on a Dirichlet side (a perfect electric
            // conductor), its H_z on a natural side (a perfect magnetic conductor).
            zc ZH, ZE1, ZE2, ZE1X, ZE1Y, ZE2X, ZE2Y;
            infinite_services().planew(x, y, ZH, ZE1, ZE2, ZE1X, ZE1Y, ZE2X, ZE2Y);
            ZET = -(ZE1 * t1 + ZE2 * t2);
            ZDETDS = -(t1 * t1 * ZE1X + t1 * t2 * (ZE1Y + ZE2X) + t2 * t2 * ZE2Y);
            ZCURL = -kI * comega.OMEGA * ZH;
            ZEN = -(t2 * ZE1 - t1 * ZE2);
            // The screen carries no tangential data.
            if (IPROB == 3 && std::abs(y) < kScreenEps && x > kScreenLeft && x < kScreenEps) ZET = ZDETDS = 0.0;
            return;
        }
        default:
            ZET = f.E1 * t1 + f.E2 * t2;
            ZDETDS = t1 * t1 * f.E1x + t1 * t2 * (f.E1y + f.E2x) + t2 * t2 * f.E2y;
            ZCURL = f.E2x - f.E1y;
            ZEN = t2 * f.E1 - t1 * f.E2;
            return;
    }
}

void install_exact_solutions() {
    maxwell_services().exactem = [](const std::array<double, 3>& X, const std::array<double, 2>& RT, zc& ZET,
                                    zc& ZDETDS, zc& ZCURL, zc& ZEN) {
        exactem(rt::fvec<const double>(X.data(), 2), rt::fvec<const double>(RT.data(), 2), ZET, ZDETDS, ZCURL, ZEN);
    };
}

}  // namespace narvel
