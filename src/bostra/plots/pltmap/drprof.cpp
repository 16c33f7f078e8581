// drprof, drprof2: the values of one solution (and of a second one) against the arc length
// along the current profile, with the element ends marked on the arc-length axis.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltmap/profiles.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Plots a solution along the current profile in up to three steps. With a zoom, a first walk along
// the profile measures its length, which turns the zoom's fractions into a window of arc lengths.
// The main walk then stores each side's points in DrprofPoints and widens the running extremes in
// the settings, and the drawing works from that list alone. The two entry points differ in the
// settings block they pass and in whether a second solution is drawn.
constexpr double kDrprofEps = static_cast<double>(1.0E-30F);

// The points of one plot: arc length and value (XL), the companion values, and per element
// its side length, point count and entry.
struct DrprofPoints {
    // Row 1 is the arc length, row 2 the value. A point shared by two elements is stored once for
    // each, at the same arc length.
    rt::Arr2<double, 2, kMaxProfilePoints> XL;
    rt::Arr1<double, kMaxProfilePoints> W;
    rt::Arr1<double, kMaxProfileElements> ELSIZE;
    rt::Arr1<int, kMaxProfileElements> NPT;
    rt::Arr1<int, kMaxProfileElements> ENT;
    int KPMAX = 0;
    int NELTOT = 0;
};

// s is the caller's stored block, so the extremes and level counts changed here outlast the call.
void kDrprofPlot(ProfileSettings& s, rt::fmat<const double> U, std::optional<rt::fmat<const double>> U2, int ICOMP) {
    const gutil::Trace tr(gutil::routine<"drprof">, "DRPROF");
    tr.value("IFCASE", ICOMP);
    ProfileOptions O;
    const int IPROF = profile_options(s, O);
    if (IPROF == 0) return;

    // The window of arc lengths.
    double wlo = -1.0E30, whi = 1.0E30, L0 = 0;
    if (O.zoo) {
        double last_x = 0, last_y = 0;
        // Only the positions matter in this pass, so the second solution is left out.
        const WalkEnd end = profile_walk(IPROF, s.numpnt, U, std::nullopt, ICOMP, [&](const ProfileSide& p) {
            for (int j = 0; j < p.N; ++j) {
                const auto at = static_cast<std::size_t>(j);
                // The first point of a side adds nothing, just as in the main pass, so both passes
                // arrive at the same length.
                if (j > 0) L0 += std::hypot(p.X[at] - last_x, p.Y[at] - last_y);
                last_x = p.X[at], last_y = p.Y[at];
            }
            return true;
        });
        if (end != WalkEnd::done) return;
        rt::term_write(rt::fmt::free("TOTAL LENGTH = ", L0));
        tr.value("DTOT", L0);
        // z1 and z2 are fractions of the whole: with L0 = 8, z1 = 0.25 and z2 = 0.5 the window
        // runs from 2 to 4.
        wlo = O.z1 * L0 - kDrprofEps;
        whi = O.z2 * L0 + kDrprofEps;
    }
    const auto inside = [&](double a) { return a >= wlo && a <= whi; };

    // Main pass: the point list and the running extremes.
    auto pts = std::make_unique<DrprofPoints>();
    DrprofPoints& P = *pts;
    double arc = 0, DZOO = 0;
    bool over = false;
    const WalkEnd end = profile_walk(IPROF, s.numpnt, U, U2, ICOMP, [&](const ProfileSide& p) {
        // Both limits are tested before anything of the side is stored, so NELTOT and KPMAX stay
        // within the arrays.
        const int e = P.NELTOT + 1;
        if (e > kMaxProfileElements) {
            rt::term_write(rt::fmt::free("DRPROF: NELCOUNT=", e));
            ffld::pause_();
            ffld::ffldou(0, 2, "DRPROF: MORE THAN 300 ELEMENTS ON THE PROFILE - NOTHING DRAWN");
            // Sets over and returns false to the walk in one step; over then stops the plot after
            // the walk.
            return !(over = true);
        }
        if (P.KPMAX + p.N > kMaxProfilePoints) {
            ffld::ffldou(0, 2, "DRPROF: MORE THAN 1000 POINTS ON THE PROFILE - NOTHING DRAWN");
            return !(over = true);
        }
        P.NELTOT = e;
        P.ELSIZE(e) = 0;
        P.NPT(e) = p.N;
        P.ENT(e) = p.ENTRY;
        for (int j = 0; j < p.N; ++j) {
            const auto at = static_cast<std::size_t>(j);
            // Two sides of length 2 with 3 evenly spaced points each give the arc lengths 0, 1, 2,
            // 2, 3, 4.
            const double ds = j == 0 ? 0 : std::hypot(p.X[at] - p.X[at - 1], p.Y[at] - p.Y[at - 1]);
            arc += ds;
            P.ELSIZE(e) += ds;
            const int k = ++P.KPMAX;
            P.XL(1, k) = arc;
            P.XL(2, k) = p.V[at];
            P.W(k) = p.W[at];
            // Values outside the window do not count towards the extremes, so a zoom fits the
            // value axis to the part it shows.
            if (inside(arc)) {
                DZOO += ds;
                s.yminl = std::min(s.yminl, p.V[at]);
                s.ymaxl = std::max(s.ymaxl, p.V[at]);
            }
        }
        if (tr) tr.value("NELCOUNT", e).value("ELSIZE", P.ELSIZE(e));
        tr.say("USFNXY SUCCESSFUL...");
        return true;
    });
    if (end != WalkEnd::done || over) return;
    tr.value("DZOO", DZOO).value("KPMAX", P.KPMAX);

    // Ranges: values on one axis, arc length on the other.
    double vlo = O.hasmin && !O.noreset ? O.vmin : s.yminl;
    double vhi = O.hasmax && !O.noreset ? O.vmax : s.ymaxl;
    double alo = O.zoo ? O.z1 * L0 : 0;
    double ahi = O.zoo ? alo + DZOO : P.XL(1, P.KPMAX);
    s.irout = 100;
    // True when no point narrowed the starting extremes or when MIN exceeds MAX; written as a
    // negation, it also catches a NaN.
    if (!(vlo <= vhi)) {
        ffld::ffldou(0, 2, "** NO VALUE OF THE PROFILE LIES IN THE WINDOW **");
        return;
    }
    if (!std::isfinite(vlo) || !std::isfinite(vhi)) {
        ffld::ffldou(0, 2, "** THE PROFILE HOLDS VALUES THAT ARE NOT FINITE NUMBERS: NO PROFILE **");
        return;
    }
    map_open_range(vlo, vhi);
    map_open_range(alo, ahi);
    // With flip the values run along x and the arc length along y.
    double XMIN = O.flip ? vlo : alo, XMAX = O.flip ? vhi : ahi;
    double YMIN = O.flip ? alo : vlo, YMAX = O.flip ? ahi : vhi;
    tr.value("YMIN", YMIN).value("YMAX", YMAX);
    opscal(YMIN, YMAX, s.nlevely);
    opscal(XMIN, XMAX, s.nlevelx);
    // The element marks reach a fiftieth of the value axis inwards: 0.2 on an axis from 0 to 10.
    double TICK = YMIN + (YMAX - YMIN) / 50;
    if (O.flip) {
        // The flipped arc axis is extended down to 0 at the same spacing. From 2 to 10 in 4
        // levels, DY is 2 and the new count is 5; the 0.1 keeps a quotient just under 5 from being
        // cut to 4.
        const double DY = (YMAX - YMIN) / s.nlevely;
        s.nlevely = static_cast<int>(YMAX / DY + 0.1);
        YMIN = 0;
        TICK = XMIN + (XMAX - XMIN) / 50;
    }
    cxmin = {XMIN, XMAX, YMIN, YMAX};
    tr.value("XMIN", XMIN).value("XMAX", XMAX).value("NLEVELY", s.nlevely).value("NLEVELX", s.nlevelx);

    // Drawing.
    cscale.MODE = 3;
    start1();
    claser.IDEV(3) = 8;
    if (!O.noscale) xdrsca(s.nlevelx, s.nlevely);
    mdrtit();
    int ic = 0;
    const auto line = [&](double a1, double v1, double a2, double v2) {
        if (O.flip)
            mline(v1, a1, v2, a2, ic);
        else
            mline(a1, v1, a2, v2, ic);
    };
    const rt::fmat<const double> X = std::as_const(P.XL).view();
    // k runs through the point list across the elements. With 3 points, the segments start at k =
    // 1 and 2, the end mark uses k = 3, and the next element starts at 4.
    int k = 1;
    for (int e = 1; e <= P.NELTOT; ++e) {
        const int n = P.NPT(e);
        const double H = O.f * P.ELSIZE(e);
        for (int j = 1; j <= n - 1; ++j) {
            double Y1 = P.XL(2, k), Y2 = P.XL(2, k + 1);
            if (O.smooth) {
                // The last point of an element coincides with the first of the next, so it is
                // averaged over the next element's length; otherwise the smoothed curve would jump
                // there. The last element has no successor and keeps its own.
                const double H2 = j == n - 1 ? O.f * P.ELSIZE(std::min(e + 1, P.NELTOT)) : H;
                average(H, k, P.KPMAX, X, Y1);
                average(H2, k + 1, P.KPMAX, X, Y2);
                if (tr) tr.value("NEL", e).value("J", j).value("KP", k).value("H", H).value("Y1", Y1);
            }
            if (inside(P.XL(1, k))) line(P.XL(1, k), Y1, P.XL(1, k + 1), Y2);
            if (U2) line(P.XL(1, k), P.W(k), P.XL(1, k + 1), P.W(k + 1));
            ++k;
        }
        // The element's end, on the arc-length axis.
        const double send = P.XL(1, k);
        // An upright plot with a zoom marks only the ends inside the window, because the others
        // lie off the axis.
        if (O.flip)
            mline(XMIN, send, TICK, send, ic);
        else if (!O.zoo || (send > O.z1 * L0 - kDrprofEps && send < O.z2 * L0 + kDrprofEps))
            mline(send, YMIN, send, TICK, ic);
        // Steps over the element's last point, which starts no segment; joining it to its
        // duplicate would give a segment of no length.
        ++k;
        tr.say("AFTER 780...");
        if (e == P.NELTOT || P.ENT(e + 1) != P.ENT(e)) tr.say("AFTER 779...");
    }

    tr.say("BEFORE WRITING PARAMETERS...");
    // These are the running extremes, not the rounded axis ends or a MIN or MAX from the options.
    flegen("MIN=", s.yminl);
    flegen("MAX=", s.ymaxl);
    // A profile created by number has a blank name, so its number is shown instead.
    const rt::Text8& name = cprofi.PRFNAM(IPROF);
    if (name == rt::Text8())
        flegen("PROFILE=", IPROF);
    else
        flegen("PROFILE=" + name.str(), kNoLegendValue);
    legend();
    endpl();
}

}  // namespace

// Has its own settings block, so its levels and running extremes do not mix with those of drprof2.
void drprof(rt::fmat<const double> U, int /*LDU: U's own*/, int ICOMP) { kDrprofPlot(cdrprof.s, U, std::nullopt, ICOMP); }

void drprof2(rt::fmat<const double> U1, rt::fmat<const double> U2, int /*LDU: the views' own*/, int ICOMP) {
    kDrprofPlot(cdrprof2.s, U1, U2, ICOMP);
}

}  // namespace bostra
