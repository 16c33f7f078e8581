// The region table: fregion (define or look up a region named on the current card) and
// cregion (reset).
#include <cmath>
#include <string>

#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kMaxRegionNumber = 20;

// Defines the region by name or number; refused when the table is full.
void define_region(const rt::Text8& NAME, int NUMBER, int& MODE) {
    auto& r = cregio;
    if (r.NREG >= kMaxRegions) {
        const std::string what = NAME == rt::Text8() ? rt::fmt::I(NUMBER, 3) : " " + std::string(NAME.trimmed());
        menu::refuse(0, "** NO ROOM FOR REGION" + what + ": AT MOST" + rt::fmt::I(kMaxRegions, 3) + " REGIONS **");
        MODE = 1;
        return;
    }
    ++r.NREG;
    r.REGNAM(r.NREG) = NAME;
    r.REGNUM(r.NREG) = NUMBER;
    r.IREG = r.NREG;
    MODE = 0;
}

}  // namespace

void fregion(const ffld::Value& V, int& MODE) {
    auto& r = cregio;
    const int type = !V.GIVEN ? 0 : V.NUMBER ? ffld::kNumber : ffld::kWord;
    int number = 0;
    rt::Text8 name;
    if (type == ffld::kNumber) {
        const double v = std::trunc(V.real);
        if (!(v >= 0.0 && v <= kMaxRegionNumber)) {
            menu::refuse(128, "** INVALID REGION NUMBER **");
            MODE = 1;
            return;
        }
        number = static_cast<int>(v);
    } else if (type == ffld::kWord) {
        name = V.word;
    } else {
        menu::refuse(130, "** EXPECTING NAME OR NUMBER AFTER \"REGION\" **");
        MODE = 1;
        return;
    }
    if (MODE >= 0) {
        define_region(name, number, MODE);
        return;
    }
    for (int i = 1; i <= r.NREG && i <= kMaxRegions; ++i) {
        const bool match = type == ffld::kNumber ? r.REGNUM(i) == number : r.REGNAM(i) == name;
        if (!match) continue;
        (MODE == kRegionSource ? r.IREGF : r.IREG) = i;
        MODE = 0;
        return;
    }
    menu::refuse(129, "** UNKNOWN REGION **");
    MODE = 1;
    r.IREG = 1;
}

void cregion() {
    auto& r = cregio;
    r.REGNAM.fill(rt::Text8());
    r.REGNUM.fill(0);
    r.REGNAM(1) = rt::Text8("ONE");
    r.REGNUM(1) = 1;
    r.NREG = 1;
    r.IREG = 1;
}

}  // namespace bostra
