// What the profile plots and the profile dump share: their options, the walk along the sides
// of a profile, and the smoothing of the values (average, smooth).
#include <algorithm>
#include <cmath>
#include <string>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltmap/profiles.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kProfwalkRoomElements = 100;  // elements search1 may return along one side
constexpr int kProfwalkRoomPoints = 500;    // master points search1 may return along one side
constexpr int kProfwalkDefaultLevels = 13;
constexpr int kProfwalkDefaultPoints = 17;
constexpr int kProfwalkMaxLevels = 49;  // the divisions the axes take

// The profile named by PROFILE= or PROFILE2= made current (fprof says what it finds there: a
// profile that does not exist is refused, and profile 1 is current then, as its table's
// selection does). Without a name the current profile is drawn (an option word after PROFILE is
// no name: the reader takes it as that option).
void kProfwalkSelect() {
    int mode = kSetLookup;
    const ffld::Taken& card = ffld::taken();
    for (const std::string_view key : {"PROFILE", "PROFILE2"}) {
        if (!map_has(key) || !card.given_value(key)) continue;
        fprof(card.value(key), mode);
        return;
    }
}

// Whether the chain of profile IPROF holds a side.
bool kProfwalkHasSides(int IPROF) {
    const auto& p = cprofi;
    if (IPROF < 1 || IPROF > kMaxProfiles) return false;
    const int e = p.IPHEAD(IPROF);
    return e >= 1 && e <= kMaxProfileEntries && p.IPNEXT(e) != 0;
}

}  // namespace

void profile_levels(std::string_view KEY, int& N) {
    if (!map_has(KEY)) return;
    const double v = map_value(KEY, 1, 0);
    if (v >= 1 && v < kProfwalkMaxLevels + 1) {
        N = static_cast<int>(v);
        return;
    }
    ffld::ffldou(0, 2, std::string(rt::trim(KEY)) + " MUST LIE BETWEEN 1 AND 49: " + std::to_string(N) + " KEPT");
}

int profile_options(ProfileSettings& S, ProfileOptions& O) {
    O = {};
    O.flip = map_has("FLIP-XY");
    O.noreset = map_has("NO-RESET");
    S.ireset = O.noreset ? 0 : 1;
    if (S.ireset == 1 || S.irout != 100) {
        S.nlevelx = kProfwalkDefaultLevels;
        S.nlevely = kProfwalkDefaultLevels;
        S.numpnt = kProfwalkDefaultPoints;
    }
    const bool reset = S.ireset == 1 || S.irout != 100;
    profile_levels("LEVELX", S.nlevelx);
    profile_levels("LEVELY", S.nlevely);
    if (map_has("POINT")) {
        const double p = map_value("POINT", 1, 0);
        if (p >= 1 && p < 6) {
            S.numpnt = (1 << static_cast<int>(p)) + 1;
        } else {
            ffld::ffldou(0, 5, " POINT value invalid, set to 4");
            S.numpnt = kProfwalkDefaultPoints;
        }
    }
    if (map_has("MIN")) {
        O.hasmin = true;
        O.vmin = map_value("MIN", 1, 0);
    } else if (reset) {
        S.yminl = 1.0E10;
    }
    if (map_has("MAX")) {
        O.hasmax = true;
        O.vmax = map_value("MAX", 1, 0);
    } else if (reset) {
        S.ymaxl = -1.0E10;
    }
    if (map_has("ZOO")) {
        O.zoo = true;
        O.z1 = map_value("ZOO", 1, 0);
        O.z2 = map_value("ZOO", 2, 0);
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", O.z1, O.z2));
    }
    if (map_has("SMOOTH")) {
        O.smooth = true;
        O.f = map_value("SMOOTH", 1, 0);
        rt::term_write(rt::fmt::free("SMOOTHING ..."));
    }
    // The profile: PROFILE=name, or PROFILE2=name for the plot of both solutions; without a
    // name the current one.
    kProfwalkSelect();
    O.noscale = map_has("NOSCALE");
    const int IPROF = cprofi.IPROFC;
    if (!kProfwalkHasSides(IPROF)) {
        ffld::ffldou(135, 2, "** NO CURRENT PROFILE **");
        return 0;
    }
    return IPROF;
}

WalkEnd profile_walk(int IPROF, int NUMPNT, rt::fmat<const double> U, std::optional<rt::fmat<const double>> U2,
                     int ICOMP, const std::function<bool(const ProfileSide&)>& VISIT) {
    const auto& p = cprofi;
    rt::Arr1<int, kProfwalkRoomElements> LIST, NPTE;
    rt::Arr2<double, 2, kProfwalkRoomPoints> XIETA;
    rt::Arr2<double, 2, 9> XY;
    rt::Arr2<double, 33, 33> X, Y, F, G;
    ProfileSide side;
    int entry = 0;
    for (int e = p.IPHEAD(IPROF); e >= 1 && e <= kMaxProfileEntries && p.IPNEXT(e) != 0; e = p.IPNEXT(e)) {
        ++entry;
        int S = p.IPSIDE(e);
        const int direction = S < 0 ? 2 : 1;
        S = std::abs(S);
        int NELS = kProfwalkRoomElements;
        search1(p.IPELEM(e), S, direction, NUMPNT, NELS, kProfwalkRoomPoints, LIST.view(), NPTE.view(), XIETA.view());
        // A failure has been reported there and leaves no element.
        if (NELS <= 0) return WalkEnd::failed;
        for (int k = 1; k <= NELS; ++k) {
            const int n = NPTE(k);
            int L = 0;
            while ((2 << L) <= n - 1) ++L;  // floor(log2(n - 1))
            int NOUT = 0;
            usfnxy(LIST(k), U, L, ICOMP, 1, 0, XY.view(), X.view(), Y.view(), F.view(), NOUT);
            if (U2) usfnxy(LIST(k), *U2, L, ICOMP, 1, 0, XY.view(), X.view(), Y.view(), G.view(), NOUT);
            const int m = std::min(n, NOUT + 1);
            side.NEL = LIST(k);
            side.ENTRY = entry;
            side.N = m;
            for (int j = 1; j <= m; ++j) {
                int i1 = j, i2 = 1;  // side 1
                if (S == 2) i1 = m, i2 = j;
                if (S == 3) i1 = j, i2 = m;
                if (S == 4) i1 = 1, i2 = j;
                const auto at = static_cast<std::size_t>(j - 1);
                side.X[at] = X(i1, i2);
                side.Y[at] = Y(i1, i2);
                side.V[at] = F(i1, i2);
                side.W[at] = U2 ? G(i1, i2) : 0;
            }
            if (!VISIT(side)) return WalkEnd::stopped;
        }
    }
    return WalkEnd::done;
}

double smooth(double XI) {
    constexpr double peak = static_cast<double>(13.0F / 12.0F);
    if (XI < -2) return 0;
    if (XI < -1) return (-1 - 0.5 * XI) / 12;
    if (XI < 0) return peak + 1.125 * XI;
    if (XI < 1) return peak - 1.125 * XI;
    if (XI < 2) return (0.5 * XI - 1) / 12;
    return 0;
}

void average(double H, int KPC, int NPOINT, rt::fmat<const double> X, double& YAVE) {
    const gutil::Trace tr(gutil::routine<"average">, "AVERAGE");
    tr.value("KPC", KPC).value("NPOINT", NPOINT).value("H", H);
    const double xc = X(1, KPC);
    // No scale to smooth with, or too near an end.
    if (!(H > 0) || xc < 2 * H || xc > X(1, NPOINT) - 2 * H) {
        YAVE = X(2, KPC);
        tr.value("YAVE", YAVE);
        return;
    }
    double sum = 0;
    const auto add = [&](int KP, double DX) {
        const double XMULT = smooth((X(1, KP) - xc) / H);
        sum += XMULT * X(2, KP) * DX;
        if (tr) tr.value("X", X(1, KP)).value("KP", KP).value("DX", DX).value("XMULT", XMULT);
    };
    int KP = KPC;
    do {
        const double DX = KP == 1 ? (X(1, 2) - X(1, 1)) / 2
                                  : (X(1, KP + 1) - X(1, KP)) / 2 +
                                        std::min((X(1, KP) - (xc - 2 * H)) / 2, (X(1, KP) - X(1, KP - 1)) / 2);
        add(KP, DX);
        --KP;
    } while (KP > 0 && std::abs(X(1, KP) - xc) < 2 * H);
    KP = KPC + 1;
    do {
        const double DX = KP == NPOINT ? (X(1, NPOINT) - X(1, NPOINT - 1)) / 2
                                       : (X(1, KP) - X(1, KP - 1)) / 2 +
                                             std::min((X(1, KP + 1) - X(1, KP)) / 2, (xc + 2 * H - X(1, KP)) / 2);
        add(KP, DX);
        ++KP;
    } while (KP <= NPOINT && std::abs(X(1, KP) - xc) < 2 * H);
    YAVE = sum / H;
    tr.value("YAVE", YAVE);
}

}  // namespace bostra
