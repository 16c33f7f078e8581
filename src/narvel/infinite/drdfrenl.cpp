// drdfrenl: a table of the Fresnel integrals and auxiliary functions, then the end of the run.
#include <string>

#include "narvel/infinite/dfren1.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

void drdfrenl() {
    namespace f = rt::fmt;
    rt::term_write(f::X(11) + "X" + f::X(12) + "C(x)" + f::X(11) + "S(x)" + f::X(11) + "g(x)" + f::X(11) + "f(x)");
    for (int I = -12; I <= 12; ++I) {
        const double x = I * 0.5;
        const double C = dfrenc(x);
        const double S = dfrens(x);
        const double G = dfreng(x);
        const double F = dfrenf(x);
        std::string line;
        for (double v : {x, C, S, G, F}) line += f::E(v, 15, 7, 1);
        rt::term_write(line);
    }
    rt::stop_run(rt::kStatusOk, "drdfrenl");
}

}  // namespace narvel
