// What the maps share: their options, the element set, the default subdivision, the widened
// window and the set line of the legend.
#include <algorithm>
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"

namespace bostra {

namespace {
constexpr int kMaptoolsMaxLevels = 17;  // the band colours of colour map 2
constexpr int kMaptoolsDefaultLevels = 13;
}  // namespace

// Every option is read from what the reader took of the card (ffld::taken()); a card the
// reader refused holds none. A read with no card taken, or of a word the card's declaration
// does not hold, finds nothing and is noted in the card trace.
bool map_has(std::string_view KEY) {
    // The other option readers all pass through this test, so a card that is not SOUND yields no
    // option to any of them, even when the word is there.
    const ffld::Taken& card = ffld::taken();
    return card.has(KEY) && card.SOUND;
}

bool map_real(std::string_view KEY, double& V) {
    const ffld::Taken& card = ffld::taken();
    // V is written only on success, so a caller's kept setting or starting value survives a
    // missing word or one that has no number after it.
    if (!map_has(KEY) || !card.number(KEY)) return false;
    V = card.real(KEY);
    return true;
}

double map_value(std::string_view KEY, int K, double DEFAULT) {
    const ffld::Taken& card = ffld::taken();
    return map_has(KEY) && card.number(KEY, K) ? card.real(KEY, K) : DEFAULT;
}

bool map_option_is(std::string_view KEY, std::string_view WORD) {
    const ffld::Taken& card = ffld::taken();
    return map_has(KEY) && !card.number(KEY) && card.word(KEY) == rt::Text8(WORD);
}

void map_elset() {
    // Starting from set 1 keeps the ELSET of an earlier plot from carrying over; map_used accepts
    // every element while set 1 is current.
    csetf.ISETC = 1;
    int mode = kSetLookup;
    if (map_has("ELSET")) fset(ffld::taken().value("ELSET"), mode);
}

bool map_used(int NEL) {
    if (csetf.ISETC == 1) return true;
    int in = 0;
    findst(NEL, in);
    return in == 1;
}

int map_default_division() {
    // More elements get a coarser subdivision: 51 or more give 1, 21 to 50 give 2, and 20 or fewer
    // give 3.
    if (cdata.NRELEM > 50) return 1;
    if (cdata.NRELEM > 20) return 2;
    return 3;
}

void map_widen(double& XMIN, double& XMAX, double FACTOR) {
    // Centre and half width are both taken before either end is overwritten. With 0..10 and FACTOR
    // 1.1, c is 5 and h is 5.5, which gives -0.5..10.5.
    const double c = (XMIN + XMAX) / 2, h = FACTOR * (XMAX - XMIN) / 2;
    XMIN = c - h;
    XMAX = c + h;
}

void map_set_legend() {
    const int s = csetf.ISETC;
    // The range test has to come before SETNAM is indexed with s.
    if (s == 1 || s < 1 || s > kMaxSets) return;
    const rt::Text8& name = csetf.SETNAM(s);
    if (name == rt::Text8())
        flegen("SET=", s);
    else
        flegen("SET=" + std::string(name.view()), kNoLegendValue);
}

int map_levels() {
    double v = 0;
    if (!map_real("LEVEL", v)) return kMaptoolsDefaultLevels;
    const int n = static_cast<int>(v);
    // The test is on v and not on the truncated n: 17.9 passes and becomes 17, while 0.5 is
    // refused.
    if (v < 1 || v >= kMaptoolsMaxLevels + 1) {
        ffld::ffldou(0, 2, "** LEVEL MUST LIE BETWEEN 1 AND 17: 13 LEVELS TAKEN **");
        return kMaptoolsDefaultLevels;
    }
    return n;
}

MapRange map_range_options(MapSettings& S, bool FIRST) {
    MapRange r;
    if (FIRST) S.ifcol = machine.MACHINE == 1 ? 1 : 0;
    if (map_has("COLOR")) S.ifcol = 1;
    // MONO is looked up after COLOR, so it wins when the card holds both; with neither, a later
    // map keeps its colour flag.
    if (map_has("MONO")) S.ifcol = 0;
    double v = 0;
    if (FIRST) S.nsubel = map_default_division();
    if (map_real("DIVISION", v)) S.nsubel = (v < 0 || v >= 6) ? map_default_division() : static_cast<int>(v);
    // Saved before map_levels overwrites nlevel, so that map_round can put the old count back when
    // the range is kept.
    r.kept_levels = S.nlevel;
    S.nlevel = map_levels();
    r.haslevel = map_has("LEVEL");
    double vmin = 0, vmax = 0;
    r.hasmin = map_real("MIN", vmin);
    r.hasmax = map_real("MAX", vmax);
    if (r.hasmin) S.fminl = vmin;
    if (r.hasmax) S.fmaxl = vmax;
    if (FIRST) {
        // An end the card does not give starts as an inverted extreme until map_follow replaces it
        // with the data's own.
        if (!r.hasmin) S.fminl = 1.0E10;
        if (!r.hasmax) S.fmaxl = -1.0E10;
    }
    return r;
}

bool map_follow(MapSettings& S, bool FIRST, const MapRange& R) {
    bool following = false;
    // Read before the test below, so NO-RESET already acts on the map that carries it. A first map
    // with neither MIN nor MAX follows the data whatever ireset says.
    if (map_has("NO-RESET")) S.ireset = 0;
    if (R.free() && (S.ireset == 1 || FIRST)) {
        S.fminl = S.fmin;
        S.fmaxl = S.fmax;
        S.ireset = 1;
        following = true;
    }
    if (FIRST && R.hasmin && !R.hasmax) S.fmaxl = S.fmax;
    if (FIRST && R.hasmax && !R.hasmin) S.fminl = S.fmin;
    return following;
}

void map_round(MapSettings& S, bool FIRST, bool FOLLOWING, const MapRange& R, int MAXLEV) {
    // The range is opened before opscal divides it, since a constant field would otherwise give it
    // no width.
    map_open_range(S.fminl, S.fmaxl);
    if (R.free() && (FOLLOWING || FIRST)) {
        int n = S.nlevel;
        opscal(S.fminl, S.fmaxl, n);
        S.nlevel = std::clamp(n, 1, MAXLEV);
    } else if (R.free() && !R.haslevel) {
        // Without LEVEL, map_range_options has just put the default count in nlevel; a kept range
        // needs the count it was drawn with.
        S.nlevel = R.kept_levels;
    }
}

}  // namespace bostra
