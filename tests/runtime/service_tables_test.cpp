// Every service table of the tree, and the program profile: an entry nobody installed ends
// the run with a message naming it and status 1.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>

#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/generator_blocks.hpp"
#include "bostra/independ/plot.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/readers.hpp"
#include "ffld/services.hpp"
#include "gutil/dbg.hpp"
#include "runtime/profile.hpp"
#include "runtime/service.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

// Calls ENTRY with default arguments (zeros, null pointers, empty texts).
template <class R, class... A>
void call(const rt::Service<R(A...)>& entry) {
    std::tuple<std::remove_cvref_t<A>...> args{};
    std::apply([&entry](auto&... a) { (void)entry(a...); }, args);
}

// Empties TABLE, calls each of its entries and checks the stop; the table comes back after.
template <class Table>
void check_table(Table& table) {
    const Table installed = table;
    table = Table{};
    int entries = 0;
    table.each([&entries](auto& entry) {
        ++entries;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&entry] { call(entry); }), 1) << entry.name();
        EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: " + std::string(entry.name()) + "\n");
    });
    EXPECT_GT(entries, 0);
    table = installed;
}

TEST(ServiceTables, AnEntryNobodyInstalledEndsTheRunNamingItself) {
    check_table(ffld::window_services());
    check_table(ffld::eval_services());
    check_table(gutil::dbg_services());
    check_table(evalexp::problem_services());
    check_table(bostra::dbase_services());
    check_table(bostra::menu_window_services());
    check_table(bostra::generator_services());
}

TEST(ServiceTables, AnInstalledEntryIsCalled) {
    ffld::window_services().menu_mode = [] { return true; };
    EXPECT_TRUE(ffld::window_services().menu_mode());
    EXPECT_TRUE(ffld::window_services().menu_mode.installed());
    ffld::window_services().menu_mode.uninstall();
    EXPECT_FALSE(ffld::window_services().menu_mode.installed());
}

TEST(ProgramProfile, ReadingItBeforeOneWasInstalledEndsTheRun) {
    const rt::Cprofile installed = rt::cprofile;
    rt::cprofile = {};
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { (void)rt::profile(); }), 1);
        EXPECT_EQ(term.output(), " *** NO PROGRAM PROFILE INSTALLED\n");
    }
    // A profile without a card reader: the readers stop, naming the entry.
    rt::install_profile(rt::Profile{});
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { (void)ffld::read_answer_card(0); }), 1);
        EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: rt::profile().answers.read_card\n");
    }
    rt::cprofile = installed;
}

}  // namespace
