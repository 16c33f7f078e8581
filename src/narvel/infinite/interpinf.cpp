// shapeinf and interpinf: the infinite elements in the point evaluation of the solution.
#include <cmath>
#include <complex>

#include "gutil/dbg.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "narvel/infinite/local_dofs.hpp"
#include "narvel/infinite/radial.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

}  // namespace

// Multiplies a linear radial factor by the angular functions of shapeoned. The order limit keeps
// the highest index used, NORD + 1, inside the 12 entries of b.
void shapeinf(const std::array<double, 2>& XI, int NORD, int& NRSHAP, rt::fvec<double> VSHAP) {
    rt::Arr1<double, 12> b, db;
    if (NORD < 1 || NORD > 10) rt::fail_run(rt::fmt::free("SHAPEINF: SIDE ORDER", NORD, " OUTSIDE 1 TO 10"));
    shapeoned(XI[1], NORD, b.view(), db.view());
    const double a1 = 1.0 - XI[0], a2 = XI[0];
    NRSHAP = NORD + 3;
    VSHAP(1) = a1 * b(1);
    VSHAP(2) = a2 * b(1);
    VSHAP(3) = a2 * b(2);
    VSHAP(4) = a1 * b(2);
    // The factor a1 fades the mid-side terms from full weight on the circle to 0 at the outer
    // edge, and the sign alternates with j, starting positive.
    for (int j = 1; j <= NORD - 1; ++j) VSHAP(4 + j) = (j % 2 == 1 ? 1.0 : -1.0) * a1 * b(j + 2);
}

// Fills the radial and angular tables at the point, sums the dofs of the requested field in the
// order of infdofs::for_each, and for E turns the polar components into Cartesian ones.
void interpinf(int INFEL, int ICOMPO, const std::array<double, 2>& XI, rt::fvec<const zc> ZDOFS,
               const std::array<double, 2>& XY, zc& ZVAL) {
    const int m = ICOMPO < 0 ? -ICOMPO : ICOMPO;
    if (m < 1 || m > 3) rt::fail_run(rt::fmt::free("INTERPINF: invalid icompo = ", ICOMPO));
    InterpinfTables& t = interpinf_tables;
    const double A = rinfelm.ARAD;
    const double k = comega.OMEGA * std::sqrt(rinfelm.XMIU * rinfelm.EPSILON);
    const double DTHETA = rinfelm.RINFINF(1, INFEL);
    const int f = infelm.INFINF(1, INFEL);
    const int N = infelm.NINF;
    // Angular order f + 1 gives f + 2 functions, at most 11 in tables of 12, and the N + 1 radial
    // functions must fit ZRSHAP1 and ZRSHAP2.
    if (f < 1 || f > 9 || N < 0 || N + 1 > kMaxInfiniteDofs)
        rt::fail_run(rt::fmt::free("INTERPINF: RING POSITION", INFEL, " OF SIDE ORDER", f, " AND RADIAL ORDER", N,
                                   " CANNOT BE EVALUATED"));

    // Radial functions of the solution family.
    const double r = std::sqrt(XY[0] * XY[0] + XY[1] * XY[1]);
    const double g = A / r;
    const zc e = std::exp(zc(0.0, k * (r - A))) * std::pow(g, kSolutionDecay);
    // For n >= 1 the subtracted term makes the function vanish on the circle, where g = 1, so the
    // n = 0 function alone carries the values there. At g = 1/2 and n = 2, ZRSHAP1 is (1/8 - 1/2)
    // e.
    for (int n = 0; n <= N; ++n) {
        const double dn = n >= 1 ? 1.0 : 0.0;
        t.ZRSHAP1(n + 1) = (std::pow(g, n + 1) - dn * g) * e;
        t.ZRSHAP2(n + 1) = infelm.IRADKIND == 2 ? (std::pow(g, n + 2) - dn * g * g) * e
                                                : (std::pow(g, n + 3) - dn * g * g * g) * e;
    }

    // Angular functions, and those of the dofs on the circle in the orientation they are held.
    shapeoned(XI[1], f + 1, t.VSHAP.view(), t.DVSHAP.view());
    const auto& phi = t.VSHAP;
    const bool reversed = infelm.INFINF(2, INFEL) > infelm.INFINF(3, INFEL);
    for (int j = 1; j <= f + 2; ++j) {
        t.PSI(j) = phi(j);
        t.CHI(j) = phi(j);
    }
    // When the first vertex has the larger node number, the circle functions are reversed. For f =
    // 3, PSI(3) = -phi(3), PSI(4) = phi(4) and CHI(4) = -phi(4); CHI(1) and CHI(2) stay, as they
    // belong to the vertices.
    if (reversed) {
        t.PSI(1) = -phi(2);
        t.PSI(2) = -phi(1);
        for (int j = 3; j <= f + 1; ++j) t.PSI(j) = (j % 2 == 0 ? 1.0 : -1.0) * phi(j);
        for (int j = 4; j <= f + 2; j += 2) t.CHI(j) = -phi(j);
    }

    zc Etheta = 0.0, Er = 0.0, p = 0.0, trace = 0.0, ptrace = 0.0;
    infdofs::for_each(f, N, [&](int c, int kind, int n, int j) {
        // The multiplier's dofs count for component 3 alone, and the E dofs for components 1 and 2
        // alone.
        if ((kind == 3) != (m == 3)) return;
        const zc u = ZDOFS(c);
        if (kind == 1) {
            Er += u * t.ZRSHAP2(n + 1) * phi(j);
        } else if (kind == 2) {
            if (n == 0)
                trace += u * t.PSI(j);
            else
                Etheta += u * t.ZRSHAP1(n + 1) * phi(j);
        } else {
            if (n == 0)
                ptrace += u * t.CHI(j);
            else
                p += u * t.ZRSHAP1(n + 1) * phi(j);
        }
    });
    if (m == 3) {
        ZVAL = t.ZRSHAP1(1) * ptrace + p;
        return;
    }
    // The circle dofs are divided by the arc length of the side, for example pi when A = 2 and
    // DTHETA = pi/2; the n >= 1 terms enter undivided.
    Etheta += t.ZRSHAP1(1) * trace / (A * DTHETA);
    const double c = XY[0] / r, s = XY[1] / r;
    ZVAL = m == 1 ? c * Er - s * Etheta : s * Er + c * Etheta;
}

}  // namespace narvel
