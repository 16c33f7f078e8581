// The element library's entries: installed at start-up, they reach the problem only through
// the coefficient hooks, and an element integral without them ends the run naming the hook.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

TEST(ElemServices, IntegralsWithoutTheProblemsHooksEndTheRunNamingThem) {
    bostra::install_profile();
    test::start_element_tables();
    bostra::elem_services() = {};
    bostra::coeff_services() = {};
    bostra::install_elem_services();
    // Every entry but the flow's derived quantities, which the flow solver installs.
    bostra::elem_services().each([](auto& entry) {
        EXPECT_EQ(entry.installed(), &entry != static_cast<void*>(&bostra::elem_services().userfn)) << entry.name();
    });
    bostra::ceqsys.NREQNS = 1;
    rt::Arr1<int, 9> IDG;
    IDG.fill(1);
    const test::Nodes XNOD = test::rectangle_nodes(0, 0, 1, 1);
    rt::Arr2<double, 4, 4> XK;
    rt::Arr1<double, 4> RH;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { bostra::elem_services().melem(1, IDG, 4, XNOD.view(), 4, XK.view(), RH); }), 1);
    EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: bostra::coeff_services().mcoeff\n");
    bostra::elem_services() = {};
    bostra::ceqsys = {};
}

}  // namespace
