// invmap: the inverse of an element map, by Newton's method from the affine guess.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ffld/messages.hpp"
#include "narvel/shapes/elmap.hpp"
#include "narvel/shapes/shape.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Inverts the element map by Newton's method on the master coordinates. The overload taking only
// NEL gathers type, orders and geometry dofs, then calls the general one, which starts from an
// affine guess and corrects it with shape2 and cramer until the step is small.
constexpr int kMaxNewtonSteps = 10;
constexpr double kStepTolerance = 1.0e-4;

// Solves the 2 x 2 system [a11 a12; a21 a22] d = r by Cramer's rule.
void cramer(double a11, double a12, double a21, double a22, double r1, double r2, double& d1, double& d2) {
    // The determinant must not vanish: the three vertices of the guess may not be collinear, nor
    // the Jacobian singular.
    const double det = a11 * a22 - a12 * a21;
    d1 = (r1 * a22 - a12 * r2) / det;
    d2 = (a11 * r2 - r1 * a21) / det;
}

}  // namespace

void invmap(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD, int NEL,
            const std::array<double, 3>& X, std::array<double, 2>& XI) {
    // The vertex next to vertex 1 along the second master axis: 3 in a triangle, 4 in a
    // quadrilateral.
    const int last = rt::fpad(TYPE, 5) == "trian" ? 3 : 4;

    // First guess: the affine map through vertex 1, vertex 2 and the last vertex.
    const double e11 = XNOD(1, 2) - XNOD(1, 1), e12 = XNOD(2, 2) - XNOD(2, 1);
    const double e21 = XNOD(1, last) - XNOD(1, 1), e22 = XNOD(2, last) - XNOD(2, 1);
    // The edge vectors form the matrix columns, hence the order e11, e21, e12, e22. For vertices
    // (0,0), (2,0), (0,4) and X = (1,1) the guess is (0.5, 0.25), already exact if the map is
    // linear.
    cramer(e11, e21, e12, e22, X[0] - XNOD(1, 1), X[1] - XNOD(2, 1), XI[0], XI[1]);

    rt::Arr1<double, kMaxShapeFunctions> V;
    rt::Arr2<double, 2, kMaxShapeFunctions> DV;
    for (int step = 1; step <= kMaxNewtonSteps; ++step) {
        int nrdof = 0;
        shape2(TYPE, XI, NORDER, nrdof, V, DV.view());
        // The residual starts at X and loses the mapped point term by term, while the same loop
        // sums the Jacobian.
        double r1 = X[0], r2 = X[1];
        double j11 = 0.0, j12 = 0.0, j21 = 0.0, j22 = 0.0;
        for (int k = 1; k <= nrdof; ++k) {
            const double v = V(k);
            r1 -= XNOD(1, k) * v;
            r2 -= XNOD(2, k) * v;
            j11 += XNOD(1, k) * DV(1, k);
            j12 += XNOD(1, k) * DV(2, k);
            j21 += XNOD(2, k) * DV(1, k);
            j22 += XNOD(2, k) * DV(2, k);
        }
        double d1 = 0.0, d2 = 0.0;
        cramer(j11, j12, j21, j22, r1, r2, d1, d2);
        XI[0] += d1;
        XI[1] += d2;
        // The test follows the update, so the accepted step is included in XI.
        if (std::max(std::abs(d1), std::abs(d2)) <= kStepTolerance) return;
    }
    rt::term_write(rt::fmt::free("invmap: NO CONVERGENCE !!, Nel = ", NEL));
    ffld::pause_();
}

void invmap(int NEL, const std::array<double, 3>& X, std::array<double, 2>& XI) {
    const auto& nodcor = constraint_services().nodcor;
    if (!nodcor.installed()) rt::service_missing(nodcor.name());
    std::array<int, 5> norder{};
    rt::Arr2<double, 3, kMaxGeometryDofs> xnod;
    const std::string type(data_structure2D.ELEMS(NEL).type.view());
    findap(NEL, norder);
    nodcor(NEL, xnod.view());
    invmap(type, norder, rt::fmat<const double>(xnod.data(), 3, kMaxGeometryDofs), NEL, X, XI);
}

}  // namespace narvel
