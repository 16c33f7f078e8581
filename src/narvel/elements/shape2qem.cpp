// shape2qem: the G, P and E shape functions of the master square at one point.
//
// One evaluation of the H1 functions at orders MH + 1 (horizontal sides and direction) and
// MV + 1 (vertical), MH and MV the largest orders of each direction; its layout is: the four
// vertex functions, MH functions s(1,2..MH+1) of side 1, MV of side 2, MH of side 3, MV of
// side 4, then the interior functions c(i)(xi1) c(j)(xi2), i = 2..MH+1 outer, j = 2..MV+1
// inner. The three families are copies and constant multiples of those values.
#include <algorithm>
#include <array>

#include "ffld/messages.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Unit tangents (counter-clockwise) and outward unit normals of sides 1-4.
constexpr double kShape2qemTangent[4][2] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
constexpr double kShape2qemNormal[4][2] = {{0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}};

// A count that differs from what was stored: the message, then a pause.
void check_count(const char* what, int expected, int stored) {
    if (expected == stored) return;
    rt::term_write(rt::fmt::free(what, expected, stored));
    ffld::pause_();
}

}  // namespace

void shape2qem(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOFG, rt::fvec<double> VSHAPG,
               rt::fmat<double> DVSHAPG, int& NRDOFP, rt::fvec<double> VSHAPP, rt::fmat<double> DVSHAPP,
               int& NRDOFE, int& NRDOFET, int& NRDOFEN, int& NRDOFEB, rt::fmat<double> VSHAPE,
               rt::farr3<double> DVSHAPE) {
    int h = 0, v = 0;
    decode(NORDER(5), h, v);
    const int MH = std::max({NORDER(1), h, NORDER(3)});
    const int MV = std::max({NORDER(2), v, NORDER(4)});
    if (MH > kMaxOrderQem || MV > kMaxOrderQem) {
        rt::fail_run(rt::fmt::free("SHAPE2QEM: ORDER TOO BIG", std::max(MH, MV), " (AT MOST", kMaxOrderQem, ")"));
    }

    // The one H1 evaluation.
    const std::array<int, 5> NORDER0 = {MH + 1, MV + 1, MH + 1, MV + 1, 10 * (MH + 1) + MV + 1};
    std::array<double, kMaxShapeFunctions> V;
    std::array<double, 2 * kMaxShapeFunctions> DV;
    int nrdof = 0;
    shape2q(XI, NORDER0, nrdof, V, rt::fmat<double>(DV.data(), 2, kMaxShapeFunctions));
    auto val = [&](int j) { return V[static_cast<std::size_t>(j - 1)]; };
    auto der = [&](int k, int j) { return DV[static_cast<std::size_t>(2 * (j - 1) + (k - 1))]; };
    // Position of s(e,k), k >= 2, and of c(i)(xi1) c(j)(xi2), i, j >= 2.
    const int first[4] = {4, 4 + MH, 4 + MH + MV, 4 + 2 * MH + MV};
    auto side = [&](int e, int k) { return first[e - 1] + k - 1; };
    auto inner = [&](int i, int j) { return 4 + 2 * MH + 2 * MV + (i - 2) * MV + j - 1; };

    auto copy_h1 = [&](int& n, rt::fvec<double> VS, rt::fmat<double> DVS, int from) {
        ++n;
        VS(n) = val(from);
        DVS(1, n) = der(1, from);
        DVS(2, n) = der(2, from);
    };

    // G: the H1 set of NORDER; P: the H1 set with every order raised by one.
    int NRSG = 0, NRSP = 0;
    for (int j = 1; j <= 4; ++j) {
        copy_h1(NRSG, VSHAPG, DVSHAPG, j);
        copy_h1(NRSP, VSHAPP, DVSHAPP, j);
    }
    for (int e = 1; e <= 4; ++e) {
        for (int k = 2; k <= NORDER(e); ++k) copy_h1(NRSG, VSHAPG, DVSHAPG, side(e, k));
        for (int k = 2; k <= NORDER(e) + 1; ++k) copy_h1(NRSP, VSHAPP, DVSHAPP, side(e, k));
    }
    for (int i = 2; i <= h; ++i)
        for (int j = 2; j <= v; ++j) copy_h1(NRSG, VSHAPG, DVSHAPG, inner(i, j));
    for (int i = 2; i <= h + 1; ++i)
        for (int j = 2; j <= v + 1; ++j) copy_h1(NRSP, VSHAPP, DVSHAPP, inner(i, j));

    // E: H1 function `from` times the constant vector (c1, c2).
    int NRSE = 0;
    auto put_e = [&](int from, double c1, double c2) {
        ++NRSE;
        const double f = val(from), d1 = der(1, from), d2 = der(2, from);
        VSHAPE(1, NRSE) = f * c1;
        VSHAPE(2, NRSE) = f * c2;
        DVSHAPE(1, 1, NRSE) = d1 * c1;
        DVSHAPE(2, 1, NRSE) = d2 * c1;
        DVSHAPE(1, 2, NRSE) = d1 * c2;
        DVSHAPE(2, 2, NRSE) = d2 * c2;
    };
    for (int e = 1; e <= 4; ++e) {
        const double t1 = kShape2qemTangent[e - 1][0], t2 = kShape2qemTangent[e - 1][1];
        put_e(e, t1, t2);          // Va t_e
        put_e(e % 4 + 1, t1, t2);  // Vb t_e
        for (int k = 2; k <= NORDER(e); ++k) put_e(side(e, k), t1, t2);
    }
    const int NRSET = NRSE;
    for (int e = 1; e <= 4; ++e) {
        const int top = (e % 2 == 1 ? h : v) + 1;
        for (int k = 2; k <= top; ++k) put_e(side(e, k), kShape2qemNormal[e - 1][0], kShape2qemNormal[e - 1][1]);
    }
    const int NRSEN = NRSE - NRSET;
    for (int i = 2; i <= h; ++i)
        for (int j = 2; j <= v + 1; ++j) put_e(inner(i, j), 1.0, 0.0);
    for (int i = 2; i <= h + 1; ++i)
        for (int j = 2; j <= v; ++j) put_e(inner(i, j), 0.0, 1.0);

    const int N = NORDER(1) + NORDER(2) + NORDER(3) + NORDER(4);
    NRDOFG = N + (h - 1) * (v - 1);
    NRDOFP = N + 4 + h * v;
    NRDOFET = N + 4;
    NRDOFEN = 2 * (h + v);
    NRDOFEB = (h - 1) * v + h * (v - 1);
    NRDOFE = NRDOFET + NRDOFEN + NRDOFEB;

    check_count("SHAPE2QEM: NRDOFG,NRSG=", NRDOFG, NRSG);
    check_count("SHAPE2QEM: NRDOFP,NRSP=", NRDOFP, NRSP);
    check_count("SHAPE2QEM: NRDOFET,NRSET=", NRDOFET, NRSET);
    check_count("SHAPE2QEM: NRDOFEN,NRSEN=", NRDOFEN, NRSEN);
    check_count("SHAPE2QEM: NRDOFE,NRSE=", NRDOFE, NRSE);
}

}  // namespace narvel
