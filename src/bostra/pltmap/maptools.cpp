// What the maps share: their options, the element set, the default subdivision, the widened
// window and the set line of the legend.
#include <string>

#include "bostra/commons/csetf.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/pltools_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "bostra/mgtools/mgtools.hpp"
#include "bostra/pltmap/pltmap.hpp"
#include "bostra/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"

namespace bostra {

namespace {
// Reads map options from the current card and handles the element set a map is limited to.
// map_number and map_option_is build on map_option, which finds the field after a keyword.
// map_elset stores the current set in csetf, where map_used and map_set_legend read it, so it has
// to run before them.
constexpr int kMaptoolsMaxLevels = 17;  // the band colours of colour map 2
constexpr int kMaptoolsDefaultLevels = 13;
}  // namespace

bool map_option(std::string_view KEY, int& NEXT) {
    int nhits = 0;
    NEXT = 0;
    ffld::findop(KEY, nhits, NEXT);
    return nhits > 0;
}

bool map_number(std::string_view KEY, double& V) {
    int next = 0;
    if (!map_option(KEY, next)) return false;
    // A keyword in the last field has no value after it; V then keeps what the caller put there.
    if (next > ffld::iodati.NFIELD || ffld::iodati.ITYPE(next) != ffld::kNumber) return false;
    V = ffld::iodata.VALUE(next);
    return true;
}

bool map_option_is(std::string_view KEY, std::string_view WORD) {
    int next = 0;
    if (!map_option(KEY, next) || next > ffld::iodati.NFIELD) return false;
    int found = 0;
    ffld::chkfld(WORD, next, found);
    return found == 1;
}

void map_elset() {
    // Set 1 is restored first, so a set chosen for an earlier map does not carry over to a card
    // without ELSET.
    csetf.ISETC = 1;
    int next = 0;
    if (!map_option("ELSET", next)) return;
    int mode = kSetLookup;
    fset(next, mode);
}

bool map_used(int NEL) {
    // Set 1 takes every element, without a search.
    if (csetf.ISETC == 1) return true;
    int in = 0;
    findst(NEL, in);
    return in == 1;
}

// Fewer elements get a finer subdivision: 20 give 3, 21 to 50 give 2, and 51 give 1.
int map_default_division() {
    if (cdata.NRELEM > 50) return 1;
    if (cdata.NRELEM > 20) return 2;
    return 3;
}

void map_widen(double& XMIN, double& XMAX, double FACTOR) {
    // Centre and half width are taken before either end changes; 0..10 with factor 1.2 becomes
    // -1..11.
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
    // The test is on the unrounded value, so 17.9 passes and is cut to 17, while 0.5 and 18 fall
    // back to 13.
    if (v < 1 || v >= kMaptoolsMaxLevels + 1) {
        ffld::ffldou(0, 2, "** LEVEL MUST LIE BETWEEN 1 AND 17: 13 LEVELS TAKEN **");
        return kMaptoolsDefaultLevels;
    }
    return n;
}

}  // namespace bostra
