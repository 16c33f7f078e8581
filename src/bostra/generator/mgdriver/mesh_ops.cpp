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
#include "bostra/display/window/plot_cards.hpp"
#include "evalexp/evalexp.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"

namespace bostra::meshops {

namespace {

using ffld::CardFault;
using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;
using ffld::ValueKind;

// Value of cmode.NPROB for which component accepts the stress names as well as numbers and
// expressions.
constexpr int kElasticityProblem = 1;

constexpr Declared kAnyInteger{ValueKind::integer, {}, Empty::refused, {}, false};
// Orders are 1 to 8, or five-digit order codes in the flow mesh menu; a value beyond these is
// clipped with a warning, and one too large for any arithmetic is refused where it enters.
constexpr int kMostOrderChange = 999999;
// ORDER and INCREMENT share this range, so a negative ORDER passes the card as well. ORDER=-3 is
// read without complaint, and the ENRICH level then clips it to 1 with a warning.
constexpr Declared kOrderChange{ValueKind::integer, ffld::between(-kMostOrderChange, kMostOrderChange), Empty::refused,
                                {}, false};
// The value may arrive either way, so its readers test NUMBER first and then use the integer or
// the word.
constexpr Declared kNameOrNumber{ValueKind::integer_or_word, {}, Empty::refused, {}, false};

// Builds the text for an ORDER or INCREMENT outside its range, from the same constant as the range
// so that the two cannot disagree. The value is shown as a whole number, for instance 1000000 IS
// NOT ONE OF -999999 .. 999999.
std::string order_range(const CardFault& F) {
    return "*** " + F.NAME + "=" + std::to_string(static_cast<long long>(F.VALUE)) + " IS NOT ONE OF " +
           std::to_string(-kMostOrderChange) + " .. " + std::to_string(kMostOrderChange) + " ***";
}

// The element number after the command's word: any integer (the level says which name no
// element); left off, the elements are picked in the window.
constexpr Field kNel[] = {{"NEL", kAnyInteger}};
// The option has an empty word, and element_number and no_element_number look the value up under
// that same empty key.
constexpr Option kElement{"", kNel, 0, ffld::Repeat::once, {}, Refusal{"*** ELEMENT NUMBER UNREADABLE ***", 79}};
constexpr Field kOrder[] = {{"ORDER", kOrderChange}};
constexpr Field kIncrement[] = {{"INCREMENT", kOrderChange}};
constexpr Field kSet[] = {{"ELSET", kNameOrNumber}};
constexpr Field kBoundary[] = {{"BOUNDARY", kNameOrNumber}};
// A number or a name; empty, it changes nothing.
constexpr Field kComponent[] = {{"COMPONENT", Declared{ValueKind::integer_or_word, {}, Empty::zero, {}, false}}};

constexpr Option kElsetOption{"ELSET", kSet, -1, ffld::Repeat::once, {},
                              Refusal{"** EXPECTING NAME OR NUMBER AFTER \"SET\"  **", 133}};
constexpr Option kComponentOption{"COMPONENT", kComponent};
// The options of a line that changes the mesh: the elements it acts on and the component of the
// plot it redraws.
constexpr Option kOperationOptions[] = {
    kElsetOption,
    Option{"GLOBAL", {}},
    Option{"BOUNDARY", kBoundary, -1, ffld::Repeat::once, {}, Refusal{" BOUNDARY  UNREADABLE "}},
    kComponentOption,
};
// The first four entries are taken from kOperationOptions by position. An option added there does
// not reach ENRICH until it is listed here too.
constexpr Option kEnrichOptions[] = {
    kOperationOptions[0],
    kOperationOptions[1],
    kOperationOptions[2],
    kOperationOptions[3],
    Option{"ORDER", kOrder, -1, ffld::Repeat::once, {}, Refusal{"*** ORDER UNREADABLE  ***"}, Refusal{{}, 0, {}, order_range}},
    Option{"INCREMENT", kIncrement, -1, ffld::Repeat::once, {}, Refusal{"*** INCREMENT UNREADABLE  ***"},
           Refusal{{}, 0, {}, order_range}},
};
constexpr Option kComponentOnly[] = {kComponentOption};
// The labels of a plot, and its set.
constexpr Option kLabelOptions[] = {Option{"NODE", {}}, Option{"ELEMENT", {}}, Option{"NO-LABEL", {}}, kElsetOption};
// For a PLOT line that carries its labels, set and component itself, with no label line after it.
constexpr Option kPlainPlotOptions[] = {Option{"NODE", {}}, Option{"ELEMENT", {}}, Option{"NO-LABEL", {}}, kElsetOption,
                                        kComponentOption};

using plotcards::kFlowGraphOptions;
using plotcards::kGraphOptions;

// Shape of a command that may be followed directly by an element number, as in REFINE,12.
constexpr CardShape operation(std::string_view COMMAND, std::span<const Option> OPTIONS, std::span<const Option> PLOT) {
    return CardShape{COMMAND, kElement, OPTIONS, PLOT, {}, {}, 0, nullptr, nullptr};
}
constexpr CardShape plain(std::string_view COMMAND, std::span<const Option> OPTIONS, std::span<const Option> PLOT) {
    return CardShape{COMMAND, {}, OPTIONS, PLOT, {}, {}, 0, nullptr, nullptr};
}
// A card of options alone, named NAME in messages ("THE LABEL LINE TAKES NOTHING MORE ON ITS
// CARD: 1").
constexpr CardShape options_only(std::string_view NAME, std::span<const Option> OPTIONS, std::span<const Option> PLOT) {
    // The command word is empty, so the shape describes a line that begins with an option, such as
    // a COMPONENT=2 typed alone.
    return CardShape{{}, {}, OPTIONS, PLOT, NAME, {}, 0, nullptr, nullptr};
}

// The levels compare the command words here with the names they dispatch on, so a renamed or added
// card needs the matching branch in the level that reads it.
constexpr CardShape kGeneratorCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    plain("END", {}, {}),
    // The plot takes its options from its label line.
    plain("PLOT", kComponentOnly, {}),
    operation("REFINE", kOperationOptions, kGraphOptions),
    operation("UNREFINE", kOperationOptions, kGraphOptions),
    operation("ENRICH", kEnrichOptions, kGraphOptions),
    options_only("THE LINE OF OPTIONS", kOperationOptions, kGraphOptions),
};

constexpr CardShape kFlowCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    plain("END", {}, {}),
    plain("PLOT", kPlainPlotOptions, kFlowGraphOptions),
    operation("REFINE", kOperationOptions, kFlowGraphOptions),
    operation("REFINEX", kOperationOptions, kFlowGraphOptions),
    operation("REFINEY", kOperationOptions, kFlowGraphOptions),
    operation("UNREFINE", kOperationOptions, kFlowGraphOptions),
    operation("ENRICH", kEnrichOptions, kFlowGraphOptions),
    options_only("THE LINE OF OPTIONS", kOperationOptions, kFlowGraphOptions),
};
// The same where PLOT asks for its labels on a line of its own.
constexpr CardShape kFlowLabelLineCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    plain("END", {}, {}),
    plain("PLOT", kComponentOnly, {}),
    operation("REFINE", kOperationOptions, kFlowGraphOptions),
    operation("REFINEX", kOperationOptions, kFlowGraphOptions),
    operation("REFINEY", kOperationOptions, kFlowGraphOptions),
    operation("UNREFINE", kOperationOptions, kFlowGraphOptions),
    operation("ENRICH", kEnrichOptions, kFlowGraphOptions),
    options_only("THE LINE OF OPTIONS", kOperationOptions, kFlowGraphOptions),
};

// The label line must stay last: label_plot falls back on the last card of the list when no shape
// matches the line.
constexpr CardShape kGeneratorLabelCards[] = {ffld::kHelpCard, ffld::kHistoryCard,
                                             options_only("THE LABEL LINE", kLabelOptions, kGraphOptions)};
constexpr CardShape kFlowLabelCards[] = {ffld::kHelpCard, ffld::kHistoryCard,
                                        options_only("THE LABEL LINE", kLabelOptions, kFlowGraphOptions)};

}  // namespace

// The span refers to a constant table that lasts for the whole program, so callers may keep it.
std::span<const CardShape> generator_mesh_cards() { return kGeneratorCards; }
// With LABELS_ON_PLOT the PLOT line takes NODE, ELEMENT, NO-LABEL and ELSET itself. Without it
// PLOT takes just COMPONENT, and the labels come from a further line. The other cards are the same
// in both tables.
std::span<const CardShape> flow_mesh_cards(bool LABELS_ON_PLOT) {
    if (LABELS_ON_PLOT) return kFlowCards;
    return kFlowLabelLineCards;
}
std::span<const CardShape> label_cards(bool FLOW) {
    if (FLOW) return kFlowLabelCards;
    return kGeneratorLabelCards;
}
std::span<const Option> flow_plot_options() { return kFlowGraphOptions; }

// Sorts NEL into missing, refined or active. FIRST comes back from element_exists: nonzero means
// the element has sons and is the number of the first, which already_refined needs for its
// message; zero means the element is active.
Element element(int NEL, int& FIRST) {
    if (!element_exists(NEL, FIRST)) return Element::missing;
    return FIRST != 0 ? Element::refined : Element::active;
}

// False for a refined element and for one that does not exist; unrefine_all relies on both to
// clear its list after a merge.
bool active(int NEL) {
    int first = 0;
    return element(NEL, first) == Element::active;
}

void no_element() { menu::refuse(76, " SUCH AN ELEMENT DOES NOT EXIST!"); }

// FIRST is the first son's number as set by element. The four sons are numbered consecutively, so
// FIRST=25 lists 25, 26, 27 and 28.
void already_refined(int FIRST) {
    menu::refuse(80, "THIS ELEMENT HAS ALREADY BEEN REFINED");
    ffld::ffldou(0, 5,
                 rt::fmt::A("ITS SONS ARE : ", 15) + rt::fmt::I(FIRST, 4) + rt::fmt::I(FIRST + 1, 4) +
                     rt::fmt::I(FIRST + 2, 4) + rt::fmt::I(FIRST + 3, 4));
}

// Same text and topic as the card's own refusal, for a line that gave no number and whose pick
// produced no element.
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

// LOW tells which end of the range was passed. An element of order 7 with INCREMENT=3 asks for 10,
// is held at 8 and is reported with LOW false.
void request_impossible(int NEL, bool LOW) {
    ffld::ffldou(153, 2, "WARNING: REQUEST IMPOSSIBLE");
    ffld::ffldou(0, 5, rt::fmt::A("ELEMENT ", 8) + rt::fmt::I(NEL, 4) +
                           (LOW ? rt::fmt::A(" IS ASSIGNED FIRST ORDER", 24) : rt::fmt::A(" IS ASSIGNED EIGHTH ORDER", 25)));
}

// The one-element forms of REFINE, UNREFINE and ENRICH call this after the data base has changed
// the mesh; a new operation that changes an element has to do the same.
void changed() {
    cflags.IFLAG(1) = 0;
    cflags.IFLAG(2) = 0;
}

// Reads the order from the ninth entry of the element's row, where node and order are packed in
// one integer. NEL should already have passed entry, since its row is looked up without a check
// here.
int order_of(int NEL) {
    int row = 0, node = 0, order = 0;
    findno(NEL, row);
    gutil::decode(celem.nick(9, row), node, order);
    // The sign is not part of the order, and anything below one counts as first order: -3 gives 3,
    // and 0 gives 1.
    order = std::abs(order);
    return order < 1 ? 1 : order;
}

// Decides what to do with one element of a list: change it, pass over it, or stop the whole line
// after a message. SKIP is set by REFINE and clear for ENRICH, which stops at any refined element.
Entry entry(int NEL, int COUNT, bool SKIP) {
    // Zero names no element, so it is passed over without a message.
    if (NEL == 0) return Entry::skip;
    int first = 0;
    const Element s = element(NEL, first);
    if (s == Element::missing) {
        no_element();
        return Entry::stop;
    }
    if (s == Element::refined) {
        // In a longer list an element may have been refined since it was picked. With picks 12,
        // 12, 15 the second 12 finds its sons in place and is skipped, and 15 is still refined. A
        // single refined element is an error instead.
        if (SKIP && COUNT > 1) return Entry::skip;
        already_refined(first);
        return Entry::stop;
    }
    return Entry::change;
}

// Fills PICKS with the count in PICKS(1) and the elements from PICKS(2) on, so the array needs
// kMostPicks + 1 places. A typed number takes precedence over picking. With neither, the count
// stays 0 and the caller reports it.
void pick_list(rt::fvec<int> PICKS, bool PICKING, bool ORDERS, int& K, int& MODE, bool& HAVE) {
    constexpr int kMostPicks = 50;
    // The caller keeps the array from line to line, so the old count must go or the previous
    // elements would be changed again.
    PICKS(1) = 0;
    if (!no_element_number()) {
        PICKS(1) = 1;
        PICKS(2) = element_number();
    } else if (PICKING) {
        if (ORDERS) {
            int choice = 0;
            vinq03(PICKS, choice);
            // A choice from 1 to 8 made in the window is an order, not an increment. Any other
            // choice leaves K, MODE and HAVE as an earlier line set them.
            if (choice >= 1 && choice <= 8) {
                K = choice;
                MODE = 1;
                HAVE = true;
            }
        } else {
            vinq01(PICKS);
        }
        // Callers loop up to this count and read PICKS(i + 1), so it is held between 0 and the
        // number of places.
        if (PICKS(1) > kMostPicks) PICKS(1) = kMostPicks;
        if (PICKS(1) < 0) PICKS(1) = 0;
    }
}

// Runs after pick_list, so an order typed on the card replaces one chosen in the window. K, MODE
// and HAVE outlive the line: after ENRICH,12,ORDER=3 a plain ENRICH,13 asks for order 3 again.
bool order_options(int& K, int& MODE, bool& HAVE) {
    const ffld::Taken& card = ffld::taken();
    if (card.has("ORDER")) {
        K = card.integer("ORDER");
        MODE = 1;
        HAVE = true;
    }
    // Read after ORDER, so on a card with both the increment wins. MODE 0 makes K a change: order
    // 4 with INCREMENT=-1 becomes 3.
    if (card.has("INCREMENT")) {
        K = card.integer("INCREMENT");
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

// Copies the numbers of the active elements into work and returns their count. The bulk operations
// go through this copy because they change the mesh, and with it the sequence nelcon walks, while
// they run.
int work_list() {
    const int n = cdata.NRELEM;
    int nel = 0;
    // nelcon gives the element that follows its argument and 0 starts the walk, so each number
    // found is both stored and used to find the next.
    for (int i = 1; i <= n; ++i) work(i) = nel = nelcon(nel);
    return n;
}

// To be called when no_element_number is false; the card holds no number otherwise.
int element_number() { return ffld::taken().integer(""); }

bool no_element_number() { return !ffld::taken().given_value(""); }

// Turns COMPONENT into the code the plots take: a number c becomes -c, a stress name a code from
// -101 down, and other names go to the expression evaluator. False means a message was given and
// the line should be dropped.
bool component(int& ICOMP, int NCOMP, bool OTHER_NUMBER_DRAWS_MESH) {
    const ffld::Taken& card = ffld::taken();
    // Without the option, or with it left empty, ICOMP keeps its value, so a component once chosen
    // serves the later plots too.
    if (!card.has("COMPONENT") || !card.given_value("COMPONENT")) return true;
    const ffld::Value& v = card.value("COMPONENT");
    if (v.NUMBER) {
        // A solution has the components 1 to NCOMP.
        if (v.integer < 1 || v.integer > NCOMP) {
            menu::refuse(0, " **UNKNOWN COMPONENT ");
            // The caller chooses whether a number out of range ends the line or carries on with
            // code 0.
            if (!OTHER_NUMBER_DRAWS_MESH) return false;
            ICOMP = 0;
            return true;
        }
        // Component 2 becomes -2.
        ICOMP = -v.integer;
        return true;
    }
    if (cmode.NPROB == kElasticityProblem) {
        // The position in this table fixes the code: MEAN gives -101, SIGMA-X -102, SIGMA-Y -103
        // and SIGMA-XY -104. Reordering the names would change which stress is plotted.
        constexpr std::string_view kStress[4] = {"MEAN", "SIGMA-X", "SIGMA-Y", "SIGMA-XY"};
        for (int k = 0; k < 4; ++k)
            if (v.word == rt::Text8(kStress[k])) ICOMP = -101 - k;
    }
    if (ICOMP >= -99) {
        const std::string name(v.word.trimmed());
        ICOMP = evalexp::ifcompo(name, static_cast<int>(name.size()));
        if (ICOMP == 0) {
            menu::refuse(0, " **UNKNOWN COMPONENT ");
            return false;
        }
    }
    return true;
}

// ISETC is put back to 1 on each call, before the option is looked at, so a set named on one line
// does not carry over to the next. False means the named set was not found.
bool elset() {
    csetf.ISETC = 1;
    if (!ffld::taken().has("ELSET")) return true;
    // m carries the request into fset and the outcome back, with 0 for success.
    int m = kSetLookup;
    fset(ffld::taken().value("ELSET"), m);
    return m == 0;
}

// Sets NBOUND to the boundary's number, or 0 when the card has no BOUNDARY. BULK is raised to 1 by
// the option but never cleared, so a 1 from ELSET or GLOBAL stands.
bool boundary_option(int& NBOUND, int& BULK) {
    NBOUND = 0;
    const ffld::Taken& card = ffld::taken();
    if (!card.has("BOUNDARY")) return true;
    const ffld::Value& v = card.value("BOUNDARY");
    // A number out of range leaves NBOUND at 0, which is refused below just like an unknown name.
    if (v.NUMBER) {
        // A boundary number names one of the boundary lines.
        if (v.integer >= 1 && v.integer <= kMaxBoundaries) NBOUND = v.integer;
    } else {
        // The cap keeps a name from yielding a number that would be refused if typed.
        const int names = cbcons.NBLINE < kMaxBoundaries ? cbcons.NBLINE : kMaxBoundaries;
        // The search does not stop at a match, so of two lines with the same name the later one is
        // taken.
        for (int nb = 1; nb <= names; ++nb)
            if (cbcons1.BNAME(nb) == v.word) NBOUND = nb;
    }
    BULK = 1;
    if (NBOUND == 0) {
        menu::refuse(0, " BOUNDARY  UNREADABLE ");
        return false;
    }
    return true;
}

// Offers each element of the list to refel once, with NBOUND as the restriction. Sons created on
// the way are not in the list, so one call does not refine them again. The caller writes the log.
void refine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU) {
    const int n = work_list();
    for (int i = 1; i <= n; ++i) {
        int ret = 0;
        refel(work(i), NBOUND, UOLD, UNEW, ICOLU, ret);
    }
}

// Merges families in passes, since one merge may free another. Say 5 to 8 are blocked by the finer
// family 9 to 12. Pass one fails on 5 to 8, merges at 9 and clears 9 to 12. As something failed
// and something succeeded, pass two runs, merges at 5 and clears 5 to 8. Nothing failed, so the
// passes end.
void unrefine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, bool ALL_LEVELS) {
    bool failed = false, merged = false;
    do {
        // Taken afresh each round, which brings in the fathers that the last round made active.
        // Without ALL_LEVELS there is one round, so those fathers are left alone.
        const int n = work_list();
        merged = false;
        bool succeeded = false;
        do {
            // Reset for each pass, so the warning at the end speaks of the last pass and not of
            // failures a later pass overcame.
            failed = succeeded = false;
            for (int i = 1; i <= n; ++i) {
                const int e = work(i);
                if (e == 0) continue;
                int ret = 0;
                unrefel(e, NBOUND, UOLD, UNEW, ICOLU, ret);
                // These refusals may lift once another family has merged, so the element stays in
                // the list for the next pass.
                if (ret == kUnrefNeighbour || ret == kUnrefSon) {
                    failed = true;
                } else if (ret == kElsetDone || ret == kUnrefOrdersChanged) {
                    succeeded = merged = true;
                    // The sons the merge took out of the mesh are offered no more.
                    for (int j = 1; j <= n; ++j)
                        if (work(j) != 0 && !active(work(j))) work(j) = 0;
                } else {
                    // Any other result is final for this round, and the element is not offered
                    // again.
                    work(i) = 0;
                }
            }
        } while (failed && succeeded);
        // Every merge removes a family, so the rounds end.
    } while (ALL_LEVELS && merged);
    if (failed) ffld::ffldou(0, 5, " WARNING: ELEMENTS COULD NOT BE UNREFINED");
}

// K and IABS have the meaning of K and MODE in order_options: with IABS 1 K is the order itself,
// with 0 it is added. Elements whose request had to be clipped are counted and reported once at
// the end rather than one by one.
void enrich_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, int K, int IABS) {
    const int n = work_list();
    int raised = 0, lowered = 0, same = 0;
    for (int i = 1; i <= n; ++i) {
        int ret = 0;
        enrichel(work(i), NBOUND, UOLD, UNEW, ICOLU, K, IABS, ret);
        // Counts requests below order one, which were raised to one; the next line counts those
        // above eight, which were lowered.
        raised += ret == kEnrichelBelowOne;
        lowered += ret == kEnrichelAboveEight;
        same += ret == kEnrichelSameOrder;
    }
    // The line is logged here, so the caller must not log it again; for refine_all and
    // unrefine_all the caller does it.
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

// Asks for the label line until one is accepted, then draws through DRAW. Returns true when the
// menus are being left or a replay was asked for, in which case nothing was drawn, and false after
// the plot.
bool label_plot(bool FLOW, const std::function<void(int NODES, int ELEMENTS)>& DRAW) {
    constexpr int kLabelMenu = 6;
    const std::span<const CardShape> cards = label_cards(FLOW);
    for (;;) {
        if (!menu_mode()) menu::list({"LABEL: ELEMENT  - ELEMENT NUMBER", "       NODE     - NODE NUMBER", "       NO-LABEL"});
        menu::read(kLabelMenu, menu::Numbers::finite);
        const CardShape* card = ffld::which(cards);
        const menu::Common c = menu::help_or_history(card);
        if (c == menu::Common::replay) return true;
        // Help and history are not answers, so the question is put again.
        if (c != menu::Common::other) continue;
        // Any other line is the label line: one the reader refuses is typed again (a script's
        // run fails).
        if (ffld::take_card(card ? *card : cards.back())) break;
        // A refused line is asked for again unless the menus are unwinding, when the loop has to
        // end.
        if (menu::unwinding()) return true;
    }
    (void)elset();
    // An unknown set does not stop the plot, unlike a line that changes the mesh. The set is
    // looked up first because it has to be in place when DRAW runs.
    draw_labelled(DRAW);
    return false;
}

// Reads the labels from the card taken last, so it must run before another card is read. NODE
// alone gives DRAW(1, 0), and a card with neither word gives DRAW(0, 0).
void draw_labelled(const std::function<void(int NODES, int ELEMENTS)>& DRAW) {
    // NO-LABEL asks for neither label.
    const ffld::Taken& card = ffld::taken();
    DRAW(card.has("NODE") ? 1 : 0, card.has("ELEMENT") ? 1 : 0);
}

void action_listing() {
    menu::list({"ACTION: ", " ", "{REFINE,UNREFINE,ENRICH} ", "      ,NEL               ELEMENT #NEL",
                "      ,GLOBAL            ALL ELEMENTS", "       ,BOUNDARY=N         BOUNDARY N",
                "       ,ORDER=K               ORDER K", " ", " PLOT                    PLOT MESH   ",
                "      ,COMPONENT=C       SOLUTION C  "});
}

}  // namespace bostra::meshops
