// meshwr_menu: the flow mesh menu both programs share, and the two ways its PLOT draws.
#include <cmath>
#include <functional>
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/generator/mgdriver/mesh_ops.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/meshwr.hpp"
#include "bostra/display/window/window.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kMeshwrMenu = 65;
constexpr int kMeshwrPicks = 50;
constexpr int kMeshwrElasticity = 1;
// ENRICH passes orders up to this five-digit code on; a larger one becomes eighth order.
constexpr int kMeshwrLargestCode = 88888;

// The state of one visit of the menu.
struct Meshwr {
    Meshwr(rt::fmat<double> U1, rt::fmat<double> U2) : UOLD(U1), UNEW(U2), ICOLU(static_cast<int>(U2.ld())) {}
    rt::fmat<double> UOLD, UNEW;
    int ICOLU;
    int ICOMP = 0;      // component code of the plots (0: the mesh alone)
    int IGLOB = 0;      // 1 when the line acts on many elements
    int IBOUND = 0;     // the boundary that restricts a bulk line (0: none)
    int KORD = 0;       // ENRICH: the order or the increment
    int IABS = 1;       // 1: KORD is the order; 0: it is added to the element's
    bool have_order = false;  // KORD was given in this visit
    rt::Arr1<int, kMeshwrPicks + 1> picks;  // picks(1) the count, then the elements
};

bool meshwr_picking() { return menu_mode() && ffld::cinout.IN == ffld::cinout.ITERM; }

void meshwr_redraw(Meshwr& M) {
    if (meshwr_picking()) post_services().graphwr(0, 0, 0, M.UNEW, M.ICOLU, M.ICOMP);
}

void meshwr_listing() {
    for (const char* line : {"*********************************", "        IN ROUTINE MESH          ",
                             "*********************************", "PLOT", "REFINE,GLOBAL", "ENRICH,GLOBAL,ORDER=", "END"})
        rt::term_write(std::string(" ") + line);
    if (!menu_mode()) meshops::action_listing();
}

// The elements of a single-element line; with ORDERS the pick starts with an order box.
void meshwr_pick_list(Meshwr& M, bool ORDERS) {
    meshops::pick_list(M.picks.view(), meshwr_picking(), ORDERS, M.KORD, M.IABS, M.have_order);
}

// The scope of an operation line: the set, GLOBAL, the boundary. False after a refusal.
bool meshwr_scope(Meshwr& M) {
    M.IGLOB = 0;
    // A line meant for a set that does not exist changes nothing.
    if (!meshops::elset()) return false;
    if (ffld::taken().has("ELSET") || ffld::taken().has("GLOBAL")) M.IGLOB = 1;
    return meshops::boundary_option(M.IBOUND, M.IGLOB);
}

// CHANGE for every element of the pick list that may be changed (SKIP: a refined element of a
// longer list is passed over); false when the list is empty or an element ends it (after the
// message), the elements before it changed.
bool meshwr_each_pick(Meshwr& M, bool SKIP, const std::function<void(int)>& CHANGE) {
    const int count = M.picks(1);
    if (count == 0) {
        meshops::unreadable_element();
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        const int e = M.picks(i + 1);
        const meshops::Entry m = meshops::entry(e, count, SKIP);
        if (m == meshops::Entry::stop) return false;
        if (m == meshops::Entry::change) CHANGE(e);
    }
    return true;
}

// REFINE (DIR 0), REFINEX (1) and REFINEY (2).
void meshwr_refine(Meshwr& M, int DIR) {
    meshwr_pick_list(M, false);
    if (M.IGLOB == 1) {
        meshops::refine_all(M.IBOUND, M.UOLD, M.UNEW, M.ICOLU);
        menu::log();
        meshwr_redraw(M);
        return;
    }
    const bool picked = meshops::no_element_number();
    if (!meshwr_each_pick(M, true, [&M, DIR, picked](int e) {
            const std::string word = DIR == 0 ? "REFINE," : DIR == 1 ? "REFINEX," : "REFINEY,";
            const std::string as_picked = picked ? word + std::to_string(e) : std::string();
            if (DIR == 0) {
                refine(e, M.UOLD, M.UNEW, M.ICOLU);
                scroll(12, rt::fmt::A("REFINE, ", 8) + rt::fmt::I(e, 4), as_picked);
            } else {
                refinexy(e, DIR, M.UOLD, M.UNEW, M.ICOLU);
                scroll(13, rt::fmt::A(DIR == 1 ? "REFINEX, " : "REFINEY, ", 9) + rt::fmt::I(e, 4), as_picked);
            }
            meshops::changed();
        }))
        return;
    meshwr_redraw(M);
}

// The element a pick takes back: the father of the picked son, or the element that was
// refined into four when that father is one half of it.
int meshwr_picked_father() {
    rt::Arr1<int, kMeshwrPicks + 1> picks;
    vinq01(picks.view());
    if (picks(1) < 1) return 0;
    int nel = picks(2);
    for (int up = 0; up < 2 && nel > cdata.nrelin; ++up) {
        int F = 0, K = 0;
        faminf(nel, F, K);
        if (F < 1 || F > kMaxTre || ctree.family(1, F) == 0) return nel;
        const int father = ctree.family(1, F);
        if (up == 1) {
            int iflag = 0, nf = 0;
            rt::Arr1<int, 4> sons;
            checkun(F, iflag, nf, sons.view());
            if (iflag != 1) return nel;
        }
        nel = father;
    }
    return nel;
}

void meshwr_unrefine(Meshwr& M) {
    int nel = 0;
    if (!meshops::no_element_number())
        nel = meshops::element_number();
    else if (meshwr_picking())
        nel = meshwr_picked_father();
    if (M.IGLOB == 1) {
        meshops::unrefine_all(M.IBOUND, M.UOLD, M.UNEW, M.ICOLU, true);
        meshwr_redraw(M);
        menu::log();
        return;
    }
    if (nel == 0) {
        meshops::unreadable_element();
        return;
    }
    int first = 0;
    const meshops::Element s = meshops::element(nel, first);
    if (s == meshops::Element::missing) {
        meshops::no_element();
        return;
    }
    if (s == meshops::Element::active) {
        meshops::not_refined_yet(nel);
        return;
    }
    int F = 0, K = 0, iflag = 0, father = 0, ier = 0, next = 0;
    faminf(first, F, K);
    rt::Arr1<int, 4> sons;
    checkun(F, iflag, father, sons.view());
    if (iflag == 1) {
        if (unrefi_checked(nel, ier, next, M.UOLD, M.UNEW, M.ICOLU)) meshops::changed();
    } else {
        unrefixy(nel, ier, next, M.UOLD, M.UNEW, M.ICOLU);
    }
    if (ier < 0) {
        meshops::cannot_unrefine();
        return;
    }
    meshops::changed();
    if (ier == kUnrefOrdersChanged) meshops::orders_changed(nel);
    meshwr_redraw(M);
    scroll(14, rt::fmt::A("UNREFINE, ", 10) + rt::fmt::I(nel, 4),
           meshops::no_element_number() ? "UNREFINE," + std::to_string(nel) : std::string());
}

// The number of KORD as the generated line shows it: two columns, more when it needs more.
std::string meshwr_kord(int KORD) {
    const std::string two = rt::fmt::I(KORD, 2);
    return two.find('*') == std::string::npos ? two : std::to_string(KORD);
}

// ENRICH of element NEL to KORD (IABS 1) or by KORD: below first order it gets first, above the
// largest five-digit code eighth; the line goes to the command line as typed.
void meshwr_enrich_one(Meshwr& M, int e) {
    const int ip = meshops::order_of(e);
    const long long wanted = M.IABS == 1 ? M.KORD : static_cast<long long>(ip) + M.KORD;
    if (wanted == ip) {
        meshops::same_order(e);
        return;
    }
    int neword = static_cast<int>(wanted);
    if (wanted < 1) {
        neword = 1;
        meshops::request_impossible(e, true);
    } else if (wanted > kMeshwrLargestCode) {
        neword = 8;
        meshops::request_impossible(e, false);
    }
    if (neword > ip)
        enrich(e, neword, M.UOLD, M.UNEW, M.ICOLU);
    else if (neword < ip)
        unrich(e, neword, M.UOLD, M.UNEW, M.ICOLU);
    meshops::changed();
    const std::string line = rt::fmt::A("ENRICH,", 7) + rt::fmt::I(e, 4) +
                             rt::fmt::A(M.IABS == 1 ? ",ORDER=" : ",INCREMENT=", M.IABS == 1 ? 7 : 11) +
                             meshwr_kord(M.KORD);
    scroll(static_cast<int>(line.size()), line,
           meshops::no_element_number()
               ? "ENRICH," + std::to_string(e) + (M.IABS == 1 ? ",ORDER=" : ",INCREMENT=") + std::to_string(M.KORD)
               : std::string());
}

void meshwr_enrich(Meshwr& M) {
    meshwr_pick_list(M, true);
    if (!meshops::order_options(M.KORD, M.IABS, M.have_order)) return;
    if (M.IGLOB == 1) {
        meshops::enrich_all(M.IBOUND, M.UOLD, M.UNEW, M.ICOLU, M.KORD, M.IABS);
        meshwr_redraw(M);
        return;
    }
    if (!meshwr_each_pick(M, false, [&M](int e) { meshwr_enrich_one(M, e); })) return;
    meshwr_redraw(M);
}

}  // namespace

bool meshwr_plain_plot(rt::fmat<const double> UNEW, int ICOLU, int& ICOMP) {
    // The labels are asked for on the PLOT line itself (NO-LABEL, or nothing, asks for none), and
    // ELSET= there chooses the set; without it the plot shows the set the last line left current.
    if (ffld::taken().has("ELSET")) {
        int m = kSetLookup;
        fset(ffld::taken().value("ELSET"), m);
    }
    meshops::draw_labelled([&](int NODES, int ELEMENTS) { post_services().graphwr(1, NODES, ELEMENTS, UNEW, ICOLU, ICOMP); });
    return false;
}

bool meshwr_labelled_plot(rt::fmat<const double> UNEW, int ICOLU, int& ICOMP) {
    return meshops::label_plot(
        true, [&](int NODES, int ELEMENTS) { post_services().graphwr(1, NODES, ELEMENTS, UNEW, ICOLU, ICOMP); });
}

void meshwr_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const MeshwrVariant& VARIANT) {
    const gutil::Trace trace(gutil::routine<"meshwr">, "MESH");
    Meshwr M(UOLD, UNEW);
    cdec.IDEC = 1;
    menu::log();
    ffld::iodati.INDENT += 3;
    if (meshwr_picking()) {
        csetf.ISETC = 1;
        post_services().graphwr(1, 0, 0, M.UNEW, M.ICOLU, M.ICOMP);
    }
    bool listing = true;
    for (;;) {
        if (listing) meshwr_listing();
        listing = true;
        while (menu::read(kMeshwrMenu) == 1 && !menu::unwinding()) {
        }
        const std::span<const ffld::CardShape> cards = meshops::flow_mesh_cards(VARIANT.labels_on_plot);
        const ffld::CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            listing = false;
            continue;
        }
        if (!card) {
            if (!menu::unknown_card() && !menu_mode()) menu::refuse(1, "** UNKNOWN OPTION ***");
            continue;
        }
        if (!ffld::take_card(*card)) {
            listing = false;
            continue;
        }
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        // Another number than a component's draws the bare mesh.
        if (!meshops::component(M.ICOMP, ceqsys.NREQNS, true)) {
            listing = false;
            continue;
        }
        if (ffld::is_command(cards, "PLOT")) {
            // The plot is not logged, nor what it asks (its labels, the element set of an
            // artificial layout): a replay draws nothing.
            const ffld::Unlogged unlogged;
            if (VARIANT.plot(M.UNEW, M.ICOLU, M.ICOMP)) return;
            continue;
        }
        if (!meshwr_scope(M)) continue;
        if (ffld::is_command(cards, "REFINE"))
            meshwr_refine(M, 0);
        else if (ffld::is_command(cards, "REFINEX"))
            meshwr_refine(M, 1);
        else if (ffld::is_command(cards, "REFINEY"))
            meshwr_refine(M, 2);
        else if (ffld::is_command(cards, "UNREFINE"))
            meshwr_unrefine(M);
        else if (ffld::is_command(cards, "ENRICH"))
            meshwr_enrich(M);
        // COMPONENT=c on a line of its own chooses the component of the next plots.
    }
}

}  // namespace bostra
