// invmap: the inverse of an element map, by Newton's method from the affine guess.
#include <algorithm>
#include <array>
#include <cmath>

#include "ffld/messages.hpp"
#include "narvel/mesh/elmap.hpp"
#include "narvel/mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Finds the reference coordinates XI that an element's map, the sum of its coefficients times
// shape functions, sends to the point X. The overload taking a type and coefficients does the
// work: cramer first solves the affine map for a starting point, then each pass evaluates shape2
// at XI, forms the residual and the Jacobian, and calls cramer again for the step. The overload
// taking an element number collects the same inputs through element_map_services and passes them
// on.
constexpr int kMaxNewtonSteps = 10;
constexpr double kStepTolerance = 1.0e-4;

// Solves the 2 x 2 system [a11 a12; a21 a22] d = r by Cramer's rule.
void cramer(double a11, double a12, double a21, double a22, double r1, double r2, double& d1, double& d2) {
    const double det = a11 * a22 - a12 * a21;
    d1 = (r1 * a22 - a12 * r2) / det;
    d2 = (a11 * r2 - r1 * a21) / det;
}

}  // namespace

void invmap(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD, int NEL,
            rt::fvec<const double> X, rt::fvec<double> XI) {
    const bool triangle = rt::fpad(TYPE, 5) == "trian";
    // The first, second and last vertices are used because the two edges meeting at vertex 1 span
    // the affine map.
    const int last = triangle ? 3 : 4;

    // First guess: the affine map through vertex 1, vertex 2 and the last vertex.
    const double e11 = XNOD(1, 2) - XNOD(1, 1), e12 = XNOD(2, 2) - XNOD(2, 1);
    const double e21 = XNOD(1, last) - XNOD(1, 1), e22 = XNOD(2, last) - XNOD(2, 1);
    // The edge vectors are the matrix columns, hence e21 in the a12 place. With vertices (0,0),
    // (2,0), (0,4) and X = (1,1), the guess is (0.5, 0.25).
    cramer(e11, e21, e12, e22, X(1) - XNOD(1, 1), X(2) - XNOD(2, 1), XI(1), XI(2));

    std::array<double, kMaxShapeFunctions> vshap{};
    std::array<double, 2 * kMaxShapeFunctions> dvshap{};
    for (int step = 1; step <= kMaxNewtonSteps; ++step) {
        const double xi[2] = {XI(1), XI(2)};
        int nrdof = 0;
        shape2(TYPE, rt::fvec<const double>(xi, 2), NORDER, nrdof, rt::fvec<double>(vshap),
               rt::fmat<double>(dvshap.data(), 2, kMaxShapeFunctions));
        const rt::fvec<double> V(vshap);
        const rt::fmat<double> D(dvshap.data(), 2, kMaxShapeFunctions);
        // The residual starts at X and loses the mapped point term by term, so the solved step is
        // added to XI.
        double r1 = X(1), r2 = X(2);
        double j11 = 0.0, j12 = 0.0, j21 = 0.0, j22 = 0.0;
        for (int k = 1; k <= nrdof; ++k) {
            r1 -= XNOD(1, k) * V(k);
            r2 -= XNOD(2, k) * V(k);
            j11 += XNOD(1, k) * D(1, k);
            j12 += XNOD(1, k) * D(2, k);
            j21 += XNOD(2, k) * D(1, k);
            j22 += XNOD(2, k) * D(2, k);
        }
        double d1 = 0.0, d2 = 0.0;
        cramer(j11, j12, j21, j22, r1, r2, d1, d2);
        XI(1) += d1;
        XI(2) += d2;
        // The test follows the update, so the accepted XI already includes the last step.
        if (std::max(std::abs(d1), std::abs(d2)) <= kStepTolerance) return;
    }
    rt::term_write(rt::fmt::free("invmap: NO CONVERGENCE !!, Nel = ", NEL));
    ffld::pause_();
}

void invmap(int NEL, rt::fvec<const double> X, rt::fvec<double> XI) {
    const ElementMapServices& s = element_map_services;
    // All three callables must be set before this overload is used, since each is called below.
    if (!s.eltype || !s.findap || !s.nodcor) rt::fail_run(" invmap: the mesh is not available");
    std::array<int, 5> norder{};
    std::array<double, 3 * kMaxGeometryDofs> xnod{};
    const std::string type = s.eltype(NEL);
    s.findap(NEL, rt::fvec<int>(norder));
    s.nodcor(NEL, rt::fmat<double>(xnod.data(), 3, kMaxGeometryDofs));
    invmap(type, rt::fvec<const int>(norder.data(), 5), rt::fmat<const double>(xnod.data(), 3, kMaxGeometryDofs),
           NEL, X, XI);
}

}  // namespace narvel
