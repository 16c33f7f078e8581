// narvel's service tables: every entry a routine reaches without an installed owner ends the
// run with a message naming the entry and status 1; installed entries are called.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "narvel/shapes/elmap.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zreal = std::complex<double>;

// The lambdas keep a reference to calls, so the vector must outlive the installation; both tests
// clear the tables with uninstall_all before their vector goes out of scope.
void install_all(std::vector<std::string>& calls) {
    auto& c = narvel::constraint_services();
    c.setcnstr = [&calls] { calls.push_back("setcnstr"); };
    c.setcnstrt = [&calls] { calls.push_back("setcnstrt"); };
    c.setcnstrq = [&calls] { calls.push_back("setcnstrq"); };
    c.nodcor = [&calls](int, rt::fmat<double>) { calls.push_back("nodcor"); };
    narvel::maxwell_services().exactem = [&calls](const std::array<double, 3>&, const std::array<double, 2>&, zreal&,
                                                  zreal&, zreal&, zreal&) { calls.push_back("exactem"); };
}

void uninstall_all() {
    narvel::constraint_services() = {};
    narvel::maxwell_services() = {};
}

struct Entry {
    std::string name;
    std::function<void()> uninstall;  // removes this entry only
    std::function<void()> reach;      // a routine that reaches it
    std::string message;              // what the run says before it stops
};

std::string missing(std::string_view entry) { return " *** SERVICE NOT INSTALLED: " + std::string(entry) + "\n"; }

std::vector<Entry> entries() {
    // The lambdas below refer to the table c is bound to, not to a local copy, so they still act
    // on it after this function has returned.
    auto& c = narvel::constraint_services();
    // const_ calls the three entries in the order setcnstr, setcnstrt, setcnstrq, so one routine
    // serves three rows: with the other two installed, the run gets as far as the one removed.
    auto reach_const = [] { narvel::const_(); };
    return {
        {"setcnstr", [&c] { c.setcnstr.uninstall(); }, reach_const, missing(c.setcnstr.name())},
        {"setcnstrt", [&c] { c.setcnstrt.uninstall(); }, reach_const, missing(c.setcnstrt.name())},
        {"setcnstrq", [&c] { c.setcnstrq.uninstall(); }, reach_const, missing(c.setcnstrq.name())},
        {"nodcor", [&c] { c.nodcor.uninstall(); },
         [] {
             std::array<double, 2> xi{};
             narvel::invmap(1, {0.5, 0.5, 0.0}, xi);
         },
         missing(c.nodcor.name())},
        {"exactem", [] { narvel::maxwell_services().exactem.uninstall(); },
         [] {
             zreal a, b, c3, c4;
             narvel::exactem({0.0, 0.0, 0.0}, {1.0, 0.0}, a, b, c3, c4);
         },
         missing(narvel::maxwell_services().exactem.name())},
    };
}

TEST(NarvelServices, AnEntryNobodyInstalledStopsTheRunNamingIt) {
    narvel::install_profile();
    for (const Entry& e : entries()) {
        std::vector<std::string> calls;
        install_all(calls);
        // With every other entry installed, the stop can be put down to this one alone.
        e.uninstall();
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(e.reach), 1) << e.name;
        // Exact equality also shows that nothing else was printed before the stop.
        EXPECT_EQ(term.output(), e.message) << e.name;
        // The expected message is built from the entry's own name(), so a wrong name() would pass
        // the check above; comparing with the separately written e.name catches it.
        EXPECT_NE(term.output().find(e.name), std::string::npos) << e.name;
        uninstall_all();
    }
}

TEST(NarvelServices, InstalledEntriesAreCalled) {
    narvel::install_profile();
    std::vector<std::string> calls;
    install_all(calls);
    rt::TerminalRedirect term;
    narvel::const_();
    zreal a, b, c3, c4;
    narvel::exactem({0.0, 0.0, 0.0}, {1.0, 0.0}, a, b, c3, c4);
    uninstall_all();
    // The first three come from const_ in its calling order. nodcor is missing because neither
    // const_ nor exactem asks for element geometry.
    EXPECT_EQ(calls, (std::vector<std::string>{"setcnstr", "setcnstrt", "setcnstrq", "exactem"}));
}

}  // namespace
