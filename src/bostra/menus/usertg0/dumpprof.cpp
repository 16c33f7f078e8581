// dumpprof: the sample points of the current profile, arc length and value, into a text file.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "bostra/plots/pltmap/profiles.hpp"
#include "bostra/menus/usertg0/dumpprof.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A walk along the current profile turns each element's points into one running table of arc
// length and value, which is smoothed on request and formatted whole in memory before the file is
// opened. An element's last point is left for the next element to store, so one closing point is
// added after the walk. A failed walk, a full table or a refused name therefore ends the dump with
// no file touched.
constexpr int kDumpprofUnit = 27;

// The files of the run that a dump must not overwrite (compared without regard to case).
constexpr std::array<std::string_view, 4> kDumpprofReserved = {"TAPE1", "TAPE2", "FOR50", "CONFIG.SYS"};

// XL holds arc lengths in row 1 and values in row 2, columns 1 to KPMAX. NPT counts an element's
// points with both ends, one more than the element stores.
struct DumpprofPoints {
    rt::Arr2<double, 2, kMaxProfilePoints> XL;
    rt::Arr1<double, kMaxProfileElements> ELSIZE;
    rt::Arr1<int, kMaxProfileElements> NPT;
    int KPMAX = 0;
    int NELCOUNT = 0;
};

// With N = 7 the first line takes columns 1 to 5 and the second 6 and 7.
void kDumpprofLines(rt::fmat<const double> XL, int ROW, int N, std::string& out) {
    for (int k = 1; k <= N; k += 5) {
        std::string line = " ";
        for (int j = k; j <= std::min(N, k + 4); ++j) line += rt::fmt::E(XL(ROW, j), 14, 6);
        out += line + '\n';
    }
}

}  // namespace

bool dump_name_allowed(std::string_view NAME) {
    std::string upper(NAME);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string why;
    if (NAME.empty()) why = "NO FILE NAME";
    else if (NAME == "." || NAME == ".." || NAME.find('/') != std::string_view::npos) why = "NOT A FILE NAME";
    else if (std::find(kDumpprofReserved.begin(), kDumpprofReserved.end(), upper) != kDumpprofReserved.end())
        why = "A FILE OF THE RUN";
    if (why.empty()) return true;
    ffld::file_failed(0, "DUMPPROF: NFILE = " + std::string(NAME) + " IS " + why + " - NO FILE WRITTEN");
    return false;
}

void dumpprof(rt::fmat<const double> U, int /*LDU: U's own*/, int ICOMP) {
    auto& s = cdumpprof.s;
    const gutil::Trace tr(gutil::routine<"dumpprof">, "DUMPPROF");
    ProfileOptions O;
    const int IPROF = profile_options(s, O);
    if (IPROF == 0) return;
    s.irout = 100;

    auto pts = std::make_unique<DumpprofPoints>();
    DumpprofPoints& P = *pts;
    double arc = 0, last_v = 0;
    bool over = false;
    const WalkEnd end = profile_walk(IPROF, s.numpnt, U, std::nullopt, ICOMP, [&](const ProfileSide& p) {
        const int e = P.NELCOUNT + 1;
        if (e > kMaxProfileElements) {
            rt::term_write(rt::fmt::free("DUMPPROF: nelcount too big"));
            // Sets over and returns false in one step; over then ends the dump below, whatever the
            // walk reports.
            return !(over = true);
        }
        // The points 1 .. n - 1 now; the last point only at the end of the profile.
        if (P.KPMAX + p.N > kMaxProfilePoints) {
            ffld::file_failed(0, "DUMPPROF: MORE THAN 1000 POINTS ON THE PROFILE - NO FILE WRITTEN");
            return !(over = true);
        }
        // The room test counted all p.N points although p.N - 1 are stored, which keeps a column
        // free for the closing point.
        P.NELCOUNT = e;
        P.ELSIZE(e) = 0;
        P.NPT(e) = p.N;
        for (int j = 0; j < p.N; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const double ds = j == 0 ? 0 : std::hypot(p.X[at] - p.X[at - 1], p.Y[at] - p.Y[at - 1]);
            arc += ds;
            P.ELSIZE(e) += ds;
            // The last point's step is already in arc and ELSIZE, so the next element's first
            // point, with ds = 0, lands at the right arc length.
            if (j == p.N - 1) break;
            const int k = ++P.KPMAX;
            P.XL(1, k) = arc;
            P.XL(2, k) = p.V[at];
        }
        last_v = p.V[static_cast<std::size_t>(p.N - 1)];
        return true;
    });
    if (end != WalkEnd::done || over) return;
    const int N = ++P.KPMAX;
    P.XL(1, N) = arc;
    P.XL(2, N) = last_v;
    rt::term_write(rt::fmt::free("DUMPPROF: NELCOUNT=", P.NELCOUNT));

    if (O.smooth) {
        rt::Arr1<double, kMaxProfilePoints> smoothed;
        const rt::fmat<const double> X = std::as_const(P.XL).view();
        int k = 1;
        for (int e = 1; e <= P.NELCOUNT; ++e) {
            // The smoothing width scales with the element: f = 0.5 on an element of length 2 gives
            // H = 1.
            const double H = O.f * P.ELSIZE(e);
            for (int j = 1; j <= P.NPT(e) - 1; ++j, ++k) {
                // Results go to a separate array so that later averages still read unsmoothed
                // values. k runs on across elements in the order the walk stored the points, and
                // the closing point N keeps its own value.
                average(H, k, N, X, smoothed(k));
                if (tr) tr.value("NEL", e).value("J", j).value("KP", k).value("H", H).value("Y1", smoothed(k));
            }
        }
        for (int j = 1; j < N; ++j) P.XL(2, j) = smoothed(j);
    }

    rt::term_write(rt::fmt::free("SET NFILE = ?"));
    std::string NFILE(8, ' ');
    ffld::readc("NFILE", NFILE, ffld::Empty::blank);
    const std::string name(rt::trim(NFILE));
    if (!dump_name_allowed(name)) return;

    std::string text = " 1\n " + std::to_string(N) + "\n";
    kDumpprofLines(std::as_const(P.XL).view(), 1, N, text);
    kDumpprofLines(std::as_const(P.XL).view(), 2, N, text);
    rt::OpenSpec spec{name};
    spec.caller_reports = true;
    std::string err;
    bool ok = rt::units().open(kDumpprofUnit, spec, &err);
    if (ok) {
        std::size_t from = 0;
        // Each line of text ends in a newline, so find succeeds for every from inside the text.
        while (ok && from < text.size()) {
            const std::size_t to = text.find('\n', from);
            ok = rt::units().write_line(kDumpprofUnit, std::string_view(text).substr(from, to - from));
            from = to + 1;
        }
        // close stands on the left of && so that the unit is closed even after a failed write.
        ok = rt::units().close(kDumpprofUnit) && ok;
    }
    if (!ok) ffld::file_failed(0, "DUMPPROF: THE FILE " + name + " COULD NOT BE WRITTEN");
}

}  // namespace bostra
