// cpdoft, cpdofq: the values of one node out of an element's geometry and solution vectors.
#include <algorithm>
#include <array>
#include <complex>
#include <string>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace rd = refinement_detail;

namespace {

using zc = std::complex<double>;

// Copies N columns of FROM after column AFTER (rows 1..ROWS) into TO from column 1.
template <class T>
void copy_after(rt::fmat<const T> FROM, int AFTER, int ROWS, int N, rt::fmat<T> TO) {
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= ROWS; ++i) TO(i, j) = FROM(i, AFTER + j);
}

// A mid-side node's values of order p, from the element's side direction to the opposite one.
void reverse_side(int p, int NROWG, int MAXEQNS, rt::fmat<double> XNODA, rt::fmat<zc> ZSOLA) {
    // For p = 3 the E columns (e1, e2, e3, e4) end as (-e2, -e1, -e3, e4), and the P columns after
    // them, (p1, p2, p3), as (p1, -p2, p3).
    for (int k = 1; k <= MAXEQNS; ++k) {
        for (int j = 1; j <= p; ++j)
            if (j % 2 == 0) ZSOLA(k, p + 1 + j) = -ZSOLA(k, p + 1 + j);  // P(j) times (-1)^(j+1)
        for (int q = 1; q <= p - 1; ++q)
            if (q % 2 == 0) ZSOLA(k, q + 2) = -ZSOLA(k, q + 2);  // E(q+2) times (-1)^(q+1) ...
        // Even q was negated just above, so this second negation restores it and the sign change
        // stays on E(q+2) for odd q only.
        for (int j = 1; j <= p + 1; ++j) ZSOLA(k, j) = -ZSOLA(k, j);  // ... and all E negated
        // With p = 0 the E group has a single column, so there is nothing to swap.
        if (p >= 1) std::swap(ZSOLA(k, 1), ZSOLA(k, 2));
    }
    // Geometry has p - 1 side columns, and the even ones change sign, as in inicor4 for the
    // interior sides of son 4.
    for (int j = 1; j <= p - 1; ++j)
        if (j % 2 == 0)
            for (int i = 1; i <= NROWG; ++i) XNODA(i, j) = -XNODA(i, j);
}

struct Kind {
    bool quad;
    std::string_view name;  // message prefix
};

// NODE runs over the vertices 1 to nv, the sides nv + 1 to 2 nv and the middle node 2 nv + 1. Only
// the node's own columns are written, so the caller must know from NORDER how many of them count.
// NORIENT matters for sides alone.
void cpdof(const Kind& K, rt::fvec<const int> NORDER, int NODE, int NORIENT, rt::fmat<const double> XNOD, int NROWG,
           rt::fmat<const zc> ZSOL, int MAXEQNS, rt::fmat<double> XNODA, rt::fmat<zc> ZSOLA) {
    const int nv = K.quad ? 4 : 3;
    // Only the quadrilateral's copies are traced.
    const gutil::Trace trace = K.quad ? gutil::Trace(gutil::routine<"cpdofq">, "CPDOFQ") : gutil::Trace::when("CPDOFQ", false);
    if (trace) {
        trace.value("NODE", NODE);
        trace.array("NORDER", NORDER, 1, 5);
    }

    // 1. Offsets of the non-vertex nodes in the two vectors.
    std::array<int, 5> NARRAY{}, NARRAYG{};
    // Each offset is the number of columns before the node's first one, which is why copy_after
    // adds j from 1. Entry 1 belongs to side 1 and entry nv + 1 to the middle node.
    if (K.quad) {
        fdoflq(NORDER, NARRAY);
        rd::geometry_offsets_quad(NORDER, NARRAYG);
    } else {
        fdoflt(NORDER, NARRAY);
        rd::geometry_offsets_tri(NORDER, NARRAYG);
    }
    if (trace) {
        trace.array("NARRAY", NARRAY, 1, 5);
        trace.array("NARRAYG", NARRAYG, 1, 5).stop();
    }

    // 2. By the kind of node.
    if (NODE < 1 || NODE > 2 * nv + 1) {
        rt::fail_run(rt::fmt::free(std::string(K.name) + ": ERROR !! Node = ", NODE));
    }
    if (NODE <= nv) {
        for (int i = 1; i <= NROWG; ++i) XNODA(i, NODE) = XNOD(i, NODE);
        for (int k = 1; k <= MAXEQNS; ++k) ZSOLA(k, NODE) = ZSOL(k, NODE);
        return;
    }
    if (NODE <= 2 * nv) {
        const int is = NODE - nv;
        const int p = NORDER(is);
        // This is true for a negative order, which stops the run for a triangle; for a
        // quadrilateral the counts below are clamped to zero instead.
        if (!K.quad && 2 * p + 1 < 1) {
            std::string orders;
            for (int i = 1; i <= 4; ++i) orders += rt::fmt::I(NORDER(i), 3);
            rt::fail_run({rt::fmt::free("cpdoft: ERROR !! "), rt::fmt::free("cpdoft: Node = ", NODE),
                          rt::fmt::free("cpdoft: Norder = ") + orders});
        }
        // p = 3 gives 2 geometry columns and 7 solution columns (4 of E, 3 of P); p = 0 gives no
        // geometry and one E column.
        const int ng = std::max(p - 1, 0), ns = std::max(2 * p + 1, 0);
        if (trace) {
            const int NA = NARRAY[static_cast<std::size_t>(is - 1)], NAG = NARRAYG[static_cast<std::size_t>(is - 1)];
            const int NRDOFE = p + 1;
            trace.value("NA", NA);
            trace.value("NAG", NAG);
            trace.value("NRDOFG", ng);
            trace.value("NRDOFE", NRDOFE);
            trace.value("NRDOFP", p);
            trace.value("NRDOF", ns).stop();
        }
        copy_after(XNOD, NARRAYG[static_cast<std::size_t>(is - 1)], NROWG, ng, XNODA);
        copy_after(ZSOL, NARRAY[static_cast<std::size_t>(is - 1)], MAXEQNS, ns, ZSOLA);
        // Only the copies are turned round; XNOD and ZSOL keep the element's own direction.
        if (NORIENT == -1) {
            reverse_side(p, NROWG, MAXEQNS, XNODA, ZSOLA);
            trace.matrix("SOLA", rt::fmat<const std::complex<double>>(ZSOLA.data(), static_cast<int>(ZSOLA.ld())), 1, MAXEQNS, 1, ns).stop();
        }
        return;
    }
    // The middle node: no direction.
    int ng = 0, ns = 0;
    if (K.quad) {
        int NORDH = 0, NORDV = 0;
        // The fifth order packs two as 10 h + v. 32 gives h = 3, v = 2, hence 2 * 1 = 2 geometry
        // columns and 18 + 3 + 2 = 23 solution columns, the total of the groups and blocks inidof1
        // moves.
        decode(NORDER(5), NORDH, NORDV);
        ng = std::max(NORDH - 1, 0) * std::max(NORDV - 1, 0);
        ns = std::max(3 * NORDH * NORDV + NORDH + NORDV, 0);
    } else {
        const int p = NORDER(4);
        // p = 3 is the first order with a geometry column, 2 * 1 / 2 = 1, and it has 2 * 4 + 3 =
        // 11 solution columns.
        ng = p >= 3 ? (p - 1) * (p - 2) / 2 : 0;
        ns = p >= 1 ? (p - 1) * (p + 1) + p * (p - 1) / 2 : 0;
    }
    copy_after(XNOD, NARRAYG[static_cast<std::size_t>(nv)], NROWG, ng, XNODA);
    copy_after(ZSOL, NARRAY[static_cast<std::size_t>(nv)], MAXEQNS, ns, ZSOLA);
}

}  // namespace

void cpdoft(rt::fvec<const int> NORDER, int NODE, int NORIENT, rt::fmat<const double> XNOD, int NROWG,
            rt::fmat<const zc> ZSOL, int MAXEQNS, rt::fmat<double> XNODA, rt::fmat<zc> ZSOLA) {
    cpdof(Kind{false, "cpdoft"}, NORDER, NODE, NORIENT, XNOD, NROWG, ZSOL, MAXEQNS, XNODA, ZSOLA);
}

void cpdofq(rt::fvec<const int> NORDER, int NODE, int NORIENT, rt::fmat<const double> XNOD, int NROWG,
            rt::fmat<const zc> ZSOL, int MAXEQNS, rt::fmat<double> XNODA, rt::fmat<zc> ZSOLA) {
    cpdof(Kind{true, "cpdofq"}, NORDER, NODE, NORIENT, XNOD, NROWG, ZSOL, MAXEQNS, XNODA, ZSOLA);
}

}  // namespace narvel
