// hpmesh: the interactive hp adaptation loop. A menu of its four parameters, then passes of
// solve, estimate, mark (largest estimates first, until they carry the share REFIND of the
// total) and break or enrich each marked element, until the relative error is admissible or
// 20 passes have been made.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

namespace fmt = rt::fmt;

constexpr int kMaxPasses = 20;

void show_menu() {
    const Chpmesh& m = chpmesh;
    rt::term_write(fmt::free("********** hpmesh ****************"));
    rt::term_write(fmt::free("REFINEMENT INDICATOR  : REFIND = ", m.REFIND));
    rt::term_write(fmt::free("ADMISSIBLE ERROR      : ADMERR = ", m.ADMERR));
    rt::term_write(fmt::free("HP INDEX              : HPIND  = ", m.HPIND));
    rt::term_write(fmt::free("EXPONENT              : NP     = ", m.NP));
    rt::term_write(fmt::free("CONTINUE              : G        "));
    rt::term_write(fmt::free("QUIT                  : QUIT     "));
}

// The menu's card: its options anywhere on it (the first of one that stands more than once is
// read). A word or a value that none of them takes refuses the card, named with the options.
std::vector<std::string> menu_words(const ffld::CardShape& SHAPE, const ffld::CardFault& FAULT) {
    const Untaken u = untaken(FAULT);
    std::vector<std::string> lines;
    if (!u.words.empty())
        lines.push_back(" *** UNKNOWN OPTION" + std::string(u.words.size() > 1 ? "S " : " ") + joined(u.words) +
                        " OF HPMESH ***");
    if (!u.values.empty())
        lines.push_back(" *** " + std::string(u.values.size() > 1 ? "VALUES" : "A VALUE") + " OF NO OPTION: " +
                        joined(u.values) + " ***");
    lines.push_back(" THE OPTIONS OF HPMESH:" + option_names(SHAPE.OPTIONS));
    return lines;
}
constexpr ffld::Declared kNumber{ffld::ValueKind::real, {}, ffld::Empty::refused, {}, false};
constexpr ffld::Field kRefind[] = {{"REFIND", kNumber}};
constexpr ffld::Field kAdmerr[] = {{"ADMERR", kNumber}};
constexpr ffld::Field kHpind[] = {{"HPIND", kNumber}};
constexpr ffld::Field kNp[] = {
    {"NP", ffld::Declared{ffld::ValueKind::integer, ffld::between(-2147483647, 2147483647), ffld::Empty::refused, {}, false}}};
constexpr ffld::Option option(std::string_view WORD, std::span<const ffld::Field> FIELDS = {}) {
    return ffld::Option{WORD, FIELDS, -1, ffld::Repeat::again, {}, {}, {}, nullptr};
}
constexpr ffld::Option kMenuOptions[] = {option("REFIND", kRefind), option("ADMERR", kAdmerr), option("HPIND", kHpind),
                                         option("NP", kNp),         option("G"),                 option("QUIT")};
constexpr ffld::CardShape kMenuCard{.OPTIONS = kMenuOptions, .NAME = "HPMESH", .UNTAKEN_WORDS = menu_words};

// The menu until G (true) or QUIT (false).
bool menu() {
    Chpmesh& m = chpmesh;
    for (;;) {
        show_menu();
        int IERR = 1;
        while (IERR != 0) {
            int IN = cdebug.ITERM;
            read_menu_card(IN, IERR);
        }
        // A refused card leaves the settings as they were and shows the menu again.
        if (!ffld::take_card(kMenuCard)) continue;
        const ffld::Taken& c = ffld::taken();
        if (c.has("REFIND")) m.REFIND = c.real("REFIND");
        if (c.has("ADMERR")) m.ADMERR = c.real("ADMERR");
        if (c.has("HPIND")) m.HPIND = c.real("HPIND");
        if (c.has("NP")) m.NP = c.integer("NP");
        if (c.has("QUIT")) return false;
        if (c.has("G")) return true;
    }
}

const Element& el(int K) { return data_structure2D.ELEMS(K); }
bool is_element(int M) {
    return M >= 1 && M <= data_structure2D.ELEMS.size() && (el(M).type == "trian" || el(M).type == "quadr");
}

// The scaled estimates across the sides of K: ERR_INDEX(1..2, s), from the table of the
// neighbours' sizes; E0 the element's own value.
void err_index(int K, double E0, int nsides, rt::Arr2<double, 2, 4>& ERR_INDEX) {
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
    neigbr(K, NEIG.view(), NNSIDE.view());
    auto est = [](int M) { return cerr_est.ERRELEM(M); };
    auto tri = [](int M) { return el(M).type == "trian"; };
    for (int s = 1; s <= nsides; ++s) {
        ERR_INDEX(1, s) = E0;
        ERR_INDEX(2, s) = E0;
        const int N1 = NEIG(1, s), N2 = NEIG(2, s);
        if (N1 == 0) continue;
        if (N1 < 0 && N1 == N2) {
            const int M = -N1;
            if (is_element(M)) ERR_INDEX(1, s) = (tri(M) ? 0.5 : 0.25) * est(M);
        } else if (N1 > 0 && N1 == N2) {
            if (is_element(N1)) ERR_INDEX(1, s) = (tri(N1) ? 2.0 : 1.0) * est(N1);
        } else if (N1 > 0 && N2 > 0) {
            if (is_element(N1)) ERR_INDEX(1, s) = (tri(N1) ? 2.0 : 4.0) * est(N1);
            if (is_element(N2)) ERR_INDEX(2, s) = (tri(N2) ? 2.0 : 4.0) * est(N2);
        }
    }
}

// The breaks and enrichments of a pass for its first IREF listed elements.
void hp_changes(int IREF);

// One pass after the solve. False when the admissible error has been reached, or when the
// tables have no room for the pass's changes.
bool pass() {
    Chpmesh& m = chpmesh;
    auto& ds = data_structure2D;
    const int NP = m.NP;
    cerr_est_fit();
    std::vector<int> active;
    {
        int K = 0;
        for (int i = 1; i <= ds.NRELES; ++i) {
            nelcon(K, K);
            active.push_back(K);
        }
    }
    for (int K : active) errest(K, cerr_est.ERRELEM(K));
    cnorm.ICNORM = 1;
    double norm = 0, total = 0;
    for (int K : active) {
        double ERRE = 0, ERRCURL = 0;
        error_(K, NP, ERRE, ERRCURL);
        norm += ERRE + ERRCURL;
        total += cerr_est.ERRELEM(K);
    }
    const double RNORM = std::pow(norm, 1.0 / NP);
    const double EST = std::pow(total, 1.0 / NP);
    rt::term_write(fmt::free("***********************************************"));
    rt::term_write(fmt::free("hpmesh: err_est/rnorm = ", EST / RNORM));
    if (m.ADMERR >= EST / RNORM) {
        rt::term_write(fmt::free("hpmesh: FINAL err_est/rnorm = ", EST / RNORM));
        return false;
    }

    // Marking: the largest estimates first, of equal ones the first in the order of nelcon
    // (a stable sort of the active elements gives the order of the choices at once).
    std::vector<int> order;
    for (int c : active)
        if (cerr_est.ERRELEM(c) > 0.0) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return cerr_est.ERRELEM(a) > cerr_est.ERRELEM(b); });
    double ACC = 0;
    int IREF = 0;
    const double ESTNP = ipow(EST, NP);
    for (int K : order) {
        ++IREF;
        const bool tri = el(K).type == "trian";
        const int nsides = tri ? 3 : 4;
        const double E0 = tri ? 2.0 * cerr_est.ERRELEM(K) : cerr_est.ERRELEM(K);
        rt::Arr2<double, 2, 4> ERR_INDEX;
        err_index(K, E0, nsides, ERR_INDEX);
        int flag = 0;
        fmt::Free values;
        for (int s = 1; s <= nsides; ++s)
            for (int j = 1; j <= 2; ++j) {
                const double r = ERR_INDEX(j, s);
                // A zero neighbour value is an infinite ratio.
                if (r == 0.0 || std::sqrt(E0 / r) > m.HPIND) flag = 1;
                values << r;
            }
        cerr_est.ref_flag(IREF) = flag;
        cerr_est.NELIST(IREF) = K;
        rt::term_write(values.str());
        rt::term_write(fmt::free("iter,nel,ref_flag = ", IREF, K, flag));
        ACC += cerr_est.ERRELEM(K);
        const double R = ACC / ESTNP;
        rt::term_write(fmt::free("err/err_est**np = ", R));
        if (R > m.REFIND) break;
    }

    // Breaks first, then the enrichments of the elements still unbroken; the pass is one step,
    // and a pass the tables have no room for ends the passes.
    int need = 0;
    for (int i = 1; i <= IREF; ++i)
        if (cerr_est.ref_flag(i) == 1) need += records_of_break(cerr_est.NELIST(i));
    return refinement_step("HPMESH", need, [IREF] { hp_changes(IREF); });
}

void hp_changes(int IREF) {
    for (int i = 1; i <= IREF; ++i) {
        const int K = cerr_est.NELIST(i);
        if (cerr_est.ref_flag(i) == 1 && el(K).kindrf == 0) refine4(K);
    }
    for (int i = 1; i <= IREF; ++i) {
        const int K = cerr_est.NELIST(i);
        if (cerr_est.ref_flag(i) != 0 || el(K).kindrf != 0) continue;
        std::array<int, 5> NORDER{};
        findap(K, NORDER);
        if (el(K).type == "trian") {
            enrich(K, NORDER[3] + 1);
        } else {
            int NORDH = 0, NORDV = 0;
            decode(NORDER[4], NORDH, NORDV);
            enrich(K, 10 * (NORDH + 1) + (NORDV + 1));
        }
    }
}

}  // namespace

const ffld::CardShape& hpmesh_card() { return kMenuCard; }

void hpmesh() {
    if (!menu()) return;
    for (int n = 1; n <= kMaxPasses; ++n) {
        solve1();
        if (!pass()) return;
    }
}

}  // namespace narvel
