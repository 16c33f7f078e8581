// testep4: refinement, enrichment and unrefinement of the flow mesh in a box of the artificial
// coordinates.
#include <algorithm>
#include <string>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "ffld/card.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "runtime/widen.hpp"

namespace bostra {

namespace {

using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::ValueKind;

// The card of the bounds: any of XMIN=, XMAX=, YMIN=, YMAX= (numbers) and LEVMIN=, LEVMAX=
// (integers, the levels truncated), each once; a card with none of them keeps the bounds.
constexpr Declared kTestep4Coordinate{ValueKind::real, {}, Empty::refused, {}, false};
constexpr Declared kTestep4Level{ValueKind::integer, {}, Empty::refused, {}, false};
constexpr Field kTestep4Xmin[] = {{"XMIN", kTestep4Coordinate}};
constexpr Field kTestep4Xmax[] = {{"XMAX", kTestep4Coordinate}};
constexpr Field kTestep4Ymin[] = {{"YMIN", kTestep4Coordinate}};
constexpr Field kTestep4Ymax[] = {{"YMAX", kTestep4Coordinate}};
constexpr Field kTestep4Levmin[] = {{"LEVMIN", kTestep4Level}};
constexpr Field kTestep4Levmax[] = {{"LEVMAX", kTestep4Level}};
constexpr Option kTestep4Bounds[] = {
    Option{"XMIN", kTestep4Xmin},     Option{"XMAX", kTestep4Xmax},     Option{"YMIN", kTestep4Ymin},
    Option{"YMAX", kTestep4Ymax},     Option{"LEVMIN", kTestep4Levmin}, Option{"LEVMAX", kTestep4Levmax},
};
constexpr ffld::CardShape kTestep4Cards[] = {
    ffld::CardShape{.OPTIONS = kTestep4Bounds, .NAME = "THE BOUNDS CARD"},
};

// An absolute tolerance, not scaled to the size of the layout: a corner that misses a bound by
// rounding alone still counts as lying on it, so elements that share an edge with the box belong
// to it.
constexpr double kTestep4Tol = rt::widen(1e-12f);
constexpr int kTestep4Room = 1500;    // elements and vertices of the layout
constexpr int kTestep4Fathers = 100;  // fathers one unrefinement may restore

// The order in which the unrefinement tests the corners (i, j).
constexpr int kTestep4Corners[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

void testep4_say(const std::string& line) { rt::term_write(line); }

// The box lives through one visit of testep4 and is carried from action to action: the coordinates
// start as the range of the layout, the levels as 0 to 100. Both ends of the levels are included.
struct Testep4Box {
    double XMIN = 0, XMAX = 0, YMIN = 0, YMAX = 0;
    int LEVMIN = 0, LEVMAX = 100;
};

// Lists the elements of a set afresh; NELS their count.
int testep4_list() {
    // The result stays in the shared ctestep4w: LIST holds the element numbers and XYZELEM their
    // corners, in the same order. Another call overwrites both, so a K is good only until the next
    // listing.
    auto& w = ctestep4w;
    int NELS = 0;
    estimator_plot_services().artcoord(w.W1.view(), kTestep4Room, w.XYZELEM.view(), kTestep4Room, w.LIST.view(), NELS,
                                       kArtcoordOfTheBox.CARRIES);
    // The callers loop to this count over arrays laid out for kTestep4Room elements, so it is held
    // between 0 and that room whatever artcoord reports.
    return std::clamp(NELS, 0, kTestep4Room);
}

// Coordinate C (1 x, 2 y) of corner (I, J) of the K-th listed element.
double testep4_corner(int C, int I, int J, int K) {
    // Each element takes 8 consecutive numbers: x and y of corner (1,1), then of (2,1), (1,2) and
    // (2,2). For example y (C = 2) of corner (2,1) of the second element is at 8 + 2 + 0 + 2 = 12.
    return ctestep4w.XYZELEM(8 * (K - 1) + 2 * (I - 1) + 4 * (J - 1) + C);
}

// An element belongs to the box only when all four of its corners do; one that straddles a bound
// is left out.
bool testep4_inside(const Testep4Box& b, int K) {
    for (int J = 1; J <= 2; ++J)
        for (int I = 1; I <= 2; ++I) {
            const double x = testep4_corner(1, I, J, K), y = testep4_corner(2, I, J, K);
            if (x < b.XMIN - kTestep4Tol || x > b.XMAX + kTestep4Tol) return false;
            if (y < b.YMIN - kTestep4Tol || y > b.YMAX + kTestep4Tol) return false;
        }
    return true;
}

// Taken from the element's refinement flag at the moment of the call. The loops ask it at each
// element's turn, because the list was made before the first change and the mesh changes under it.
bool testep4_active(int NEL) {
    int IFS = 0;
    findfs(NEL, IFS);
    return IFS == 0;
}

// Shows the box and reads one card over it. It returns normally in both outcomes, so the action
// chosen in testep4 goes ahead even when a script's card was refused, with the box as it was.
void testep4_bounds(Testep4Box& b) {
    testep4_say(rt::fmt::free("CURRENT BOUNDS OF SUBREGION ARE:"));
    testep4_say(rt::fmt::free("XMIN,XMAX = ", b.XMIN, b.XMAX));
    testep4_say(rt::fmt::free("YMIN,YMAX = ", b.YMIN, b.YMAX));
    testep4_say(rt::fmt::free("CURRENT BOUNDS OF LEVELS ARE:"));
    testep4_say(rt::fmt::free("LEVMIN,LEVMAX = ", b.LEVMIN, b.LEVMAX));
    testep4_say(rt::fmt::free("SET NEW VALUES IF IT IS REQUIRED..."));
    // A card the reader refuses is read again. A card its declaration refuses changes no bound:
    // typed, the user types it again; from a script it is said with its place (the run will
    // end with status 1) and the bounds stay as they are.
    bool taken = false;
    while (!taken) {
        // Starting from a nonzero IERR forces at least one read; the loop then repeats until the
        // reader accepts a card.
        int IERR = 1;
        while (IERR != 0) ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, IERR);
        taken = ffld::take_card(testep4_cards()[0]);
        if (!taken && !ffld::script_card_place().empty()) {
            // The log holds it all the same: its replay meets the same refusal at the same place.
            ffld::log_card();
            return;
        }
    }
    const ffld::Taken& card = ffld::taken();
    // Each bound is replaced on its own: a card with only XMIN=0.5 moves the left side and leaves
    // the other five values alone.
    if (card.has("XMIN")) b.XMIN = card.real("XMIN");
    if (card.has("XMAX")) b.XMAX = card.real("XMAX");
    if (card.has("YMIN")) b.YMIN = card.real("YMIN");
    if (card.has("YMAX")) b.YMAX = card.real("YMAX");
    if (card.has("LEVMIN")) b.LEVMIN = card.integer("LEVMIN");
    if (card.has("LEVMAX")) b.LEVMAX = card.integer("LEVMAX");
    // The bounds decide what is refined: a replay of the log reads them again.
    ffld::log_card();
}

// Breaks the active elements of the box whose level passes. The direction is read before the
// listing, so a deck answers IXY first and the set of the layout after it.
void testep4_break(const Testep4Box& b, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    testep4_say(rt::fmt::free("DIRECTION OF BREAKING: IXY=? (0/1/2)"));
    int IXY = 0;
    ffld::readi_range("IXY", IXY, 0, 2);
    const int NELS = testep4_list();
    for (int K = 1; K <= NELS; ++K) {
        const int NEL = ctestep4w.LIST(K);
        if (!testep4_active(NEL) || !testep4_inside(b, K)) continue;
        int LX = 0, LY = 0, NEL0 = 0;
        findlvxy(NEL, LX, LY, NEL0);
        // The level tested follows the direction of breaking. With LX = 3, LY = 1 and LEVMAX = 2,
        // IXY = 1 tests 1 and goes ahead, while IXY = 2 tests 3 and IXY = 0 tests the sum 4, and
        // both skip the element.
        const int LEV = IXY == 1 ? LY : IXY == 2 ? LX : LX + LY;
        if (LEV < b.LEVMIN || LEV > b.LEVMAX) continue;
        testep4_say(rt::fmt::free("REFINING NEL = ", NEL));
        if (IXY == 0)
            refine(NEL, UOLD, UNEW, LDIM);
        else
            refinexy(NEL, IXY, UOLD, UNEW, LDIM);
    }
}

// Enrichment (IACT 2) or its reverse (IACT 5) to the order NORD.
void testep4_orders(int IACT, const Testep4Box& b, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    // One NORD serves the whole pass. It is not checked here but handed on to enrich or unrich as
    // read.
    testep4_say(rt::fmt::free("SET NORD = ?"));
    int NORD = 0;
    ffld::readi("NORD", NORD);
    const int NELS = testep4_list();
    for (int K = 1; K <= NELS; ++K) {
        const int NEL = ctestep4w.LIST(K);
        if (!testep4_active(NEL) || !testep4_inside(b, K)) continue;
        int LEV = 0, NEL0 = 0;
        findlv(NEL, LEV, NEL0);
        if (LEV < b.LEVMIN || LEV > b.LEVMAX) continue;
        if (IACT == 2) {
            enrich(NEL, NORD, UOLD, UNEW, LDIM);
        } else {
            testep4_say(rt::fmt::free("UNRICHING NEL = ", NEL));
            unrich(NEL, NORD, UOLD, UNEW, LDIM);
        }
    }
}

// Works in two passes: the first collects the distinct fathers of the listed elements that pass,
// the second restores them. Unrefining inside the first loop would change the family data that the
// rest of the list is still looked up in. One son that passes is enough to put its father on the
// list.
void testep4_unrefine(const Testep4Box& b, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const int NELS = testep4_list();
    const gutil::Trace t(gutil::routine<"testep4">, "TESTEP4");
    t.value("NREL0", cdata.nrelin).value("NELS", NELS);
    rt::Arr1<int, kTestep4Fathers> LISTUN;
    int NUNREF = 0;
    for (int K = 1; K <= NELS; ++K) {
        const int NEL = ctestep4w.LIST(K);
        t.array("XYZELEM", ctestep4w.XYZELEM.view(), 8 * (K - 1) + 1, 8 * K).value("NEL", NEL);
        bool inside = true;
        // The same test as testep4_inside, written out so that the first bound broken is reported
        // with the coordinate that broke it; the remaining corners are then not looked at.
        for (const auto& c : kTestep4Corners) {
            const double x = testep4_corner(1, c[0], c[1], K), y = testep4_corner(2, c[0], c[1], K);
            std::string jump;
            if (x < b.XMIN - kTestep4Tol)
                jump = rt::fmt::free("JUMP...", b.XMIN, x);
            else if (x > b.XMAX + kTestep4Tol)
                jump = rt::fmt::free("JUMP...", b.XMAX, x);
            else if (y < b.YMIN - kTestep4Tol)
                jump = rt::fmt::free("JUMP...", b.YMIN, y);
            else if (y > b.YMAX + kTestep4Tol)
                jump = rt::fmt::free("JUMP...", b.YMAX, y);
            if (!jump.empty()) {
                testep4_say(jump);
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        if (t) testep4_say(rt::fmt::free("INSIDE..."));
        // An element of the initial mesh has no father to restore.
        if (NEL <= cdata.nrelin) continue;
        int LX = 0, LY = 0, NEL0 = 0;
        findlvxy(NEL, LX, LY, NEL0);
        if (LY < b.LEVMIN || LY > b.LEVMAX) continue;
        int IFAM = 0, ISON = 0;
        faminf(NEL, IFAM, ISON);
        const int NFATHER = ctree.family(1, IFAM);
        t.value("NFATHER", NFATHER);
        // Sons of one father lead to the same NFATHER, which must be restored once only. The
        // search covers the NUNREF entries filled so far, and none at all for the first father.
        if (std::find(&LISTUN(1), &LISTUN(1) + NUNREF, NFATHER) != &LISTUN(1) + NUNREF) continue;
        testep4_say(rt::fmt::free("ADDED FATHER..."));
        // The count is raised and tested before the store, so the 101st distinct father ends the
        // run and LISTUN is never written past its 100 places.
        if (++NUNREF > kTestep4Fathers) rt::fail_run(rt::fmt::free("TESTEP4: TOO BIG NUNREF - STOP"));
        LISTUN(NUNREF) = NFATHER;
    }
    testep4_say(rt::fmt::free("NUNREF=", NUNREF));
    for (int k = 1; k <= NUNREF; ++k) {
        testep4_say(rt::fmt::free("UNREFINING NEL = ", LISTUN(k)));
        int IER = 0, NELP = 0;
        unrefixy(LISTUN(k), IER, NELP, UOLD, UNEW, LDIM);
        t.value("IER", IER);
    }
}

}  // namespace

// The same declaration that testep4_bounds takes its card against, so whoever asks for the shapes
// sees what the menu accepts.
std::span<const ffld::CardShape> testep4_cards() { return kTestep4Cards; }

// Lists the layout once to get the starting box, then loops over the menu until a return is
// chosen. The actions work on the solutions of the common blocks, and each makes its own listing,
// since the one before may have changed the mesh.
void testep4() {
    const rt::fmat<double> UOLD = cuold.UOLD.view(), UNEW = cunew.UNEW.view();
    const int LDIM = icolu.ICOLU;

    // The range of the layout on entry, the first box.
    Testep4Box b;
    const int NELS = testep4_list();
    double XMINR = 0, XMAXR = 0, YMINR = 0, YMAXR = 0;
    for (int K = 1; K <= NELS; ++K)
        for (int J = 1; J <= 2; ++J)
            for (int I = 1; I <= 2; ++I) {
                const double x = testep4_corner(1, I, J, K), y = testep4_corner(2, I, J, K);
                // The first corner seeds all four extremes. Starting from the zeros instead, a
                // layout with x from 2 to 5 would get XMINR = 0. With no element listed the range
                // stays 0 to 0.
                const bool first = K == 1 && I == 1 && J == 1;
                XMINR = first ? x : std::min(XMINR, x);
                XMAXR = first ? x : std::max(XMAXR, x);
                YMINR = first ? y : std::min(YMINR, y);
                YMAXR = first ? y : std::max(YMAXR, y);
            }
    b.XMIN = XMINR;
    b.XMAX = XMAXR;
    b.YMIN = YMINR;
    b.YMAX = YMAXR;

    for (;;) {
        testep4_say(rt::fmt::free("XMINR,XMAXR = ", XMINR, XMAXR));
        testep4_say(rt::fmt::free("YMINR,YMAXR = ", YMINR, YMAXR));
        testep4_say(rt::fmt::free("SET IACT:"));
        testep4_say(rt::fmt::free("BREAK ELEMENTS IN A SUBREGION:     IACT = 1"));
        testep4_say(rt::fmt::free("ENRICH ELEMENTS IN A SUBREGION:    IACT = 2"));
        testep4_say(rt::fmt::free("DISPLAY THE MESH:                  IACT = 3"));
        testep4_say(rt::fmt::free("RETURN:                            IACT = 4"));
        testep4_say(rt::fmt::free("UNRICH ELEMENTS IN A SUBREGION:    IACT = 5"));
        testep4_say(rt::fmt::free("UNREFINE ELEMENTS IN A SUBREGION:  IACT = 6"));
        int IACT = 0;
        ffld::readi("IACT", IACT);
        // Anything outside 1 to 6 leaves the menu just as 4 does, so the switch below sees only 1,
        // 2, 3, 5 and 6.
        if (IACT < 1 || IACT > 6 || IACT == 4) return;
        // IACT = 5 reads no bounds card: it works in the box as the last card left it, or in the
        // entry range if there was none.
        if (IACT == 1 || IACT == 2 || IACT == 6) testep4_bounds(b);
        switch (IACT) {
        case 1:
            testep4_break(b, UOLD, UNEW, LDIM);
            break;
        case 2:
        case 5:
            testep4_orders(IACT, b, UOLD, UNEW, LDIM);
            break;
        case 6:
            testep4_unrefine(b, UOLD, UNEW, LDIM);
            break;
        // Only IACT = 3 arrives here; the mesh is looked at through the post-processor's menu, and
        // this menu resumes when that one returns.
        default:
            flow_services().postldem(UOLD, UNEW);
            break;
        }
    }
}

}  // namespace bostra
