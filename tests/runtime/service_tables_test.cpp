// Every service table of the tree, and the program profile: an entry nobody installed ends
// the run with a message naming it and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/display/independ/plot.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/readers.hpp"
#include "ffld/services.hpp"
#include "gutil/dbg.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "runtime/kernel.hpp"
#include "runtime/profile.hpp"
#include "runtime/service.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

// Calls ENTRY with default arguments (zeros, null pointers, empty texts).
template <class R, class... A>
void call(const rt::Service<R(A...)>& entry) {
    // The reference and const qualifiers are stripped so that the tuple owns real objects:
    // parameters (int&, const std::string&) give a tuple of int and std::string, and the empty
    // braces zero the int. std::apply then passes the tuple's elements as lvalues, so an entry
    // taking a non-const reference can bind to them.
    std::tuple<std::remove_cvref_t<A>...> args{};
    std::apply([&entry](auto&... a) { (void)entry(a...); }, args);
}

// Empties TABLE, calls each of its entries and checks the stop; the table comes back after.
template <class Table>
void check_table(Table& table) {
    // The copy must be taken before the table is emptied. The checks below are EXPECTs, which do
    // not return on failure, so the restoring line at the end is still reached.
    const Table installed = table;
    table = Table{};
    int entries = 0;
    // The lambda is generic because the entries of a table have different signatures, hence
    // different types.
    table.each([&entries](auto& entry) {
        ++entries;
        // A new redirect for each entry keeps the messages apart, so the comparison below sees the
        // text of this one call.
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&entry] { call(entry); }), 1) << entry.name();
        EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: " + std::string(entry.name()) + "\n");
    });
    // Without this a table whose each() visits nothing would pass with no entry checked.
    EXPECT_GT(entries, 0);
    table = installed;
}

// Every table of the tree by its accessor's name.
struct Table {
    // Must be spelled as the function's bare name, without its namespace: the coverage test
    // compares it with the names found in the sources.
    std::string accessor;
    std::function<void()> check;
};

// Built on the first call and shared by both tests that walk it. The tables have different types,
// so each sits behind a lambda that fits one std::function type.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = {
        {"window_services", [] { check_table(ffld::window_services()); }},
        {"eval_services", [] { check_table(ffld::eval_services()); }},
        {"dbg_services", [] { check_table(gutil::dbg_services()); }},
        {"problem_services", [] { check_table(evalexp::problem_services()); }},
        {"dbase_services", [] { check_table(bostra::dbase_services()); }},
        {"elem_services", [] { check_table(bostra::elem_services()); }},
        {"coeff_services", [] { check_table(bostra::coeff_services()); }},
        {"flow_services", [] { check_table(bostra::flow_services()); }},
        {"estimator_plot_services", [] { check_table(bostra::estimator_plot_services()); }},
        {"menu_window_services", [] { check_table(bostra::menu_window_services()); }},
        {"generator_services", [] { check_table(bostra::generator_services()); }},
        {"plot_services", [] { check_table(bostra::plot_services()); }},
        {"post_services", [] { check_table(bostra::post_services()); }},
        {"constraint_services", [] { check_table(narvel::constraint_services()); }},
        {"maxwell_services", [] { check_table(narvel::maxwell_services()); }},
        {"refinement_services", [] { check_table(narvel::refinement_services()); }},
        {"infinite_services", [] { check_table(narvel::infinite_services()); }},
        {"display_services", [] { check_table(narvel::display_services()); }},
        {"kernel_services", [] { check_table(rt::kernel_services()); }},
    };
    return all;
}

TEST(ServiceTables, AnEntryNobodyInstalledEndsTheRunNamingItself) {
    for (const Table& t : tables()) {
        // Adds the accessor to failure messages, since an entry's name alone need not tell which
        // table was being checked.
        SCOPED_TRACE(t.accessor);
        t.check();
    }
}

// A table added to the tree and forgotten here would go unchecked: the accessors defined in
// src/ are exactly the ones above.
TEST(ServiceTables, TheTestCoversEveryTableOfTheTree) {
    // Matches a definition such as "Services& ffld::window_services() {" and captures
    // window_services. The opening brace is required, so a mere declaration ending in a semicolon
    // does not count.
    const std::regex accessor(R"(Services&\s+(?:\w+::)?([a-z_]+_services)\(\)\s*\{)");
    std::set<std::string> defined;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(FE2D_SOURCE_DIR) / "src")) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp")) continue;
        std::ifstream in(e.path());
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The matches point into text, which therefore has to outlive the loop. Group 1 is the
        // bare name, and the set folds repeated finds into one.
        for (std::sregex_iterator m(text.begin(), text.end(), accessor), end; m != end; ++m) defined.insert((*m)[1]);
    }
    std::set<std::string> checked;
    for (const Table& t : tables()) checked.insert(t.accessor);
    // Equality works both ways: it fails for an accessor that is defined but not listed, and for a
    // listed one that is no longer defined.
    EXPECT_EQ(defined, checked);
}

TEST(ServiceTables, AnInstalledEntryIsCalled) {
    // Each line goes through the accessor again, so the test also shows that it hands out the same
    // table every time and not a copy.
    ffld::window_services().menu_mode = [] { return true; };
    EXPECT_TRUE(ffld::window_services().menu_mode());
    EXPECT_TRUE(ffld::window_services().menu_mode.installed());
    ffld::window_services().menu_mode.uninstall();
    EXPECT_FALSE(ffld::window_services().menu_mode.installed());
}

TEST(ProgramProfile, ReadingItBeforeOneWasInstalledEndsTheRun) {
    // The profile is global to the program, so it is saved here and put back at the end for the
    // tests that follow.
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
