// Test support: fresh run state of bostra's start-up, menu table, problem menus, mesh data
// base and mesh generator.
#pragma once

#include "bostra/commons/cbcons.hpp"
#include "bostra/commons/cbound.hpp"
#include "bostra/commons/celem0.hpp"
#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/cestdefs.hpp"
#include "bostra/commons/config_blocks.hpp"
#include "bostra/commons/cprofi.hpp"
#include "bostra/commons/csetf.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/flowcoef_blocks.hpp"
#include "bostra/commons/generator_blocks.hpp"
#include "bostra/commons/iwindo.hpp"
#include "bostra/commons/laser_blocks.hpp"
#include "bostra/commons/plot_blocks.hpp"
#include "bostra/commons/pltools_blocks.hpp"
#include "bostra/commons/window_blocks.hpp"

namespace test {

// Puts the listed global blocks back to their default values, so that a test does not see what an
// earlier one in the same program left behind. Each block is assigned in place, so references to
// the block itself stay valid and see the fresh contents. A block missing from this list keeps its
// old state across tests, so a new one that tests rely on has to be added here.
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
    bostra::iscaler = {};
    bostra::iscale = {};
    bostra::cscale = {};
    bostra::clmap = {};
    bostra::viewport = {};
    bostra::xgmovs = {};
    bostra::redraw = {};
    bostra::cxwind = {};
    bostra::lscale = {};
    bostra::wplotinf = {};
    bostra::credraw = {};
    bostra::cstart1 = {};
    bostra::clsrbuf = {};
    bostra::ciascii = {};
    bostra::clegend = {};
    bostra::cgraph = {};
    bostra::cdefor = {};
    bostra::cdefor2 = {};
    bostra::iwindo = {};
    bostra::mstack = {};
    bostra::cmenu2 = {};
    // The mesh blocks refer to each other by number: celem names nodes, cnode points to locations
    // in cnu, and cpoint heads the free lists. Clearing one without the others would leave numbers
    // that lead to stale or empty entries.
    bostra::cdata = {};
    bostra::cpoint = {};
    bostra::celem = {};
    bostra::ctree = {};
    bostra::cneig = {};
    bostra::celem0 = {};
    bostra::cnode = {};
    bostra::cnu = {};
    bostra::cuold = {};
    bostra::cunew = {};
    bostra::cuold2 = {};
    bostra::icolu = {};
    bostra::csetf = {};
    bostra::cprofi = {};
    bostra::ccon2 = {};
    bostra::elemij = {};
    bostra::cnodet = {};
    bostra::ccon = {};
    bostra::cregio = {};
    bostra::cgeomtyp = {};
    bostra::celsize4 = {};
    bostra::cartvlab = {};
}

}  // namespace test
