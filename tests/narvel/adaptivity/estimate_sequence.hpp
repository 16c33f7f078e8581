// Test and benchmark support: ADAPT's estimates of problem 7 (OMEGA 4, EPS = MU = 1, every
// side Dirichlet) on one figure of the user's own, cut into 2 x 2 elements of order p, over a
// sequence of meshes (or of another problem, on any domain, with the answers of its start-up).
// narvel starts in this process from "files/input" in the current folder (the keyword loop
// left at once with END, the mesh staying in the tables); then, per mesh:
// SOLVE (solve1), the error against the exact field (error_), and the estimate: for a uniform
// sequence the residual estimator and the divergence indicator of every element (errest,
// errdiv, as ADAPT calls them), then every element broken (refine4); otherwise one ADAPT
// (adapt, no map), its three parts per element read from its arrays, the mesh as it leaves
// it. The parts may also be summed over the elements that touch given points (a corner), apart.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "narvel/adaptivity/adapt.hpp"
#include "narvel/adaptivity/adaptivity.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/driver/run_state.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/solve/solve.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace esttest {

// The table sizes: room for 1024 elements of order 3 and their breaks.
inline const char* kTables = "4000000\n60000 12000 1 1\n";

// A straight four-sided figure with the corners C (counter-clockwise), as rectangle 1.
inline std::string quadrilateral_input(const std::array<std::array<double, 2>, 4>& C, int p) {
    std::string s = "2 2\n0\n4\n";
    for (int k = 0; k < 4; ++k) {
        const int prev = k == 0 ? 4 : k;
        s += "1\n2\n" + std::to_string(prev) + " " + std::to_string(k + 1) + "\n" + std::to_string(C[k][0]) + " " +
             std::to_string(C[k][1]) + "\n";
    }
    s += "4\n";
    for (int k = 1; k <= 4; ++k) s += "1\n" + std::to_string(k) + " " + std::to_string(k % 4 + 1) + "\n1\n12\n";
    s += "0\n1\n1\n1 2 3 4\n";
    s += kTables;
    s += "2 2 " + std::to_string(11 * p) + "\n1111\n12\n0.0 (1.0,0.0) (1.0,0.0)\n0\n";
    return s;
}

// The rectangle [0,2] x [0,1] whose top side is bent into the quarter circle about (1, 0)
// through (2, 1) and (0, 1) (it rises to y = 1.414 at x = 1).
inline std::string arched_input(int p) {
    std::string s =
        "2 2\n0\n4\n"
        "1\n2\n4 1\n0.0 0.0\n"
        "1\n2\n1 2\n2.0 0.0\n"
        "1\n2\n2 3\n2.0 1.0\n"
        "1\n2\n3 4\n0.0 1.0\n"
        "4\n"
        "1\n1 2\n1\n12\n"
        "1\n2 3\n1\n12\n"
        "-1\n3 4\n1\n12\n1.0 0.0\n"
        "1\n4 1\n1\n12\n"
        "0\n1\n2\n1 2 3 4\n";
    s += kTables;
    s += "2 2 " + std::to_string(11 * p) + "\n1111\n12\n0.0 (1.0,0.0) (1.0,0.0)\n0\n";
    return s;
}

// The quarter annulus 1 <= r <= 2, x, y >= 0 of examples/narvel-annulus (two arcs about the
// origin, two segments), every side Dirichlet.
inline std::string annulus_input(int p) {
    std::string s =
        "2 2\n0\n4\n"
        "1\n2\n1 4\n1.0 0.0\n"
        "1\n2\n1 2\n2.0 0.0\n"
        "1\n2\n2 3\n0.0 2.0\n"
        "1\n2\n3 4\n0.0 1.0\n"
        "4\n"
        "1\n1 2\n1\n12\n"
        "-1\n2 3\n1\n12\n0.0 0.0\n"
        "1\n3 4\n1\n12\n"
        "-1\n1 4\n1\n-12\n0.0 0.0\n"
        "0\n1\n2\n1 2 3 -4\n";
    s += kTables;
    s += "2 2 " + std::to_string(11 * p) + "\n1111\n12\n0.0 (1.0,0.0) (1.0,0.0)\n0\n";
    return s;
}

// One mesh of a sequence: its elements, ADAPT's estimate (the root of the sum of the squared
// NEL,ERROR, = sqrt(S^2 + D^2 + B^2)) and its three parts (each the root of the sum of its
// squares over the elements), and the L2 errors of E and of curl E against the exact field.
struct Row {
    int elements = 0;
    double total = 0, S = 0, D = 0, B = 0;
    double errE = 0, errCurl = 0;
    // The same three parts over the elements with a vertex at one of the points a sequence
    // is given (none by default), and the number of those elements.
    int near = 0;
    double nearS = 0, nearD = 0, nearB = 0;
    // Of a step of ADAPT: the elements it marked, and how many of them touch those points.
    int marked = 0, markedNear = 0;
};

struct Sequence {
    std::vector<Row> rows;
    std::string failure;  // what went wrong, "" when the sequence ran
};

// The active elements in traversal order.
inline std::vector<int> traversal() {
    std::vector<int> r;
    int nel = 0;
    for (int j = 1; j <= narvel::data_structure2D.NRELES; ++j) {
        narvel::nelcon(nel, nel);
        r.push_back(nel);
    }
    return r;
}

// Whether element NEL has a vertex at one of POINTS (to 1e-9).
inline bool touches(int NEL, const std::vector<std::array<double, 2>>& points) {
    if (points.empty()) return false;
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> XNOD;
    narvel::nodcor(NEL, XNOD.view());
    const int vertices = narvel::data_structure2D.ELEMS(NEL).type == "trian" ? 3 : 4;
    for (int k = 1; k <= vertices; ++k)
        for (const auto& p : points)
            if (std::abs(XNOD(1, k) - p[0]) < 1e-9 && std::abs(XNOD(2, k) - p[1]) < 1e-9) return true;
    return false;
}

// MESHES meshes from files/input in the current folder; UNIFORM breaks every element at each
// step (after the last mesh too with BREAK_LAST), otherwise the mesh is what ADAPT makes of
// it. ANSWERS are the terminal's answers of the start-up (OMEGA and the problem); NEAR the
// points whose elements' parts each row also sums apart. The folder must hold nothing else of
// narvel's. The tables stay as the last step left them.
inline Sequence run_sequence(const std::string& input, int meshes, bool uniform, bool break_last = false,
                             const std::string& answers = "4.0\n7\n",
                             const std::vector<std::array<double, 2>>& near = {}) {
    Sequence q;
    {
        std::error_code ec;
        std::filesystem::create_directories("files", ec);
        std::FILE* f = std::fopen("files/input", "w");
        std::FILE* g = std::fopen("files/debug", "w");
        if (!f || !g) {
            q.failure = "cannot write files/input or files/debug";
            return q;
        }
        std::fputs(input.c_str(), f);
        std::fputs("NRBREAKS=0\n", g);
        std::fclose(f);
        std::fclose(g);
    }
    narvel::reset_run_state();
    rt::TerminalRedirect term(answers + "END\n");
    int status = rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
    if (status == 0) {
        // ADAPT's display question is read at the terminal; the breaks write on files/output.
        ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
        status = rt::run_main([&] {
            rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
            for (int m = 1; m <= meshes; ++m) {
                narvel::solve1();
                Row r;
                const std::vector<int> before = traversal();
                r.elements = static_cast<int>(before.size());
                for (int e : before) {
                    double ee = 0, ec = 0;
                    narvel::error_(e, 2, ee, ec);
                    r.errE += ee, r.errCurl += ec;
                }
                r.errE = std::sqrt(r.errE), r.errCurl = std::sqrt(r.errCurl);
                std::vector<bool> at(before.size());
                for (std::size_t j = 0; j < before.size(); ++j) at[j] = touches(before[j], near);
                const auto add = [&](std::size_t j, double es, double ed, double eb) {
                    r.S += es * es, r.D += ed * ed, r.B += eb * eb;
                    if (at[j]) ++r.near, r.nearS += es * es, r.nearD += ed * ed, r.nearB += eb * eb;
                };
                if (uniform) {
                    // The estimate of ADAPT, element by element in its order, without its breaks.
                    for (std::size_t j = 0; j < before.size(); ++j) {
                        double es = 0, ed = 0, eb = 0;
                        narvel::errest(before[j], es);
                        narvel::errdiv(before[j], ed, eb);
                        add(j, es, ed, eb);
                    }
                } else {
                    term.feed("IWS=0\n");
                    narvel::adapt();
                    const auto& a = narvel::cadapt;
                    for (int j = 1; j <= r.elements; ++j) add(static_cast<std::size_t>(j - 1), a.ERRORS(j), a.ERRORD(j), a.ERRORB(j));
                    r.marked = a.IREF;
                    for (int i = 1; i <= a.IREF; ++i)
                        for (std::size_t j = 0; j < before.size(); ++j)
                            if (before[j] == a.LISTRE(i) && at[j]) ++r.markedNear;
                }
                r.total = std::sqrt(r.S + r.D + r.B);
                r.S = std::sqrt(r.S), r.D = std::sqrt(r.D), r.B = std::sqrt(r.B);
                r.nearS = std::sqrt(r.nearS), r.nearD = std::sqrt(r.nearD), r.nearB = std::sqrt(r.nearB);
                q.rows.push_back(r);
                if (uniform && (m < meshes || break_last))
                    for (int e : before)
                        if (narvel::data_structure2D.ELEMS(e).kindrf == 0) narvel::refine4(e);
            }
        });
    }
    if (status != 0) {
        std::string out = term.output();
        if (out.size() > 600) out = out.substr(out.size() - 600);
        q.failure = "status " + std::to_string(status) + ": ..." + out;
    }
    rt::units().close_all();
    rt::units().clear_failures();
    return q;
}

// The rate against the number of elements from mesh K - 1 to mesh K of a sequence: the
// estimate falls like (elements)^(-rate).
inline double rate(const std::vector<Row>& rows, std::size_t k, double Row::*what) {
    return std::log(rows[k - 1].*what / rows[k].*what) /
           std::log(static_cast<double>(rows[k].elements) / rows[k - 1].elements);
}

}  // namespace esttest
