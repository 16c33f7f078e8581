// mesh: the refinement menu of the keyword loop.
#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include "ffld/cards.hpp"
#include "ffld/narvel_cards.hpp"
#include "ffld/readers.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr int kPrefUnit = 16;

// The commands; ENRICH keeps its order apart.
enum Command { kNone = 0, kRefine = -1, kRefineHV = -2, kRefGlo = -3, kRefList = -4, kEnrich = 1 };

void show_menu() {
    for (const char* line : {"", "****** I N   R O U T I N E   M E S H ******", "", " SELECT  NUMBER  OF AN ELEMENT AND ACTION",
                             "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " REFINE,   NEL", " REFINEH,  NEL", " REFINEV,  NEL",
                             " REF-GLO", " REF-LIST", "", " ENRICH,   NEL,  ORDER ", "", " END"})
        rt::term_write(line);
}

// An element record in use that has not been broken.
bool active_element(int NEL) {
    const auto& ds = data_structure2D;
    if (NEL < 1 || NEL > ds.MAXELES) return false;
    const Element& e = ds.ELEMS(NEL);
    return e.kindrf == 0 && (e.type == "trian" || e.type == "quadr");
}

// The active elements as ranges ("1-4 6 9-12"), for a message; a long list is cut.
std::string active_list() {
    const int M = data_structure2D.MAXELES;
    std::string s;
    int ranges = 0;
    for (int k = 1; k <= M; ++k) {
        if (!active_element(k)) continue;
        int last = k;
        while (last < M && active_element(last + 1)) ++last;
        if (++ranges > 20) return s + " ...";
        s += " " + std::to_string(k) + (last > k ? "-" + std::to_string(last) : "");
        k = last;
    }
    return s.empty() ? " NONE" : s;
}

// A command that names no active element: what it named and which elements there are.
void no_active_element(int NEL) {
    rt::term_write(rt::fmt::free("MESH: NO ACTIVE ELEMENT NEL=", NEL));
    rt::term_write(" MESH: THE ACTIVE ELEMENTS ARE" + active_list());
    refused_card();
}

// What a refusal of a card of the menu lists.
constexpr std::string_view kCommands =
    " MESH: THE COMMANDS ARE REFINE,NEL REFINEH,NEL REFINEV,NEL REF-GLO REF-LIST ENRICH,NEL,ORDER END";

// A card whose first field is no command of the menu: refused with the commands.
void unknown_command(const std::string& what) {
    rt::term_write(" *** " + what + " ***");
    rt::term_write(std::string(kCommands));
    refused_card();
}

// The cards. A card that holds more than its command takes names what it holds more, with the
// commands; a value its command does not take is named with what it takes, and the command's
// line after the card's place.
ffld::Range elements() { return ffld::between(1, data_structure2D.MAXELES); }
constexpr ffld::Declared kWhole{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
constexpr ffld::Field kNel[] = {{"NEL", kWhole, elements}};
// ORDER: the order of a triangle, or horizontal and vertical digits of a quadrilateral.
constexpr ffld::Field kNelOrder[] = {
    {"NEL", kWhole, elements},
    {"ORDER", ffld::Declared{ffld::ValueKind::integer, ffld::between(1, 99), ffld::Empty::refused, {}, false}}};
constexpr ffld::Field kNotRead[] = {{"NOT READ", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::blank, {}, false}}};

std::string too_many(std::string_view NAME, std::string_view EXTRA) {
    return " *** TOO MANY FIELDS FOR " + std::string(NAME) + ": " + std::string(EXTRA) + " ***";
}
constexpr ffld::Option values(std::span<const ffld::Field> FIELDS, std::string_view UNREADABLE) {
    const ffld::Refusal line{.AFTER = UNREADABLE};
    return ffld::Option{"", FIELDS, -1, ffld::Repeat::once, {}, line, line, nullptr};
}
constexpr ffld::CardShape command(std::string_view WORD, ffld::Option OWN = {}) {
    return ffld::CardShape{.COMMAND = WORD, .OWN = OWN, .AFTER = kCommands, .MORE_WORDS = too_many};
}
constexpr ffld::CardShape kRefineCards[] = {
    command("REFINE", values(kNel, " ***NEL UNREADABLE***")),
    command("REFINEH", values(kNel, " ***NEL UNREADABLE***")),
    command("REFINEV", values(kNel, " ***NEL UNREADABLE***")),
    command("REF-GLO"),
    command("REF-LIST"),
    command("ENRICH", values(kNelOrder, " ***NEL,ORDER UNREADABLE***")),
    // END holds its card alone: the menu takes its card as the card that ends it (end_card()).
    command("END"),
    // "@" switches the input; what follows it on its card is not read.
    command("@", ffld::Option{"", kNotRead, 0, ffld::Repeat::groups, {}, {}, {}, nullptr}),
};

void write_list(int n) {
    rt::fmt::Free line;
    int on_line = 0;
    for (int i = 1; i <= n; ++i) {
        line << cmeshlist.LIST(i);
        if (++on_line == 10) {
            rt::term_write(line.str());
            line = rt::fmt::Free();
            on_line = 0;
        }
    }
    if (on_line > 0) rt::term_write(line.str());
}

void ref_glo() {
    const auto& ds = data_structure2D;
    if (ds.NRELES > kMeshListSize) {
        rt::term_write(rt::fmt::free("MESH: LIST TOO SMALL..."));
        not_done();
        return;
    }
    const int n = ds.NRELES;
    int NEL = 0;
    for (int i = 1; i <= n; ++i) {
        nelcon(NEL, NEL);
        cmeshlist.LIST(i) = NEL;
    }
    rt::term_write(rt::fmt::free("MESH: LIST OF ELEMENTS FOR REFINEMENTS: NRELES=", n));
    write_list(n);
    rt::halt_any(" MESH: type a line to refine them");
    int need = 0;
    for (int i = 1; i <= n; ++i) need += records_of_break(cmeshlist.LIST(i));
    refinement_step("MESH", need, [n] {
        for (int i = 1; i <= n; ++i) {
            const int nel = cmeshlist.LIST(i);
            step_line(rt::fmt::free("MESH: REFINE ELEMENT NEL=", nel));
            if (data_structure2D.ELEMS(nel).kindrf == 0) refine4(nel);
        }
    });
}

// What a refused list says before its place.
constexpr const char* kListRefused = "MESH: THE LIST IS REFUSED, NOTHING CHANGED";

// The order K entries -N raise element N to, one by one: one more than its order each time (a
// quadrilateral's two orders both one more than its horizontal one).
int raised_order(int N, int K = 1) {
    findap(N, cmeshlist.NORDER.view());
    const bool tri = data_structure2D.ELEMS(N).type == "trian";
    return tri ? cmeshlist.NORDER(4) + K : 11 * (cmeshlist.NORDER(5) / 10 + K);
}

// Why the list of NR entries cannot run, judged on the mesh before it runs: the lines to
// write, none when every entry names an active element (and an order that ENRICH takes).
std::vector<std::string> list_faults(int NR) {
    std::vector<std::string> faults;
    std::string none;
    int nones = 0;
    for (int i = 1; i <= NR; ++i) {
        const int entry = cmeshlist.LIST(i);
        const int N = entry == INT_MIN ? 0 : (entry < 0 ? -entry : entry);
        if (!active_element(N)) {
            none += " " + std::to_string(entry);
            ++nones;
            continue;
        }
        // The last of the entries that raise N raises it furthest.
        if (entry < 0) {
            int k = 0;
            bool later = false;
            for (int j = 1; j <= NR; ++j) {
                if (cmeshlist.LIST(j) != entry) continue;
                if (j <= i)
                    ++k;
                else
                    later = true;
            }
            if (!later)
                for (const std::string& line : enrich_refusal(N, raised_order(N, k))) faults.push_back(line);
        }
    }
    if (!none.empty()) {
        faults.insert(faults.begin(), " MESH: THE ACTIVE ELEMENTS ARE" + active_list());
        faults.insert(faults.begin(), std::string(nones > 1 ? " MESH: THE ENTRIES" : " MESH: THE ENTRY") + none +
                                          (nones > 1 ? " NAME" : " NAMES") + " NO ACTIVE ELEMENT");
    }
    return faults;
}

void ref_list_run(int NR);

// REF-LIST: the count and the list, one answer read from where the command came from. A list
// that cannot be read, or with an entry that names no active element, is refused whole and
// nothing changes: typed, it is asked again; from a script the run ends there.
void ref_list() {
    const int unit = list_unit();
    int NR = 0;
    for (;;) {
        rt::term_write(rt::fmt::free("SET NR ELEMENTS AND THEIR LIST"));
        rt::units().flush_all();
        FreeAnswer a("NR", unit, kListRefused);
        if (!a.get(NR)) continue;
        // One line says what is wrong with the count (the list's room is REF-GLO's concern).
        if (NR < 1 || NR > kMeshListSize) {
            rt::term_write(rt::fmt::free("MESH: NR MUST BE 1 TO", kMeshListSize, ", NR =", NR));
            a.refuse();
            continue;
        }
        a.naming("the list of elements");
        bool read = true;
        for (int i = 1; i <= NR && read; ++i) read = a.get(cmeshlist.LIST(i));
        if (!read || !a.done()) continue;
        if (const std::vector<std::string> faults = list_faults(NR); !faults.empty()) {
            for (const std::string& line : faults) rt::term_write(line);
            a.refuse();
            continue;
        }
        break;
    }
    // Enrichments first, then breaks; the whole list is one step.
    int need = 0;
    std::vector<char> counted(static_cast<std::size_t>(data_structure2D.MAXELES) + 1, 0);
    for (int i = 1; i <= NR; ++i)
        if (const int N = cmeshlist.LIST(i); N > 0 && !counted[static_cast<std::size_t>(N)]) {
            counted[static_cast<std::size_t>(N)] = 1;
            need += records_of_break(N);
        }
    refinement_step("MESH", need, [NR] { ref_list_run(NR); });
}

void ref_list_run(int NR) {
    // Every entry named an active element when the list was read; a break of an earlier entry
    // (or of a larger neighbour first) may have broken an element since: it is passed over.
    for (int i = 1; i <= NR; ++i) {
        const int entry = cmeshlist.LIST(i);
        if (entry >= 0) continue;
        const int N = -entry;
        const int p = raised_order(N);
        step_line(rt::fmt::free("ENRICH NEL,P=", N, p));
        enrich(N, p);
    }
    for (int i = 1; i <= NR; ++i) {
        const int N = cmeshlist.LIST(i);
        if (N < 0) continue;
        step_line(rt::fmt::free("BREAK NEL=", N));
        if (data_structure2D.ELEMS(N).kindrf == 0) refine4(N);
    }
}

}  // namespace

std::span<const ffld::CardShape> refine_cards() { return kRefineCards; }

void mesh() {
    // 1. The file of the menu's options, opened (created) at every visit.
    std::string err;
    if (!rt::units().open(kPrefUnit, rt::OpenSpec{.path = "files/pref_input"}, &err))
        rt::fail_run(" MESH: UNABLE TO OPEN FILE " + err);

    int code = kNone, NEL = 0, kind = 0, order = 0;
    for (;;) {
        // 2, 3. The menu and one card.
        show_menu();
        int IERR = 0;
        read_menu_card(cdebug.IN, IERR);
        if (IERR != 0) continue;

        const ffld::CardShape* card_shape = ffld::which(kRefineCards);
        const std::string_view command = card_shape ? card_shape->COMMAND : std::string_view();

        // 4. "@" switches between "files/debug" and the terminal.
        if (command == "@" && (cdebug.IN == cdebug.ITERM || cdebug.IN == kDebugUnit)) {
            ffld::take_card(*card_shape);
            cdebug.IN = cdebug.IN == cdebug.ITERM ? kDebugUnit : cdebug.ITERM;
            rt::term_write(ffld::kReadingSwitched);
            continue;
        }

        // 5. The command. A card that holds no command, or more than its command takes, is
        // refused: nothing runs.
        if (!card_shape || command == "@") {
            unknown_command(no_command_words());
            continue;
        }
        if (command == "END") {
            if (!ending_card_alone("END")) continue;
            rt::term_write(rt::fmt::free("LEAVING MESH..."));
            return;
        }
        if (!ffld::take_card(*card_shape)) continue;
        const ffld::Taken& t = ffld::taken();
        if (command == "REF-GLO") {
            code = kRefGlo;
        } else if (command == "REF-LIST") {
            code = kRefList;
        } else if (command == "ENRICH") {
            NEL = t.integer("", 1);
            order = t.integer("", 2);
            code = kEnrich;
        } else {
            NEL = t.integer("", 1);
            code = command == "REFINE" ? kRefine : kRefineHV;
            kind = command == "REFINEV" ? 2 : 1;
        }

        // 6. Run it. An element command needs an active element: a broken or free record
        // would orphan a subtree or index outside the tables.
        if ((code == kRefine || code == kRefineHV || code == kEnrich) && !active_element(NEL)) {
            no_active_element(NEL);
            continue;
        }
        // An order that enrich would refuse is refused here, with the orders allowed.
        if (code == kEnrich) {
            if (const std::vector<std::string> refused = enrich_refusal(NEL, order); !refused.empty()) {
                for (const std::string& line : refused) rt::term_write(line);
                refused_card();
                continue;
            }
        }
        // Each command is one step: done whole, or refused with the mesh as it was.
        const CommandCard card = command_card();
        switch (code) {
            case kRefine: refinement_step("MESH", records_of_break(NEL), [&] { refine4(NEL); }); break;
            case kRefineHV:
                if (data_structure2D.ELEMS(NEL).type == "trian") {
                    rt::term_write(rt::fmt::free("ANISOTROPY UNAVAILABLE FOR TRIANGLES !!!"));
                    rt::term_write(" MESH: REFINEH AND REFINEV BREAK QUADRILATERALS; REFINE BREAKS A TRIANGLE INTO FOUR");
                    refused_card();
                } else {
                    rt::term_write(rt::fmt::free("MESH: refine, nel,iref=", NEL, kind));
                    refinement_step("MESH", records_of_break(NEL, true), [&] { refine(NEL, kind); });
                }
                break;
            case kRefGlo: ref_glo(); break;
            case kRefList: ref_list(); break;
            case kEnrich: refinement_step("MESH", 0, [&] { enrich(NEL, order); }); break;
            default: break;
        }
        end_if_not_done(card);
    }
}

}  // namespace narvel
