// The pieces of the mesh menus that both menus share.
#include "bostra/generator/mgdriver/mesh_ops.hpp"

#include <cmath>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/readers.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"

namespace bostra::meshops {

Element element(int NEL, int& FIRST) {
    if (!element_exists(NEL, FIRST)) return Element::missing;
    return FIRST != 0 ? Element::refined : Element::active;
}

bool active(int NEL) {
    int first = 0;
    return element(NEL, first) == Element::active;
}

void no_element() { menu::refuse(76, " SUCH AN ELEMENT DOES NOT EXIST!"); }

void already_refined(int FIRST) {
    menu::refuse(80, "THIS ELEMENT HAS ALREADY BEEN REFINED");
    ffld::ffldou(0, 5,
                 rt::fmt::A("ITS SONS ARE : ", 15) + rt::fmt::I(FIRST, 4) + rt::fmt::I(FIRST + 1, 4) +
                     rt::fmt::I(FIRST + 2, 4) + rt::fmt::I(FIRST + 3, 4));
}

void unreadable_element() { menu::refuse(79, "*** ELEMENT NUMBER UNREADABLE ***"); }

void not_refined_yet(int NEL) {
    menu::refuse(82, rt::fmt::A("ELEMENT ", 8) + rt::fmt::I(NEL, 4) + rt::fmt::A(" HAS NOT BEEN REFINED YET!", 26));
}

void cannot_unrefine() {
    menu::refuse(83, "THIS ELEMENT CANNOT BE UNREFINED DUE");
    ffld::ffldou(0, 5, "TO THE MESH REGULARITY ASSUMPTIONS");
}

void orders_changed(int NEL) {
    ffld::ffldou(0, 5, rt::fmt::A(" WARNING! UPON UNREFINING THE ELEMENT ", 38) + rt::fmt::I(NEL, 4));
    ffld::ffldou(0, 5, " ORDERS OF CERTAIN NODES HAD TO BE CHANGED.");
}

void same_order(int NEL) {
    ffld::ffldou(85, 2, rt::fmt::A("*** ELEMENT ", 12) + rt::fmt::I(NEL, 4) + rt::fmt::A(" HAS ALREADY GOT", 16));
    ffld::ffldou(0, 5, "*** THIS ORDER OF APPROXIMATION");
}

void request_impossible(int NEL, bool LOW) {
    ffld::ffldou(153, 2, "WARNING: REQUEST IMPOSSIBLE");
    ffld::ffldou(0, 5, rt::fmt::A("ELEMENT ", 8) + rt::fmt::I(NEL, 4) +
                           (LOW ? rt::fmt::A(" IS ASSIGNED FIRST ORDER", 24) : rt::fmt::A(" IS ASSIGNED EIGHTH ORDER", 25)));
}

void changed() {
    cflags.IFLAG(1) = 0;
    cflags.IFLAG(2) = 0;
}

int option(std::string_view KEY) { return menu::keyword(KEY); }

bool anywhere(std::string_view KEY) {
    int hits = 0, next = 0;
    ffld::findop(KEY, hits, next);
    return hits > 0;
}

bool number(int I) { return I >= 1 && I <= ffld::iodati.NFIELD && ffld::iodati.ITYPE(I) == ffld::kNumber; }
bool word(int I) { return I >= 1 && I <= ffld::iodati.NFIELD && ffld::iodati.ITYPE(I) == ffld::kWord; }
bool field_empty(int I) { return !number(I) && !word(I); }
int int_value(int I) { return menu::int_value(I); }

int order_of(int NEL) {
    int row = 0, node = 0, order = 0;
    findno(NEL, row);
    gutil::decode(celem.nick(9, row), node, order);
    order = std::abs(order);
    return order < 1 ? 1 : order;
}

Entry entry(int NEL, int COUNT, bool SKIP) {
    if (NEL == 0) return Entry::skip;
    int first = 0;
    const Element s = element(NEL, first);
    if (s == Element::missing) {
        no_element();
        return Entry::stop;
    }
    if (s == Element::refined) {
        if (SKIP && COUNT > 1) return Entry::skip;
        already_refined(first);
        return Entry::stop;
    }
    return Entry::change;
}

void pick_list(rt::fvec<int> PICKS, bool PICKING, bool ORDERS, int& K, int& MODE, bool& HAVE) {
    constexpr int kMostPicks = 50;
    PICKS(1) = 0;
    if (number(2)) {
        PICKS(1) = 1;
        PICKS(2) = int_value(2);
    } else if (field_empty(2) && PICKING) {
        if (ORDERS) {
            int choice = 0;
            vinq03(PICKS, choice);
            if (choice >= 1 && choice <= 8) {
                K = choice;
                MODE = 1;
                HAVE = true;
            }
        } else {
            vinq01(PICKS);
        }
        if (PICKS(1) > kMostPicks) PICKS(1) = kMostPicks;
        if (PICKS(1) < 0) PICKS(1) = 0;
    }
}

bool order_options(int& K, int& MODE, bool& HAVE) {
    // Orders are 1 to 8, or five-digit order codes in the flow mesh menu; a value beyond these
    // is clipped with a warning, and one too large for any arithmetic is refused where it
    // enters.
    constexpr int kMostOrderChange = 999999;
    if (const int f = option("ORDER"); f != 0) {
        if (!number(f)) {
            menu::refuse(0, "*** ORDER UNREADABLE  ***");
            return false;
        }
        if (!menu::int_in_range(f, "ORDER", -kMostOrderChange, kMostOrderChange, K)) return false;
        MODE = 1;
        HAVE = true;
    }
    if (const int f = option("INCREMENT"); f != 0) {
        if (!number(f)) {
            menu::refuse(0, "*** INCREMENT UNREADABLE  ***");
            return false;
        }
        if (!menu::int_in_range(f, "INCREMENT", -kMostOrderChange, kMostOrderChange, K)) return false;
        MODE = 0;
        HAVE = true;
    }
    // Nothing has said what order to give.
    if (!HAVE) {
        menu::refuse(0, "*** ORDER UNREADABLE  ***");
        return false;
    }
    return true;
}

int& work(int I) { return ciwork.IWORK(kPrefrontWords + I); }

int work_list() {
    const int n = cdata.NRELEM;
    int nel = 0;
    for (int i = 1; i <= n; ++i) work(i) = nel = nelcon(nel);
    return n;
}

bool boundary_option(int& NBOUND, int& BULK) {
    NBOUND = 0;
    const int f = option("BOUNDARY");
    if (f == 0) return true;
    if (number(f)) {
        // A boundary number names one of the boundary lines.
        const int n = int_value(f);
        if (n >= 1 && n <= kMaxBoundaries) NBOUND = n;
    } else if (word(f)) {
        const int names = cbcons.NBLINE < kMaxBoundaries ? cbcons.NBLINE : kMaxBoundaries;
        for (int nb = 1; nb <= names; ++nb)
            if (cbcons1.BNAME(nb) == ffld::iodatc.WORD(f)) NBOUND = nb;
        if (NBOUND != 0) ffld::take_field(f);
    }
    BULK = 1;
    if (NBOUND == 0) {
        menu::refuse(0, " BOUNDARY  UNREADABLE ");
        return false;
    }
    return true;
}

void refine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU) {
    const int n = work_list();
    for (int i = 1; i <= n; ++i) {
        int ret = 0;
        refel(work(i), NBOUND, UOLD, UNEW, ICOLU, ret);
    }
}

void unrefine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, bool ALL_LEVELS) {
    bool failed = false, merged = false;
    do {
        const int n = work_list();
        merged = false;
        bool succeeded = false;
        do {
            failed = succeeded = false;
            for (int i = 1; i <= n; ++i) {
                const int e = work(i);
                if (e == 0) continue;
                int ret = 0;
                unrefel(e, NBOUND, UOLD, UNEW, ICOLU, ret);
                if (ret == kUnrefNeighbour || ret == kUnrefSon) {
                    failed = true;
                } else if (ret == kElsetDone || ret == kUnrefOrdersChanged) {
                    succeeded = merged = true;
                    // The sons the merge took out of the mesh are offered no more.
                    for (int j = 1; j <= n; ++j)
                        if (work(j) != 0 && !active(work(j))) work(j) = 0;
                } else {
                    work(i) = 0;
                }
            }
        } while (failed && succeeded);
        // Every merge removes a family, so the rounds end.
    } while (ALL_LEVELS && merged);
    if (failed) ffld::ffldou(0, 5, " WARNING: ELEMENTS COULD NOT BE UNREFINED");
}

void enrich_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, int K, int IABS) {
    const int n = work_list();
    int raised = 0, lowered = 0, same = 0;
    for (int i = 1; i <= n; ++i) {
        int ret = 0;
        enrichel(work(i), NBOUND, UOLD, UNEW, ICOLU, K, IABS, ret);
        raised += ret == kEnrichelBelowOne;
        lowered += ret == kEnrichelAboveEight;
        same += ret == kEnrichelSameOrder;
    }
    menu::log();
    if (same > 0)
        ffld::ffldou(85, 2, rt::fmt::A(" WARNING: ", 10) + rt::fmt::I(same, 4) + rt::fmt::A(" ELEMENTS WERE UNCHANGED", 24));
    if (raised > 0) {
        ffld::ffldou(153, 2, rt::fmt::A(" WARNING: ", 10) + rt::fmt::I(raised, 4) + rt::fmt::A(" ELEMENTS", 9));
        ffld::ffldou(0, 5, " HAD TO BE INCREASED TO FIRST ORDER");
    }
    if (lowered > 0) {
        ffld::ffldou(153, 2, rt::fmt::A(" WARNING: ", 10) + rt::fmt::I(lowered, 4) + rt::fmt::A(" ELEMENTS", 9));
        ffld::ffldou(0, 5, " HAD TO BE DECREASED TO EIGHTH ORDER");
    }
}

bool label_plot(const std::function<void(int NODES, int ELEMENTS)>& DRAW) {
    constexpr int kLabelMenu = 6;
    for (;;) {
        if (!menu_mode()) menu::list({"LABEL: ELEMENT  - ELEMENT NUMBER", "       NODE     - NODE NUMBER", "       NO-LABEL"});
        menu::read(kLabelMenu, menu::Numbers::finite);
        const menu::Common c = menu::help_or_history();
        if (c == menu::Common::replay) return true;
        if (c == menu::Common::other) break;
    }
    csetf.ISETC = 1;
    // NO-LABEL asks for neither label.
    ffld::note_searched("NO-LABEL");
    if (const int f = option("ELSET"); f != 0) {
        int m = kSetLookup;
        fset(f, m);
    }
    DRAW(option("NODE") != 0 ? 1 : 0, option("ELEMENT") != 0 ? 1 : 0);
    return false;
}

void action_listing() {
    menu::list({"ACTION: ", " ", "{REFINE,UNREFINE,ENRICH} ", "      ,NEL               ELEMENT #NEL",
                "      ,GLOBAL            ALL ELEMENTS", "       ,BOUNDARY=N         BOUNDARY N",
                "       ,ORDER=K               ORDER K", " ", " PLOT                    PLOT MESH   ",
                "      ,COMPONENT=C       SOLUTION C  "});
}

}  // namespace bostra::meshops
