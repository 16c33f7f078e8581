// planew: the incident plane wave; install_infinite_services.
#include <cmath>
#include <complex>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "narvel/infinite_data/single_constants.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Evaluates a plane wave of unit amplitude at (X, Y): the scalar ZH, the vector (ZE1, ZE2) and its
// four first derivatives, all multiples of one exponential u. The direction is asked for once and
// kept in cinfrun for later calls.
void planew(double X, double Y, std::complex<double>& ZH, std::complex<double>& ZE1, std::complex<double>& ZE2,
            std::complex<double>& ZE1X, std::complex<double>& ZE1Y, std::complex<double>& ZE2X,
            std::complex<double>& ZE2Y) {
    using zc = std::complex<double>;
    auto& run = cinfrun;
    if (run.IFIRST != 100) {
        rt::term_write("set direction of propagation, 0<angle<360 deg");
        const double degrees = ask_in_range("the direction of propagation", 0.0, 360.0);
        // 90 degrees becomes 90 / 180 * 3.141590118408203, about 1.570795, slightly under pi/2, so
        // c is small but not zero.
        run.ANGLE = degrees / 180 * kPiDegrees32;
        run.IFIRST = 100;
    }
    const double s = std::sin(run.ANGLE), c = std::cos(run.ANGLE);
    const double w = comega.OMEGA;
    const zc iw(0, w);
    const zc u = std::exp(iw * (X * c + Y * s));
    ZH = -u;
    ZE1 = s * u;
    ZE2 = -c * u;
    // d/dX multiplies by iw c and d/dY by iw s, so ZE1X + ZE2Y cancels and ZE2X - ZE1Y equals iw
    // ZH.
    ZE1X = iw * (s * c) * u;
    ZE1Y = iw * (s * s) * u;
    ZE2X = -iw * (c * c) * u;
    ZE2Y = -iw * (s * c) * u;
}

void install_infinite_services() {
    auto& s = infinite_services();
    s.planew = planew;
    s.infelnum = infelnum;
    s.shapeinf = shapeinf;
    s.interpinf = interpinf;
}

}  // namespace narvel
