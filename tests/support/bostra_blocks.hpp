// Test support: fresh run state of bostra's start-up, menu table and problem menus.
#pragma once

#include "bostra/commons/cbcons.hpp"
#include "bostra/commons/cbound.hpp"
#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/cestdefs.hpp"
#include "bostra/commons/config_blocks.hpp"
#include "bostra/commons/iwindo.hpp"
#include "bostra/commons/plot_blocks.hpp"
#include "bostra/commons/window_blocks.hpp"

namespace test {

inline void reset_bostra_blocks() {
    bostra::cmode = {};
    bostra::machine = {};
    bostra::display = {};
    bostra::custo = {};
    bostra::cmenu = {};
    bostra::ceqsys = {};
    bostra::csymet = {};
    bostra::cbound = {};
    bostra::cbcons = {};
    bostra::cbcons1 = {};
    bostra::cestdefs = {};
    bostra::wsize = {};
    bostra::cxmin = {};
    bostra::claser = {};
    bostra::iwindo = {};
}

}  // namespace test
