// setbcs0: the boundary-condition menu.
#include <cmath>
#include <cstdlib>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

using ffld::iodata;
using ffld::iodatc;
using ffld::iodati;

// The kinds 1 to 5 have menus 9 to 13 (menu 8 lists them); any other kind keeps menu 8, so
// that an odd kind never names a menu of another level.
int menu_of_kind(int k) { return k >= 0 && k <= 5 ? 8 + k : 8; }

int field_type(int i) { return i <= iodati.NFIELD ? iodati.ITYPE(i) : 0; }

// The number of the boundary whose name is the word of field I (the last that matches), or 0.
int named_boundary(int i) {
    const int nlines = cbcons.NBLINE < kMaxBoundaries ? cbcons.NBLINE : kMaxBoundaries;
    int b = 0;
    for (int n = 1; n <= nlines; ++n)
        if (cbcons1.BNAME(n) == iodatc.WORD(i)) b = n;
    if (b != 0) ffld::take_field(i);
    return b;
}

// Fields 4, 5, ... of a KIND=k,BOUNDARY=... line: each number or name gets kind k.
// Assignments made before an error on the line stay made.
void assign(int k) {
    bool any = false;
    for (int i = 4;; ++i) {
        const int t = field_type(i);
        int b = 0;
        if (t == ffld::kNumber) {
            const double v = std::trunc(iodata.VALUE(i));
            if (!(v >= 1 && v <= kMaxBoundaries)) {
                ffld::ffldou(0, 2, "ONE OF THE BOUNDARY NUMBER IS OUT OF BOUNDS");
                return;
            }
            b = static_cast<int>(v);
        } else if (t == ffld::kWord) {
            b = named_boundary(i);
            if (b == 0) {
                ffld::ffldou(0, 2, "BOUNDARY UNREADABLE");
                return;
            }
        } else {
            if (!any) ffld::ffldou(0, 2, "BOUNDARY NUMBER UNREADABLE");
            else menu::log();
            return;
        }
        cbound.IBOUND(b) = k;
        any = true;
    }
}

// One warning for each boundary line whose boundary has no kind; true when any was given.
bool undefined_boundaries() {
    const int nlines = cbcons.NBLINE < kMaxBoundaryLines ? cbcons.NBLINE : kMaxBoundaryLines;
    bool any = false;
    for (int l = 1; l <= nlines; ++l) {
        const long long b = std::llabs(static_cast<long long>(cbcons.NBLN(l)));
        if (b >= 1 && b <= kMaxBoundaries && cbound.IBOUND(static_cast<int>(b)) != 0) continue;
        ffld::ffldou(0, 2, "WARNING: BOUNDARY# " + rt::fmt::I(b, 3) + " NOT DEFINED");
        any = true;
    }
    return any;
}

void options(int IERR) {
    menu::no_option(IERR, [] { menu::list({"OPTIONS", " ", "KIND=K,BOUNDARY=B1,B2...,BN", "END                    ", " "}); });
}

}  // namespace

void setbcs() { setbcs0(); }

void setbcs0() {
    menu::log();
    iodati.INDENT += 3;
    int k = 0;
    for (;;) {
        const int menu_number = menu_of_kind(k);
        const int ierr = menu::read(menu_number);
        if (const auto c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (menu::field1("END")) {
            if (undefined_boundaries()) continue;
            iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (!menu::field1("KIND")) {
            // A card of a file is named with its line instead.
            if (!menu::unknown_card()) ffld::ffldou(0, 2, "UNABLE TO FIND KEYWORD KIND");
            options(ierr);
            continue;
        }
        if (field_type(2) != ffld::kNumber) {
            ffld::ffldou(0, 2, "BOUNDARY KIND NOT INTEGER");
            continue;
        }
        k = menu::int_value(2);
        int found = 0;
        ffld::chkfld("BOUNDARY", 3, found);
        if (found != 1) {
            ffld::ffldou(0, 2, "UNABLE TO FIND KEYWORD BOUNDARY");
            options(ierr);
            continue;
        }
        assign(k);
    }
}

}  // namespace bostra
