// The flow problem of the flow-step benchmarks: fresh data base and flow blocks (order-1
// step weights, inviscid or viscous, the chosen artificial viscosity), and a free stream with a
// smooth bump at the vertices of both solution arrays.
#pragma once

#include <cmath>
#include <vector>

#include "bostra/commons/bound_blocks.hpp"
#include "bostra/commons/cbound.hpp"
#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/flow_blocks.hpp"
#include "bostra/commons/flowcoef_blocks.hpp"
#include "bostra/commons/step_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "support/flow_state.hpp"

namespace bench {

// A fresh data base and the flow problem's blocks.
inline void flow_reset(double REYNOLD, int IVISCFL) {
    bostra::cdata = {};
    bostra::cpoint = {};
    bostra::celem = {};
    bostra::ctree = {};
    bostra::cneig = {};
    bostra::cnode = {};
    bostra::cnu = {};
    bostra::cbound = {};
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

// Free stream with a smooth bump, at the vertices (higher coefficients 0) of both arrays.
inline void flow_set_state() {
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
            const double x = bostra::cnode.XNODE(1, node), y = bostra::cnode.XNODE(2, node);
            const double b = 0.2 * std::exp(-8 * ((x - 0.4) * (x - 0.4) + (y - 0.5) * (y - 0.5)));
            const auto U = test::conservative(1 + b, 1 - b, 0.5 * b, p0 * (1 + b));
            const int L = bostra::cnode.NADRES(node);
            for (int k = 1; k <= 4; ++k) bostra::cuold.UOLD(L, k) = bostra::cunew.UNEW(L, k) = U[static_cast<std::size_t>(k - 1)];
        }
    }
}

}  // namespace bench
