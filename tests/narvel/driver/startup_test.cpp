// Tests of narvel's start-up (morvik) and keyword loop (student).
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace {

using test::stop_status;

// Fresh narvel state for the start-up and the keyword loop.
struct NarvelState {
    // Assigns each listed block a default-constructed value, so a test starts without what the
    // previous one left there. Blocks not named here keep their contents: the transfer tables, for
    // instance, are cleared by the test that checks them. A block that student or morvik comes to
    // depend on has to be added to this list.
    NarvelState() {
        narvel::install_profile();
        ffld::narvel::cdebug = {};
        narvel::cinout = {};
        narvel::cnelcon = {};
        ffld::narvel::iodati = {};
        ffld::narvel::iodatr = {};
        ffld::narvel::iodatc = {};
        // Holds the keyword loop's memory of the last choice; ChoiceIsKeptBetweenCalls therefore
        // makes both of its calls under one NarvelState.
        narvel::student_state = {};
        narvel::data_structure2D = {};
        narvel::cgeom = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    // Closes the units before the working directory goes away: wherever both exist, the TempDir is
    // constructed first and so destroyed last. Keep that order in new tests.
    ~NarvelState() {
        rt::units().close_all();
    }
};

// The subsystem routines that ran, in order: the mesh display and the refinement menu by their
// opening lines, the adaptive step by its display question (or its refusal without a
// solution), the contour map and the three-dimensional map by their range lines (or their
// refusal without a solution) after "COMPONENT =", the others by their "not built yet" lines.
std::vector<std::string> routines_run(const std::string& out) {
    std::vector<std::string> r;
    std::istringstream in(out);
    std::string line;
    // True from a "COMPONENT =" line until the next range line or refusal, so one picture is
    // counted once and a range line without a preceding question is not counted.
    bool picture = false;
    while (std::getline(in, line)) {
        if (line.find("***IN ROUTINE MESHDISP***") != std::string::npos) {
            r.push_back("meshdisp");
            continue;
        }
        if (line.find("****** I N   R O U T I N E   M E S H ******") != std::string::npos) {
            r.push_back("mesh");
            continue;
        }
        // Has to come before the map test below: the refusal of ADAPT also contains ": THERE IS NO
        // SOLUTION YET", and with a picture pending it would be recorded as mapc3d.
        if (line.find("DISPLAY ERROR, IWS=0/1 ?") != std::string::npos ||
            line.find("ADAPT: THERE IS NO SOLUTION YET") != std::string::npos) {
            r.push_back("adapt");
            continue;
        }
        if (line.find("COMPONENT =") != std::string::npos) {
            picture = true;
            continue;
        }
        // A map without a solution to draw says so.
        if (picture && line.find(": THERE IS NO SOLUTION YET") != std::string::npos) {
            // rfind with position 0 asks whether the line starts with TWODIM; a refusal with any
            // other beginning counts as the three-dimensional map.
            r.push_back(line.rfind("TWODIM", 0) == 0 ? "mapcnc" : "mapc3d");
            picture = false;
            continue;
        }
        // The two maps are told apart by spacing alone: "FMIN,FMAX=" belongs to mapcnc and "FMIN,
        // FMAX =" to mapc3d. A change to either text in the program has to be repeated here.
        if (picture && (line.find("FMIN,FMAX=") != std::string::npos || line.find("FMIN, FMAX =") != std::string::npos)) {
            r.push_back(line.find("FMIN,FMAX=") != std::string::npos ? "mapcnc" : "mapc3d");
            picture = false;
            continue;
        }
        if (line.find("NOT BUILT YET") == std::string::npos && line.find("NO ELEMENTS TO SOLVE") == std::string::npos)
            continue;
        std::istringstream words(line);
        std::string w;
        words >> w;
        // Drops the last character of the line's first word, the punctuation after the routine's
        // name: "solve1:" becomes "solve1".
        r.push_back(w.substr(0, w.size() - 1));
    }
    return r;
}

using Names = std::vector<std::string>;

TEST(Student, KeywordChoices) {
    struct Case {
        const char* name;
        const char* input;
        Names run;
    };
    // When a card names several keywords, a fixed priority decides, not the position: SOLVE,MESH
    // runs the first word and MESH,ADAPT the second. A refused card adds nothing to the expected
    // list, so the four cards from TWODIM to TWODIM,COMPP=2 give a single mapcnc.
    const Case cases[] = {
        {"a number right after start is refused", "3\nEND\n", {}},
        {"each keyword", "TWODIM\nTRIDIM\nREFINE\nADAPT\nSOLVE\nMESH\nEND\n",
         {"mapcnc", "mapc3d", "mesh", "adapt", "solve1", "meshdisp"}},
        {"solve wins over mesh", "SOLVE,MESH\nEND\n", {"solve1"}},
        {"whatever their order on the card", "MESH,ADAPT\nTWODIM,TRIDIM\nEND\n", {"adapt", "mapc3d"}},
        {"END returns at once", "END\nMESH\n", {}},
        {"a word beside END refuses the card, typed again", "MESH,END\nEND,1\nEND\n", {}},
        {"lower case", "solve\nEND\n", {"solve1"}},
        {"options alone repeat the previous choice", "TWODIM\nCOMP=2\nDIVISION=1,MONO\nEND\n",
         {"mapcnc", "mapcnc", "mapcnc"}},
        {"an unknown word or a value of no option refuses the card", "TWODIM\nREFINEX\n5,COMP=2\nTWODIM,COMPP=2\nEND\n",
         {"mapcnc"}},
        {"empty lines and comments are skipped", "\n\n% SOLVE\nREFINE\n   \nEND\n", {"mesh"}},
        {"a faulty card is read again", "1..5,SOLVE\nADAPT\nEND\n", {"adapt"}},
        {"continuation: END on the card of TRIDIM refuses it", "TRIDIM,/\nEND\nEND\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refinement menu reads its commands from "files/debug": END leaves it; the
        // adaptive step's display question finds its answer on the same cards.
        test::TempDir dir;
        test::write_file("files/debug", "END\nEND\n");
        test::write_file("T4014", "");  // headless: the pictures need no display
        NarvelState st;
        narvel::initffld();
        // Typed: a picture or an ADAPT without a solution leaves the session going.
        rt::TerminalRedirect term(c.input);
        term.typed();
        // Each input holds a card with END alone, which makes student return. Untyped input that
        // runs out ends the run instead, as QuitAndEndOfInputEndTheRun shows, so a new case needs
        // its END too.
        narvel::student();
        // Compares the whole list, so an extra, missing or misplaced routine fails the case.
        EXPECT_EQ(routines_run(term.output()), c.run);
    }
}

TEST(Student, MenuAndTerminalInput) {
    // The loop reads the terminal even while the keyword answers come from "files/debug".
    test::TempDir dir;
    // SOLVE is the bait: if the loop took its cards from this file, a solve line would follow the
    // menu and the exact comparison below would fail.
    test::write_file("files/debug", "SOLVE\n");
    NarvelState st;
    narvel::initffld();
    rt::TerminalRedirect term("END\n");
    narvel::student();
    EXPECT_EQ(term.output(),
              "\n"
              "DISPLAY MESH               :    MESH\n"
              "DISPLAY MAP OF SOLUTION    :  TWODIM\n"
              "DISPLAY 3D PERSP.          :  TRIDIM\n"
              "SOLVE the problem          :   SOLVE\n"
              "MESH refinement            :  REFINE\n"
              "ADAPT                      :   ADAPT\n");
}

TEST(Student, ChoiceIsKeptBetweenCalls) {
    test::TempDir dir;
    test::write_file("T4014", "");
    NarvelState st;
    {
        // The inner block ends this redirect before the second one starts, so the output examined
        // at the end belongs to the second call alone.
        rt::TerminalRedirect term("TRIDIM\nEND\n");
        term.typed();
        narvel::student();
    }
    // The card has options but no keyword; mapc3d can only come from the TRIDIM chosen in the
    // first call.
    rt::TerminalRedirect term("EYE=1,2,3\nEND\n");
    term.typed();
    narvel::student();
    EXPECT_EQ(routines_run(term.output()), Names{"mapc3d"});
}

TEST(Student, QuitAndEndOfInputEndTheRun) {
    {
        NarvelState st;
        rt::TerminalRedirect term("MESH\nQUIT\n");
        // QUIT stops the run with status 0, whereas input that ends without END or QUIT stops it
        // with status 1 and a message.
        EXPECT_EQ(stop_status([] { narvel::student(); }), 0);
    }
    {
        NarvelState st;
        rt::TerminalRedirect term("MESH\n");
        EXPECT_EQ(stop_status([] { narvel::student(); }), 1);
        EXPECT_NE(term.output().find(" *** END OF TERMINAL INPUT - RUN ENDED ***"), std::string::npos);
    }
}

// morvik on a working directory whose "files/input" holds INPUT after the sections read
// before it, with NRELIS initial elements.
struct Morvik : test::TempDir, NarvelState {
    // Both bases are complete before this body runs, so the input file is written into the fresh
    // directory and opfil comes after it. NRELIS is set last because NarvelState has just reset
    // data_structure2D.
    Morvik(const std::string& input, int nrelis) {
        test::write_file("files/input", input);
        narvel::opfil();
        narvel::data_structure2D.NRELIS = nrelis;
    }
    // Runs morvik with the keyword loop answered by END; returns the exit status.
    int run(std::string* out = nullptr) {
        rt::TerminalRedirect term("END\n");
        const int status = stop_status([] { narvel::morvik(); });
        // Copied after stop_status has returned, so the messages of a refused run also reach the
        // caller.
        if (out) *out = term.output();
        return status;
    }
};

constexpr const char* kBox =
    "****************************************\n"
    "*                                      *\n"
    "*  ORDER OF INITIAL ELEMENTS REDEFINED *\n"
    "*                                      *\n"
    "****************************************\n";

TEST(Morvik, StepsInOrder) {
    // NarvelState does not reset these three tables. Without the zeros, values left by an earlier
    // test could satisfy the checks at the end even if morvik filled nothing.
    narvel::crrrtemp.RRTEM.fill(0.0);
    narvel::crrrqhem.RRQHEM.fill(0.0);
    narvel::crrrqvem.RRQVEM.fill(0.0);
    Morvik m("0\n", 3);
    std::string out;
    EXPECT_EQ(m.run(&out), 0);
    const char* steps[] = {"MORVIK: GENERATION OF INITIAL COARSE MESH...\n", "CALLING cnst1EM...\n",
                           "morvik: generate infinite elements...\n", " ... NRINFELEM = 0\n", "DISPLAY MESH"};
    std::size_t at = 0;
    for (const char* s : steps) {
        // Each search starts where the previous text was found, so a step printed too early is
        // missed and the test fails.
        const std::size_t p = out.find(s, at);
        ASSERT_NE(p, std::string::npos) << s << "\n" << out;
        at = p;
    }
    // Flag 0 keeps the natural order, so the box about a redefined order must be absent.
    EXPECT_EQ(out.find("ORDER OF INITIAL ELEMENTS REDEFINED"), std::string::npos);
    EXPECT_EQ(out.find(" cnst1em:"), std::string::npos);
    EXPECT_EQ(out.find(" cnst2em:"), std::string::npos);
    // The transfer tables are filled: the interior side of son 1 from the parallel side, the
    // cuts of the quadrilateral from the parallel sides.
    EXPECT_NEAR(narvel::crrrtemp.RRTEM(2, 1, 1, 1), 0.25, 1e-14);
    EXPECT_NEAR(narvel::crrrqhem.RRQHEM(1, 1, 1, 1), 0.5, 1e-12);
    EXPECT_NEAR(narvel::crrrqvem.RRQVEM(2, 1, 1, 1), 0.5, 1e-12);
}

TEST(Morvik, OrderOfTheInitialElements) {
    struct Case {
        const char* name;
        const char* input;
        int nrelis;
        int flag;
        std::vector<int> list;  // the first entries of the list
    };
    // The first case shows the list running on over several records, with blanks or commas between
    // numbers, until NRELIS entries are read. In the second, six entries are complete at 4, so 7
    // and 8 are dropped and the seventh entry of the list stays 0.
    const Case cases[] = {
        {"six on several lines", "1\n3 1\n2,6\n5 4\n", 6, 1, {3, 1, 2, 6, 5, 4}},
        {"rest of the flag's record and of the last record ignored", "1 9 9\n3 1 2 6 5 4 7\n8\n", 6, 1,
         {3, 1, 2, 6, 5, 4, 0}},
        {"flag 0 reads nothing more", "0\n3 1 2\n", 3, 0, {0, 0, 0}},
        {"no initial element", "1\n", 0, 1, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Morvik m(c.input, c.nrelis);
        std::string out;
        EXPECT_EQ(m.run(&out), 0) << out;
        EXPECT_EQ(narvel::cnelcon.NFLAG, c.flag);
        std::vector<int> list;
        for (std::size_t i = 1; i <= c.list.size(); ++i) list.push_back(narvel::cnelcon.NLIST(static_cast<long>(i)));
        EXPECT_EQ(list, c.list);
        // The box depends on the flag alone: it is printed even in the case with no initial
        // element.
        EXPECT_EQ(out.find(kBox) != std::string::npos, c.flag == 1);
    }
}

TEST(Morvik, RefusedOrderLists) {
    struct Case {
        const char* name;
        const char* input;
        int nrelis;
        // All of these must appear in the output. The out-of-range and repeated cases each expect
        // two, so checking has to go on after the first bad entry.
        std::vector<const char*> messages;
    };
    // Entries are counted from 1: in 3 1 2 0 5 9 the 0 is entry 4 and the 9 entry 6. With 501
    // elements the file holds no list at all, yet the limit is what gets reported.
    const Case cases[] = {
        {"too short", "1\n3 1 2 6 5\n", 6, {"files/input", "order of the initial elements"}},
        {"not a number", "1\n3 1 X 6 5 4\n", 6, {"files/input", "order of the initial elements"}},
        {"out of range", "1\n3 1 2 0 5 9\n", 6,
         {" morvik: ELEMENT 0 IN THE ORDER OF INITIAL ELEMENTS (ENTRY 4) IS NOT AN INITIAL ELEMENT 1 TO 6\n",
          " morvik: ELEMENT 9 IN THE ORDER OF INITIAL ELEMENTS (ENTRY 6) IS NOT AN INITIAL ELEMENT 1 TO 6\n"}},
        {"repeated", "1\n3 1 3 6 5 1\n", 6,
         {" morvik: ELEMENT 3 APPEARS TWICE IN THE ORDER OF INITIAL ELEMENTS (ENTRY 3)\n",
          " morvik: ELEMENT 1 APPEARS TWICE IN THE ORDER OF INITIAL ELEMENTS (ENTRY 6)\n"}},
        {"too many initial elements", "1\n", 501,
         {" morvik: NRELIS TOO BIG FOR THE ORDER OF INITIAL ELEMENTS: 501 (AT MOST 500)\n"}},
        {"no order flag", "", 3, {"files/input", "order flag"}},
        // Only 0 and 1 have a meaning.
        {"order flag 2", "2\n3 1 2\n", 3,
         {"*** ERROR IN files/input (the order flag of the initial elements): ORDER FLAG = 2, MUST BE 0 (NATURAL "
          "ORDER) OR 1 (AN ORDER LIST FOLLOWS)\n"}},
        {"order flag -1", "-1\n", 3, {"(the order flag of the initial elements): ORDER FLAG = -1, MUST BE 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Morvik m(c.input, c.nrelis);
        std::string out;
        EXPECT_EQ(m.run(&out), 1);
        for (const char* msg : c.messages) EXPECT_NE(out.find(msg), std::string::npos) << msg << "\n" << out;
        EXPECT_EQ(out.find("DISPLAY MESH"), std::string::npos);  // the loop is never reached
    }
}

TEST(Morvik, FullOrderListOf500) {
    std::string input = "1\n";
    // Writes 500 down to 1 with a line break after 481, 461 and so on to 1, which makes 25 records
    // of 20 numbers. The length is the largest accepted; 501 is refused in the test above.
    for (int i = 500; i >= 1; --i) input += std::to_string(i) + (i % 20 == 1 ? "\n" : " ");
    Morvik m(input, 500);
    EXPECT_EQ(m.run(), 0);
    // The descending list puts element 500 first and element 1 last, so these two entries show
    // that both ends of the array were filled from the file.
    EXPECT_EQ(narvel::cnelcon.NLIST(1), 500);
    EXPECT_EQ(narvel::cnelcon.NLIST(500), 1);
}

}  // namespace
