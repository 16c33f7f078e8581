// The stand-alone driver of the refinement menu: the window it asks for, the piece lists it
// creates for the menu and releases after it, and its refusals.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "narvel/graphics/picture3d.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

// The sizes of the six lists: IGTRCU, IGTRNO, IGTR, IGSTR, RGTRZ, RGTR.
using Sizes = std::array<long, 6>;
Sizes sizes() {
    const auto& g = narvel::graphmod;
    return {g.IGTRCU.size(), g.IGTRNO.size(), g.IGTR.size(), g.IGSTR.size(), g.RGTRZ.size(), g.RGTR.size()};
}
constexpr Sizes kNone = {0, 0, 0, 0, 0, 0};

class MeshCall : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::mesh_call_hooks = {};
        narvel::free_graphmod();
        test::write_file("T4014", "");  // the raster in place of the X window
    }
    void TearDown() override {
        narvel::mesh_call_hooks = {};
        narvel::free_graphmod();
    }
    // Runs mesh_call with ANSWERS at the terminal (TYPED: by a user); its stop status (-1: it
    // returned).
    int run(const std::string& answers, bool typed = false) {
        rt::TerminalRedirect term(answers);
        term.typed(typed);
        const int status = test::stop_status([] { narvel::mesh_call(); });
        out = term.output();
        return status;
    }
    test::NarvelDir dir{"END\n"};
    std::string out;
};

TEST_F(MeshCall, PreparesTheListsRunsTheMenuAndReleasesThem) {
    Sizes during = kNone;
    narvel::mesh_call_hooks.before_menu = [&] { during = sizes(); };
    EXPECT_EQ(run("1\n"), -1) << out;
    EXPECT_EQ(during, (Sizes{50000, 50000, 50000, 200000, 50000, 600000}));
    EXPECT_EQ(sizes(), kNone);
    // Kind 1 of the prompt is black and white: a window opens (the hardware palette would open
    // none, and ask for no click).
    EXPECT_TRUE(test::in_order(out, {"PLEASE SELECT KIND OF WINDOW FOR GRAPHICS",
                                     "1-B&W, 2-Gray16, 3-Gray256, 4-Color16, 5-Color256",
                                     "PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS",
                                     "****** I N   R O U T I N E   M E S H ******", " END", "LEAVING MESH..."}))
        << out;
}

TEST_F(MeshCall, AListThatCannotBeCreatedStopsBeforeTheMenu) {
    for (int which = 1; which <= 6; ++which) {
        SCOPED_TRACE(which);
        narvel::mesh_call_hooks.fail_allocation = which;
        bool menu = false;
        narvel::mesh_call_hooks.before_menu = [&] { menu = true; };
        EXPECT_EQ(run("3\n"), 1) << out;
        EXPECT_FALSE(menu);
        std::array<int, 6> status{};
        status[static_cast<std::size_t>(which - 1)] = 1;
        const std::string line = rt::fmt::free("sth NOT allocated i1-6 = ", status[0], status[1], status[2], status[3],
                                               status[4], status[5]);
        EXPECT_TRUE(test::in_order(out, {"GRAPH:", line})) << out;
        EXPECT_FALSE(test::has(out, "I N   R O U T I N E   M E S H")) << out;
        EXPECT_EQ(sizes(), kNone);
    }
}

// A kind outside the prompt's, or a line holding more than the kind: from a script the run ends
// there; typed, the kind is asked again.
TEST_F(MeshCall, RefusesAKindOutsideThePrompt) {
    for (const char* answer : {"0\n", "6\n", "-2\n", "3 4\n"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(run(answer), 1) << out;
        EXPECT_TRUE(test::has(out, answer[1] == ' ' ? "the line holds more than the answer needs: '4'\n"
                                                    : " REFUSED, MUST BE FROM 1 TO 5\n"))
            << out;
        EXPECT_TRUE(out.ends_with(" LINE 1 OF THE TERMINAL INPUT: " + std::string(answer) +
                                  " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"))
            << out;
        EXPECT_FALSE(test::has(out, "I N   R O U T I N E   M E S H")) << out;
        EXPECT_EQ(sizes(), kNone);
        test::write_file("files/debug", "END\n");  // the menu's card
        narvel::initffld();
        EXPECT_EQ(run(std::string(answer) + "1\n", true), -1) << out;
        EXPECT_TRUE(test::in_order(out, {" LINE 1 OF THE TERMINAL INPUT: ", " ANSWER AGAIN\n", "I N   R O U T I N E   M E S H"}))
            << out;
    }
}

TEST_F(MeshCall, ARunThatStopsInTheMenuLeavesNoLists) {
    // REF-LIST reads its count from the terminal, which has nothing more to give.
    test::write_file("files/debug", "REF-LIST\n");
    narvel::initffld();
    EXPECT_EQ(run("5\n"), 1) << out;
    EXPECT_TRUE(test::has(out, "SET NR ELEMENTS AND THEIR LIST")) << out;
    EXPECT_EQ(sizes(), kNone);
}

}  // namespace
