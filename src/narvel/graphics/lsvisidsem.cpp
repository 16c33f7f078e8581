// lsvisidsem: the pieces of the surface picture of the electromagnetic solution.
#include <complex>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ffld/messages.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_listing.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr std::string_view kRout = "LSVISID";

// The element's local solution (field dofs, then multiplier dofs) and the value of ICOMP.
class EmEvaluator final : public surface::Evaluator {
public:
    // ICOMP = 1 or -1 weights the first component, 2 or -2 the second. 3 and -3 also get the
    // second pair of weights, but vertex then takes U from the multiplier, so the weights have no
    // effect on it.
    EmEvaluator(int ICOMP, int IDBG1, int IDBG) : ICOMP_(ICOMP), IDBG1_(IDBG1), IDBG_(IDBG) {
        // The weights of the two field components.
        if (std::abs(ICOMP) == 1) W1_ = 1.0, W2_ = 0.0;
        else W1_ = 0.0, W2_ = 1.0;
    }

    // Prepares the state that vertex reads: the shape flag, the dof counts, the local solution,
    // and views of NORDER and XNOD. The viewed arrays must outlive the vertex calls for this
    // element.
    void element(int NEL, std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD) override {
        NORDER_ = NORDER;
        XNOD_ = XNOD;
        // Five characters decide, so a longer type name that begins with "trian" also counts as a
        // triangle; anything else is treated as a quadrilateral.
        tri_ = TYPE.substr(0, 5) == "trian";
        int NRDOF = 0;
        celndofem(TYPE, NORDER, NRDOF, NRDOFP_, NRDOFE_);
        display_services().solelmem(NEL, ZSOL_.view());
        const auto t = gutil::Trace::when(kRout, surface::traced(IDBG1_, NEL));
        t.value("NEL", NEL).array("NORDER", NORDER, 1, tri_ ? 4 : 5).value("NRDOF", NRDOF).value("NRDOFE", NRDOFE_);
        t.matrix("XNOD", rt::fmat<const double>(XNOD.data(), 3), 1, 3, 1, NRDOF);
        gutil::Trace::when(kRout, surface::traced(IDBG1_)).array("ZSOL", ZSOL_, 1, NRDOFE_ + NRDOFP_);
    }

    void vertex(const std::array<double, 2>& XI, std::array<double, 3>& XC, bool VALUE, double& U, int L,
                int V) override {
        auto& q = *pt_;
        // Has to come first: the coordinates, the multiplier, the field sum and the traced
        // matrices below are all taken from the point set up here.
        q.at(tri_, XI, NORDER_, XNOD_);
        XC = q.XC;
        const std::complex<double> p = q.multiplier(cv(ZSOL_));
        const auto t = gutil::Trace::when(kRout, surface::traced(IDBG_));
        t.matrix("DXDXI", q.DXDXI.view(), 1, 2, 1, 2).matrix("DXIDX", q.DXIDX.view(), 1, 2, 1, 2);
        t.matrix("VSHAPEA", q.VSHAPEA.view(), 1, 2, 1, q.NRDOFE);
        // Placed after the traces, so a corner that needs no value still has its geometry traced;
        // U is then left as the caller had it.
        if (!VALUE) return;
        // The sum is evaluated from the solution only; the exact solution has no sum here.
        if (csoldis.ISOLFLAG < 6) SUM_ = q.field(cv(ZSOL_), W1_, W2_);
        // The sign of ICOMP selects the part and its size the quantity: 2 gives the real part of
        // the second field component, -3 the imaginary part of the multiplier.
        if (ICOMP_ >= 1)
            U = ICOMP_ == 3 ? p.real() : SUM_.real();
        else
            U = ICOMP_ == -3 ? p.imag() : SUM_.imag();
        // Numbers the corners through the pieces, three to a piece: L = 2, V = 1 gives "IN 4".
        if (t) t.value("IN " + std::to_string(3 * (L - 1) + V), U);
    }

private:
    int ICOMP_;
    int IDBG1_, IDBG_;
    double W1_ = 1.0, W2_ = 0.0;
    bool tri_ = true;
    int NRDOFP_ = 0, NRDOFE_ = 0;
    rt::fvec<const int> NORDER_;
    rt::fmat<const double> XNOD_;
    // The local solution and the component sum start at zero in every listing.
    rt::Arr1<std::complex<double>, kMaxShapeE + kMaxShapeP> ZSOL_;
    std::complex<double> SUM_ = 0.0;
    // One point object is reused for all corners, so its contents hold only until the next vertex
    // call.
    std::unique_ptr<surface::EmPoint> pt_ = std::make_unique<surface::EmPoint>();
};

}  // namespace

void lsvisidsem(int NUMLEV, int ICOMP) {
    // IDBG governs the traces of the corners and of the listing, IDBG1 those of the element data
    // and the levels.
    const int IDBG = gutil::dbgslot(gutil::routine<"lsvisidsem">, "LSVISIDS");
    const int IDBG1 = gutil::dbgslot(gutil::routine<"lsvisidsem1">, "LSVISID1");
    rt::term_write(rt::fmt::free("lsvisidEM, idbg1=", IDBG1));
    ffld::pause_();
    if (NUMLEV < 0 || NUMLEV > kMaxSurfaceLevels)
        rt::fail_run(rt::fmt::free("LSVISIDS: THE NUMBER OF LEVELS MUST BE 0 TO", kMaxSurfaceLevels, ", NOT", NUMLEV));
    const auto t = gutil::Trace::when(kRout, surface::traced(IDBG1));
    t.value("NRSUB", gscale1.NRSUB).value("NUMLEV", NUMLEV);
    if (NUMLEV >= 1) {
        finlimsem(NUMLEV, ICOMP, clsvisid.SOLEV.view());
        // NUMLEV levels are bounded by NUMLEV + 1 limits, so 10 levels trace 11 entries.
        gutil::Trace::when(kRout, surface::traced(IDBG1)).array("SOLEV", clsvisid.SOLEV, 1, NUMLEV + 1);
    }
    // Made anew in each call, so no local solution or sum is carried over from an earlier listing
    // with another ICOMP.
    const auto ev = std::make_unique<EmEvaluator>(ICOMP, IDBG1, IDBG);
    surface::list_pieces(NUMLEV, "LSVISIDS", gutil::Trace::when(kRout, surface::traced(IDBG)), *ev);
    rt::term_write(rt::fmt::free("LSVISIDS: NUMLEV=", NUMLEV));
}

}  // namespace narvel
