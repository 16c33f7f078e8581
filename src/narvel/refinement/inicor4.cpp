// inicor4: the geometry vectors of the four sons of a triangle broken into four.
#include <algorithm>
#include <array>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace rd = refinement_detail;

namespace {

using Ref = std::array<double, 3>;

}  // namespace

void inicor4(int NEL, rt::fvec<const int> NORDER, int NROWG, rt::fmat<const double> XNOD, rt::fvec<const int>,
             rt::fvec<const int> NVERT, rt::fmat<int> NORDERS, rt::farr3<double> XNODS) {
    const gutil::Trace trace(gutil::routine<"inicor4">, "INICOR4", NEL);
    if (trace) {
        trace.value("NEL", NEL);
        trace.array("NORDER", NORDER, 1, 4).stop();
    }

    // 2. The figure and the father's vertices in its reference coordinates.
    int NICK = 0, NF = 0, LAB = 0;
    double xsub[8] = {};
    refel(NEL, NICK, rt::fmat<double>(xsub, 2, 4));
    decode(NICK, NF, LAB);
    if (trace) {
        trace.value("NICK", NICK);
        trace.value("NF", NF);
        trace.value("LAB", LAB).stop();
    }

    // 3. The sons' vertices: son 1 = (V1, M1, M3), son 2 = (M1, V2, M2), son 3 = (M3, M2, V3),
    // son 4 = (M2, M3, M1).
    std::array<Ref, 3> xi{}, mu{};
    for (int j = 0; j < 3; ++j) xi[static_cast<std::size_t>(j)] = {xsub[2 * j], xsub[2 * j + 1], 0.0};
    for (int j = 0; j < 3; ++j) {
        const Ref& a = xi[static_cast<std::size_t>(j)];
        const Ref& b = xi[static_cast<std::size_t>((j + 1) % 3)];
        mu[static_cast<std::size_t>(j)] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0};
    }
    const std::array<std::array<Ref, 3>, 4> XSUBTRS = {{{xi[0], mu[0], mu[2]},
                                                        {mu[0], xi[1], mu[1]},
                                                        {mu[2], mu[1], xi[2]},
                                                        {mu[1], mu[2], mu[0]}}};
    auto ref = [&](int son, int vertex) -> const Ref& {
        return XSUBTRS[static_cast<std::size_t>(son - 1)][static_cast<std::size_t>(vertex - 1)];
    };

    // 4.-5. Counts; the middle order must be the largest.
    int NRDOF = 0;
    celndof("trian", NORDER, NRDOF);
    if (trace) {
        trace.value("NRDOF", NRDOF);
        trace.matrix("XNOD", XNOD, 1, NROWG, 1, NRDOF).stop();
    }
    const int p4 = NORDER(4);
    if (std::max({NORDER(1), NORDER(2), NORDER(3)}) > p4) rt::fail_run(rt::fmt::free("inicor4: INCONSISTENCY !!"));

    // 6. The sons' orders and offsets.
    const int p1 = NORDER(1), p2 = NORDER(2), p3 = NORDER(3);
    const int orders[4][4] = {{p1, p4, p3, p4}, {p1, p2, p4, p4}, {p4, p2, p3, p4}, {p4, p4, p4, p4}};
    std::array<int, 4> NAG{};
    std::array<std::array<int, 4>, 4> NASG{};
    rd::geometry_offsets_tri(NORDER, NAG);
    for (int s = 1; s <= 4; ++s) {
        for (int i = 1; i <= 4; ++i) NORDERS(i, s) = orders[s - 1][i - 1];
        rd::geometry_offsets_tri(rt::fvec<const int>(&NORDERS(1, s), 4), NASG[static_cast<std::size_t>(s - 1)]);
    }
    auto nasg = [&](int i, int s) { return NASG[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]; };
    // N columns of son S from column FIRST + 1.
    auto cols = [&](int s, int first, int n) { return rt::fmat<double>(&XNODS(1, first + 1, s), NROWG, n); };
    auto point = [&](int s, int v) {
        Ref x{};
        for (int i = 1; i <= std::min(NROWG, 3); ++i) x[static_cast<std::size_t>(i - 1)] = XNODS(i, v, s);
        return x;
    };

    // 7. Each father vertex in its corner son.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= NROWG; ++i) XNODS(i, j, j) = XNOD(i, j);

    // 8. The midpoints: constrained ones on the father's side, the others from the figure map.
    for (int j = 1; j <= 3; ++j) {
        const int w = j % 3 + 1, k = (j + 1) % 3 + 1;
        Ref XP{};
        if (NVERT(j) != 0) {
            rd::constrained_midpoint({XNOD, j, w, NAG[static_cast<std::size_t>(j - 1)], NORDER(j)}, NROWG, XP);
        } else {
            rd::figure_point(LAB, NF, mu[static_cast<std::size_t>(j - 1)], XP);
            if (trace) {
                rt::term_write(rt::fmt::free("UNCONSTRAINED..."));
                trace.value("NF", NF);
                trace.matrix("XSUBTRS", rt::fmat<const double>(XSUBTRS[0][0].data(), 3), 1, 2, 1, 12);
                trace.array("XP", XP, 1, 3).stop();
            }
        }
        for (int i = 1; i <= NROWG && i <= 3; ++i) {
            const double x = XP[static_cast<std::size_t>(i - 1)];
            XNODS(i, w, j) = x;
            XNODS(i, j, w) = x;
            XNODS(i, k, 4) = x;
        }
        if (trace) {
            rt::term_write(rt::fmt::free("CONSTRAINED..."));
            trace.array("XP", XP, 1, 3).stop();
        }
    }
    if (trace) {
        for (int s = 1; s <= 4; ++s) {
            trace.matrix("XNODS", rt::fmat<const double>(&XNODS(1, 1, s), NROWG), 1, NROWG, 1, 3);
            if (s == 4) trace.stop();
        }
    }

    // 10. The halves of the father's sides: first half in son j, second half in son w, both
    // run from the son's vertex j to its vertex w.
    for (int j = 1; j <= 3; ++j) {
        const int p = NORDER(j);
        if (p < 2) continue;
        const int w = j % 3 + 1;
        for (const int s : {j, w}) {
            const rt::fmat<double> out = cols(s, nasg(j, s), p - 1);
            if (NVERT(j) == 0) {
                hpmedg(LAB + 2, NF, p, ref(s, j), ref(s, w), point(s, j), point(s, w), out);
            } else {
                rd::constrained_half({XNOD, j, w, NAG[static_cast<std::size_t>(j - 1)], p}, NROWG, s == j, out);
            }
        }
    }

    // 11. The interior sides: projected in sons 1 to 3, run the other way in son 4.
    if (p4 >= 2) {
        for (int m = 1; m <= 3; ++m) {
            const int s = m % 3 + 1, e = s % 3 + 1;
            const rt::fmat<double> out = cols(m, nasg(s, m), p4 - 1);
            hpmedg(LAB + 2, NF, p4, ref(m, s), ref(m, e), point(m, s), point(m, e), out);
            const rt::fmat<double> other = cols(4, nasg(s, 4), p4 - 1);
            for (int c = 1; c <= p4 - 1; ++c)
                for (int i = 1; i <= NROWG; ++i) other(i, c) = c % 2 == 1 ? out(i, c) : -out(i, c);
        }
    }

    // 12. The middle nodes, projected with the sides as they are now.
    if (p4 >= 3) {
        for (int s = 1; s <= 4; ++s) {
            auto side = [&](int i) {
                const int n = std::max(NORDERS(i, s) - 1, 0);
                return rt::fmat<const double>(&XNODS(1, nasg(i, s) + 1, s), NROWG, n);
            };
            hpmbas(LAB + 2, NF, NORDERS(1, s), NORDERS(2, s), NORDERS(3, s), NORDERS(4, s), ref(s, 1), ref(s, 2),
                   ref(s, 3), point(s, 1), point(s, 2), point(s, 3), side(1), side(2), side(3),
                   cols(s, nasg(4, s), (p4 - 1) * (p4 - 2) / 2));
        }
    }
}

}  // namespace narvel
