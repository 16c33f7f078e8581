// drplot: up to five curves of the file data/xyplot, each as a polyline, as squares at its
// points or as a spline through them, framed together, with a pause after each curve.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltmap/profiles.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "graph_interf/xg.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Draws the curves of one data file in two passes over the same points. The settings come from the
// current card, or from cxyploti when its MODE is 100, and the file is then read whole into
// cxyplot before anything is drawn. The first pass finds the extremes, which are rounded into the
// window cxmin. The second draws curve by curve, and the legend closes the plot. With a spline,
// both passes fit each curve anew, because the fit's work arrays in cxyplot hold one curve at a
// time.
constexpr int kDrplotUnit = 27;
constexpr std::string_view kDrplotFile = "data/xyplot";
constexpr double kDrplotHuge = static_cast<double>(1.0E20F);
constexpr int kDrplotMaxFactor = 100;

// The settings of one plot.
struct DrplotSettings {
    // Numbers of axis levels, replaced by LEVELX and LEVELY or by the preset; opscal gets them by
    // reference when the ranges are rounded.
    int nlevelx = 13, nlevely = 13;
    int kord = 0;    // spline order, 0 no spline
    int factor = 3;  // spline samples per point
    bool noscale = false;
};

// One curve as the file gives it.
struct DrplotCurve {
    // 0 joins the points by a polyline, anything else puts a square at each point. With a spline
    // the flag is still read from the file but not used.
    int ID = 0;
    int N = 0;
};

// Returns false so that a failing reader can report and leave in one statement.
bool kDrplotRefuse(const std::string& why) {
    ffld::file_failed(0, "DRPLOT: " + std::string(kDrplotFile) + ": " + why + " - NO PLOT");
    return false;
}

// Reads the whole file into the curve store: false after a message when it cannot be read or
// its counts exceed the store (or, with the spline, 3..100 points).
bool kDrplotRead(const DrplotSettings& S, int& NCURV, std::array<DrplotCurve, kMaxXyCurves>& curves) {
    // The file gives the number of curves, then for each curve its flag, its number of points N, N
    // ordinates and N abscissae. A refusal part way leaves the curves read so far in the store, so
    // the caller must not draw after false.
    std::error_code ec;
    if (!std::filesystem::exists(kDrplotFile, ec)) return kDrplotRefuse("NO SUCH FILE");
    rt::OpenSpec spec{std::string(kDrplotFile)};
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    std::string err;
    if (!rt::units().open(kDrplotUnit, spec, &err)) {
        // The reason after the path the message names already.
        const std::string prefix = std::string(kDrplotFile) + ": ";
        return kDrplotRefuse("CANNOT BE OPENED (" + (err.rfind(prefix, 0) == 0 ? err.substr(prefix.size()) : err) + ")");
    }
    bool ok = true;
    // Each failure after the open goes through here, so the unit is closed on those paths too. The
    // refusal is asked for while the unit is still open.
    const auto fail = [&](std::string why) {
        // A line refused for a control character is named with the reason.
        if (const std::string refused = rt::units().refusal(kDrplotUnit); !refused.empty()) why += " (" + refused + ")";
        rt::units().close(kDrplotUnit);
        ok = false;
        return kDrplotRefuse(why);
    };
    if (!rt::list_read(kDrplotUnit, NCURV)) return fail("NO NUMBER OF CURVES");
    if (NCURV < 1 || NCURV > kMaxXyCurves)
        return fail("THE NUMBER OF CURVES " + std::to_string(NCURV) + " IS NOT ONE OF 1 .. 5");
    for (int c = 1; c <= NCURV && ok; ++c) {
        DrplotCurve& cv = curves[static_cast<std::size_t>(c - 1)];
        const std::string which = "CURVE " + std::to_string(c);
        if (!rt::list_read(kDrplotUnit, cv.ID)) return fail(which + ": NO MARKER FLAG");
        if (!rt::list_read(kDrplotUnit, cv.N)) return fail(which + ": NO NUMBER OF POINTS");
        // These tests stand before the value loops because N is the bound of the writes into the
        // store's rows.
        if (cv.N < 0 || cv.N > kMaxXyPoints)
            return fail(which + ": " + std::to_string(cv.N) + " POINTS, NOT ONE OF 0 .. 1000");
        if (S.kord > 0 && (cv.N < 3 || cv.N > kMaxXySplinePoints))
            return fail(which + ": " + std::to_string(cv.N) + " POINTS, A SPLINE TAKES 3 .. 100");
        // Pass 1 fills the ordinates A, pass 2 the abscissae B. A curve of 0 points has no value
        // lists, so the next thing read is the next curve's flag.
        for (int pass = 1; pass <= 2; ++pass) {
            if (cv.N == 0) continue;
            rt::ListIn in(kDrplotUnit);
            for (int i = 1; i <= cv.N; ++i) {
                double v = 0;
                const rt::ReadResult r = in.get(v);
                const std::string what = pass == 1 ? " ORDINATES" : " ABSCISSAE";
                if (r.stat == rt::IoStat::eof) return fail(which + ": TOO FEW" + what);
                if (!r) return fail(which + ": UNREADABLE" + what);
                (pass == 1 ? cxyplot.A : cxyplot.B)(c, i) = v;
            }
        }
    }
    rt::units().close(kDrplotUnit);
    return ok;
}

// Fits the spline of order K through curve C of N points; CLEN its chord length.
void kDrplotFit(int C, int N, int K, double& CLEN) {
    // The store keeps ordinates in A and abscissae in B, while the spline takes x in column 1 and
    // y in column 2, hence the crossed order.
    for (int i = 1; i <= N; ++i) {
        cxyplot.P(i, 1) = cxyplot.B(C, i);
        cxyplot.P(i, 2) = cxyplot.A(C, i);
    }
    generator_services().prepare(N, K, CLEN, std::as_const(cxyplot.P).view(), cxyplot.C.view());
}

// The point of the fitted spline at sample K of NT.
void kDrplotSample(int N, int KORD, double CLEN, int K, int NT, double& X, double& Y) {
    // The parameter runs along the chord length in NT equal steps: K = 1 gives 0 and K = NT + 1
    // gives CLEN. With NT = 30, K = 16 lies at CLEN / 2.
    generator_services().bspline(N, KORD, CLEN * (K - 1) / NT, X, Y, std::as_const(cxyplot.C).view());
}

// The preset range modes: 1 keep the lower end, 2 the upper, 3 both unrounded, else round.
void kDrplotRound(double& LO, double& HI, int& NLEV, int MODE, double PLO, double PHI) {
    // LO and HI enter as the data's extremes and leave as the axis ends; PLO and PHI are read only
    // in modes 1 to 3.
    if (MODE == 3) {
        LO = PLO, HI = PHI;
        return;
    }
    if (MODE == 1) LO = PLO;
    if (MODE == 2) HI = PHI;
    map_open_range(LO, HI);
    opscal(LO, HI, NLEV);
    // The rounding works on both ends, so the end to be kept is set again afterwards. It is also
    // set beforehand, so that the other end is rounded to suit it.
    if (MODE == 1) LO = PLO;
    if (MODE == 2) HI = PHI;
}

}  // namespace

void drplot() {
    DrplotSettings S;
    profile_levels("LEVELX", S.nlevelx);
    profile_levels("LEVELY", S.nlevely);
    if (map_has("BSPLINE")) S.kord = 3;
    if (map_has("FACTOR")) {
        const double m = map_value("FACTOR", 1, 0);
        // The value is truncated, so 100.7 still passes as 100. A NaN fails both comparisons and
        // leaves the default 3.
        if (m >= 1 && m < kDrplotMaxFactor + 1)
            S.factor = static_cast<int>(m);
        else
            ffld::ffldou(0, 2, "FACTOR MUST LIE BETWEEN 1 AND 100: 3 KEPT");
    }
    S.noscale = map_has("NOSCALE");
    auto& pre = cxyploti;
    const bool preset = pre.MODE == 100;
    // A preset overrides the levels, spline order and factor of the card; NOSCALE still comes from
    // the card.
    if (preset) {
        S.nlevelx = pre.NLEVX;
        S.nlevely = pre.NLEVY;
        S.kord = pre.KORD;
        S.factor = pre.NFAC;
    }

    int NCURV = 0;
    std::array<DrplotCurve, kMaxXyCurves> curves{};
    // The preset's factor has not been through the card's range test. A factor of 0 would make NT
    // zero, and the sample parameter is divided by NT.
    if (S.kord > 0 && S.factor < 1) S.factor = 1;
    if (!kDrplotRead(S, NCURV, curves)) {
        // The preset holds for one plot, so each way out of drplot clears it, the failures
        // included.
        pre.MODE = 0;
        return;
    }

    // Range pass: the extremes of what is drawn.
    double XMIN = kDrplotHuge, XMAX = -kDrplotHuge, YMIN = kDrplotHuge, YMAX = -kDrplotHuge;
    // Since the minima start huge and the maxima at minus huge, the first ordinary point sets all
    // four.
    const auto fold = [&](double x, double y) {
        XMIN = std::min(XMIN, x), XMAX = std::max(XMAX, x);
        YMIN = std::min(YMIN, y), YMAX = std::max(YMAX, y);
    };
    for (int c = 1; c <= NCURV; ++c) {
        const int N = curves[static_cast<std::size_t>(c - 1)].N;
        if (S.kord > 0) {
            double CLEN = 0;
            kDrplotFit(c, N, S.kord, CLEN);
            // A curve of 10 points at factor 3 gives 30 steps and 31 samples. Folding the samples
            // rather than the file's points keeps a spline that swings past its points inside the
            // frame.
            const int NT = N * S.factor;
            for (int K = 1; K <= NT + 1; ++K) {
                double x = 0, y = 0;
                kDrplotSample(N, S.kord, CLEN, K, NT, x, y);
                fold(x, y);
            }
        } else {
            for (int i = 1; i <= N; ++i) fold(cxyplot.B(c, i), cxyplot.A(c, i));
        }
    }
    // Still crossed when nothing was folded, as when every curve has 0 points.
    if (XMIN > XMAX) {
        kDrplotRefuse("NO POINTS");
        pre.MODE = 0;
        return;
    }
    // Taken before the rounding below, so the legend shows the data's values and not the axis
    // ends. With a spline they are the extremes of its samples.
    const double DMIN = YMIN, DMAX = YMAX;  // the data's ordinate extremes
    if (preset) {
        // The preset's own limits lie in cxyplot; IXMODE and IYMODE choose separately for each
        // axis which of them are kept.
        kDrplotRound(XMIN, XMAX, S.nlevelx, pre.IXMODE, cxyplot.XMIN, cxyplot.XMAX);
        kDrplotRound(YMIN, YMAX, S.nlevely, pre.IYMODE, cxyplot.YMIN, cxyplot.YMAX);
    } else {
        kDrplotRound(XMIN, XMAX, S.nlevelx, 0, 0, 0);
        kDrplotRound(YMIN, YMAX, S.nlevely, 0, 0, 0);
    }
    cxmin = {XMIN, XMAX, YMIN, YMAX};

    // Drawing pass.
    cscale.MODE = 3;
    start1();
    claser.IDEV(3) = 8;
    if (!S.noscale) xdrsca(S.nlevelx, S.nlevely);
    if (preset) ffld::ctitle.TITLE = "LOG ERROR VS. LOG D.O.F.";
    mdrtit();
    // Half the side of a marker is a hundredth of each range: on an axis from 0 to 50, DX is 0.5
    // and the square is 1 wide. Taking each axis by itself keeps the markers in proportion to the
    // frame.
    const double DX = (XMAX - XMIN) / 100, DY = (YMAX - YMIN) / 100;
    int ic = 0;
    const auto square = [&](double x, double y) {
        mline(x + DX, y + DY, x - DX, y + DY, ic);
        mline(x - DX, y + DY, x - DX, y - DY, ic);
        mline(x - DX, y - DY, x + DX, y - DY, ic);
        mline(x + DX, y - DY, x + DX, y + DY, ic);
    };
    for (int c = 1; c <= NCURV; ++c) {
        const DrplotCurve& cv = curves[static_cast<std::size_t>(c - 1)];
        const int N = cv.N;
        if (S.kord > 0) {
            double CLEN = 0;
            // The fit left by the range pass belongs to the last curve, so this curve's must be
            // made again before it is sampled.
            kDrplotFit(c, N, S.kord, CLEN);
            const int NT = N * S.factor;
            double x0 = 0, y0 = 0;
            kDrplotSample(N, S.kord, CLEN, 1, NT, x0, y0);
            // NT segments join the NT + 1 samples; each end point is carried over as the next
            // start, so it is evaluated once.
            for (int K = 1; K <= NT; ++K) {
                double x1 = 0, y1 = 0;
                kDrplotSample(N, S.kord, CLEN, K + 1, NT, x1, y1);
                mline(x0, y0, x1, y1, ic);
                x0 = x1, y0 = y1;
            }
        } else if (cv.ID == 0) {
            for (int i = 1; i <= N - 1; ++i)
                mline(cxyplot.B(c, i), cxyplot.A(c, i), cxyplot.B(c, i + 1), cxyplot.A(c, i + 1), ic);
        } else {
            // A square goes to points 1 to N - 1, and the last turn adds the one at point N.
            for (int i = 1; i <= N - 1; ++i) {
                square(cxyplot.B(c, i), cxyplot.A(c, i));
                if (i == N - 1) square(cxyplot.B(c, N), cxyplot.A(c, N));
            }
        }
        // Only a window that is open can be flushed.
        if (claser.IDEV(1) == 1 && cxwind.IOPEN == 1) xg::xgflush();
        ffld::pause_();
    }

    if (preset) {
        // The preset plot's ordinates are logarithms to base 10, so the extremes are raised back:
        // DMIN = -2 is shown as 0.01.
        flegen("ERRORS", kNoLegendValue);
        flegen(" MIN=", std::pow(10.0, DMIN));
        flegen(" MAX=", std::pow(10.0, DMAX));
        // A negative RATE means there is no rate to show.
        if (cxyplot.RATE >= 0) {
            flegen("CONVERGENCE", kNoLegendValue);
            flegen(" RATE=", cxyplot.RATE);
        }
    } else {
        flegen("MIN=", DMIN);
        flegen("MAX=", DMAX);
    }
    legend();
    endpl();
    pre.MODE = 0;
}

}  // namespace bostra
