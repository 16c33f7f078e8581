// Fixture of the menu window's tests: fresh blocks of the command input, the menu window and
// the plot layer, the menu table as the start-up builds it, and the plot layer's recording,
// through which a test reads what a routine asked the plot layer to draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/window/menu_table.hpp"
#include "bostra/display/window/window.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace test {

// Every block the menu window, the plot layer and the picking read, fresh; the window
// services installed as the program installs them.
inline void reset_window_blocks() {
    reset_ffld_blocks();
    bostra::reset_run_state();
    bostra::cident = {};
    bostra::cplotrec = {};
    bostra::ccon = {};
    bostra::generator_services() = {};
    bostra::menu_window_services() = {};
    bostra::install_window_services();
}

// The menu table of a run without customised problems: menus 1 to 65, NMENU 65.
inline void build_menu_table() {
    rt::TerminalRedirect quiet;
    bostra::blkmen();
    bostra::cusmen();
}

// The calls the plot layer recorded.
inline const std::vector<bostra::PlotCall>& recorded() { return bostra::cplotrec.calls; }

inline void start_recording() {
    bostra::cplotrec = {};
    bostra::cplotrec.on = true;
}

// The recorded calls of routine NAME.
inline std::vector<bostra::PlotCall> calls_of(std::string_view name) {
    std::vector<bostra::PlotCall> out;
    for (const auto& c : recorded())
        if (c.name == name) out.push_back(c);
    return out;
}

// The texts drawn with mtext, in order.
inline std::vector<std::string> texts_drawn() {
    std::vector<std::string> out;
    for (const auto& c : calls_of("mtext")) out.push_back(c.text);
    return out;
}

// The rows of column 2 (x from 115) that got a button, from the top, with their texts: the
// row of a button is (86 - y1) / 3, and its text is the mtext that follows it.
struct Button {
    int column = 0;
    int row = 0;
    int colour = 0;
    int raised = 0;
    std::string text;
    bool operator==(const Button&) const = default;
};
inline std::vector<Button> buttons() {
    std::vector<Button> out;
    const auto& c = recorded();
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].name != "ddrbut") continue;
        Button b;
        b.column = c[k].args[0] >= 115 ? 2 : 1;
        b.row = (86 - static_cast<int>(c[k].args[1])) / 3;
        b.colour = static_cast<int>(c[k].args[4]);
        b.raised = static_cast<int>(c[k].args[5]);
        for (std::size_t j = k + 1; j < c.size() && c[j].name != "ddrbut"; ++j)
            if (c[j].name == "mtext") {
                b.text = c[j].text;
                break;
            }
        out.push_back(b);
    }
    return out;
}

}  // namespace test
