// Test support: the flow run's hand-driven tools on small meshes of the data base: fresh
// blocks, the element services, a gas, states set at the vertex nodes from a function of the
// node's place, a scripted terminal, and recording fakes of the displays. Tests that include
// this link bostra_usertg0 and the data base's libraries.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace test {

using FlowField = std::function<std::array<double, 4>(double x, double y)>;

inline std::vector<int> flow_actives() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= bostra::cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
    return v;
}

inline int flow_row(int NEL) {
    int R = 0;
    bostra::findno(NEL, R);
    return R;
}

inline int flow_first_son(int NEL) {
    int S = 0;
    bostra::findfs(NEL, S);
    return S;
}

// The state F at the vertex nodes of the active elements in both arrays, every other location 0.
inline void set_flow(const FlowField& F) {
    bostra::cuold.UOLD = {};
    bostra::cunew.UNEW = {};
    for (int NEL : flow_actives())
        for (int j = 1; j <= 4; ++j) {
            const int node = bostra::celem.nick(j, flow_row(NEL)) / 100;
            if (node < 1) continue;
            const int L = bostra::cnode.NADRES(node);
            const auto s = F(bostra::cnode.XNODE(1, node), bostra::cnode.XNODE(2, node));
            for (int k = 1; k <= 4; ++k)
                bostra::cuold.UOLD(L, k) = bostra::cunew.UNEW(L, k) = s[static_cast<std::size_t>(k - 1)];
        }
}

// The numbers on the line after the first KEY in OUT.
inline std::vector<double> numbers_after(const std::string& out, const std::string& key, std::size_t from = 0) {
    std::vector<double> v;
    const std::size_t at = out.find(key, from);
    if (at == std::string::npos) return v;
    const std::size_t b = at + key.size();
    std::istringstream in(out.substr(b, out.find('\n', b) - b));
    double x = 0;
    while (in >> x) v.push_back(x);
    return v;
}

struct ToolRun {
    int status = 0;
    std::string terminal;
};

struct FlowToolTest : ::testing::Test {
    std::unique_ptr<Project> project;
    std::vector<std::string> calls;
    std::function<void()> on_postldem = [] {};
    std::vector<std::vector<int>> shown_lists;  // the refinement lists handed to diserr1

    void SetUp() override {
        project = std::make_unique<Project>("case1", "");
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::reset_run_state();
        reset_sets();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::cpreso = {};
        bostra::cdec = {};
        bostra::cdec.IDEC = 1;
        bostra::cwrksp = {};
        bostra::cadaptb = {};
        bostra::cbndrun = {};
        bostra::cfreez = {};
        bostra::ctestep4w = {};
        bostra::cindrun = {};
        bostra::cpostproc = {};
        bostra::elem_services() = {};
        bostra::install_elem_services();
        fill_crrr();
        bostra::cnst();
        set_gas(0.5);
        auto& fs = bostra::flow_services();
        fs = {};
        fs.postldem = [this](rt::fmat<double>, rt::fmat<double>) {
            calls.push_back("postldem");
            on_postldem();
        };
        fs.diserr1 = [this](rt::fvec<const int>, int NUN, rt::fvec<const int> RE, int NRE) {
            calls.push_back("diserr1 " + std::to_string(NUN));
            std::vector<int> l;
            for (int i = 1; i <= NRE; ++i) l.push_back(RE(i));
            shown_lists.push_back(l);
        };
    }
    void TearDown() override {
        bostra::flow_services() = {};
        bostra::elem_services() = {};
        project.reset();
    }

    // A mesh of nx x ny linear squares (vertex nodes only) with boundary numbers SIDES.
    static BostraMesh linear(int nx, int ny, std::array<int, 4> SIDES, PointMap MAP = {}) {
        auto m = BostraMesh::rectangle(nx, ny, {.side = 0, .interior = 0}, SIDES);
        m.hand_over(MAP);
        bostra::ceqsys.NREQNS = 4;
        return m;
    }

    // Runs F with TYPED typed at the terminal (a refused answer is asked again).
    ToolRun run(const std::string& typed, const std::function<void()>& f) {
        calls.clear();
        shown_lists.clear();
        rt::TerminalRedirect term(typed);
        term.typed();
        ToolRun r;
        r.status = stop_status(f);
        rt::units().flush_all();
        r.terminal = term.output();
        return r;
    }
};

}  // namespace test
