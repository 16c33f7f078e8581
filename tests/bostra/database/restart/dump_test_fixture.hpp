// The fixture of the tests of SAVE, RECOVER and the flow dumps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "dump_fixture.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace test {

// A test of SAVE, RECOVER or the flow dumps: a fresh project "case1", the terminal captured,
// every block reset, room for four equations.
struct DumpTest : ::testing::Test {
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;
    void SetUp() override {
        project = std::make_unique<test::Project>("case1");
        term = std::make_unique<rt::TerminalRedirect>();
        bostra::reset_run_state();
        reset_dump_blocks();
        bostra::ceqsys.MAXNREQNS = 4;
    }
    void TearDown() override {
        term.reset();
        project.reset();
    }
    // What the terminal got since the last call.
    std::string said() {
        const std::string s = term->output();
        term->clear_output();
        return s;
    }
};

}  // namespace test
