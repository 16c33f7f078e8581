// How narvel asks, end to end: every question, list and pause reads its answer through the one
// asker (narvel/blocks/ask; any other read of the terminal or "files/debug" ends the run, which
// the tests of narvel's blocks show for each road such a read could take), and a script's bad
// answer to any of them, followed by a sentinel card (MESH, then END), is named with its line
// and ends the run with status 1; no later card of the script is read as an answer. The table
// below is kept against the asker's call sites found in the sources, one case for each: a new
// question or pause, or a second call of one, fails the test until it has its case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_asking_e2e {

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(FE2D_SOURCE_DIR) / "src";
const std::string kEnded = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sources of narvel, by their path below src/, without comments.
std::map<std::string, std::string> narvel_sources() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "narvel")) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::string text = read(e.path());
        text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
        out[fs::relative(e.path(), kSource).generic_string()] = text;
    }
    return out;
}

// The routines of the asker, and those of the shared readers, halts and breakpoint setup and loop
// that it answers, as a regular expression's alternatives (FreeAnswer is a class: a call of it is
// an object made of it).
const std::string kAskerRoutines =
    "ask_terminal|ask_terminal_keeping|ask_in_range|ask_card|read_menu_card|FreeAnswer|rt::halt_any|rt::halt_pause|"
    "rt::halt_go|ffld::pause_|ffld::readi|ffld::readr|ffld::readc|ffld::readi0|ffld::read_answer_card";

// The call sites of the asker in narvel, and of the shared breakpoint setup and loop it answers,
// by "file callee first-argument", each with the number of its sites.
std::map<std::string, int> callers() {
    // A call may name its template arguments (ask_terminal<int>(...)), and a FreeAnswer is made
    // as a named object, with parentheses or braces.
    std::string routines = kAskerRoutines;
    routines.replace(routines.find("FreeAnswer"), 10, "FreeAnswer\\s+\\w+");
    const std::regex call(R"(\b()" + routines + R"()\s*(?:<[^<>()]*>\s*)?[({]([^,)}]*))");
    std::map<std::string, int> out;
    auto scan = [&](const std::string& path, const std::string& text) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            std::string callee = (*it)[1], arg = (*it)[2];
            if (callee.starts_with("FreeAnswer")) callee = "FreeAnswer";
            arg.erase(0, arg.find_first_not_of(" \n"));
            ++out[path + " " + callee + " " + arg];
        }
    };
    for (const auto& [path, text] : narvel_sources())
        if (path != "narvel/blocks/ask.cpp" && path != "narvel/blocks/ask.hpp") scan(path, text);
    scan("gutil/dbg.cpp", std::regex_replace(read(kSource / "gutil/dbg.cpp"), std::regex(R"(//[^\n]*)"), ""));
    return out;
}

enum class Kind {
    answer,          // a refused answer ends the run there
    pause_goes_on,   // reads nothing: the sentinel runs after it
    pause_not_done,  // reads nothing, and the command that paused was not done: the run ends at
                     // its card
    menu,            // a refused card of a menu is passed over: the sentinel runs, status 1 at the end
    unit,            // not reached from the keyword loop by a script (see the reason); the asker's unit
                     // tests cover it
};

struct Case {
    std::string caller;  // as callers() names it, whole or by its beginning
    Kind kind = Kind::unit;
    std::string example;                      // the shipped example run
    std::vector<std::pair<std::string, std::string>> edits;  // of files/input (line starts)
    std::string debug;                        // files/debug
    std::string answers;                      // the terminal's lines up to the bad answer
    std::vector<std::string> texts;           // in this order; the last names the line
    std::string reason;                       // for Kind::unit
    int sites = 1;                            // the call sites it stands for (0: another case of
                                              // a site that has one)
};

std::vector<Case> cases() {
    const std::string sentinel = "MESH\nEND\n";
    const std::string square = "4.0\n7\n";
    std::vector<Case> c;
    auto answer = [&](std::string caller, std::string example, std::string debug, std::string answers,
                      std::vector<std::string> texts, int sites = 1) {
        c.push_back({caller, Kind::answer, example, {}, debug, answers + sentinel, texts, "", sites});
    };
    auto unit = [&](std::string caller, std::string reason, int sites = 1) {
        c.push_back({caller, Kind::unit, "", {}, "", "", {}, reason, sites});
    };
    // The start-up.
    answer("narvel/elements/exinit.cpp ask_in_range \"OMEGA\"", "narvel-square", "", "x\n",
           {" LINE 1 OF THE TERMINAL INPUT: x\n"});
    answer("narvel/elements/exactem.cpp ask_terminal \"the problem number\"", "narvel-square", "", "4.0\n10\n",
           {"THERE IS NO PROBLEM 10", " LINE 2 OF THE TERMINAL INPUT: 10\n"});
    answer("narvel/infinite/infeldat.cpp ask_terminal \"Ninf", "narvel-ring", "", "4.0\n4\n45\n-1 1 1\n",
           {"THE RADIAL ORDER MUST BE 0 OR ABOVE", " LINE 4 OF THE TERMINAL INPUT: -1 1 1\n"});
    answer("gutil/dbg.cpp ffld::readi \"NRBREAKS\"", "narvel-square", "NRBREAKS=25\n", square,
           {"NRBREAKS TOO BIG: 25", " LINE 1 OF files/debug: NRBREAKS=25\n"});
    answer("gutil/dbg.cpp ffld::readc \"LPRNAME\"", "narvel-square", "NRBREAKS=1\nLPRNAM=SOLVE1\n", square,
           {"readc: MISSING DATA, NAME: LPRNAME\n", " LINE 2 OF files/debug: LPRNAM=SOLVE1\n"});
    answer("gutil/dbg.cpp ffld::readc \"LPRNAME\"", "narvel-square", "NRBREAKS=1\nLPRNAME=SOLVEX\nLPRNAME=SOLVE1\n", square,
           {" LPRNAME = SOLVEX\n *** UNKNOWN BREAKPOINT NAME SOLVEX ***\n", " THE ROUTINES TRACE UNDER: ", " SOLVE1 ",
            " LINE 2 OF files/debug: LPRNAME=SOLVEX\n"},
           0);
    answer("gutil/dbg.cpp ffld::read_answer_card 25", "narvel-square", "NRBREAKS=1\nLPRNAME=SOLVE1\nSOLOUX=-3,G\n",
           square, {" *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***\n", " LINE 3 OF files/debug: SOLOUX=-3,G\n"});
    // The keyword loop and its commands.
    c.push_back({"narvel/driver/student.cpp read_menu_card in", Kind::menu, "narvel-square", {}, "",
                 square + "SOLV\n" + sentinel, {" *** UNKNOWN KEYWORD SOLV ***\n", " LINE 3 OF THE TERMINAL INPUT: SOLV\n"},
                 ""});
    c.push_back({"narvel/blocks/reader.cpp rt::halt_go \"PAUSE - type go to continue", Kind::menu, "narvel-square", {},
                 "", square + [] {
                     std::string s;  // 120 fields over four lines
                     for (int l = 0; l < 4; ++l) s += "A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A/\n";
                     return s;
                 }() + sentinel,
                 {"ffldin: ERROR !! MAXIMUM NUMBER OF FIELDS EXCEEDED !\n", " LINES 3 TO 6 OF THE TERMINAL INPUT: "}, ""});
    answer("narvel/infinite/planew.cpp ask_in_range \"the direction of propagation\"", "narvel-square", "",
           square + "SOLVE\nTWODIM,COMP=6\n",
           {"set direction of propagation", " LINE 5 OF THE TERMINAL INPUT: MESH\n"});
    answer("narvel/adaptivity/adapt.cpp ffld::readi \"IWS\"", "narvel-square", "NRBREAKS=0\nIWZ=0\n",
           square + "SOLVE\nADAPT\n", {"readi: MISSING DATA, NAME: IWS\n", " LINE 2 OF files/debug: IWZ=0\n"});
    answer("narvel/graphics/diserr.cpp ask_card ierr", "narvel-square", "NRBREAKS=0\nIWS=1\n", square + "SOLVE\nADAPT\n",
           {" *** DISERR: MESH IS NO OPTION OF THE ERROR MAP ***\n",
            " LINE 5 OF THE TERMINAL INPUT: MESH\n DISERR: THE ERROR MAP IS NOT DRAWN\n"});
    // ADAPT refuses more elements than it estimates: it pauses, and is not done.
    c.push_back({"narvel/adaptivity/adapt.cpp rt::halt_any \" ADAPT: type a line to go on\"", Kind::pause_not_done,
                 "narvel-strip", {{"100 50 1 1", "20000 4000 1 1"}, {"4 2 32", "60 50 11"}},
                 "NRBREAKS=0\nIWS=0\nREFINEH,1\nEND\n", "4.0\n2\nSOLVE\nADAPT\nREFINE\nADAPT\n" + sentinel,
                 {" ADAPT: MAXERR too small\n", " ADAPT: type a line to go on\n",
                  " LINE 6 OF THE TERMINAL INPUT: ADAPT\n"},
                 ""});
    // REFINE's menu, its list and its pause, from files/debug.
    c.push_back({"narvel/refinement/mesh.cpp read_menu_card cdebug.IN", Kind::menu, "narvel-square", {},
                 "NRBREAKS=0\nREFIN,3\nEND\n", square + "REFINE\n" + sentinel,
                 {" *** UNKNOWN COMMAND REFIN ***\n", " LINE 2 OF files/debug: REFIN,3\n"}, ""});
    answer("narvel/refinement/mesh.cpp FreeAnswer \"NR\"", "narvel-square", "NRBREAKS=0\nREF-LIST\nfive\nEND\n",
           square + "REFINE\n", {"MESH: THE LIST IS REFUSED, NOTHING CHANGED\n", " LINE 3 OF files/debug: five\n"});
    // REF-GLO pauses before it breaks: the pause reads nothing and the breaks are done.
    c.push_back({"narvel/refinement/mesh.cpp rt::halt_any \" MESH: type a line to refine them\"", Kind::pause_goes_on,
                 "narvel-square", {}, "NRBREAKS=0\nREF-GLO\nEND\n", square + "REFINE\n" + sentinel,
                 {" MESH: type a line to refine them\n", " LEAVING MESH...\n"}, ""});
    // ENRICH's trace asks its display question from files/debug.
    answer("narvel/refinement/enrich.cpp ffld::readi \"IWS\"", "narvel-square",
           "NRBREAKS=1\nLPRNAME=ENRICH\nENRICH=1,G\nENRICH,7,4\nIWZ=0\nEND\n", square + "REFINE\n",
           {"DISPLAY CURRENT MESH, IWS=0/1 ?", " LINE 5 OF files/debug: IWZ=0\n"});
    // The question for another file name is asked only where a user types: a script's picture
    // goes without its file, and its next card is its own.
    c.push_back({"narvel/graphics/wvopps.cpp ask_card ierr", Kind::menu, "narvel-square", {}, "",
                 square + "MESH,LASER=taken\n" + sentinel,
                 {" THE PICTURE IS DRAWN WITHOUT ITS FILE", " LINE 3 OF THE TERMINAL INPUT: MESH,LASER=taken\n"}, ""});
    unit("narvel/refinement/enrich.cpp rt::halt_any \" enrich: type a line to go on\"",
         "ENRICH and REF-LIST refuse an order enrich does not take before it runs: only the hp strategies reach it");
    // Traces of routines asked through the named readers (the same reader and rule as IWS
    // above), and pauses that follow an internal error or a trace.
    unit("narvel/adaptivity/convrate.cpp ffld::readi \"IWS\"", "a retired routine's display question", 3);
    unit("narvel/solve/celemem.cpp ffld::readi \"IWS\"", "a trace's display question", 2);
    unit("narvel/solve/celemem.cpp ffld::pause_ ", "the pauses of a trace", 4);
    for (const char* t : {"narvel/refinement/breakt4.cpp ffld::readi \"NOD\"", "narvel/refinement/breakt4.cpp ffld::readi \"NR\"",
                          "narvel/generator/dumps.cpp ffld::readi \"IWS\"",
                          "narvel/solve/bcmodem.cpp ffld::readi \"NOD\"", "narvel/solve/bcmodem.cpp ffld::readr \"EVAL\"",
                          "narvel/adaptivity/errtrue.cpp ffld::readr \"X\"", "narvel/adaptivity/errtrue.cpp ffld::readr \"Y\"",
                          "narvel/adaptivity/overkill.cpp ffld::readr \"RED\"", "narvel/adaptivity/overkill.cpp ffld::readi \"IA\"",
                          "narvel/adaptivity/overkill.cpp ffld::readi \"ISTR\"", "narvel/adaptivity/overkill.cpp ffld::readr \"X\"",
                          "narvel/adaptivity/overkill.cpp ffld::readr \"Y\"", "narvel/infinite/test.cpp ffld::readr \"X\"",
                          "narvel/infinite/test.cpp ffld::readr \"Y\"", "narvel/infinite/test.cpp ffld::readr \"R\"",
                          "narvel/infinite/test.cpp ffld::readr \"PHI\"", "narvel/infinite/test.cpp ffld::readr \"U\"",
                          "narvel/infinite/test.cpp ffld::readr \"DD\""})
        unit(t, "a trace's or a retired routine's question through the named readers");
    for (const auto& [t, n] : std::vector<std::pair<const char*, int>>{
             {"narvel/adaptivity/new_shapes.cpp", 1}, {"narvel/adaptivity/old_new.cpp", 4}, {"narvel/constraints/cnstem.cpp", 1},
             {"narvel/constraints/logicqem.cpp", 2}, {"narvel/constraints/logictem.cpp", 1},
             {"narvel/constraints/setcnstr.cpp", 1}, {"narvel/elements/exact.cpp", 1}, {"narvel/elements/shape2qem.cpp", 1},
             {"narvel/geometry/mnewt2.cpp", 1}, {"narvel/geometry/recta.cpp", 1}, {"narvel/geometry/trian.cpp", 1},
             {"narvel/graphics/lsvisidsem.cpp", 1}, {"narvel/graphics/object3.cpp", 1}, {"narvel/graphics/surface_driver.cpp", 2},
             {"narvel/quadrature/const.cpp", 3}, {"narvel/retired/celemem_variants.cpp", 2}, {"narvel/retired/solelm.cpp", 1},
             {"narvel/retired/tstsol.cpp", 1}, {"narvel/shapes/invmap.cpp", 1}, {"narvel/solve/bcmodem.cpp", 1}})
        unit(std::string(t) + " ffld::pause_ ", "the pause of a trace or after an internal error", n);
    unit("narvel/refinement/reord.cpp rt::halt_pause ", "a pause after an internal error", 2);
    for (const char* t : {"narvel/refinement/modord.cpp rt::halt_any \" modord: type a line to go on\"",
                          "narvel/refinement/breakt4.cpp rt::halt_pause ", "narvel/adaptivity/errtrue.cpp rt::halt_pause ",
                          "narvel/adaptivity/errdiv.cpp rt::halt_any \" errdiv: type a line to go on\"",
                          "narvel/adaptivity/hp3step.cpp rt::halt_pause ", "narvel/adaptivity/elem_em_mod.cpp rt::halt_any \" type a line to continue\"",
                          "narvel/adaptivity/old_new.cpp rt::halt_any \" CNST: type a line to go on\"",
                          "narvel/adaptivity/overkill.cpp rt::halt_any \" OVERKILL: type a line to start the refinements\"",
                          "narvel/adaptivity/overkill.cpp rt::halt_any \" OVERKILL: type a line to go on\"",
                          "narvel/infinite/fresnel.cpp rt::halt_any \" FRESNEL: type a line to continue\""})
        unit(t, "a pause after an internal error, a trace or in a routine the keyword loop does not call");
    // Dialogues of routines that the keyword loop does not call (the stand-alone refinement
    // driver, the hp strategies, the retired test of the scattering problem, the 3D views).
    for (const char* t : {"narvel/retired/tstsol.cpp ask_terminal \"NAPPR", "narvel/refinement/mesh_call.cpp ask_in_range \"the kind of window\"",
                          "narvel/adaptivity/hp3step.cpp ask_terminal what", "narvel/adaptivity/hp3step.cpp ask_terminal_keeping \"etai0",
                          "narvel/adaptivity/hpmesh.cpp read_menu_card IN", "narvel/graphics/postldem.cpp read_menu_card in",
                          "narvel/graphics/view_dialogues.cpp ask_terminal \"the central point\"",
                          "narvel/graphics/view_dialogues.cpp ask_terminal \"the magnification factor\"",
                          "narvel/graphics/graphg.cpp ask_terminal \"the kind of window\"", "narvel/graphics/object3.cpp ask_terminal what",
                          "narvel/graphics/object3.cpp ask_terminal \"the vector normal to the projection plane\"",
                          "narvel/graphics/object3.cpp ask_terminal \"the vector normal to the section plane\"",
                          "narvel/graphics/object3.cpp ask_terminal \"the point of the section plane\"",
                          "narvel/graphics/coarseness_dialogue.cpp ask_terminal \"the degree of coarseness\"",
                          "narvel/graphics/surface_driver.cpp ask_terminal what",
                          "narvel/graphics/surface_driver.cpp ask_terminal \"the vector normal to the projection plane\"",
                          "narvel/graphics/surface_driver.cpp ask_terminal \"the vector normal to the section plane\"",
                          "narvel/graphics/surface_driver.cpp ask_terminal \"the point of the section plane\"",
                          "narvel/graphics/dpvisid.cpp ask_terminal \"the answer to DISPLAY EDGES ?\"",
                          "narvel/graphics/object2.cpp ask_terminal \"the option\"",
                          "narvel/graphics/colorset.cpp ask_terminal \"the answer to POSTSCRIPT ?\""})
        unit(t, "a dialogue of a routine the keyword loop does not reach from a script");
    return c;
}

// Every mention of the asker's routines in a source is a call that callers() parses: a spelling it
// does not parse (a cast, a pointer to the routine, a macro) would be a call with no case.
TEST(NarvelAsking, EveryMentionOfTheAskerIsACallWithItsCase) {
    const std::regex mention(R"(\b()" + kAskerRoutines + R"()\b)");
    std::map<std::string, int> parsed;  // by file
    for (const auto& [caller, n] : callers()) parsed[caller.substr(0, caller.find(' '))] += n;
    auto sources = narvel_sources();
    sources.erase("narvel/blocks/ask.cpp");
    sources.erase("narvel/blocks/ask.hpp");
    for (const auto& [path, text] : sources) {
        const auto n = std::distance(std::sregex_iterator(text.begin(), text.end(), mention), std::sregex_iterator());
        EXPECT_EQ(n, parsed[path]) << "the asker's routines are named in " << path << " other than as calls callers() finds";
    }
}

// A caller's name matches a case that names it whole or by its beginning (a long first argument).
bool matches(const std::string& caller, const std::string& name) { return caller.rfind(name, 0) == 0; }

// Each call site has a case of its own: a second call of a question that has one, even with the
// same first argument, fails until it has its case too.
TEST(NarvelAsking, EveryCallOfTheAskerHasItsCase) {
    const auto all = cases();
    std::map<std::string, int> covered;  // by case name: the sites found
    for (const auto& [caller, n] : callers()) {
        int matched = 0;
        for (const Case& c : all)
            if (matches(caller, c.caller) && c.sites > 0) {
                if (++matched == 1) covered[c.caller] += n;
            }
        EXPECT_EQ(matched, 1) << (matched == 0 ? "no case for the caller " : "more than one case for ") << caller;
    }
    for (const Case& c : all) {
        if (c.sites == 0) {
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Case& o) { return o.sites > 0 && o.caller == c.caller; }))
                << "another case of no case: " << c.caller;
            continue;
        }
        EXPECT_EQ(covered[c.caller], c.sites) << "the call sites of " << c.caller;
    }
}

// How a script's run ends at a command that was not done.
const std::string kNotDone = " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n";

// Each question, list and pause a script reaches, fed a bad answer and then the sentinel.
TEST(NarvelAsking, AScriptsBadAnswerEndsTheRunWhereItIsRefused) {
    for (const Case& c : cases()) {
        if (c.kind == Kind::unit) continue;
        SCOPED_TRACE(c.caller);
        test::TempDir dir;
        test::example(c.example);
        for (const auto& [line, replacement] : c.edits) test::edit_input(line, replacement);
        if (!c.debug.empty()) test::write_file("files/debug", c.debug);
        test::write_file("TAKEN", "keep me\n");
        const auto r = test::run_program(test::narvel_exe(), c.answers, {}, 600);
        std::vector<std::string> texts = c.texts;
        switch (c.kind) {
            case Kind::answer:
                // Named, then ended there: nothing after it was read as an answer.
                EXPECT_EQ(r.status, 1) << r.out << r.err;
                texts.back() += kEnded;
                EXPECT_TRUE(r.out.ends_with(kEnded)) << r.out;
                EXPECT_FALSE(test::has(r.out, "***IN ROUTINE MESHDISP***")) << r.out;
                break;
            case Kind::menu:
                // Passed over: the sentinel runs as a card of its own, and the run ends with 1.
                EXPECT_EQ(r.status, 1) << r.out << r.err;
                texts.push_back("***IN ROUTINE MESHDISP***");
                break;
            case Kind::pause_goes_on:
                // The pause read nothing: the sentinel is the keyword loop's card.
                EXPECT_EQ(r.status, 0) << r.out << r.err;
                texts.push_back("***IN ROUTINE MESHDISP***");
                EXPECT_FALSE(test::has(r.out, "UNKNOWN")) << r.out;
                break;
            case Kind::pause_not_done:
                // The pause read nothing; the command that paused was not done, and a script's
                // run ends at its card.
                EXPECT_EQ(r.status, 1) << r.out << r.err;
                texts.push_back(kNotDone);
                EXPECT_TRUE(r.out.ends_with(kNotDone)) << r.out;
                EXPECT_FALSE(test::has(r.out, "UNKNOWN")) << r.out;
                break;
            case Kind::unit: break;
        }
        EXPECT_TRUE(test::in_order(r.out, texts)) << r.out.substr(r.out.size() > 6000 ? r.out.size() - 6000 : 0);
        EXPECT_FALSE(test::has(r.out, "END OF TERMINAL INPUT")) << r.out;
        EXPECT_EQ(test::read_file("TAKEN"), "keep me\n");
    }
}

}  // namespace

}  // namespace narvel_asking_e2e
