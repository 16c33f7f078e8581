// mesh: the MESH level, where the mesh of the data base is refined, unrefined, enriched and
// plotted, element by element (typed or picked) or in bulk (all active elements, of a set, on a
// boundary). Every change is made by the data base's own operations; this level checks the
// element first, orders the calls, writes the messages and logs what it did.
#include <string>
#include <string_view>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/generator/mgdriver/mesh_ops.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/window.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kMeshMenu = 16;
constexpr int kMaxPicks = 50;

// The state of one call of mesh.
struct MeshLevel {
    MeshLevel(rt::fmat<double> U1, rt::fmat<double> U2, int LD) : UOLD(U1), UNEW(U2), ICOLU(LD) {}
    rt::fmat<double> UOLD, UNEW;
    int ICOLU;
    int icomp = 0;       // component code of the plots
    int bulk = 0;        // 1 when the line acts on many elements
    int nbound = 0;      // boundary restriction of a bulk line (0: none)
    int done = 0;        // 1 once the line carried out an operation
    int order = 0;       // K
    int mode = 1;        // 1: K is the order; 0: K is added to it
    bool have_order = false;
    rt::Arr1<int, kMaxPicks + 1> picks;  // picks(1) the count, then the elements
};

bool mesh_terminal() { return ffld::cinout.IN == ffld::cinout.ITERM; }
bool mesh_picking() { return menu_mode() && mesh_terminal(); }

// The plot after a change: only in MENU mode at the terminal.
void mesh_refresh(MeshLevel& L) {
    if (mesh_picking()) plot_services().graph(0, 0, 0, L.UNEW, L.ICOLU, L.icomp);
}

// The pick list holds an element (else the message).
bool mesh_have_list(const MeshLevel& L) {
    if (L.picks(1) != 0) return true;
    meshops::unreadable_element();
    return false;
}

// The pick list of REFINE and ENRICH.
void mesh_pick_list(MeshLevel& L, bool ENRICH) {
    meshops::pick_list(L.picks.view(), mesh_picking(), ENRICH, L.order, L.mode, L.have_order);
}

// REFINE. False after an error (the rest of the line is dropped).
bool mesh_refine(MeshLevel& L) {
    mesh_pick_list(L, false);
    if (L.bulk == 1) {
        meshops::refine_all(L.nbound, L.UOLD, L.UNEW, L.ICOLU);
        menu::log();
        L.done = 1;
        mesh_refresh(L);
        return true;
    }
    if (!mesh_have_list(L)) return false;
    const bool picked = meshops::no_element_number();
    const int count = L.picks(1);
    for (int i = 1; i <= count; ++i) {
        const int e = L.picks(i + 1);
        const meshops::Entry m = meshops::entry(e, count, true);
        if (m == meshops::Entry::stop) return false;
        if (m == meshops::Entry::skip) continue;
        refine(e, L.UOLD, L.UNEW, L.ICOLU);
        scroll(12, rt::fmt::A("REFINE, ", 8) + rt::fmt::I(e, 4), picked ? "REFINE," + std::to_string(e) : std::string());
        meshops::changed();
        L.done = 1;
    }
    mesh_refresh(L);
    return true;
}

// The element whose refinement a pick takes back: the father of the picked element's family,
// or, when that father is one half of the first cut of an element refined into four, that
// element (as the bulk form finds it), so that the logged line names the element refined.
void mesh_pick_father(int& NEL) {
    vinq02(NEL);
    if (NEL <= cdata.nrelin) return;
    int F = 0, K = 0;
    faminf(NEL, F, K);
    if (F >= 1 && F <= kMaxTre && ctree.family(4, F) == 1) NEL = ctree.family(1, F);
}

// UNREFINE. False after an error.
bool mesh_unrefine(MeshLevel& L) {
    int nel = 0;
    if (!meshops::no_element_number())
        nel = meshops::element_number();
    else if (mesh_picking())
        mesh_pick_father(nel);
    if (L.bulk == 1) {
        meshops::unrefine_all(L.nbound, L.UOLD, L.UNEW, L.ICOLU, false);
        mesh_refresh(L);
        menu::log();
        L.done = 1;
        return true;
    }
    if (nel == 0) {
        meshops::unreadable_element();
        return false;
    }
    int first = 0;
    const meshops::Element s = meshops::element(nel, first);
    if (s == meshops::Element::missing) {
        meshops::no_element();
        return false;
    }
    if (s == meshops::Element::active) {
        meshops::not_refined_yet(nel);
        return false;
    }
    int ier = 0, next = 0;
    if (unrefi_checked(nel, ier, next, L.UOLD, L.UNEW, L.ICOLU)) meshops::changed();
    if (ier < 0) {
        meshops::cannot_unrefine();
        return false;
    }
    meshops::changed();
    if (ier == kUnrefOrdersChanged) meshops::orders_changed(nel);
    mesh_refresh(L);
    scroll(14, rt::fmt::A("UNREFINE, ", 10) + rt::fmt::I(nel, 4),
           meshops::no_element_number() ? "UNREFINE," + std::to_string(nel) : std::string());
    L.done = 1;
    return true;
}

// ENRICH. False after an error.
bool mesh_enrich(MeshLevel& L) {
    mesh_pick_list(L, true);
    if (!meshops::order_options(L.order, L.mode, L.have_order)) return false;
    if (L.bulk == 1) {
        meshops::enrich_all(L.nbound, L.UOLD, L.UNEW, L.ICOLU, L.order, L.mode);
        mesh_refresh(L);
        L.done = 1;
        return true;
    }
    if (!mesh_have_list(L)) return false;
    const bool picked = meshops::no_element_number();
    const int count = L.picks(1);
    for (int i = 1; i <= count; ++i) {
        const int e = L.picks(i + 1);
        const meshops::Entry m = meshops::entry(e, count, false);
        if (m == meshops::Entry::stop) return false;
        if (m == meshops::Entry::skip) continue;
        const int p = meshops::order_of(e);
        int q = L.mode == 1 ? L.order : p + L.order;
        if (q == p) {
            meshops::same_order(e);
            continue;
        }
        if (q < 1 || q > 8) {
            const bool low = q < 1;
            q = low ? 1 : 8;
            meshops::request_impossible(e, low);
        }
        if (q > p)
            enrich(e, q, L.UOLD, L.UNEW, L.ICOLU);
        else if (q < p)
            unrich(e, q, L.UOLD, L.UNEW, L.ICOLU);
        meshops::changed();
        const std::string as_picked = "ENRICH," + std::to_string(e) + (L.mode == 1 ? ",ORDER=" : ",INCREMENT=") +
                                      std::to_string(L.order);
        if (L.mode == 1)
            scroll(20, rt::fmt::A("ENRICH,", 7) + rt::fmt::I(e, 4) + rt::fmt::A(",ORDER=", 7) + rt::fmt::I(L.order, 2),
                   picked ? as_picked : std::string());
        else
            scroll(24, rt::fmt::A("ENRICH,", 7) + rt::fmt::I(e, 4) + rt::fmt::A(",INCREMENT=", 11) + rt::fmt::I(L.order, 2),
                   picked ? as_picked : std::string());
    }
    mesh_refresh(L);
    L.done = 1;
    return true;
}

// The PLOT line and its label line.
void mesh_plot(MeshLevel& L) {
    meshops::label_plot(false,
                        [&L](int NODES, int ELEMENTS) { plot_services().graph(1, NODES, ELEMENTS, L.UNEW, L.ICOLU, L.icomp); });
}

// The options of an operation line: the set, GLOBAL, the boundary. False after an error.
bool mesh_operation_options(MeshLevel& L) {
    L.done = 0;
    L.bulk = 0;
    // A line meant for a set that does not exist must not act on the whole mesh.
    if (!meshops::elset()) return false;
    if (ffld::taken().has("ELSET") || ffld::taken().has("GLOBAL")) L.bulk = 1;
    return meshops::boundary_option(L.nbound, L.bulk);
}


}  // namespace

void mesh(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU) {
    MeshLevel L(UOLD, UNEW, ICOLU);
    cdec.IDEC = 1;
    menu::log();
    ffld::iodati.INDENT += 3;
    if (mesh_picking()) {
        csetf.ISETC = 1;
        plot_services().graph(1, 0, 0, L.UNEW, L.ICOLU, L.icomp);
    }
    bool show_menu = true;
    for (;;) {
        if (show_menu) {
            L.bulk = 0;
            if (!menu_mode()) meshops::action_listing();
        }
        show_menu = true;
        menu::read(kMeshMenu, menu::Numbers::finite);
        const std::span<const ffld::CardShape> cards = meshops::generator_mesh_cards();
        const ffld::CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            show_menu = false;
            continue;
        }
        // A card without fields (what the reader hands on when a command deck ends) does nothing.
        if (ffld::blank_card()) continue;
        // A card of a file that names no operation is named with its line.
        if (!card) {
            if (!menu::unknown_card() && !menu_mode()) menu::refuse(1, "** UNKNOWN OPTION ***");
            continue;
        }
        if (!ffld::take_card(*card)) {
            show_menu = false;
            continue;
        }
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (!meshops::component(L.icomp, kMaxEquations)) {
            show_menu = false;
            continue;
        }
        if (ffld::is_command(cards, "PLOT")) {
            mesh_plot(L);
            if (menu::unwinding()) return;
            continue;
        }
        if (!mesh_operation_options(L)) continue;
        bool ok = true;
        if (ffld::is_command(cards, "REFINE"))
            ok = mesh_refine(L);
        else if (ffld::is_command(cards, "UNREFINE"))
            ok = mesh_unrefine(L);
        else if (ffld::is_command(cards, "ENRICH"))
            ok = mesh_enrich(L);
        else
            // COMPONENT=c on a line of its own chooses the component of the next plots.
            continue;
        // A line that carried out nothing (REFINE,0) is refused, with its line from a file.
        if (ok && !menu_mode() && L.done == 0) menu::refuse(1, "** UNKNOWN OPTION ***");
    }
}

}  // namespace bostra
