// i1mach, r1mach, d1mach, amach: the machine constants over one set of tables.
#include "narvel/infinite/amach.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The integer properties: units (input, output, punch, error), bits and characters per
// integer, integer base, digits and largest value, floating base, single-precision digits
// and exponent range, double-precision digits and exponent range, and a spare 0.
constexpr int kImach[17] = {5, 6, 7, 6, 32, 4, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024, 0};

template <class T>
void fill_reals(rt::Arr1<T, 5>& t) {
    using L = std::numeric_limits<T>;
    t(1) = L::min();
    t(2) = L::max();
    t(3) = L::epsilon() / 2;
    t(4) = L::epsilon();
    t(5) = std::log10(static_cast<T>(L::radix));
}

void fill_tables() {
    if (cmach.TEST != 0) return;
    for (int i = 1; i <= 17; ++i) cmach.IMACH(i) = kImach[i - 1];
    fill_reals(cmach.RMACH);
    fill_reals(cmach.DMACH);
    cmach.TEST = 1.0 + std::numeric_limits<double>::epsilon();
}

[[noreturn]] void bad_index(std::string_view line, std::string_view stop, int I) {
    rt::fail_run({rt::fmt::free(line, I), stop});
}

}  // namespace

int i1mach(int I) {
    if (I < 1 || I > 16) bad_index("I1MACH.. Bad argument: I =", "I1MACH error", I);
    fill_tables();
    return cmach.IMACH(I);
}

float r1mach(int I) {
    if (I < 1 || I > 5) bad_index("R1MACH.. Bad argument: I = ", "R1MACH error", I);
    fill_tables();
    return cmach.RMACH(I);
}

double d1mach(int I) {
    if (I < 1 || I > 5) bad_index("D1MACH.. Bad argument: I = ", "D1MACH error", I);
    fill_tables();
    return cmach.DMACH(I);
}

void amach(int MODE, int I, int& I1, float& R1, double& D1) {
    fill_tables();
    if (MODE == 0) {
        if (I < 1 || I > 17) bad_index("AMACH.. Bad argument: I = ", "AMACH error", I);
        I1 = cmach.IMACH(I);
        return;
    }
    if (I < 1 || I > 5) bad_index("AMACH.. Bad argument: I = ", "AMACH error", I);
    if (MODE == 1) {
        R1 = cmach.RMACH(I);
    } else {
        D1 = cmach.DMACH(I);
    }
}

}  // namespace narvel
