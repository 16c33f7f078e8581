// lsvisids: the pieces of the surface picture of a scalar solution.
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_listing.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// The element's scalar local solution (MAXEQNS rows) and the number csoldis selects.
class ScalarEvaluator final : public surface::Evaluator {
public:
    // At least one row is kept so that the table has a usable leading dimension without equations:
    // MAXEQNS = 0 gives 1 row and 2 components, MAXEQNS = 3 gives 3 of each.
    ScalarEvaluator()
        : rows_(std::max(1, data_structure2D.MAXEQNS)),
          zsol_(static_cast<std::size_t>(rows_ * kMaxShapeFunctions), 0.0),
          sol_(static_cast<std::size_t>(std::max<long>(2, rows_)), 0.0) {}

    // Keeps views of the caller's arrays, not copies, so these must stay alive until the last
    // vertex call for this element. The local solution is held in zsol_ for those calls.
    void element(int NEL, std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD) override {
        TYPE_ = TYPE;
        NORDER_ = NORDER;
        XNOD_ = XNOD;
        int NRDOF = 0;
        celndof(TYPE, NORDER, NRDOF);
        display_services().solelm(NEL, ZSOL());
    }

    // Needs a preceding element call. XC is computed for every corner, while U is left untouched
    // when VALUE is false.
    void vertex(const std::array<double, 2>& XI, std::array<double, 3>& XC, bool VALUE, double& U, int, int) override {
        int NRDOF = 0;
        shape2(TYPE_, XI, NORDER_, NRDOF, VSHAP_.view(), DVSHAP_.view());
        XC = {0.0, 0.0, 0.0};
        // The shape functions that carry the solution also map the element: each coordinate is the
        // sum of nodal coordinate times function value.
        for (int i = 1; i <= 3; ++i)
            for (int k = 1; k <= NRDOF; ++k) XC[static_cast<std::size_t>(i - 1)] += XNOD_(i, k) * VSHAP_(k);
        if (!VALUE) return;
        const rt::fvec<double> SOL(sol_.data(), static_cast<long>(sol_.size()));
        const int MAXEQNS = data_structure2D.MAXEQNS;
        // With ISOLFLAG below 6 and no equations neither branch runs, and SOL keeps what it held.
        if (csoldis.ISOLFLAG < 6 && MAXEQNS >= 1) {
            const rt::fmat<double> Z = ZSOL();
            for (int r = 1; r <= MAXEQNS; ++r) {
                SOL(r) = 0.0;
                for (int k = 1; k <= NRDOF; ++k) SOL(r) += VSHAP_(k) * Z(r, k);
            }
        } else if (csoldis.ISOLFLAG >= 6) {
            display_services().exact(XC, SOL);
        }
        // With MAXEQNS = 1 the sum above fills SOL(1) alone, and SOL(2) is still the zero set by
        // the constructor.
        U = soldis({SOL(1), SOL(2)});
    }

private:
    rt::fmat<double> ZSOL() { return rt::fmat<double>(zsol_.data(), rows_, kMaxShapeFunctions); }

    // Must stay declared ahead of zsol_ and sol_: members are initialised in declaration order,
    // and both sizes are computed from it.
    long rows_;
    // The local solution and the components start at zero in every listing; SOL has at least
    // the two entries that soldis reads.
    std::vector<double> zsol_, sol_;
    std::string_view TYPE_;
    rt::fvec<const int> NORDER_;
    rt::fmat<const double> XNOD_;
    rt::Arr1<double, kMaxShapeFunctions> VSHAP_;
    rt::Arr2<double, 2, kMaxShapeFunctions> DVSHAP_;
};

}  // namespace

void lsvisids(int NUMLEV) {
    if (NUMLEV < 0 || NUMLEV > kMaxSurfaceLevels)
        rt::fail_run(rt::fmt::free("LSVISIDS: THE NUMBER OF LEVELS MUST BE 0 TO", kMaxSurfaceLevels, ", NOT", NUMLEV));
    if (NUMLEV >= 1) finlims(NUMLEV, clsvisid.SOLEV.view());
    const auto ev = std::make_unique<ScalarEvaluator>();
    surface::list_pieces(NUMLEV, "LSVISIDS", gutil::Trace::when("LSVISID", false), *ev);
}

}  // namespace narvel
