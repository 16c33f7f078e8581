// test: the interactive checker of the half-plane field. For points typed as cards it
// compares the derivatives each level of the chain returns with central differences of step
// DD, and prints the residuals of the equations the field satisfies.
#include <array>
#include <complex>
#include <string_view>

#include "ffld/readers.hpp"
#include "gutil/dbg.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite/fresnel.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

void say(std::string_view line) { rt::term_write(rt::fmt::free(line)); }
void show(std::string_view label, zc value) { rt::term_write(rt::fmt::free(label, value)); }

// A routine of one variable with its first and second derivatives.
using Level = void (*)(double U, zc& V, zc& VU, zc& VUU);

// Value, first- and second-derivative differences of LEVEL at U, under the three labels.
void one_variable(Level level, double U, double DD, const char* value, const char* first, const char* second) {
    zc vm, vp, v, vu, vuu, dummy1, dummy2;
    level(U - DD, vm, dummy1, dummy2);
    level(U + DD, vp, dummy1, dummy2);
    level(U, v, vu, vuu);
    show(value, v);
    show(first, vu - (vp - vm) / (2 * DD));
    show(second, vuu - (vp - 2.0 * v + vm) / (DD * DD));
}

// A function of (R, PHI) with its derivatives R, RR, PHI, PHIPHI, R PHI.
using Polar = void (*)(double PHI0, double AK, double R, double PHI, zc& V, zc& VR, zc& VRR, zc& VF, zc& VFF,
                       zc& VRF);

struct PolarCheck {
    std::array<zc, 9> V{};
    zc VR, VRR, VF, VFF, VRF;
};

// The function at the eight neighbours of (R, PHI) one step DD away, then at the point.
PolarCheck polar_neighbours(Polar fn, double PHI0, double AK, double R, double PHI, double DD) {
    const double dr[9] = {0, 0, 0, -DD, DD, -DD, DD, DD, -DD};
    const double df[9] = {0, -DD, DD, 0, 0, -DD, -DD, DD, DD};
    PolarCheck c;
    zc a, b, d, e, f;
    for (int k = 1; k <= 8; ++k) fn(PHI0, AK, R + dr[k], PHI + df[k], c.V[k], a, b, d, e, f);
    fn(PHI0, AK, R, PHI, c.V[0], c.VR, c.VRR, c.VF, c.VFF, c.VRF);
    return c;
}

void polar_differences(const PolarCheck& c, double DD, const std::array<const char*, 6>& labels) {
    const auto& V = c.V;
    show(labels[0], V[0]);
    show(labels[1], c.VR - (V[4] - V[3]) / (2 * DD));
    show(labels[2], c.VF - (V[2] - V[1]) / (2 * DD));
    show(labels[3], c.VRR - (V[4] - 2.0 * V[0] + V[3]) / (DD * DD));
    show(labels[4], c.VFF - (V[2] - 2.0 * V[0] + V[1]) / (DD * DD));
    show(labels[5], c.VRF - (V[7] - V[6] - V[8] + V[5]) / (4 * DD * DD));
}

// Loop 1: E against differences, the Maxwell residual with the material of element 1, div E.
void check_field(double PHI0, double DD) {
    const double OMEGA = comega.OMEGA;
    for (;;) {
        say("TEST FRESNEL:");
        say("SET X,Y=?");
        double X = 0, Y = 0;
        ffld::readr("X", X);
        ffld::readr("Y", Y);
        if (X > 1000000) return;
        // Column 0 the point, 1 (X, Y - DD), 2 (X, Y + DD), 3 (X - DD, Y), 4 (X + DD, Y).
        std::array<std::array<zc, 2>, 5> ZSOL{};
        std::array<zc, 2> ZSOLX{}, ZSOLY{};
        const double dx[5] = {0, 0, 0, -DD, DD};
        const double dy[5] = {0, -DD, DD, 0, 0};
        for (int k = 1; k <= 4; ++k)
            fresnel(X + dx[k], Y + dy[k], PHI0, rt::fvec<zc>(ZSOL[k]), rt::fvec<zc>(ZSOLX), rt::fvec<zc>(ZSOLY));
        fresnel(X, Y, PHI0, rt::fvec<zc>(ZSOL[0]), rt::fvec<zc>(ZSOLX), rt::fvec<zc>(ZSOLY));
        for (int i = 0; i < 2; ++i) show("ZSOLX=", ZSOLX[i] - (ZSOL[4][i] - ZSOL[3][i]) / (2 * DD));
        for (int i = 0; i < 2; ++i) show("ZSOLY=", ZSOLY[i] - (ZSOL[2][i] - ZSOL[1][i]) / (2 * DD));
        zc ZMU, ZEPS, ZSIGMA;
        getmat(1, ZMU, ZEPS, ZSIGMA);
        const zc ZCOEF1 = 1.0 / ZMU;
        const zc ZCOEF2 = -(ZSIGMA - OMEGA * ZEPS) * OMEGA;
        show("ZCOEF1=", ZCOEF1);
        show("ZCOEF2=", ZCOEF2);
        for (int i = 0; i < 2; ++i) {
            const zc L = (ZSOL[4][i] - 2.0 * ZSOL[0][i] + ZSOL[3][i]) / (DD * DD) +
                         (ZSOL[2][i] - 2.0 * ZSOL[0][i] + ZSOL[1][i]) / (DD * DD);
            show(i == 0 ? "ZRHS1=" : "ZRHS2=", (ZCOEF1 * L + ZCOEF2 * ZSOL[0][i]) / OMEGA);
        }
        show("DIV=", ZSOLX[0] + ZSOLY[1]);
    }
}

// Loops 2 and 3: H and A in polar coordinates.
void check_polar(Polar fn, double PHI0, double AK, double DD, const char* heading,
                 const std::array<const char*, 6>& labels, bool helmholtz) {
    for (;;) {
        say(heading);
        say("SET R,PHI=?");
        double R = 0, PHI = 0;
        ffld::readr("R", R);
        ffld::readr("PHI", PHI);
        if (R > 1000000) return;
        const PolarCheck c = polar_neighbours(fn, PHI0, AK, R, PHI, DD);
        polar_differences(c, DD, labels);
        if (helmholtz) show("ZHELM=", c.VRR + c.VR / R + c.VFF / (R * R) + AK * AK * c.V[0]);
    }
}

// Loops 4 to 7: one variable; LIMIT ends the loop.
template <class Body>
void check_one(const char* heading, double LIMIT, Body body) {
    for (;;) {
        say(heading);
        say("SET U=?");
        double U = 0;
        ffld::readr("U", U);
        if (U > LIMIT) return;
        body(U);
    }
}

}  // namespace

void test() {
    (void)gutil::dbgslot(gutil::routine<"test">, "TEST");
    say("TEST: SET DD=?");
    double DD = 0;
    ffld::readr("DD", DD);
    const double PHI0 = 1.5707963267948966;
    const double AK = comega.OMEGA;

    check_field(PHI0, DD);
    check_polar(hderivat, PHI0, AK, DD, "TEST HDERIVAT:", {"H  =", "HR=", "HF=", "HRR=", "HFF=", "HRF="}, true);
    check_polar(aderivat, PHI0, AK, DD, "ADERIVAT:", {"A  =", "AR=", "AF=", "ARR=", "AFF=", "ARF="}, false);
    check_one("TEST FDERIVAT:", 1000000, [&](double U) { one_variable(fderivat, U, DD, "F  =", "ZFU =", "ZFUU="); });
    check_one("TEST BDERIVAT:", 1000000, [&](double U) {
        zc b, bu, buu;
        bderivat(U - DD, b, bu, buu);
        bderivat(U + DD, b, bu, buu);
        bderivat(U, b, bu, buu);
        show("ZB  =", b);
    });
    check_one("TEST C,S derivat", 1000, [&](double U) {
        one_variable([](double W, zc& v, zc& vw, zc& vww) { zc s, sw, sww; csderivat(W, v, vw, vww, s, sw, sww); },
                     U, DD, "C  =", "CU =", "CUU=");
        one_variable([](double W, zc& v, zc& vw, zc& vww) { zc c, cw, cww; csderivat(W, c, cw, cww, v, vw, vww); },
                     U, DD, "S  =", "SU =", "SUU=");
    });
    check_one("TEST F,G derivat", 1000000, [&](double U) {
        one_variable([](double W, zc& v, zc& vw, zc& vww) { zc g, gw, gww; fgderivat(W, v, vw, vww, g, gw, gww); },
                     U, DD, "F  =", "FU =", "FUU=");
        one_variable([](double W, zc& v, zc& vw, zc& vww) { zc f, fw, fww; fgderivat(W, f, fw, fww, v, vw, vww); },
                     U, DD, "G  =", "GU =", "GUU=");
    });
}

}  // namespace narvel
