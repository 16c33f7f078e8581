// narvel's ADAPT from the keyword loop, headless: the printed errors and the marked elements
// recomputed from them (strictly above 0.05 of the largest, never a ring element), a zero
// field that marks nothing, the limit of 3000 elements, a one-element mesh, the error map
// written through its card, and the estimate falling over SOLVE/ADAPT cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_adapt_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;
using test::example;
using test::edit_input;

// The shipped example NAME in the working directory, headless; its answers.

// The answers of the display question of each ADAPT, which come from "files/debug".
void display_answers(const std::vector<int>& iws) {
    std::string debug = "NRBREAKS=0\n";
    for (int a : iws) debug += "IWS=" + std::to_string(a) + "\n";
    test::write_file("files/debug", debug);
}

// Replaces the line of "files/input" that starts with LINE_START.

// One ADAPT step as printed: the element numbers and errors, NRELES and IREF, the elements
// named for refinement.
struct Step {
    std::vector<std::pair<int, double>> errors;
    int nreles = -1, iref = -1;
    std::vector<int> named;
    double total() const {
        double s = 0;
        for (const auto& [nel, e] : errors) s += e * e;
        return std::sqrt(s);
    }
};

Step parse(const std::string& chunk) {
    Step r;
    const std::regex line(R"( (NEL,ERROR=|NRELES,IREF=|NEL=)\s+(\S+)(?:\s+(\S+))?\n)");
    for (auto it = std::sregex_iterator(chunk.begin(), chunk.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string key = (*it)[1];
        if (key == "NEL,ERROR=") {
            r.errors.emplace_back(std::stoi((*it)[2]), std::stod((*it)[3]));
        } else if (key == "NRELES,IREF=") {
            r.nreles = std::stoi((*it)[2]);
            r.iref = std::stoi((*it)[3]);
        } else {
            r.named.push_back(std::stoi((*it)[2]));
        }
    }
    return r;
}

// The elements a step must mark from its printed errors: strictly above 0.05 (single
// precision) of the largest, except the elements in EXCLUDED.
std::vector<int> expected_marks(const Step& s, const std::vector<int>& excluded = {}) {
    double emax = 0;
    for (const auto& [nel, e] : s.errors) emax = std::max(emax, e);
    const double thresh = static_cast<double>(0.05f) * emax;
    std::vector<int> r;
    for (const auto& [nel, e] : s.errors)
        if (e > thresh && std::find(excluded.begin(), excluded.end(), nel) == excluded.end()) r.push_back(nel);
    return r;
}

// Splits OUT into the output of each ADAPT (from its first "NEL,ERROR=" on).
std::vector<Step> adapt_steps(const std::string& out) {
    std::vector<Step> r;
    std::size_t at = 0;
    while ((at = out.find(" NEL,ERROR=", at)) != std::string::npos) {
        const std::size_t iref = out.find("NRELES,IREF=", at);
        const std::size_t next = iref == std::string::npos ? iref : out.find(" NEL,ERROR=", iref);
        r.push_back(parse(out.substr(at, (next == std::string::npos ? out.size() : next) - at)));
        if (next == std::string::npos) break;
        at = next;
    }
    return r;
}

// The square of eight triangles of order 3 solved for the smooth problem 7, three ADAPT steps
// each followed by SOLVE: every step prints its lines, marks exactly the elements its printed
// errors put above the threshold, in traversal order, and the total estimate falls.
TEST(NarvelAdapt, MarksFromThePrintedErrorsAndTheEstimateFalls) {
    test::TempDir dir;
    example("narvel-square");
    edit_input("100000 ", "4000000");
    edit_input("1000 200 1 1", "20000 4000 1 1");
    display_answers({0, 0, 0, 0});
    std::string answers = "4.0\n7\nSOLVE\n";
    for (int k = 0; k < 3; ++k) answers += "ADAPT\nSOLVE\n";
    answers += "ADAPT\nEND\n";
    auto r = test::run_program(test::narvel_exe(), answers, {}, 300);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {" NEL,ERROR= 1 ", " NEL,ERROR= 8 ", " DISPLAY ERROR, IWS=0/1 ?\n", " NRELES,IREF= 8 ",
                                       " NEL= "}))
        << r.out;
    const std::vector<Step> s = adapt_steps(r.out);
    ASSERT_EQ(s.size(), 4u) << r.out;
    bool partial = false;  // some step leaves elements unmarked
    for (std::size_t k = 0; k < s.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_EQ(s[k].nreles, static_cast<int>(s[k].errors.size()));
        const std::vector<int> want = expected_marks(s[k]);
        EXPECT_EQ(s[k].iref, static_cast<int>(want.size()));
        EXPECT_EQ(s[k].named, want);
        partial = partial || want.size() < s[k].errors.size();
        if (k > 0) {
            EXPECT_GT(s[k].nreles, s[k - 1].nreles);
            EXPECT_LT(s[k].total(), 0.9 * s[k - 1].total()) << s[k].total() << " after " << s[k - 1].total();
        }
    }
    EXPECT_TRUE(partial);
}

// Problem 7 with every side Dirichlet on 2 x 2 elements of order 2 of three figures of the
// user's own, three SOLVE and ADAPT: the estimate the steps print falls on a quadrilateral that
// is no parallelogram and on the curved quarter annulus as it falls on a parallelogram (the
// rate against the elements, 16 to 64), every element being broken at each step. The
// divergence part of the estimate used to stop falling on the first two (rates 0.74 and 0.17
// against 0.96).
TEST(NarvelAdapt, EstimateFallsOnBilinearAndCurvedElementsAsOnAParallelogram) {
    auto last_rate = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        example(name == "annulus" ? "narvel-annulus" : "narvel-exact");
        for (const auto& [from, to] : edits) edit_input(from, to);
        display_answers({0, 0, 0});
        auto r = test::run_program(test::narvel_exe(), "4.0\n7\nSOLVE\nADAPT\nSOLVE\nADAPT\nSOLVE\nADAPT\nEND\n", {}, 300);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<Step> s = adapt_steps(r.out);
        EXPECT_EQ(s.size(), 3u) << r.out;
        if (s.size() != 3) return 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(s[k].nreles, 4 << (2 * k));
            EXPECT_EQ(s[k].iref, s[k].nreles);
        }
        return std::log(s[1].total() / s[2].total()) / std::log(4.0);
    };
    const std::vector<std::pair<std::string, std::string>> rectangle = {
        {"1000 200 1 1", "4000 600 1 1"}, {"4 2 32", "2 2 22"}, {"2221", "1111"}};
    auto corners = [&](const char* c3, const char* c4) {
        auto e = rectangle;
        e.emplace_back("2.0 1.0", c3);
        e.emplace_back("0.0 1.0", c4);
        return e;
    };
    const double parallelogram = last_rate("parallelogram", corners("2.3 1.0", "0.3 1.0"));
    const double quadrilateral = last_rate("quadrilateral", corners("2.5 1.2", "0.3 1.0"));
    const double annulus = last_rate("annulus", {{"200 50 1 1", "4000 600 1 1"}, {"2 3 44", "2 2 22"}, {"2222", "1111"}});
    EXPECT_GT(parallelogram, 0.9);
    EXPECT_NEAR(quadrilateral, parallelogram, 0.1);
    EXPECT_NEAR(annulus, parallelogram, 0.1);
}

// A zero field (problem 2 has no data and no source): every error is 0, nothing is marked,
// and the mesh stays as it was for the next step.
TEST(NarvelAdapt, ZeroErrorsMarkNothing) {
    test::TempDir dir;
    example("narvel-square");
    display_answers({0, 7});
    auto r = test::run_program(test::narvel_exe(), "4.0\n2\nSOLVE\nADAPT\nADAPT\nEND\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<Step> s = adapt_steps(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    for (const Step& st : s) {
        EXPECT_EQ(st.nreles, 8);
        EXPECT_EQ(st.iref, 0);
        EXPECT_TRUE(st.named.empty());
        for (const auto& [nel, e] : st.errors) EXPECT_EQ(e, 0.0) << nel;
    }
    EXPECT_EQ(s[0].errors, s[1].errors);
    EXPECT_FALSE(test::has(r.out, "***IN ROUTINE DISERR***")) << "IWS 7 shows nothing";
}

// The ring example with each of its four annulus rectangles cut into an inner element and an
// outer one (numbered in that order: the outer ones, even numbers, carry the ring's sides):
// the outer elements are never marked, though their errors are above the threshold; the
// inner ones exactly as their printed errors say.
TEST(NarvelAdapt, RingElementsAreNeverMarked) {
    test::TempDir dir;
    std::string answers = example("narvel-ring");
    std::string input = test::read_file("files/input");
    for (std::size_t at = 0; (at = input.find("\n1 1 22 ", at)) != std::string::npos;) input.replace(at, 8, "\n2 1 22 ");
    test::write_file("files/input", input);
    edit_input("400 100 1 1", "4000 1000 1 1");
    const std::size_t end = answers.rfind("END");
    ASSERT_NE(end, std::string::npos);
    answers.replace(end, 3, "SOLVE\nADAPT\nEND");
    display_answers({0});
    auto r = test::run_program(test::narvel_exe(), answers, {}, 300);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::has(r.out, " ... NRINFELEM = 4 ")) << r.out;
    const std::vector<Step> s = adapt_steps(r.out);
    ASSERT_EQ(s.size(), 1u) << r.out;
    ASSERT_EQ(s[0].errors.size(), 8u);
    const std::vector<int> ring = {2, 4, 6, 8};
    const std::vector<int> want = expected_marks(s[0], ring);
    EXPECT_EQ(s[0].named, want);
    EXPECT_EQ(s[0].iref, static_cast<int>(want.size()));
    EXPECT_FALSE(want.empty());
    // Ring elements above the threshold, left out.
    EXPECT_GT(expected_marks(s[0]).size(), want.size());
}

// A rectangle of 60 x 50 squares (3000 elements) whose solution is zero is estimated; broken
// once more (3001) it is refused with the message and a pause, and nothing is estimated: the
// script's ADAPT was not done, and the run ends there with status 1.
TEST(NarvelAdapt, ThreeThousandElementsAndOneMore) {
    test::TempDir dir;
    example("narvel-strip");
    edit_input("100 50 1 1", "20000 4000 1 1");
    edit_input("4 2 32", "60 50 11");
    // The display answer and the REFINE menu's commands come from "files/debug". The pause
    // after the refusal reads nothing from the script: END is the keyword loop's.
    test::write_file("files/debug", "NRBREAKS=0\nIWS=0\nREFINEH,1\nEND\n");
    auto r = test::run_program(test::narvel_exe(), "4.0\n2\nSOLVE\nADAPT\nREFINE\nADAPT\nEND\n", {}, 600);
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(test::count_of(r.out, " NEL,ERROR= "), 3000);
    EXPECT_TRUE(test::in_order(r.out, {" NRELES,IREF= 3000 0\n", "LEAVING MESH", " ADAPT: MAXERR too small\n",
                                       " LINE 6 OF THE TERMINAL INPUT: ADAPT\n",
                                       " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"}))
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(test::count_of(r.out, "DISPLAY ERROR, IWS=0/1 ?"), 1);
}

// Tables too small for a refinement step: the step is refused before it starts (too few
// element records for the marked elements) or undone when the node table fills half way; the
// message names the table and the size the step takes, and the script's run ends at the ADAPT
// it could not do, with status 1. With the size the message gives, the same step refines.
TEST(NarvelAdapt, AStepWithoutRoomIsRefusedWithTheSizeThatWouldDo) {
    struct Case {
        const char* tables;  // MAXNODS MAXELES
        const char* table;   // named by the refusal; empty: the step is done
        const char* takes;   // the size the refusal gives
        const char* mended;  // the tables with that size
    };
    const Case cases[] = {
        {"1000 50", "MAXELES = 50 ELEMENT RECORDS ARE TOO FEW", "MAXELES = 56 (NOW 50)", "1000 56"},  // 42 free
        {"80 100", "MAXNODS = 80 NODES ARE TOO FEW", "MAXNODS = 207 (NOW 80)", "207 100"},  // half way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        test::TempDir dir;
        example("narvel-strip");
        edit_input("100 50 1 1", std::string(c.tables) + " 1 1");
        display_answers({0, 0});
        auto r = test::run_program(test::narvel_exe(), "4.0\n7\nSOLVE\nADAPT\nADAPT\nEND\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_FALSE(test::has(r.out, "TOO MANY ELEMENTS")) << r.out;
        EXPECT_FALSE(test::has(r.out, "NO ROOM FOR A NEW NODE")) << r.out;
        const std::vector<Step> s = adapt_steps(r.out);
        ASSERT_EQ(s.size(), 1u) << r.out;
        EXPECT_EQ(s[0].nreles, 8);
        EXPECT_EQ(s[0].iref, 8);
        EXPECT_TRUE(test::in_order(
            r.out, {std::string(" ADAPT: NO ROOM FOR THIS REFINEMENT: ") + c.table + "\n",
                    " ADAPT: REFINEMENT REFUSED, THE MESH AND THE SOLUTION ARE KEPT; RAISE ",
                    std::string(" ADAPT: THIS STEP TAKES ") + c.takes + "\n", " LINE 4 OF THE TERMINAL INPUT: ADAPT\n",
                    " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"}))
            << r.out;
        // The breaks announced are those of the step up to its refusal (none when refused before
        // it starts); the run that measures the tables announces none.
        const int announced = test::count_of(r.out, " NEL= ");
        if (std::string(c.table).starts_with("MAXELES")) {
            EXPECT_EQ(announced, 0) << r.out;
        } else {
            EXPECT_LT(announced, 8) << r.out;
        }

        test::TempDir again;
        example("narvel-strip");
        edit_input("100 50 1 1", std::string(c.mended) + " 1 1");
        display_answers({0, 0});
        r = test::run_program(test::narvel_exe(), "4.0\n7\nSOLVE\nADAPT\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(test::has(r.out, "NO ROOM")) << r.out;
        EXPECT_EQ(test::count_of(r.out, " NEL= "), 8) << r.out;
    }
}

// The refinement menu's commands from files/debug are refused the same way, the first ending
// the run; typed at the terminal they would leave the session going.
TEST(NarvelAdapt, MenuCommandsWithoutRoomAreRefused) {
    struct Case {
        const char* command;
        const char* tables;
        std::string refusal;
    };
    const Case cases[] = {
        {"REFINE,1", "1000 13", " MESH: NO ROOM FOR THIS REFINEMENT: MAXELES = 13 ELEMENT RECORDS ARE TOO FEW\n"},
        {"REF-GLO", "80 100", " MESH: NO ROOM FOR THIS REFINEMENT: MAXNODS = 80 NODES ARE TOO FEW\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        test::TempDir dir;
        example("narvel-strip");
        edit_input("100 50 1 1", std::string(c.tables) + " 1 1");
        test::write_file("files/debug", std::string("NRBREAKS=0\n") + c.command + "\nREFINEH,1\nEND\n");
        // REF-GLO's pause reads nothing from the script.
        auto r = test::run_program(test::narvel_exe(), "4.0\n7\nREFINE\nSOLVE\nEND\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {c.refusal, " MESH: THIS STEP TAKES ",
                                           std::string(" LINE 2 OF files/debug: ") + c.command + "\n",
                                           " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"}))
            << r.out;
        EXPECT_FALSE(test::has(r.out, "MESH: refine, nel,iref=")) << r.out;
        EXPECT_FALSE(test::has(r.out, "LEAVING MESH")) << r.out;
    }
}

// One element and no interior side: the numbers printed are finite (the jump indicator is 0,
// not 0/0), and the element, the largest error, is marked and broken.
TEST(NarvelAdapt, OneElementGivesFiniteNumbers) {
    test::TempDir dir;
    example("narvel-strip");
    edit_input("100 50 1 1", "1000 100 1 1");
    edit_input("4 2 32", "1 1 22");
    display_answers({0, 0});
    auto r = test::run_program(test::narvel_exe(), "4.0\n7\nSOLVE\nADAPT\nADAPT\nEND\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<Step> s = adapt_steps(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    ASSERT_EQ(s[0].errors.size(), 1u);
    EXPECT_TRUE(std::isfinite(s[0].errors[0].second));
    EXPECT_GT(s[0].errors[0].second, 0.0);
    EXPECT_EQ(s[0].named, std::vector<int>{1});
    EXPECT_EQ(s[1].nreles, 4);
    for (const auto& [nel, e] : s[1].errors) EXPECT_TRUE(std::isfinite(e)) << nel;
    EXPECT_FALSE(test::has(r.out, "nan")) << r.out;
}

// IWS 1: the error map reads its own card; LASER= writes it to a file.
TEST(NarvelAdapt, ErrorMapThroughItsCard) {
    test::TempDir dir;
    example("narvel-square");
    edit_input("1000 200 1 1", "1000 100 1 1");
    display_answers({1});
    auto r = test::run_program(test::narvel_exe(), "4.0\n7\nSOLVE\nADAPT\nLASER=errmap\nEND\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {" DISPLAY ERROR, IWS=0/1 ?\n", "***IN ROUTINE DISERR***", " NRELES,IREF= 8 "}))
        << r.out;
    ASSERT_TRUE(fs::exists("ERRMAP"));
    EXPECT_TRUE(test::has(test::read_file("ERRMAP"), "%!PS")) << test::read_file("ERRMAP").substr(0, 200);
}

}  // namespace

}  // namespace narvel_adapt_e2e
