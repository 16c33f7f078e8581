// The end of a flow run: the judgement of what the run leaves (the state in memory and the dumps
// it wrote, as the flow driver notes them) and the breakdown's line naming the dump of the last
// sound state, which reads the same records. States on a 2 x 1 mesh, clean or with one vertex
// at a negative pressure; the records are made through the routines the driver calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg1/flow_end.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/text_search.hpp"

namespace flow_end_test {

using bostra::FlowSource;

struct FlowEnd : ::testing::Test {
    test::BostraMesh mesh = test::BostraMesh::rectangle(2, 1);
    int bad_node = 0;

    void SetUp() override {
        bostra::reset_run_state();
        mesh.hand_over();
        bostra::cmat1 = {};
        bostra::cmat1.W(2) = 0.4;
        bad_node = mesh.vertex_node(1, 1);
        clean();
    }
    void TearDown() override { bostra::reset_run_state(); }

    // Every location at density 1, velocity (1, 0), pressure 0.4 x (2.5 - 0.5) = 0.8.
    static void clean() {
        for (int L = 1; L <= bostra::kMaxDofs; ++L) {
            bostra::cunew.UNEW(L, 1) = 1;
            bostra::cunew.UNEW(L, 2) = 1;
            bostra::cunew.UNEW(L, 3) = 0;
            bostra::cunew.UNEW(L, 4) = 2.5;
        }
    }
    // The vertex (1, 1) at pressure 0.4 x (0.1 - 0.5) = -0.16.
    void negative() const { bostra::cunew.UNEW(bostra::cnode.NADRES(bad_node), 4) = 0.1; }

    // A step that leaves the state in hand (CLIPS pressures raised in it) and its dump NAME, as
    // the driver notes them.
    static void step(const char* NAME, long CLIPS = 0) {
        bostra::flow_end_step(bostra::cunew.UNEW.view(), CLIPS, 1.0);
        bostra::flow_end_dump(NAME);
    }
};

// The judgement of a run by what it did: sound or not, and the line it writes (empty: none).
TEST_F(FlowEnd, TheJudgementFailsARunWhoseStateOrWrittenDumpHoldsANegativeState) {
    struct Case {
        const char* what;
        std::function<void(FlowEnd&)> run;
        bool sound;
        std::string said;
    };
    const Case cases[] = {
        {"two clean steps", [](FlowEnd&) { step("TAPE2"), step("TAPE1"); }, true, ""},
        {"a written dump negative, the state in memory clean",
         [](FlowEnd& f) {
             f.negative();
             step("TAPE2");
             clean();
             step("TAPE1");
         },
         false, " ** TAPE2, WRITTEN BY THIS RUN, HOLDS A NEGATIVE PRESSURE OR DENSITY AT 1 NODE; THE WORST, PRESSURE = "},
        {"the state the run made and ends on negative",
         [](FlowEnd& f) {
             step("TAPE2");
             f.negative();
             step("TAPE1");
         },
         false, " ** THE RUN ENDS WITH 1 NODE HOLDING A NEGATIVE PRESSURE OR DENSITY; "},
        {"a negative state read and copied by a conversion",
         [](FlowEnd& f) {
             f.negative();
             bostra::flow_end_state(bostra::cunew.UNEW.view(), FlowSource::read, "TAPE1");
             bostra::flow_end_dump("TAPE2", true);
         },
         true, " ** TAPE1, READ BY THIS RUN AND COPIED INTO TAPE2, HOLDS A NEGATIVE PRESSURE OR DENSITY AT 1 NODE; "},
        {"the last step clipped", [](FlowEnd&) { step("TAPE2"), step("TAPE1", 3); }, false,
         ", THE STEP THAT MADE THE STATE THE RUN ENDS ON: THAT STATE IS NO RESULT **"},
        {"a step before the last clipped", [](FlowEnd&) { step("TAPE2", 3), step("TAPE1"); }, true,
         " ** 1 OF THE 2 STEPS OF THIS RUN MET A NEGATIVE PRESSURE, WHICH CONVERT RAISED TO 1.0E-30; THE LAST OF THEM IS STEP 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::cflowend = {};
        clean();
        bostra::flow_end_begin();
        c.run(*this);
        rt::TerminalRedirect term;
        EXPECT_EQ(bostra::flow_end_judge(), c.sound);
        if (c.said.empty()) {
            EXPECT_EQ(term.output(), "");
        } else {
            EXPECT_TRUE(test::has(term.output(), c.said)) << term.output();
        }
        // Asked again, it answers as before and writes nothing.
        term.clear_output();
        EXPECT_EQ(bostra::flow_end_judge(), c.sound);
        EXPECT_EQ(term.output(), "");
    }
}

// The breakdown's line: of the dumps written since the EXECUTE began, the latest whose state
// holds no negative pressure or density, or none.
TEST_F(FlowEnd, TheBreakdownNamesTheLatestDumpWithoutANegativeState) {
    struct Case {
        const char* what;
        std::function<void(FlowEnd&)> run;  // after the EXECUTE's start
        std::string line;
    };
    const Case cases[] = {
        {"no step", [](FlowEnd&) {}, " ** NO DUMP OF THIS RUN HAS BEEN WRITTEN **"},
        {"one clean step", [](FlowEnd&) { step("TAPE2"); }, " ** TAPE2 HOLDS THE LAST SOUND STATE **"},
        {"two clean steps", [](FlowEnd&) { step("TAPE2"), step("TAPE1"); }, " ** TAPE1 HOLDS THE LAST SOUND STATE **"},
        {"one negative step",
         [](FlowEnd& f) {
             f.negative();
             step("TAPE2");
         },
         " ** NO DUMP OF THIS RUN HOLDS A SOUND STATE **"},
        {"a clean step, then a negative one",
         [](FlowEnd& f) {
             step("TAPE2");
             f.negative();
             step("TAPE1");
         },
         " ** TAPE2 HOLDS THE LAST SOUND STATE **"},
        {"a negative step, then a clean one",
         [](FlowEnd& f) {
             f.negative();
             step("TAPE2");
             clean();
             step("TAPE1");
         },
         " ** TAPE1 HOLDS THE LAST SOUND STATE **"},
        {"clean, clean, then negative: the clean TAPE2 overwritten",
         [](FlowEnd& f) {
             step("TAPE2");
             step("TAPE1");
             f.negative();
             step("TAPE2");
         },
         " ** TAPE1 HOLDS THE LAST SOUND STATE **"},
        {"clean, negative, negative",
         [](FlowEnd& f) {
             step("TAPE2");
             f.negative();
             step("TAPE1");
             step("TAPE2");
         },
         " ** NO DUMP OF THIS RUN HOLDS A SOUND STATE **"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::cflowend = {};
        clean();
        // An earlier EXECUTE of the program run wrote a clean TAPE1: not this one's.
        bostra::flow_end_begin();
        step("TAPE1");
        const int since = bostra::cflowend.WRITES;
        bostra::flow_end_begin();
        c.run(*this);
        EXPECT_EQ(bostra::flow_end_kept(since), c.line);
    }
}

}  // namespace flow_end_test
