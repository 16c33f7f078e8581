// The flow problem of bostra's benchmarks: the start-up tables and services, the flow blocks of
// a free stream at Mach 0.5, and a smooth state away from it on the mesh of the data base.
#pragma once

#include <cmath>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/units.hpp"
#include "support/flow_state.hpp"

namespace bench {

// The profile, the element library's tables (their banner discarded) and the services of the
// data base, the constrained element and the element library.
inline void flow_start() {
    bostra::install_profile();
    {
        rt::TerminalRedirect quiet;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }
    bostra::install_dbase_services();
    bostra::install_constrained_services();
    bostra::install_elem_services();
}

// An empty data base.
inline void empty_dbase() {
    bostra::cdata = {};
    bostra::cpoint = {};
    bostra::celem = {};
    bostra::ctree = {};
    bostra::cneig = {};
    bostra::cnode = {};
    bostra::cnu = {};
    bostra::cbound = {};
}

// The flow blocks: Reynolds number REYNOLD, artificial viscosity model IVISCFL, DT 0.01, the
// flow step's coefficients and four equations.
inline void flow_blocks(double REYNOLD, int IVISCFL) {
    test::set_gas(0.5, REYNOLD);
    bostra::ctime_ = {};
    bostra::ctime_.DT = 0.01;
    bostra::ctime2 = {0, 0.5, 0.5, 0, 0};
    bostra::ctgal2 = {0.5, 0, 0};
    bostra::csupg = {};
    bostra::csupgr = {};
    bostra::cartvis = {IVISCFL};
    bostra::cartvisr = {1.0};
    bostra::ctip = {};
    bostra::cshockr = {};
    bostra::cpenal = {1.0e-4, 0};
    bostra::control = {1};
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
}

// Free stream with a smooth bump about (0.4, 0.5) of the coordinates divided by SCALE, at the
// vertices of both arrays (every other location 0); UNEW is the state times
// 1 + PERTURB sin(7 x + 3 y).
inline void flow_state(double SCALE = 1, double PERTURB = 0) {
    const double p0 = 1 / (test::kGamma * 0.25);
    std::vector<char> seen(bostra::kMaxNodes + 1, 0);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) bostra::cuold.UOLD(L, k) = bostra::cunew.UNEW(L, k) = 0;
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        int row = 0;
        bostra::findno(NEL, row);
        for (int j = 1; j <= 4; ++j) {
            const int node = bostra::celem.nick(j, row) / 100;
            if (node < 1 || seen[static_cast<std::size_t>(node)]) continue;
            seen[static_cast<std::size_t>(node)] = 1;
            const double x = bostra::cnode.XNODE(1, node) / SCALE, y = bostra::cnode.XNODE(2, node) / SCALE;
            const double b = 0.2 * std::exp(-8 * ((x - 0.4) * (x - 0.4) + (y - 0.5) * (y - 0.5)));
            const auto U = test::conservative(1 + b, 1 - b, 0.5 * b, p0 * (1 + b));
            const int L = bostra::cnode.NADRES(node);
            const double f = 1 + PERTURB * std::sin(7 * x + 3 * y);
            for (int k = 1; k <= 4; ++k) {
                bostra::cuold.UOLD(L, k) = U[static_cast<std::size_t>(k - 1)];
                bostra::cunew.UNEW(L, k) = U[static_cast<std::size_t>(k - 1)] * f;
            }
        }
    }
}

}  // namespace bench
