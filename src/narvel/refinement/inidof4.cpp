// inidof4: the solution vectors of the four sons of a triangle broken into four.
#include <algorithm>
#include <array>
#include <complex>
#include <span>

#include "gutil/trace.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/inidof_rules.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace rd = refinement_detail;

void inidof4(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const std::complex<double>> ZSOL, rt::fmat<int> NORDERS,
             rt::farr3<std::complex<double>> ZSOLS) {
    const gutil::Trace trace(gutil::routine<"inidof4">, "INIDOF4");
    trace.array("NORDER", NORDER, 1, 4).stop();

    // 3. The middle order must be the largest, and within the reach of the transfer table.
    const int p4 = NORDER(4);
    const int lowest = std::min({NORDER(1), NORDER(2), NORDER(3), p4});
    if (std::max({NORDER(1), NORDER(2), NORDER(3)}) > p4 || lowest < 1 || p4 > kMaxOrderBreak) {
        rt::fmt::Free line;
        line << "inidof4: WRONG INPUT !! Norder = ";
        for (int i = 1; i <= 4; ++i) line << NORDER(i);
        rt::fail_run(line.str());
    }

    // 2. The table numbers of the middle node's E entries; E and P entries of the father's nodes.
    std::array<int, rd::kTriMiddleIds> ID{};
    const int nmid = rd::middle_ids_tri(p4, ID);
    const std::span<const int> ids(ID.data(), static_cast<std::size_t>(nmid));
    std::array<int, 4> NDOFPE{}, NDOFPP{};
    for (int i = 0; i < 3; ++i) {
        NDOFPE[static_cast<std::size_t>(i)] = NORDER(i + 1) + 1;
        NDOFPP[static_cast<std::size_t>(i)] = NORDER(i + 1);
    }
    NDOFPE[3] = (p4 + 1) * (p4 - 1);
    NDOFPP[3] = p4 * (p4 - 1) / 2;
    if (trace) {
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
        celndofem("trian", NORDER, NRDOFG, NRDOFP, NRDOFE);
        trace.array("ID", ID, 1, nmid);
        trace.array("NDOFPE", NDOFPE, 1, 4);
        trace.array("NDOFPP", NDOFPP, 1, 4);
        trace.value("NRDOFE", NRDOFE);
        trace.value("NRDOFP", NRDOFP).stop();
    }

    // 4. The sons' orders; offsets of the father's and the sons' nodes.
    const int p1 = NORDER(1), p2 = NORDER(2), p3 = NORDER(3);
    const int orders[4][4] = {{p1, p4, p3, p4}, {p1, p2, p4, p4}, {p4, p2, p3, p4}, {p4, p4, p4, p4}};
    for (int s = 1; s <= 4; ++s)
        for (int i = 1; i <= 4; ++i) NORDERS(i, s) = orders[s - 1][i - 1];
    inidof_rules::Father father{ZSOL, {}, {}, 4};
    fdoflt(NORDER, father.NA);
    std::copy(NDOFPE.begin(), NDOFPE.end(), father.NDOFPE.begin());
    std::array<std::array<int, 5>, 4> NAS{};
    for (int s = 1; s <= 4; ++s) fdoflt(rt::fvec<const int>(&NORDERS(1, s), 4), NAS[static_cast<std::size_t>(s - 1)]);
    auto nas = [&](int i, int s) { return NAS[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]; };
    if (trace) {
        trace.array("NA", father.NA, 1, 4);
        trace.matrix("NAS", rt::fmat<const int>(NAS[0].data(), 5), 1, 4, 1, 4).stop();
    }
    auto son_side = [&](int s, int i) { return inidof_rules::SonBlock{ZSOLS, s, nas(i, s)}; };

    // 5. Every entry of the sons starts at 0: their P entries stay so.
    for (int s = 1; s <= 4; ++s) {
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
        celndofem("trian", rt::fvec<const int>(&NORDERS(1, s), 4), NRDOFG, NRDOFP, NRDOFE);
        for (int j = 1; j <= NRDOFE + NRDOFP; ++j)
            for (int k = 1; k <= MAXEQNS; ++k) ZSOLS(k, j, s) = 0.0;
    }

    // 6. The halves of the father's sides: the first in son j, the second in son j mod 3 + 1.
    for (int j = 1; j <= 3; ++j) {
        const int w = j % 3 + 1;
        inidof_rules::halves(father, j, NORDER(j), son_side(j, j), son_side(w, j));
    }
    trace.say("AFTER EXTERIOR SIDES...");

    // 7. The interior sides: by the table in sons 1 to 3, run the other way in son 4.
    const auto& T = crrrtemp.RRTEM;
    auto table = [&](int c, int d, int n, int k) { return T(c, d, n, k); };
    for (int m = 1; m <= 3; ++m) {
        const int s = m % 3 + 1;
        inidof_rules::SonBlock side = son_side(m, s);
        for (int k = 1; k <= p4 + 1; ++k) side.E(k) = inidof_rules::table_value(father, table, ids, m, k);
        inidof_rules::other_son(side, son_side(4, s), p4);
    }
    if (trace) {
        rt::term_write(rt::fmt::free("AFTER INTERIOR SIDES..."));
        for (int s = 1; s <= 4; ++s) inidof_rules::trace_dofs(trace, "trian", NORDERS, s, ZSOLS, s == 4);
    }

    // 8. The middle nodes.
    if (p4 >= 2) {
        for (int s = 1; s <= 4; ++s) {
            inidof_rules::SonBlock mid = son_side(s, 4);
            for (int e = 1; e <= NDOFPE[3]; ++e)
                mid.E(e) = inidof_rules::table_value(father, table, ids, 3 + s, ids[static_cast<std::size_t>(e - 1)]);
        }
    }
    if (trace) {
        for (int s = 1; s <= 4; ++s) {
            rt::term_write(rt::fmt::free("AFTER MIDDLE NODES..."));
            inidof_rules::trace_dofs(trace, "trian", NORDERS, s, ZSOLS, s == 4);
        }
    }
}

}  // namespace narvel
