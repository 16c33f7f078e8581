// The element library's entries while the library is not built: each ends the run, naming
// itself.
#include <gtest/gtest.h>

#include <string>

#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/profile.hpp"
#include "bostra/elem/elem.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

// Installs the services, then calls both entries through the service table and checks the stop
// status and the terminal text of each.
TEST(ElemServices, EntriesEndTheRunUntilTheLibraryIsBuilt) {
    bostra::install_profile();
    // Cleared first, so that the entries called below come from the install alone.
    bostra::elem_services() = {};
    bostra::install_elem_services();
    rt::Arr1<int, 9> IDG;
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr2<double, 4, 4> XK;
    rt::Arr1<double, 4> RH;
    auto& s = bostra::elem_services();
    for (auto* entry : {&s.melem, &s.bcelem}) {
        const std::string name = entry == &s.melem ? "MELEM" : "BCELEM";
        // A new redirect per entry, so that each output holds one message.
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { (*entry)(1, IDG, 4, std::as_const(XNOD).view(), 4, XK.view(), RH); }), 1);
        EXPECT_EQ(term.output(), " " + name + ": THE ELEMENT LIBRARY IS NOT BUILT YET\n");
    }
    // The table outlives the test; later ones must not find these entries.
    bostra::elem_services() = {};
}

}  // namespace
