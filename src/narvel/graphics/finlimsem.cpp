// finlimsem and finlims: the range of the quantity a surface picture shows, and its levels.
#include <algorithm>
#include <array>
#include <complex>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_listing.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Finds the smallest and largest value of the displayed quantity over the mesh and turns them into
// equally spaced level values. Both entry points walk the elements, sample each on the same
// lattice and pass the extremes to levels, which fills SOLEV. finlimsem picks a real or imaginary
// part of a complex field or multiplier, while finlims reduces real solution components through
// soldis. The range is that of the samples, so values between lattice points do not enter it.
constexpr std::string_view kFinlimsemRout = "FINLIMS";

// The lattice of step 0.1: (0.1 i, 0.1 j), i = 0..10, j = 0..10 - i in a triangle, 0..10 in a
// quadrilateral; F(XI) at each point.
template <class F>
void lattice(bool tri, F&& f) {
    // This gives 66 points in a triangle, where the coordinates sum to at most 1, and 121 in a
    // quadrilateral. Integer counters make sure the far edge is reached, which repeated adding of
    // 0.1 could miss.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= (tri ? 10 - i : 10); ++j) f(std::array<double, 2>{0.1 * i, 0.1 * j});
}

// The element's type, which must be a triangle or a quadrilateral.
bool triangle_or_stop(int NEL) {
    const auto& t = data_structure2D.ELEMS(NEL).type;
    if (t == "trian") return true;
    if (t == "quadr") return false;
    rt::fail_run(rt::fmt::free("wrong element type", t.view()));
}

// Widens a range below 1e-7, then the levels and the closing lines.
void levels(int NUMLEV, double SOLMIN, double SOLMAX, rt::fvec<double> SOLEV) {
    double diff = SOLMAX - SOLMIN;
    // A constant field would otherwise give levels that all coincide. A constant 2 becomes the
    // range 1.99999995 to 2.00000005.
    if (diff < 1e-7) {
        rt::term_write(rt::fmt::free("finlims: CHANGING RANGE! diff = ", diff));
        SOLMAX += 5e-8;
        SOLMIN -= 5e-8;
        diff = SOLMAX - SOLMIN;
        rt::term_write(rt::fmt::free("finlims: new diff = ", diff));
    }
    // SOLEV needs room for NUMLEV + 1 values, both ends included: range 0 to 2 with NUMLEV = 4
    // gives 0, 0.5, 1, 1.5, 2. With NUMLEV = 0 only the minimum is stored and no division takes
    // place.
    SOLEV(1) = SOLMIN;
    for (int k = 1; k <= NUMLEV; ++k) SOLEV(k + 1) = SOLMIN + k * (diff / NUMLEV);
    rt::term_write(rt::fmt::free("max: ", SOLMAX));
    rt::term_write(rt::fmt::free("min: ", SOLMIN));
}

}  // namespace

void finlimsem(int NUMLEV, int ICOMP, rt::fvec<double> SOLEV) {
    const gutil::Trace tr(gutil::routine<"finlimsem">, kFinlimsemRout);
    const auto& ds = data_structure2D;
    // The size of ICOMP picks the component: 1 gives weights (1, 0), other values (0, 1). At 3 the
    // multiplier is sampled instead and the weights go unused.
    const double W1 = std::abs(ICOMP) == 1 ? 1.0 : 0.0, W2 = 1.0 - W1;
    // The first sample replaces both seeds provided it lies within -1e10 to 1e10.
    double SOLMAX = -1e10, SOLMIN = 1e10;
    tr.value("NRELES", ds.NRELES);

    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    rt::Arr1<int, 5> NORDER;
    // The local solution and the value start at zero in every call.
    std::vector<std::complex<double>> zsol(kMaxShapeE + kMaxShapeP);
    const rt::fvec<std::complex<double>> ZSOL(zsol.data(), static_cast<long>(zsol.size()));
    std::array<double, 2> SOLR{};
    std::complex<double> SOL = 0.0;
    const auto q = std::make_unique<surface::EmPoint>();

    // nelcon receives the previous element and overwrites it with the next, so the walk starts
    // from 0 and NEL must not be changed inside the loop.
    int NEL = 0;
    for (int e = 1; e <= ds.NRELES; ++e) {
        nelcon(NEL, NEL);
        findap(NEL, NORDER.view());
        // Clears the previous element's coordinates, so an entry that nodcor does not set reads as
        // zero.
        XNOD.a.fill(0.0);
        constraint_services().nodcor(NEL, XNOD.view());
        int NRDOF = 0, NRDOFP = 0, NRDOFE = 0;
        celndofem(ds.ELEMS(NEL).type.view(), cv(NORDER), NRDOF, NRDOFP, NRDOFE);
        if (tr) {
            tr.value("NEL", NEL);
            tr.value("NRDOF", NRDOF);
            tr.value("NRDOFE", NRDOFE);
            tr.array("NORDER", NORDER, 1, 5);
        }
        const bool tri = triangle_or_stop(NEL);
        const bool from_solution = csoldis.ISOLFLAG < 6;
        // Fetched once per element, since every lattice point combines the same local
        // coefficients.
        if (from_solution) display_services().solelmem(NEL, ZSOL);
        lattice(tri, [&](const std::array<double, 2>& XI) {
            // Has to run first at each point: the field, the multiplier and XC below are all taken
            // from q.
            q->at(tri, XI, cv(NORDER), cv(XNOD));
            if (from_solution) {
                SOL = std::abs(ICOMP) == 3 ? q->multiplier(ZSOL) : q->field(ZSOL, W1, W2);
            } else if (tri) {
                // The exact solution's first component, where it gives one.
                display_services().exact(q->XC, rt::fvec<double>(SOLR.data(), 2));
                // Assigning a real number zeroes the imaginary part, so here ICOMP <= 0 samples 0.
                SOL = SOLR[0];
            }
            // The sign of ICOMP picks the part: 2 samples the real part of the second component,
            // -2 its imaginary part.
            const double sample = ICOMP <= 0 ? SOL.imag() : SOL.real();
            SOLMAX = std::max(SOLMAX, sample);
            SOLMIN = std::min(SOLMIN, sample);
        });
    }
    if (tr) {
        tr.value("SOLMIN", SOLMIN);
        tr.value("SOLMAX", SOLMAX);
    }
    levels(NUMLEV, SOLMIN, SOLMAX, SOLEV);
}

void finlims(int NUMLEV, rt::fvec<double> SOLEV) {
    const auto& ds = data_structure2D;
    // At least one row, so the local arrays are not empty when MAXEQNS is 0.
    const long rows = std::max(1, ds.MAXEQNS);
    double SOLMAX = -1e10, SOLMIN = 1e10;

    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    rt::Arr1<int, 5> NORDER;
    rt::Arr1<double, kMaxShapeFunctions> VSHAP;
    rt::Arr2<double, 2, kMaxShapeFunctions> DVSHAP;
    // The local solution and the components start at zero in every call; SOL has at least the
    // two entries that soldis reads.
    std::vector<double> zsol(static_cast<std::size_t>(rows * kMaxShapeFunctions), 0.0);
    const rt::fmat<double> ZSOL(zsol.data(), rows, kMaxShapeFunctions);
    std::vector<double> sol(static_cast<std::size_t>(std::max<long>(2, rows)), 0.0);
    const rt::fvec<double> SOL(sol.data(), static_cast<long>(sol.size()));

    int NEL = 0;
    for (int e = 1; e <= ds.NRELES; ++e) {
        nelcon(NEL, NEL);
        findap(NEL, NORDER.view());
        XNOD.a.fill(0.0);
        constraint_services().nodcor(NEL, XNOD.view());
        int NRDOF = 0;
        celndof(ds.ELEMS(NEL).type.view(), cv(NORDER), NRDOF);
        const bool tri = triangle_or_stop(NEL);
        lattice(tri, [&](const std::array<double, 2>& XI) {
            if (tri)
                shape2t(XI, cv(NORDER), NRDOF, VSHAP.view(), DVSHAP.view());
            else
                shape2q(XI, cv(NORDER), NRDOF, VSHAP.view(), DVSHAP.view());
            if (csoldis.ISOLFLAG < 6) {
                display_services().solelm(NEL, ZSOL);
                for (int r = 1; r <= ds.MAXEQNS; ++r) {
                    SOL(r) = 0.0;
                    for (int k = 1; k <= NRDOF; ++k) SOL(r) += VSHAP(k) * ZSOL(r, k);
                }
            } else {
                // The physical point is the sum of the node coordinates weighted by the shape
                // functions just evaluated, because exact takes a position and not master
                // coordinates.
                std::array<double, 3> XC{};
                for (int i = 1; i <= 3; ++i)
                    for (int k = 1; k <= NRDOF; ++k) XC[static_cast<std::size_t>(i - 1)] += XNOD(i, k) * VSHAP(k);
                display_services().exact(XC, SOL);
            }
            // With one equation the solution branch leaves SOL(2) at its initial zero, so soldis
            // still gets a defined pair.
            const double sample = soldis({SOL(1), SOL(2)});
            SOLMAX = std::max(SOLMAX, sample);
            SOLMIN = std::min(SOLMIN, sample);
        });
    }
    levels(NUMLEV, SOLMIN, SOLMAX, SOLEV);
}

}  // namespace narvel
