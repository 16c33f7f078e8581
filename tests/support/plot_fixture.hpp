// Test support: the fixture of bostra's plots on small meshes without a display. Each test
// gets a fresh project folder with print/, fresh blocks, the element sets, a colour display of
// drawing size 750, the plot layer's recording on, a user name for the title stamp, and a
// terminal holding four "go" lines for the help halts. Links test_bostra_element.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"

namespace test {

// The recorded calls of the plot layer's routine NAME.
inline std::vector<bostra::PlotCall> plot_calls(const std::string& name) {
    std::vector<bostra::PlotCall> out;
    for (const auto& c : bostra::cplotrec.calls)
        if (c.name == name) out.push_back(c);
    return out;
}

class BostraPlots : public ::testing::Test {
protected:
    std::unique_ptr<Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;

    void SetUp() override {
        bostra::reset_run_state();
        project = std::make_unique<Project>("case1", "");
        std::filesystem::create_directories("print");
        bostra::csets();
        bostra::cident = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::wsize.WSIZE = 750;
        bostra::machine.MACHINE = 1;
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
        bostra::cunew = {};
        fill_crrr();
        setenv("UNAME", "tester", 1);
        term = std::make_unique<rt::TerminalRedirect>(go_lines(4));
    }
    void TearDown() override {
        term.reset();
        bostra::cplotrec = {};
        project.reset();
        bostra::reset_run_state();
        unsetenv("UNAME");
    }
};

}  // namespace test
