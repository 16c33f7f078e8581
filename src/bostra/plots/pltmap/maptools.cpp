// What the maps share: their options, the element set, the default subdivision, the widened
// window and the set line of the legend.
#include <algorithm>
#include <string>

#include "bostra/display/window/menu.hpp"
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

bool map_option(std::string_view KEY, int& NEXT) {
    if (ffld::card_declared()) {
        const int at = ffld::taken().at(KEY);
        NEXT = at > 0 ? at + 1 : 0;
        return at > 0;
    }
    // The value of another name (LASER=GRID, ELSET=MESH) is no option.
    NEXT = menu::keyword(KEY);
    return NEXT > 0;
}

bool map_number(std::string_view KEY, double& V) {
    if (ffld::card_declared()) {
        const ffld::Taken& card = ffld::taken();
        if (!card.has(KEY) || !card.number(KEY)) return false;
        V = card.real(KEY);
        return true;
    }
    int next = 0;
    if (!map_option(KEY, next)) return false;
    if (next > ffld::iodati.NFIELD || ffld::iodati.ITYPE(next) != ffld::kNumber) return false;
    V = ffld::iodata.VALUE(next);
    return true;
}

double map_value(std::string_view KEY, int K, double DEFAULT) {
    if (ffld::card_declared()) {
        const ffld::Taken& card = ffld::taken();
        return card.has(KEY) && card.number(KEY, K) ? card.real(KEY, K) : DEFAULT;
    }
    int next = 0;
    if (!map_option(KEY, next)) return DEFAULT;
    const int f = next + K - 1;
    if (f > ffld::iodati.NFIELD || ffld::iodati.ITYPE(f) != ffld::kNumber) return DEFAULT;
    return ffld::iodata.VALUE(f);
}

bool map_option_is(std::string_view KEY, std::string_view WORD) {
    if (ffld::card_declared()) {
        const ffld::Taken& card = ffld::taken();
        return card.has(KEY) && !card.number(KEY) && card.word(KEY) == rt::Text8(WORD);
    }
    int next = 0;
    if (!map_option(KEY, next) || next > ffld::iodati.NFIELD) return false;
    int found = 0;
    ffld::chkfld(WORD, next, found);
    return found == 1;
}

void map_elset() {
    csetf.ISETC = 1;
    int mode = kSetLookup;
    if (ffld::card_declared()) {
        if (ffld::taken().has("ELSET")) fset(ffld::taken().value("ELSET"), mode);
        return;
    }
    int next = 0;
    if (!map_option("ELSET", next)) return;
    fset(next, mode);
}

bool map_used(int NEL) {
    if (csetf.ISETC == 1) return true;
    int in = 0;
    findst(NEL, in);
    return in == 1;
}

int map_default_division() {
    if (cdata.NRELEM > 50) return 1;
    if (cdata.NRELEM > 20) return 2;
    return 3;
}

void map_widen(double& XMIN, double& XMAX, double FACTOR) {
    const double c = (XMIN + XMAX) / 2, h = FACTOR * (XMAX - XMIN) / 2;
    XMIN = c - h;
    XMAX = c + h;
}

void map_set_legend() {
    const int s = csetf.ISETC;
    if (s == 1 || s < 1 || s > kMaxSets) return;
    const rt::Text8& name = csetf.SETNAM(s);
    if (name == rt::Text8())
        flegen("SET=", s);
    else
        flegen("SET=" + std::string(name.view()), kNoLegendValue);
}

int map_levels() {
    double v = 0;
    if (!map_number("LEVEL", v)) return kMaptoolsDefaultLevels;
    const int n = static_cast<int>(v);
    if (v < 1 || v >= kMaptoolsMaxLevels + 1) {
        ffld::ffldou(0, 2, "** LEVEL MUST LIE BETWEEN 1 AND 17: 13 LEVELS TAKEN **");
        return kMaptoolsDefaultLevels;
    }
    return n;
}

MapRange map_range_options(MapSettings& S, bool FIRST) {
    MapRange r;
    int next = 0;
    if (FIRST) S.ifcol = machine.MACHINE == 1 ? 1 : 0;
    if (map_option("COLOR", next)) S.ifcol = 1;
    if (map_option("MONO", next)) S.ifcol = 0;
    double v = 0;
    if (FIRST) S.nsubel = map_default_division();
    if (map_number("DIVISION", v)) S.nsubel = (v < 0 || v >= 6) ? map_default_division() : static_cast<int>(v);
    r.kept_levels = S.nlevel;
    S.nlevel = map_levels();
    r.haslevel = map_option("LEVEL", next);
    double vmin = 0, vmax = 0;
    r.hasmin = map_number("MIN", vmin);
    r.hasmax = map_number("MAX", vmax);
    if (r.hasmin) S.fminl = vmin;
    if (r.hasmax) S.fmaxl = vmax;
    if (FIRST) {
        if (!r.hasmin) S.fminl = 1.0E10;
        if (!r.hasmax) S.fmaxl = -1.0E10;
    }
    return r;
}

bool map_follow(MapSettings& S, bool FIRST, const MapRange& R) {
    int next = 0;
    bool following = false;
    if (map_option("NO-RESET", next)) S.ireset = 0;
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
    map_open_range(S.fminl, S.fmaxl);
    if (R.free() && (FOLLOWING || FIRST)) {
        int n = S.nlevel;
        opscal(S.fminl, S.fmaxl, n);
        S.nlevel = std::clamp(n, 1, MAXLEV);
    } else if (R.free() && !R.haslevel) {
        S.nlevel = R.kept_levels;
    }
}

}  // namespace bostra
