// hp3step: the three-step hp strategy (solve and estimate, h-refinement towards an
// intermediate relative error, p-enrichment towards the final one); cerr_est_fit.
//
// The relative errors are formed from the squares of the element estimates: errest returns
// the energy norm of the local problem (a root), error_ the square of the solution norm, so
// S = sum eta_K^2 and ETA = sqrt(S) / sqrt(sum n_K) is free of the units of the field, and the
// levels and orders (from eta_K^2 in W and RN) are too.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void cerr_est_fit() {
    const long n = std::max(data_structure2D.MAXELES, 0);
    cerr_est.ERRELEM.resize(n, 0.0);
    cerr_est.NREF.resize(n, 0);
    cerr_est.NELIST.resize(n, 0);
    cerr_est.ref_flag.resize(n, 0);
}

namespace {

namespace fmt = rt::fmt;

// The two targets and the decay exponent, set at every entry.
struct Targets {
    double ETAI0 = 0.20000000298023224;
    double ETAT0 = 0.05000000074505806;
    double BETA = 4.0;
};

const std::string kStars46(46, '*'), kStars47(47, '*'), kStars48(48, '*');
constexpr double kLn2 = 0.6931471805599453;

void out(std::string_view line) { rt::units().write_line(cinout.NOUT, line); }
void both(std::string_view line) {
    out(line);
    rt::term_write(line);
}
// A text line: one blank, then the text.
std::string text(std::string_view t) { return " " + std::string(t); }

// D12.5: the E layout with the letter D.
std::string D12_5(double v) {
    std::string s = fmt::E(v, 12, 5);
    if (const auto at = s.find('E'); at != std::string::npos) s[at] = 'D';
    return s;
}

// The header of a step: 46 asterisks around it on "files/output", 48 on the terminal.
void header(std::string_view title) {
    out(text(kStars46));
    out(text(title));
    out(text(kStars46));
    rt::term_write(text(kStars48));
    rt::term_write(text(title));
    rt::term_write(text(kStars48));
}

// The active elements in the order of nelcon.
template <class F>
void each_active(F&& f) {
    int K = 0;
    const int n = data_structure2D.NRELES;
    for (int i = 1; i <= n; ++i) {
        nelcon(K, K);
        f(K);
    }
}

int read_int(std::string_view what) {
    int v = 0;
    ask_terminal(what, v);
    return v;
}

std::string targets_line(const Targets& t) {
    return " hp3step: etai0,etat0,beta = " + fmt::F(t.ETAI0, 8, 5) + fmt::F(t.ETAT0, 8, 5) + fmt::F(t.BETA, 8, 5);
}

// Shows the targets, reads them (an empty value keeps the one shown) and echoes them.
void ask_targets(Targets& t) {
    rt::term_write(targets_line(t));
    rt::term_write(text("hp3step: SET etai0,etat0,beta"));
    ask_terminal_keeping("etai0,etat0,beta", t.ETAI0, t.ETAT0, t.BETA);
    rt::term_write(targets_line(t));
}

double& eta(int K) { return cerr_est.ERRELEM(K); }

void estimate_all() {
    cerr_est_fit();
    each_active([](int K) { errest(K, eta(K)); });
}

// The square of the solution norm over the active elements.
double norm_squared() {
    cnorm.ICNORM = 1;
    double sum = 0;
    each_active([&](int K) {
        double ERRE = 0, ERRCURL = 0;
        error_(K, 2, ERRE, ERRCURL);
        sum += ERRE + ERRCURL;
    });
    return sum;
}

// The line of an element's estimate: LABEL, K in 4 columns, the estimate in D12.5.
std::string estimate_line(std::string_view label, int K) { return text(label) + fmt::I(K, 4) + D12_5(eta(K)); }

void solve_step() {
    out(text(kStars47));
    out(text("ECHO FROM hp3gen..............................."));
    out(text(kStars47));
    out(text(kStars46));
    out(text("hp3step: SOLUTION AND ERROR ESTIMATION "));
    out(text(kStars46));
    rt::term_write(text(kStars48));
    rt::term_write(text("hp3step: SOLUTION AND ERROR ESTIMATION "));
    rt::term_write(text(kStars48));
    solve1();
}

// Breaks element K (still active) and hands its sons (a quadrilateral's grandsons) the level
// L - 1. An element that refine4 refuses keeps its place in the mesh and gets level 0, so that
// it is not listed again.
void break_listed(int K, int L) {
    auto& ds = data_structure2D;
    refine4(K);
    const auto& el = ds.ELEMS(K);
    if (el.kindrf == 0) {
        cerr_est.NREF(K) = 0;
        return;
    }
    if (el.type == "trian") {
        for (int s = 1; s <= 4; ++s)
            if (el.sons(s) > 0) cerr_est.NREF(el.sons(s)) = L - 1;
        return;
    }
    for (int s = 1; s <= 2; ++s) {
        const int son = el.sons(s);
        if (son <= 0) continue;
        for (int g = 1; g <= 2; ++g)
            if (ds.ELEMS(son).sons(g) > 0) cerr_est.NREF(ds.ELEMS(son).sons(g)) = L - 1;
    }
}

enum class Leave { next, stop };

// Step 2, h-refinement. Leave::stop when the user ended the routine.
Leave step2(Targets& t) {
    header("hp3step: h-REFINEMNTS ");
    cerr_est_fit();
    double S = 0, W = 0;
    const double beta_w = t.BETA;
    each_active([&](int K) {
        both(estimate_line("hp3step: nel,estimate = ", K));
        const double e2 = eta(K) * eta(K);
        S += e2;
        W += std::pow(e2, 2.0 / (beta_w + 2.0));
    });
    const double N2 = norm_squared();
    const double ETAI = std::sqrt(S) / std::sqrt(N2);
    both(" hp3step: etai,etai0 = " + fmt::F(ETAI, 8, 3) + fmt::F(t.ETAI0, 8, 3));
    for (;;) {
        if (t.ETAI0 >= ETAI) {
            both(text("hp3step: Step 2 skipped"));
            return Leave::next;
        }
        const double AUX = std::pow(W / (t.ETAI0 * t.ETAI0 * N2), 1.0 / t.BETA);
        int NREFTOT = 0;
        each_active([&](int K) {
            const double RN = std::pow(2.0 * eta(K) * eta(K), 1.0 / (t.BETA + 2.0)) * AUX;
            const double level = std::trunc(std::log(RN) / kLn2 + 0.5);
            const int L = level > 0 ? static_cast<int>(std::min(level, 99.0)) : 0;
            cerr_est.NREF(K) = L;
            both(text("nel,rn,level of refinement = ") + fmt::I(K, 4) + "  " + fmt::F(RN, 8, 2) + "  " + fmt::I(L, 2));
            if (L > 0) cerr_est.NELIST(++NREFTOT) = K;
        });
        // Rounds of breaks until no active element has a level left.
        bool again = false;
        while (!again) {
            rt::term_write(fmt::free("hp3step: nreftot IN STEP2 = ", NREFTOT));
            rt::term_write(text("ACCEPTING ?(1/0)"));
            const int answer = read_int("ACCEPTING ?(1/0)");
            if (answer == 0) {
                ask_targets(t);
                again = true;
                break;
            }
            if (answer == -1) return Leave::stop;
            for (int i = 1; i <= NREFTOT; ++i) {
                const int K = cerr_est.NELIST(i);
                const int L = cerr_est.NREF(K);
                if (data_structure2D.ELEMS(K).kindrf == 0) break_listed(K, L);
            }
            // The breaks may have taken new element slots.
            cerr_est_fit();
            NREFTOT = 0;
            each_active([&](int K) {
                if (cerr_est.NREF(K) > 0) cerr_est.NELIST(++NREFTOT) = K;
            });
            if (NREFTOT == 0) {
                solve1();
                estimate_all();
                return Leave::next;
            }
        }
    }
}

// Step 3, p-enrichment. True when new orders were applied (the final report follows).
bool step3(Targets& t) {
    header("hp3step: p-REFINEMENTS ");
    cerr_est_fit();
    double S = 0, W = 0;
    const double two_beta = std::pow(2.0, t.BETA), beta_w = t.BETA;
    each_active([&](int K) {
        std::array<int, 5> NORDER{};
        findap(K, NORDER);
        both(estimate_line("nel,estimate = ", K));
        const double e2 = eta(K) * eta(K);
        S += e2;
        W += std::pow(two_beta * e2, 2.0 / (beta_w + 2.0));
    });
    const double ESTGLOB = std::sqrt(S);
    const double RNORM = std::sqrt(norm_squared());
    const double ETAT = ESTGLOB / RNORM;
    both(" hp3step: etat,etat0 = " + fmt::F(ETAT, 8, 3) + fmt::F(t.ETAT0, 8, 3));
    for (;;) {
        if (t.ETAT0 >= ETAT) {
            both(text("hp3step: Step 3 skipped"));
            return false;
        }
        const double ERRORT = (t.ETAT0 * RNORM) * (t.ETAT0 * RNORM);
        const double AUX = std::pow(W / ERRORT, 1.0 / t.BETA);
        both(" hp3step: estglob,errort = " + fmt::F(ESTGLOB, 8, 3));
        both(" hp3step: estglob,errort = " + fmt::F(ERRORT, 8, 3));
        rt::term_write(fmt::free("hp3step: STEP 3, aux =", AUX));
        const double factor = 2.0 * std::pow(2.0, t.BETA);
        each_active([&](int K) {
            std::array<int, 5> NORDER{};
            findap(K, NORDER);
            const double RN = std::pow(factor * eta(K) * eta(K), 1.0 / (t.BETA + 2.0)) * AUX;
            // (A value that is no number, or beyond any order, is held within 2..99.)
            const double p = RN > 2.0 ? std::min(std::trunc(RN), 99.0) : 2.0;
            const int NEWP = static_cast<int>(p);
            cerr_est.NREF(K) = NEWP;
            out(text("nel,auxel,old and new p = ") + fmt::I(K, 4) + "  " + fmt::F(RN, 8, 3) + "  " + fmt::I(NEWP, 2));
            if (NEWP != NORDER[3])
                rt::term_write(text("nel,auxel,old and new p = ") + fmt::I(K, 2) + "  " + fmt::F(RN, 2, 0) + "  " +
                               fmt::I(2, 2) + "  " + fmt::I(NEWP, 2));
        });
        rt::term_write(text("ACCEPTING ?(1/0)"));
        const int answer = read_int("ACCEPTING ?(1/0)");
        if (answer == 0) {
            ask_targets(t);
            continue;
        }
        if (answer == -1) return false;
        each_active([&](int K) {
            const int NEWP = cerr_est.NREF(K);
            if (NEWP <= 2) return;
            both(text("hp3step: nel,newp = ") + fmt::I(K, 4) + "  " + fmt::I(NEWP, 1));
            enrich(K, data_structure2D.ELEMS(K).type == "trian" ? NEWP : 11 * NEWP);
        });
        solve1();
        estimate_all();
        return true;
    }
}

void final_report() {
    cerr_est_fit();
    double S = 0;
    each_active([&](int K) {
        both(estimate_line("nel,estimate = ", K));
        S += eta(K) * eta(K);
    });
    const double N2 = norm_squared();
    const double ETAF = std::sqrt(S) / std::sqrt(N2);
    both(" hp3step: FINAL ERROR INDEX etaf = " + fmt::F(ETAF, 10, 5));
    rt::halt_pause();
}

}  // namespace

void hp3step() {
    Targets t;
    ask_targets(t);
    rt::term_write(text("hp3step: SET CONTROL PARAMETER"));
    rt::term_write(text("         h-REFINEMENTS ONLY..1"));
    rt::term_write(text("         p-REFINEMENTS ONLY..2"));
    rt::term_write(text("         3-STEP STRATEGY.....3"));
    const int CONTROL = read_int("CONTROL");
    rt::term_write(text("hp3step: BEGIN WITH "));
    rt::term_write(text("         SOLUTION............1"));
    rt::term_write(text("         ERROR ESTIMATION....2"));
    rt::term_write(text("         MESH ADAPTATION.....3"));
    const int BEGIN = read_int("BEGIN");

    cerr_est_fit();
    if (BEGIN != 2 && BEGIN != 3) solve_step();
    if (BEGIN != 3) estimate_all();

    if (CONTROL != 2) {
        if (step2(t) == Leave::stop) return;
        if (CONTROL == 1) {
            final_report();
            return;
        }
    }
    if (step3(t)) final_report();
}

}  // namespace narvel
