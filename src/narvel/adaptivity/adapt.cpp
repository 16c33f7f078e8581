// adapt: one h-adaptive step of the keyword loop. Every active element is estimated (the
// residual estimator and the divergence indicator), the totals are printed and may be shown
// as a map, and every element whose total is above 0.05 of the largest one is broken, except
// the elements that carry an infinite element. Nothing is solved again.
#include <algorithm>
#include <cmath>
#include <string>

#include "ffld/readers.hpp"
#include "narvel/adaptivity/adapt.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The marking factor 0.05 in single precision.
constexpr double kFactor = static_cast<double>(0.05f);
// A side flag that carries an infinite element.
constexpr int kInfiniteSide = 9;

void plain_pause() { rt::halt_any(" ADAPT: type a line to go on"); }

// Why some active element cannot be estimated (beyond the estimators' arrays and tables), or
// "": every element is checked before the first estimate, so a refusal changes nothing.
std::string refusal(int NRELES) {
    int NEL = 0;
    for (int j = 1; j <= NRELES; ++j) {
        nelcon(NEL, NEL);
        if (std::string why = errest_beyond(NEL); !why.empty()) return why;
        if (std::string why = errdiv_beyond(NEL); !why.empty()) return why;
    }
    return {};
}

}  // namespace

void adapt() {
    auto& a = cadapt;
    const int NRELES = data_structure2D.NRELES;

    // 1. A solution to estimate, and the capacity.
    if (csolution.SOLVED == 0) {
        rt::term_write("ADAPT: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS ESTIMATED OR REFINED");
        not_done();
        return;
    }
    if (NRELES > kMaxAdapt) {
        rt::term_write(rt::fmt::free("ADAPT: MAXERR too small"));
        plain_pause();
        not_done();
        return;
    }
    if (const std::string why = refusal(NRELES); !why.empty()) {
        rt::term_write(why);
        rt::term_write(rt::fmt::free("ADAPT: NO ELEMENT IS ESTIMATED OR REFINED"));
        plain_pause();
        not_done();
        return;
    }

    // 2. Estimation.
    int NEL = 0;
    for (int j = 1; j <= NRELES; ++j) {
        nelcon(NEL, NEL);
        errest(NEL, a.ERRORS(j));
        errdiv(NEL, a.ERRORD(j), a.ERRORB(j));
        a.ERRTOT(j) = std::sqrt((a.ERRORD(j) * a.ERRORD(j) + a.ERRORB(j) * a.ERRORB(j)) + a.ERRORS(j) * a.ERRORS(j));
        rt::term_write(rt::fmt::free("NEL,ERROR=", NEL, a.ERRTOT(j)));
    }

    // 3. Display.
    rt::term_write(rt::fmt::free("DISPLAY ERROR, IWS=0/1 ?"));
    int IWS = 0;
    ffld::readi("IWS", IWS);
    if (IWS == 1 && screen_ready()) diserr(rt::fvec<const double>(a.ERRTOT.data(), NRELES));

    // 4 to 6. Threshold and marking.
    adapt_mark(NRELES);

    // 7.
    rt::term_write(rt::fmt::free("NRELES,IREF=", NRELES, a.IREF));

    // 8. Refinement.
    adapt_refine();
}

void adapt_mark(int NRELES) {
    auto& a = cadapt;
    double EMAX = 0;
    for (int j = 1; j <= NRELES; ++j) EMAX = std::max(EMAX, a.ERRTOT(j));
    const double THRESH = kFactor * EMAX;
    int NEL = 0;
    a.IREF = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const Element& el = data_structure2D.ELEMS(NEL);
        a.IBC.fill(0);
        int ns = 4;
        if (el.type == "trian") {
            decod3(el.bcond, a.IBC(1), a.IBC(2), a.IBC(3));
            ns = 3;
        } else {
            decod4(el.bcond, a.IBC(1), a.IBC(2), a.IBC(3), a.IBC(4));
        }
        int ninf = 0;
        for (int s = 1; s <= ns; ++s)
            if (a.IBC(s) == kInfiniteSide) ++ninf;
        if (a.ERRTOT(k) > THRESH && ninf == 0) a.LISTRE(++a.IREF) = NEL;
    }
}

void adapt_refine() {
    auto& a = cadapt;
    // The breaks of the step are done together, or none of them when the tables lack room.
    int need = 0;
    for (int i = 1; i <= a.IREF; ++i) need += records_of_break(a.LISTRE(i));
    const int before = data_structure2D.NRELES;
    const bool went = refinement_step("ADAPT", need, [&] {
        for (int i = 1; i <= a.IREF; ++i) {
            const int NEL = a.LISTRE(i);
            step_line(rt::fmt::free("NEL=", NEL));
            // The 1-irregularity rule breaks larger neighbours first: a marked element may be
            // broken already.
            if (data_structure2D.ELEMS(NEL).kindrf == 0) refine4(NEL);
        }
    });
    // A step that marked elements and broke none of them (every break abandoned) adapted
    // nothing. Nothing marked (every error 0) leaves a mesh that needs nothing.
    if (went && a.IREF > 0 && data_structure2D.NRELES == before) {
        rt::term_write("ADAPT: NO ELEMENT WAS BROKEN");
        not_done();
    }
}

}  // namespace narvel
