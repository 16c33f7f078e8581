// reordtem, reordqem, reordem: an element vector from field-blocked order into node order.
#include <array>
#include <complex>
#include <string>
#include <string_view>
#include <type_traits>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The real variant's work copy: 100 entries, more than any element of order 4 has.
constexpr int kReordemRoom = 100;

struct Variant {
    bool quad;
    gutil::RoutineKey key;   // registration key
    std::string_view name;   // trace name
    std::string_view label;  // name in the count report
    int room;                // entries of the work copy
    bool dof_trace;          // prints the vector after each stage
};

template <class T>
void reorder(const Variant& V, rt::fvec<const int> NORDER, rt::fmat<T> ZDOF) {
    const gutil::Trace trace(V.key, V.name);
    const int nv = V.quad ? 4 : 3;
    const int nord = V.quad ? 5 : 4;

    // 1. Counts; the middle node's E and P entries.
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(V.quad ? "quadr" : "trian", NORDER, NRDOFG, NRDOFP, NRDOFE);
    const int NRDOF = NRDOFE + NRDOFP;
    int midE = 0, midP = 0;
    if (V.quad) {
        int NORDH = 0, NORDV = 0;
        decode(NORDER(5), NORDH, NORDV);
        midE = NORDH * (NORDV + 1) + NORDV * (NORDH + 1);
        midP = NORDH * NORDV;
    } else {
        const int p = NORDER(4);
        midE = p * p - 1;
        midP = p * (p - 1) / 2;
    }
    trace.array("NORDER", NORDER, 1, nord).value("NRDOFE", NRDOFE).value("NRDOFP", NRDOFP).value("NRDOF", NRDOF);
    if (NRDOF > V.room) {
        if (V.dof_trace) {
            // The real variant reports, waits, and leaves the vector as it is.
            rt::term_write(rt::fmt::free("REORD: nrdofE,nrdofP,nrdof=", NRDOFE, NRDOFP, NRDOF));
            rt::halt_pause();
            return;
        }
        rt::fail_run(rt::fmt::free(std::string(V.label) + ": ORDERS TOO HIGH, nrdofE,nrdofP,nrdof=", NRDOFE, NRDOFP,
                                   NRDOF));
    }

    // 2. The work copy of row 1.
    std::array<T, kMaxDofsQuad> AUX{};
    for (int j = 1; j <= NRDOF; ++j) AUX[static_cast<std::size_t>(j - 1)] = ZDOF(1, j);
    const rt::fvec<const T> aux(AUX.data(), static_cast<long>(AUX.size()));
    trace.array("AUX", aux, 1, NRDOFE).array("AUX", aux.from((NRDOFE > 0 ? NRDOFE : 0) + 1), 1, NRDOFP).stop();

    // 3. Write back node by node.
    int nr = 0, E = 1, P = NRDOFE + 1;
    auto take = [&](int& from, int count) {
        for (int k = 1; k <= count; ++k) ZDOF(1, ++nr) = AUX.at(static_cast<std::size_t>(from++ - 1));
    };
    // After each stage: its line (vertices, sides 1 to 3), and the vector of the real variant.
    auto stage = [&](std::string_view text, bool last) {
        if (!trace) return;
        if (!text.empty()) rt::term_write(rt::fmt::free(text));
        if (!V.dof_trace) return;
        trace.matrix("DOF", ZDOF, 1, 1, 1, nr);
        if (last) trace.stop();
    };
    for (int v = 1; v <= nv; ++v) take(P, 1);
    stage("AFTER VERTICES", false);
    int nE = 0, np = NRDOFE + nv;
    for (int i = 1; i <= nv; ++i) {
        take(E, NORDER(i) + 1);
        take(P, NORDER(i));
        nE += NORDER(i) + 1;
        np += NORDER(i);
        stage(i <= 3 ? "AFTER SIDE" + std::to_string(i) : std::string(), false);
    }
    take(E, midE);
    take(P, midP);
    nE += midE;
    np += midP;
    stage({}, true);

    // 4. Self-check of the counts.
    if (nE != NRDOFE || np != NRDOF || nr != NRDOF) {
        rt::term_write(rt::fmt::free(std::string(V.label) + ": error, nE,nrdofE,np,nrdofP,nr,nrdof"));
        rt::term_write(rt::fmt::free(nE, NRDOFE, np, NRDOFP, nr, NRDOF));
        rt::halt_pause();
    }
}

}  // namespace

void reordtem(rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZDOF) {
    reorder(Variant{false, gutil::routine<"reordtem">, "REORDTEM", "REORDTEM", kMaxDofsTri, false}, NORDER, ZDOF);
}

void reordqem(rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZDOF) {
    reorder(Variant{true, gutil::routine<"reordqem">, "REORDQEM", "REORDQEM", kMaxDofsQuad, false}, NORDER, ZDOF);
}

void reordem(rt::fvec<const int> NORDER, rt::fmat<double> DOF) {
    reorder(Variant{true, gutil::routine<"reordem">, "REORDQEM", "REORDQEM", kReordemRoom, true}, NORDER, DOF);
}

}  // namespace narvel
